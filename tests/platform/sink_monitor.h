#pragma once

// What the default sink of a sound server plays, recorded from its monitor as it comes.
#include "platform/linux/pulse_audio_capture.h"

#include <mutex>
#include <vector>

namespace testing_support {

class SinkMonitor final {
public:
    explicit SinkMonitor(const QByteArray& server) : capture_(server)
    {
        recording_ = capture_.start(
            platform::AudioCapture::Source::systemSound, {},
            [this](const float* samples, int frames, qint64) {
                std::lock_guard lock(mutex_);
                heard_.insert(heard_.end(), samples,
                              samples + frames * platform::AudioCapture::channels);
            },
            [](const QString&) {}, [](const QString&) {});
    }
    ~SinkMonitor()
    {
        if (recording_.id != 0)
            capture_.stop(recording_.id);
    }
    SinkMonitor(const SinkMonitor&) = delete;
    SinkMonitor& operator=(const SinkMonitor&) = delete;

    // Whether it records, and why not.
    const platform::AudioCapture::Recording& recording() const { return recording_; }
    // The interleaved stereo samples heard so far, at 48 kHz.
    std::vector<float> heard() const
    {
        std::lock_guard lock(mutex_);
        return heard_;
    }

private:
    platform::PulseAudioCapture capture_;
    platform::AudioCapture::Recording recording_;
    mutable std::mutex mutex_;
    std::vector<float> heard_;
};

} // namespace testing_support
