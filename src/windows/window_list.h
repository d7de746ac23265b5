#pragma once

#include "windows/window_item.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QtGlobal>

#include <functional>
#include <optional>

// The windows a user can switch to, taken afresh at each call, and the process-wide cache of
// their pictures. Main thread only.
class WindowList final {
public:
    WindowList() = delete;

    // The windows of the running regular programs (hidden ones with `includeHidden`, minimised
    // windows with `showsMinimized`), of one program with `pid`, of every desktop with
    // `allSpaces`, then this program's own; ordered by recent use (focus history, then front to
    // back) with `byRecentUse`, else front to back with the rest in the order collected.
    static QList<WindowItem> snapshot(bool showsMinimized, bool includeHidden,
                                      std::optional<qint32> pid, bool allSpaces,
                                      bool byRecentUse);
    // The current desktop's windows, with fresh pictures (480 points) when `thumbnails`; `done`
    // runs on the main thread once they are there, unless `context` is gone by then.
    static void current(bool showsMinimized, bool includeHidden, bool thumbnails,
                        const QObject* context, std::function<void(QList<WindowItem>)> done);
    // This program's own titled windows (not panels).
    static QList<WindowItem> ownWindows(bool showsMinimized);

    // Pictures may be taken: the "thumbnails" setting is on and screen recording is allowed.
    static bool thumbnailsEnabled();
    // Takes pictures of the windows (longest side at most 2 x `maxSide` pixels), stores them in
    // the cache and hands those it got to `done` on the main thread, unless `context` is gone.
    static void loadThumbnails(const QList<quint32>& windows, double maxSide,
                               const QObject* context,
                               std::function<void(QHash<quint32, QImage>)> done);
    // The last picture taken of the window, if any.
    static std::optional<QImage> cachedThumbnail(std::optional<quint32> window);
    // Fills the cache with the current desktop's windows in the background, at most every 3 s.
    static void prewarm();
};
