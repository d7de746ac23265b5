/*
 * Runs one screen recording from start to saved or deleted take, with optional microphone and
 * camera sources and an optional frame processor. Samples pass through receive() straight into the
 * take, or for pictures through the processor and back by appendProcessed() on the serial queue.
 * The state moves from idle to starting, running, ending and ended, and it is guarded by lock_
 * together with the current, closing and preparing takes. Pausing, closing and swapping takes
 * happen on the queue, behind the pictures already put there. Slow calls run against a deadline,
 * so a hung device, disk or writer delays an ending but doesn't block it.
 */
#include "recorder/recording_session.h"

#include "core/log.h"
#include "media/media_time.h"
#include "platform/background_work.h"
#include "platform/scheduler.h"
#include "platform/serial_queue.h"
#include "recorder/recording_deadline.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QThread>

#include <array>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

// The text stays empty, so description() falls back to the raw value of the error.
RecordingSessionFailure failureOf(RecordingError error)
{
    return {error, {}};
}

std::chrono::milliseconds millisecondsOf(double seconds)
{
    // Written as a negation so that NaN, which fails every comparison, also ends up as zero.
    if (!(seconds > 0))
        return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(std::llround(std::min(seconds, 1e6) * 1000));
}

// Calls `work` on the main thread's next turn (at once without an application).
void onMainThread(std::function<void()> work)
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application) {
        work();
        return;
    }
    // The queued connection defers the call even when the caller is already on the main thread, so
    // callers don't get `work` run inside their own call while an application exists.
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

// Runs `work` on a thread of its own, then `then` on the main thread; what `then` holds is let
// go there.
void aside(std::function<void()> work, std::function<void()> then)
{
    platform::BackgroundWork::start(QStringLiteral("Tavelin.Recording.Wait"),
                                    [work = std::move(work), then = std::move(then)]() mutable {
                                        work();
                                        // Moved rather than copied: a copy left behind in this
                                        // closure would let its captures go on the background
                                        // thread.
                                        onMainThread(std::move(then));
                                    });
}

// Lets go of a take on the main thread, whichever thread held it last: the take is a QObject of
// the main thread, and the writer waits and timed-out calls that run on threads of their own
// can outlast every other holder.
struct SessionTakeRelease {
    std::shared_ptr<RecordingTake> owner;

    void operator()(RecordingTake*)
    {
        // Taken out of the deleter first, because the deleter can live on with the control block
        // while weak pointers remain, such as the one in watch(). An owner left in it would keep
        // the take alive that long.
        std::shared_ptr<RecordingTake> last = std::move(owner);
        QCoreApplication* const application = QCoreApplication::instance();
        // Here `last` lets go of the take on return, on the right thread already or with no main
        // loop to hand it to.
        if (!application || QThread::currentThread() == application->thread())
            return;
        // The closure carries the last reference across, so the take is destroyed when the main
        // thread gets to this call.
        QMetaObject::invokeMethod(
            application, [last = std::move(last)]() mutable { last.reset(); },
            Qt::QueuedConnection);
    }
};

// The take as the session holds and shares it: its last holder lets go of it on the main thread.
std::shared_ptr<RecordingTake> releasedOnMainThread(std::shared_ptr<RecordingTake> take)
{
    if (!take)
        return nullptr;
    RecordingTake* const raw = take.get();
    // The new pointer has its own count over the same object. When that count reaches zero, the
    // deleter doesn't delete the raw pointer but lets go of the original owner it carries.
    return std::shared_ptr<RecordingTake>(raw, SessionTakeRelease{std::move(take)});
}

// Two decimals for the log lines: a duration of 1.234 s reads "1.23".
QString secondsText(platform::Duration taken)
{
    return QString::number(platform::toSeconds(taken), 'f', 2);
}

} // namespace

// A text from a source or from the preparation wins over the error code. With neither, the
// description is empty.
QString RecordingSessionFailure::description() const
{
    if (!text.isEmpty())
        return text;
    return error ? rawValue(*error) : QString();
}

// The output is connected here and not in the constructor, since a weak pointer to the session
// exists only once a shared pointer owns it.
std::shared_ptr<RecordingSession>
RecordingSession::create(platform::Scheduler& scheduler, std::shared_ptr<RecordingSource> screen,
                         std::shared_ptr<RecordingSource> microphone,
                         std::shared_ptr<RecordingSource> camera,
                         std::shared_ptr<RecordingFrameProcessor> frames, TakeFactory makeTake)
{
    std::shared_ptr<RecordingSession> session(
        new RecordingSession(scheduler, std::move(screen), std::move(microphone),
                             std::move(camera), std::move(frames), std::move(makeTake)));
    if (session->frames_) {
        const std::weak_ptr<RecordingSession> weak = session;
        // The session holds the processor and the processor holds this callback, so a strong
        // pointer in it would keep both alive for good.
        session->frames_->setOutput([weak](const media::VideoSample& picture) {
            const std::shared_ptr<RecordingSession> self = weak.lock();
            if (!self)
                return;
            // Processed pictures go through the queue so that they keep their order against a
            // pause, a swap or a close queued after them. The block holds the session weakly too,
            // so pictures still waiting don't prolong its life.
            self->queue_->async([weak, picture] {
                if (const std::shared_ptr<RecordingSession> alive = weak.lock())
                    alive->appendProcessed(picture);
            });
        });
    }
    return session;
}

