/*
 * Lists the displays and windows that can be recorded and makes small pictures of them. The calls
 * that take a receiver gather the running apps and screens on the caller's thread where they need
 * them, do the slow work on a pool thread and bring the answer back to the receiver's thread.
 * Listing the windows also stores window sizes, display areas and this process's own windows under
 * a lock, and the thumbnails depend on that store. A queue limits how many thumbnails are taken at
 * once. The system is reached through a set of functions that can be replaced.
 */
#include "recorder/recording_catalog.h"

#include "platform/file_search.h"
#include "platform/platform.h"
#include "platform/screen_stream.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "recorder/recording_target.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

// Not owned: whoever installs a catalog keeps it alive while it is installed, and installing null
// brings back the platform's.
RecordingCatalog* installedCatalog = nullptr;

QString trimmedQuery(const QString& query)
{
    return query.trimmed();
}

// A window list entry's whole number; a text or a fraction is no number here.
std::optional<qlonglong> catalogInteger(const QVariant& value)
{
    // The type is checked before converting, because QVariant would turn the text "12" into 12;
    // texts and booleans end in the default case.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        // A larger number would turn negative in the signed type.
        if (number > qulonglong(std::numeric_limits<qlonglong>::max()))
            return std::nullopt;
        return qlonglong(number);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Written as a negated comparison so that NaN is refused too. The bound lies just under
        // the signed 64-bit limit of about 9.22e18, which keeps the cast in range. 3.0 gives 3,
        // 3.5 gives nothing.
        if (!(std::abs(number) < 9.0e18) || std::trunc(number) != number)
            return std::nullopt;
        return qlonglong(number);
    }
    default:
        return std::nullopt;
    }
}

