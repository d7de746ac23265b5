#pragma once

#include "editor/recording_audio_mix.h"
#include "editor/recording_speech_map.h"
#include "editor/recording_pointer_motion.h"
#include "media/movie_facts.h"
#include "recorder/recording_pointer_tracks.h"
#include "recorder/recording_project.h"

#include <QImage>
#include <QString>
#include <QTransform>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// What the editor knows of a package's media once its project is read: the screen movie and
// its facts, the usable sound tracks, the camera, the recorded pointer with its cursor pictures
// and the key presses, the screen's orientation and the recording's usable length. Beside
// them, caches shared by every build of the package (copies of one loaded media share them):
// the music files read, the microphone's speech map and the pointer's smoothed motions.
struct RecordingMedia {
    struct Sound {
        QString path;      // the sound file
        int index = 0;     // which of its sound tracks
        double start = 0;  // seconds on the recording's time line, never negative
        double length = 0; // seconds of the file, above 0
        RecordingProject::Track::Kind kind = RecordingProject::Track::Kind::sound;
    };
    struct Camera {
        QString path;
        double start = 0;  // seconds on the recording's time line, of either sign
        double length = 0; // seconds of the file, above 0
    };
    // A music file of the package once read: usable with its length, or why not.
    struct Music {
        enum class Problem { missing, damaged };
        QString path;
        double duration = 0;
        std::optional<Problem> problem;
    };

    RecordingProject project;
    QString package;
    // Seconds of the recording: the smaller of the screen movie's duration and the project's.
    double length = 0;
    QString screenPath;
    int screenIndex = 0;
    media::MovieFacts screen;
    std::vector<Sound> sounds;
    std::optional<Camera> camera;
    bool hasCamera = false;
    // The pointer track of the project's pointer file, when it was recorded apart from the
    // picture; none without one, or when it cannot be read. Its cursor pictures by id.
    std::optional<RecordingPointerTrack> pointer;
    std::map<qint64, QImage> cursors;
    // The key presses of the project's key file; none without one, or when it cannot be read.
    std::optional<RecordingKeysTrack> keys;
    // Turns the screen's frames upright (y up), the turned frame starting at the origin; none
    // when the project stores no turn for the screen.
    std::optional<QTransform> orientation;
    // A movie of the package that ends well before the recording does (a file cut short): its
    // name in the package, where it ends and the recording's length, in seconds.
    struct Damage {
        QString file;
        double end = 0;
        double expected = 0;
    };
    std::optional<Damage> damage;

    // Off the main thread. None with the reason, naming the file, in `error`: no usable screen
    // movie, or a sound file that cannot be read. A camera that cannot be read is left out
    // with a log line.
    static std::optional<RecordingMedia> load(const RecordingProject& project, const QString& package,
                                              QString* error);

    // Reads the music of `mix` when it was not read before and, for music that ducks under
    // speech, the microphone's speech. Off the main thread.
    void prepare(const RecordingAudioMix& mix) const;
    // The music read under `file`, if it was.
    std::optional<Music> music(const QString& file) const;
    // What tells that the music file `file` stopped reading part-way, from any thread: it is
    // damaged from then on. It does nothing once every copy of the media has gone.
    std::function<void()> onMusicBroken(const QString& file) const;
    // The speech map once it was read; none before, or when it could not be read.
    std::optional<RecordingSpeechMap> speechMap() const;
    // Reads the microphone's speech once per loaded media; every later call shares that read.
    std::optional<RecordingSpeechMap> speech() const;
    // The pointer's motion through `spring`; none without a pointer track. Any thread. The
    // three motions made last are kept, so builds with an unchanged style reuse theirs.
    std::shared_ptr<const RecordingPointerMotion>
    motion(const std::optional<RecordingPointerStyle::Spring>& spring) const;
    // The project's frame rate held to 10 … 240: the rate of one held frame.
    double holdRate() const;

    // The music file `music` names, read in `package`.
    static Music read(const RecordingMusic& music, const QString& package);

private:
    struct Caches {
        std::mutex soundLock;
        std::map<QString, Music> musics;
        std::optional<std::shared_future<std::optional<RecordingSpeechMap>>> speechRead;
        std::optional<RecordingSpeechMap> speechMap;
        // Newest first, at most motionsKept.
        std::mutex motionLock;
        std::vector<std::pair<std::optional<RecordingPointerStyle::Spring>,
                              std::shared_ptr<const RecordingPointerMotion>>>
            motions;
    };
    static constexpr std::size_t motionsKept = 3;
    std::shared_ptr<Caches> caches_ = std::make_shared<Caches>();
};
