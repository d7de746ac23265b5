/*
 * Settles the settings and the activation policy by role; prepareDefaults works in two steps,
 * first the takeover and then the capture role's language.
 */
#include "core/app_startup.h"

#include <QGuiApplication>

#include "platform/suite.h"
#include "platform/user_defaults.h"

namespace AppStartup {

namespace {
const QString languagesKey = QStringLiteral("AppleLanguages");
}

void prepareDefaults(platform::UserDefaults& defaults, const std::optional<QString>& identifier)
{
    const auto old = defaults.persistentDomain(AppRole::oldDefaultsDomain());
    // Runs before the language step because it may bring in an old language entry, which the
    // shell's choice must then replace or remove.
    AppRole::takeOverOldDefaults(defaults, identifier, old);

    if (AppRole::forIdentifier(identifier) != AppRole::capture)
        return;
    const auto shellDomain = defaults.persistentDomain(platform::Suite::shellIdentifier());
    if (!shellDomain)
        return;
    // Tests for the key itself, because a missing one has to clear the capture role's entry as
    // well.
    if (shellDomain->contains(languagesKey))
        defaults.setValue(languagesKey, shellDomain->value(languagesKey));
    else
        defaults.removeValue(languagesKey);
}

platform::ActivationPolicy activationPolicy(AppRole::Value role)
{
    return role == AppRole::shell ? platform::ActivationPolicy::accessory
                                  : platform::ActivationPolicy::regular;
}

void applyRole(platform::ApplicationPolicy& policy, AppRole::Value role)
{
    policy.setActivationPolicy(activationPolicy(role));
    if (role == AppRole::capture)
        QGuiApplication::setQuitOnLastWindowClosed(false);
}

} // namespace AppStartup
