/*
 * Counts down once a second and reports through a callback whether zero was reached or the count
 * was cancelled. run() shows the window, announces the first number and starts a repeating timer;
 * tick() then lowers the model until it or cancel() leaves the counting state and hands over to
 * finish(). Of the services, the scheduler is required and the others are skipped when unset.
 */
#include "recorder/recording_countdown.h"

#include "platform/platform.h"
#include "platform/system_sounds.h"

#include <QCoreApplication>

#include <chrono>
#include <utility>

namespace RecordingSounds {

void play(Kind kind)
{
    platform::Platform* platform = platform::Platform::currentIfInstalled();
    platform::SystemSounds* sounds = platform ? platform->systemSounds() : nullptr;
    if (!sounds)
        return;
    sounds->play(kind == Kind::tick ? platform::SystemSounds::Sound::tink
                                    : platform::SystemSounds::Sound::pop);
}

} // namespace RecordingSounds

QString RecordingCountdownModel::label(qint64 seconds)
{
    if (seconds == 0)
        return QCoreApplication::translate("RecordingCountdown", "Off");
    return QCoreApplication::translate("RecordingCountdown", "%1 s").arg(seconds);
}

RecordingCountdownController::RecordingCountdownController(qint64 seconds, bool sounds,
                                                           Services services, QObject* parent)
    : QObject(parent), sounds_(sounds), services_(std::move(services))
{
    Q_ASSERT(services_.scheduler);
    // Anything below 2, zero and negatives included, counts as 1, so at least one tick passes
    // before zero is reached.
    model_.remaining = seconds >= 2 ? seconds : 1;
    number_ = model_.remaining;
}

RecordingCountdownController::~RecordingCountdownController()
{
    *alive_ = false;
    // Destruction in mid-count stops the timer and closes the window, but drops the callback
    // without calling it.
    if (timer_ != platform::TimerId::none)
        services_.scheduler->cancel(timer_);
    if (windowShown_ && services_.closeWindow)
        services_.closeWindow();
}

QString RecordingCountdownController::spoken(qint64 number)
{
    return QCoreApplication::translate("RecordingCountdown", "Recording in %1").arg(number);
}

void RecordingCountdownController::run(std::function<void(bool)> done)
{
    done_ = std::move(done);
    if (services_.showWindow) {
        services_.showWindow(*this);
        windowShown_ = true;
    }
    announce();
    if (sounds_ && services_.play)
        services_.play(RecordingSounds::Kind::tick);
    // The timer holds only a weak pointer, so a tick that arrives after destruction returns
    // without touching this object.
    std::weak_ptr<bool> alive = alive_;
    timer_ = services_.scheduler->every(std::chrono::seconds(1), [this, alive] {
        if (!alive.expired())
            tick();
    });
}

void RecordingCountdownController::tick()
{
    if (model_.state != RecordingCountdownModel::State::counting)
        return;
    --model_.remaining;
    // From 3, the numbers 3, 2 and 1 are announced and the third tick ends here, so zero gets no
    // announcement and no sound.
    if (model_.remaining <= 0) {
        model_.remaining = 0;
        model_.state = RecordingCountdownModel::State::finished;
        finish(true);
        return;
    }
    number_ = model_.remaining;
    emit numberChanged(number_);
    announce();
    if (sounds_ && services_.play)
        services_.play(RecordingSounds::Kind::tick);
}

void RecordingCountdownController::cancel()
{
    if (model_.state != RecordingCountdownModel::State::counting)
        return;
    // Set before finish(), so a repeated cancel() or a late tick stops at its guard and can't
    // report twice.
    model_.state = RecordingCountdownModel::State::cancelled;
    finish(false);
}

void RecordingCountdownController::finish(bool reachedZero)
{
    if (timer_ != platform::TimerId::none) {
        services_.scheduler->cancel(timer_);
        timer_ = platform::TimerId::none;
    }
    if (windowShown_) {
        windowShown_ = false;
        if (services_.closeWindow)
            services_.closeWindow();
    }
    // The callback is handed to the scheduler instead of being called here; its lambda holds
    // nothing of this controller, which may be gone when it runs.
    std::function<void(bool)> done = std::exchange(done_, nullptr);
    if (done)
        services_.scheduler->after(platform::Duration::zero(),
                                   [done = std::move(done), reachedZero] { done(reachedZero); });
}

void RecordingCountdownController::announce()
{
    if (services_.announce)
        services_.announce(spoken(model_.remaining));
}
