/*
 * Pairs a title-bar double-click with the shortening that follows it, so that the next
 * double-click can undo both. The first click stores the window's frame, a timely shortening turns
 * that record into a pair of shortened and earlier frames, and the next click uses the pair up.
 * Records are keyed by window number and guarded by one lock, as the steps arrive on different
 * threads.
 */
#include "windows/filled_window_memory.h"

#include "core/seam.h"
#include "platform/platform.h"
#include "platform/window_server.h"
#include "windows/ax.h"
#include "windows/plist_numbers.h"

#include <QCoreApplication>

#include <cmath>

FilledWindowMemory& FilledWindowMemory::shared()
{
    return Seam<FilledWindowMemory>::current();
}

void FilledWindowMemory::install(FilledWindowMemory* instance)
{
    Seam<FilledWindowMemory>::install(instance);
}

FilledWindowMemory::Restore FilledWindowMemory::restoreOnDoubleClick(QPointF point)
{
    const platform::Platform& platform = platform::Platform::current();
    // The window list is read before the lock is taken, so the other thread does not wait for that
    // call.
    const std::optional<WindowAt> window =
        frontWindow(point, platform.windowServer().copyWindowInfo(true));
    // With a window top at 100, a click at y 151 counts and one at 152 does not.
    if (!window || point.y() - window->bounds.top() >= titleBand)
        return {};
    const platform::TimePoint now = platform.clock().now();

    std::lock_guard guard(lock_);
    // Taking the entry removes it even if the frame no longer matches: a window moved or resized
    // since then is treated as a fresh double-click.
    const std::optional<Shortened> entry = shortened_.contains(window->number)
                                               ? std::optional(shortened_.take(window->number))
                                               : std::nullopt;
    if (entry && same(entry->frame, window->bounds)) {
        // The closure holds plain values and looks the window up when it runs, outside the lock; a
        // window not found by then is left alone.
        return [pid = window->pid, number = window->number, back = entry->back] {
            if (const std::optional<AX::AXElement> element = AX::windowOnAnySpace(pid, number))
                AX::setFrame(*element, back);
        };
    }
    beforeDoubleClick_.insert(window->number, {window->bounds, now});
    return {};
}

void FilledWindowMemory::didShorten(quint32 number, QRectF frame, platform::TimePoint now)
{
    std::lock_guard guard(lock_);
    // A shortening with no double-click before it is ignored. Taking the record below also means
    // that one click accounts for one shortening at most, even when it came too late.
    if (!beforeDoubleClick_.contains(number))
        return;
    const DoubleClick entry = beforeDoubleClick_.take(number);
    if (now - entry.at < platform::seconds(shortenWindowSeconds))
        shortened_.insert(number, {frame, entry.frame});
}

std::optional<FilledWindowMemory::WindowAt>
FilledWindowMemory::frontWindow(QPointF point, const QList<QVariantMap>& windows)
{
    for (const QVariantMap& entry : windows) {
        if (const std::optional<double> alpha =
                PlistNumbers::real(entry.value(QStringLiteral("kCGWindowAlpha")));
            alpha && *alpha <= 0)
            continue;
        const QVariant owner = entry.value(QStringLiteral("kCGWindowOwnerName"));
        if (owner.typeId() == QMetaType::QString &&
            owner.toString() == QLatin1String("Window Server"))
            continue;
        const std::optional<QRectF> bounds = platform::WindowServer::rectFromDictionary(
            entry.value(QStringLiteral("kCGWindowBounds")));
        // Left and top edges in, right and bottom edges out.
        if (!bounds || point.x() < bounds->left() || point.x() >= bounds->right() ||
            point.y() < bounds->top() || point.y() >= bounds->bottom())
            continue;

        // The first visible window under the point settles the answer. If it is a panel, a menu or
        // this program's own, the search ends with nothing instead of going on to a window it
        // covers.
        const std::optional<double> layer =
            PlistNumbers::real(entry.value(QStringLiteral("kCGWindowLayer")));
        const std::optional<qint64> pid =
            PlistNumbers::integer(entry.value(QStringLiteral("kCGWindowOwnerPID")));
        const std::optional<quint32> number =
            PlistNumbers::unsigned32(entry.value(QStringLiteral("kCGWindowNumber")));
        if (!layer || *layer != 0 || !pid || *pid == QCoreApplication::applicationPid() || !number)
            return std::nullopt;
        return WindowAt{*number, *pid, *bounds};
    }
    return std::nullopt;
}

bool FilledWindowMemory::same(const QRectF& a, const QRectF& b)
{
    // The slop is inclusive: x values of 100 and 104 match, 100 and 105 do not.
    return std::abs(a.x() - b.x()) <= sameFrameSlop && std::abs(a.y() - b.y()) <= sameFrameSlop &&
           std::abs(a.width() - b.width()) <= sameFrameSlop &&
           std::abs(a.height() - b.height()) <= sameFrameSlop;
}
