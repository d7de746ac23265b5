#pragma once

#include "editor/recording_audio_mix.h"

#include <memory>
#include <span>
#include <vector>

// One channel of a buffer of 32-bit float samples: its first sample and the step to the next.
struct RecordingSoundChannel {
    float* data = nullptr;
    int stride = 1;
};

// Bends samples above 0.9 in magnitude smoothly towards full scale, never past it: what lies at
// or below 0.9 is unchanged, so a gain above unity never wraps around or clips hard.
float recordingSoftClip(float sample);

class RecordingVoiceCleanup;

// What one sound track needs beyond its plain volume: a gain above unity (the boost, applied
// last and held under full scale by the soft clip), one microphone channel for all channels,
// and the voice clean-up.
struct RecordingSoundShaping {
    float boost = 1;
    RecordingAudioMix::Channel channel = RecordingAudioMix::Channel::both;
    RecordingAudioMix::Cleanup cleanup = RecordingAudioMix::Cleanup::off;

    // Whether there is anything to do: a boost other than 1, a channel chosen or a clean-up.
    bool needed() const;
    // Processes `frames` frames of the channels in place, in this order: the channel choice
    // (every channel gets the first for `left`, the second for `right`, when there is one),
    // the clean-up (when `cleaner` is given), the boost.
    void apply(std::span<const RecordingSoundChannel> channels, int frames, RecordingVoiceCleanup* cleaner) const;
    bool operator==(const RecordingSoundShaping&) const = default;
};

// The voice clean-up of the microphone, on one voice (the channels' mean, given back to every
// channel): a high-pass at 80 Hz against rumble, then libspeexdsp's
// preprocessor (its noise suppression by the level's noise cut, its automatic gain towards
// −20 dBFS raising by at most the level's range; above 32 kHz it works on the voice below a
// quarter of the rate, at half the rate), then a gate that pulls the sound down by the
// noise cut between words (it opens within 5 ms when the sound stands 2.8 times over the noise
// floor it follows, and closes over 150 ms). Its state runs on from one call to the next. The
// preprocessor works in frames of about 10 ms, so the sound comes out `latency()` frames late.
class RecordingVoiceCleanup {
public:
    RecordingVoiceCleanup(RecordingAudioMix::Cleanup level, double rate);
    ~RecordingVoiceCleanup();
    RecordingVoiceCleanup(const RecordingVoiceCleanup&) = delete;
    RecordingVoiceCleanup& operator=(const RecordingVoiceCleanup&) = delete;

    // The working rate: the rate asked for above 8000, 8000 at or below it, 48000 when not finite.
    double rate() const { return rate_; }
    double noiseCut() const { return noiseCut_; }
    double levelRange() const { return levelRange_; }
    // Frames the sound comes out later than it went in.
    int latency() const { return halved_ ? 2 * halfTaps + 4 * frameSize_ : 2 * frameSize_; }
    // Processes the channels in place: their mean is cleaned and given to every channel.
    void process(std::span<const RecordingSoundChannel> channels, int frames);
    // Drops the sound under way (for a jump), keeping what was learnt of the noise and level:
    // the next `latency()` frames out are silence.
    void restart();

private:
    struct Lane;
    void gate(std::span<const RecordingSoundChannel> channels, int frames);

    double rate_ = 48000;
    double noiseCut_ = 12;
    double levelRange_ = 6;
    static constexpr int halfTaps = 23;
    bool halved_ = false;     // the preprocessor works at half the rate
    std::vector<float> taps_; // the half-band low-pass then
    std::vector<float> evenTaps_; // its taps of even index
    int frameSize_ = 512;     // the preprocessor's frame, at its rate
    int filled_ = 0;          // samples of the frame filling up, the same in every lane
    int phase_ = 0;           // at a halved rate: 0 when the next sample goes in
    std::vector<std::unique_ptr<Lane>> lanes_;
    // The gate's followers and state.
    float fastFollow_ = 0, roomFollow_ = 0, floorRise_ = 1, gateOpen_ = 0, gateClose_ = 0;
    float cut_ = 1;
    float fast_ = 0, room_ = 0, floor_ = 1, gate_ = 1;
    int warming_ = 0;
};

// The shaping of one sound track as the mixer runs it on its render thread: prepared with the
// format it will be given, and passing through what it cannot process (anything but 32-bit float
// samples). The clean-up is made at prepare, never per call.
class RecordingSoundTap {
public:
    struct Format {
        bool floatSamples = true;
        int bitsPerChannel = 32;
        double rate = 48000;
        int channels = 2;
    };
    // None when the shaping has nothing to do.
    static std::unique_ptr<RecordingSoundTap> make(const RecordingSoundShaping& shaping);

    void prepare(const Format& format);
    bool usable() const { return usable_; }
    const RecordingSoundShaping& shaping() const { return shaping_; }
    RecordingVoiceCleanup* cleaner() const { return cleaner_.get(); }
    // Frames the tap's output lags its input (the clean-up's), 0 without one.
    int latency() const { return cleaner_ ? cleaner_->latency() : 0; }
    // `frames` interleaved frames in place, when usable.
    void process(float* samples, int frames);

private:
    explicit RecordingSoundTap(const RecordingSoundShaping& shaping) : shaping_(shaping) {}

    RecordingSoundShaping shaping_;
    bool usable_ = false;
    int channels_ = 0;
    std::unique_ptr<RecordingVoiceCleanup> cleaner_;
};
