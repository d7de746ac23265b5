#include "taskbar/dock_tweaks.h"

#include "core/shell.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"

#include <QStringList>

#include <cmath>
#include <functional>
#include <optional>

namespace {

const QString defaultsTool = QStringLiteral("/usr/bin/defaults");
const QString killallTool = QStringLiteral("/usr/bin/killall");
const QString dockDomain = QStringLiteral("com.apple.dock");
const QString autohideKey = QStringLiteral("autohide");
const QString delayKey = QStringLiteral("autohide-delay");

QString dockRead(const QString& key)
{
    return Shell::output(defaultsTool, {QStringLiteral("read"), dockDomain, key});
}

void dockWrite(const QString& key, const QString& type, const QString& value)
{
    Shell::run(defaultsTool, {QStringLiteral("write"), dockDomain, key, type, value});
}

void restartDock()
{
    Shell::run(killallTool, {QStringLiteral("Dock")});
}

// A delay as the tool prints it: a finite number of seconds, not negative; nothing for
// anything else (the key is absent, or the read printed junk).
std::optional<double> delayOf(const QString& text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    return seconds;
}

bool storedFlag(const platform::UserDefaults& defaults, const char* key)
{
    const QVariant value = defaults.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

void hideDock(platform::UserDefaults& defaults, const std::optional<double>& delay)
{
    // A hide again after the delay went missing keeps what was remembered the first time.
    if (!storedFlag(defaults, DockTweaks::hiddenByUsKey)) {
        defaults.setValue(QString::fromLatin1(DockTweaks::originalAutohideKey),
                          dockRead(autohideKey) == QLatin1String("1"));
        if (delay)
            defaults.setValue(QString::fromLatin1(DockTweaks::originalDelayKey), *delay);
        else
            defaults.removeValue(QString::fromLatin1(DockTweaks::originalDelayKey));
    }
    dockWrite(autohideKey, QStringLiteral("-bool"), QStringLiteral("true"));
    dockWrite(delayKey, QStringLiteral("-float"), QString::number(DockTweaks::hidingDelay));
    defaults.setValue(QString::fromLatin1(DockTweaks::hiddenByUsKey), true);
    restartDock();
}

void giveDockBack(platform::UserDefaults& defaults)
{
    const bool autohide = storedFlag(defaults, DockTweaks::originalAutohideKey);
    dockWrite(autohideKey, QStringLiteral("-bool"),
              autohide ? QStringLiteral("true") : QStringLiteral("false"));
    const QVariant original = defaults.value(QString::fromLatin1(DockTweaks::originalDelayKey));
    bool ok = false;
    const double delay = original.toDouble(&ok);
    if (original.isValid() && ok && std::isfinite(delay) && delay >= 0)
        dockWrite(delayKey, QStringLiteral("-float"), QString::number(delay));
    else
        Shell::run(defaultsTool, {QStringLiteral("delete"), dockDomain, delayKey});
    defaults.removeValue(QString::fromLatin1(DockTweaks::originalDelayKey));
    defaults.setValue(QString::fromLatin1(DockTweaks::hiddenByUsKey), false);
    restartDock();
}

} // namespace

namespace DockTweaks {

void setHidden(bool hidden)
{
    Shell::inBackground(nullptr, [hidden] {
        setHiddenNow(hidden);
        return std::function<void()>();
    });
}

void setHiddenNow(bool hidden)
{
    platform::UserDefaults& defaults = platform::Platform::current().defaults();
    const std::optional<double> delay = delayOf(dockRead(delayKey));
    const bool ours = storedFlag(defaults, hiddenByUsKey);
    if (!ours) {
        if (hidden)
            hideDock(defaults, delay);
        return;
    }
    if (!hidden)
        giveDockBack(defaults);
    else if (delay != hidingDelay)
        // Hidden by us, but the delay was changed or removed from outside.
        hideDock(defaults, delay);
}

} // namespace DockTweaks
