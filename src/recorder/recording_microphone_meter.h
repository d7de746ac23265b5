#pragma once

#include "platform/audio_capture.h"
#include "platform/serial_queue.h"

#include <QByteArray>
#include <QObject>

#include <memory>
#include <mutex>
#include <optional>

// How loud a microphone is before a recording starts: it records the microphone on its own,
// takes the peak of what comes, at most 20 times a second, and shows it on a decibel scale
// (−50 dBFS and below 0, full scale 1), rising at once and falling by 30 % an update. The
// microphone really metered is told (`input`): one asked for but missing meters the default one.
// Its recordings start and stop on a queue of their own ("Tavelin.Recording.Meter.Session"),
// as the sound service may wait for its server: `start` and `stop` return at once, and only the
// latest `start` keeps a recording, even one that comes up after a later `stop`.
class RecordingMicrophoneMeter final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double level READ level NOTIFY levelChanged)

public:
    explicit RecordingMicrophoneMeter(platform::AudioCapture& capture, QObject* parent = nullptr);
    ~RecordingMicrophoneMeter() override;

    // Meters the microphone `input` (none: the default one), in place of any before; returns
    // at once. Main thread.
    void start(const std::optional<QByteArray>& input);
    // Level 0 at once; values still on their way are dropped, the recording stopped on the
    // queue. Main thread.
    void stop();

    // Waits until the recordings asked for so far have started or stopped; what they tell the
    // main thread is queued to it by then.
    void settle() { sessions_->drain(); }

    double level() const { return level_; }
    // The microphone being metered; empty when none is.
    QByteArray input() const { return input_; }

    // A peak (0 to 1) on the meter's scale.
    static double levelOf(float peak);

signals:
    void levelChanged();
    void inputChanged();

private:
    // On the queue: starts the recording of `generation`'s `start`, or nothing once a later
    // call came.
    void startRecording(const std::optional<QByteArray>& input, int generation);
    // On the queue: stops the recording kept, if any.
    void stopRecording();
    // On the capture's thread.
    void measure(const float* samples, int frames, qint64 hostNanos);
    void show(double value, int generation);
    void showInput(const QByteArray& input, int generation);

    platform::AudioCapture& capture_;
    std::unique_ptr<platform::SerialQueue> sessions_;
    std::mutex lock_; // guards what follows up to level_
    int recording_ = 0;
    int generation_ = 0;
    qint64 lastSent_ = 0;
    bool sentAny_ = false;
    float peakSinceSent_ = 0;
    // On the main thread.
    double level_ = 0;
    QByteArray input_;
};
