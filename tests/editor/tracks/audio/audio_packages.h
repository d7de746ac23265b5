#pragma once

#include "editor/recording_editor_model.h"

#include <QString>

#include <memory>
#include <optional>

// Packages and files for the audio tests: a recording with the sound tracks asked for, audio
// files to pick, and a model with background music already set.
namespace audio_testing {

struct Sources {
    bool microphone = false;
    bool sound = false;
    bool videoSound = false;
};
// A package of `seconds` with a sound file for each source asked for, each a tone.
QString makePackage(const QString& folder, const QString& name, Sources sources,
                    double seconds = 3);
// A plain 16-bit PCM WAV of `seconds` of a 330 Hz tone at `level` (of full scale), at 48 kHz
// stereo.
QString writeWav(const QString& path, double seconds, double level = 0.3);
// Imports `file` into the model and waits for the answer; whether the music was set.
bool importInto(RecordingEditorModel& model, const QString& file,
                std::optional<double> at = std::nullopt);

} // namespace audio_testing
