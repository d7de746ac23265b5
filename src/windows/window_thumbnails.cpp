/*
 * Captures windows as pictures off the main thread and keeps the results for the window list. A
 * load passes the permission gate, gets the shareable windows, and captures each wanted one in its
 * own pool task; the task that ends last posts the gathered pictures to the main thread, where
 * they enter the cache before the caller hears of them. The pool tasks touch only the capture
 * service and their own load's collection. The state behind thumbnailState() has no lock, so it
 * must be read and written on the main thread alone.
 */
#include "windows/window_thumbnails.h"

#include "platform/background_work.h"
#include "platform/platform.h"
#include "platform/privacy.h"
#include "settings/prefs_store.h"
#include "windows/picture_cache.h"
#include "windows/window_list.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

using platform::ShareableWindow;
using platform::TimePoint;

namespace {

// The main thread's state of the pictures.
struct ThumbnailState {
    PictureCache thumbnailCache{WindowThumbnails::cacheBytes};
    // When the list arrived, and the list; a failed request leaves the pair as it was.
    std::optional<std::pair<TimePoint, QList<ShareableWindow>>> contentCache;
    std::optional<TimePoint> lastPrewarm;
    // A refusal is kept as well as a grant, so a permission given meanwhile shows only once the
    // kept answer is too old.
    std::optional<std::pair<TimePoint, bool>> screenAccess;
    int loadsInFlight = 0;
};

ThumbnailState& thumbnailState()
{
    static ThumbnailState state;
    return state;
}

// Reads the current platform's clock at each call, so times kept under one platform cannot be
// compared under another; forget() drops them.
TimePoint thumbnailClockNow()
{
    return platform::Platform::current().clock().now();
}

// The threads the captures run on: a load hands over every window at once, and as many run at a
// time as the machine has cores (more only fight over the cores and the display server's
// connection). The program's end waits for those still running, before the platform goes.

QThreadPool& capturePool()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        // At least two threads, so on a single core one slow capture does not hold up the others.
        made->setMaxThreadCount(std::max(QThread::idealThreadCount(), 2));
        // Static, so the enlistment lasts beyond this lambda, which runs once.
        static const platform::BackgroundWork::Enlisted enlisted =
            platform::BackgroundWork::enlist(QStringLiteral("Tavelin.windowThumbnails"), *made);
        return made;
    }();
    return *pool;
}

// Runs `then` on the main thread.
void onMainThread(std::function<void()> then)
{
    // Queued even when called on the main thread, so `then` never runs inside its caller.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(then), Qt::QueuedConnection);
}

// The answers of one load's captures, gathered as they end.
struct CaptureCollection {
    // Guards both fields below once the captures run.
    std::mutex mutex;
    QHash<quint32, QImage> pictures;
    qsizetype remaining = 0;
};

} // namespace

QSize WindowThumbnails::pictureSize(QSizeF frame, double maxSide)
{
    const double longest = std::max(frame.width(), frame.height());
    // Multiplied before divided, so the longest side of a large window comes out whole.
    const auto side = [&](double points) {
        double pixels = 0;
        // A longest side of 1 point or less is scaled as if it were 1, so an empty frame never
        // becomes the divisor. Otherwise, with `maxSide` 320, 1600 x 900 points give 640 x 360
        // pixels, and 200 x 100 give 400 x 200.
        if (longest <= 1)
            pixels = points * std::min(maxSide, 1.0) * 2;
        else if (longest > maxSide)
            pixels = points * 2 * maxSide / longest;
        else
            pixels = points * 2;
        // Fractions are cut off; the cap keeps the value within int, and a NaN fails the
        // comparison and gives 1.
        return pixels >= 1 ? int(std::min(pixels, 1e9)) : 1;
    };
    return {side(frame.width()), side(frame.height())};
}

void WindowThumbnails::shareableContent(
    std::function<void(std::optional<QList<ShareableWindow>>)> done)
{
    ThumbnailState& state = thumbnailState();
    if (state.contentCache && thumbnailClockNow() - state.contentCache->first < contentLifetime) {
        // With a fresh list `done` runs before this call returns; otherwise it runs later, so
        // callers must cope with both orders.
        done(state.contentCache->second);
        return;
    }
    platform::ScreenCapture& capture = platform::Platform::current().screenCapture();
    capturePool().start([&capture, done = std::move(done)] {
        platform::ShareableContent content = capture.shareableContent();
        onMainThread([content = std::move(content), done] {
            // Nothing is kept on failure, so the next call without a fresh list asks again.
            if (!content.ok()) {
                done(std::nullopt);
                return;
            }
            // The age counts from the arrival of the answer here, not from the request.
            thumbnailState().contentCache.emplace(thumbnailClockNow(), content.windows);
            done(content.windows);
        });
    });
}

int WindowThumbnails::loadsInFlight()
{
    return thumbnailState().loadsInFlight;
}

std::optional<TimePoint> WindowThumbnails::lastPrewarm()
{
    return thumbnailState().lastPrewarm;
}

