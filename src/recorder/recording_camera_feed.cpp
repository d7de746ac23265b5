#include "recorder/recording_camera_feed.h"

#include "core/log.h"
#include "platform/person_segmenter.h"
#include "platform/platform.h"

#include <QPointer>

#include <algorithm>

#include <vector>

namespace {

// The device whose end this thread is telling its readers, if any: the camera's own thread,
// which a stop from inside an end handler must not wait for.
thread_local const void* endingHere = nullptr;

} // namespace

// One open device and its readers.
struct RecordingCameraFeed::Device {
    QByteArray id;
    QSize wanted;
    int running = 0;
    platform::CameraPixels pixels = platform::CameraPixels::yuyv;
    QSize size;
    // Held while pictures are handed out, so a reader that stopped gets none afterwards.
    std::mutex mutex;
    std::map<int, FrameHandler> frames; // guarded by mutex
    std::map<int, EndHandler> ended;    // guarded by mutex
    std::map<int, QuietHandler> quiet;  // guarded by mutex
    bool over = false;                  // guarded by mutex
};

RecordingCameraFeed::RecordingCameraFeed(platform::Cameras& cameras,
                                         platform::Scheduler* scheduler, QObject* parent)
    : platform::Cameras(parent), cameras_(cameras), scheduler_(scheduler)
{
    connect(&cameras_, &platform::Cameras::changed, this, &platform::Cameras::changed);
}

RecordingCameraFeed::~RecordingCameraFeed()
{
    std::vector<int> running;
    {
        std::lock_guard guard(mutex_);
        for (const auto& [reader, entry] : readers_)
            if (entry.device->running)
                running.push_back(entry.device->running);
        running.insert(running.end(), closingLater_.begin(), closingLater_.end());
        readers_.clear();
        devices_.clear();
        closingLater_.clear();
    }
    std::sort(running.begin(), running.end());
    running.erase(std::unique(running.begin(), running.end()), running.end());
    for (int id : running)
        cameras_.stop(id);
}

RecordingCameraFeed& RecordingCameraFeed::shared()
{
    // Made again when another platform was installed (tests install their own). Never
    // destroyed: the platform's cameras may be gone by the time statics are.
    static RecordingCameraFeed* feed = nullptr;
    platform::Platform& system = platform::Platform::current();
    platform::PersonSegmenter* masks = system.personSegmenter();
    if (!feed || &feed->cameras_ != &system.cameras() || feed->segmenter_ != masks) {
        feed = new RecordingCameraFeed(system.cameras(), &system.scheduler());
        // Every picture is offered to the live person segmenter, which takes what it can.
        feed->segmenter_ = masks;
        if (masks) {
            feed->setOffer([masks](const platform::CameraFrame& frame) { masks->offer(frame); });
            masks->setFailureReport([](const QString& failure) {
                Log::error(QStringLiteral("Recording camera: no person mask (%1)").arg(failure));
            });
        }
    }
    return *feed;
}

QList<platform::CameraDevice> RecordingCameraFeed::devices()
{
    return cameras_.devices();
}

QByteArray RecordingCameraFeed::resolve(const QByteArray& device)
{
    if (!device.isEmpty())
        return device;
    const QList<platform::CameraDevice> listed = cameras_.devices();
    return listed.isEmpty() ? QByteArray() : listed.first().id;
}

std::shared_ptr<RecordingCameraFeed::Device> RecordingCameraFeed::openDevice(const QByteArray& id,
                                                                        QSize wanted,
                                                                        QString* error)
{
    auto device = std::make_shared<Device>();
    device->id = id;
    device->wanted = wanted;
    const std::weak_ptr<Device> weak = device;
    const std::shared_ptr<OfferSlot> offer = offer_;
    const Running running = cameras_.start(
        id, wanted,
        [weak, offer](const platform::CameraFrame& picture) {
            const std::shared_ptr<Device> open = weak.lock();
            if (!open)
                return;
            {
                std::lock_guard handing(open->mutex);
                for (const auto& [each, handler] : open->frames)
                    if (handler)
                        handler(picture);
            }
            // The segmenter takes its own copy, or nothing while it is busy.
            Offer offering;
            {
                std::lock_guard guard(offer->mutex);
                offering = offer->offer;
            }
            if (offering)
                offering(picture);
        },
        [this, weak](const QString& reason) {
            const std::shared_ptr<Device> open = weak.lock();
            if (!open)
                return;
            if (reason == QLatin1String("camera lost"))
                Log::error(QStringLiteral("Recording camera unplugged"));
            else
                Log::error(QStringLiteral("Recording camera stopped: ") + reason);
            std::vector<EndHandler> told;
            {
                std::lock_guard handing(open->mutex);
                open->over = true;
                for (const auto& [each, handler] : open->ended)
                    told.push_back(handler);
                open->frames.clear();
                open->ended.clear();
                open->quiet.clear();
            }
            {
                // A reader starting after this opens the device afresh.
                std::lock_guard feedGuard(mutex_);
                if (const auto found = devices_.find(open->id);
                    found != devices_.end() && found->second == open)
                    devices_.erase(found);
            }
            const void* before = std::exchange(endingHere, open.get());
            for (const EndHandler& handler : told)
                if (handler)
                    handler(reason);
            endingHere = before;
        },
        [weak](bool quiet) {
            const std::shared_ptr<Device> open = weak.lock();
            if (!open)
                return;
            // The device stays open: its readers keep their place and see its next picture.
            if (quiet)
                Log::error(QStringLiteral("Recording camera gives no picture"));
            std::lock_guard handing(open->mutex);
            for (const auto& [each, handler] : open->quiet)
                if (handler)
                    handler(quiet);
        });
    device->pixels = running.pixels;
    device->size = running.size;
    if (!running.id) {
        *error = running.error;
        Log::error(id.isEmpty() ? QStringLiteral("Recording camera: none to open, or access refused")
                                : QStringLiteral("Recording camera couldn't open: ") + running.error);
        return nullptr;
    }
    device->running = running.id;
    bool over = false;
    {
        std::lock_guard handing(device->mutex);
        over = device->over;
    }
    if (over) {
        // It ended before it was listed.
        cameras_.stop(running.id);
        *error = QStringLiteral("camera lost");
        return nullptr;
    }
    return device;
}

