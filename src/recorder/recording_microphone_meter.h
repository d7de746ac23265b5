#pragma once

#include "platform/audio_capture.h"

#include <QByteArray>
#include <QObject>

#include <mutex>
#include <optional>

// How loud a microphone is before a recording starts: it records the microphone on its own,
// takes the peak of what comes, at most 20 times a second, and shows it on a decibel scale
// (−50 dBFS and below 0, full scale 1), rising at once and falling by 30 % an update. The
// microphone really metered is told (`input`): one asked for but missing meters the default one.
class RecordingMicrophoneMeter final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double level READ level NOTIFY levelChanged)

public:
    explicit RecordingMicrophoneMeter(platform::AudioCapture& capture, QObject* parent = nullptr);
    ~RecordingMicrophoneMeter() override;

    // Meters the microphone `input` (none: the default one), in place of any before.
    void start(const std::optional<QByteArray>& input);
    // Level 0 at once; values still on their way are dropped.
    void stop();

    double level() const { return level_; }
    // The microphone being metered; empty when none is.
    QByteArray input() const { return input_; }

    // A peak (0 to 1) on the meter's scale.
    static double levelOf(float peak);

signals:
    void levelChanged();
    void inputChanged();

private:
    // On the capture's thread.
    void measure(const float* samples, int frames, qint64 hostNanos);
    void show(double value, int generation);

    platform::AudioCapture& capture_;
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
