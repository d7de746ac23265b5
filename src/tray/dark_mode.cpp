/*
 * Reads and switches the desktop's colour scheme through a command-line tool. `probe` and `toggle`
 * run the tool in background work that returns a closure, and that closure passes the answer to
 * `take`, where `dark_` changes and the signal is sent.
 */
#include "tray/dark_mode.h"

#include "core/shell.h"

#include <QStringList>

namespace {

const QStringList& colorSchemeKey()
{
    static const QStringList key{QStringLiteral("org.gnome.desktop.interface"),
                                 QStringLiteral("color-scheme")};
    return key;
}

std::optional<bool> readColorScheme()
{
    return DarkMode::fromValue(
        Shell::output(QString::fromLatin1(DarkMode::tool), QStringList{"get"} + colorSchemeKey()));
}

} // namespace

std::optional<bool> DarkMode::fromValue(const QString& value)
{
    if (value.isEmpty())
        return std::nullopt;
    // `gsettings get` prints a string with its quotes, hence the quotes here and none in the value
    // `toggle` writes. Any other non-empty value counts as light.
    return value == QLatin1String("'prefer-dark'");
}

void DarkMode::probe()
{
    Shell::inBackground(this, [this]() -> std::function<void()> {
        const std::optional<bool> dark = readColorScheme();
        return [this, dark] { take(dark); };
    });
}

void DarkMode::toggle()
{
    if (!dark_)
        return;
    const bool toDark = !*dark_;
    Shell::inBackground(this, [this, toDark]() -> std::function<void()> {
        Shell::run(QString::fromLatin1(tool),
                   QStringList{"set"} + colorSchemeKey() +
                       QStringList{toDark ? QStringLiteral("prefer-dark") : QStringLiteral("default")});
        // The stored value is read back rather than assumed, so a write that did not take effect
        // leaves `dark_` matching the desktop.
        const std::optional<bool> dark = readColorScheme();
        return [this, dark] { take(dark); };
    });
}

void DarkMode::take(std::optional<bool> dark)
{
    if (dark == dark_)
        return;
    dark_ = dark;
    emit changed();
}
