#include "editor/recording_audio_mix.h"

#include "media/audio_resampler.h"
#include "media/track_decoder.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

RecordingAudioMix::Source RecordingAudioMix::Source::fromJson(const QJsonObject& object)
{
    Source source;
    source.volume = object.value("volume").toDouble(0);
    source.muted = object.value("muted").toBool(false);
    source.offset = object.value("offset").toDouble(0);
    return source;
}

double RecordingAudioMix::Source::playedVolume() const
{
    if (!std::isfinite(volume))
        return 0;
    return std::clamp(volume, -60.0, 12.0);
}

double RecordingAudioMix::Source::playedOffset() const
{
    if (!std::isfinite(offset))
        return 0;
    if (offset <= -1)
        return -1;
    return std::round(std::min(offset, 1.0) * 100) / 100;
}

double RecordingAudioMix::Source::gain() const
{
    return std::pow(10.0, playedVolume() / 20);
}

std::optional<QString> RecordingAudioMix::Music::packageFile() const
{
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..") ||
        file.contains(QLatin1Char('/')) || file.contains(QLatin1Char(':')))
        return std::nullopt;
    return file;
}

RecordingAudioMix RecordingAudioMix::fromJson(const QJsonObject& audio)
{
    RecordingAudioMix mix;
    mix.microphone = Source::fromJson(audio.value("microphone").toObject());
    mix.sound = Source::fromJson(audio.value("sound").toObject());
    mix.video = Source::fromJson(audio.value("video").toObject());
    const QString channel = audio.value("microphoneChannel").toString();
    mix.microphoneChannel = channel == QLatin1String("left")    ? Channel::left
                            : channel == QLatin1String("right") ? Channel::right
                                                                : Channel::both;
    const QString cleanup = audio.value("cleanup").toString();
    mix.cleanup = !cleanup.isEmpty() && cleanup != QLatin1String("off");
    if (audio.value("music").isObject()) {
        const QJsonObject stored = audio.value("music").toObject();
        Music music;
        music.file = stored.value("file").toString();
        music.start = stored.value("start").toDouble(0);
        music.from = stored.value("from").toDouble(0);
        music.to = stored.value("to").toDouble(0);
        music.level = Source::fromJson(stored.value("level").toObject());
        music.fadeIn = stored.value("fadeIn").toDouble(0);
        music.fadeOut = stored.value("fadeOut").toDouble(0);
        music.ducking = stored.value("ducking").toBool(false);
        mix.music = music;
    }
    mix.cameraOffset = audio.value("cameraOffset").toDouble(0);
    return mix;
}

bool recordingClipSounds(const RecordingClip& clip)
{
    if (clip.muted)
        return false;
    return clip.speed == 1 || clip.speedSound != RecordingClip::SpeedSound::mute;
}

std::optional<RecordingSpeechMap> RecordingSpeechMap::read(const QString& path, int index, double start,
                                                          QString* error)
{
    media::TrackDecoder decoder(path, AVMEDIA_TYPE_AUDIO, index);
    if (!decoder.isOpen()) {
        *error = decoder.error();
        return std::nullopt;
    }
    constexpr int rate = 16000;
    constexpr int window = 320;
    media::AudioResampler resampler({rate, 1, AV_SAMPLE_FMT_FLT});
    std::vector<double> levels;
    double energy = 0;
    int filled = 0;
    auto take = [&](const media::FramePtr& frame) {
        if (!frame)
            return;
        const auto* samples = reinterpret_cast<const float*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i) {
            energy += double(samples[i]) * samples[i];
            if (++filled == window) {
                const double rms = std::sqrt(energy / window);
                levels.push_back(rms > 0 ? 20 * std::log10(rms) : -120.0);
                energy = 0;
                filled = 0;
            }
        }
    };
    while (media::FramePtr frame = decoder.next(nullptr)) {
        media::FramePtr converted = resampler.convert(*frame);
        if (!converted) {
            *error = QStringLiteral("“%1” cannot be read: its sound cannot be converted")
                         .arg(QFileInfo(path).fileName());
            return std::nullopt;
        }
        take(converted);
    }
    if (decoder.state() == media::TrackDecoder::State::damaged) {
        *error = decoder.error();
        return std::nullopt;
    }
    take(resampler.drain());
    return fromLevels(levels, start);
}

