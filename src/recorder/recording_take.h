#pragma once

#include "media/media_samples.h"
#include "platform/scheduler.h"
#include "recorder/recording_piece_paths.h"
#include "recorder/recording_take_folder.h"
#include "recorder/recording_timeline.h"
#include "recorder/recording_writers.h"

#include <QJsonObject>
#include <QObject>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

// What a take needs of its folder: the paths of its pieces, and a place for the manifest's
// progress (the time line; at close, the state "stopped" and the length).
class RecordingTakeStore : public RecordingPiecePaths {
public:
    // Makes the take's place on disk with its first progress (no parts yet): called once, by
    // the take's `prepare`, on whichever thread prepares it. Why it could not, or nothing. By
    // default the folder is made and the progress saved.
    virtual std::optional<QString> make();
    struct Progress {
        RecordingTimeline timeline;
        bool stopped = false;
        std::optional<double> length;
        // The camera bubble's look and place to keep with the take; none: left as it is.
        std::optional<QJsonObject> camera;
    };
    virtual void saveProgress(const Progress& progress) = 0;
};

// The store of a take in its take folder: pieces named and recorded there, the progress written
// into its `session.json`.
class TakeFolderStore final : public RecordingTakeStore {
public:
    explicit TakeFolderStore(std::shared_ptr<RecordingTakeFolder> folder)
        : folder_(std::move(folder))
    {
    }
    const std::shared_ptr<RecordingTakeFolder>& takeFolder() const { return folder_; }
    QString folder() const override { return folder_->path(); }
    // The take folder made with its manifest (RecordingTakeFolder::make).
    std::optional<QString> make() override;
    QString piecePath(RecordingTakeTrack track, int index, double startSeconds) const override
    {
        return folder_->piecePath(track, index, startSeconds);
    }
    void pieceFinished(const QString& path) override;
    void saveProgress(const Progress& progress) override;

private:
    std::shared_ptr<RecordingTakeFolder> folder_;
};

// One recording while it is made: samples on the host clock go through the take's time line
// (pauses cut out) to the writers of their tracks, which write the pieces of the take folder.
// Samples, pause and resume come one at a time from the session's recording queue;
// `recordedSeconds` may be asked from any thread. A closed take ignores everything.
class RecordingTake final : public QObject {
    Q_OBJECT

public:
    // Makes the writers and opens the first screen piece at output time 0; on failure the take
    // folder is removed and `error` says why.
    static std::unique_ptr<RecordingTake> create(std::shared_ptr<RecordingTakeStore> store,
                                                 RecordingVideoSettings video,
                                                 RecordingWriting writing, QString* error);
    // The same without touching the disk or opening the first piece, which `prepare` does:
    // quick enough for the main thread.
    static std::unique_ptr<RecordingTake> open(std::shared_ptr<RecordingTakeStore> store,
                                               RecordingVideoSettings video,
                                               RecordingWriting writing);
    // Makes the take's place on disk (the store's `make`) and opens the first screen piece,
    // waiting for its encoder to start (bounded by the writing's `startLimit`); nothing more
    // once it has succeeded. Any thread, before the first sample. On failure the screen writer
    // is let go, the take folder removed, and the error given: the take is then only let go.
    std::optional<QString> prepare();
    ~RecordingTake() override;

    // Called once per take, on the take's thread, with the first failure of a screen or sound
    // writer.
    void setOnFailure(std::function<void(const QString&)> handler) { onFailure_ = std::move(handler); }

    // True for the sample that started the take.
    bool appendVideo(const media::VideoSample& sample);
    // Starts the take with `sample` at host time `host` (a restart's last picture).
    void begin(const media::VideoSample& sample, double host);
    void appendCamera(const media::VideoSample& sample);
    void appendAudio(const media::AudioSample& sample, RecordingTakeTrack track);
    void pause(double host);
    void resume(double host);
    // The session's stop: ends the open part at `host` while the part stays the one samples
    // go to, so samples stamped before the stop that arrive late are still written up to it.
    void stopAt(double host);
    // Ends the time line and every piece; true when anything was recorded.
    bool close();
    // The camera's look and place the take keeps, written with the next progress (at the
    // latest its close).
    void setCameraStyle(const QJsonObject& style);
    double recordedSeconds(double host) const;

    // Closes the take and throws away the pieces being written; finished pieces stay.
    void cancelWriters();
    // True when every piece handed over to finishing has finished within `limit`.
    bool writersDone(std::chrono::milliseconds limit);
    // Calls `done` once every piece handed over to finishing has finished: at once when none
    // is left, else on the thread that finishes the last.
    void whenWritersDone(std::function<void()> done);
    // Cancels, waits for the writers at most `limit`, then removes the take folder.
    void discard(std::chrono::milliseconds limit);
    // The same two without holding the caller's thread, for the main thread: a bounded wait
    // (RecordingDeadline) on `scheduler`'s clock gives `done` true once every piece handed over
    // to finishing has finished, false when `seconds` pass first. `done` runs on the
    // scheduler's thread; the take may be gone by then.
    void writersDone(platform::Scheduler& scheduler, double seconds,
                     std::function<void(bool)> done);
    void discard(platform::Scheduler& scheduler, double seconds, std::function<void()> done = {});

    RecordingTimeline timeline() const;
    QString folder() const { return store_->folder(); }
    // The last screen picture taken; read on the thread that feeds the take.
    const std::optional<media::VideoSample>& latestFrame() const { return latestFrame_; }
    const RecordingVideoWriter& videoWriter() const { return *video_; }
    const RecordingAudioWriter* audioWriter(RecordingTakeTrack track) const;
    const RecordingVideoWriter* cameraWriter() const { return camera_.get(); }

private:
    RecordingTake(std::shared_ptr<RecordingTakeStore> store, RecordingWriting writing);
    // The progress as it stands.
    RecordingTakeStore::Progress progress(bool stopped, std::optional<double> length) const;
    void saveProgress(bool stopped, std::optional<double> length);
    // Saves the progress with the first part on the screen writer's converting thread, before
    // the first picture goes there (and so before it is written into a piece), rather than on
    // the thread that delivers the picture; a save made meanwhile holds the part already, and
    // the late one is then left out.
    void saveFirstPart();

    // The order of the progress saves, shared with a save left to a writer's thread that may
    // outlive the take.
    struct Saves {
        std::mutex lock; // held through each save
        qint64 made = 0;
    };
    void report(const QString& error);
    double cameraEnd(double outputEnd) const;
    void closeWriters(double outputEnd);

    std::shared_ptr<RecordingTakeStore> store_;
    std::shared_ptr<Saves> saves_ = std::make_shared<Saves>();
    RecordingWriting writing_;
    std::shared_ptr<RecordingFinishGroup> group_;
    std::unique_ptr<RecordingVideoWriter> video_;
    std::map<RecordingTakeTrack, std::unique_ptr<RecordingAudioWriter>> audio_;
    std::unique_ptr<RecordingVideoWriter> camera_;
    std::optional<media::VideoSample> latestCamera_;
    std::optional<double> lastCameraTime_;
    mutable std::mutex lock_;
    RecordingTimeline timeline_;
    std::optional<QJsonObject> cameraStyle_; // guarded by lock_
    std::optional<qsizetype> openPart_;
    double lastHost_ = 0;
    bool closed_ = false;
    std::optional<media::VideoSample> latestFrame_;
    std::function<void(const QString&)> onFailure_;
    bool failureReported_ = false;
    bool prepared_ = false;
};
