#pragma once

#include "platform/displays.h"
#include "platform/screen_capture.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

// One window the set-up panel may offer for recording. `frame` is in the window list's space
// (origin at the top-left corner of the primary display, y down), in points.
struct RecordingWindowChoice {
    quint32 id = 0;
    QString title;
    QString appName;
    QString bundleID;
    qint32 pid = 0;
    QRectF frame;
    qint64 layer = 0;
    bool isOnScreen = true;
    bool operator==(const RecordingWindowChoice&) const = default;
};

// One display the set-up panel may offer: its number, its name and its size in pixels
// ("3024 × 1964").
struct RecordingDisplayChoice {
    quint32 id = 0;
    QString name;
    QString resolution;
    bool operator==(const RecordingDisplayChoice&) const = default;

    // One entry per screen, in the screen list's order; a screen without a number takes the
    // main display's.
    static QList<RecordingDisplayChoice> fromScreens(const QList<platform::Display>& screens,
                                                     quint32 mainDisplayID);
    // The installed platform's screens. Main thread.
    static QList<RecordingDisplayChoice> all();
    // Width and height in pixels (points times scale, even, at least 2) around U+00D7.
    static QString resolutionText(QSizeF points, double scale);
    // The displays whose name holds the trimmed query (case and accents aside) or whose
    // resolution holds it character for character; every display for a blank query.
    static QList<RecordingDisplayChoice> matching(const QList<RecordingDisplayChoice>& displays,
                                                  const QString& query);
};

// Pure functions over window lists.
namespace RecordingWindowFilter {
// The windows that may be recorded, in input order: ordinary level, on screen, at least 50 × 50
// points, not this program's (by process, nor by identifier when it has one), and no excluded
// application's.
QList<RecordingWindowChoice> pickable(const QList<RecordingWindowChoice>& windows, qint64 ownPID,
                                      const QString& ownBundleID, const QStringList& excludedApps);
// The windows whose title or application name holds the trimmed query, case and accents aside;
// every window for a blank query.
QList<RecordingWindowChoice> matching(const QList<RecordingWindowChoice>& windows,
                                      const QString& query);
// The window server's entries as choices, in list order; entries without a number, owner or
// readable bounds are dropped.
QList<RecordingWindowChoice> choices(const QList<QVariantMap>& windowList,
                                     const QHash<qint64, QString>& bundleIDs);
// Each listed window number to its position in the front-to-back list (the later one when
// listed twice).
QHash<quint32, int> frontToBack(const QList<QVariantMap>& windowList);
// Sorted stably by (position in `order`, application name); unlisted windows come last.
void sortFrontToBack(QList<RecordingWindowChoice>& windows, const QHash<quint32, int>& order);
} // namespace RecordingWindowFilter

// Admits at most `limit` preview captures at once; the others wait first in, first out, and a
// finishing capture hands its slot straight to the next waiter. Any thread.
class RecordingThumbnailQueue {
public:
    explicit RecordingThumbnailQueue(int limit = 3) : limit_(limit) {}
    Q_DISABLE_COPY_MOVE(RecordingThumbnailQueue)

    void acquire();
    void release();
    int running() const;
    int waiting() const;

private:
    struct Waiter {
        bool admitted = false;
    };
    const int limit_;
    mutable std::mutex mutex_;
    std::condition_variable admitted_;
    int running_ = 0;
    std::deque<Waiter*> waiting_;
};

// Where a window is now: its frame, gone (no such window any more), or unreadable (listed but
// without readable bounds: the caller keeps what it had).
struct RecordingWindowFrame {
    enum class Kind { found, gone, unreadable };
    Kind kind = Kind::gone;
    QRectF frame;
};

