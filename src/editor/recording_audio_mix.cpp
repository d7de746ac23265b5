/*
 * Reads and writes an edit's sound settings as JSON, brings them into playable ranges and words
 * them for display. Reading and range-keeping are separate steps: the readers check kinds but keep
 * numbers as they came, so ranges can be relied on only after cleaned(). Tolerant reading of a mix
 * lays the stored object over the JSON of a default mix and hands the result to the strict
 * decoder. The music edits at the end work on a copy and return none when nothing changed, leaving
 * their argument alone.
 */
#include "editor/recording_audio_mix.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr double quietest = -60;
constexpr double loudest = 12;
const QString minus = QStringLiteral("\u2212");

// An infinite volume becomes 0 dB just as NaN does, rather than the nearest end of the range;
// finite ones are clamped, so -75 gives -60 and 20 gives 12.
double cleanedVolume(double volume)
{
    return std::isfinite(volume) ? std::clamp(volume, quietest, loudest) : 0;
}

// Halves away from zero, as std::round does.
double whole(double value)
{
    return std::round(value);
}

// Zero gets no sign, and neither does the negative zero that rounding can leave: -0.4 dB reads "0
// dB".
QString signOf(double value)
{
    return value > 0 ? QStringLiteral("+") : value < 0 ? minus : QString();
}

// The match is exact and case-sensitive. A value that is no string and a name without a row both
// give none, which decode() reports as a fault of that key.
template <typename Enum>
std::optional<Enum> caseNamed(const QJsonValue& value, std::initializer_list<std::pair<const char*, Enum>> cases)
{
    if (!value.isString())
        return std::nullopt;
    for (const auto& [name, which] : cases)
        if (value.toString() == QLatin1String(name))
            return which;
    return std::nullopt;
}

using Channel = RecordingAudioMix::Channel;
using Cleanup = RecordingAudioMix::Cleanup;

// The names here and in `cleanups` are the stored spellings, used for reading and writing alike,
// so a renamed one no longer reads from existing projects. An enumerator without a row would be
// written as "both" or "off".
const std::initializer_list<std::pair<const char*, Channel>> channels{
    {"both", Channel::both}, {"left", Channel::left}, {"right", Channel::right}};
const std::initializer_list<std::pair<const char*, Cleanup>> cleanups{
    {"off", Cleanup::off}, {"light", Cleanup::light}, {"strong", Cleanup::strong}};

// `stored` laid over `defaults` key by key, into nested objects.
QJsonObject laidOver(QJsonObject defaults, const QJsonObject& stored)
{
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QJsonValue under = defaults.value(it.key());
        // Only an object over an object is merged; otherwise the stored value wins, even a null or
        // one of the wrong kind, which the decoder then refuses. A stored {"sound": {"volume":
        // -6}} keeps the default "muted" and "offset" of the sound.
        if (under.isObject() && it.value().isObject())
            defaults.insert(it.key(), laidOver(under.toObject(), it.value().toObject()));
        else
            defaults.insert(it.key(), it.value());
    }
    return defaults;
}

} // namespace

QJsonObject RecordingAudioSource::toJson() const
{
    return {{"volume", volume}, {"muted", muted}, {"offset", offset}};
}

std::optional<RecordingAudioSource> RecordingAudioSource::decode(const QJsonObject& object)
{
    const QJsonValue v = object.value("volume");
    const QJsonValue m = object.value("muted");
    const QJsonValue o = object.value("offset");
    if (!v.isDouble() || !m.isBool() || !o.isDouble())
        return std::nullopt;
    // Filled by position, so this depends on the order in which the struct declares its fields.
    return RecordingAudioSource{v.toDouble(), m.toBool(), o.toDouble()};
}

RecordingAudioSource RecordingAudioSource::fromJson(const QJsonObject& object)
{
    RecordingAudioSource source;
    // The fallback is the field's own initial value, so the defaults are set in the struct alone.
    source.volume = object.value("volume").toDouble(source.volume);
    source.muted = object.value("muted").toBool(source.muted);
    source.offset = object.value("offset").toDouble(source.offset);
    return source;
}

