#pragma once

#include "core/recording_key_feed.h"
#include "platform/pointer.h"
#include "platform/serial_queue.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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
//
// Threads: the operations are called on the main thread. The sampling, its timer and the writes
// run on the recorder's own queue "Tavelin.Recording.Pointer", never on the main thread: every
// function of the services but `clicks` is called there. Key presses arrive from the key feed's
// thread and clicks from the click stream's, and wait there for the next sample.
class RecordingPointerRecorder final {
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
        // Whether the pointer (moves, buttons, cursor pictures) and the keys are logged.
        bool pointer = true;
        bool keys = false;
        // The pointer in global points, and bit n set while button n is down.
        std::function<QPointF()> location;
        std::function<std::uint32_t()> buttons;
        // Hands every press and release to the handler (on any thread) until the returned
        // handle goes, so that a click shorter than a sample is logged too; a null handle, or
        // none: the buttons are sampled with the pointer. Called on the main thread.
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

    RecordingPointerRecorder(Services services, int fps);
    // Lets the queue finish what it was given on a thread of its own.
    ~RecordingPointerRecorder();
    RecordingPointerRecorder(const RecordingPointerRecorder&) = delete;
    RecordingPointerRecorder& operator=(const RecordingPointerRecorder&) = delete;

    // The sampling period for a take recorded at `fps` pictures a second; a quarter of a second
    // when only keys are logged.
    static double period(int fps);
    // Cursor pictures this large or larger on a side (in pixels) are not kept.
    static constexpr int largestCursor = 4096;

    // Takes the key feed when keys are logged and the click stream, then starts the sampling
    // timer on the queue, which samples at once.
    void start();
    // Samples go on while paused (the pauses are cut from the take's time line later); key
    // presses made while paused are dropped.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Takes one sample on the queue, as the timer does, and waits until it is taken: the
    // pointer, the cursor's picture and the key presses that arrived.
    void sample();
    // Ends logging and writes what is left into `folder`'s log on the queue; `done` gets, on
    // the queue, whether the log could be written. The key feed and the click stream are let go
    // first, so a press arriving afterwards is not logged.
    void finish(const QString& folder, std::function<void(bool written)> done);
    // Ends logging: what is not written yet is dropped.
    void cancel();
    bool running() const { return timer_ != platform::SerialQueue::Timer::none; }

private:
    struct KeyInbox;
    struct ClickInbox;
    // What the queue gathers and writes.
    struct Sampler;

    void stopTimer();
    void releaseKeys();

    const std::shared_ptr<Sampler> sampler_;
    std::shared_ptr<platform::SerialQueue> queue_;
    const double period_;
    platform::SerialQueue::Timer timer_ = platform::SerialQueue::Timer::none;
    bool paused_ = false;
    bool ended_ = false;
    std::shared_ptr<KeyInbox> keys_;
    std::shared_ptr<void> clickStream_;
};
