/*
 * Hands the shared instance to and from its Seam. The three base captures log the same message,
 * whatever kind start is given, and take no picture.
 */
#include "app/screenshot_controller.h"

#include "core/seam.h"

ScreenshotController& ScreenshotController::shared()
{
    return Seam<ScreenshotController>::current();
}

void ScreenshotController::install(ScreenshotController* instance)
{
    Seam<ScreenshotController>::install(instance);
}

void ScreenshotController::start(CaptureKind)
{
    seamNotAvailable("Screenshots");
}

void ScreenshotController::captureFullScreen()
{
    seamNotAvailable("Screenshots");
}

void ScreenshotController::captureLastRegion()
{
    seamNotAvailable("Screenshots");
}
