#pragma once

#include "platform/scheduler.h"

#include <QList>
#include <QMetaObject>
#include <QtGlobal>

// The windows of other programs the user has had in front, most recent first, by window
// number; at most `limit`, never removed when a window closes. Fed by program activations, the
// window events' focus changes and the Alt-Tab switcher. Memory only. Main thread only.
class FocusHistory final {
public:
    static constexpr int limit = 300;

    FocusHistory() = default;
    ~FocusHistory();
    Q_DISABLE_COPY_MOVE(FocusHistory)

    // The program's one history.
    static FocusHistory& shared();

    // Follows program activations and records the window in front now. Once.
    void start();
    // Moves the window to the front of the history.
    void use(quint32 windowID);
    // Looks at the front window 0.15 s from now, replacing an earlier request.
    void noteSoon();
    // Records the front program's focused standard window, unless it is this program's.
    void noteFront();

    const QList<quint32>& order() const { return order_; }

private:
    QList<quint32> order_;
    platform::TimerId pending_ = platform::TimerId::none;
    QMetaObject::Connection observer_;
};
