/*
 * Hands the shared instance to and from its Seam; the base toggles only log that the recorder is
 * not available.
 */
#include "app/recorder.h"

#include "app/seam.h"

Recorder& Recorder::shared()
{
    return Seam<Recorder>::current();
}

void Recorder::install(Recorder* instance)
{
    Seam<Recorder>::install(instance);
}

void Recorder::toggle()
{
    seamNotAvailable("Recorder");
}

void Recorder::toggleFullScreen()
{
    seamNotAvailable("Recorder");
}
