#pragma once

#include "platform/cameras.h"
#include "platform/person_segmenter.h"
#include "platform/scheduler.h"
#include "platform/serial_queue.h"

#include <QByteArray>
#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// One open camera shared by all its readers: the overlay's preview, the hold through a
// countdown and the recording itself. A camera hands its pictures to one reader at a time, so
// the first reader of a device opens it (at the size that reader asks for) and later readers
// get the same pictures at that size; the device closes when its last reader stops. Opening and
// closing run on the feed's own serial queue, "Tavelin.Recording.Camera.Session", in the order
// they were asked for: a start returns at once, its reader's pictures come once the camera is
// open, and a camera that cannot be opened tells its readers it ended. A camera that ends tells
// every reader; one that falls quiet stays open and tells its readers when it falls quiet and
// when its pictures come again. Starts and stops on the main thread; the readers' handlers run
// on the camera's thread (an end for a camera that could not be opened, on the feed's queue).
// A reader may stop from inside its end handler. A reader never stops from inside its frame or
// quiet handler, which run while the pictures are handed out: it hops to the main thread first.
class RecordingCameraFeed final : public platform::Cameras {
    Q_OBJECT
public:
    explicit RecordingCameraFeed(platform::Cameras& cameras,
                                 platform::Scheduler* scheduler = nullptr,
                                 QObject* parent = nullptr);
    ~RecordingCameraFeed() override;

    // The feed over the installed platform's cameras.
    static RecordingCameraFeed& shared();

    QList<platform::CameraDevice> devices() override;
    Running start(const QByteArray& device, QSize wanted, FrameHandler frames,
                  EndHandler ended, QuietHandler quiet = {}) override;
    void stop(int reader) override;
    quint64 droppedBuffers(int reader) const override;
    // A reader that writes the camera into a recording: its device is never switched.
    Running startRecording(const QByteArray& device, QSize wanted, FrameHandler frames,
                           EndHandler ended, QuietHandler quiet = {});

    // The user chose another camera: the open devices that no recording reads move their
    // readers to it (opened at the size the first reader asked for); a device a recording reads
    // stays, and its readers with it. An empty id is the default camera, worked out when it
    // opens. Readers of a device that cannot be opened are told it ended. Main thread.
    void switchDevice(const QByteArray& device);
    // Called with every picture of every open device, on the camera's thread, after the
    // readers had it: the live person segmenter's offer. Set before cameras open.
    void setOffer(std::function<void(const platform::CameraFrame&)> offer);
    // Waits until the opens and closes asked for so far are done.
    void settle() { session_->drain(); }
    // The first device open now, if any.
    std::optional<QByteArray> openId() const;

    // The device a reader of `device` gets: that one, or the first listed when it is empty.
    QByteArray resolve(const QByteArray& device);
    // The size the device's pictures come at while it is open (none while it opens).
    std::optional<QSize> size(const QByteArray& device) const;
    // How many devices are open or opening now.
    int openDevices() const;
    // Keeps the device open for `duration` (or until the handle goes, if sooner), so that a
    // reader starting meanwhile gets pictures at once. Null when no scheduler was given (or the
    // device ended before the hold began).
    std::shared_ptr<void> hold(const QByteArray& device, platform::Duration duration);

private:
    struct Device;
    struct Reader {
        std::shared_ptr<Device> device;
        bool recording = false;
    };
    using Offer = std::function<void(const platform::CameraFrame&)>;
    struct OfferSlot {
        std::mutex mutex;
        Offer offer;
    };

    // On the session's queue.
    Running startDevice(const std::shared_ptr<Device>& device, const QByteArray& id);
    void open(const std::shared_ptr<Device>& device);
    // Tells the device's readers it ended (or never opened) and lets it go.
    void end(const std::shared_ptr<Device>& device, const QString& reason);
    void queueOpen(const std::shared_ptr<Device>& device);
    // Under mutex_: drops the device from the open ones; whether it was there.
    bool unlist(const std::shared_ptr<Device>& device);
    Running startReader(const QByteArray& device, QSize wanted, FrameHandler frames,
                        EndHandler ended, QuietHandler quiet, bool recording);

    platform::Cameras& cameras_;
    platform::Scheduler* scheduler_;
    // The segmenter the shared feed offers its pictures to.
    platform::PersonSegmenter* segmenter_ = nullptr;
    mutable std::mutex mutex_; // guards devices_ and readers_
    std::map<QByteArray, std::shared_ptr<Device>> devices_;
    std::map<int, Reader> readers_;
    int nextReader_ = 1;
    const std::shared_ptr<OfferSlot> offer_ = std::make_shared<OfferSlot>();
    std::unique_ptr<platform::SerialQueue> session_;
};
