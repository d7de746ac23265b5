#pragma once

#include "editor/recording_cut.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The audio mix of the edit state as the composition reads it from the stored `audio` edits:
// the three recorded sources, the microphone's channel and clean-up, the background music and
// the camera's offset. Values are read as stored; `volume` and `offset` hold them to what the
// mix plays.
struct RecordingAudioMix {
    struct Source {
        double volume = 0; // dB
        bool muted = false;
        double offset = 0; // seconds; positive moves the sound later
        static Source fromJson(const QJsonObject& object);
        // The volume played: 0 dB when not finite, else held to −60 … 12 dB.
        double playedVolume() const;
        // The offset played: 0 when not finite, at least −1, at most 1, in hundredths.
        double playedOffset() const;
        // 10^(volume/20) of the played volume.
        double gain() const;
    };
    enum class Channel { both, left, right };
    struct Music {
        QString file;
        double start = 0; // output second where the music begins
        double from = 0;  // the stretch of the file played
        double to = 0;
        Source level;
        double fadeIn = 0;
        double fadeOut = 0;
        bool ducking = false;
        // The file when it is a plain name inside the package, else none.
        std::optional<QString> packageFile() const;
    };

    Source microphone;
    Source sound;
    Source video;
    Channel microphoneChannel = Channel::both;
    bool cleanup = false;
    std::optional<Music> music;
    double cameraOffset = 0;

    static RecordingAudioMix fromJson(const QJsonObject& audio);
};
using RecordingMusic = RecordingAudioMix::Music;

// The spoken stretches of the microphone, in seconds of its sound file.
struct RecordingSpeechMap {
    std::vector<std::pair<double, double>> spans;

    // Measures the energy of every 0.02 s of the sound at 16 kHz: a stretch louder than
    // `speechLevel` dBFS is speech, stretches less than `speechGap` apart join. None with the
    // reason in `error` when the sound cannot be read.
    static constexpr double speechLevel = -40;
    static constexpr double speechGap = 0.3;
    static std::optional<RecordingSpeechMap> read(const QString& path, int index, double start,
                                                  QString* error);
    // From levels in dBFS, one per 0.02 s, starting at `start` on the recording.
    static RecordingSpeechMap fromLevels(const std::vector<double>& levels, double start);
    // The spans moved by `offset` and laid on the output time line through the cut (only
    // clips whose sound plays; each span cut to the moving parts it meets).
    std::vector<std::pair<double, double>> placed(double offset, const RecordingCut& cut) const;
};

// The music's volume as (time, volume) points in time order: the fades (shortened together
// when they do not fit the span) and a dip around each spoken stretch meeting the span. None
// when the span is empty or the level 0.
namespace RecordingMusicMix {
inline constexpr double duckFactor = 0.25;
inline constexpr double duckRamp = 0.3;
std::vector<std::pair<double, float>> points(float level, std::pair<double, double> span, double fadeIn,
                                             double fadeOut,
                                             const std::vector<std::pair<double, double>>& speech);
} // namespace RecordingMusicMix

// Whether a placed clip's recorded sound plays: not muted, and not at another speed with its
// sound muted for speeds.
bool recordingClipSounds(const RecordingClip& clip);