double RecordingAudioSource::gain() const
{
    // Only the upper end is limited: 0 dB gives 1, -20 dB gives 0.1 and 20 dB the same as 12,
    // about 3.98. The mute flag plays no part, so a caller has to look at it separately.
    return std::pow(10.0, std::min(volume, loudest) / 20);
}

QJsonObject RecordingMusic::toJson() const
{
    return {{"file", file},   {"name", name},           {"length", length}, {"start", start},
            {"from", from},   {"to", to},               {"level", level.toJson()},
            {"fadeIn", fadeIn}, {"fadeOut", fadeOut}, {"ducking", ducking}};
}

RecordingMusic RecordingMusic::fromJson(const QJsonObject& object)
{
    RecordingMusic music;
    auto number = [&](const char* key, double fallback) {
        const QJsonValue value = object.value(QLatin1String(key));
        return value.isDouble() ? value.toDouble() : fallback;
    };
    auto text = [&](const char* key) { return object.value(QLatin1String(key)).toString(); };
    music.file = text("file");
    music.name = text("name");
    music.length = number("length", 0);
    music.start = number("start", 0);
    music.from = number("from", 0);
    // Needs `length` read first: without a "to" the piece runs to the end of the file.
    music.to = number("to", music.length);
    music.level = RecordingAudioSource::fromJson(object.value("level").toObject());
    music.fadeIn = number("fadeIn", 0.5);
    music.fadeOut = number("fadeOut", 2);
    const QJsonValue ducking = object.value("ducking");
    music.ducking = ducking.isBool() ? ducking.toBool() : true;
    return music;
}

std::optional<RecordingMusic> RecordingMusic::cleaned() const
{
    if (!packageFile() || !std::isfinite(length) || !(length > 0))
        return std::nullopt;
    RecordingMusic music = *this;
    // The shortest piece kept is half a second, or the whole file if that is shorter. This also
    // keeps `length - m` from going below 0, as the clamp needs its bounds in order.
    const double m = std::min(length, 0.5);
    music.from = std::isfinite(from) ? std::clamp(from, 0.0, length - m) : 0;
    // Measured from the already clamped start of the piece, so `from` has to be set first. With a
    // length of 10, from 9.8 and to 9.9 become 9.5 and 10.
    music.to = std::isfinite(to) ? std::min(std::max(to, music.from + m), length) : length;
    // No upper limit here, since the length of the output is not known; move() applies one.
    music.start = std::isfinite(start) && start >= 0 ? start : 0;
    music.level.volume = cleanedVolume(level.volume);
    // Where the music begins is held by `start` alone, so its level carries no shift.
    music.level.offset = 0;
    music.fadeIn = std::isfinite(fadeIn) ? std::clamp(fadeIn, 0.0, 5.0) : 0.5;
    music.fadeOut = std::isfinite(fadeOut) ? std::clamp(fadeOut, 0.0, 5.0) : 2;
    return music;
}

std::optional<QString> RecordingMusic::packageFile() const
{
    // A refused name makes cleaned() return none, and the cleaned mix then has no music.
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..") ||
        file.contains(QLatin1Char('/')) || file.contains(QLatin1Char(':')))
        return std::nullopt;
    return file;
}

