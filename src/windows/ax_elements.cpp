#include "windows/ax_elements.h"

#include "core/seam.h"
#include "windows/ax.h"

AXElements& AXElements::shared()
{
    return Seam<AXElements>::current();
}

void AXElements::install(AXElements* instance)
{
    Seam<AXElements>::install(instance);
}

std::optional<qint64> AXElements::focusedWindow(qint64 pid)
{
    const std::optional<AX::AXElement> window = AX::focusedWindow(pid);
    if (!window)
        return std::nullopt;
    const std::optional<quint32> number = AX::windowNumber(*window);
    return number ? std::optional<qint64>(*number) : std::nullopt;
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

void AXElements::pressHistoryItem(qint64 pid, bool forward)
{
    AX::pressHistoryItem(pid, forward);
}