void WindowThumbnails::forget()
{
    // The count of loads in flight is left alone: loads still running will take themselves off it.
    ThumbnailState& state = thumbnailState();
    state.thumbnailCache.clear();
    state.contentCache.reset();
    state.lastPrewarm.reset();
    state.screenAccess.reset();
}

qint64 WindowThumbnails::cachedBytes()
{
    return thumbnailState().thumbnailCache.bytes();
}

bool WindowList::thumbnailsEnabled()
{
    // The setting is read before the kept permission answer, so switching pictures off works at
    // once.
    if (!PrefsStore::shared().config().windowThumbnails)
        return false;
    ThumbnailState& state = thumbnailState();
    const TimePoint now = thumbnailClockNow();
    if (state.screenAccess && now - state.screenAccess->first < WindowThumbnails::accessLifetime)
        return state.screenAccess->second;
    const bool granted =
        platform::Platform::current().privacy().isGranted(platform::PrivacyAccess::screenRecording);
    state.screenAccess.emplace(now, granted);
    return granted;
}

void WindowList::loadThumbnails(const QList<quint32>& windows, double maxSide,
                                const QObject* context,
                                std::function<void(QHash<quint32, QImage>)> done)
{
    // A caller without a context always hears back.
    const auto finish = [guard = QPointer<const QObject>(context), guarded = context != nullptr,
                         done = std::move(done)](QHash<quint32, QImage> pictures) {
        // The guard turns null when the context is destroyed, and the answer is then dropped;
        // `guarded` tells that from a context that was null from the start. `done` may be empty,
        // as in prewarm().
        if (done && (!guarded || guard))
            done(std::move(pictures));
    };
    if (!thumbnailsEnabled() || windows.isEmpty()) {
        finish({});
        return;
    }
    ++thumbnailState().loadsInFlight;
    // Past the increment, each path has to call `end` once, or the count stays wrong.
    const auto end = [finish](QHash<quint32, QImage> pictures) {
        --thumbnailState().loadsInFlight;
        finish(std::move(pictures));
    };
    // As a set, a window number given twice is still captured once.
    const QSet<quint32> wanted(windows.cbegin(), windows.cend());
    WindowThumbnails::shareableContent(
        [wanted, maxSide, end](std::optional<QList<ShareableWindow>> content) {
            QList<ShareableWindow> chosen;
            for (const ShareableWindow& window : content.value_or(QList<ShareableWindow>()))
                if (wanted.contains(window.windowID))
                    chosen.append(window);
            // With no capture to start, no task would ever count down to zero and call `end`.
            if (chosen.isEmpty()) {
                end({});
                return;
            }
            // Held by each capture: a platform taken down meanwhile (a test's) must not take
            // the service from under a capture still running.
            const std::shared_ptr<platform::ScreenCapture> capture =
                platform::Platform::current().sharedScreenCapture();
            auto collection = std::make_shared<CaptureCollection>();
            // Set before the first task starts, so an early capture cannot reach zero while others
            // are still to be handed over.
            collection->remaining = chosen.size();
            for (const ShareableWindow& window : std::as_const(chosen)) {
                const QSize size = WindowThumbnails::pictureSize(window.frame.size(), maxSide);
                capturePool().start([capture, collection, id = window.windowID, size, end] {
                    const platform::WindowCapture taken =
                        capture->captureWindow(id, size.width(), size.height(), false, true);
                    // Taken only after the capture, so captures run side by side and just the
                    // gathering is serial.
                    std::lock_guard lock(collection->mutex);
                    if (taken.ok())
                        collection->pictures.insert(id, taken.image);
                    // A failed capture counts down too; its window is merely absent from the
                    // answer.
                    if (--collection->remaining > 0)
                        return;
                    onMainThread([pictures = collection->pictures, end] {
                        PictureCache& cache = thumbnailState().thumbnailCache;
                        for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
                            cache.insert(it.key(), it.value());
                        end(pictures);
                    });
                });
            }
        });
}

std::optional<QImage> WindowList::cachedThumbnail(std::optional<quint32> window)
{
    if (!window)
        return std::nullopt;
    return thumbnailState().thumbnailCache.find(*window);
}

void WindowList::prewarm()
{
    if (!thumbnailsEnabled())
        return;
    ThumbnailState& state = thumbnailState();
    const TimePoint now = thumbnailClockNow();
    // A call exactly 3 s after the last start is still turned away.
    if (state.lastPrewarm && now - *state.lastPrewarm <= WindowThumbnails::prewarmInterval)
        return;
    // Set before the work, so calls during a slow load are held off too.
    state.lastPrewarm = now;
    QList<quint32> windows;
    for (const WindowItem& item : snapshot(false, true, std::nullopt, false, false))
        if (item.windowID)
            windows.append(*item.windowID);
    // The cache is what prewarming fills; nobody waits for the answer.
    loadThumbnails(windows, WindowThumbnails::prewarmMaxSide, nullptr, {});
}
