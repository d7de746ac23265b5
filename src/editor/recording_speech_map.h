#pragma once

#include "editor/recording_cut.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The spoken stretches of the microphone, in seconds of recording time, ascending: where its
// level, measured every 20 ms, stands 12 dB above its tenth-percentile floor (and above
// −50 dBFS) for at least 0.15 s, stretches less than 0.3 s apart joined.
struct RecordingSpeechMap {
    std::vector<std::pair<double, double>> spans;

    static constexpr int rate = 16000;
    static constexpr int window = 320; // 20 ms
    static constexpr double chunk = 30; // seconds read at a time

    // The map of track `index` of `path`, whose file second 0 lies at recording second
    // `start`, over its `length` seconds: read as 16 kHz mono in 30 s chunks, `cancelled`
    // asked before each. None with the reason in `error` when the sound cannot be read or the
    // read was cancelled (`*wasCancelled` then set, when given).
    static std::optional<RecordingSpeechMap> read(const QString& path, int index, double start, double length,
                                                  const std::function<bool()>& cancelled, QString* error,
                                                  bool* wasCancelled = nullptr);
    // Detection over levels in dBFS, one per 20 ms window, the first at recording second `start`.
    static RecordingSpeechMap fromLevels(const std::vector<float>& levels, double start);
    // The level of one window: 10 × log10 of its mean square, −120 for (near) silence.
    static float level(const float* samples, int count);
    // The spans moved by `offset` and laid on the output time line through the cut (only
    // clips whose sound plays, only their moving parts), sorted and merged.
    std::vector<std::pair<double, double>> placed(double offset, const RecordingCut& cut) const;
    bool operator==(const RecordingSpeechMap&) const = default;
};

// The music's volume envelope: its fades and its dips under speech.
namespace RecordingMusicMix {
// The music's gain while someone speaks: −12 dB.
inline constexpr float ducked = 0.25118864f;
inline constexpr double dipLead = 0.2;  // the ramp down before speech
inline constexpr double dipTail = 0.5;  // the ramp back up after it
inline constexpr double dipJoin = 0.95; // speech closer than this makes one dip

// The spans sorted and joined into dips.
std::vector<std::pair<double, double>> dips(std::vector<std::pair<double, double>> speech);
// The (time, volume) points of the music over the output span: the fades (shortened together
// when they do not fit) and the dips meeting the span. None when the span is empty or the
// level not above 0.
std::vector<std::pair<double, float>> points(float level, std::pair<double, double> span, double fadeIn,
                                             double fadeOut,
                                             const std::vector<std::pair<double, double>>& speech);
} // namespace RecordingMusicMix