RecordingSession::RecordingSession(platform::Scheduler& scheduler,
                                   std::shared_ptr<RecordingSource> screen,
                                   std::shared_ptr<RecordingSource> microphone,
                                   std::shared_ptr<RecordingSource> camera,
                                   std::shared_ptr<RecordingFrameProcessor> frames,
                                   TakeFactory makeTake)
    : scheduler_(scheduler),
      queue_(std::make_shared<platform::SerialQueue>(QStringLiteral("Tavelin.Recording"))),
      screen_(std::move(screen)), microphone_(std::move(microphone)), camera_(std::move(camera)),
      frames_(std::move(frames)), makeTake_(std::move(makeTake))
{
}

RecordingSession::~RecordingSession()
{
    // Letting the queue go waits for what it still runs: a block that hangs (a stalled disk),
    // or the block that let go of the session itself. Another thread does that wait.
    if (queue_) {
        platform::BackgroundWork::start(QStringLiteral("Tavelin.Recording.End"),
                                        [queue = std::move(queue_)]() mutable { queue.reset(); });
    }
}

RecordingSession::State RecordingSession::state() const
{
    const std::lock_guard guard(lock_);
    return state_;
}

std::shared_ptr<RecordingTake> RecordingSession::current() const
{
    const std::lock_guard guard(lock_);
    return current_;
}

// The take stays here after a stop that recorded something, so it can still be found once the
// state is ended. A discard, or a stop without a recording, clears it.
std::shared_ptr<RecordingTake> RecordingSession::closing() const
{
    const std::lock_guard guard(lock_);
    return closing_;
}

// Unlike recordingFolder(), this also names a take still being prepared. While a restart prepares
// its fresh take, the current one comes first.
QString RecordingSession::activeFolder() const
{
    const std::lock_guard guard(lock_);
    if (current_)
        return current_->folder();
    if (closing_)
        return closing_->folder();
    if (preparing_)
        return preparing_->folder();
    return {};
}

QString RecordingSession::recordingFolder() const
{
    const std::lock_guard guard(lock_);
    if (current_)
        return current_->folder();
    if (closing_)
        return closing_->folder();
    return {};
}

// Takes effect with the next microphone sample in receive(). The source itself keeps running, so
// unmuting needs no device start.
void RecordingSession::setMuted(bool muted)
{
    const std::lock_guard guard(lock_);
    muted_ = muted;
}

// stop() reads the style once, after the state has changed to ending; a style set later doesn't
// reach that take.
void RecordingSession::setCameraStyle(std::optional<QJsonObject> style)
{
    const std::lock_guard guard(lock_);
    cameraStyle_ = std::move(style);
}

// True from the interruption until the retry series ends, the pauses between attempts included.
bool RecordingSession::retrying() const
{
    const std::lock_guard guard(lock_);
    return retrying_;
}

bool RecordingSession::isDiskFull(const QString& error)
{
    // The writers pass on the system's words for the error, also inside a longer message.
    static const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    // A used-up quota counts as a full disk as well. The words come from the C library in its
    // current locale, which is why the English phrase is looked for separately below.
    static const QString quota = QString::fromLocal8Bit(std::strerror(EDQUOT));
    return error.contains(noSpace, Qt::CaseInsensitive)
        || error.contains(QStringLiteral("No space left on device"), Qt::CaseInsensitive)
        || error.contains(quota, Qt::CaseInsensitive);
}

// ---- queue and intake

template <class T>
void RecordingSession::onQueue(std::function<T()> work, std::function<void(std::optional<T>)> done)
{
    // Both limits are seconds from now on the scheduler's clock, however the queue's thread is
    // served meanwhile: the work beginning or the limit to begin, whichever comes first, and its
    // value or twice the limit.
    RecordingDeadline::wait<std::optional<T>>(
        scheduler_, 2 * limits.queue,
        [this, work = std::move(work)](std::function<void(std::optional<T>)> answer) {
            // The queue block and the timer share one claim, so just one of them goes on. If
            // limits.queue were 5 s, work begun at 4 s would have until 10 s to give its value,
            // while work not begun by 5 s is dropped and answered with nullopt.
            const auto claim = std::make_shared<RecordingClaim>();
            queue_->async([claim, work, answer] {
                // Work the queue comes to after its time-out never runs: the caller has gone on
                // without it.
                if (claim->claim())
                    answer(work());
            });
            scheduler_.after(RecordingDeadline::delayOf(limits.queue), [claim, answer] {
                if (claim->claim())
                    answer(std::nullopt);
            });
        },
        [done = std::move(done)](std::optional<std::optional<T>> value) {
            // Two kinds of lateness become one nullopt here: an empty outer value means the work
            // ran past twice the limit, an empty inner one that it never began. In the first case
            // the work may still be running when `done` is called.
            done(value ? std::move(*value) : std::nullopt);
        });
}

// `done` gets one of three answers: nullopt when the limit passed, an empty result when the source
// started, or a result holding the error and reason when it refused. Callers must test both
// levels.
void RecordingSession::startSource(const std::shared_ptr<RecordingSource>& source,
                                   RecordingSource::Events events,
                                   std::function<void(std::optional<RecordingSource::Result>)> done)
{
    // Held weakly because the source keeps the callback for as long as it delivers, and the
    // session holds the source.
    const std::weak_ptr<RecordingSession> weak = weak_from_this();
    RecordingSource::Deliver deliver = [weak](const RecordingSample& sample) {
        if (const std::shared_ptr<RecordingSession> self = weak.lock())
            self->receive(sample);
    };
    // The queue is held by the start (and later by the stops), so it outlives them.
    RecordingDeadline::run<RecordingSource::Result>(
        scheduler_, limits.start,
        [source, queue = queue_, deliver = std::move(deliver), events = std::move(events)] {
            return source->start(*queue, deliver, events);
        },
        std::move(done));
}

