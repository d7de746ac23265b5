/*
 * Reaches the installed controller through a seam; the base class's own methods only report a
 * hidden panel or log that it is not available.
 */
#include "recorder/recording_prompter_controller.h"

#include "core/seam.h"

RecordingPrompterController& RecordingPrompterController::shared()
{
    return Seam<RecordingPrompterController>::current();
}

RecordingPrompterNotifier& RecordingPrompterController::notifier()
{
    // One object for the whole program, so connections to it survive a change of controller.
    static RecordingPrompterNotifier instance;
    return instance;
}

void RecordingPrompterController::install(RecordingPrompterController* instance)
{
    Seam<RecordingPrompterController>::install(instance);
}

bool RecordingPrompterController::isVisible()
{
    return false;
}

void RecordingPrompterController::show()
{
    seamNotAvailable("Teleprompter");
}

void RecordingPrompterController::hide()
{
    seamNotAvailable("Teleprompter");
}
