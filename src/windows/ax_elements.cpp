#include "windows/ax_elements.h"

#include "core/seam.h"

AXElements& AXElements::shared()
{
    return Seam<AXElements>::current();
}

void AXElements::install(AXElements* instance)
{
    Seam<AXElements>::install(instance);
}

std::optional<qint64> AXElements::focusedWindow(qint64)
{
    seamNotAvailable("Accessibility");
    return std::nullopt;
}

std::optional<qint64> AXElements::closeButton(qint64)
{
    seamNotAvailable("Accessibility");
    return std::nullopt;
}

void AXElements::press(qint64)
{
    seamNotAvailable("Accessibility");
}

void AXElements::pressHistoryItem(qint64, bool)
{
    seamNotAvailable("Accessibility");
}
