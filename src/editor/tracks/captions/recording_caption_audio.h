#pragma once

#include "editor/recording_media.h"
#include "editor/tracks/captions/recording_speech.h"

#include <atomic>
#include <vector>

// The sound of a recording's track as the recogniser hears it: mono, 16,000 32-bit float
// samples a second.
namespace RecordingCaptionAudio {

constexpr int rate = 16000;

// The samples of `sound` from recording second `from` to `to`: exactly (to − from) × 16,000
// of them, rounded, index 0 at `from`, silent where the track has no sound; none for a span
// under half a sample. Errors: `fault` naming the file when it cannot be read, `cancelled`
// once `cancel` is set (looked at between decoded frames). Reads never decode at the same
// time. Blocks its thread: never the main thread.
RecordingCaptionOutcome<std::vector<float>> read(const RecordingMedia::Sound& sound, double from, double to,
                                                 const std::atomic<bool>& cancel);

} // namespace RecordingCaptionAudio
