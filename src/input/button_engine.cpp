/*
 * Keeps at most one pending press and settles it by the next event: a release, a second press, a
 * press of another button or a timer. down() records the press and acts at once only when nothing
 * else could still follow; up() drops a press already acted on, waits for a second click or
 * finishes it. Both timers capture the engine, so its destructor cancels them.
 */
#include "input/button_engine.h"

#include "core/seam.h"
#include "input/mouse_actions.h"
#include "platform/platform.h"
#include "platform/pointer.h"

namespace {

const ButtonMapping* firstOf(const QList<ButtonMapping>& mappings, PressKind press)
{
    // The first mapping of a kind wins. The pointer leads into the caller's list and is null when
    // there is none.
    for (const ButtonMapping& mapping : mappings) {
        if (mapping.press == press)
            return &mapping;
    }
    return nullptr;
}

void cancelTimer(platform::TimerId& timer)
{
    if (timer == platform::TimerId::none)
        return;
    // An engine may be destroyed after the platform is gone; then there is no scheduler to ask and
    // only the id is cleared.
    if (platform::Platform* platform = platform::Platform::currentIfInstalled())
        platform->scheduler().cancel(timer);
    timer = platform::TimerId::none;
}

} // namespace

ButtonEngine::~ButtonEngine()
{
    stopLongTimer();
    stopDoubleTimer();
}

ButtonEngine& ButtonEngine::shared()
{
    return Seam<ButtonEngine>::current();
}

void ButtonEngine::install(ButtonEngine* instance)
{
    Seam<ButtonEngine>::install(instance);
}

void ButtonEngine::down(qint64 button, const QList<ButtonMapping>& mappings)
{
    // The second press of a double click: the first press's mappings decide.
    if (pending_ && pending_->button == button && doubleTimer_ != platform::TimerId::none) {
        stopDoubleTimer();
        pending_->clicks = 2;
        if (const ButtonMapping* doubleClick =
                firstOf(pending_->mappings, PressKind::doubleClick)) {
            const MouseAction action = doubleClick->action;
            pending_->longFired = true;
            pending_->clicks = 1;
            MouseActions::perform(action);
        }
        return;
    }

    // A press of another button during the double-click wait settles the first one as a single
    // click now, so the actions keep the order of the presses.
    finishPending();
    // A long press still timed for an earlier press ends with it.
    stopLongTimer();
    pending_ = Pending{button, mappings, false, 1, ++presses_};

    if (const ButtonMapping* longPress = firstOf(mappings, PressKind::longPress)) {
        const MouseAction action = longPress->action;
        const quint64 serial = pending_->serial;
        longTimer_ = platform::Platform::current().scheduler().after(
            platform::seconds(longPressSeconds), [this, action, serial] {
                // This timer has fired, so its id is forgotten first and nobody cancels it later.
                longTimer_ = platform::TimerId::none;
                if (!pending_ || pending_->serial != serial)
                    return;
                pending_->longFired = true;
                MouseActions::perform(action);
            });
        return;
    }
    if (firstOf(mappings, PressKind::doubleClick))
        return;
    if (const ButtonMapping* click = firstOf(mappings, PressKind::click)) {
        const MouseAction action = click->action;
        // Only a click is mapped, so there is nothing to wait for. The flag makes the release do
        // nothing, else the action would run twice.
        pending_->longFired = true;
        MouseActions::perform(action);
    }
}

void ButtonEngine::up(qint64 button)
{
    if (!pending_ || pending_->button != button)
        return;
    stopLongTimer();
    if (pending_->longFired) {
        pending_.reset();
        return;
    }
    if (pending_->clicks == 1 && firstOf(pending_->mappings, PressKind::doubleClick)) {
        const platform::Platform& platform = platform::Platform::current();
        // The press stays pending during the wait: down() needs it, with the running timer, to
        // recognise the second press.
        doubleTimer_ = platform.scheduler().after(
            platform::seconds(platform.pointer().doubleClickInterval()), [this] {
                doubleTimer_ = platform::TimerId::none;
                finishPending();
            });
        return;
    }
    finishPending();
}

void ButtonEngine::finishPending()
{
    stopDoubleTimer();
    if (!pending_)
        return;
    // Taken out before acting, so that anything the action sets off finds no pending press and
    // cannot finish this one again.
    const Pending pending = std::move(*pending_);
    pending_.reset();
    if (pending.longFired)
        return;
    if (const ButtonMapping* click = firstOf(pending.mappings, PressKind::click)) {
        MouseActions::perform(click->action);
        return;
    }
    for (int i = 0; i < pending.clicks; ++i)
        MouseActions::postClick(int(pending.button));
}

void ButtonEngine::stopLongTimer()
{
    cancelTimer(longTimer_);
}

void ButtonEngine::stopDoubleTimer()
{
    cancelTimer(doubleTimer_);
}
