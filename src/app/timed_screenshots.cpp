/*
 * Keeps the shared instance in Seam<TimedScreenshots>; the base toggle changes no state, so
 * isRunning stays false after it.
 */
#include "app/timed_screenshots.h"

#include "core/seam.h"

TimedScreenshots& TimedScreenshots::shared()
{
    return Seam<TimedScreenshots>::current();
}

void TimedScreenshots::install(TimedScreenshots* instance)
{
    Seam<TimedScreenshots>::install(instance);
}

void TimedScreenshots::toggle()
{
    seamNotAvailable("Timed screenshots");
}
