#pragma once

#include <QtGlobal>

// The first-run onboarding. Until the feature exists, the stand-in logs "Onboarding: not available
// yet" and answers with nothing. Main thread only.
class OnboardingController {
public:
    OnboardingController() = default;
    virtual ~OnboardingController() = default;
    Q_DISABLE_COPY_MOVE(OnboardingController)

    // The installed instance, else the stand-in.
    static OnboardingController& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(OnboardingController* instance);

    virtual void show();
};