void RecordingSession::receive(const RecordingSample& sample)
{
    const RecordingTakeTrack track = sample.track;
    const bool pictures = track == RecordingTakeTrack::video || track == RecordingTakeTrack::camera;
    // Only the half of the sample that matches its track is read, pictures from `video` and the
    // rest from `audio`.
    const qint64 nanos = pictures ? sample.video.hostNanos : sample.audio.hostNanos;
    if (nanos == media::noTime)
        return;
    const double time = double(nanos) / 1e9;
    // Drops samples stamped a minute or more ahead of the host clock: with the clock at 1000 s,
    // 1059.9 passes and 1060 doesn't. There is no lower bound here.
    if (!(time < media::hostSeconds() + 60))
        return;
    std::shared_ptr<RecordingTake> take;
    {
        // The take is chosen under the lock but fed outside it, so a slow append doesn't hold up
        // state() or a stop. The copied pointer keeps the take alive meanwhile.
        const std::lock_guard guard(lock_);
        // Samples count while starting too, because waitFirstFrame() waits for them to show up in
        // the take's timeline. A stopped camera and a muted microphone are filtered per track; the
        // other tracks go on.
        if ((state_ == State::starting || state_ == State::running) && current_ &&
            !(track == RecordingTakeTrack::camera && cameraStopped_) &&
            !(track == RecordingTakeTrack::microphone && muted_))
            take = current_;
    }
    if (!take)
        return;
    switch (track) {
    case RecordingTakeTrack::sound:
    case RecordingTakeTrack::microphone:
        take->appendAudio(sample.audio, track);
        break;
    // With a processor both picture tracks go to it and return as one stream through
    // appendProcessed(). Without one, the screen and the camera are written to the take
    // separately.
    case RecordingTakeTrack::video:
        if (frames_)
            frames_->main(sample.video);
        else
            take->appendVideo(sample.video);
        break;
    case RecordingTakeTrack::camera:
        if (frames_)
            frames_->camera(sample.video);
        else
            take->appendCamera(sample.video);
        break;
    }
}

// Processed pictures can arrive after the stop has begun. With an end at 100.0 s, one of 99.98 s
// still goes into the closing take, and one of 100.0 s or without a time is dropped. A discard
// sets no end, so nothing more is appended then.
void RecordingSession::appendProcessed(const media::VideoSample& picture)
{
    const double time = picture.hostSeconds();
    std::shared_ptr<RecordingTake> take;
    {
        const std::lock_guard guard(lock_);
        if (state_ == State::starting || state_ == State::running)
            take = current_;
        else if (state_ == State::ending && endHost_ && picture.hasTime() && time < *endHost_)
            take = closing_;
    }
    if (take)
        take->appendVideo(picture);
}

void RecordingSession::watch(const std::shared_ptr<RecordingTake>& take)
{
    const std::weak_ptr<RecordingSession> weakSession = weak_from_this();
    const std::weak_ptr<RecordingTake> weakTake = take;
    // The take holds this handler, so a strong pointer to the take in it would be a cycle.
    take->setOnFailure([weakSession, weakTake](const QString& error) {
        const std::shared_ptr<RecordingSession> self = weakSession.lock();
        const std::shared_ptr<RecordingTake> failing = weakTake.lock();
        if (!self || !failing)
            return;
        {
            const std::lock_guard guard(self->lock_);
            // Reported only for the take now being recorded, and only while running: a take that a
            // restart has replaced, or one whose recording is ending, stays silent.
            if (self->state_ != State::running || self->current_ != failing)
                return;
        }
        // The lock is already let go, so the handler of the event may call the session's locked
        // getters.
        self->report({Event::Kind::writeFailed, isDiskFull(error)});
    });
}

// Runs the handler on the calling thread, while post() carries the event to the main thread first
// and drops it if the session is gone by then.
void RecordingSession::report(const Event& event)
{
    if (onEvent)
        onEvent(event);
}

void RecordingSession::post(const Event& event)
{
    const std::weak_ptr<RecordingSession> weak = weak_from_this();
    onMainThread([weak, event] {
        if (const std::shared_ptr<RecordingSession> self = weak.lock())
            self->report(event);
    });
}

// ---- start

void RecordingSession::makeReadyTake(
    std::function<void(std::shared_ptr<RecordingTake>, QString)> done)
{
    QString error;
    // The factory runs on the calling thread. Without a factory, or when it returns null, `done`
    // is called at once, before this method returns.
    const std::shared_ptr<RecordingTake> take =
        releasedOnMainThread(makeTake_ ? makeTake_(&error) : nullptr);
    if (!take) {
        done(nullptr, error);
        return;
    }
    {
        const std::lock_guard guard(lock_);
        // Published before the slow preparation begins, so activeFolder() names the folder from
        // then on.
        preparing_ = take;
    }
    // Written by the background step and read in the main thread's step, which is queued only
    // after the first has returned, so it needs no lock.
    auto failure = std::make_shared<std::optional<QString>>();
    aside([take, failure] { *failure = take->prepare(); },
          [self = shared_from_this(), take, failure, done = std::move(done)] {
              {
                  const std::lock_guard guard(self->lock_);
                  // Another preparation may have put its own take here in the meantime; that one
                  // must stay.
                  if (self->preparing_ == take)
                      self->preparing_ = nullptr;
              }
              // Any engaged value counts as a failure, even with an empty text. The take isn't
              // passed on then.
              if (*failure)
                  done(nullptr, **failure);
              else
                  done(take, {});
          });
}

