#pragma once

#include "editor/recording_preview.h"

#include "media/picture_buffers.h"
#include "platform/clock.h"
#include "platform/scheduler.h"

#include <QImage>

#include <map>
#include <memory>
#include <optional>

class RecordingVideoComposition;
namespace platform {
class SoundOutput;
}

// The editor's preview over the composition: a build is the composition of a cut
// (`RecordingPlayback::compose`) with one video composition made for the preview's size, and
// the player draws it through a compositor of its own and plays its mix.
class RecordingCompositionPreviewEngine final : public RecordingPreviewEngine {
public:
    RecordingCompositionPreviewEngine() = default;

    std::shared_ptr<const RecordingPreviewBuild> build(const RecordingPreviewRequest& request,
                                                       QString* error) const override;
    std::shared_ptr<const RecordingPreviewBuild> restyled(const RecordingPreviewBuild& build,
                                                          const RecordingPreviewRequest& request) const override;
    std::unique_ptr<RecordingPreviewPlayer> player() const override;

    // The video composition a build of this engine draws (none for another engine's build).
    static std::shared_ptr<const RecordingVideoComposition> video(const RecordingPreviewBuild& build);
};

class RecordingPlayerPipeline;

// The player of `RecordingCompositionPreviewEngine`. Main thread; everything heavy runs off it:
// pictures are composed ahead on the compositor's queue, at most `aheadFrames` of them
// besides the one shown (composed and waiting, or being composed), and shown when the clock
// reaches their time; the mix is made on a thread of its own into a stream of the platform's
// sound output, whose played position is the clock. Without a sound output, or once its
// stream failed, the clock is the platform's monotonic clock and nothing is heard. Ticks run on
// the platform's scheduler.
class RecordingCompositionPlayer final : public RecordingPreviewPlayer {
    Q_OBJECT

public:
    static constexpr int aheadFrames = 6;
    // Pictures composed before the clock starts, so that the first ones are not late.
    static constexpr int primeFrames = 3;
    // How long before a clip starts its first pictures are decoded on their lane, at most.
    static constexpr double prepareLead = 1.5;

    struct Statistics {
        qint64 shown = 0;   // pictures shown while playing
        qint64 late = 0;    // of those, shown more than one frame after their time
        qint64 skipped = 0; // composed in time order but overtaken by a later one before shown
        qint64 dropped = 0; // never asked for: their time had come before there was room
        int mostAhead = 0;  // the most pictures held ahead at once (ready or being composed)
    };

    explicit RecordingCompositionPlayer(QObject* parent = nullptr);
    ~RecordingCompositionPlayer() override;

    void replace(std::shared_ptr<const RecordingPreviewBuild> build) override;
    void restyle(std::shared_ptr<const RecordingPreviewBuild> build) override;
    void seek(double time, std::function<void(bool finished)> done) override;
    void play() override;
    void pause() override;
    bool playing() const override { return playing_; }
    double time() const override;
    QImage picture() const override { return picture_; }

    Statistics statistics() const { return statistics_; }
    void resetStatistics() { statistics_ = {}; }
    // The clock runs: playing, and no longer waiting for its first pictures and sound.
    bool running() const { return running_; }
    // Pictures composed and waiting to be shown.
    int ready() const { return int(ready_.size()); }
    // The time of the latest picture composed such that every one between the picture shown
    // and it is composed too (the shown picture's time when the next one is not).
    double composedThrough() const;
    // Whether the clock is the monotonic one (no sound heard).
    bool silent() const;

    struct Arrival;

private:
    friend struct RecordingPlayerInbox;
    friend class RecordingPlayerPipeline;
    friend class RecordingPlayerSoundFeeder;

    struct Seek {
        double time = 0;
        std::function<void(bool)> done;
    };
    enum class ClockSource { none, monotonic, sound };

    // Playing or not; while playing, the large pictures of its frames reuse their buffers.
    void setPlaying(bool playing);
    void drain();
    void arrived(Arrival arrival);
    void soundReady(quint64 epoch, bool heard);
    void soundLost();
    // The sound of `epoch` is written to its end.
    void soundWritten(quint64 epoch);
    // The clock goes on from the sound's position on the monotonic clock.
    void leaveSoundClock();
    void fail(const QString& why);
    // A new start of the pictures (and of the sound while playing) at `time`.
    void restart(double time, bool withSeek);
    // A new session: the pictures composed, asked for or awaited so far are dropped.
    void forgetPictures();
    void request(double time);
    void fill();
    void evaluate();
    void startClock();
    void stopClock();
    double clockNow() const;
    double sourceSeconds() const;
    void show(double time, const QImage& picture);
    void finishSeek(bool shown);
    void finishAtEnd();
    // Has the next clip's first pictures made ready when its start is near.
    void prepareNextClip(double now);
    // Stops playing at `at`: the clock, the ticks, the pictures ahead and the sound.
    void halt(double at);
    void scheduleTick(double in);
    void cancelTick();
    double frameDuration() const;
    // Whether output times `a` and `b` lie in one clip of the cut.
    bool sameClip(double a, double b) const;
    double renderTime(double time) const;
    double duration() const;

    std::shared_ptr<struct RecordingPlayerInbox> inbox_;
    std::shared_ptr<const RecordingPreviewBuild> build_;
    std::shared_ptr<const RecordingVideoComposition> video_;
    std::unique_ptr<RecordingPlayerPipeline> pipeline_;

    quint64 session_ = 0;
    std::map<double, QImage> ready_;      // composed pictures of this session by time
    int pending_ = 0;                     // requested of this session, not arrived yet
    qint64 nextFrame_ = 0;                // the next frame of the grid to ask for
    std::optional<double> waitingFor_;    // the time of the start picture asked for
    qint64 preparedClip_ = -1;            // the placed clip of this session made ready last
    std::optional<Seek> seek_;
    QImage picture_;
    double shownTime_ = 0;

    bool playing_ = false;
    std::optional<media::PictureBuffers::Use> reusedPictures_;
    bool running_ = false;
    quint64 soundEpoch_ = 0;
    bool soundPrimed_ = false;
    bool soundLost_ = false;   // nothing is heard of this start
    bool soundWritten_ = false; // the sound of this start is all in its stream
    mutable double lastHeard_ = 0;
    quint64 pipelineSerial_ = 0;
    ClockSource source_ = ClockSource::none;
    double anchor_ = 0;        // the cut's time at the clock's last start or stop
    double sourceAnchor_ = 0;  // the source's seconds at that moment
    platform::TimerId tick_ = platform::TimerId::none;
    std::optional<QString> broken_;
    Statistics statistics_;
};
