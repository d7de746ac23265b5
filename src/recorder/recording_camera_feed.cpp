#include "recorder/recording_camera_feed.h"

#include "core/log.h"
#include "platform/person_segmenter.h"
#include "platform/platform.h"

#include <QPointer>

#include <algorithm>

#include <vector>

// One open device and its readers.
struct RecordingCameraFeed::Device {
    // As asked (empty: the first listed) until the open names it. Guarded by the feed's mutex,
    // as are `running`, `pixels` and `size`, which the open sets.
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
    : platform::Cameras(parent), cameras_(cameras), scheduler_(scheduler),
      session_(std::make_unique<platform::SerialQueue>(QStringLiteral("Tavelin.Recording.Camera.Session")))
{
    connect(&cameras_, &platform::Cameras::changed, this, &platform::Cameras::changed);
}

RecordingCameraFeed::~RecordingCameraFeed()
{
    // The opens and closes already asked for run first.
    session_->drain();
    std::vector<int> running;
    {
        std::lock_guard guard(mutex_);
        for (const auto& [key, device] : devices_)
            if (device->running)
                running.push_back(device->running);
        for (const auto& [reader, entry] : readers_)
            if (entry.device->running)
                running.push_back(entry.device->running);
        readers_.clear();
        devices_.clear();
    }
    std::sort(running.begin(), running.end());
    running.erase(std::unique(running.begin(), running.end()), running.end());
    for (int id : running)
        cameras_.stop(id);
    session_.reset();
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

platform::Cameras::Running RecordingCameraFeed::startDevice(const std::shared_ptr<Device>& device,
                                                            const QByteArray& id)
{
    const std::weak_ptr<Device> weak = device;
    const std::shared_ptr<OfferSlot> offer = offer_;
    return cameras_.start(
        id, device->wanted,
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
            end(open, reason);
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
}

bool RecordingCameraFeed::unlist(const std::shared_ptr<Device>& device)
{
    return std::erase_if(devices_, [&device](const auto& entry) { return entry.second == device; }) > 0;
}

void RecordingCameraFeed::queueOpen(const std::shared_ptr<Device>& device)
{
    const std::weak_ptr<Device> weak = device;
    session_->async([this, weak] {
        if (const std::shared_ptr<Device> device = weak.lock())
            open(device);
    });
}

void RecordingCameraFeed::open(const std::shared_ptr<Device>& device)
{
    QByteArray asked;
    {
        std::lock_guard guard(mutex_);
        // Every reader left before its turn came.
        if (std::none_of(devices_.begin(), devices_.end(),
                         [&device](const auto& entry) { return entry.second == device; }))
            return;
        asked = device->id;
    }
    const QByteArray id = resolve(asked);
    const Running running = id.isEmpty() ? Running{} : startDevice(device, id);
    if (!running.id) {
        Log::error(id.isEmpty() ? QStringLiteral("Recording camera: none to open, or access refused")
                                : QStringLiteral("Recording camera couldn't open: ") + running.error);
        end(device, running.error.isEmpty() ? QStringLiteral("no camera") : running.error);
        return;
    }
    bool kept = false;
    {
        std::lock_guard guard(mutex_);
        device->running = running.id;
        device->pixels = running.pixels;
        device->size = running.size;
        kept = std::any_of(devices_.begin(), devices_.end(),
                           [&device](const auto& entry) { return entry.second == device; });
        // Listed under the camera it opened, unless another one is listed there.
        if (kept && !devices_.contains(id)) {
            unlist(device);
            device->id = id;
            devices_[id] = device;
        }
    }
    bool over = false;
    {
        std::lock_guard handing(device->mutex);
        over = device->over;
    }
    // Let go meanwhile by its last reader, or ended before it was listed.
    if (!kept || over) {
        if (kept) {
            std::lock_guard guard(mutex_);
            unlist(device);
        }
        cameras_.stop(running.id);
    }
}

void RecordingCameraFeed::end(const std::shared_ptr<Device>& device, const QString& reason)
{
    {
        // A reader starting after this opens the device afresh.
        std::lock_guard guard(mutex_);
        unlist(device);
    }
    std::vector<EndHandler> told;
    {
        std::lock_guard handing(device->mutex);
        device->over = true;
        for (const auto& [each, handler] : device->ended)
            told.push_back(handler);
        device->frames.clear();
        device->ended.clear();
        device->quiet.clear();
    }
    for (const EndHandler& handler : told)
        if (handler)
            handler(reason);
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
    std::lock_guard guard(mutex_);
    const int reader = nextReader_++;
    std::shared_ptr<Device> device;
    if (const auto open = devices_.find(wantedDevice); open != devices_.end())
        device = open->second;
    // The first reader decides the device; later ones join whatever is open.
    if (!device && !devices_.empty())
        device = devices_.begin()->second;
    const bool opening = !device;
    if (opening) {
        device = std::make_shared<Device>();
        device->id = wantedDevice;
        device->wanted = wanted;
        devices_[wantedDevice] = device;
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
    // Opening a camera takes a while: never on the caller's thread.
    if (opening)
        queueOpen(device);
    return {reader, device->pixels, device->size, {}};
}

void RecordingCameraFeed::switchDevice(const QByteArray& wantedDevice)
{
    // The default camera (no id) is worked out where the camera opens, on the feed's queue:
    // listing the cameras may wait on the devices. An open device never is the default one, so
    // a switch to the default opens the camera afresh.
    const QByteArray& id = wantedDevice;
    std::lock_guard guard(mutex_);
    // The open devices that no recording reads and that are not the one wanted now.
    std::vector<std::shared_ptr<Device>> moving;
    for (const auto& [open, device] : devices_) {
        if (open == id)
            continue;
        const bool recorded = std::any_of(readers_.begin(), readers_.end(), [&device = device](const auto& entry) {
            return entry.second.device == device && entry.second.recording;
        });
        if (!recorded)
            moving.push_back(device);
    }
    for (const std::shared_ptr<Device>& old : moving) {
        if (!unlist(old))
            continue;
        std::map<int, FrameHandler> frames;
        std::map<int, EndHandler> ended;
        std::map<int, QuietHandler> quiet;
        {
            std::lock_guard handing(old->mutex);
            frames = std::exchange(old->frames, {});
            ended = std::exchange(old->ended, {});
            quiet = std::exchange(old->quiet, {});
            old->over = true;
        }
        // The old one closes before the new one opens; one still opening is let go by its open.
        if (const int closing = old->running)
            session_->async([this, closing] { cameras_.stop(closing); });
        std::shared_ptr<Device> device;
        if (const auto open = devices_.find(id); open != devices_.end())
            device = open->second;
        const bool opening = !device;
        if (opening) {
            device = std::make_shared<Device>();
            device->id = id;
            device->wanted = old->wanted;
            devices_[id] = device;
        }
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
        if (opening)
            queueOpen(device);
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
    {
        std::lock_guard guard(mutex_);
        const auto found = readers_.find(reader);
        if (found == readers_.end())
            return;
        const std::shared_ptr<Device> device = found->second.device;
        readers_.erase(found);
        {
            std::lock_guard handing(device->mutex);
            device->frames.erase(reader);
            device->ended.erase(reader);
            device->quiet.erase(reader);
        }
        const bool last = std::none_of(readers_.begin(), readers_.end(),
                                       [&device](const auto& entry) { return entry.second.device == device; });
        if (last) {
            // One still opening is let go by its open.
            unlist(device);
            closing = device->running;
        }
    }
    // Closing waits for the camera's thread, which may be the one asking (from an end
    // handler): on the session's queue.
    if (closing)
        session_->async([this, closing] { cameras_.stop(closing); });
}

quint64 RecordingCameraFeed::droppedBuffers(int reader) const
{
    std::lock_guard guard(mutex_);
    const auto found = readers_.find(reader);
    return found == readers_.end() || !found->second.device->running
               ? 0
               : cameras_.droppedBuffers(found->second.device->running);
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
