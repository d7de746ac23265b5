#pragma once

#include "recorder/recording_source.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace platform {
class AudioCapture;
class Scheduler;
} // namespace platform

// The live source of the microphone (track `microphone`): the chosen microphone, or the default
// input when none is chosen or the chosen one is missing. That replacement is never silent: it is
// logged and `input()` names the input really recorded, for the device line of the set-up panel.
// It follows its device: gone is `lost` (once), the same device back is reopened and `back`. A
// restart never falls back: the device in use missing is `noMicrophone`. A recording that fails
// while its device is still there is logged and started again one second later, once; when that
// fails the source is `lost` (and comes back with its device like any loss). Sound comes as the
// platform's 48 kHz float stereo on the host clock.
class MicrophoneRecordingSource final : public RecordingSource {
    Q_OBJECT
public:
    // `chosen`: the microphone stored under "recordingMicrophone"; none (or empty) for the default.
    // `scheduler` times the restart after a failure; none: the platform's.
    MicrophoneRecordingSource(platform::AudioCapture& capture, std::optional<QByteArray> chosen,
                              platform::Scheduler* scheduler = nullptr, QObject* parent = nullptr);
    ~MicrophoneRecordingSource() override;

    Result start(platform::SerialQueue& queue, Deliver deliver, Events events) override;
    Result restart() override;
    void stop() override;

    // The input recorded; empty before the start.
    QByteArray input() const;
    // Whether a chosen microphone was missing and the default one records in its place.
    bool replacedChosen() const;

signals:
    void inputChanged();

private:
    Result open(const QByteArray& device);
    void close();
    void deviceLost();
    void captureFailed();
    std::function<void(const QString&)> stoppedHandler(quint64 generation,
                                                       void (MicrophoneRecordingSource::*then)());
    void restartAfterFailure();
    void microphonesChanged();
    void send(const RecordingSourceEvent& event);
    bool present(const QByteArray& device) const;

    platform::AudioCapture& capture_;
    const std::optional<QByteArray> chosen_;
    platform::Scheduler* const scheduler_;
    std::shared_ptr<RecordingIntake> intake_;
    mutable std::mutex lock_; // guards what follows up to the main thread's fields
    int recording_ = 0;
    quint64 generation_ = 0;
    QByteArray device_;
    bool replaced_ = false;
    // Main thread.
    bool lost_ = false;
    QMetaObject::Connection devicesChanged_;
};
