#include "editor/composition/recording_preview_engine.h"

#include "core/log.h"
#include "editor/composition/recording_composition_media.h"
#include "editor/composition/recording_compositor.h"
#include "editor/composition/recording_playback.h"
#include "editor/composition/recording_video_composition.h"
#include "editor/recording_media.h"
#include "platform/platform.h"
#include "platform/sound_output.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

class RecordingCompositionBuild final : public RecordingPreviewBuild {
public:
    RecordingCompositionBuild(std::shared_ptr<const RecordingMedia> media, std::shared_ptr<const RecordingPlayback::Made> made,
                     std::shared_ptr<const RecordingVideoComposition> video)
        : media(std::move(media)), made(std::move(made)), video(std::move(video))
    {
    }

    double duration() const override { return made->duration; }
    bool sameTracks(const RecordingPreviewBuild& other) const override
    {
        const auto* build = dynamic_cast<const RecordingCompositionBuild*>(&other);
        return build && build->made == made;
    }

    const std::shared_ptr<const RecordingMedia> media;
    const std::shared_ptr<const RecordingPlayback::Made> made;
    const std::shared_ptr<const RecordingVideoComposition> video;
};

namespace {

std::shared_ptr<const RecordingVideoComposition> previewVideo(const RecordingMedia& media,
                                                              const RecordingPlayback::Made& made,
                                                              const RecordingPreviewRequest& request)
{
    RecordingVideoComposition::Options options;
    if (request.maxSide > 0)
        options.maxSide = request.maxSide;
    options.preview = true;
    return RecordingPlayback::videoComposition(media, made, request.canvas, request.effects, options);
}

// Tells one of the player's threads to stop, and waits for it.
void stopThread(std::mutex& lock, bool& stopping, std::condition_variable& wake, std::thread& thread)
{
    {
        const std::lock_guard guard(lock);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

double monotonicSeconds()
{
    return platform::toSeconds(platform::Platform::current().clock().now().time_since_epoch());
}

constexpr int soundRate = RecordingSoundMixer::rate;

} // namespace

// ---- The engine ----

std::shared_ptr<const RecordingPreviewBuild>
RecordingCompositionPreviewEngine::build(const RecordingPreviewRequest& request, QString* error) const
{
    if (!request.media) {
        *error = QStringLiteral("no media");
        return nullptr;
    }
    request.media->prepare(RecordingAudioMix::fromJson(request.effects.audio));
    std::optional<RecordingPlayback::Made> made =
        RecordingPlayback::compose(*request.media, request.clips, request.effects, error);
    if (!made)
        return nullptr;
    auto shared = std::make_shared<const RecordingPlayback::Made>(std::move(*made));
    std::shared_ptr<const RecordingVideoComposition> video = previewVideo(*request.media, *shared, request);
    if (!video) {
        *error = QStringLiteral("the preview has no picture");
        return nullptr;
    }
    return std::make_shared<const RecordingCompositionBuild>(request.media, std::move(shared), std::move(video));
}

std::shared_ptr<const RecordingPreviewBuild>
RecordingCompositionPreviewEngine::restyled(const RecordingPreviewBuild& build,
                                            const RecordingPreviewRequest& request) const
{
    const auto* built = dynamic_cast<const RecordingCompositionBuild*>(&build);
    if (!built)
        return nullptr;
    std::shared_ptr<const RecordingVideoComposition> video = previewVideo(*built->media, *built->made, request);
    if (!video)
        return nullptr;
    return std::make_shared<const RecordingCompositionBuild>(built->media, built->made, std::move(video));
}

std::unique_ptr<RecordingPreviewPlayer> RecordingCompositionPreviewEngine::player() const
{
    return std::make_unique<RecordingCompositionPlayer>();
}

std::shared_ptr<const RecordingVideoComposition> RecordingCompositionPreviewEngine::video(const RecordingPreviewBuild& build)
{
    const auto* built = dynamic_cast<const RecordingCompositionBuild*>(&build);
    return built ? built->video : nullptr;
}

// ---- What the player's threads hand back ----

struct RecordingCompositionPlayer::Arrival {
    quint64 session = 0;
    double time = 0;
    bool start = false; // the picture of a seek or a redraw, shown as soon as it comes
    RecordingCompositor::Frame::Status status = RecordingCompositor::Frame::Status::failed;
    QImage picture;
};

// Events from the compositor's and the sound's threads, handed to the player on the main
// thread in the order they came. The player leaves before its threads end: nothing is posted
// to it after.
struct RecordingPlayerInbox {
    using Event = std::function<void(RecordingCompositionPlayer&)>;

    void post(Event event)
    {
        const std::lock_guard guard(lock);
        if (!owner)
            return;
        events.push_back(std::move(event));
        if (posted)
            return;
        posted = true;
        RecordingCompositionPlayer* player = owner;
        QMetaObject::invokeMethod(player, [player] { player->drain(); }, Qt::QueuedConnection);
    }

    std::mutex lock;
    RecordingCompositionPlayer* owner = nullptr;
    std::vector<Event> events;
    bool posted = false;
};

// ---- The sound: a stream the mix is written into, and whose played position is the clock ----

// The seam between the player and the sound output: one playback stream of 48 kHz float stereo.
// Calls come from the sound's thread, and `played` from the main thread too.
class RecordingPlayerSound {
public:
    virtual ~RecordingPlayerSound() = default;
    virtual qint64 write(const float* samples, qint64 frames) = 0;
    virtual qint64 writable() const = 0;
    // The frames heard since the last flush.
    virtual qint64 played() const = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void flush() = 0;
    // The stream failed (the sound server went away): nothing more is heard.
    virtual bool failed() const = 0;
};

using RecordingPlayerSoundMaker = std::function<std::unique_ptr<RecordingPlayerSound>()>;

// How the sound thread is to play: the epoch of a start (each start flushes and mixes from
// `from` on), whether the player plays (else the stream is corked and nothing is mixed) and
// whether the clock runs (else the stream fills but stays corked).
struct RecordingSoundWish {
    quint64 epoch = 0;
    double from = 0;
    bool active = false;
    bool running = false;
};

// The mix of one build written into a stream on a thread of its own, a block at a time, as the
// stream takes it. Tells the player once per start that the stream is filled (or that there is
// no sound to be heard), once that the stream failed, once that a sound file is damaged.
class RecordingPlayerSoundFeeder final {
public:
    RecordingPlayerSoundFeeder(std::shared_ptr<const RecordingCompositionBuild> build, std::shared_ptr<RecordingPlayerInbox> inbox,
                      quint64 pipeline, RecordingPlayerSoundMaker maker)
        : build_(std::move(build)), inbox_(std::move(inbox)), pipeline_(pipeline), maker_(std::move(maker)),
          end_(std::llround(build_->made->duration * soundRate))
    {
        thread_ = std::thread([this] { run(); });
    }

    ~RecordingPlayerSoundFeeder() { stopThread(lock_, stopping_, wake_, thread_); }

    void want(const RecordingSoundWish& wish)
    {
        {
            const std::lock_guard guard(lock_);
            wish_ = wish;
            changed_ = true;
        }
        wake_.notify_all();
    }

    // The frames heard since the start of `epoch`; none before it is in the stream, or when
    // nothing is heard.
    std::optional<qint64> heard(quint64 epoch) const
    {
        const std::lock_guard guard(lock_);
        if (!sound_ || streamEpoch_ != epoch || lost_)
            return std::nullopt;
        return sound_->played();
    }

private:
    static constexpr qint64 block = 1024;
    // Filled enough to start: 50 ms of sound.
    static constexpr qint64 primed = soundRate / 20;

    void run()
    {
        std::optional<RecordingSoundMixer> mixer;
        std::vector<float> carry; // mixed and not taken by the stream yet
        quint64 epoch = 0;
        bool started = false; // the stream was flushed for `epoch`
        bool told = false;    // the player knows whether `epoch` is heard
        bool toldEnd = false; // the player knows that the sound of `epoch` is all written
        bool corked = false;
        bool wasActive = false;
        bool damageTold = false;
        qint64 position = 0; // the next output frame to mix
        qint64 written = 0;  // frames written since the start
        for (;;) {
            RecordingSoundWish wish;
            {
                std::unique_lock guard(lock_);
                wake_.wait_for(guard, std::chrono::milliseconds(5), [this] { return stopping_ || changed_; });
                if (stopping_)
                    break;
                changed_ = false;
                wish = wish_;
            }
            if (!wish.active) {
                if (sound_ && !corked) {
                    sound_->pause();
                    corked = true;
                }
                wasActive = false;
                continue;
            }
            if (!wasActive) {
                // Playing starts: a stream that failed before is tried again.
                wasActive = true;
                if (!sound_ || lost()) {
                    std::unique_ptr<RecordingPlayerSound> made = maker_();
                    const std::lock_guard guard(lock_);
                    sound_ = std::move(made);
                    lost_ = false;
                    corked = false;
                    started = false;
                }
            }
            if (!sound_ || lost() || sound_->failed()) {
                if (sound_ && !lost()) {
                    {
                        const std::lock_guard guard(lock_);
                        lost_ = true;
                    }
                    post([](RecordingCompositionPlayer& player) { player.soundLost(); });
                }
                if (!told || epoch != wish.epoch) {
                    epoch = wish.epoch;
                    told = true;
                    post([epoch](RecordingCompositionPlayer& player) { player.soundReady(epoch, false); });
                }
                continue;
            }
            if (!started || epoch != wish.epoch) {
                if (!corked) {
                    sound_->pause();
                    corked = true;
                }
                sound_->flush();
                epoch = wish.epoch;
                started = true;
                told = false;
                toldEnd = false;
                carry.clear();
                written = 0;
                position = std::clamp<qint64>(std::llround(wish.from * soundRate), 0, end_);
                const std::lock_guard guard(lock_);
                streamEpoch_ = epoch;
            }
            if (wish.running == corked) {
                if (wish.running)
                    sound_->resume();
                else
                    sound_->pause();
                corked = !wish.running;
            }
            if (!mixer)
                mixer.emplace(*build_->media, *build_->made);
            written += fill(*mixer, carry, position);
            if (!damageTold) {
                if (const QStringList damage = mixer->damage(); !damage.isEmpty()) {
                    damageTold = true;
                    const QString why = damage.join(QStringLiteral("; "));
                    post([why](RecordingCompositionPlayer& player) { player.fail(why); });
                }
            }
            if (!told && (written >= primed || position >= end_ || (written > 0 && sound_->writable() < block))) {
                told = true;
                post([epoch](RecordingCompositionPlayer& player) { player.soundReady(epoch, true); });
            }
            if (!toldEnd && position >= end_ && carry.empty()) {
                toldEnd = true;
                post([epoch](RecordingCompositionPlayer& player) { player.soundWritten(epoch); });
            }
        }
        const std::lock_guard guard(lock_);
        sound_.reset();
    }

    // Writes what the stream takes, from `position` on, mixed a block at a time; gives the
    // frames written.
    qint64 fill(RecordingSoundMixer& mixer, std::vector<float>& carry, qint64& position)
    {
        qint64 written = 0;
        for (;;) {
            if (carry.empty()) {
                const qint64 count = std::min(block, end_ - position);
                if (count <= 0 || sound_->writable() < count)
                    break;
                carry = mixer.mix(double(position) / soundRate, int(count));
                position += count;
            }
            const qint64 frames = qint64(carry.size() / 2);
            const qint64 taken = std::max<qint64>(0, sound_->write(carry.data(), frames));
            written += taken;
            carry.erase(carry.begin(), carry.begin() + std::ptrdiff_t(taken * 2));
            if (taken < frames)
                break;
        }
        return written;
    }

    // Hands an event to the player while this build's pipeline is the one it plays.
    void post(std::function<void(RecordingCompositionPlayer&)> event)
    {
        const quint64 pipeline = pipeline_;
        inbox_->post([pipeline, event = std::move(event)](RecordingCompositionPlayer& player) {
            if (player.pipelineSerial_ == pipeline)
                event(player);
        });
    }

    bool lost() const
    {
        const std::lock_guard guard(lock_);
        return lost_;
    }

    const std::shared_ptr<const RecordingCompositionBuild> build_;
    const std::shared_ptr<RecordingPlayerInbox> inbox_;
    const quint64 pipeline_; // the player's serial of the pipeline this feeder belongs to
    const RecordingPlayerSoundMaker maker_;
    const qint64 end_; // the cut's last frame of sound

    mutable std::mutex lock_;
    std::condition_variable wake_;
    RecordingSoundWish wish_;
    bool changed_ = false;
    bool stopping_ = false;
    std::unique_ptr<RecordingPlayerSound> sound_;
    quint64 streamEpoch_ = 0;
    bool lost_ = false;
    std::thread thread_;
};

// ---- The pictures: one compositor over the build's frames, fed from a thread of its own ----

// What one build plays through: its frames, its compositor and the thread that hands the
// compositor its requests (a cancel waits for the frames queued before it, which the main
// thread never does), and the sound.
class RecordingPlayerPipeline final {
public:
    RecordingPlayerPipeline(std::shared_ptr<const RecordingCompositionBuild> build,
                            std::shared_ptr<RecordingPlayerInbox> inbox, quint64 serial, RecordingPlayerSoundMaker sound)
        : build_(std::move(build)), inbox_(std::move(inbox)),
          frames_(std::make_shared<RecordingCompositionFrames>(*build_->media, *build_->made)),
          compositor_(std::make_unique<RecordingCompositor>(frames_))
    {
        if (sound)
            sound_ = std::make_unique<RecordingPlayerSoundFeeder>(build_, inbox_, serial, std::move(sound));
        thread_ = std::thread([this] { run(); });
        preparer_ = std::thread([this] { prepareLoop(); });
    }

    ~RecordingPlayerPipeline()
    {
        {
            const std::lock_guard guard(lock_);
            stopping_ = true;
        }
        // A picture being made ready gives up its wait for the decoder.
        frames_->cancel(std::numeric_limits<quint64>::max());
        wake_.notify_all();
        preparer_.join();
        thread_.join();
        compositor_.reset(); // every request is over once it is gone
        sound_.reset();
    }

    const RecordingPlayback::Made* made() const { return build_->made.get(); }

    // Composes the picture at `time` for `session`; a new session first cancels what the older
    // ones asked for.
    void compose(quint64 session, double time, bool start, std::shared_ptr<const RecordingVideoComposition> video)
    {
        {
            const std::lock_guard guard(lock_);
            if (session != session_) {
                session_ = session;
                cancel_ = true;
                queue_.clear();
                prepare_.reset();
            }
            queue_.push_back({session, time, start, std::move(video)});
        }
        wake_.notify_all();
    }
    // Forgets every request of the sessions before `session`.
    void forget(quint64 session)
    {
        {
            const std::lock_guard guard(lock_);
            if (session == session_)
                return;
            session_ = session;
            cancel_ = true;
            queue_.clear();
            prepare_.reset();
        }
        wake_.notify_all();
    }

    // Has the first pictures at output time `time` decoded while the clip before plays, on
    // their lanes (idle until then): a cut to a far place then shows at once.
    void prepare(quint64 session, double time, std::shared_ptr<const RecordingVideoComposition> video)
    {
        {
            const std::lock_guard guard(lock_);
            if (session != session_)
                return;
            prepare_ = Request{session, time, false, std::move(video)};
        }
        wake_.notify_all();
    }

    QStringList damage() const { return frames_->damage(); }
    bool hasSound() const { return bool(sound_); }
    void sound(const RecordingSoundWish& wish)
    {
        if (sound_)
            sound_->want(wish);
    }
    std::optional<qint64> heard(quint64 epoch) const
    {
        return sound_ ? sound_->heard(epoch) : std::nullopt;
    }

private:
    struct Request {
        quint64 session = 0;
        double time = 0;
        bool start = false;
        std::shared_ptr<const RecordingVideoComposition> video;
    };

    void run()
    {
        for (;;) {
            Request request;
            bool cancel = false;
            {
                std::unique_lock guard(lock_);
                wake_.wait(guard, [this] { return stopping_ || cancel_ || !queue_.empty(); });
                if (stopping_)
                    return;
                cancel = std::exchange(cancel_, false);
                if (!queue_.empty()) {
                    request = std::move(queue_.front());
                    queue_.pop_front();
                }
            }
            if (cancel)
                compositor_->cancelAll();
            if (!request.video)
                continue;
            {
                const std::lock_guard guard(lock_);
                if (request.session != session_)
                    continue;
            }
            std::shared_ptr<RecordingPlayerInbox> inbox = inbox_;
            RecordingCompositionPlayer::Arrival arrival;
            arrival.session = request.session;
            arrival.time = request.time;
            arrival.start = request.start;
            compositor_->start(std::move(request.video), request.time,
                               [inbox, arrival](RecordingCompositor::Frame frame) mutable {
                                   arrival.status = frame.status;
                                   arrival.picture = std::move(frame.picture);
                                   inbox->post([arrival](RecordingCompositionPlayer& player) { player.arrived(arrival); });
                               });
        }
    }

    void prepareLoop()
    {
        for (;;) {
            Request request;
            {
                std::unique_lock guard(lock_);
                wake_.wait(guard, [this] { return stopping_ || prepare_.has_value(); });
                if (stopping_)
                    return;
                request = std::move(*prepare_);
                prepare_.reset();
            }
            const RecordingInstruction* instruction = request.video ? request.video->instruction(request.time) : nullptr;
            if (!instruction)
                continue;
            // A cancel (a seek, a new session) makes it give up.
            const quint64 generation = compositor_->generation();
            for (const qint32 track : instruction->requiredTracks()) {
                {
                    const std::lock_guard guard(lock_);
                    if (stopping_ || request.session != session_)
                        break;
                }
                (void)frames_->picture(track, request.time, generation);
            }
        }
    }

    const std::shared_ptr<const RecordingCompositionBuild> build_;
    const std::shared_ptr<RecordingPlayerInbox> inbox_;
    std::shared_ptr<RecordingCompositionFrames> frames_;
    std::unique_ptr<RecordingCompositor> compositor_;
    std::unique_ptr<RecordingPlayerSoundFeeder> sound_;

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Request> queue_;
    std::optional<Request> prepare_; // the newest start of a clip to make ready
    quint64 session_ = 0;
    bool cancel_ = false;
    bool stopping_ = false;
    std::thread thread_;
    std::thread preparer_;
};

// ---- The player ----

namespace {

// The platform's playback stream behind the player's seam.
class StreamSound final : public RecordingPlayerSound {
public:
    explicit StreamSound(std::unique_ptr<platform::SoundStream> stream) : stream_(std::move(stream)) {}

    qint64 write(const float* samples, qint64 frames) override { return stream_->write(samples, frames); }
    qint64 writable() const override { return stream_->writableFrames(); }
    qint64 played() const override { return stream_->playedFrames(); }
    void pause() override { stream_->pause(); }
    void resume() override { stream_->resume(); }
    void flush() override { stream_->flush(); }
    bool failed() const override { return stream_->state() == platform::SoundStream::State::failed; }

private:
    std::unique_ptr<platform::SoundStream> stream_;
};

// Streams of the platform's sound output, none without one. A tenth of a second of sound in
// the stream's buffer: a seek is heard that soon, and a late block does not run it dry.
RecordingPlayerSoundMaker platformSound()
{
    platform::SoundOutput* output = platform::Platform::current().soundOutput();
    if (!output)
        return nullptr;
    return [output]() -> std::unique_ptr<RecordingPlayerSound> {
        std::unique_ptr<platform::SoundStream> stream = output->open(platform::seconds(0.1));
        if (!stream)
            return nullptr;
        return std::make_unique<StreamSound>(std::move(stream));
    };
}

// A pipeline let go of on the main thread is taken apart on a worker: its compositor waits for
// the frames being drawn and its decoders for their reads to stop.
void retire(std::unique_ptr<RecordingPlayerPipeline> pipeline)
{
    if (!pipeline)
        return;
    RecordingPlayerPipeline* gone = pipeline.release();
    QThreadPool::globalInstance()->start([gone] { delete gone; });
}

} // namespace

RecordingCompositionPlayer::RecordingCompositionPlayer(QObject* parent)
    : RecordingPreviewPlayer(parent), inbox_(std::make_shared<RecordingPlayerInbox>())
{
    inbox_->owner = this;
}

RecordingCompositionPlayer::~RecordingCompositionPlayer()
{
    {
        const std::lock_guard guard(inbox_->lock);
        inbox_->owner = nullptr;
        inbox_->events.clear();
    }
    cancelTick();
    pipeline_.reset();
}

bool RecordingCompositionPlayer::silent() const
{
    return !pipeline_ || !pipeline_->hasSound() || soundLost_ || source_ == ClockSource::monotonic;
}

double RecordingCompositionPlayer::duration() const
{
    return build_ ? build_->duration() : 0;
}

double RecordingCompositionPlayer::frameDuration() const
{
    const double duration = video_ ? video_->frameDuration() : 0;
    return duration > 0 ? duration : 1.0 / 30;
}

double RecordingCompositionPlayer::renderTime(double time) const
{
    // The last frame for a time at or after it: nothing lies past the cut's end.
    const double frame = frameDuration();
    const double frames = std::ceil(duration() / frame - 1e-9);
    const double last = std::max(0.0, (frames - 1) * frame);
    return std::clamp(time, 0.0, last);
}

void RecordingCompositionPlayer::replace(std::shared_ptr<const RecordingPreviewBuild> build)
{
    auto built = std::dynamic_pointer_cast<const RecordingCompositionBuild>(build);
    const bool wasPlaying = playing_;
    stopClock();
    setPlaying(false);
    cancelTick();
    forgetPictures();
    broken_.reset();
    soundLost_ = false;
    anchor_ = 0;
    shownTime_ = 0;
    const bool sameMade = built && pipeline_ && pipeline_->made() == built->made.get();
    if (!sameMade) {
        retire(std::move(pipeline_));
        if (built)
            pipeline_ = std::make_unique<RecordingPlayerPipeline>(built, inbox_, ++pipelineSerial_,
                                                                  platformSound());
    } else {
        pipeline_->forget(session_);
        pipeline_->sound({soundEpoch_, 0, false, false});
    }
    build_ = built;
    video_ = built ? built->video : nullptr;
    if (seek_) {
        Seek overtaken = std::move(*seek_);
        seek_.reset();
        overtaken.done(false);
    }
    if (wasPlaying)
        emit playingChanged();
}

void RecordingCompositionPlayer::restyle(std::shared_ptr<const RecordingPreviewBuild> build)
{
    auto built = std::dynamic_pointer_cast<const RecordingCompositionBuild>(build);
    if (!built || !build_ || !build_->sameTracks(*built) || broken_)
        return;
    build_ = built;
    video_ = built->video;
    if (playing_ && running_) {
        // The clock and the sound go on; the pictures from now on come with the new look.
        forgetPictures();
        pipeline_->forget(session_);
        nextFrame_ = qint64(std::floor(clockNow() / frameDuration() + 1e-9)) + 1;
        fill();
        evaluate();
        return;
    }
    restart(anchor_, true);
}

void RecordingCompositionPlayer::seek(double time, std::function<void(bool finished)> done)
{
    while (seek_) {
        Seek overtaken = std::move(*seek_);
        seek_.reset();
        overtaken.done(false);
    }
    if (!build_ || broken_) {
        if (done)
            done(false);
        return;
    }
    const double t = std::isfinite(time) ? std::clamp(time, 0.0, duration()) : 0.0;
    seek_ = Seek{t, std::move(done)};
    restart(t, true);
}

void RecordingCompositionPlayer::play()
{
    if (playing_ || !build_ || broken_)
        return;
    setPlaying(true);
    emit playingChanged();
    if (anchor_ >= duration()) {
        finishAtEnd();
        return;
    }
    restart(anchor_, bool(seek_));
}

void RecordingCompositionPlayer::setPlaying(bool playing)
{
    playing_ = playing;
    if (!playing)
        reusedPictures_.reset();
    else if (!reusedPictures_)
        reusedPictures_.emplace();
}

void RecordingCompositionPlayer::pause()
{
    if (!playing_)
        return;
    halt(running_ ? std::min(clockNow(), duration()) : anchor_);
}

void RecordingCompositionPlayer::halt(double at)
{
    anchor_ = at;
    stopClock();
    setPlaying(false);
    cancelTick();
    // The pictures composed ahead are of no use any more; a seek's picture still comes.
    ready_.clear();
    if (pipeline_)
        pipeline_->sound({soundEpoch_, anchor_, false, false});
    emit playingChanged();
}

double RecordingCompositionPlayer::time() const
{
    if (running_)
        return std::clamp(clockNow(), 0.0, duration());
    return anchor_;
}

void RecordingCompositionPlayer::restart(double time, bool withStart)
{
    stopClock();
    cancelTick();
    forgetPictures();
    anchor_ = time;
    shownTime_ = time;
    if (!pipeline_)
        return;
    pipeline_->forget(session_);
    if (withStart) {
        waitingFor_ = time;
        ++pending_;
        pipeline_->compose(session_, renderTime(time), true, video_);
    }
    nextFrame_ = qint64(std::floor(time / frameDuration() + 1e-9)) + 1;
    if (playing_) {
        ++soundEpoch_;
        soundWritten_ = false;
        soundPrimed_ = !pipeline_->hasSound();
        soundLost_ = !pipeline_->hasSound();
        pipeline_->sound({soundEpoch_, time, true, false});
        fill();
    }
}

void RecordingCompositionPlayer::forgetPictures()
{
    ++session_;
    preparedClip_ = -1;
    ready_.clear();
    pending_ = 0;
    waitingFor_.reset();
}

void RecordingCompositionPlayer::request(double time)
{
    ++pending_;
    pipeline_->compose(session_, time, false, video_);
}

void RecordingCompositionPlayer::fill()
{
    if (!playing_ || !pipeline_ || !video_)
        return;
    const double frame = frameDuration();
    const auto last = qint64(std::ceil(duration() / frame - 1e-9)) - 1;
    if (running_) { // a frame whose time has come would only be late
        const qint64 next = qint64(std::floor(clockNow() / frame + 1e-9)) + 1;
        if (next > nextFrame_) {
            statistics_.dropped += next - nextFrame_;
            nextFrame_ = next;
        }
    }
    while (int(ready_.size()) + pending_ < aheadFrames && nextFrame_ <= last)
        request(double(nextFrame_++) * frame);
    statistics_.mostAhead = std::max(statistics_.mostAhead, int(ready_.size()) + pending_);
}

void RecordingCompositionPlayer::drain()
{
    std::vector<RecordingPlayerInbox::Event> events;
    {
        const std::lock_guard guard(inbox_->lock);
        events.swap(inbox_->events);
        inbox_->posted = false;
    }
    for (RecordingPlayerInbox::Event& event : events)
        event(*this);
}

void RecordingCompositionPlayer::arrived(Arrival arrival)
{
    if (arrival.session != session_ || broken_)
        return;
    --pending_;
    if (const QStringList damage = pipeline_->damage(); !damage.isEmpty()) {
        fail(damage.join(QStringLiteral("; ")));
        return;
    }
    using Status = RecordingCompositor::Frame::Status;
    if (arrival.start) {
        if (arrival.status == Status::cancelled) { // asked again: it is still wanted
            ++pending_;
            pipeline_->compose(session_, renderTime(*waitingFor_), true, video_);
            return;
        }
        if (arrival.status == Status::done)
            show(*waitingFor_, arrival.picture);
        waitingFor_.reset();
        finishSeek(true);
    } else if (arrival.status == Status::done && arrival.time <= shownTime_ + 1e-9) {
        ++statistics_.skipped; // composed after a later picture was shown
    } else if (arrival.status == Status::done) {
        ready_.emplace(arrival.time, std::move(arrival.picture));
    }
    evaluate();
}

bool RecordingCompositionPlayer::sameClip(double a, double b) const
{
    if (!pipeline_)
        return true;
    const RecordingCut& cut = pipeline_->made()->cut;
    return cut.clip(a) == cut.clip(b);
}

double RecordingCompositionPlayer::composedThrough() const
{
    const double frame = frameDuration();
    auto index = qint64(std::floor(shownTime_ / frame + 1e-6));
    double through = shownTime_;
    for (const auto& [time, picture] : ready_) {
        if (qint64(std::llround(time / frame)) != index + 1)
            break;
        ++index;
        through = time;
    }
    return through;
}

void RecordingCompositionPlayer::soundReady(quint64 epoch, bool heard)
{
    if (epoch != soundEpoch_ || !playing_ || running_)
        return;
    soundPrimed_ = true;
    if (!heard)
        soundLost_ = true;
    evaluate();
}

void RecordingCompositionPlayer::soundWritten(quint64 epoch)
{
    if (epoch != soundEpoch_ || !playing_)
        return;
    soundWritten_ = true;
    if (running_)
        leaveSoundClock();
}

void RecordingCompositionPlayer::leaveSoundClock()
{
    // The last of the sound is in the stream: an output that tells its position less its
    // latency never tells it all played, so the clock runs out the cut on the monotonic clock
    // from here.
    if (source_ != ClockSource::sound)
        return;
    anchor_ = clockNow();
    source_ = ClockSource::monotonic;
    sourceAnchor_ = monotonicSeconds();
}

void RecordingCompositionPlayer::soundLost()
{
    if (soundLost_)
        return;
    soundLost_ = true;
    // The sound output has said so in the log.
    if (running_ && source_ == ClockSource::sound) {
        anchor_ = clockNow();
        source_ = ClockSource::monotonic;
        sourceAnchor_ = monotonicSeconds();
    }
}

void RecordingCompositionPlayer::fail(const QString& why)
{
    if (broken_)
        return;
    broken_ = why;
    Log::error(QStringLiteral("Editor: the preview can't play on: ") + why);
    const bool wasPlaying = playing_;
    if (running_)
        anchor_ = std::min(clockNow(), duration());
    stopClock();
    setPlaying(false);
    cancelTick();
    forgetPictures();
    if (pipeline_) {
        pipeline_->forget(session_);
        pipeline_->sound({soundEpoch_, anchor_, false, false});
    }
    finishSeek(false);
    if (wasPlaying)
        emit playingChanged();
    emit failed(why);
}

void RecordingCompositionPlayer::show(double time, const QImage& picture)
{
    picture_ = picture;
    shownTime_ = time;
    emit pictureChanged();
}

void RecordingCompositionPlayer::finishSeek(bool shown)
{
    if (!seek_)
        return;
    Seek finished = std::move(*seek_);
    seek_.reset();
    if (finished.done)
        finished.done(shown);
}

void RecordingCompositionPlayer::startClock()
{
    running_ = true;
    source_ = ClockSource::monotonic;
    if (!soundLost_ && pipeline_->hasSound()) {
        if (const std::optional<qint64> heard = pipeline_->heard(soundEpoch_)) {
            source_ = ClockSource::sound;
            sourceAnchor_ = double(*heard) / soundRate;
            lastHeard_ = sourceAnchor_;
        }
    }
    if (source_ == ClockSource::monotonic)
        sourceAnchor_ = monotonicSeconds();
    pipeline_->sound({soundEpoch_, anchor_, true, true});
    if (soundWritten_)
        leaveSoundClock();
}

void RecordingCompositionPlayer::stopClock()
{
    running_ = false;
    source_ = ClockSource::none;
}

double RecordingCompositionPlayer::sourceSeconds() const
{
    switch (source_) {
    case ClockSource::sound: {
        // Once the stream failed, its last position until the player hears of it.
        if (const std::optional<qint64> heard = pipeline_ ? pipeline_->heard(soundEpoch_) : std::nullopt)
            lastHeard_ = double(*heard) / soundRate;
        return lastHeard_;
    }
    case ClockSource::monotonic: return monotonicSeconds();
    case ClockSource::none: break;
    }
    return sourceAnchor_;
}

double RecordingCompositionPlayer::clockNow() const
{
    return anchor_ + std::max(0.0, sourceSeconds() - sourceAnchor_);
}

void RecordingCompositionPlayer::evaluate()
{
    if (!playing_ || broken_)
        return;
    const double frame = frameDuration();
    if (!running_) {
        // Waiting to play: the start picture shown, a few pictures composed and the sound in
        // its stream before the clock starts, so that the first frames are not late.
        const auto last = qint64(std::ceil(duration() / frame - 1e-9)) - 1;
        const qint64 left = std::max<qint64>(0, last - qint64(std::floor(anchor_ / frame + 1e-9)));
        const bool pictures = int(ready_.size()) >= std::min<qint64>(primeFrames, left);
        if (waitingFor_ || !pictures || !soundPrimed_) {
            fill();
            return;
        }
        startClock();
    }
    const double now = clockNow();
    auto due = ready_.upper_bound(now + 1e-6);
    if (due != ready_.begin()) {
        auto shown = std::prev(due);
        statistics_.skipped += qint64(std::distance(ready_.begin(), shown));
        const double time = shown->first;
        // A picture that comes late across a cut would show the clip the clock has left (and
        // what lies past its end): it is left out, and the picture shown stands until one of
        // the clip the clock is in comes.
        if (sameClip(time, now)) {
            ++statistics_.shown;
            if (now - time > frame + 1e-6)
                ++statistics_.late;
            QImage picture = std::move(shown->second);
            ready_.erase(ready_.begin(), due);
            show(time, picture);
        } else {
            ++statistics_.skipped;
            ready_.erase(ready_.begin(), due);
            shownTime_ = time;
        }
    }
    if (now >= duration() - 1e-6) {
        finishAtEnd();
        return;
    }
    prepareNextClip(now);
    fill();
    // The next picture's time; without one, an arrival evaluates again.
    const double next = ready_.empty() ? duration() : ready_.begin()->first;
    // Within the tolerance a picture is shown early by, it is due.
    scheduleTick(std::clamp(next - now - 0.5e-6, 1e-4, 0.05));
}

void RecordingCompositionPlayer::prepareNextClip(double now)
{
    // Once the clock is in a clip, the lane of the one after it is done with the clip before:
    // the next clip's first pictures are decoded there ahead of its start.
    const RecordingCut& cut = pipeline_->made()->cut;
    const RecordingCut::Placed* current = cut.clip(now);
    if (!current)
        return;
    const auto next = std::size_t(current - cut.placed.data()) + 1;
    if (next >= cut.placed.size() || preparedClip_ == qint64(next) || cut.placed[next].start - now > prepareLead)
        return;
    preparedClip_ = qint64(next);
    pipeline_->prepare(session_, renderTime(cut.placed[next].start), video_);
}

void RecordingCompositionPlayer::finishAtEnd()
{
    halt(duration());
}

void RecordingCompositionPlayer::scheduleTick(double in)
{
    cancelTick();
    const auto delay = platform::Duration(qint64(std::ceil(in * 1e9)));
    tick_ = platform::Platform::current().scheduler().after(delay, [this] {
        tick_ = platform::TimerId::none;
        evaluate();
    });
}

void RecordingCompositionPlayer::cancelTick()
{
    if (tick_ == platform::TimerId::none)
        return;
    if (platform::Platform* current = platform::Platform::currentIfInstalled())
        current->scheduler().cancel(tick_);
    tick_ = platform::TimerId::none;
}
