#include "settings/key_layout.h"

#include "platform/keyboard_layouts.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>

#include <atomic>
#include <mutex>

namespace {

struct Tables {
    QHash<int, QString> byCode;
    QHash<QString, int> byCharacter;
};

std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

Tables& tables()
{
    static Tables current;
    return current;
}

std::atomic<std::uint64_t> tablesGeneration{0};

} // namespace

int KeyLayout::code(const QString& character, int fallback)
{
    std::lock_guard guard(lock());
    return tables().byCharacter.value(character, fallback);
}

std::optional<QString> KeyLayout::characters(int keyCode)
{
    std::lock_guard guard(lock());
    const auto found = tables().byCode.constFind(keyCode);
    if (found == tables().byCode.constEnd())
        return std::nullopt;
    return *found;
}

void KeyLayout::rebuild()
{
    Tables fresh;
    if (platform::Platform::isInstalled()) {
        const QStringList table = platform::Platform::current().keyboardLayouts().characterTable();
        for (int code = 0; code < table.size() && code < platform::KeyboardLayouts::keyCount;
             ++code) {
            const QString& typed = table[code];
            if (typed.isEmpty())
                continue;
            fresh.byCode.insert(code, typed);
            const QString lower = typed.toLower();
            if (!fresh.byCharacter.contains(lower))
                fresh.byCharacter.insert(lower, code);
        }
    }
    {
        std::lock_guard guard(lock());
        tables() = std::move(fresh);
    }
    tablesGeneration.fetch_add(1, std::memory_order_release);
}

std::uint64_t KeyLayout::generation()
{
    return tablesGeneration.load(std::memory_order_acquire);
}

void KeyLayout::followInputSource()
{
    static QMetaObject::Connection following;
    QObject::disconnect(following);
    following = QObject::connect(&platform::Platform::current().keyboardLayouts(),
                                 &platform::KeyboardLayouts::currentLayoutChanged,
                                 QCoreApplication::instance(), [] { rebuild(); });
}
