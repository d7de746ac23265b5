/*
 * Answers which privacy accesses this session has, why one is lacking and whether the user can
 * grant it. The facts come from an Environment passed in at construction; the one thing stored is
 * the user's agreement, kept in the defaults. needsAgreement decides where such an agreement
 * counts at all, and request, grantingWay and grantingHelp agree with isGranted on that.
 */
#include "platform/linux/linux_privacy.h"

#include "platform/user_defaults.h"

#include <QCoreApplication>

namespace platform {

LinuxPrivacy::Environment LinuxPrivacy::Environment::current(bool windowControl, bool inputHeard)
{
    Environment environment;
    environment.windowControl = windowControl;
    environment.inputHeard = inputHeard;
    // A variable that is set but empty counts as no display.
    environment.x11Display = !qEnvironmentVariableIsEmpty("DISPLAY");
    environment.waylandDisplay = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return environment;
}

LinuxPrivacy::LinuxPrivacy(std::shared_ptr<UserDefaults> defaults, Environment environment)
    : defaults_(std::move(defaults)), environment_(std::move(environment))
{}

bool LinuxPrivacy::isGranted(PrivacyAccess access) const
{
    switch (access) {
    case PrivacyAccess::accessibility:
        return environment_.windowControl;
    case PrivacyAccess::inputMonitoring:
        return environment_.inputHeard;
    case PrivacyAccess::screenRecording:
        // X11 is tested first, so a session with both displays, such as Wayland with an X server
        // beside it, is granted without an agreement.
        if (environment_.x11Display)
            return true;
        return environment_.waylandDisplay && agreed(access);
    }
    return false;
}

void LinuxPrivacy::request(PrivacyAccess access)
{
    // Hearing the input, or capturing an X11 screen, is a matter of the system's display
    // server and session: there is nothing the user can agree to here.
    if (!needsAgreement(access))
        return;
    // Takes effect at once, as isGranted reads the defaults on every call.
    defaults_->setValue(agreementKey(access), true);
}

bool LinuxPrivacy::openSettingsPane(const QUrl&)
{
    // No pane is opened, whatever the URL, and false tells the caller so.
    return false;
}

GrantingWay LinuxPrivacy::grantingWay(PrivacyAccess access) const
{
    // Agreement is offered only while it is outstanding; once given, the answer becomes outside.
    return needsAgreement(access) && !agreed(access) ? GrantingWay::agreement
                                                     : GrantingWay::outside;
}

QString LinuxPrivacy::grantingHelp(PrivacyAccess access) const
{
    // An empty text goes with a granted access, so these conditions have to change together with
    // those in isGranted.
    switch (access) {
    case PrivacyAccess::accessibility:
        if (environment_.windowControl)
            return {};
        return QCoreApplication::translate(
            "Privacy", "Tavelin moves other programs' windows only in an X11 session whose window "
                       "manager follows the freedesktop window-manager hints (EWMH).");
    case PrivacyAccess::inputMonitoring:
        if (environment_.inputHeard)
            return {};
        if (environment_.x11Display)
            return QCoreApplication::translate(
                "Privacy", "Tavelin hears the keyboard and mouse through the X server's XInput 2.2 "
                           "and XTest extensions, which this display does not offer.");
        return QCoreApplication::translate(
            "Privacy", "Tavelin hears the keyboard and mouse only in an X11 session.");
    case PrivacyAccess::screenRecording:
        if (environment_.x11Display)
            return {};
        if (!environment_.waylandDisplay)
            return QCoreApplication::translate(
                "Privacy", "Tavelin can capture the screen only in a graphical session.");
        return agreed(access)
                   ? QString()
                   : QCoreApplication::translate("Privacy",
                                                 "Tavelin captures the screen only once you allow "
                                                 "it.");
    }
    return {};
}

QString LinuxPrivacy::agreementKey(PrivacyAccess access)
{
    // These names are stored in the user's defaults: renaming one would lose the agreement already
    // given under it.
    switch (access) {
    case PrivacyAccess::accessibility:
        return QStringLiteral("PrivacyAgreed.accessibility");
    case PrivacyAccess::inputMonitoring:
        return QStringLiteral("PrivacyAgreed.inputMonitoring");
    case PrivacyAccess::screenRecording:
        return QStringLiteral("PrivacyAgreed.screenRecording");
    }
    return {};
}

bool LinuxPrivacy::agreed(PrivacyAccess access) const
{
    const QVariant value = defaults_->value(agreementKey(access));
    // Only a real boolean counts. A stored string "true" or number 1 would convert to true but is
    // refused, and a missing value means no agreement.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool LinuxPrivacy::needsAgreement(PrivacyAccess access) const
{
    switch (access) {
    case PrivacyAccess::accessibility:
        return false;
    case PrivacyAccess::inputMonitoring:
        return false;
    case PrivacyAccess::screenRecording:
        // True only for Wayland alone: with DISPLAY also set, or with neither variable, there is
        // nothing to agree to.
        return !environment_.x11Display && environment_.waylandDisplay;
    }
    return false;
}

} // namespace platform
