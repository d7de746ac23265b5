#include "editor/composition/recording_sound_shaping.h"

#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

constexpr float knee = 0.9f;
constexpr double highPassHz = 80;
// The automatic gain's target on the preprocessor's own loudness scale: speech whose peaks
// stand at −20 dBFS (a sine of that peak measures about 11,600 there, and keeps its level).
constexpr float speechLoudness = 11600;
constexpr float sampleScale = 32767.0f;

// The one-pole factor of a time constant of `seconds` at `rate`.
float follow(double seconds, double rate)
{
    return float(std::exp(-1.0 / (seconds * rate)));
}

float limited(float sample)
{
    return std::clamp(sample, -1.0f, 1.0f);
}

} // namespace

float recordingSoftClip(float sample)
{
    const float size = std::abs(sample);
    if (!(size > knee))
        return std::isnan(sample) ? 0.0f : sample;
    const float bent = knee + (1 - knee) * std::tanh((size - knee) / (1 - knee));
    return std::copysign(std::min(bent, 1.0f), sample);
}

bool RecordingSoundShaping::needed() const
{
    return boost != 1 || channel != RecordingAudioMix::Channel::both || cleanup != RecordingAudioMix::Cleanup::off;
}

void RecordingSoundShaping::apply(std::span<const RecordingSoundChannel> channels, int frames,
                                  RecordingVoiceCleanup* cleaner) const
{
    if (frames <= 0 || channels.empty() || !needed())
        return;
    for (const RecordingSoundChannel& channel : channels)
        if (!channel.data)
            return;
    const std::size_t source = channel == RecordingAudioMix::Channel::right ? 1 : 0;
    if (channel != RecordingAudioMix::Channel::both && source < channels.size()) {
        const RecordingSoundChannel& from = channels[source];
        for (std::size_t k = 0; k < channels.size(); ++k) {
            if (k == source)
                continue;
            for (int i = 0; i < frames; ++i)
                channels[k].data[std::ptrdiff_t(i) * channels[k].stride] = from.data[std::ptrdiff_t(i) * from.stride];
        }
    }
    if (cleaner)
        cleaner->process(channels, frames);
    if (boost != 1)
        for (const RecordingSoundChannel& channel : channels)
            for (int i = 0; i < frames; ++i) {
                float& sample = channel.data[std::ptrdiff_t(i) * channel.stride];
                sample = recordingSoftClip(sample * boost);
            }
}

// One channel's high-pass and preprocessor, with the frames under way in and out.
struct RecordingVoiceCleanup::Lane {
    SpeexPreprocessState* speex = nullptr;
    // The high-pass biquad (direct form I).
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::vector<spx_int16_t> frame; // filling up to the frame size
    std::deque<float> out;          // processed, waiting to go out