// A session makes one recording: nothing sets the state back to idle, so a second start is
// refused. `done` gets nullopt on success and otherwise the failure.
void RecordingSession::start(double firstFrameTimeout, Failed done)
{
    {
        const std::lock_guard guard(lock_);
        if (state_ != State::idle) {
            done(failureOf(RecordingError::stopped));
            return;
        }
        state_ = State::starting;
    }
    const std::shared_ptr<RecordingSession> self = shared_from_this();
    makeReadyTake([self, firstFrameTimeout, done](std::shared_ptr<RecordingTake> take,
                                                  const QString& error) {
        if (take) {
            self->startTake(take, firstFrameTimeout, done);
            return;
        }
        bool overtaken = false;
        {
            const std::lock_guard guard(self->lock_);
            // A stop or discard during the preparation has already moved the state on and will
            // finish it. This branch then leaves the state alone and answers `stopped` instead of
            // the preparation's error.
            overtaken = self->state_ != State::starting;
            if (!overtaken)
                self->state_ = State::ended;
        }
        done(overtaken ? failureOf(RecordingError::stopped)
                       : RecordingSessionFailure{std::nullopt, error});
    });
}

void RecordingSession::startTake(const std::shared_ptr<RecordingTake>& take,
                                 double firstFrameTimeout, Failed done)
{
    watch(take);
    bool overtaken = false;
    {
        // Checking the state and storing the take under one lock leaves no gap: an ending either
        // comes first and is noticed here, or comes later and finds the take in current_.
        const std::lock_guard guard(lock_);
        if (state_ != State::starting)
            overtaken = true;
        else
            current_ = take;
    }
    if (overtaken) {
        // Its writers may still be finishing what the preparation began: the folder goes once
        // they are done (or their limit has passed), before the start answers.
        take->discard(scheduler_, limits.writers,
                      [done] { done(failureOf(RecordingError::stopped)); });
        return;
    }
    // The sources start one after another, microphone, camera, then screen. With the screen last,
    // slow optional devices don't use up the time allowed for the first frame.
    const std::shared_ptr<RecordingSession> self = shared_from_this();
    startOptional(microphone_, microphoneEvents(), QStringLiteral("microphone"),
                  Event::Kind::microphoneMissing, [self, firstFrameTimeout, done] {
                      auto screen = [self, firstFrameTimeout, done] {
                          self->startScreen(firstFrameTimeout, done);
                      };
                      // Once an ending has begun the camera isn't started any more; startScreen()
                      // then sees the changed state and answers `stopped`.
                      if (self->camera_ && self->state() == State::starting)
                          self->startOptional(self->camera_, self->cameraEvents(),
                                              QStringLiteral("camera"),
                                              Event::Kind::cameraMissing, screen);
                      else
                          screen();
                  });
}

// A source that is absent, refuses or is late doesn't fail the recording: `then` runs in each
// case, after the matching event has been posted for the last two.
void RecordingSession::startOptional(const std::shared_ptr<RecordingSource>& source,
                                     RecordingSource::Events events, const QString& name,
                                     Event::Kind missing, std::function<void()> then)
{
    if (!source) {
        then();
        return;
    }
    const std::shared_ptr<RecordingSession> self = shared_from_this();
    startSource(source, std::move(events),
                [self, source, name, missing,
                 then = std::move(then)](std::optional<RecordingSource::Result> outcome) {
                    if (!outcome) {
                        Log::error(QStringLiteral("Recording without the %1: it didn't start in time")
                                       .arg(name));
                        self->post({missing, false});
                        // The late start may still get through, so the source is stopped to keep
                        // it from running unused. stop() can therefore come while start() hasn't
                        // returned. Nobody waits for the answer, and the recording goes on at
                        // once.
                        RecordingDeadline::run<bool>(
                            self->scheduler_, self->limits.sources,
                            [source, queue = self->queue_] {
                                source->stop();
                                return true;
                            },
                            [](std::optional<bool>) {});
                    } else if (*outcome) {
                        Log::error(QStringLiteral("Recording without the %1: %2").arg(name, (*outcome)->reason));
                        self->post({missing, false});
                    }
                    then();
                });
}

void RecordingSession::startScreen(double firstFrameTimeout, Failed done)
{
    if (state() != State::starting) {
        done(failureOf(RecordingError::stopped));
        return;
    }
    const std::shared_ptr<RecordingSession> self = shared_from_this();
    startSource(screen_, screenEvents(),
                [self, firstFrameTimeout, done](std::optional<RecordingSource::Result> outcome) {
                    if (!outcome) {
                        // A screen that doesn't start in time is answered like one that delivers
                        // no picture, with noFirstFrame.
                        Log::error(QStringLiteral("Recording: the screen capture didn't start in time"));
                        self->discard([done] { done(failureOf(RecordingError::noFirstFrame)); });
                        return;
                    }
                    if (*outcome) {
                        // The failure is copied out because the answer comes only after discard()
                        // has stopped the sources and removed the take's folder.
                        const RecordingSessionFailure failure{(*outcome)->error, (*outcome)->reason};
                        self->discard([done, failure] { done(failure); });
                        return;
                    }
                    // Seconds from the screen's start on the scheduler's clock.
                    self->waitFirstFrame(self->scheduler_.clock().now()
                                             + RecordingDeadline::delayOf(firstFrameTimeout),
                                         done);
                });
}

