#pragma once

#include <QByteArray>
#include <QObject>

namespace platform {

// The system's time zone chosen again, and its wall clock set (by hand, or stepped by time
// synchronisation): what clocks on screen must read again at once rather than at their next
// tick. The signals arrive on the main thread; a backend that cannot see a change never emits
// it.
class ClockChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ClockChanges() override;

    // The IANA name of the system's zone now ("Europe/Paris"); empty when it cannot be told.
    virtual QByteArray zoneName() const = 0;

signals:
    void zoneChanged();
    void clockSet();
};

} // namespace platform
