#pragma once

#include "platform/cameras.h"
#include "platform/person_segmenter.h"
#include "platform/scheduler.h"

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
// get the same pictures at that size; the device closes when its last reader stops. A camera
// that ends tells every reader; one that falls quiet stays open and tells its readers when it
// falls quiet and when its pictures come again. Starts and stops on the main thread; the
// readers' handlers run on the camera's thread. A reader may stop from inside its end handler:
// the ended device is then closed from the main thread, never by the thread that told the end.
// A reader never stops from inside its frame or quiet handler, which run while the pictures
// are handed out: it hops to the main thread first.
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
    // stays, and its readers with it. Readers of a device that cannot be opened are told it
    // ended. Main thread.
    void switchDevice(const QByteArray& device);
    // Called with every picture of every open device, on the camera's thread, after the
    // readers had it: the live person segmenter's offer. Set before cameras open.
    void setOffer(std::function<void(const platform::CameraFrame&)> offer);
    // The first device open now, if any.
    std::optional<QByteArray> openId() const;

    // The device a reader of `device` gets: that one, or the first listed when it is empty.
    QByteArray resolve(const QByteArray& device);
    // The size the device's pictures come at while it is open.
    std::optional<QSize> size(const QByteArray& device) const;
    // How many devices are open now.
    int openDevices() const;
    // Keeps the device open for `duration` (or until the handle goes, if sooner), so that a
    // reader starting meanwhile gets pictures at once. Null when the device can't be opened or
    // no scheduler was given.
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

    std::shared_ptr<Device> openDevice(const QByteArray& id, QSize wanted, QString* error);
    Running startReader(const QByteArray& device, QSize wanted, FrameHandler frames,
                        EndHandler ended, QuietHandler quiet, bool recording);

    platform::Cameras& cameras_;
    platform::Scheduler* scheduler_;
    // The segmenter the shared feed offers its pictures to.
    platform::PersonSegmenter* segmenter_ = nullptr;
    mutable std::mutex mutex_; // guards devices_ and readers_
    std::map<QByteArray, std::shared_ptr<Device>> devices_;
    std::map<int, Reader> readers_;
    // Ended devices whose last reader stopped from inside an end handler: closed on the feed's
    // thread, since the camera's own thread cannot wait for itself.
    std::vector<int> closingLater_;
    int nextReader_ = 1;
    const std::shared_ptr<OfferSlot> offer_ = std::make_shared<OfferSlot>();
};
