#pragma once

#include <QObject>

namespace platform {

// The machine going to sleep and waking up. Observers connect to the signals, which arrive on
// the main thread; a backend that cannot see these moments simply never emits them.
class PowerEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PowerEvents() override;

signals:
    void willSleep();
    void didWake();
};

} // namespace platform
