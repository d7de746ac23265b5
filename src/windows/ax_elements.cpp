/*
 * Passes the actions' requests on to the AX functions, through an instance that Seam lets tests
 * replace. Window numbers are 64-bit here and 32-bit in AX, so they are widened on the way out and
 * checked on the way in.
 */
#include "windows/ax_elements.h"

#include "core/seam.h"
#include "platform/accessibility.h"
#include "platform/platform.h"
#include "windows/ax.h"

#include <limits>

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

bool AXElements::closeWindow(qint64 pid, qint64 window)
{
    // Checked before the narrowing cast, which would turn 4294967297 into 1 and close another
    // window.
    if (window <= 0 || window > qint64(std::numeric_limits<quint32>::max()))
        return false;
    // Reaches windows of other desktops too, with a search budget for this call alone.
    const std::optional<AX::AXElement> element = AX::windowOnAnySpace(pid, quint32(window));
    if (!element)
        return false;
    const std::optional<AX::AXElement> button =
        AX::attr<AX::AXElement>(*element, QStringLiteral("AXCloseButton"));
    return button && platform::Platform::current().accessibility().performAction(
                         *button, QStringLiteral("AXPress")) == platform::AXError::success;
}

void AXElements::press(qint64)
{
    seamNotAvailable("Accessibility");
}

void AXElements::pressHistoryItem(qint64 pid, bool forward)
{
    AX::pressHistoryItem(pid, forward);
}
