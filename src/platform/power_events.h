#pragma once

#include <QObject>

namespace platform {

// The machine going to sleep and waking up, the screens waking, and the user's session becoming
// the active one again (after another user's). Observers connect to the signals, which arrive
// on the main thread; a backend that cannot see a moment simply never emits it.
class PowerEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PowerEvents() override;

signals:
    void willSleep();
    void didWake();
    void screensDidWake();
    void sessionDidBecomeActive();
};

} // namespace platform
