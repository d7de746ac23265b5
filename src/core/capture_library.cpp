#include "core/capture_library.h"

#include "core/seam.h"

CaptureLibrary& CaptureLibrary::shared()
{
    return Seam<CaptureLibrary>::current();
}

void CaptureLibrary::install(CaptureLibrary* instance)
{
    Seam<CaptureLibrary>::install(instance);
}

void CaptureLibrary::show()
{
    seamNotAvailable("Screenshot library");
}