// The displays and windows the set-up panel and the pickers offer, and their previews (at most
// 320 pixels on the longest side, never enlarged, without the pointer). Every window listing
// keeps the capture service's windows and the displays for the previews. The blocking calls
// run on any thread but the main one; the asynchronous ones do that work on a pool thread and
// answer on the receiver's thread, unless it has gone.
class RecordingCatalog {
public:
    // What the catalog reads of the desktop.
    struct Desktop {
        // The capture service's windows. Any thread.
        std::function<platform::ShareableContent()> content;
        // The window server's list, front to back. Any thread.
        std::function<QList<QVariantMap>(bool onScreenOnly)> windowList;
        // Process id to application identifier of the running applications. Main thread.
        std::function<QHash<qint64, QString>()> bundleIDs;
        // The connected screens and the main display's number. Main thread.
        std::function<QList<platform::Display>()> screens;
        std::function<quint32()> mainDisplayID;
        // A window's picture at that pixel size, no pointer, no shadow. Any thread.
        std::function<QImage(quint32 window, QSize size)> windowPicture;
        // One picture of that rectangle of the whole desktop's pixels, without those windows.
        // Any thread.
        std::function<QImage(QRect area, const QList<quint32>& excluded)> screenPicture;
        qint64 ownPID = 0;
        QString ownBundleID;
    };

    // What only the main thread reads, handed to the blocking calls.
    struct Snapshot {
        QHash<qint64, QString> bundleIDs;
        QList<platform::Display> screens;
        quint32 mainDisplayID = 0;
    };

    explicit RecordingCatalog(Desktop desktop);
    Q_DISABLE_COPY_MOVE(RecordingCatalog)

    // The installed catalog, else one on the installed platform (made on first use).
    static RecordingCatalog& shared();
    // Installs `catalog` (nullptr: the platform's again); the caller keeps it.
    static void install(RecordingCatalog* catalog);
    // The desktop of the installed platform; its screen pictures come from the platform's
    // screen stream, one frame each, and none while a recording holds the stream.
    static Desktop platformDesktop();

    // Main thread.
    Snapshot snapshot() const;

    // Blocking forms.
    QList<RecordingWindowChoice> windows(const QStringList& excludedApps, const Snapshot& snapshot);
    // None for a window no listing has named.
    QImage windowThumbnail(quint32 window, std::stop_token cancel = {});
    // None for a display the cache lacks even after one fresh listing.
    QImage displayThumbnail(quint32 display, const Snapshot& snapshot,
                            std::stop_token cancel = {});
    std::optional<RecordingWindowChoice> frontWindow(const QStringList& excludedApps,
                                                     const Snapshot& snapshot) const;
    RecordingWindowFrame frame(quint32 window) const;

    // Asynchronous forms; called on the main thread.
    void windows(const QStringList& excludedApps, QObject* receiver,
                 std::function<void(QList<RecordingWindowChoice>)> done);
    // Gives none at once, after its turn among the captures, once `cancel` is asked to stop.
    void windowThumbnail(quint32 window, std::stop_token cancel, QObject* receiver,
                         std::function<void(QImage)> done);
    void displayThumbnail(quint32 display, QObject* receiver, std::function<void(QImage)> done);
    void frontWindow(const QStringList& excludedApps, QObject* receiver,
                     std::function<void(std::optional<RecordingWindowChoice>)> done);
    void frame(quint32 window, QObject* receiver, std::function<void(RecordingWindowFrame)> done);

    // The preview's pixel size for a source of that size in points.
    static QSize previewSize(QSizeF size);

    RecordingThumbnailQueue& queue() { return queue_; }

private:
    struct CachedDisplay {
        QRect inDesktop; // in the desktop's pixels, top-left origin
        QSizeF points;
    };
    QImage capture(std::stop_token cancel, QSizeF size, const std::function<QImage(QSize)>& take);

    Desktop desktop_;
    mutable std::mutex lock_;
    QHash<quint32, QSizeF> scWindows_;
    QHash<quint32, CachedDisplay> scDisplays_;
    QList<quint32> ownWindows_;
    bool listed_ = false;
    RecordingThumbnailQueue queue_{3};
};
