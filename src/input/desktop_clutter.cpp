/*
 * Reads the desktop icons' state from the Finder's stored preferences and changes it with two
 * command-line tools run in the background. Both setters go through setHiddenThen(), which
 * compares with the stored state first, so the Finder is not restarted for nothing.
 */
#include "input/desktop_clutter.h"

#include "core/seam.h"
#include "core/shell.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"

#include <QVariant>

DesktopClutter& DesktopClutter::shared()
{
    return Seam<DesktopClutter>::current();
}

void DesktopClutter::install(DesktopClutter* instance)
{
    Seam<DesktopClutter>::install(instance);
}

bool DesktopClutter::hidden()
{
    const std::optional<QVariantMap> finder =
        platform::Platform::current().defaults().persistentDomain(
            QStringLiteral("com.apple.finder"));
    if (!finder)
        return false;
    const QVariant drawn = finder->value(QStringLiteral("CreateDesktop"));
    // A value of another type, such as the text "false" or the number 0, counts as icons shown.
    if (drawn.typeId() != QMetaType::Bool)
        return false;
    return !drawn.toBool();
}

void DesktopClutter::setHidden(bool hide)
{
    setHiddenThen(hide, nullptr, {});
}

void DesktopClutter::setHiddenThen(bool hide, QObject* context, std::function<void()> done)
{
    if (hidden() == hide)
        return;
    const QString drawn = hide ? QStringLiteral("false") : QStringLiteral("true");
    Shell::inBackground(context, [drawn, done = std::move(done)] {
        Shell::run(QStringLiteral("/usr/bin/defaults"),
                   {QStringLiteral("write"), QStringLiteral("com.apple.finder"),
                    QStringLiteral("CreateDesktop"), QStringLiteral("-bool"), drawn});
        // Must follow the write: the restarted Finder reads the preference as it launches.
        Shell::run(QStringLiteral("/usr/bin/killall"), {QStringLiteral("Finder")});
        return done;
    });
}
