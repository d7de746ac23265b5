#pragma once

#include "platform/sleep_prevention.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

#include <sys/types.h>

namespace platform {

// Sleep prevention through logind on the system bus. Holding is a block inhibitor lock on
// "sleep:idle:handle-lid-switch" (the manager's Inhibit, which any user of the active local
// session may take): the descriptor it hands out is kept while held and closed on release. The
// user is in front while one of their sessions on a seat is Active; the lid is the manager's
// LidClosed, Docked, HandleLidSwitch and HandleLidSwitchExternalPower; sleeping now is
// Suspend(false). Each call waits at most `callTimeout` milliseconds.
class LogindSleepPrevention final : public SleepPrevention {
public:
    LogindSleepPrevention(QDBusConnection systemBus, uid_t user, int callTimeout = 5000);

    bool userInFront() override;
    bool hold(const QString& reason, QString* error) override;
    void release() override;
    bool isHeld() const override { return lock_.isValid(); }
    std::optional<Lid> lid() override;
    bool sleepNow(QString* error) override;

private:
    QDBusConnection bus_;
    uid_t user_;
    int callTimeout_;
    QDBusUnixFileDescriptor lock_;
};

} // namespace platform
