#include "editor/composition/recording_sound_shaping.h"

#include <speex/speex_preprocess.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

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
    std::vector<spx_int16_t> frame; // the frame filling up
    std::vector<float> ready;       // the frame processed before it, going out meanwhile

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
    // About 10 ms, a power of two (the preprocessor's transforms are quickest so).
    frameSize_ = int(std::bit_floor(unsigned(std::max(16.0, rate_ / 100 * 1.4))));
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
        lane->frame.resize(std::size_t(frameSize_));
        lane->ready.resize(std::size_t(frameSize_));
        lanes_.push_back(std::move(lane));
    }
    restart();
}

RecordingVoiceCleanup::~RecordingVoiceCleanup() = default;

void RecordingVoiceCleanup::restart()
{
    filled_ = 0;
    for (const std::unique_ptr<Lane>& lane : lanes_)
        std::fill(lane->ready.begin(), lane->ready.end(), 0.0f);
}

void RecordingVoiceCleanup::process(std::span<const RecordingSoundChannel> channels, int frames)
{
    if (channels.empty() || frames <= 0)
        return;
    const std::size_t count = std::min(channels.size(), lanes_.size());
    // Each sample goes into the frame filling up, and the sample at its place in the frame
    // processed before comes out: the preprocessor's own frame of delay and this one.
    for (int i = 0; i < frames;) {
        const int run = std::min(frames - i, frameSize_ - filled_);
        for (std::size_t k = 0; k < count; ++k) {
            Lane& lane = *lanes_[k];
            float* data = channels[k].data + std::ptrdiff_t(i) * channels[k].stride;
            const int stride = channels[k].stride;
            for (int j = 0; j < run; ++j) {
                float& sample = data[std::ptrdiff_t(j) * stride];
                const float filtered = std::clamp(lane.highPass(sample), -1.0f, 1.0f);
                lane.frame[std::size_t(filled_ + j)] = spx_int16_t(std::lrint(filtered * sampleScale));
                sample = lane.ready[std::size_t(filled_ + j)];
            }
        }
        filled_ += run;
        i += run;
        if (filled_ == frameSize_) {
            // Channels that carry the same sound (a microphone of one channel, or one channel
            // chosen for all) are cleaned once, by the first lane.
            const bool same = std::all_of(lanes_.begin() + 1, lanes_.begin() + std::ptrdiff_t(count),
                                          [&](const std::unique_ptr<Lane>& lane) { return lane->frame == lanes_[0]->frame; });
            for (std::size_t k = 0; k < count; ++k) {
                Lane& lane = *lanes_[k];
                if (same && k > 0) {
                    lane.ready = lanes_[0]->ready;
                    continue;
                }
                if (lane.speex)
                    speex_preprocess_run(lane.speex, lane.frame.data());
                for (int j = 0; j < frameSize_; ++j)
                    lane.ready[std::size_t(j)] = float(lane.frame[std::size_t(j)]) / 32768.0f;
            }
            filled_ = 0;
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
    std::array<RecordingSoundChannel, 8> channels;
    const int count = std::min<int>(channels_, int(channels.size()));
    for (int k = 0; k < count; ++k)
        channels[std::size_t(k)] = {samples + k, channels_};
    shaping_.apply(std::span(channels.data(), std::size_t(count)), frames, cleaner_.get());
}