std::optional<quint32> catalogWindowNumber(const QVariant& value)
{
    const std::optional<qlonglong> number = catalogInteger(value);
    // Out-of-range numbers are refused instead of wrapped: 4294967296 would otherwise become
    // window 0.
    if (!number || *number < 0 || *number > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return quint32(*number);
}

// A screen's rectangle in the desktop's pixels: the desktop spans every screen, its top-left
// corner at the top-left corner of their union (screen frames have y up).
QRect catalogScreenInDesktop(const QList<platform::Display>& screens,
                             const platform::Display& screen)
{
    // Example: a 1440 by 900 screen at (0, 0) with scale 2, beside a 1920 by 1080 screen at
    // (-1920, 0) with scale 1. The left edge is -1920 and the top 1080, so the first screen lands
    // at (1920 * 2, 180 * 2) = (3840, 360), sized 2880 by 1800, and the second at (0, 0).
    double left = screen.frame.left();
    double top = screen.frame.y() + screen.frame.height();
    for (const platform::Display& other : screens) {
        left = std::min(left, other.frame.left());
        top = std::max(top, other.frame.y() + other.frame.height());
    }
    // A scale of zero or less counts as 1. The offset is multiplied by this screen's own scale,
    // not by that of the screens beside it.
    const double scale = screen.scale > 0 ? screen.scale : 1;
    return QRect(qRound((screen.frame.left() - left) * scale),
                 qRound((top - (screen.frame.y() + screen.frame.height())) * scale),
                 qRound(screen.frame.width() * scale), qRound(screen.frame.height() * scale));
}

// Runs `work` on a pool thread and hands its answer to `done` on the receiver's thread, unless
// the receiver has gone by then.
template <typename Result>
void catalogDetach(QObject* receiver, std::function<Result()> work,
                   std::function<void(Result)> done)
{
    QPointer<QObject> guard(receiver);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)] {
        // The work is done even if the receiver has gone meanwhile; just its answer is dropped.
        Result result = work();
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, done, result = std::move(result)]() mutable {
                if (guard)
                    done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace

// --- Displays ------------------------------------------------------------------------------

QString RecordingDisplayChoice::resolutionText(QSizeF points, double scale)
{
    return QStringLiteral("%1 \u00d7 %2")
        .arg(RecordingTarget::pixelSize(points.width(), scale))
        .arg(RecordingTarget::pixelSize(points.height(), scale));
}

QList<RecordingDisplayChoice>
RecordingDisplayChoice::fromScreens(const QList<platform::Display>& screens, quint32 mainDisplayID)
{
    QList<RecordingDisplayChoice> displays;
    // A screen without a number of its own is listed under the main display's.
    for (const platform::Display& screen : screens)
        displays.append({screen.number.value_or(mainDisplayID), screen.name,
                         resolutionText(screen.frame.size(), screen.scale)});
    return displays;
}

QList<RecordingDisplayChoice> RecordingDisplayChoice::all()
{
    const platform::Displays& displays = platform::Platform::current().displays();
    return fromScreens(displays.screens(), displays.mainDisplayID());
}

QList<RecordingDisplayChoice>
RecordingDisplayChoice::matching(const QList<RecordingDisplayChoice>& displays,
                                 const QString& query)
{
    const QString text = trimmedQuery(query);
    // A blank query is no filter: the whole list comes back.
    if (text.isEmpty())
        return displays;
    QList<RecordingDisplayChoice> found;
    // Either match is enough, so "1080" finds a display by its resolution text whatever its name.
    for (const RecordingDisplayChoice& display : displays)
        if (platform::FileSearch::nameHolds(display.name, text) ||
            display.resolution.contains(text, Qt::CaseSensitive))
            found.append(display);
    return found;
}

// --- Windows -------------------------------------------------------------------------------

namespace RecordingWindowFilter {

QList<RecordingWindowChoice> pickable(const QList<RecordingWindowChoice>& windows, qint64 ownPID,
                                      const QString& ownBundleID, const QStringList& excludedApps)
{
    // The order of the input is kept, which frontWindow() relies on when it takes the first entry.
    QList<RecordingWindowChoice> kept;
    for (const RecordingWindowChoice& window : windows) {
        if (window.layer != 0 || !window.isOnScreen)
            continue;
        // One short side is enough to leave a window out: 400 by 49 goes, 50 by 50 stays. The
        // absolute values allow for rectangles with negative sides.
        if (std::abs(window.frame.width()) < 50 || std::abs(window.frame.height()) < 50)
            continue;
        if (window.pid == ownPID)
            continue;
        // Without the check for an empty identifier, a process that has none would hide every
        // window whose app has none either.
        if (!ownBundleID.isEmpty() && window.bundleID == ownBundleID)
            continue;
        if (excludedApps.contains(window.bundleID, Qt::CaseSensitive))
            continue;
        kept.append(window);
    }
    return kept;
}

QList<RecordingWindowChoice> matching(const QList<RecordingWindowChoice>& windows,
                                      const QString& query)
{
    const QString text = trimmedQuery(query);
    if (text.isEmpty())
        return windows;
    QList<RecordingWindowChoice> found;
    for (const RecordingWindowChoice& window : windows)
        if (platform::FileSearch::nameHolds(window.title, text) ||
            platform::FileSearch::nameHolds(window.appName, text))
            found.append(window);
    return found;
}

QList<RecordingWindowChoice> choices(const QList<QVariantMap>& windowList,
                                     const QHash<qint64, QString>& bundleIDs)
{
    QList<RecordingWindowChoice> made;
    for (const QVariantMap& entry : windowList) {
        const std::optional<quint32> number =
            catalogWindowNumber(entry.value(QStringLiteral("kCGWindowNumber")));
        const std::optional<qlonglong> pid =
            catalogInteger(entry.value(QStringLiteral("kCGWindowOwnerPID")));
        // The number and the process are required, and the process must fit the 32-bit cast below;
        // an entry that fails is left out without ending the list.
        if (!number || !pid || *pid < std::numeric_limits<qint32>::min() ||
            *pid > std::numeric_limits<qint32>::max())
            continue;
        const std::optional<QRectF> bounds =
            platform::WindowServer::rectFromDictionary(entry.value(QStringLiteral("kCGWindowBounds")));
        if (!bounds)
            continue;
        RecordingWindowChoice window;
        window.id = *number;
        window.pid = qint32(*pid);
        window.frame = *bounds;
        // A title or owner name of another type becomes an empty text, and the window stays in the
        // list.
        const QVariant title = entry.value(QStringLiteral("kCGWindowName"));
        window.title = title.typeId() == QMetaType::QString ? title.toString() : QString();
        const QVariant owner = entry.value(QStringLiteral("kCGWindowOwnerName"));
        window.appName = owner.typeId() == QMetaType::QString ? owner.toString() : QString();
        window.bundleID = bundleIDs.value(*pid);
        // A missing layer counts as 0 and a missing on-screen mark as shown, so an entry lacking
        // both can still pass pickable().
        window.layer = catalogInteger(entry.value(QStringLiteral("kCGWindowLayer"))).value_or(0);
        const QVariant shown = entry.value(QStringLiteral("kCGWindowIsOnscreen"));
        window.isOnScreen = shown.typeId() == QMetaType::Bool ? shown.toBool() : true;
        made.append(window);
    }
    return made;
}

QHash<quint32, int> frontToBack(const QList<QVariantMap>& windowList)
{
    QHash<quint32, int> order;
    // The place in the list is the rank, 0 for the first. Entries without a readable number leave
    // a gap, which does no harm as ranks are just compared; a repeated number keeps its last
    // place.
    for (int i = 0; i < windowList.size(); ++i)
        if (const std::optional<quint32> number =
                catalogWindowNumber(windowList[i].value(QStringLiteral("kCGWindowNumber"))))
            order.insert(*number, i);
    return order;
}

void sortFrontToBack(QList<RecordingWindowChoice>& windows, const QHash<quint32, int>& order)
{
    // Canonical forms compared by code point (not by UTF-16 unit, which would put characters
    // past U+FFFF before U+E000..U+FFFF), so that the same name typed two ways sorts as one.
    std::stable_sort(windows.begin(), windows.end(),
                     [&order](const RecordingWindowChoice& a, const RecordingWindowChoice& b) {
                         // Windows without a rank go behind all ranked ones and are ordered by app
                         // name among themselves. With ranks 7: 0 and 9: 1, the windows 9, 5, 7
                         // become 7, 9, 5. Equal names keep their order, as the sort is stable.
                         const int pa = order.value(a.id, std::numeric_limits<int>::max());
                         const int pb = order.value(b.id, std::numeric_limits<int>::max());
                         if (pa != pb)
                             return pa < pb;
                         return a.appName.normalized(QString::NormalizationForm_C).toUcs4() <
                                b.appName.normalized(QString::NormalizationForm_C).toUcs4();
                     });
}

} // namespace RecordingWindowFilter

// --- Admission -----------------------------------------------------------------------------

void RecordingThumbnailQueue::acquire()
{
    std::unique_lock lock(mutex_);
    // A newcomer queues up even when a slot is free if others already wait, so it cannot overtake
    // them.
    if (running_ < limit_ && waiting_.empty()) {
        ++running_;
        return;
    }
    // The waiter lives on this thread's stack while the queue holds its address. release() marks
    // it and takes it off the queue under the same mutex, so the address is out of the queue
    // before this function can return.
    Waiter waiter;
    waiting_.push_back(&waiter);
    admitted_.wait(lock, [&waiter] { return waiter.admitted; });
}

void RecordingThumbnailQueue::release()
{
    {
        std::lock_guard lock(mutex_);
        // With someone waiting the slot is handed on and the count stays: at a limit of 2 with two
        // running and one waiting, a release leaves it at 2. The count falls only when nobody
        // waits.
        if (waiting_.empty()) {
            --running_;
            return;
        }
        waiting_.front()->admitted = true;
        waiting_.pop_front();
    }
    // All waiters share one condition, so all are woken and each checks its own mark; waking a
    // single one could reach a thread that was not admitted.
    admitted_.notify_all();
}

int RecordingThumbnailQueue::running() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

int RecordingThumbnailQueue::waiting() const
{
    std::lock_guard lock(mutex_);
    return int(waiting_.size());
}

// --- Catalog -------------------------------------------------------------------------------

RecordingCatalog::RecordingCatalog(Desktop desktop) : desktop_(std::move(desktop)) {}

RecordingCatalog& RecordingCatalog::shared()
{
    if (installedCatalog)
        return *installedCatalog;
    // Made at the first call that finds no installed catalog, and kept from then on.
    static RecordingCatalog* platformCatalog = new RecordingCatalog(platformDesktop());
    return *platformCatalog;
}

void RecordingCatalog::install(RecordingCatalog* catalog)
{
    installedCatalog = catalog;
}

RecordingCatalog::Desktop RecordingCatalog::platformDesktop()
{
    // The functions below hold this platform by reference, so they must not be called once it is
    // gone.
    platform::Platform& system = platform::Platform::current();
    Desktop desktop;
    desktop.content = [&system] { return system.screenCapture().shareableContent(); };
    desktop.windowList = [&system](bool onScreenOnly) {
        return system.windowServer().copyWindowInfo(onScreenOnly);
    };
    desktop.bundleIDs = [&system] {
        QHash<qint64, QString> byProcess;
        // Apps without a bundle identifier are skipped, and the first app found for a process
        // wins.
        for (const platform::RunningApplication& app : system.workspace().runningApplications())
            if (app.bundleIdentifier && !byProcess.contains(app.processId))
                byProcess.insert(app.processId, *app.bundleIdentifier);
        return byProcess;
    };
    desktop.screens = [&system] { return system.displays().screens(); };
    desktop.mainDisplayID = [&system] { return system.displays().mainDisplayID(); };
    desktop.windowPicture = [&system](quint32 window, QSize size) {
        const platform::WindowCapture captured =
            system.screenCapture().captureWindow(window, size.width(), size.height(), false, true);
        return captured.ok() ? captured.image : QImage();
    };
    desktop.screenPicture = [&system](QRect area, const QList<quint32>& excluded) -> QImage {
        // One preview at a time holds the stream, and none while a recording does.
        static std::mutex streamLock;
        std::lock_guard hold(streamLock);
        platform::ScreenStream& stream = system.screenStream();
        // A running stream belongs to someone else, so the preview comes back empty instead of
        // disturbing it.
        if (stream.isRunning())
            return {};
        platform::ScreenStreamOptions options;
        options.source.kind = platform::ScreenStreamSource::Kind::area;
        options.source.area = area;
        options.framesPerSecond = 30;
        options.showsCursor = false;
        options.excludedWindows = excluded;
        // The stream's handlers use these locals by reference, so the stream has to be stopped
        // before this function returns.
        std::mutex frameLock;
        std::condition_variable arrived;
        QImage picture;
        bool over = false;
        QString error;
        const bool started = stream.start(
            options,
            [&](const platform::ScreenFrame& frame) {
                std::lock_guard lock(frameLock);
                // The first frame is kept and later ones are ignored. The copy gives the picture
                // pixels of its own, so it can outlast the frame it came from.
                if (picture.isNull() && !over)
                    picture = frame.image.copy();
                arrived.notify_all();
            },
            [&](const QString&) {
                std::lock_guard lock(frameLock);
                over = true;
                arrived.notify_all();
            },
            &error);
        if (!started)
            return {};
        {
            // The lock is held for the wait alone and let go before stop(), so a handler waiting
            // for it can finish while the stream is being stopped.
            std::unique_lock lock(frameLock);
            // The condition is tested before waiting too, so a frame that has already arrived is
            // not missed. After three seconds without a frame or an end, the picture is still null
            // and is returned like that.
            arrived.wait_for(lock, std::chrono::seconds(3),
                             [&] { return !picture.isNull() || over; });
        }
        stream.stop();
        return picture;
    };
    desktop.ownPID = QCoreApplication::applicationPid();
    desktop.ownBundleID = system.bundle().identifier().value_or(QString());
    return desktop;
}

RecordingCatalog::Snapshot RecordingCatalog::snapshot() const
{
    // Taken on the caller's thread and then passed by value, so the pool thread asks for neither
    // the apps nor the screens. A function that is unset leaves its field at the default.
    Snapshot snapshot;
    if (desktop_.bundleIDs)
        snapshot.bundleIDs = desktop_.bundleIDs();
    if (desktop_.screens)
        snapshot.screens = desktop_.screens();
    if (desktop_.mainDisplayID)
        snapshot.mainDisplayID = desktop_.mainDisplayID();
    return snapshot;
}

QSize RecordingCatalog::previewSize(QSizeF size)
{
    const double longest = std::max(size.width(), size.height());
    // Shrinks to a longest side of 320 and does not enlarge: 2560 by 1440 has the scale 0.125 and
    // gives 320 by 180, while 200 by 100 stays. Sizes up to 1 skip the division, which would fail
    // on zero. The lower limit of 1 below keeps thin strips visible: 3200 by 5 would otherwise end
    // with a height of 0.
    const double scale = longest <= 1 ? 1 : std::min(1.0, 320 / longest);
    return QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
}

QList<RecordingWindowChoice> RecordingCatalog::windows(const QStringList& excludedApps,
                                                       const Snapshot& snapshot)
{
    const platform::ShareableContent content =
        desktop_.content ? desktop_.content() : platform::ShareableContent{{}, QStringLiteral("none")};
    // A failed read returns before the store is touched, so thumbnails go on working from the last
    // good listing.
    if (!content.ok())
        return {};
    // The front-to-back order comes from the window list and is joined to the shareable windows by
    // number; a missing list leaves the windows sorted by app name.
    const QHash<quint32, int> order = RecordingWindowFilter::frontToBack(
        desktop_.windowList ? desktop_.windowList(true) : QList<QVariantMap>());

    // The new listing is built in locals and moved in under the lock in one go, so a thumbnail on
    // another thread sees either the old listing or the new one, and the lock is not held during
    // system calls.
    QHash<quint32, QSizeF> windowSizes;
    QList<quint32> own;
    QList<RecordingWindowChoice> listed;
    for (const platform::ShareableWindow& shared : content.windows) {
        if (!windowSizes.contains(shared.windowID))
            windowSizes.insert(shared.windowID, shared.frame.size());
        // An unknown owner becomes process 0; the test below asks for a known owner, so such a
        // window is not taken for one of this process.
        const qint64 pid = shared.ownerPid.value_or(0);
        const QString bundleID = snapshot.bundleIDs.value(pid);
        // Display previews leave out the windows of this process.
        if (shared.ownerPid && pid == desktop_.ownPID)
            own.append(shared.windowID);
        RecordingWindowChoice window;
        window.id = shared.windowID;
        window.title = shared.title;
        window.appName = shared.ownerName;
        window.bundleID = bundleID;
        window.pid = qint32(pid);
        window.frame = shared.frame;
        window.layer = shared.layer;
        window.isOnScreen = shared.onScreen;
        listed.append(window);
    }
    QHash<quint32, CachedDisplay> displays;
    for (const platform::Display& screen : snapshot.screens) {
        // Screens without a number share the main display's, and the first one under a number is
        // kept.
        const quint32 id = screen.number.value_or(snapshot.mainDisplayID);
        if (!displays.contains(id))
            displays.insert(id, {catalogScreenInDesktop(snapshot.screens, screen),
                                 screen.frame.size()});
    }
    {
        // Sizes are stored for all the windows listed, before the filter below, so a thumbnail can
        // also be asked for a window the picker leaves out.
        std::lock_guard hold(lock_);
        scWindows_ = std::move(windowSizes);
        scDisplays_ = std::move(displays);
        ownWindows_ = std::move(own);
        listed_ = true;
    }

    QList<RecordingWindowChoice> kept = RecordingWindowFilter::pickable(
        listed, desktop_.ownPID, desktop_.ownBundleID, excludedApps);
    RecordingWindowFilter::sortFrontToBack(kept, order);
    return kept;
}

// Runs `take` on the calling thread once the queue admits it. Each way out after acquire() has to
// release the slot exactly once.
QImage RecordingCatalog::capture(std::stop_token cancel, QSizeF size,
                                 const std::function<QImage(QSize)>& take)
{
    queue_.acquire();
    // Cancelling does not wake a waiting call; it is noticed when its turn comes, and the slot
    // passes straight on to the next.
    if (cancel.stop_requested()) {
        queue_.release();
        return {};
    }
    QImage image;
    // A slot kept after an exception would be lost for good, and enough of them would leave every
    // later thumbnail waiting.
    try {
        image = take(previewSize(size));
    } catch (...) {
        queue_.release();
        throw;
    }
    queue_.release();
    return image;
}

QImage RecordingCatalog::windowThumbnail(quint32 window, std::stop_token cancel)
{
    QSizeF size;
    {
        // The lock covers the lookup alone, because the wait for a slot and the capture can be
        // long. A window that the last listing did not hold gives an empty image.
        std::lock_guard hold(lock_);
        const auto found = scWindows_.constFind(window);
        if (found == scWindows_.constEnd())
            return {};
        size = *found;
    }
    if (!desktop_.windowPicture)
        return {};
    return capture(cancel, size,
                   [this, window](QSize pixels) { return desktop_.windowPicture(window, pixels); });
}

QImage RecordingCatalog::displayThumbnail(quint32 display, const Snapshot& snapshot,
                                          std::stop_token cancel)
{
    bool cached = false;
    {
        std::lock_guard hold(lock_);
        cached = scDisplays_.contains(display);
    }
    // Lists the windows for the sake of the display areas it stores; the returned list is dropped.
    // This must happen outside the locked block above, since windows() takes the same lock.
    if (!cached)
        windows({}, snapshot);
    CachedDisplay found;
    QList<quint32> own;
    {
        // Looked up afresh, as the listing may have failed or may not know this display.
        std::lock_guard hold(lock_);
        const auto entry = scDisplays_.constFind(display);
        if (entry == scDisplays_.constEnd())
            return {};
        found = *entry;
        own = ownWindows_;
    }
    if (!desktop_.screenPicture)
        return {};
    // The two sizes differ in unit: `points` sets the size of the preview, `inDesktop` is the
    // pixel area to record. Both are captured as copies, so a new listing meanwhile does not
    // change them.
    return capture(cancel, found.points, [this, found, own](QSize pixels) {
        const QImage picture = desktop_.screenPicture(found.inDesktop, own);
        if (picture.isNull())
            return QImage();
        // `pixels` already has the display's proportions up to rounding, so the picture is fitted
        // to it exactly.
        return picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });
}

std::optional<RecordingWindowChoice> RecordingCatalog::frontWindow(const QStringList& excludedApps,
                                                                   const Snapshot& snapshot) const
{
    // Reads the plain window list and not the shareable content, so it leaves the thumbnails'
    // store alone. The first window that passes the filter counts as the front one, which holds as
    // long as the list comes front to back.
    const QList<RecordingWindowChoice> listed = RecordingWindowFilter::pickable(
        RecordingWindowFilter::choices(
            desktop_.windowList ? desktop_.windowList(true) : QList<QVariantMap>(),
            snapshot.bundleIDs),
        desktop_.ownPID, desktop_.ownBundleID, excludedApps);
    if (listed.isEmpty())
        return std::nullopt;
    return listed.first();
}

RecordingWindowFrame RecordingCatalog::frame(quint32 window) const
{
    // Asks for windows that are off the screen too, so a hidden or minimised one is not mistaken
    // for one that is gone.
    const QList<QVariantMap> list =
        desktop_.windowList ? desktop_.windowList(false) : QList<QVariantMap>();
    for (const QVariantMap& entry : list) {
        // An entry whose number cannot be read compares unequal to any window and is skipped.
        if (catalogWindowNumber(entry.value(QStringLiteral("kCGWindowNumber"))) != window)
            continue;
        const std::optional<QRectF> bounds =
            platform::WindowServer::rectFromDictionary(entry.value(QStringLiteral("kCGWindowBounds")));
        // The window exists but its bounds do not parse; callers can tell this from a window that
        // is gone.
        if (!bounds)
            return {RecordingWindowFrame::Kind::unreadable, {}};
        return {RecordingWindowFrame::Kind::found, *bounds};
    }
    return {RecordingWindowFrame::Kind::gone, {}};
}

void RecordingCatalog::frame(quint32 window, QObject* receiver,
                             std::function<void(RecordingWindowFrame)> done)
{
    // Just the receiver is guarded: the work uses `this` directly, so the catalog must outlive it.
    // The same goes for the other calls below that take a receiver.
    catalogDetach<RecordingWindowFrame>(
        receiver, [this, window] { return frame(window); }, std::move(done));
}

void RecordingCatalog::windows(const QStringList& excludedApps, QObject* receiver,
                               std::function<void(QList<RecordingWindowChoice>)> done)
{
    // Taken before the work leaves the caller's thread; the pool thread gets its own copy.
    const Snapshot taken = snapshot();
    catalogDetach<QList<RecordingWindowChoice>>(
        receiver, [this, excludedApps, taken] { return windows(excludedApps, taken); },
        std::move(done));
}

void RecordingCatalog::windowThumbnail(quint32 window, std::stop_token cancel, QObject* receiver,
                                       std::function<void(QImage)> done)
{
    // The pool thread checks its copy of the token once it is admitted. A cancelled call still
    // reaches `done`, with an empty image.
    catalogDetach<QImage>(
        receiver, [this, window, cancel] { return windowThumbnail(window, cancel); },
        std::move(done));
}

void RecordingCatalog::displayThumbnail(quint32 display, QObject* receiver,
                                        std::function<void(QImage)> done)
{
    const Snapshot taken = snapshot();
    // No stop token is handed on here, so the caller has no way to cancel; a receiver that goes
    // away merely loses the picture.
    catalogDetach<QImage>(
        receiver, [this, display, taken] { return displayThumbnail(display, taken); },
        std::move(done));
}

void RecordingCatalog::frontWindow(const QStringList& excludedApps, QObject* receiver,
                                   std::function<void(std::optional<RecordingWindowChoice>)> done)
{
    const Snapshot taken = snapshot();
    // An empty optional reaches `done` when no window passes the filter, so the receiver hears
    // back in that case too.
    catalogDetach<std::optional<RecordingWindowChoice>>(
        receiver, [this, excludedApps, taken] { return frontWindow(excludedApps, taken); },
        std::move(done));
}
