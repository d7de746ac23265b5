#include "recorder/recording_flow.h"

#include "core/seam.h"

RecordingFlow& RecordingFlow::shared()
{
    return Seam<RecordingFlow>::current();
}

void RecordingFlow::install(RecordingFlow* instance)
{
    Seam<RecordingFlow>::install(instance);
}

void RecordingFlow::perform(const Action&)
{
    seamNotAvailable("Recording flow");
}
