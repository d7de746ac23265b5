/*
 * Passes installing and looking up the controller on to Seam; the base class's own show ignores
 * the selection it is given and only reports the library as unavailable.
 */
#include "recorder/recording_library_controller.h"

#include "core/seam.h"

RecordingLibraryController& RecordingLibraryController::shared()
{
    return Seam<RecordingLibraryController>::current();
}

void RecordingLibraryController::install(RecordingLibraryController* instance)
{
    Seam<RecordingLibraryController>::install(instance);
}

bool RecordingLibraryController::isInstalled()
{
    return Seam<RecordingLibraryController>::isInstalled();
}

void RecordingLibraryController::show(const std::optional<QString>&)
{
    seamNotAvailable("Recordings library");
}
