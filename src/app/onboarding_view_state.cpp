/*
 * Turns the guide's button presses and choices into a step, a few flags and the signals that
 * announce them. The setters compare before they write, so a signal stands for a real change. News
 * of permissions comes from the AccessWatcher and starts a timer, which takes the same move() as
 * the buttons.
 */
#include "app/onboarding_view_state.h"

#include "core/access_watcher.h"
#include "core/login_item.h"
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "settings/prefs_store.h"

#include <utility>

OnboardingViewState::OnboardingViewState(PrefsStore& store, AccessWatcher& permissions,
                                         std::function<void()> onFinish, QObject* parent)
    : QObject(parent), store_(store), permissions_(permissions), onFinish_(std::move(onFinish)),
      relauncher_([] { return AppLanguage::relaunch(); }), language_(AppLanguage::current())
{
    connect(&permissions_, &AccessWatcher::grantedChanged, this,
            &OnboardingViewState::grantedChanged);
}

OnboardingViewState::~OnboardingViewState()
{
    // The timers' callbacks hold this object, so they are cancelled before it goes. Ids stay in
    // the list after their timer has run, so cancel gets finished ones too.
    if (!platform::Platform::isInstalled())
        return;
    for (const platform::TimerId id : advances_)
        platform::Platform::current().scheduler().cancel(id);
}

void OnboardingViewState::setOpenAtLogin(bool on)
{
    if (openAtLogin_ == on)
        return;
    openAtLogin_ = on;
    emit openAtLoginChanged();
}

void OnboardingViewState::setLanguage(AppLanguage::Value language)
{
    if (language_ == language)
        return;
    language_ = language;
    emit languageChanged();
    // Checked after the signal, so that listeners follow the choice even when there is nothing to
    // store or ask.
    if (language == AppLanguage::current())
        return;
    AppLanguage::setCurrent(language);
    setAskRestart(true);
}

bool OnboardingViewState::isGranted(Permission::Value permission) const
{
    return permissions_.granted().value(permission, false);
}

void OnboardingViewState::requestAccess(Permission::Value permission)
{
    const bool pane = Permission::grantingWay(permission) == platform::GrantingWay::settingsPane;
    Permission::request(permission);
    Permission::openSettings(permission);
    // Where no settings pane takes over, the system has answered by now: look at once.
    if (!pane)
        permissions_.refresh();
    emit accessRequested(permission);
}

void OnboardingViewState::move(int delta)
{
    // At the welcome step move(-1) finds no step for the value, so the step stays and no signal is
    // sent.
    if (const auto next = OnboardingStep::fromRawValue(step_ + delta))
        setStep(*next);
}

OnboardingViewState::PrimaryButton OnboardingViewState::primaryButton() const
{
    switch (step_) {
    case OnboardingStep::welcome:
        return {tr("Get Started"), true};
    case OnboardingStep::ready:
        return {tr("Start Using Tavelin"), true};
    case OnboardingStep::accessibility:
    case OnboardingStep::inputMonitoring:
    case OnboardingStep::screenRecording:
        break;
    }
    // Only the three permission steps get here, and the result is dereferenced unchecked:
    // permission() must have a value for each of them.
    if (isGranted(*OnboardingStep::permission(step_)))
        return {tr("Continue"), true};
    if (step_ == OnboardingStep::screenRecording)
        return {tr("Skip"), false};
    return {tr("Skip for Now"), false};
}

void OnboardingViewState::triggerPrimary()
{
    if (step_ == OnboardingStep::ready)
        finish();
    else
        move(+1);
}

void OnboardingViewState::restartNow()
{
    // The question is taken down first, so a failed restart leaves the guide usable and without
    // it.
    setAskRestart(false);
    if (!relauncher_())
        emit restartFailed();
}

void OnboardingViewState::restartLater()
{
    setAskRestart(false);
}

void OnboardingViewState::finish()
{
    if (finished_)
        return;
    // Set before the calls below, so that a second press, or a call made from within onFinish_,
    // does nothing.
    finished_ = true;
    if (openAtLogin_ != LoginItem::isRegistered())
        LoginItem::set(openAtLogin_);
    if (onFinish_)
        onFinish_();
}

void OnboardingViewState::setStep(OnboardingStep::Value step)
{
    if (step_ == step)
        return;
    step_ = step;
    emit stepChanged();
}

void OnboardingViewState::setAskRestart(bool ask)
{
    if (askRestart_ == ask)
        return;
    askRestart_ = ask;
    emit askRestartChanged();
}

void OnboardingViewState::grantedChanged()
{
    // Any new answer moves on from the page of a granted permission.
    const auto permission = OnboardingStep::permission(step_);
    if (!permission || !isGranted(*permission))
        return;
    // The step is kept by value and compared when the time is up. If the user has pressed Continue
    // meanwhile, the timer does nothing; of two answers 300 ms apart on one page, the first timer
    // moves on and the second finds another step.
    const OnboardingStep::Value shown = step_;
    auto& scheduler = platform::Platform::current().scheduler();
    advances_.push_back(scheduler.after(autoAdvanceDelay, [this, shown] {
        if (step_ == shown)
            move(+1);
    }));
}
