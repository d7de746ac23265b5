/*
 * Turns microphone buffers into a level for display, with the work spread over three threads.
 * `start` and `stop` raise a generation number on the main thread and queue the slow work, which
 * `startRecording` and `stopRecording` do one at a time. `measure` runs where the capture delivers
 * sound. Results return to the main thread through queued calls to `show` and `showInput`, which
 * drop those of an earlier generation. The lock is released before the capture is called or a
 * signal is emitted.
 */
#include "recorder/recording_microphone_meter.h"

#include <QMetaObject>
#include <QPointer>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

// At most 20 updates a second.
constexpr qint64 meterInterval = 50'000'000;
// What is left of the shown level at each update.
constexpr double meterFall = 0.7;

} // namespace

RecordingMicrophoneMeter::RecordingMicrophoneMeter(platform::AudioCapture& capture,
                                                   QObject* parent)
    : QObject(parent), capture_(capture),
      sessions_(std::make_unique<platform::SerialQueue>(QStringLiteral("Tavelin.Recording.Meter.Session")))
{
}

RecordingMicrophoneMeter::~RecordingMicrophoneMeter()
{
    stop();
    // What was queued runs, the last recording stopped, before the meter goes.
    sessions_.reset();
}

// The 50 decibels up to full scale map to 0 to 1: a peak of 0.1 is −20 dB, so (−20 + 50) / 50 =
// 0.6. The negated test also catches NaN, which the clamp would let through.
double RecordingMicrophoneMeter::levelOf(float peak)
{
    if (!(peak > 0))
        return 0;
    return std::clamp((20 * std::log10(double(peak)) + 50) / 50, 0.0, 1.0);
}

void RecordingMicrophoneMeter::start(const std::optional<QByteArray>& input)
{
    int generation = 0;
    {
        std::lock_guard guard(lock_);
        generation = ++generation_;
        // Lets the next buffer measured go out without waiting for the interval.
        sentAny_ = false;
        peakSinceSent_ = 0;
    }
    sessions_->async([this, input, generation] { startRecording(input, generation); });
}

void RecordingMicrophoneMeter::startRecording(const std::optional<QByteArray>& input, int generation)
{
    // Comes before the generation check, so even a start that has been overtaken ends the
    // recording before it.
    stopRecording();
    {
        std::lock_guard guard(lock_);
        if (generation != generation_)
            return;
    }
    const platform::AudioCapture::Recording recording = capture_.start(
        platform::AudioCapture::Source::microphone, input.value_or(QByteArray()),
        [this](const float* samples, int frames, qint64 hostNanos) {
            measure(samples, frames, hostNanos);
        },
        {});
    if (!recording.id) {
        qInfo("Microphone meter: %s", qPrintable(recording.error));
        return;
    }
    bool kept = false;
    {
        std::lock_guard guard(lock_);
        kept = generation == generation_;
        if (kept)
            recording_ = recording.id;
    }
    // A stop or another start came while this one started.
    if (!kept) {
        capture_.stop(recording.id);
        return;
    }
    // An absent and an empty identifier both ask for the default microphone, so neither counts as
    // missing here.
    if (input && !input->isEmpty() && recording.input != *input)
        qInfo("Microphone meter: %s is missing; metering %s", input->constData(),
              recording.input.constData());
    QMetaObject::invokeMethod(
        this, [this, metered = recording.input, generation] { showInput(metered, generation); },
        Qt::QueuedConnection);
}

void RecordingMicrophoneMeter::stopRecording()
{
    int old = 0;
    {
        std::lock_guard guard(lock_);
        // Clearing the id before the capture is stopped makes `show` drop values while the stop is
        // still under way.
        old = std::exchange(recording_, 0);
    }
    if (old)
        capture_.stop(old);
}

void RecordingMicrophoneMeter::stop()
{
    {
        std::lock_guard guard(lock_);
        // Raised before the level is cleared; otherwise a value already queued could lift it again
        // afterwards.
        ++generation_;
    }
    if (sessions_)
        sessions_->async([this] { stopRecording(); });
    if (level_ != 0) {
        level_ = 0;
        emit levelChanged();
    }
    if (!input_.isEmpty()) {
        input_.clear();
        emit inputChanged();
    }
}

void RecordingMicrophoneMeter::showInput(const QByteArray& input, int generation)
{
    {
        std::lock_guard guard(lock_);
        if (generation != generation_)
            return;
    }
    if (input_ != input) {
        input_ = input;
        emit inputChanged();
    }
}

void RecordingMicrophoneMeter::measure(const float* samples, int frames, qint64 hostNanos)
{
    float peak = 0;
    for (int i = 0; i < frames * platform::AudioCapture::channels; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    float sent = 0;
    int generation = 0;
    {
        std::lock_guard guard(lock_);
        // Peaks between updates are carried over: if 0.2, 0.9 and 0.3 arrive and only the third is
        // due for sending, 0.9 goes out.
        const float before = peakSinceSent_;
        peakSinceSent_ = std::max(before, peak);
        if (sentAny_ && hostNanos - lastSent_ < meterInterval)
            return;
        sentAny_ = true;
        lastSent_ = hostNanos;
        peakSinceSent_ = 0;
        sent = std::max(before, peak);
        generation = generation_;
    }
    const double value = levelOf(sent);
    QMetaObject::invokeMethod(
        this, [this, value, generation] { show(value, generation); }, Qt::QueuedConnection);
}

void RecordingMicrophoneMeter::show(double value, int generation)
{
    {
        std::lock_guard guard(lock_);
        if (recording_ == 0 || generation != generation_)
            return;
    }
    // A rise shows at once, while silence after 1.0 gives 0.7, then 0.49. The level falls only
    // when a value arrives, not with time alone.
    const double shown = std::max(value, meterFall * level_);
    if (shown != level_) {
        level_ = shown;
        emit levelChanged();
    }
}