platform::Cameras::Running RecordingCameraFeed::start(const QByteArray& wantedDevice, QSize wanted,
                                                      FrameHandler frames, EndHandler ended,
                                                      QuietHandler quiet)
{
    return startReader(wantedDevice, wanted, std::move(frames), std::move(ended),
                       std::move(quiet), false);
}

platform::Cameras::Running RecordingCameraFeed::startRecording(const QByteArray& device,
                                                               QSize wanted, FrameHandler frames,
                                                               EndHandler ended, QuietHandler quiet)
{
    return startReader(device, wanted, std::move(frames), std::move(ended), std::move(quiet),
                       true);
}

platform::Cameras::Running RecordingCameraFeed::startReader(const QByteArray& wantedDevice,
                                                            QSize wanted, FrameHandler frames,
                                                            EndHandler ended, QuietHandler quiet,
                                                            bool recording)
{
    const QByteArray id = resolve(wantedDevice);
    std::unique_lock guard(mutex_);
    const int reader = nextReader_++;
    std::shared_ptr<Device> device;
    if (const auto open = devices_.find(id); open != devices_.end())
        device = open->second;
    // The first reader decides the device; later ones join whatever is open.
    if (!device && !devices_.empty())
        device = devices_.begin()->second;
    if (!device) {
        // Starts are on the main thread alone; the camera's end handler takes the lock.
        guard.unlock();
        QString error;
        device = openDevice(id, wanted, &error);
        if (!device)
            return {0, platform::CameraPixels::yuyv, QSize(), error};
        guard.lock();
        devices_[id] = device;
    }
    {
        std::lock_guard handing(device->mutex);
        if (device->over)
            return {0, device->pixels, device->size, QStringLiteral("camera lost")};
        device->frames[reader] = std::move(frames);
        device->ended[reader] = std::move(ended);
        device->quiet[reader] = std::move(quiet);
    }
    readers_[reader] = Reader{device, recording};
    return {reader, device->pixels, device->size, {}};
}

void RecordingCameraFeed::switchDevice(const QByteArray& wantedDevice)
{
    const QByteArray id = resolve(wantedDevice);
    // The open devices that no recording reads and that are not the one wanted now.
    std::vector<std::shared_ptr<Device>> moving;
    {
        std::lock_guard guard(mutex_);
        for (const auto& [open, device] : devices_) {
            if (open == id)
                continue;
            const bool recorded = std::any_of(readers_.begin(), readers_.end(), [&device = device](const auto& entry) {
                return entry.second.device == device && entry.second.recording;
            });
            if (!recorded)
                moving.push_back(device);
        }
    }
    for (const std::shared_ptr<Device>& old : moving) {
        std::map<int, FrameHandler> frames;
        std::map<int, EndHandler> ended;
        std::map<int, QuietHandler> quiet;
        {
            std::lock_guard guard(mutex_);
            const auto found = devices_.find(old->id);
            if (found == devices_.end() || found->second != old)
                continue;
            devices_.erase(found);
            std::lock_guard handing(old->mutex);
            frames = std::exchange(old->frames, {});
            ended = std::exchange(old->ended, {});
            quiet = std::exchange(old->quiet, {});
            old->over = true;
        }
        cameras_.stop(old->running);
        std::shared_ptr<Device> device;
        {
            std::lock_guard guard(mutex_);
            if (const auto open = devices_.find(id); open != devices_.end())
                device = open->second;
        }
        QString error;
        if (!device && !id.isEmpty())
            device = openDevice(id, old->wanted, &error);
        if (!device) {
            // The readers are told their camera ended, as when it is unplugged.
            std::lock_guard guard(mutex_);
            for (auto& [reader, entry] : readers_)
                if (entry.device == old)
                    entry.device = nullptr;
            std::erase_if(readers_, [](const auto& entry) { return !entry.second.device; });
            for (const auto& [reader, handler] : ended)
                if (handler)
                    QMetaObject::invokeMethod(this, [handler = handler] { handler(QStringLiteral("camera lost")); },
                                              Qt::QueuedConnection);
            continue;
        }
        std::lock_guard guard(mutex_);
        devices_[id] = device;
        {
            std::lock_guard handing(device->mutex);
            for (auto& [reader, handler] : frames)
                device->frames[reader] = std::move(handler);
            for (auto& [reader, handler] : ended)
                device->ended[reader] = std::move(handler);
            for (auto& [reader, handler] : quiet)
                device->quiet[reader] = std::move(handler);
        }
        for (auto& [reader, entry] : readers_)
            if (entry.device == old)
                entry.device = device;
    }
}

