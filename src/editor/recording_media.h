#pragma once

#include "media/movie_facts.h"
#include "recorder/recording_pointer_tracks.h"
#include "recorder/recording_project.h"

#include <QString>

#include <optional>
#include <vector>

// What the editor knows of a package's media once its project is read: the recording's length
// and the facts of each movie it names, read from their headers. Loading fails when a movie is
// missing, is no plain file inside the package, or cannot be played (no video, an unknown
// codec, an impossible size).
struct RecordingMedia {
    // Seconds of the recording: its screen movie's duration, else the project's.
    double length = 0;
    media::MovieFacts screen;
    // The kinds of the sound, microphone and audio tracks, in stored order.
    std::vector<RecordingProject::Track::Kind> sounds;
    bool hasCamera = false;
    // The pointer track of the project's pointer file, when it was recorded apart from the
    // picture; none without one, or when it cannot be read.
    std::optional<RecordingPointerTrack> pointer;
    // The key presses of the project's key file; none without one, or when it cannot be read.
    std::optional<RecordingKeysTrack> keys;

    // Off the main thread. None with the reason, naming the file, in `error`.
    static std::optional<RecordingMedia> load(const RecordingProject& project, const QString& package,
                                              QString* error);
};
