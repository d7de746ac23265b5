#pragma once

#include "media/movie_facts.h"
#include "recorder/recording_project.h"

#include <QString>

#include <optional>

// What the editor knows of a package's media once its project is read: the recording's length
// and the facts of each movie it names, read from their headers. Loading fails when a movie is
// missing, is no plain file inside the package, or cannot be played (no video, an unknown
// codec, an impossible size).
struct RecordingMedia {
    // Seconds of the recording: its screen movie's duration, else the project's.
    double length = 0;
    media::MovieFacts screen;
    // Sound, microphone and audio tracks.
    int sounds = 0;
    bool hasCamera = false;

    // Off the main thread. None with the reason, naming the file, in `error`.
    static std::optional<RecordingMedia> load(const RecordingProject& project, const QString& package,
                                              QString* error);
};
