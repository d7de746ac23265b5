#pragma once

#include "editor/recording_clip.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One sound source of the mix: its level, mute and shift in time.
struct RecordingAudioSource {
    double volume = 0; // dB; −60 and below is silence, +12 at most
    bool muted = false;
    double offset = 0; // seconds; positive moves the sound later; −1 … +1 in hundredths

    QJsonObject toJson() const;
    // Strict: every key must be there with its kind.
    static std::optional<RecordingAudioSource> decode(const QJsonObject& object);
    // Key by key: a missing or unreadable key keeps its default.
    static RecordingAudioSource fromJson(const QJsonObject& object);
    // 10^(volume/20), the volume taken at most +12 dB.
    double gain() const;
    bool operator==(const RecordingAudioSource&) const = default;
};

// The project's background music: which piece of a file copied into the package plays, from
// which output second, how loud, with which fades and whether it dips under speech.
struct RecordingMusic {
    QString file;      // the copy's name inside the package
    QString name;      // the picked file's name, as shown
    double length = 0; // seconds of the file
    double start = 0;  // output second where the music begins
    double from = 0;   // the piece of the file that plays
    double to = 0;
    RecordingAudioSource level;
    double fadeIn = 0.5;
    double fadeOut = 2;
    bool ducking = true;

    QJsonObject toJson() const;
    // Key by key: a missing, null or mistyped key takes its default ("to": the length).
    static RecordingMusic fromJson(const QJsonObject& object);
    // The music in its ranges, or none when it cannot play (no plain file, no length).
    std::optional<RecordingMusic> cleaned() const;
    // The file when it is a plain name inside the package, else none.
    std::optional<QString> packageFile() const;
    // Whole seconds as "m:ss", from an hour on "h:mm:ss".
    static QString lengthText(double seconds);
    bool operator==(const RecordingMusic&) const = default;
};

// The audio mix of the edit state, stored under the edits' "audio": the three recorded sources,
// the microphone's channel and clean-up, the background music and the camera's offset. Values
// are kept as stored; `cleaned` brings them into the ranges the composition plays.
struct RecordingAudioMix {
    using Source = RecordingAudioSource;
    enum class Channel { both, left, right };
    enum class Cleanup { off, light, strong };

    Source microphone;
    Source sound;
    Channel microphoneChannel = Channel::both;
    Cleanup cleanup = Cleanup::off;
    Source video;
    std::optional<RecordingMusic> music;
    double cameraOffset = 0;

    QJsonObject toJson() const;
    // Strict: every key but "music" is required, and an unknown channel or clean-up fails; a
    // clean-up given as a flag is the light one when on.
    // `fault`, when given, names the first key that does not read.
    static std::optional<RecordingAudioMix> decode(const QJsonObject& object, QString* fault = nullptr);
    // The stored mix laid over the default one key by key (into the sources too) and decoded;
    // none when even that fails.
    static std::optional<RecordingAudioMix> read(const QJsonObject& stored, QString* fault = nullptr);
    // As read, the default mix when it fails (an opened project's mix always reads).
    static RecordingAudioMix fromJson(const QJsonObject& stored);
    // Every value in its range: volumes −60 … +12 (0 when not finite), offsets −1 … +1 in
    // hundredths (0 when not finite; none for the video's sound), the music cleaned (none when
    // it cannot play).
    RecordingAudioMix cleaned() const;
    bool operator==(const RecordingAudioMix&) const = default;

    // "−∞ dB" at −60 and below, else the whole decibels with their sign: "+6 dB", "−12 dB".
    static QString volumeText(double decibels);
    // The cleaned offset in whole milliseconds with its sign and the locale's grouping.
    static QString offsetText(double seconds);
    // The offset rule: 0 when not finite, −1 at −1 and below, else at most +1 in hundredths.
    static double cleanedOffset(double seconds);
    static QString channelName(Channel channel);
    static QString cleanupName(Cleanup cleanup);
    static QString cleanupLabel(Cleanup cleanup);
};

namespace RecordingMusicEdits {
// The music moved by `delta` within an output of `duration` seconds, its start kept to
// 0 … duration − 0.5; none when nothing changes.
std::optional<RecordingMusic> move(const RecordingMusic& music, double delta, double duration);
// The music with its start or end edge trimmed by `delta` within an output of `duration`
// seconds: the end not past the file nor, when lengthened, past the output's end (unless it
// already ran past it); the start and the file's starting point shifted together, neither below
// 0; at least half a second (the whole file when shorter) kept. None when nothing changes.
std::optional<RecordingMusic> trim(const RecordingMusic& music, bool startEdge, double delta, double duration);
} // namespace RecordingMusicEdits

// Whether a placed clip's recorded sound plays: not muted, and not at another speed with its
// sound muted for speeds.
bool recordingClipSounds(const RecordingClip& clip);
