#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace platform {

// What a screen stream records: the whole display, an area of it, or one window.
struct ScreenStreamSource {
    enum class Kind { display, area, window };
    Kind kind = Kind::display;
    // For an area: in the display's pixels (top-left origin); clipped to the display.
    QRect area;
    // For a window: its number, as the shareable content lists it.
    quint32 window = 0;
};

struct ScreenStreamOptions {
    ScreenStreamSource source;
    int framesPerSecond = 30;
    // Whether the pointer is drawn into the frames.
    bool showsCursor = true;
    // Windows whose pixels never show in the frames.
    QList<quint32> excludedWindows;
};

// One picture of a stream. Its pixels sit in one of the stream's pooled buffers while any copy
// of `image` lives: a consumer that keeps frames keeps buffers, and the stream drops frames
// (counted) until it gives them back.
struct ScreenFrame {
    // RGB32, the source's size (a window's follows its resizes).
    QImage image;
    // The host clock (steady, in nanoseconds) when its pixels were read.
    qint64 hostNanos = 0;
    // The frame's tick since the start: ticks at the frame rate on the host clock, so a gap
    // between two frames' ticks is the frames missed or dropped between them.
    quint64 tick = 0;
};

struct ScreenStreamCounts {
    // Frames handed to the consumer.
    quint64 delivered = 0;
    // Ticks with no frame because every pooled buffer was still held by the consumer.
    quint64 dropped = 0;
    // Ticks that passed while a read ran late (a busy machine).
    quint64 missed = 0;
    // Requests of the stream the display refused; each is read off the connection and counted,
    // never left to pile up. Those that named a window closed since are no fault and not counted.
    quint64 refused = 0;
};

// Frames of a display, an area or a window at a frame rate, on a thread of the stream's own.
// The handlers run on that thread; a window source ends (with a reason, in English, for the
// log) when its window goes, and any source when the display does. One run at a time: start
// after stop starts again with its counts at zero.
class ScreenStream {
public:
    using FrameHandler = std::function<void(const ScreenFrame&)>;
    using EndHandler = std::function<void(const QString& reason)>;

    ScreenStream() = default;
    ScreenStream(const ScreenStream&) = delete;
    ScreenStream& operator=(const ScreenStream&) = delete;
    virtual ~ScreenStream() = default;

    // False with the reason when the source cannot be recorded (no display, no such window,
    // screen recording refused).
    virtual bool start(const ScreenStreamOptions& options, FrameHandler frames, EndHandler ended,
                       QString* error) = 0;
    // Waits for the thread: no handler runs once it returns. Any thread but the stream's.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual ScreenStreamCounts counts() const = 0;
    // Changes the windows kept out while the stream runs (from its next frame on), without a
    // gap; false, with the stream going on as before, when they cannot be kept out. Any thread
    // but the stream's, at any time: a list given while `start` runs on another thread, or
    // since the last `stop` before `start` is called, is taken as newer than the one in the
    // start's options and is the one kept out (the caller sees to that); `stop` forgets it, and
    // so does a start that fails.
    virtual bool setExcludedWindows(const QList<quint32>& windows) = 0;
    // How many buffers the stream lends frames from, each of the display's size.
    virtual int poolSize() const = 0;
};

} // namespace platform
