/*
 * Tracks the started cameras in running_ and, in live mode, a picture thread for each in
 * patterns_. Pictures take one path: the pattern thread, feedDevice() and tests all go through
 * feed(), which looks the run up again for each picture. The mutex guards the devices, the access
 * and both maps, and is released before a handler is called or a thread is joined.
 */
#include "platform/sim/sim_cameras.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

// The pattern of a live camera: its thread and the way to end it.
struct SimCameras::Pattern {
    std::mutex mutex;
    std::condition_variable wake;
    bool over = false;
    std::thread thread;
};

namespace {

// A YUYV picture: a bar moving across a dark blue field with a light frame.
CameraFrame simPatternPicture(QSize size, quint64 sequence)
{
    CameraFrame frame;
    // Two pixels share one pair of colour bytes, so an odd width is rounded down: 641 gives 640
    // pixels and 1280 bytes per line.
    frame.width = size.width() / 2 * 2;
    frame.height = size.height();
    frame.bytesPerLine = frame.width * 2;
    frame.data.resize(qsizetype(frame.bytesPerLine) * frame.height);
    // The bar moves 8 pixels a picture and wraps at the width: at 640, picture 79 starts it at 632
    // and picture 80 at 0. The lower bound of 1 avoids a remainder by zero for an empty width.
    const int bar = int(sequence * 8 % quint64(std::max(1, frame.width)));
    for (int row = 0; row < frame.height; ++row) {
        char* line = frame.data.data() + qsizetype(row) * frame.bytesPerLine;
        const bool edge = row < 8 || row >= frame.height - 8;
        for (int pair = 0; pair < frame.width / 2; ++pair) {
            const int x = pair * 2;
            // The bar is an eighth of the width, 80 pixels at 640; near the right side the part
            // beyond the picture is not drawn.
            const bool inBar = x >= bar && x < bar + frame.width / 8;
            const bool border = edge || x < 8 || x >= frame.width - 8;
            // Four bytes hold two pixels: brightness, blue difference, brightness, red difference.
            // The frame has 128 in both colour bytes, which is neutral, so it looks grey-white.
            line[pair * 4 + 0] = char(border ? 220 : inBar ? 170 : 50);
            line[pair * 4 + 1] = char(border ? 128 : inBar ? 60 : 170);
            line[pair * 4 + 2] = char(border ? 220 : inBar ? 170 : 50);
            line[pair * 4 + 3] = char(border ? 128 : inBar ? 190 : 110);
        }
    }
    // Stamped from the steady clock, so setting the wall clock does not make the times jump.
    frame.hostNanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    frame.sequence = sequence;
    return frame;
}

} // namespace

SimCameras::SimCameras(bool live)
    : live_(live), devices_{{"sim-camera-0", QStringLiteral("Built-in Camera")}}
{}

SimCameras::~SimCameras()
{
    // The ids are copied first because stopPattern() takes the same mutex and erases from the map
    // being walked.
    std::vector<int> running;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, pattern] : patterns_)
            running.push_back(id);
    }
    for (int id : running)
        stopPattern(id);
}

void SimCameras::stopPattern(int running)
{
    std::unique_ptr<Pattern> pattern;
    {
        std::lock_guard lock(mutex_);
        const auto found = patterns_.find(running);
        if (found == patterns_.end())
            return;
        // Taken out of the map under the lock, so a second call for the same id finds nothing and
        // returns.
        pattern = std::move(found->second);
        patterns_.erase(found);
    }
    {
        // Set under the mutex the thread waits with; otherwise the change could fall between its
        // check of `over` and its sleep, and the wake would be missed until the next picture is
        // due.
        std::lock_guard lock(pattern->mutex);
        pattern->over = true;
    }
    pattern->wake.notify_all();
    // mutex_ must not be held here: the thread may be inside feed() waiting for it, and the join
    // would never end. A thread cannot join itself, so a call from the pattern's own thread does
    // not take this branch.
    if (pattern->thread.joinable() && pattern->thread.get_id() != std::this_thread::get_id())
        pattern->thread.join();
    else if (pattern->thread.joinable())
        pattern->thread.detach();
}

QList<CameraDevice> SimCameras::devices()
{
    std::lock_guard lock(mutex_);
    return devices_;
}

CameraAccess SimCameras::access()
{
    std::lock_guard lock(mutex_);
    return access_;
}

void SimCameras::setAccess(CameraAccess access)
{
    std::lock_guard lock(mutex_);
    access_ = std::move(access);
}