QString RecordingMusic::lengthText(double seconds)
{
    // Rounded before it is split, so 59.6 seconds read "1:00" and not "0:60"; 3725 read "1:02:05".
    // Negative and non-finite lengths read "0:00".
    const auto total = qint64(std::isfinite(seconds) && seconds > 0 ? whole(seconds) : 0);
    const qint64 hours = total / 3600;
    const qint64 minutes = total / 60 % 60;
    const qint64 rest = total % 60;
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

QJsonObject RecordingAudioMix::toJson() const
{
    // read() uses this object of a default mix as its base. A key that decode() requires must
    // therefore be written here, or stored mixes without it would stop reading.
    QJsonObject object{{"microphone", microphone.toJson()},
                       {"sound", sound.toJson()},
                       {"microphoneChannel", channelName(microphoneChannel)},
                       {"cleanup", cleanupName(cleanup)},
                       {"video", video.toJson()},
                       {"cameraOffset", cameraOffset}};
    if (music)
        object.insert("music", music->toJson());
    return object;
}

std::optional<RecordingAudioMix> RecordingAudioMix::decode(const QJsonObject& object, QString* fault)
{
    RecordingAudioMix mix;
    // A missing or mistyped source turns into an empty object, which the strict source decoder
    // refuses.
    const std::optional<Source> microphone = Source::decode(object.value("microphone").toObject());
    const std::optional<Source> sound = Source::decode(object.value("sound").toObject());
    const std::optional<Source> video = Source::decode(object.value("video").toObject());
    const std::optional<Channel> channel = caseNamed(object.value("microphoneChannel"), channels);
    // A new recording's project asks for the clean-up with a plain flag: on is the light one.
    const QJsonValue asked = object.value("cleanup");
    const std::optional<Cleanup> cleanup =
        asked.isBool() ? (asked.toBool() ? Cleanup::light : Cleanup::off) : caseNamed(asked, cleanups);
    const QJsonValue cameraOffset = object.value("cameraOffset");
    const QJsonValue music = object.value("music");
    // `fault` gets the first failing key in the order of this table, not of the stored object.
    // Music only has to be an object, null or absent; its own keys are read leniently later.
    const std::pair<bool, const char*> keys[] = {
        {bool(microphone), "microphone"}, {bool(sound), "sound"}, {bool(video), "video"},
        {bool(channel), "microphoneChannel"}, {bool(cleanup), "cleanup"},
        {cameraOffset.isDouble(), "cameraOffset"},
        {music.isUndefined() || music.isNull() || music.isObject(), "music"}};
    for (const auto& [reads, key] : keys) {
        if (!reads) {
            if (fault)
                *fault = QLatin1String(key);
            return std::nullopt;
        }
    }
    // The optionals may be dereferenced only from here on, after the loop has found each of them
    // set.
    mix.microphone = *microphone;
    mix.sound = *sound;
    mix.video = *video;
    mix.microphoneChannel = *channel;
    mix.cleanup = *cleanup;
    mix.cameraOffset = cameraOffset.toDouble();
    if (music.isObject())
        mix.music = RecordingMusic::fromJson(music.toObject());
    return mix;
}

std::optional<RecordingAudioMix> RecordingAudioMix::read(const QJsonObject& stored, QString* fault)
{
    return decode(laidOver(RecordingAudioMix{}.toJson(), stored), fault);
}

RecordingAudioMix RecordingAudioMix::fromJson(const QJsonObject& stored)
{
    // One unreadable value costs the whole mix: a stored clean-up of an unknown name also drops
    // the stored volumes.
    return read(stored).value_or(RecordingAudioMix{});
}

double RecordingAudioMix::cleanedOffset(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    if (seconds <= -1)
        return -1;
    // Steps of 10 ms: 0.126 becomes 0.13 and -0.126 becomes -0.13. The lower end was handled
    // above, so only the upper one is capped here.
    return whole(std::min(seconds, 1.0) / 0.01) * 0.01;
}

RecordingAudioMix RecordingAudioMix::cleaned() const
{
    RecordingAudioMix mix = *this;
    // The pointers lead into the copy, so the mix itself stays as stored.
    for (Source* source : {&mix.microphone, &mix.sound, &mix.video}) {
        source->volume = cleanedVolume(source->volume);
        source->offset = cleanedOffset(source->offset);
    }
    mix.video.offset = 0;
    mix.cameraOffset = cleanedOffset(cameraOffset);
    mix.music = music ? music->cleaned() : std::nullopt;
    return mix;
}

QString RecordingAudioMix::volumeText(double decibels)
{
    // Written as a negation so that NaN lands here too. The test is on the unrounded value: -59.7
    // still reads as 60 whole decibels with a minus.
    if (!(decibels > quietest))
        return minus + QStringLiteral("\u221e dB");
    const double rounded = whole(decibels);
    return signOf(rounded) + QString::number(qint64(std::abs(rounded))) + QStringLiteral(" dB");
}

QString RecordingAudioMix::offsetText(double seconds)
{
    // Rounded again because hundredths times 1000 may fall just short of a whole number, which the
    // integer cast would cut down.
    const double milliseconds = whole(cleanedOffset(seconds) * 1000);
    return signOf(milliseconds) + QLocale().toString(qint64(std::abs(milliseconds))) + QStringLiteral(" ms");
}

QString RecordingAudioMix::channelName(Channel channel)
{
    for (const auto& [name, which] : channels)
        if (which == channel)
            return QLatin1String(name);
    return QStringLiteral("both");
}

QString RecordingAudioMix::cleanupName(Cleanup cleanup)
{
    for (const auto& [name, which] : cleanups)
        if (which == cleanup)
            return QLatin1String(name);
    return QStringLiteral("off");
}

QString RecordingAudioMix::cleanupLabel(Cleanup cleanup)
{
    // These are translated texts for display; the stored spelling comes from cleanupName().
    switch (cleanup) {
    case Cleanup::light:
        return QCoreApplication::translate("RecordingAudioMix", "Light");
    case Cleanup::strong:
        return QCoreApplication::translate("RecordingAudioMix", "Strong");
    case Cleanup::off:
        break;
    }
    return QCoreApplication::translate("RecordingAudioMix", "Off");
}

namespace RecordingMusicEdits {

std::optional<RecordingMusic> move(const RecordingMusic& music, double delta, double duration)
{
    if (!std::isfinite(delta))
        return std::nullopt;
    // At least half a second of the output stays after the start; in an output shorter than that
    // the start can only be 0.
    const double latest = std::max(0.0, duration - 0.5);
    double start = music.start;
    // Music already starting past the limit is not pulled back by a move to the right. A move to
    // the left does bring it to the limit: in 10 seconds of output, a start of 12 moved by -0.1
    // becomes 9.5.
    if (!(delta > 0 && music.start >= latest))
        start = std::clamp(music.start + delta, 0.0, latest);
    if (!(std::abs(start - music.start) > 0.000000001))
        return std::nullopt;
    RecordingMusic moved = music;
    moved.start = start;
    return moved;
}

std::optional<RecordingMusic> trim(const RecordingMusic& music, bool startEdge, double delta, double duration)
{
    if (!std::isfinite(delta))
        return std::nullopt;
    const double span = std::min(music.length, 0.5);
    RecordingMusic trimmed = music;
    if (startEdge) {
        // Start and `from` shift together, so the sound that remains keeps its place in the
        // output. With start 2, from 1 and to 5, a delta of -3 is held to -1, as the file has no
        // more before it; a delta of 10 is held to 3.5, leaving half a second.
        const double shift = std::min(music.to - music.from - span, std::max(delta, -std::min(music.start, music.from)));
        trimmed.start += shift;
        trimmed.from += shift;
    } else {
        double to = std::min(music.length, music.to + delta);
        // Only lengthening is held to the output's end; `max` with the present `to` keeps a piece
        // that already runs past it from being cut. With start 2, from 1, to 5 and 8 seconds of
        // output, a delta of 4 stops at 7, six seconds that end exactly at 8.
        if (delta > 0)
            to = std::min(to, std::max(music.to, music.from + duration - music.start));
        trimmed.to = std::max(to, music.from + span);
    }
    if (trimmed == music)
        return std::nullopt;
    return trimmed;
}

} // namespace RecordingMusicEdits

bool recordingClipSounds(const RecordingClip& clip)
{
    if (clip.muted)
        return false;
    // The speed is compared exactly, and at 1 the sound setting for speeds is ignored.
    return clip.speed == 1 || clip.speedSound != RecordingClip::SpeedSound::mute;
}
