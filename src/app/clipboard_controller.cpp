#include "app/clipboard_controller.h"

#include "core/seam.h"

ClipboardController& ClipboardController::shared()
{
    return Seam<ClipboardController>::current();
}

void ClipboardController::install(ClipboardController* instance)
{
    Seam<ClipboardController>::install(instance);
}

void ClipboardController::toggle()
{
    seamNotAvailable("Clipboard history");
}
