#pragma once

#include "platform/screen_stream.h"

#include <QByteArray>

#include <memory>

namespace platform {

// Frames of an X11 display on a connection and a capture thread of the stream's own. The display
// and an area are read from the root window through MIT-SHM (`ShmGetImage`) straight into a
// fixed pool of shared-memory segments (`pooledFrames`, each the screen's size: 4 × 8 MB at
// 1920 × 1080), lent to the consumer as the frames; without the extension, by plain `GetImage`
// copied into the same pool on the heap. A window is read from its top-level frame's own pixmap
// (Composite `NameWindowPixmap`, named again when the frame's size changes, so the frames follow
// its moves and resizes, windows over it never showing); the server is asked to keep the root's
// children apart (automatic redirection) unless a compositing manager does; without Composite,
// the root's pixels under the frame. A display or area with windows kept out is composed on the
// server each tick (Render): the desktop's background (or black), then every other mapped
// top-level window's own pixels in stacking order, read at once through the same shared memory;
// with nothing kept out the root is read as it is. The root's children (their order, place and
// state) and its background are asked once and then followed from the display's events, asked
// again only when an event leaves them in doubt (a window that comes, say), so a composed frame
// mostly waits for nothing but its picture. Keeping windows out needs Composite and
// Render, and `start` says so without them. The window source ends when the window is destroyed. The
// pointer comes from XFixes (`GetCursorImage`) and is blended where it lies; without XFixes it is
// never drawn. Ticks follow the host clock at the frame rate; a read that runs late counts the
// ticks it passed as missed, and a tick with every buffer held by the consumer is dropped. The
// frames are opaque RGB32 whatever the display's pixels: 24-bit ones as they come, 30-bit ones
// (10 bits a channel) and those in the other channel order turned into it as they are read; a
// display of fewer bits a pixel (16-bit) is not available, and `start` says so. The capture
// thread reads the connection's events and refusals after every tick, so they never pile up in
// its queue.
class X11ScreenStream final : public ScreenStream {
public:
    static constexpr int pooledFrames = 4;

    // The display named (empty: $DISPLAY).
    explicit X11ScreenStream(const QByteArray& display = {});
    ~X11ScreenStream() override;
    X11ScreenStream(const X11ScreenStream&) = delete;
    X11ScreenStream& operator=(const X11ScreenStream&) = delete;

    bool isAvailable() const;
    // Whether frames come through shared memory.
    bool usesSharedMemory() const;

    bool start(const ScreenStreamOptions& options, FrameHandler frames, EndHandler ended,
               QString* error) override;
    void stop() override;
    bool isRunning() const override;
    ScreenStreamCounts counts() const override;
    bool setExcludedWindows(const QList<quint32>& windows) override;
    int poolSize() const override { return pooledFrames; }
    // Reads off what the display sent the stream's connection and nobody has read yet (events,
    // refusals), and says how many there were. Only once stopped (0 before).
    int takeUnreadEvents();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
