/*
 * Keeps a list of recently focused windows in order of use. An activation or a focus change asks
 * for a delayed look, and a further request restarts the delay, so the front window is read once
 * things settle. Callbacks reach the history through a weak pointer and do nothing after its end.
 */
#include "windows/focus_history.h"

#include "platform/platform.h"
#include "platform/workspace.h"
#include "windows/ax.h"

#include <QCoreApplication>
#include <QObject>

FocusHistory::~FocusHistory()
{
    QObject::disconnect(observer_);
    cancelPending();
}

FocusHistory& FocusHistory::shared()
{
    static FocusHistory instance;
    return instance;
}

void FocusHistory::start()
{
    if (observer_)
        return;
    observer_ = QObject::connect(&platform::Platform::current().workspace(),
                                 &platform::Workspace::applicationActivated,
                                 [self = std::weak_ptr<FocusHistory*>(self_)] {
                                     if (const auto alive = self.lock())
                                         (*alive)->noteSoon();
                                 });
    // Records the present window at once, since no activation signal will come for a program
    // already in front.
    noteFront();
}

void FocusHistory::use(quint32 windowID)
{
    // Removing before prepending keeps each number in the list once. When a 301st window comes in,
    // the one unused longest drops off the end.
    order_.removeAll(windowID);
    order_.prepend(windowID);
    if (order_.size() > limit)
        order_.resize(limit);
}

void FocusHistory::noteSoon()
{
    cancelPending();
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    pendingScheduler_ = &scheduler;
    pending_ = scheduler.after(settleDelay, [self = std::weak_ptr<FocusHistory*>(self_)] {
        if (const auto alive = self.lock()) {
            (*alive)->pending_ = platform::TimerId::none;
            (*alive)->pendingScheduler_ = nullptr;
            (*alive)->noteFront();
        }
    });
}

void FocusHistory::noteFront()
{
    const std::optional<platform::RunningApplication> front =
        platform::Platform::current().workspace().frontmostApplication();
    // Leaving out this program keeps its own panels and windows from pushing the user's last
    // window down the list.
    if (!front || front->processId == QCoreApplication::applicationPid())
        return;
    const std::optional<AX::AXElement> window = AX::focusedWindow(front->processId);
    if (!window || !AX::isStandard(*window))
        return;
    if (const std::optional<quint32> number = AX::windowNumber(*window))
        use(*number);
}

void FocusHistory::cancelPending()
{
    if (pending_ == platform::TimerId::none)
        return;
    // Only on the scheduler that holds it (a test may have put another platform in place since).
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    // The stored pointer is just compared, not followed, as its scheduler may be gone. If it
    // differs, the identifier is merely forgotten.
    if (platform && &platform->scheduler() == pendingScheduler_)
        platform->scheduler().cancel(pending_);
    pending_ = platform::TimerId::none;
    pendingScheduler_ = nullptr;
}
