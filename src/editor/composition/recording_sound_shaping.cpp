#include "editor/composition/recording_sound_shaping.h"

#include <speex/speex_preprocess.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace {

constexpr float knee = 0.9f;
constexpr double highPassHz = 80;
// The automatic gain's target on the preprocessor's own loudness scale, which grows with the
// square root of its frame: speech whose peaks stand at −20 dBFS (a sine of that peak measures
// about 530 × √frame there, and keeps its level).
float speechLoudness(int frame)
{
    return float(530 * std::sqrt(double(frame)));
}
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
    // At a halved rate: the last inputs of the decimating filter and of the interpolating one,
    // each kept twice over so that a filter reads them in one run.
    std::vector<float> down, up; // 48 kHz inputs; the preprocessor's outputs
    int at = 0;
    int upAt = 0;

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

RecordingVoiceCleanup::RecordingVoiceCleanup(RecordingAudioMix::Cleanup level, double rate)
{
    rate_ = !std::isfinite(rate) ? 48000 : rate > 8000 ? rate : 8000;
    const bool strong = level == RecordingAudioMix::Cleanup::strong;
    noiseCut_ = strong ? 24 : 12;
    levelRange_ = strong ? 12 : 6;
    // Above 32 kHz the preprocessor works at half the rate (the voice up to about 11 kHz), which
    // halves its work; its frames are about 10 ms, a power of two (its transforms are quickest so).
    halved_ = rate_ > 32000;
    const double speexRate = halved_ ? rate_ / 2 : rate_;
    frameSize_ = int(std::bit_floor(unsigned(std::max(16.0, speexRate / 100 * 1.4))));
    if (halved_) {
        // A half-band low-pass of 47 taps (Blackman-windowed), unity at 0 Hz.
        taps_.resize(2 * halfTaps + 1);
        double sum = 0;
        for (int n = 0; n <= 2 * halfTaps; ++n) {
            const int m = n - halfTaps;
            const double sinc = m == 0 ? 0.5 : std::sin(M_PI * m / 2) / (M_PI * m);
            const double window = 0.42 - 0.5 * std::cos(2 * M_PI * n / (2 * halfTaps)) +
                                  0.08 * std::cos(4 * M_PI * n / (2 * halfTaps));
            taps_[std::size_t(n)] = float(sinc * window);
            sum += sinc * window;
        }
        for (float& tap : taps_)
            tap = float(tap / sum);
        for (int j = 0; j <= halfTaps; ++j)
            evenTaps_.push_back(taps_[std::size_t(2 * j)]);
    }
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
    const int sampleRate = int(std::lround(speexRate));
    {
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
            float target = speechLoudness(frameSize_);
            int raise = int(levelRange_);
            speex_preprocess_ctl(lane->speex, SPEEX_PREPROCESS_SET_DENOISE, &on);
            speex_preprocess_ctl(lane->speex, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppress);
            speex_preprocess_ctl(lane->speex, SPEEX_PREPROCESS_SET_AGC, &on);
            speex_preprocess_ctl(lane->speex, SPEEX_PREPROCESS_SET_AGC_LEVEL, &target);
            speex_preprocess_ctl(lane->speex, SPEEX_PREPROCESS_SET_AGC_MAX_GAIN, &raise);
        }
        lane->frame.resize(std::size_t(frameSize_));
        lane->ready.resize(std::size_t(frameSize_));
        lane->down.resize(taps_.size() * 2);
        lane->up.resize(evenTaps_.size() * 2);
        lanes_.push_back(std::move(lane));
    }
    restart();
}

RecordingVoiceCleanup::~RecordingVoiceCleanup() = default;

void RecordingVoiceCleanup::restart()
{
    filled_ = 0;
    phase_ = 0;
    for (const std::unique_ptr<Lane>& lane : lanes_) {
        std::fill(lane->ready.begin(), lane->ready.end(), 0.0f);
        std::fill(lane->down.begin(), lane->down.end(), 0.0f);
        std::fill(lane->up.begin(), lane->up.end(), 0.0f);
        lane->at = 0;
        lane->upAt = 0;
    }
}