RecordingSpeechMap RecordingSpeechMap::fromLevels(const std::vector<double>& levels, double start)
{
    constexpr double step = 0.02;
    RecordingSpeechMap map;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] <= speechLevel)
            continue;
        const double a = start + double(i) * step;
        const double b = a + step;
        if (!map.spans.empty() && a - map.spans.back().second < speechGap)
            map.spans.back().second = b;
        else
            map.spans.emplace_back(a, b);
    }
    return map;
}

std::vector<std::pair<double, double>> RecordingSpeechMap::placed(double offset, const RecordingCut& cut) const
{
    std::vector<std::pair<double, double>> result;
    for (const RecordingCut::Placed& placed : cut.placed) {
        if (!recordingClipSounds(placed.clip))
            continue;
        for (const RecordingCut::Placed::Part& part : placed.parts()) {
            const auto* moving = std::get_if<RecordingCut::Placed::Moving>(&part);
            if (!moving)
                continue;
            for (const auto& [a, b] : spans) {
                const double x = std::max(moving->from, a + offset);
                const double y = std::min(moving->to, b + offset);
                if (y <= x)
                    continue;
                result.emplace_back(moving->start + (x - moving->from) / placed.clip.speed,
                                    moving->start + (y - moving->from) / placed.clip.speed);
            }
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

namespace RecordingMusicMix {

std::vector<std::pair<double, float>> points(float level, std::pair<double, double> span, double fadeIn,
                                             double fadeOut,
                                             const std::vector<std::pair<double, double>>& speech)
{
    // Plain names rather than a structured binding: the fades below capture them.
    const double a = span.first;
    const double b = span.second;
    if (!(b > a) || !(level > 0))
        return {};
    fadeIn = std::isfinite(fadeIn) ? std::max(0.0, fadeIn) : 0;
    fadeOut = std::isfinite(fadeOut) ? std::max(0.0, fadeOut) : 0;
    if (fadeIn + fadeOut > b - a) {
        const double scale = (b - a) / (fadeIn + fadeOut);
        fadeIn *= scale;
        fadeOut *= scale;
    }
    auto fade = [&](double t) {
        double f = 1;
        if (fadeIn > 0 && t < a + fadeIn)
            f = std::min(f, (t - a) / fadeIn);
        if (fadeOut > 0 && t > b - fadeOut)
            f = std::min(f, (b - t) / fadeOut);
        return std::clamp(f, 0.0, 1.0);
    };
    auto duck = [&](double t) {
        double d = 1;
        for (const auto& [s0, s1] : speech) {
            double here = 1;
            if (t >= s0 && t <= s1)
                here = duckFactor;
            else if (t > s0 - duckRamp && t < s0)
                here = 1 - (1 - duckFactor) * (t - (s0 - duckRamp)) / duckRamp;
            else if (t > s1 && t < s1 + duckRamp)
                here = duckFactor + (1 - duckFactor) * (t - s1) / duckRamp;
            d = std::min(d, here);
        }
        return d;
    };
    std::vector<double> times{a, a + fadeIn, b - fadeOut, b};
    for (const auto& [s0, s1] : speech) {
        if (s1 + duckRamp <= a || s0 - duckRamp >= b)
            continue;
        for (double t : {s0 - duckRamp, s0, s1, s1 + duckRamp})
            times.push_back(std::clamp(t, a, b));
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    std::vector<std::pair<double, float>> result;
    for (double t : times)
        result.emplace_back(t, float(level * fade(t) * duck(t)));
    return result;
}

} // namespace RecordingMusicMix
