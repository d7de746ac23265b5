#pragma once

#include "core/recording_key_feed.h"
#include "platform/pointer.h"
#include "platform/scheduler.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QSet>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <vector>

struct RecordingPointerEntry;

// Logs the pointer and the keys of a take into the take folder's "pointer.log": a move ("m")
// whenever the pointer stands elsewhere than at the last sample or shows another cursor picture,
// a press ("d") or release ("u") as the click stream hands it over (where it stood, when it
// happened), else whenever a button's state changed between samples; sampled every 1 / fps
// seconds (fps held to 10...120); a cursor picture ("c") with its pixels in "cursor-<id>.png"
// beside the log, once per picture and folder, ids handed out in order of first appearance
// (a picture that comes back keeps its id); key presses ("k") and releases ("r") from the key
// feed while the take records keys. Positions are pixels of the recorded video from its top-left
// corner, with one decimal (every log opens with the entry that says so), times in host-clock
// seconds. The log goes to the folder the take being written names,
// so a restarted take gets a log of its own, starting with the last position and every picture
// known. The log and the pictures, which can tell what was typed, are the user's alone (0600).
// Main thread; key presses arrive from the key feed's thread and wait for the next sample.
class RecordingPointerRecorder final : public QObject {
    Q_OBJECT
public:
    // A button pressed or released, as it happened: in global points, at host-clock seconds.
    struct Click {
        bool down = true;
        int button = 0;
        QPointF at;
        double time = 0;
    };
    using ClickHandler = std::function<void(const Click&)>;

    struct Services {
        platform::Scheduler* scheduler = nullptr;
        // Whether the pointer (moves, buttons, cursor pictures) and the keys are logged.
        bool pointer = true;
        bool keys = false;
        // The pointer in global points, and bit n set while button n is down.
        std::function<QPointF()> location;
        std::function<std::uint32_t()> buttons;
        // Hands every press and release to the handler (on any thread) until the returned
        // handle goes, so that a click shorter than a sample is logged too; a null handle, or
        // none: the buttons are sampled with the pointer.
        std::function<std::shared_ptr<void>(ClickHandler)> clicks;
        // The cursor's picture now; none: no pictures are logged.
        std::function<std::optional<platform::CursorPicture>()> cursor;
        // A number that changes whenever the cursor changes, read at every sample: the picture
        // is fetched again only when it moved on. None, or no function: the picture is taken
        // at the first sample only.
        std::function<std::optional<std::uint32_t>()> cursorSeed;
        // Pixels per point of the recorded display: cursor pictures are kept at this scale.
        double pixelsPerPoint = 1;
        std::function<double()> hostNow;
        // The recorded picture's top-left corner in global points; false `located` when it isn't
        // known (a display that isn't found, a rectangle without width or height): no moves or
        // clicks are logged then, while cursor pictures and keys still are.
        QPointF origin;
        bool located = true;
        // Video pixels a point, across and down: the recorded picture's pixel size over its size
        // in points.
        QSizeF scale{1, 1};
        // A window's take: the window's top-left corner in global points instead, looked up
        // again every quarter of a second as the window moves; none while it is not known, and
        // nothing is logged before it first is.
        std::function<std::optional<QPointF>()> windowOrigin;
        // A window's take, in place of `windowOrigin`: the window's frame in global points. Its
        // corner is the origin as the window moves; the first frame with a size gives the scale
        // (`video` over that size), kept for the whole take.
        std::function<std::optional<QRectF>()> windowFrame;
        QSizeF video;
        // The folder of the take being written; empty while there is none.
        std::function<QString()> folder;
        // Whether the keyboard is with one of the program's own windows hidden from capture, and
        // whether secure keyboard entry (a password field) is on: key presses are dropped then.
        std::function<bool()> controlsHaveKeyboard;
        std::function<bool()> secureInput;
        // Whether the global point lies on one of the program's windows hidden from capture:
        // clicks there are never logged.
        std::function<bool(QPointF)> onOwnControls;
    };

    RecordingPointerRecorder(Services services, int fps, QObject* parent = nullptr);
    ~RecordingPointerRecorder() override;

    // The sampling period for a take recorded at `fps` pictures a second; a quarter of a second
    // when only keys are logged.
    static double period(int fps);
    // Cursor pictures this large or larger on a side (in pixels) are not kept.
    static constexpr int largestCursor = 4096;

    // Starts sampling and, when keys are logged, takes the key feed.
    void start();
    // Samples go on while paused (the pauses are cut from the take's time line later); key
    // presses made while paused are dropped.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Takes one sample now (the timer's work): the pointer, the cursor's picture and the key
    // presses that arrived.
    void sample();
    // Writes what is left into `folder`'s log and ends logging; the key feed is let go first, so
    // a press arriving afterwards is not logged. False when the log can't be written.
    bool finish(const QString& folder);
    // Ends logging: what is not written yet is dropped.
    void cancel();
    bool running() const { return timer_ != platform::TimerId::none; }

private:
    // The key presses the feed hands over, from its thread, until the next sample.
    struct KeyInbox {
        std::mutex mutex;
        std::vector<RecordingKeyFeed::Press> presses;
        bool paused = false;
        bool open = true;
    };
    // The clicks the stream hands over, from its thread, until the next sample.
    struct ClickInbox {
        std::mutex mutex;
        std::vector<Click> clicks;
    };
    struct Cursor {
        QByteArray png;
        QByteArray entry; // its "c" line
    };

    void stopTimer();
    void releaseKeys();
    // Where the recorded picture's corner stands at `now`.
    std::optional<QPointF> origin(double now);
    // The global point `at` in video pixels from the corner `corner`, one decimal.
    QPointF videoPixels(QPointF at, QPointF corner) const;
    // The cursor picture's id, when the cursor's seed moved on since the last look.
    void lookAtCursor();
    std::optional<qint64> cursorId(const platform::CursorPicture& picture);
    QByteArray takeKeys();
    // The buttons' changes since the last sample as log lines, from the click stream or, without
    // one, from the buttons' state now.
    QByteArray takeClicks(double now, QPointF corner, QPointF at);
    QByteArray moveLine(double now, QPointF at) const;
    bool write(const QString& folder, const QByteArray& lines);
    bool writePictures(const QString& folder, QByteArray* lines);

    Services services_;
    double period_ = 0;
    platform::TimerId timer_ = platform::TimerId::none;
    bool paused_ = false;
    bool ended_ = false;
    QString folder_;
    std::optional<QPointF> last_;
    std::optional<QPointF> windowOrigin_;
    std::optional<QSizeF> windowScale_;
    std::optional<double> originLookedAt_;
    std::uint32_t lastButtons_ = 0;
    // Cursor pictures: by id, the ids by their PNG bytes, those written into the open folder.
    std::map<qint64, Cursor> cursors_;
    std::map<QByteArray, qint64> knownCursors_;
    QSet<qint64> written_;
    qint64 cursor_ = 0;
    bool cursorLooked_ = false;
    std::optional<std::uint32_t> seed_;
    bool cursorChanged_ = false;
    std::shared_ptr<KeyInbox> keys_;
    std::shared_ptr<ClickInbox> clickInbox_;
    std::shared_ptr<void> clickStream_;
    QFile log_;
    // What a log just opened begins with.
    QByteArray opening_;
    // Lines gathered since the last hand-over, when that was (host-clock seconds), and the last
    // move handed over.
    QByteArray pending_;
    std::optional<double> handedOver_;
    QByteArray lastMove_;
};