void RecordingCameraFeed::setOffer(std::function<void(const platform::CameraFrame&)> offer)
{
    std::lock_guard guard(offer_->mutex);
    offer_->offer = std::move(offer);
}

std::optional<QByteArray> RecordingCameraFeed::openId() const
{
    std::lock_guard guard(mutex_);
    if (devices_.empty())
        return std::nullopt;
    return devices_.begin()->first;
}

void RecordingCameraFeed::stop(int reader)
{
    int closing = 0;
    bool later = false;
    {
        std::lock_guard guard(mutex_);
        const auto found = readers_.find(reader);
        if (found == readers_.end())
            return;
        const std::shared_ptr<Device> device = found->second.device;
        readers_.erase(found);
        bool last = false;
        {
            std::lock_guard handing(device->mutex);
            device->frames.erase(reader);
            device->ended.erase(reader);
            device->quiet.erase(reader);
        }
        last = std::none_of(readers_.begin(), readers_.end(),
                            [&device](const auto& entry) { return entry.second.device == device; });
        if (last) {
            if (const auto open = devices_.find(device->id);
                open != devices_.end() && open->second == device)
                devices_.erase(open);
            closing = device->running;
            // Called from an end handler on the camera's own thread, which a stop would wait
            // for: the device is let go once that thread is done, from the feed's thread.
            later = closing && endingHere == device.get();
            if (later)
                closingLater_.push_back(closing);
        }
    }
    if (later) {
        QMetaObject::invokeMethod(
            this,
            [this, closing] {
                {
                    std::lock_guard guard(mutex_);
                    const auto found =
                        std::find(closingLater_.begin(), closingLater_.end(), closing);
                    if (found == closingLater_.end())
                        return;
                    closingLater_.erase(found);
                }
                cameras_.stop(closing);
            },
            Qt::QueuedConnection);
        return;
    }
    // Outside the lock: stopping waits for the camera's thread, which may be handing out.
    if (closing)
        cameras_.stop(closing);
}

quint64 RecordingCameraFeed::droppedBuffers(int reader) const
{
    std::lock_guard guard(mutex_);
    const auto found = readers_.find(reader);
    return found == readers_.end() ? 0 : cameras_.droppedBuffers(found->second.device->running);
}

std::optional<QSize> RecordingCameraFeed::size(const QByteArray& device) const
{
    std::lock_guard guard(mutex_);
    const auto open = devices_.find(device);
    if (open == devices_.end() || !open->second->size.isValid())
        return std::nullopt;
    return open->second->size;
}

int RecordingCameraFeed::openDevices() const
{
    std::lock_guard guard(mutex_);
    return int(devices_.size());
}

std::shared_ptr<void> RecordingCameraFeed::hold(const QByteArray& device,
                                                platform::Duration duration)
{
    if (!scheduler_)
        return nullptr;
    const Running running = start(device, QSize(1280, 720), {}, {});
    if (!running.id)
        return nullptr;
    // The reader stops once: at the end of the time or when the handle goes.
    struct Held {
        QPointer<RecordingCameraFeed> feed;
        platform::Scheduler* scheduler = nullptr;
        int reader = 0;
        platform::TimerId timer = platform::TimerId::none;
        void let()
        {
            if (feed && reader)
                feed->stop(std::exchange(reader, 0));
        }
        ~Held()
        {
            scheduler->cancel(timer);
            let();
        }
    };
    auto held = std::make_shared<Held>();
    held->feed = this;
    held->scheduler = scheduler_;
    held->reader = running.id;
    const std::weak_ptr<Held> weak = held;
    held->timer = scheduler_->after(duration, [weak] {
        if (const std::shared_ptr<Held> live = weak.lock())
            live->let();
    });
    return held;
}
