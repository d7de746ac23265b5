#include "core/permission.h"

#include "core/system_words.h"
#include "platform/platform.h"

#include <QCoreApplication>

namespace {

platform::PrivacyAccess accessOf(Permission::Value permission)
{
    switch (permission) {
    case Permission::accessibility:
        return platform::PrivacyAccess::accessibility;
    case Permission::inputMonitoring:
        return platform::PrivacyAccess::inputMonitoring;
    case Permission::screenRecording:
        return platform::PrivacyAccess::screenRecording;
    }
    return platform::PrivacyAccess::accessibility;
}

} // namespace

const std::array<Permission::Value, 3>& Permission::allCases()
{
    static constexpr std::array<Value, 3> cases{accessibility, inputMonitoring, screenRecording};
    return cases;
}

QString Permission::rawValue(Value permission)
{
    switch (permission) {
    case accessibility:
        return QStringLiteral("accessibility");
    case inputMonitoring:
        return QStringLiteral("inputMonitoring");
    case screenRecording:
        return QStringLiteral("screenRecording");
    }
    return {};
}

std::optional<Permission::Value> Permission::fromRawValue(const QString& raw)
{
    for (Value permission : allCases()) {
        if (rawValue(permission) == raw)
            return permission;
    }
    return std::nullopt;
}

QString Permission::title(Value permission)
{
    // Off the Mac these are the X server's: it lets every program of the session move windows,
    // hear the input and read the screen.
    if (!SystemWords::onMac()) {
        switch (permission) {
        case accessibility:
            return QCoreApplication::translate("Permission", "X11 window access");
        case inputMonitoring:
            return QCoreApplication::translate("Permission", "X11 input access");
        case screenRecording:
            return QCoreApplication::translate("Permission", "X11 screen access");
        }
    }
    switch (permission) {
    case accessibility:
        return QCoreApplication::translate("Permission", "Accessibility");
    case inputMonitoring:
        return QCoreApplication::translate("Permission", "Input Monitoring");
    case screenRecording:
        return QCoreApplication::translate("Permission", "Screen Recording");
    }
    return {};
}

QString Permission::why(Value permission)
{
    // The explanations name nothing of the system's own, so every system says them whole.
    switch (permission) {
    case accessibility:
        return QCoreApplication::translate(
            "Permission", "Move, snap and minimize windows, and remap the keyboard.");
    case inputMonitoring:
        return QCoreApplication::translate(
            "Permission", "Read the keyboard and scroll wheel for Windows shortcuts.");
    case screenRecording:
        return QCoreApplication::translate(
            "Permission", "Optional: window thumbnails, screenshots and screen recordings. Without "
                          "it, icons and titles replace thumbnails.");
    }
    return {};
}

QString Permission::settingsPaneSuffix(Value permission)
{
    switch (permission) {
    case accessibility:
        return QStringLiteral("Privacy_Accessibility");
    case inputMonitoring:
        return QStringLiteral("Privacy_ListenEvent");
    case screenRecording:
        return QStringLiteral("Privacy_ScreenCapture");
    }
    return {};
}

std::optional<QUrl> Permission::settingsAddress(Value permission)
{
    const QUrl address(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?") +
                           settingsPaneSuffix(permission),
                       QUrl::StrictMode);
    if (!address.isValid())
        return std::nullopt;
    return address;
}

bool Permission::isGranted(Value permission)
{
    return platform::Platform::current().privacy().isGranted(accessOf(permission));
}

void Permission::request(Value permission)
{
    platform::Platform::current().privacy().request(accessOf(permission));
}

platform::GrantingWay Permission::grantingWay(Value permission)
{
    return platform::Platform::current().privacy().grantingWay(accessOf(permission));
}

QString Permission::grantingHelp(Value permission)
{
    return platform::Platform::current().privacy().grantingHelp(accessOf(permission));
}

bool Permission::openSettings(Value permission)
{
    const auto address = settingsAddress(permission);
    if (!address)
        return false;
    return platform::Platform::current().privacy().openSettingsPane(*address);
}
