/*
 * Produces a screen stream one frame per call of tick(). start() checks the source against the
 * current content and stores options and handlers; a tick then draws the picture, copies it into a
 * pool slot and hands a frame to the handler, until stop() or the loss of the streamed window ends
 * it. The mutex covers the state and the drawing, and handlers run after its release, so they may
 * call back into the stream.
 */
#include "platform/sim/sim_screen_stream.h"

#include "platform/sim/sim_screen_capture.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace platform {

// The pool is sized for whole displays at 4 bytes a pixel, such as 1440 x 900 x 4 = 5,184,000
// bytes, and tick() keeps its pictures within that.
SimScreenStream::SimScreenStream(std::shared_ptr<SimScreenCapture> capture, QSize display)
    : capture_(std::move(capture)),
      display_(display),
      pool_(FramePool::onHeap(pooledFrames, std::size_t(display.width()) * display.height() * 4))
{
}

bool SimScreenStream::start(const ScreenStreamOptions& options, FrameHandler frames,
                            EndHandler ended, QString* error)
{
    const ShareableContent content = capture_->shareableContent();
    QString problem;
    if (!content.ok())
        problem = content.error;
    else if (options.framesPerSecond <= 0)
        problem = QStringLiteral("no frame rate");
    else if (options.source.kind == ScreenStreamSource::Kind::window &&
             std::none_of(content.windows.begin(), content.windows.end(),
                          [&](const ShareableWindow& window) {
                              return window.windowID == options.source.window;
                          }))
        problem = QStringLiteral("no window %1").arg(options.source.window);
    else if (options.source.kind == ScreenStreamSource::Kind::area &&
             !options.source.area.intersects(QRect(QPoint(), display_)))
        problem = QStringLiteral("the area lies off the display");
    std::lock_guard lock(mutex_);
    // A refused start forgets exclusions given beforehand but leaves the rest, so a stream already
    // running goes on with its old options.
    if (!problem.isEmpty()) {
        given_.reset();
        if (error)
            *error = problem;
        return false;
    }
    options_ = options;
    // Exclusions set since the last start or stop win over those in options, and are used up here
    // so that a later start does not inherit them.
    if (given_)
        options_.excludedWindows = *std::exchange(given_, std::nullopt);
    frames_ = std::move(frames);
    ended_ = std::move(ended);
    counts_ = {};
    ticks_ = 0;
    running_ = true;
    return true;
}

void SimScreenStream::stop()
{
    std::lock_guard lock(mutex_);
    running_ = false;
    given_.reset();
    frames_ = nullptr;
    ended_ = nullptr;
}

bool SimScreenStream::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

ScreenStreamCounts SimScreenStream::counts() const
{
    std::lock_guard lock(mutex_);
    return counts_;
}

bool SimScreenStream::setExcludedWindows(const QList<quint32>& windows)
{
    std::lock_guard lock(mutex_);
    options_.excludedWindows = windows;
    given_ = windows;
    return true;
}

ScreenStreamOptions SimScreenStream::options() const
{
    std::lock_guard lock(mutex_);
    return options_;
}

void SimScreenStream::tick(qint64 hostNanos)
{
    std::unique_lock lock(mutex_);
    if (!running_)
        return;
    // Advances for dropped frames too, so the handler sees the gap: with the second frame dropped,
    // it gets 0, then 2.
    const quint64 tick = ticks_++;
    const ShareableContent content = capture_->shareableContent();
    QList<ShareableWindow> shown;
    for (const ShareableWindow& window : content.windows)
        if (window.onScreen && !options_.excludedWindows.contains(window.windowID))
            shown.append(window);

    QImage picture;
    if (options_.source.kind == ScreenStreamSource::Kind::window) {
        // Searches the whole content rather than shown, so a window that is excluded or off screen
        // is still streamed.
        const auto found =
            std::find_if(content.windows.begin(), content.windows.end(),
                         [&](const ShareableWindow& w) { return w.windowID == options_.source.window; });
        if (!content.ok() || found == content.windows.end()) {
            // The state is cleared before unlocking, so the end is reported once and the handler
            // may call start() again.
            running_ = false;
            EndHandler ended = std::move(ended_);
            frames_ = nullptr;
            lock.unlock();
            if (ended)
                ended(QStringLiteral("the window was closed"));
            return;
        }
        // One pixel per point, cut to the display so that the frame fits the pool; captureWindow()
        // refuses sides under 1.
        const QSize size = found->frame.toAlignedRect().size().boundedTo(display_);
        picture = capture_->captureWindow(found->windowID, std::max(1, size.width()),
                                          std::max(1, size.height()))
                      .image;
    } else {
        picture = QImage(display_, QImage::Format_RGB32);
        picture.fill(QColor(0x80, 0x80, 0x80));
        QPainter painter(&picture);
        // The content lists windows front to back.
        for (auto it = shown.crbegin(); it != shown.crend(); ++it)
            painter.fillRect(it->frame.toAlignedRect(), SimScreenCapture::colorOf(it->windowID));
        painter.end();
        if (options_.source.kind == ScreenStreamSource::Kind::area)
            picture = picture.copy(options_.source.area.intersected(QRect(QPoint(), display_)));
    }

    const std::optional<int> slot = pool_->acquire();
    if (!slot) {
        ++counts_.dropped;
        return;
    }
    // Window captures arrive as ARGB32_Premultiplied, while the frame is described as RGB32.
    picture = picture.convertToFormat(QImage::Format_RGB32);
    QImage frame = pool_->lend(*slot, picture.width(), picture.height(), picture.bytesPerLine(),
                               QImage::Format_RGB32);
    if (frame.isNull())
        return;
    std::copy_n(picture.constBits(), picture.sizeInBytes(), pool_->data(*slot));
    ++counts_.delivered;
    // Copied because stop() may clear frames_ once the lock is released; called under the lock, a
    // handler that uses stop() would deadlock.
    FrameHandler handler = frames_;
    lock.unlock();
    if (handler)
        handler(ScreenFrame{frame, hostNanos, tick});
}

} // namespace platform