// Looks again every 10 ms until the take's timeline has a part, which is what turns starting into
// running. With 25 ms to go, it looks at about 0, 10, 20 and 30 ms, and the last look gives up.
void RecordingSession::waitFirstFrame(platform::TimePoint deadline, Failed done)
{
    const std::shared_ptr<RecordingTake> take = current();
    // Tested before the deadline, so a frame that arrived just in time counts even if this look
    // comes late.
    if (take && !take->timeline().parts.empty()) {
        bool started = false;
        {
            const std::lock_guard guard(lock_);
            // A stop may have come between the look at the take and this lock. The state must not
            // go back to running then, and the start answers `stopped`.
            if (state_ == State::starting) {
                state_ = State::running;
                started = true;
            }
        }
        done(started ? std::nullopt : std::optional(failureOf(RecordingError::stopped)));
        return;
    }
    if (state() != State::starting) {
        done(failureOf(RecordingError::stopped));
        return;
    }
    if (scheduler_.clock().now() < deadline) {
        const std::shared_ptr<RecordingSession> self = shared_from_this();
        scheduler_.after(std::chrono::milliseconds(10),
                         [self, deadline, done] { self->waitFirstFrame(deadline, done); });
        return;
    }
    discard([done] { done(failureOf(RecordingError::noFirstFrame)); });
}

// ---- pause, resume, camera

void RecordingSession::afterFrames(double host, std::function<void()> action)
{
    // Without a processor no picture is on its way, so the action can run on the spot.
    if (!frames_) {
        action();
        return;
    }
    // Whichever comes first, the flush or its limit, takes the claim and runs the action; the
    // other finds it taken. So the action runs once even if the flush answers late.
    const auto claim = std::make_shared<RecordingClaim>();
    frames_->flush(host, [claim, action] {
        if (claim->claim())
            action();
    });
    scheduler_.after(RecordingDeadline::delayOf(limits.queue), [claim, action] {
        if (claim->claim()) {
            Log::error(QStringLiteral("Recording: the camera's pictures weren't handed over in time"));
            action();
        }
    });
}

// Waits in two steps: first the processor hands over its pictures up to `host`, then the act joins
// the queue behind them. Acting directly could pause the take before pictures from earlier than
// `host` were appended.
void RecordingSession::withRunningTake(double host, std::function<void(RecordingTake&)> act)
{
    const std::weak_ptr<RecordingSession> weak = weak_from_this();
    afterFrames(host, [weak, act = std::move(act)] {
        const std::shared_ptr<RecordingSession> self = weak.lock();
        if (!self)
            return;
        self->queue_->async([weak, act] {
            const std::shared_ptr<RecordingSession> alive = weak.lock();
            if (!alive)
                return;
            std::shared_ptr<RecordingTake> take;
            {
                const std::lock_guard guard(alive->lock_);
                // Read when the block runs, not when it was asked for. A pause overtaken by a stop
                // does nothing, and one overtaken by a restart acts on the new take.
                if (alive->state_ == State::running)
                    take = alive->current_;
            }
            if (take)
                act(*take);
        });
    });
}

// The caller's `host` is handed through unchanged, so the take learns the moment that was asked
// for, however long the flush and the queue took.
void RecordingSession::pause(double host)
{
    withRunningTake(host, [host](RecordingTake& take) { take.pause(host); });
}

void RecordingSession::resume(double host)
{
    withRunningTake(host, [host](RecordingTake& take) { take.resume(host); });
}

void RecordingSession::stopCamera(std::function<void()> done)
{
    // Stays true when there is no camera, which makes that case answer like a camera already
    // stopped.
    bool was = true;
    if (camera_) {
        const std::lock_guard guard(lock_);
        was = cameraStopped_;
        // Set before the device is asked to stop, so that receive() drops its last samples and
        // cameraEvents() doesn't report the stop as a loss. The flag isn't cleared again: after a
        // restart the camera stays off.
        cameraStopped_ = true;
    }
    // A second call answers at once, even while the first call's stop is still running.
    if (was) {
        if (done)
            done();
        return;
    }
    RecordingDeadline::run<bool>(
        scheduler_, limits.sources,
        [camera = camera_, queue = queue_] {
            camera->stop();
            return true;
        },
        [done = std::move(done)](std::optional<bool> stopped) {
            if (!stopped)
                Log::error(QStringLiteral("Recording: the camera didn't stop in time"));
            if (done)
                done();
        });
}

// ---- source events and the screen retry

RecordingSource::Events RecordingSession::microphoneEvents()
{
    const std::weak_ptr<RecordingSession> weak = weak_from_this();
    return [weak](const RecordingSourceEvent& event) {
        const std::shared_ptr<RecordingSession> self = weak.lock();
        // Microphone losses count only while running; an event during the start is dropped.
        if (!self || self->state() != State::running)
            return;
        if (event.kind == RecordingSourceEvent::Kind::lost)
            self->report({Event::Kind::microphoneLost, false});
        else if (event.kind == RecordingSourceEvent::Kind::back)
            self->report({Event::Kind::microphoneBack, false});
    };
}

