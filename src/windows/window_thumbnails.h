#pragma once

#include "platform/clock.h"
#include "platform/screen_capture.h"

#include <QList>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <optional>

// What stands behind the window list's pictures: the size rule, the shareable windows kept for
// a moment, and the process-wide state (pictures by window number, the last shareable windows,
// the last permission answer, the last prewarm), all on the main thread and the platform's
// clock. The list's own calls (WindowList::thumbnailsEnabled, loadThumbnails, cachedThumbnail,
// prewarm) are the interface; this is for them and for tests.
class WindowThumbnails final {
public:
    WindowThumbnails() = delete;

    // How long each answer is used.
    static constexpr platform::Duration contentLifetime = platform::seconds(2);
    static constexpr platform::Duration accessLifetime = platform::seconds(5);
    static constexpr platform::Duration prewarmInterval = platform::seconds(3);
    static constexpr double prewarmMaxSide = 320;
    // The pictures kept, by their bytes; the least recently used go first.
    static constexpr qint64 cacheBytes = qint64(128) << 20;

    // The pixels a window of `frame` points is captured at for `maxSide` points: two per point,
    // scaled down so that the longest side is at most 2 x `maxSide`; each side at least 1.
    static QSize pictureSize(QSizeF frame, double maxSide);

    // The shareable windows: those obtained less than 2 s ago, else asked for anew off the main
    // thread and kept when the request worked. `done` runs on the main thread, with nothing
    // when the request failed.
    static void
    shareableContent(std::function<void(std::optional<QList<platform::ShareableWindow>>)> done);

    // Loads started and not yet ended (prewarming's included).
    static int loadsInFlight();
    // When prewarming last started its work.
    static std::optional<platform::TimePoint> lastPrewarm();
    // Forgets the pictures, the shareable windows, the permission answer and the last prewarm,
    // as a process that starts afresh (a new platform's clock: tests).
    static void forget();
    // The bytes the kept pictures take.
    static qint64 cachedBytes();
};
