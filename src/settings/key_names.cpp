#include "settings/key_names.h"

#include "platform/keyboard_layouts.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QHash>

namespace {

struct Entry {
    int code;
    const char* name;
    bool localised;
};

// Key 105 sits where F13 would be and is the Print Screen key.
constexpr Entry entries[] = {
    {36, QT_TRANSLATE_NOOP("KeyNames", "Enter"), true},
    {48, "Tab", false},
    {49, QT_TRANSLATE_NOOP("KeyNames", "Space"), true},
    {51, QT_TRANSLATE_NOOP("KeyNames", "Backspace"), true},
    {53, QT_TRANSLATE_NOOP("KeyNames", "Esc"), true},
    {117, QT_TRANSLATE_NOOP("KeyNames", "Delete"), true},
    {115, QT_TRANSLATE_NOOP("KeyNames", "Home"), true},
    {119, QT_TRANSLATE_NOOP("KeyNames", "End"), true},
    {116, QT_TRANSLATE_NOOP("KeyNames", "PgUp"), true},
    {121, QT_TRANSLATE_NOOP("KeyNames", "PgDn"), true},
    {123, "←", false},
    {124, "→", false},
    {126, "↑", false},
    {125, "↓", false},
    {122, "F1", false},
    {120, "F2", false},
    {99, "F3", false},
    {118, "F4", false},
    {96, "F5", false},
    {97, "F6", false},
    {98, "F7", false},
    {100, "F8", false},
    {101, "F9", false},
    {109, "F10", false},
    {103, "F11", false},
    {111, "F12", false},
    {105, QT_TRANSLATE_NOOP("KeyNames", "PrtScn"), true},
    {107, "F14", false},
    {113, "F15", false},
    {47, ".", false},
    {43, ",", false},
    {27, "-", false},
    {24, "=", false},
};

// Built once, on first use, in the locale of that moment.
const QHash<int, QString>& table()
{
    static const QHash<int, QString> names = [] {
        QHash<int, QString> built;
        for (const Entry& entry : entries) {
            built.insert(entry.code, entry.localised
                                         ? QCoreApplication::translate("KeyNames", entry.name)
                                         : QString::fromUtf8(entry.name));
        }
        return built;
    }();
    return names;
}

} // namespace

namespace KeyNames {

QString name(int keyCode)
{
    const auto found = table().constFind(keyCode);
    if (found != table().constEnd())
        return *found;
    if (const std::optional<QString> typed = characters(keyCode))
        return typed->toUpper();
    return QStringLiteral("#%1").arg(keyCode);
}

std::optional<QString> characters(int keyCode)
{
    if (keyCode < 0 || keyCode > 65535 || !platform::Platform::isInstalled())
        return std::nullopt;
    const QStringList table = platform::Platform::current().keyboardLayouts().characterTable();
    if (keyCode >= table.size() || table[keyCode].isEmpty())
        return std::nullopt;
    return table[keyCode];
}

} // namespace KeyNames
