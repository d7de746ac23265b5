/*
 * Carries captured samples to a consumer on a serial queue until it is closed for good. Samples
 * pass through hand, sound being copied into a frame first, and the consumer is looked up again
 * when the queued work runs. The lock guards that shared state and is released before the consumer
 * is called.
 */
#include "recorder/recording_source.h"

#include "media/media_samples.h"
#include "platform/audio_capture.h"
#include "platform/serial_queue.h"

#include <cstring>

// Fails once close has run, even if close came first. The queue is kept by address, not owned.
bool RecordingIntake::open(platform::SerialQueue& queue, RecordingSource::Deliver deliver,
                           RecordingSource::Events events)
{
    std::lock_guard guard(lock_);
    if (stopped_)
        return false;
    queue_ = &queue;
    deliver_ = std::move(deliver);
    events_ = std::move(events);
    return true;
}

void RecordingIntake::close()
{
    std::lock_guard guard(lock_);
    stopped_ = true;
    deliver_ = nullptr;
    events_ = nullptr;
}

bool RecordingIntake::isStopped() const
{
    std::lock_guard guard(lock_);
    return stopped_;
}

void RecordingIntake::hand(RecordingSample sample)
{
    platform::SerialQueue* queue = nullptr;
    {
        std::lock_guard guard(lock_);
        if (stopped_ || !deliver_)
            return;
        queue = queue_;
    }
    // Held by the work, which reads the intake afresh: a stop in between drops the sample.
    queue->async([self = shared_from_this(), sample = std::move(sample)] {
        RecordingSource::Deliver deliver;
        {
            std::lock_guard guard(self->lock_);
            deliver = self->deliver_;
        }
        if (deliver)
            deliver(sample);
    });
}

RecordingSource::Events RecordingIntake::events() const
{
    std::lock_guard guard(lock_);
    return events_;
}

void RecordingIntake::handSound(RecordingTakeTrack track, const float* samples, int frames,
                                qint64 hostNanos)
{
    if (frames <= 0)
        return;
    media::FramePtr frame = media::makeAudioFrame(media::AudioFormat::editing(), frames);
    if (!frame)
        return;
    // Copied, so the caller can reuse its memory on return; samples must hold frames times
    // channels floats.
    std::memcpy(frame->data[0], samples,
                std::size_t(frames) * platform::AudioCapture::channels * sizeof(float));
    RecordingSample sample;
    sample.track = track;
    sample.audio.frame = media::share(std::move(frame));
    sample.audio.hostNanos = hostNanos;
    hand(std::move(sample));
}