    ~Lane()
    {
        if (speex)
            speex_preprocess_state_destroy(speex);
    }
    float highPass(float x)
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

RecordingVoiceCleanup::RecordingVoiceCleanup(RecordingAudioMix::Cleanup level, double rate, int channels)
{
    rate_ = !std::isfinite(rate) ? 48000 : rate > 8000 ? rate : 8000;
    const bool strong = level == RecordingAudioMix::Cleanup::strong;
    noiseCut_ = strong ? 24 : 12;
    levelRange_ = strong ? 12 : 6;
    frameSize_ = std::max(1, int(std::lround(rate_ / 100)));
    fastFollow_ = follow(0.02, rate_);
    roomFollow_ = follow(0.3, rate_);
    floorRise_ = float(std::pow(10.0, 0.15 / rate_));
    gateOpen_ = follow(0.005, rate_);
    gateClose_ = follow(0.15, rate_);
    cut_ = float(std::pow(10.0, -noiseCut_ / 20));
    warming_ = int(0.3 * rate_);

    // Butterworth high-pass (Q = 1/√2).
    const double w = 2 * M_PI * highPassHz / rate_;
    const double alpha = std::sin(w) / std::sqrt(2.0);
    const double a0 = 1 + alpha;
    const int sampleRate = int(std::lround(rate_));
    for (int k = 0; k < std::max(channels, 1); ++k) {
        auto lane = std::make_unique<Lane>();
        lane->b0 = float((1 + std::cos(w)) / 2 / a0);
        lane->b1 = float(-(1 + std::cos(w)) / a0);
        lane->b2 = lane->b0;
        lane->a1 = float(-2 * std::cos(w) / a0);
        lane->a2 = float((1 - alpha) / a0);
        lane->speex = speex_preprocess_state_init(frameSize_, sampleRate);
        if (lane->speex) {
            int on = 1;
            int suppress = -int(noiseCut_);
            float target = speechLoudness;
            int raise = int(levelRange_);
            speex_preprocess_ctl(lane->speex, SPEEX_PREPROCESS_SET_DENOISE, &on);
            speex_preprocess_ctl(lane->speex, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppress);
            speex_preprocess_ctl(lane->speex, SPEEX_PREPROCESS_SET_AGC, &on);
            speex_preprocess_ctl(lane->speex, SPEEX_PREPROCESS_SET_AGC_LEVEL, &target);
            speex_preprocess_ctl(lane->speex, SPEEX_PREPROCESS_SET_AGC_MAX_GAIN, &raise);
        }
        lane->frame.reserve(std::size_t(frameSize_));
        lanes_.push_back(std::move(lane));
    }
    restart();
}

RecordingVoiceCleanup::~RecordingVoiceCleanup() = default;

void RecordingVoiceCleanup::restart()
{
    for (const std::unique_ptr<Lane>& lane : lanes_) {
        lane->frame.clear();
        lane->out.assign(std::size_t(frameSize_), 0.0f);
    }
}

void RecordingVoiceCleanup::process(std::span<const RecordingSoundChannel> channels, int frames)
{
    if (channels.empty() || frames <= 0)
        return;
    const std::size_t count = std::min(channels.size(), lanes_.size());
    for (std::size_t k = 0; k < count; ++k) {
        Lane& lane = *lanes_[k];
        const RecordingSoundChannel& channel = channels[k];
        for (int i = 0; i < frames; ++i) {
            float& sample = channel.data[std::ptrdiff_t(i) * channel.stride];
            const float filtered = std::clamp(lane.highPass(sample), -1.0f, 1.0f);
            lane.frame.push_back(spx_int16_t(std::lround(filtered * sampleScale)));
            if (int(lane.frame.size()) == frameSize_) {
                if (lane.speex)
                    speex_preprocess_run(lane.speex, lane.frame.data());
                for (spx_int16_t value : lane.frame)
                    lane.out.push_back(float(value) / 32768.0f);
                lane.frame.clear();
            }
            sample = lane.out.front();
            lane.out.pop_front();
        }
    }
    gate(channels.first(count), frames);
}

void RecordingVoiceCleanup::gate(std::span<const RecordingSoundChannel> channels, int frames)
{
    const float threshold = 2.8f;
    for (int i = 0; i < frames; ++i) {
        float peak = 0;
        for (const RecordingSoundChannel& channel : channels)
            peak = std::max(peak, std::abs(channel.data[std::ptrdiff_t(i) * channel.stride]));
        fast_ = fastFollow_ * fast_ + (1 - fastFollow_) * peak;
        room_ = roomFollow_ * room_ + (1 - roomFollow_) * peak;
        if (warming_ > 0)
            --warming_;
        else if (floor_ > room_)
            floor_ = room_;
        else
            floor_ = std::min(1.0f, floor_ * floorRise_);
        floor_ = std::max(floor_, 0.00001f);
        const float target = fast_ > threshold * floor_ ? 1.0f : cut_;
        const float c = target > gate_ ? gateOpen_ : gateClose_;
        gate_ = c * gate_ + (1 - c) * target;
        for (const RecordingSoundChannel& channel : channels) {
            float& sample = channel.data[std::ptrdiff_t(i) * channel.stride];
            sample = limited(sample * gate_);
        }
    }
}

std::unique_ptr<RecordingSoundTap> RecordingSoundTap::make(const RecordingSoundShaping& shaping)
{
    if (!shaping.needed())
        return nullptr;
    return std::unique_ptr<RecordingSoundTap>(new RecordingSoundTap(shaping));
}

void RecordingSoundTap::prepare(const Format& format)
{
    usable_ = format.floatSamples && format.bitsPerChannel == 32 && format.channels > 0;
    channels_ = format.channels;
    cleaner_.reset();
    if (usable_ && shaping_.cleanup != RecordingAudioMix::Cleanup::off)
        cleaner_ = std::make_unique<RecordingVoiceCleanup>(shaping_.cleanup, format.rate, format.channels);
}

void RecordingSoundTap::process(float* samples, int frames)
{
    if (!usable_ || !samples || frames <= 0)
        return;
    std::vector<RecordingSoundChannel> channels;
    for (int k = 0; k < channels_; ++k)
        channels.push_back({samples + k, channels_});
    shaping_.apply(channels, frames, cleaner_.get());
}
