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
// A music item of `length` seconds of file, from output second `start`, playing `from` … `to`.
RecordingMusic music(double start, double from, double to, double length,
                     const QString& name = "Song.wav");
// Sets `item` as the model's music, one step.
void setMusic(RecordingEditorModel& model, const RecordingMusic& item);
// The builds and reads in flight on the thread pool have ended and their answers landed.
void settle();
// Imports `file` into the model and waits for the answer; whether the music was set.
bool importInto(RecordingEditorModel& model, const QString& file,
                std::optional<double> at = std::nullopt);

} // namespace audio_testing