RecordingSource::Events RecordingSession::cameraEvents()
{
    const std::weak_ptr<RecordingSession> weak = weak_from_this();
    return [weak](const RecordingSourceEvent& event) {
        const std::shared_ptr<RecordingSession> self = weak.lock();
        if (!self || event.kind != RecordingSourceEvent::Kind::lost)
            return;
        {
            const std::lock_guard guard(self->lock_);
            // Unlike the microphone's, a camera loss counts while starting as well, since the
            // camera is up before the screen is. A camera stopped on purpose isn't reported.
            if ((self->state_ != State::running && self->state_ != State::starting)
                || self->cameraStopped_)
                return;
        }
        self->report({Event::Kind::cameraLost, false});
    };
}

RecordingSource::Events RecordingSession::screenEvents()
{
    const std::weak_ptr<RecordingSession> weak = weak_from_this();
    return [weak](const RecordingSourceEvent& event) {
        const std::shared_ptr<RecordingSession> self = weak.lock();
        if (!self || self->state() != State::running)
            return;
        switch (event.kind) {
        case RecordingSourceEvent::Kind::lost:
            self->report({Event::Kind::targetLost, false});
            break;
        case RecordingSourceEvent::Kind::hidden:
            self->report({Event::Kind::targetHidden, false});
            break;
        case RecordingSourceEvent::Kind::interrupted:
            // An interruption by the user is final and reported with true. Others are retried
            // first, and reported with false if the retries fail.
            if (event.byUser)
                self->report({Event::Kind::stoppedBySystem, true});
            else
                self->retry();
            break;
        case RecordingSourceEvent::Kind::back:
            break;
        }
    };
}

void RecordingSession::retry()
{
    {
        const std::lock_guard guard(lock_);
        // Further interruptions during a series are ignored, so two series never run side by side.
        if (state_ != State::running || retrying_)
            return;
        retrying_ = true;
    }
    const std::shared_ptr<RecordingSession> self = shared_from_this();
    // The first attempt waits retryDelay, the second twice and the third four times that after the
    // failure before it. With a delay of 1 s the waits are 1, 2 and 4 s.
    scheduler_.after(RecordingDeadline::delayOf(retryDelay), [self] { self->retryAttempt(1); });
}

void RecordingSession::endRetry()
{
    const std::lock_guard guard(lock_);
    retrying_ = false;
}

void RecordingSession::retryAttempt(int attempt)
{
    if (state() != State::running) {
        endRetry();
        return;
    }
    const std::shared_ptr<RecordingSession> self = shared_from_this();
    RecordingDeadline::run<RecordingSource::Result>(
        scheduler_, limits.start, [screen = screen_] { return screen->restart(); },
        [self, attempt](std::optional<RecordingSource::Result> outcome) {
            // restart() may take up to its limit, and the recording can end meanwhile. The result
            // no longer matters then, but the flag must still be cleared.
            if (self->state() != State::running) {
                self->endRetry();
                return;
            }
            // Success is an outcome that arrived and holds no error; nullopt means the restart
            // didn't answer in time.
            if (outcome && !*outcome) {
                Log::info(QStringLiteral("Recording: capture restarted (attempt %1)").arg(attempt));
                self->endRetry();
                return;
            }
            if (!outcome)
                Log::error(QStringLiteral("Recording: restart %1 didn't answer in time").arg(attempt));
            else
                Log::error(QStringLiteral("Recording: restart %1 failed: %2").arg(attempt).arg((*outcome)->reason));
            if (attempt >= 3) {
                const std::weak_ptr<RecordingSession> weak = self;
                // The state is tested again on the main thread, because a stop may have come
                // before its turn; the event would then be about a recording already ending.
                onMainThread([weak] {
                    const std::shared_ptr<RecordingSession> alive = weak.lock();
                    if (alive && alive->state() == State::running)
                        alive->report({Event::Kind::stoppedBySystem, false});
                });
                self->endRetry();
                return;
            }
            self->scheduler_.after(
                RecordingDeadline::delayOf(std::pow(2.0, attempt) * self->retryDelay),
                [self, attempt] { self->retryAttempt(attempt + 1); });
        });
}

// ---- ending and restarting

std::shared_ptr<RecordingTake> RecordingSession::beginEnding(std::optional<double> host, bool* ended)
{
    // The one way into `ending`. The state is tested and changed under one lock, so of a stop and
    // a discard arriving together only one goes on.
    const std::lock_guard guard(lock_);
    if (state_ != State::starting && state_ != State::running) {
        *ended = false;
        // Null is returned here and also when the recording ends before it has a take, so callers
        // need `ended` to tell the two apart.
        return nullptr;
    }
    *ended = true;
    state_ = State::ending;
    // Lets appendProcessed() accept pictures from before the stop; a discard passes nullopt and so
    // shuts them out.
    endHost_ = host;
    // With current_ empty, receive() feeds the take no more, while closing_ keeps its folder
    // visible to the getters.
    closing_ = std::move(current_);
    current_ = nullptr;
    return closing_;
}

