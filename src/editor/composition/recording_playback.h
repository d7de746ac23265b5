#pragma once

#include "editor/recording_audio_mix.h"
#include "editor/composition/recording_sound_shaping.h"
#include "editor/recording_cut.h"
#include "editor/recording_edit_state.h"
#include "editor/composition/recording_video_composition.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <memory>
#include <optional>
#include <vector>

struct RecordingMedia;

// The edited recording as a time structure: tracks of source stretches laid on the output
// time line. A stretch may be scaled (a clip's speed, a title card's held frame).
struct RecordingComposition {
    enum class Medium { video, audio };
    struct Segment {
        double at = 0;     // output seconds
        double length = 0; // output seconds
        double from = 0;   // seconds of the source file
        double source = 0; // seconds of the source file played over `length`
        // The source second played at output time `time` inside the segment.
        double sourceTime(double time) const { return from + (time - at) * source / length; }
    };
    struct Track {
        qint32 id = 0;
        Medium medium = Medium::video;
        QString path; // the source file
        int index = 0; // which of the file's tracks of the medium
        std::vector<Segment> segments;
        // The segment showing output time `time` (or, between segments, the nearest one within
        // a step of the timescale the segments are laid on), or null.
        const Segment* at(double time) const;
    };

    std::vector<Track> tracks;
    qint32 nextId = 1;

    qint32 add(Medium medium);
    Track* track(qint32 id);
    const Track* track(qint32 id) const;
    // Lays `source` seconds of `path` from `from` at output time `at`, over `length` output
    // seconds. False when the stretch is empty or the track holds another source.
    bool insert(qint32 id, const QString& path, int index, double from, double source, double at, double length);
    void remove(qint32 id);
    // The end of the latest segment.
    double duration() const;
};

// The volume of one sound track over output time, as settings in the order made: a volume
// from a time on, or a ramp over a range (holding its end value after it). Before the first
// setting the volume is 1. Gains above 1 are the `boost` of the track's shaping.
struct RecordingVolumes {
    struct Setting {
        double start = 0;
        double length = 0; // 0 for a plain volume
        float from = 1;
        float to = 1;
    };
    float boost = 1;
    RecordingAudioMix::Channel channel = RecordingAudioMix::Channel::both;
    RecordingAudioMix::Cleanup cleanup = RecordingAudioMix::Cleanup::off;
    std::vector<Setting> settings;

    RecordingSoundShaping shaping() const { return {boost, channel, cleanup}; }

    void setVolume(float volume, double at) { settings.push_back({at, 0, volume, volume}); }
    void setRamp(float from, float to, double start, double length) { settings.push_back({start, length, from, to}); }
    float volume(double time) const;
    // The volume at `from`, `from` + `step`, … for as many times as `into` holds, as `volume`
    // gives them, in one pass over the settings.
    void fill(double from, double step, std::vector<float>& into) const;
};

// Builds the composition of one edited recording: the cut with its title-card holds, two
// lanes of the screen and of each sound (clip i on lane i mod 2), the music and the camera,
// and the volumes of every sound track.
namespace RecordingPlayback {

struct Made {
    RecordingComposition composition;
    std::map<qint32, RecordingVolumes> audioMix;
    double duration = 0;
    std::vector<qint32> lanes;       // the screen's lane 0 and lane 1
    std::vector<qint32> cameraLanes; // the camera's lanes, or empty
    RecordingCut cut;
    qint32 musicTrack = 0; // the background music's track, 0 without one
    QString musicFile;     // its file's name in the package
};

// None with the reason in `error` when a stretch cannot be laid.
std::optional<Made> compose(const RecordingMedia& media, const RecordingClips& clips,
                            const std::optional<RecordingEffects>& effects, QString* error);

// The picture side of `made` with the look of `canvas` and `effects`: its cut on its two screen
// lanes, with the camera's lanes when it laid them; none when `RecordingVideoComposition::make`
// gives none.
std::shared_ptr<const RecordingVideoComposition>
videoComposition(const RecordingMedia& media, const Made& made, const RecordingCanvas& canvas,
                 const RecordingEffects& effects, const RecordingVideoComposition::Options& options);

// The camera under the cut on two lanes, when shown and recorded; empty otherwise (logged
// when the camera cannot be placed).
std::vector<qint32> insertCamera(const RecordingMedia& media, const RecordingCut& cut,
                                 RecordingComposition& composition, bool shown, double offset);
// The background music of the cleaned mix `audio` on a track of its own with its volumes in
// `mix`: the piece that fits the cut, at its level (the gain above 1 as the boost), faded and,
// when it ducks, dipped under the microphone's speech placed through the cut. Its track, 0 when
// nothing plays (no music, silent, or a file the media holds a problem for); none when it
// cannot be laid.
std::optional<qint32> insertMusic(const RecordingMedia& media, const RecordingAudioMix& audio, const RecordingCut& cut,
                                  RecordingComposition& composition, std::map<qint32, RecordingVolumes>& mix);

} // namespace RecordingPlayback