Cameras::Running SimCameras::start(const QByteArray& device, QSize wanted, FrameHandler frames,
                                   EndHandler ended, QuietHandler quiet)
{
    std::lock_guard lock(mutex_);
    Running running;
    // Access is checked before the device, so a refused start gives the access reason even for an
    // unknown id. Neither refusal uses up an id.
    if (access_.state != CameraAccess::State::granted) {
        running.error = access_.reason.isEmpty() ? QStringLiteral("camera access refused")
                                                 : access_.reason;
        return running;
    }
    const bool known = std::any_of(devices_.begin(), devices_.end(),
                                   [&device](const CameraDevice& d) { return d.id == device; });
    if (!known) {
        running.error = QStringLiteral("no camera %1").arg(QString::fromUtf8(device));
        return running;
    }
    running.id = nextId_++;
    running.pixels = CameraPixels::yuyv;
    // QSize() is not valid and gives 1280x720; a size of 0x0 counts as valid and is kept.
    running.size = wanted.isValid() ? wanted : QSize(1280, 720);
    // The run is registered before its thread exists, so the first picture finds it.
    running_.emplace(running.id, Run{device, std::move(frames), std::move(ended), std::move(quiet),
                                     running.size});
    if (live_) {
        auto pattern = std::make_unique<Pattern>();
        Pattern* own = pattern.get();
        const int id = running.id;
        const QSize size = running.size;
        pattern->thread = std::thread([this, own, id, size] {
            const auto period = std::chrono::microseconds(1'000'000 / 30);
            auto next = std::chrono::steady_clock::now();
            for (quint64 sequence = 0;; ++sequence) {
                // Each due time is counted from the one before, not from now, so the time spent in
                // a handler does not add up as drift. The first picture comes one period, about 33
                // ms, after the start.
                next += period;
                {
                    std::unique_lock wait(own->mutex);
                    // True only when the pattern is over; reaching the due time returns false and
                    // a picture is made. The wait's lock ends with this block, so stopPattern()
                    // can set `over` while a handler runs.
                    if (own->wake.wait_until(wait, next, [own] { return own->over; }))
                        return;
                }
                feed(id, simPatternPicture(size, sequence));
            }
        });
        patterns_.emplace(running.id, std::move(pattern));
    }
    return running;
}

void SimCameras::stop(int running)
{
    // The pattern ends first, and outside the lock, because its thread needs mutex_ to finish a
    // feed.
    stopPattern(running);
    std::lock_guard lock(mutex_);
    running_.erase(running);
}

quint64 SimCameras::droppedBuffers(int) const { return 0; }

void SimCameras::setDevices(QList<CameraDevice> devices)
{
    {
        std::lock_guard lock(mutex_);
        devices_ = std::move(devices);
    }
    emit changed();
}

void SimCameras::addDevice(const CameraDevice& device)
{
    {
        std::lock_guard lock(mutex_);
        // A replaced device moves to the end of the list; its running starts go on.
        devices_.removeIf([&device](const CameraDevice& d) { return d.id == device.id; });
        devices_.append(device);
    }
    emit changed();
}

void SimCameras::removeDevice(const QByteArray& id)
{
    std::vector<EndHandler> ended;
    {
        std::lock_guard lock(mutex_);
        devices_.removeIf([&id](const CameraDevice& device) { return device.id == id; });
        for (auto it = running_.begin(); it != running_.end();) {
            if (it->second.device == id) {
                // Ends are gathered under the lock and told after it, when the runs are already
                // erased and before `changed` is emitted.
                ended.push_back(std::move(it->second.ended));
                it = running_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const EndHandler& handler : ended)
        if (handler)
            handler(QStringLiteral("camera lost"));
    emit changed();
}

void SimCameras::feed(int running, const CameraFrame& frame)
{
    FrameHandler handler;
    QuietHandler ending;
    {
        std::lock_guard lock(mutex_);
        const auto found = running_.find(running);
        if (found == running_.end())
            return;
        handler = found->second.frames;
        // Clears the mark as it reads it, so only the first picture after a silence reports that
        // the quiet is over.
        if (std::exchange(found->second.quieted, false))
            ending = found->second.quiet;
    }
    if (ending)
        ending(false);
    if (handler)
        handler(frame);
}

void SimCameras::feedDevice(const QByteArray& device, const CameraFrame& frame)
{
    // Only ids are kept: if the handler of one run stops another, the later feed finds no entry
    // and does nothing.
    std::vector<int> ids;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, run] : running_)
            if (run.device == device)
                ids.push_back(id);
    }
    for (int id : ids)
        feed(id, frame);
}

void SimCameras::silence(const QByteArray& device)
{
    std::vector<QuietHandler> told;
    {
        std::lock_guard lock(mutex_);
        // A run already marked quiet is skipped, so two silences without a picture between them
        // tell it once.
        for (auto& [id, run] : running_)
            if (run.device == device && !std::exchange(run.quieted, true))
                told.push_back(run.quiet);
    }
    for (const QuietHandler& handler : told)
        if (handler)
            handler(true);
}

int SimCameras::runningCount() const
{
    std::lock_guard lock(mutex_);
    return int(running_.size());
}

} // namespace platform
