#pragma once

#include "core/app_role.h"
#include "platform/application_policy.h"

#include <QString>

#include <optional>

namespace platform {
class UserDefaults;
}

// The steps the program takes before its application object starts working, apart from the
// program's main so they can be checked on simulated defaults.
namespace AppStartup {

// Takes over the previous edition's domain once, then, in the capture role, follows the
// shell's interface language: the shell's "AppleLanguages" is copied when its domain has one,
// removed from the capture domain when the shell's domain has none, and left alone when the
// shell's domain does not exist.
void prepareDefaults(platform::UserDefaults& defaults, const std::optional<QString>& identifier);

// An accessory for the shell (no entry in the switcher), an ordinary application for the
// capture role.
platform::ActivationPolicy activationPolicy(AppRole::Value role);
// Sets the role's activation policy on `policy`; the capture role then goes on running with no
// window open (its library comes back when it is opened again), whatever the policy implies.
void applyRole(platform::ApplicationPolicy& policy, AppRole::Value role);

} // namespace AppStartup
