/*
 * Keeps a list of microphones up to date without blocking the main thread. `refresh` reads the
 * devices on the queue and posts the result back to `apply`, which stores it, signals what changed
 * and then runs the caller's callback. A change reported by the capture takes the same path.
 */
#include "recorder/recording_microphones.h"

#include "platform/audio_capture.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"

#include <QPointer>
#include <QSet>

RecordingMicrophones::RecordingMicrophones(platform::AudioCapture& capture, QObject* parent)
    : QObject(parent), capture_(capture), queue_(std::make_unique<platform::SerialQueue>(
                                              QStringLiteral("Tavelin.Recording.Microphones")))
{
    connect(&capture_, &platform::AudioCapture::microphonesChanged, this, [this] { refresh(); });
}

// The queue finishes its reads first; their results find no receiver.
RecordingMicrophones::~RecordingMicrophones()
{
    queue_.reset();
}

// Made with `new` and held by a static pointer, so it is not destroyed at exit. The platform must
// be installed before the first call.
RecordingMicrophones& RecordingMicrophones::shared()
{
    static auto* microphones =
        new RecordingMicrophones(platform::Platform::current().audioCapture());
    return *microphones;
}

void RecordingMicrophones::refresh(std::function<void()> then)
{
    QPointer<RecordingMicrophones> self(this);
    platform::AudioCapture* capture = &capture_;
    queue_->async([self, capture, then = std::move(then)] {
        QList<RecordingMicrophone> devices;
        QSet<QByteArray> seen;
        for (const platform::AudioInput& input : capture->microphones()) {
            // The first of several equal identifiers wins: A, B, A gives A, B with the first A's
            // name.
            if (seen.contains(input.id))
                continue;
            seen.insert(input.id);
            devices.append({input.id, input.name});
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, devices = std::move(devices), then] {
                if (self)
                    self->apply(devices, Access::granted, then);
            },
            Qt::QueuedConnection);
    });
}

void RecordingMicrophones::requestAccess()
{
    refresh();
}

void RecordingMicrophones::apply(QList<RecordingMicrophone> devices, Access access,
                                 const std::function<void()>& then)
{
    // Names and order count too, so a renamed device is also a change.
    if (devices != devices_) {
        devices_ = std::move(devices);
        emit devicesChanged();
    }
    if (access != access_) {
        access_ = access;
        emit accessChanged();
    }
    // `loaded_` is set after the signals above, so their first receivers still see it false. An
    // empty first list counts as loaded too.
    const bool first = !loaded_;
    loaded_ = true;
    if (first)
        emit loadedChanged();
    if (then)
        then();
}