void RecordingVoiceCleanup::process(std::span<const RecordingSoundChannel> channels, int frames)
{
    if (channels.empty() || frames <= 0)
        return;
    std::size_t count = channels.size();
    // The clean-up works on one voice: the channels' mean goes through the first lane, and the
    // cleaned voice comes out on every channel.
    const std::size_t all = count;
    if (count > 1) {
        for (int i = 0; i < frames; ++i) {
            float sum = 0;
            for (std::size_t k = 0; k < count; ++k)
                sum += channels[k].data[std::ptrdiff_t(i) * channels[k].stride];
            channels[0].data[std::ptrdiff_t(i) * channels[0].stride] = sum / float(count);
        }
        count = 1;
    }
    // The half-band filter's taps are 0 at even distances from its centre but the centre: at
    // 48 kHz it takes the centre and the taps of even index, and so does the interpolation,
    // whose stuffed zeros leave it the even taps on one phase and the centre on the other.
    constexpr int even = halfTaps + 1;
    const float centre = taps_.empty() ? 0.0f : taps_[std::size_t(halfTaps)];
    // Each sample goes into the frame filling up, and the sample at its place in the frame
    // processed before comes out: the preprocessor's own frame of delay and this one. At a
    // halved rate every second sample of the low-passed sound goes in, and what comes out is
    // filled in between by the interpolating low-pass.
    for (int i = 0; i < frames; ++i) {
        const bool takes = !halved_ || phase_ == 0;
        for (std::size_t k = 0; k < count; ++k) {
            Lane& lane = *lanes_[k];
            float& sample = channels[k].data[std::ptrdiff_t(i) * channels[k].stride];
            const float input = std::clamp(lane.highPass(sample), -1.0f, 1.0f);
            if (!halved_) {
                lane.frame[std::size_t(filled_)] = spx_int16_t(std::lrint(input * sampleScale));
                sample = lane.ready[std::size_t(filled_)];
                continue;
            }
            const int span = 2 * halfTaps + 1;
            lane.at = lane.at == 0 ? span - 1 : lane.at - 1;
            lane.down[std::size_t(lane.at)] = lane.down[std::size_t(lane.at + span)] = input;
            if (takes) {
                const float* x = lane.down.data() + lane.at;
                float low = centre * x[halfTaps];
                for (int j = 0; j < even; ++j)
                    low += evenTaps_[std::size_t(j)] * x[2 * j];
                lane.frame[std::size_t(filled_)] = spx_int16_t(std::lrint(std::clamp(low, -1.0f, 1.0f) * sampleScale));
                lane.upAt = lane.upAt == 0 ? even - 1 : lane.upAt - 1;
                lane.up[std::size_t(lane.upAt)] = lane.up[std::size_t(lane.upAt + even)] = lane.ready[std::size_t(filled_)];
                const float* v = lane.up.data() + lane.upAt;
                float out = 0;
                for (int j = 0; j < even; ++j)
                    out += evenTaps_[std::size_t(j)] * v[j];
                sample = 2 * out;
            } else {
                sample = 2 * centre * lane.up[std::size_t(lane.upAt + halfTaps / 2)];
            }
        }
        if (halved_)
            phase_ ^= 1;
        if (!takes || ++filled_ < frameSize_)
            continue;
        Lane& lane = *lanes_[0];
        if (lane.speex)
            speex_preprocess_run(lane.speex, lane.frame.data());
        for (int j = 0; j < frameSize_; ++j)
            lane.ready[std::size_t(j)] = float(lane.frame[std::size_t(j)]) / 32768.0f;
        filled_ = 0;
    }
    gate(channels.first(count), frames);
    for (std::size_t k = count; k < all; ++k)
        for (int i = 0; i < frames; ++i)
            channels[k].data[std::ptrdiff_t(i) * channels[k].stride] = channels[0].data[std::ptrdiff_t(i) * channels[0].stride];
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
        cleaner_ = std::make_unique<RecordingVoiceCleanup>(shaping_.cleanup, format.rate);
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
