#include "app/onboarding_controller.h"

#include "app/seam.h"

OnboardingController& OnboardingController::shared()
{
    return Seam<OnboardingController>::current();
}

void OnboardingController::install(OnboardingController* instance)
{
    Seam<OnboardingController>::install(instance);
}

void OnboardingController::show()
{
    seamNotAvailable("Onboarding");
}
