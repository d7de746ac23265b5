/*
 * Keeps the scripted microphones and the running recordings under one mutex, and passes samples,
 * ends and errors to the handlers given to start(). An entry of running_ lives from start() until
 * stop(), the loss of its microphone or a scripted failure takes it out. Handlers are fetched
 * under the lock but called after it is released, so they can call back into this object without
 * locking the mutex twice.
 */
#include "platform/sim/sim_audio_capture.h"

#include <algorithm>
#include <cmath>

namespace platform {

SimAudioCapture::SimAudioCapture()
    : inputs_{{"builtin", QStringLiteral("Built-in Microphone")}}, default_("builtin")
{
}

QList<AudioInput> SimAudioCapture::microphones() const
{
    std::lock_guard lock(mutex_);
    return inputs_;
}

std::optional<QByteArray> SimAudioCapture::defaultMicrophone() const
{
    std::lock_guard lock(mutex_);
    return default_;
}

// An id that is not listed falls back to the default: with only "builtin" there, asking for "usb"
// records "builtin". For a source other than the microphone, `input` is ignored and the reported
// input stays empty.
AudioCapture::Recording SimAudioCapture::start(Source source, const QByteArray& input,
                                               SamplesHandler samples, EndHandler ended,
                                               ErrorHandler failed)
{
    std::lock_guard lock(mutex_);
    Recording recording;
    QByteArray used;
    if (source == Source::microphone) {
        const bool listed = std::any_of(inputs_.begin(), inputs_.end(),
                                        [&](const AudioInput& i) { return i.id == input; });
        used = listed ? input : default_.value_or(QByteArray());
        // Refused before nextId_ moves, so a failed start uses up no id and leaves no entry
        // behind.
        if (used.isEmpty()) {
            recording.error = QStringLiteral("no microphone");
            return recording;
        }
    }
    recording.id = nextId_++;
    recording.input = used;
    running_[recording.id] = {source, used, std::move(samples), std::move(ended),
                              std::move(failed)};
    return recording;
}

void SimAudioCapture::stop(int recording)
{
    std::lock_guard lock(mutex_);
    running_.erase(recording);
}

float SimAudioCapture::takePeak(int recording)
{
    std::lock_guard lock(mutex_);
    auto found = running_.find(recording);
    if (found == running_.end())
        return 0;
    // Reading resets the peak, so each call covers the samples fed since the one before.
    return std::exchange(found->second.peak, 0.0f);
}

quint64 SimAudioCapture::droppedBuffers(int recording) const
{
    std::lock_guard lock(mutex_);
    auto found = running_.find(recording);
    return found == running_.end() ? 0 : found->second.dropped;
}

void SimAudioCapture::setMicrophones(QList<AudioInput> inputs, std::optional<QByteArray> defaultInput)
{
    {
        std::lock_guard lock(mutex_);
        inputs_ = std::move(inputs);
        default_ = std::move(defaultInput);
    }
    emit microphonesChanged();
}

void SimAudioCapture::removeMicrophone(const QByteArray& id)
{
    std::vector<EndHandler> ended;
    {
        std::lock_guard lock(mutex_);
        inputs_.removeIf([&](const AudioInput& input) { return input.id == id; });
        // The list is already shortened here, so inputs_[0] is the first microphone left; with
        // none left there is no default.
        if (default_ == id)
            default_ = inputs_.isEmpty() ? std::nullopt : std::optional(inputs_[0].id);
        for (auto it = running_.begin(); it != running_.end();) {
            if (it->second.source == Source::microphone && it->second.input == id) {
                // Moved out first, since erase destroys the entry that holds the handler.
                ended.push_back(std::move(it->second.ended));
                it = running_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const EndHandler& handler : ended)
        if (handler)
            handler(QStringLiteral("microphone lost"));
    emit microphonesChanged();
}

bool SimAudioCapture::failRecording(int recording, const QString& error)
{
    ErrorHandler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = running_.find(recording);
        if (found == running_.end())
            return false;
        // Only the error handler runs; the end handler goes with the entry. The recording is
        // already gone when the handler is called.
        handler = std::move(found->second.failed);
        running_.erase(found);
    }
    if (handler)
        handler(error);
    return true;
}

void SimAudioCapture::feed(int recording, const std::vector<float>& samples, qint64 hostNanos)
{
    SamplesHandler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = running_.find(recording);
        if (found == running_.end())
            return;
        // With two channels, 5 samples are refused whole and count as one dropped buffer, while 6
        // pass as 3 frames.
        if (samples.size() % channels != 0) {
            ++found->second.dropped;
            return;
        }
        // The largest distance from zero counts: 0.2 and -0.7 give a peak of 0.7.
        for (float sample : samples)
            found->second.peak = std::max(found->second.peak, std::fabs(sample));
        // Copied, not moved, because the next feed needs it again.
        handler = found->second.samples;
    }
    if (handler)
        handler(samples.data(), int(samples.size() / channels), hostNanos);
}

int SimAudioCapture::runningCount() const
{
    std::lock_guard lock(mutex_);
    return int(running_.size());
}

bool SimAudioCapture::isRunning(int recording) const
{
    std::lock_guard lock(mutex_);
    return running_.count(recording) > 0;
}

} // namespace platform
