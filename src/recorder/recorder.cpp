#include "recorder/recorder.h"

#include "core/seam.h"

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

void Recorder::stop()
{
    seamNotAvailable("Recorder");
}

void Recorder::setPaused(bool)
{
    seamNotAvailable("Recorder");
}

void Recorder::pauseOrResume()
{
    const RecordingBarState now = bar();
    if (now.asking || now.restarting)
        return;
    // Idle, starting and stopping match neither test, so the call does nothing then.
    if (now.phase == Phase::recording)
        setPaused(true);
    else if (now.phase == Phase::paused)
        setPaused(false);
}

void Recorder::restart()
{
    seamNotAvailable("Recorder");
}

void Recorder::discard()
{
    seamNotAvailable("Recorder");
}

void Recorder::bringControlsForward()
{
    seamNotAvailable("Recorder");
}
