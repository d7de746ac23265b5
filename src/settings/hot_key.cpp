#include "settings/hot_key.h"

#include "settings/json_coding.h"
#include "settings/key_layout.h"
#include "settings/key_names.h"

#include <QHashFunctions>

namespace {

const auto hotKeyFields = std::tuple{
    field("key", &HotKey::keyCode),
    field("with", &HotKey::modifiers),
    field("letter", &HotKey::letter, Presence::omittable),
};

} // namespace

HotKey HotKey::typed(int keyCode, Mods modifiers, const std::optional<QString>& characters)
{
    HotKey hotKey{keyCode, modifiers, std::nullopt};
    if (characters) {
        const QString lower = characters->toLower();
        if (lower.size() == 1 && lower[0] >= QLatin1Char('a') && lower[0] <= QLatin1Char('z'))
            hotKey.letter = lower;
    }
    return hotKey;
}

HotKey HotKey::lettered(const QString& letter, int fallback, Mods modifiers)
{
    return {KeyLayout::code(letter, fallback), modifiers, letter};
}

HotKey HotKey::onCharacter(const QString& character, int fallback, Mods modifiers)
{
    return {KeyLayout::code(character, fallback), modifiers, std::nullopt};
}

int HotKey::currentKeyCode() const
{
    return letter ? KeyLayout::code(*letter, keyCode) : keyCode;
}

QString HotKey::label() const
{
    const QString key = KeyNames::name(currentKeyCode());
    return modifiers.isEmpty() ? key : modifiers.label() + QLatin1Char('+') + key;
}

size_t qHash(const HotKey& hotKey, size_t seed)
{
    return qHashMulti(seed, hotKey.keyCode, hotKey.modifiers.rawValue(),
                      hotKey.letter.value_or(QString()), hotKey.letter.has_value());
}

TAVELIN_FIELD_CODING(HotKey, hotKeyFields)