// Asks all the sources without waiting for one before the next, so slow ones share about one limit
// instead of adding up. `done` runs once, after the last answer.
void RecordingSession::stopSources(std::function<void()> done)
{
    struct Stops {
        std::array<std::optional<bool>, 3> stopped;
        int answered = 0;
        std::function<void()> done;
    };
    const auto stops = std::make_shared<Stops>();
    stops->done = std::move(done);
    const std::array<std::shared_ptr<RecordingSource>, 3> sources{screen_, microphone_, camera_};
    for (std::size_t index = 0; index < sources.size(); ++index) {
        auto answer = [stops, index](std::optional<bool> stopped) {
            stops->stopped[index] = stopped.value_or(false);
            // Counts to three because an absent source answers too. The count has no lock and
            // relies on the answers coming one at a time.
            if (++stops->answered < 3)
                return;
            // In the same order as `sources`, since the index of the answer picks the message.
            static const std::array<const char*, 3> late{
                "Recording: the screen capture didn't stop in time",
                "Recording: the microphone didn't stop in time",
                "Recording: the camera didn't stop in time",
            };
            for (std::size_t which = 0; which < late.size(); ++which)
                if (!*stops->stopped[which])
                    Log::error(QString::fromLatin1(late[which]));
            // Moved out so that what the callback holds goes when this call ends, and not with the
            // last copy of the shared record.
            const std::function<void()> then = std::move(stops->done);
            then();
        };
        const std::shared_ptr<RecordingSource>& source = sources[index];
        if (!source) {
            answer(true);
            continue;
        }
        // A source may get stop() here a second time, after stopCamera() or after a start that
        // came too late.
        RecordingDeadline::run<bool>(
            scheduler_, limits.sources,
            [source, queue = queue_] {
                source->stop();
                return true;
            },
            answer);
    }
}

// Goes in fixed order: flush the processor, close the take on the queue, stop the sources, wait
// for the writers. With limits of 2 s for the queue, 3 s for the sources and 10 s for the writers,
// that adds up to about 2 + 4 + 3 + 10 = 19 s at worst. `done` gets the take, or null if nothing
// was recorded or no recording was under way.
void RecordingSession::stop(double host, std::function<void(std::shared_ptr<RecordingTake>)> done)
{
    bool ended = false;
    const std::shared_ptr<RecordingTake> take = beginEnding(host, &ended);
    if (!ended) {
        done(nullptr);
        return;
    }
    const platform::TimePoint began = scheduler_.clock().now();
    const std::shared_ptr<RecordingSession> self = shared_from_this();
    // The recording ended while its take was still being prepared. Only the sources need stopping
    // here; startTake() finds the state changed and discards the take itself.
    if (!take) {
        stopSources([self, began, done] {
            {
                const std::lock_guard guard(self->lock_);
                self->state_ = State::ended;
            }
            Log::info(QStringLiteral("Recording: stopped in %1 s")
                          .arg(secondsText(self->scheduler_.clock().now() - began)));
            done(nullptr);
        });
        return;
    }
    std::optional<QJsonObject> cameraStyle;
    {
        const std::lock_guard guard(lock_);
        cameraStyle = cameraStyle_;
    }
    auto closeOnQueue = [self, take, host, began, done, cameraStyle] {
        self->onQueue<bool>(
            [take, host, cameraStyle] {
                // Closing comes last, after the end and the style are set. Its answer decides in
                // finishStop() whether the take is kept or deleted.
                take->stopAt(host);
                if (cameraStyle)
                    take->setCameraStyle(*cameraStyle);
                return take->close();
            },
            [self, take, began, done](std::optional<bool> closed) {
                bool recorded = false;
                if (closed) {
                    recorded = *closed;
                } else {
                    // The close gave no answer in time, so the timeline decides instead: a take
                    // with at least one part is worth saving.
                    recorded = !take->timeline().parts.empty();
                    Log::error(QStringLiteral("Recording: the recording queue didn't answer in time; "
                                              "saving what is on disk"));
                }
                // The sources are stopped only after the close, so a slow device doesn't delay it.
                // Their samples go nowhere by now, as current_ is empty.
                self->stopSources([self, take, recorded, began, done] {
                    self->finishStop(take, recorded, began, done);
                });
            });
    };
    if (!frames_) {
        closeOnQueue();
        return;
    }
    RecordingDeadline::wait<bool>(
        scheduler_, limits.queue,
        [frames = frames_, host](std::function<void(bool)> answer) {
            frames->flush(host, [answer] { answer(true); });
        },
        [closeOnQueue](std::optional<bool> flushed) {
            if (!flushed)
                Log::error(QStringLiteral("Recording: the camera's pictures weren't handed over in time"));
            // Runs after a flush that timed out as well: pictures may be missing then, but the
            // take still gets closed.
            closeOnQueue();
        });
}

void RecordingSession::finishStop(const std::shared_ptr<RecordingTake>& take, bool recorded,
                                  platform::TimePoint began,
                                  std::function<void(std::shared_ptr<RecordingTake>)> done)
{
    const std::shared_ptr<RecordingSession> self = shared_from_this();
    RecordingDeadline::wait<bool>(
        scheduler_, limits.writers,
        [take](std::function<void(bool)> answer) {
            // Held until its writers are done, so that its last holder never waits for hung
            // ones.
            take->whenWritersDone([answer, take] { answer(true); });
        },
        [self, take, recorded, began, done](std::optional<bool> finished) {
            if (!finished)
                Log::error(QStringLiteral("Recording: pieces not finished in time; saving what is on disk"));
            {
                const std::lock_guard guard(self->lock_);
                // Set before `done` is called, so the caller already sees the ended state in its
                // callback.
                self->state_ = State::ended;
            }
            Log::info(QStringLiteral("Recording: stopped in %1 s")
                          .arg(secondsText(self->scheduler_.clock().now() - began)));
            if (recorded) {
                done(take);
                return;
            }
            // The wait for the writers is already over, by their answer or by the limit, so no
            // further time is given.
            take->discard(std::chrono::milliseconds(0));
            {
                const std::lock_guard guard(self->lock_);
                self->closing_ = nullptr;
            }
            done(nullptr);
        });
}

