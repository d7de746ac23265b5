#pragma once

#include "platform/scheduler.h"

#include <QList>
#include <QMetaObject>
#include <QtGlobal>

#include <memory>

// The windows of other programs the user has had in front, most recent first, by window
// number; at most `limit`, never removed when a window closes. Fed by program activations, the
// window events' focus changes and the Alt-Tab switcher. Memory only. Main thread only.
class FocusHistory final {
public:
    static constexpr int limit = 300;
    // How long after an activation or a focus change the front window is looked at: a burst of
    // them costs one look.
    static constexpr platform::Duration settleDelay = std::chrono::milliseconds(150);

    FocusHistory() = default;
    ~FocusHistory();
    Q_DISABLE_COPY_MOVE(FocusHistory)

    // The program's one history.
    static FocusHistory& shared();

    // Follows program activations (on the installed platform's workspace) and records the
    // window in front now. Once: a second call does nothing.
    void start();
    bool isStarted() const { return bool(observer_); }
    // Moves the window to the front of the history.
    void use(quint32 windowID);
    // Forgets every window (a test starts from an empty history).
    void clear() { order_.clear(); }
    // Looks at the front window 0.15 s from now, replacing an earlier request.
    void noteSoon();
    // Records the front program's focused standard window, unless it is this program's.
    void noteFront();

    const QList<quint32>& order() const { return order_; }

private:
    void cancelPending();

    QList<quint32> order_;
    platform::TimerId pending_ = platform::TimerId::none;
    // The scheduler `pending_` belongs to.
    platform::Scheduler* pendingScheduler_ = nullptr;
    QMetaObject::Connection observer_;
    // Work handed to the scheduler or the workspace holds this weakly, and so never reaches
    // a history that is gone.
    std::shared_ptr<FocusHistory*> self_ = std::make_shared<FocusHistory*>(this);
};
