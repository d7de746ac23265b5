#pragma once

#include "editor/recording_clip.h"
#include "editor/recording_edit_state.h"
#include "editor/recording_media.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The editor's preview as the model sees it. The model decides what is built and when a build
// is stale, keeps the playhead and drives the transport; the engine behind these interfaces
// (the composition's, installed once by the editor's wiring) composes and plays. The model
// never sees a composition type.

// What a build or a new look is made from: value copies of the edit state, taken on the main
// thread.
struct RecordingPreviewRequest {
    std::shared_ptr<const RecordingMedia> media;
    RecordingClips clips;
    RecordingCanvas canvas;
    RecordingEffects effects;
    double maxSide = 0; // the preview's longer side, pixels
};

// One build of the preview: the composition of a cut with its look and its sound. Made off the
// main thread, read-only after, shared by the model and the player.
class RecordingPreviewBuild {
public:
    virtual ~RecordingPreviewBuild() = default;
    // The length of the cut the build plays, seconds.
    virtual double duration() const = 0;
    // Two builds with the same tracks: one is the other with a new look (`restyled`).
    virtual bool sameTracks(const RecordingPreviewBuild& other) const = 0;
};

// The player: plays one build at a time, on the main thread; its signals come on the main
// thread. Pictures are composed ahead off the main thread and shown on time; the sound's played
// position is the clock the pictures follow (the monotonic clock without a sound server).
class RecordingPreviewPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~RecordingPreviewPlayer() override = default;

    // Puts `build` in place of the one playing (none: nothing plays); the player is paused at
    // 0 until a seek.
    virtual void replace(std::shared_ptr<const RecordingPreviewBuild> build) = 0;
    // The same tracks with a new look (`RecordingPreviewEngine::restyled`): the pictures from
    // now on are drawn with it; a paused picture is drawn again. Ignored when the tracks differ.
    virtual void restyle(std::shared_ptr<const RecordingPreviewBuild> build) = 0;
    // Moves to `time` (seconds of the cut); `done` runs on the main thread once the picture at
    // that time is shown or the seek gave way to another (false) — exactly once either way.
    virtual void seek(double time, std::function<void(bool finished)> done) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Playing or waiting to play (not paused).
    virtual bool playing() const = 0;
    // The time the player shows, seconds of the cut.
    virtual double time() const = 0;
    // The newest picture shown (null before the first).
    virtual QImage picture() const = 0;

signals:
    // `playing()` changed; the player pauses by itself at the end of the cut.
    void playingChanged();
    // A new picture is to be shown.
    void pictureChanged();
    // The installed build can no longer be played (a source damaged after loading); the player
    // has paused and keeps its last picture.
    void failed(const QString& why);
};

// The composition side: makes builds and players.
class RecordingPreviewEngine {
public:
    virtual ~RecordingPreviewEngine() = default;
    // The build for `request`, or none with the reason in `error`. Any thread but the main one;
    // may take long.
    virtual std::shared_ptr<const RecordingPreviewBuild> build(const RecordingPreviewRequest& request,
                                                               QString* error) const = 0;
    // `build`'s tracks and timing with the look of `request` (its canvas, effects and side), or
    // none. Any thread but the main one.
    virtual std::shared_ptr<const RecordingPreviewBuild> restyled(const RecordingPreviewBuild& build,
                                                                  const RecordingPreviewRequest& request) const = 0;
    // A player, for one model; main thread.
    virtual std::unique_ptr<RecordingPreviewPlayer> player() const = 0;

    // The engine every editor model plays through, installed once at start (none: models
    // build nothing and play nothing).
    static void install(std::shared_ptr<const RecordingPreviewEngine> engine);
    static std::shared_ptr<const RecordingPreviewEngine> installed();
};