void RecordingSession::discard(std::function<void()> done)
{
    bool ended = false;
    // No end time, as nothing of the take is to be kept.
    const std::shared_ptr<RecordingTake> take = beginEnding(std::nullopt, &ended);
    // No recording is under way, or another call is already ending it. `done` runs at once in both
    // cases and doesn't wait for that other ending.
    if (!ended) {
        if (done)
            done();
        return;
    }
    const platform::TimePoint began = scheduler_.clock().now();
    const std::shared_ptr<RecordingSession> self = shared_from_this();
    auto finish = [self, began, done] {
        {
            const std::lock_guard guard(self->lock_);
            self->state_ = State::ended;
            self->closing_ = nullptr;
        }
        Log::info(QStringLiteral("Recording: deleted in %1 s")
                      .arg(secondsText(self->scheduler_.clock().now() - began)));
        if (done)
            done();
    };
    // As in stop(), a take still in preparation is left to startTake().
    if (!take) {
        stopSources(finish);
        return;
    }
    onQueue<bool>(
        [take] {
            // On the queue, so that the cancelling comes after the appends already waiting there.
            take->cancelWriters();
            return true;
        },
        [self, take, finish](std::optional<bool> cancelled) {
            if (!cancelled)
                Log::error(QStringLiteral("Recording: the recording queue didn't answer in time; "
                                          "deleting the take anyway"));
            self->stopSources([self, take, finish] {
                const std::chrono::milliseconds limit = millisecondsOf(self->limits.writers);
                // The folder is removed only after the writers are done, since one still at work
                // could write into it. The same limit bounds the wait inside the take and the call
                // around it, and the removal follows whatever the answer is.
                RecordingDeadline::run<bool>(
                    self->scheduler_, self->limits.writers,
                    [take, limit] { return take->writersDone(limit); },
                    [take, finish](std::optional<bool>) {
                        QDir(take->folder()).removeRecursively();
                        finish();
                    });
            });
        });
}

void RecordingSession::restart(double host, Failed done)
{
    if (state() != State::running) {
        done(failureOf(RecordingError::stopped));
        return;
    }
    const std::shared_ptr<RecordingSession> self = shared_from_this();
    // The current take goes on recording while the fresh one is prepared. If the preparation
    // fails, the old recording simply continues and `done` gets the error.
    makeReadyTake([self, host, done](std::shared_ptr<RecordingTake> fresh, const QString& error) {
        if (!fresh) {
            done(RecordingSessionFailure{std::nullopt, error});
            return;
        }
        self->swapTake(fresh, host, done);
    });
}

void RecordingSession::swapTake(const std::shared_ptr<RecordingTake>& fresh, double host,
                                Failed done)
{
    watch(fresh);
    struct Outcome {
        bool swapped = false;
        std::shared_ptr<RecordingTake> previous;
    };
    const std::shared_ptr<RecordingSession> self = shared_from_this();
    // The swap is a block on the queue, so no processed picture, pause or close queued there can
    // fall in the middle of it.
    onQueue<Outcome>(
        [self, fresh, host] {
            Outcome outcome;
            {
                const std::lock_guard guard(self->lock_);
                // The recording may have ended during the preparation. The outcome then stays
                // unswapped, and the fresh take is discarded below.
                if (self->state_ != State::running)
                    return outcome;
                outcome.previous = std::move(self->current_);
                self->current_ = fresh;
            }
            outcome.swapped = true;
            if (outcome.previous) {
                // The fresh take begins with the last picture of the old one at `host`, so it has
                // a picture even if the screen delivers no new one for a while.
                if (const std::optional<media::VideoSample>& last = outcome.previous->latestFrame())
                    fresh->begin(*last, host);
                // Only after its last picture has been read, and after current_ points to the
                // fresh take, so the session no longer sends new samples to the old one.
                outcome.previous->cancelWriters();
            }
            return outcome;
        },
        [self, fresh, done](std::optional<Outcome> outcome) {
            if (outcome && outcome->swapped) {
                if (const std::shared_ptr<RecordingTake> previous = outcome->previous) {
                    const std::chrono::milliseconds limit = millisecondsOf(self->limits.writers);
                    const QString folder = previous->folder();
                    // The old folder is cleaned up on a separate thread, and `done` is called
                    // without waiting for it. The empty second step still has a use: it holds the
                    // old take until the main thread.
                    aside(
                        [previous, limit, folder] {
                            previous->writersDone(limit);
                            QDir(folder).removeRecursively();
                        },
                        [previous] {});
                }
                done(std::nullopt);
                return;
            }
            Log::info(QStringLiteral("Recording: restart refused, the recording is ending"));
            const std::chrono::milliseconds limit = millisecondsOf(self->limits.writers);
            // Discarding can wait for the writers up to the limit, so it runs off the main thread;
            // the refusal is answered only after it has returned.
            aside([fresh, limit] { fresh->discard(limit); },
                  [fresh, done] { done(failureOf(RecordingError::stopped)); });
        });
}
