#pragma once

#include "core/stayawake/stay_awake.h"
#include "platform/scheduler.h"
#include "platform/sleep_prevention.h"

#include <QObject>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace platform {
class PowerSources;
class ProcessInfo;
} // namespace platform

// The stay-awake daemon: every 5 s and whenever a power source changes, it reads this user's
// request, trusts it only while the shell that wrote it runs (that very process, as this user,
// from the installed shell's executable) and the user is in front, applies the battery rule,
// and holds or releases the sleep prevention when the outcome changes. 3 s after letting go, it
// puts the machine to sleep when the lid is closed and closing it would do so. Main thread.
class StayAwakeDaemon final : public QObject {
    Q_OBJECT
public:
    struct Services {
        platform::SleepPrevention& prevention;
        const platform::ProcessInfo& processes;
        platform::PowerSources& powerSources;
        platform::Scheduler& scheduler;
        // The request file (StayAwake::requestPath).
        QString requestPath;
        // The installed shell's executable, links resolved.
        QString shellExecutable;
        // The user the daemon runs for.
        uid_t user = 0;
    };

    static constexpr platform::Duration tickInterval = platform::seconds(5);
    static constexpr platform::Duration lidCheckDelay = platform::seconds(3);

    explicit StayAwakeDaemon(Services services, QObject* parent = nullptr);
    ~StayAwakeDaemon() override;

    // Why the daemon does not run as root: it would act on root's own request.
    static QString rootRefusal();

    // Evaluates now (on the next turn of the loop), then at every tick and power change.
    void start();
    // One evaluation, and the switch it calls for.
    void update();
    // What was last switched to: nothing before the first switch.
    std::optional<bool> applied() const { return applied_; }

    // The request in `path`: a regular file of `user` with one link, opened without following
    // a link and without waiting on a pipe, of at most StayAwake::requestMaximumBytes, that
    // StayAwake::decode takes. Nothing for anything else.
    static std::optional<StayAwake::Request> readRequest(const QString& path, uid_t user);
    // Whether process `pid` runs the installed shell as the daemon's user.
    bool shellRunning(pid_t pid) const;
    // Whether closing the lid sleeps the machine now: an action that sleeps it, on external
    // power the action for it (empty: the same as on battery), and never while docked.
    static bool lidSleeps(const platform::SleepPrevention::Lid& lid, bool onExternalPower);

private:
    void checkLid();

    Services services_;
    std::optional<bool> applied_;
    bool refusalLogged_ = false;
    platform::TimerId tick_ = platform::TimerId::none;
    platform::TimerId firstTick_ = platform::TimerId::none;
    platform::TimerId lidCheck_ = platform::TimerId::none;
};
