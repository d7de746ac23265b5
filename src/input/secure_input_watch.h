#pragma once

#include "input/secure_input_alert.h"
#include "input/secure_input_episode.h"
#include "platform/scheduler.h"
#include "platform/workspace.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <optional>

// Notices secure keyboard entry left on for too long (while it lasts, the system hides every
// key press from the event tap), names the process that holds it and offers to restart that
// application, or, when no ordinary application holds it, to lock and unlock the session. When
// secure entry ends after a warning, a toast says the keyboard works again. Checks every 2 s
// from start() to the end of the run, where the system has secure entry. Main thread.
class SecureInputWatch final {
    Q_DECLARE_TR_FUNCTIONS(SecureInputWatch)

public:
    static constexpr platform::Duration checkInterval = platform::seconds(2.0);
    // How often a restarted application is looked for after it was asked to quit, and for how
    // long.
    static constexpr platform::Duration restartPoll = platform::seconds(0.5);
    static constexpr platform::Duration restartGiveUp = platform::seconds(60.0);

    SecureInputWatch() = default;
    // Stops its timers and closes the panel.
    ~SecureInputWatch();
    Q_DISABLE_COPY_MOVE(SecureInputWatch)

    // The program's instance, which lives as long as the process.
    static SecureInputWatch& shared();

    // Starts the checks; later calls do nothing. Where the system has no secure keyboard entry
    // there is nothing to check: nothing starts.
    void start();
    // Whether the checks run.
    bool checking() const { return timer_ != platform::TimerId::none; }
    // The process that holds secure entry now: none when it is off, when the console users do
    // not name a session on the console, when that session's screen is locked (the lock screen
    // holds it then), or when its process id is missing, no 32-bit number, or not above 0.
    static std::optional<qint64> holder();

    const SecureInputEpisode& episode() const { return episode_; }
    // The warning panel while it is shown.
    QWidget* panel() const { return panel_; }
    // Whether a restarted application is being waited for.
    bool waitingForRestart() const { return restartWatch_ != platform::TimerId::none; }

private:
    void check();
    void warn(qint64 processId);
    void show(const SecureInputAlert& alert, qint64 processId);
    void restart(qint64 processId);
    void closePanel();
    void stopRestartWatch();
    // The running application with that process id, if any.
    static std::optional<platform::RunningApplication> application(qint64 processId);

    platform::TimerId timer_ = platform::TimerId::none;
    SecureInputEpisode episode_;
    QPointer<QWidget> panel_;
    platform::TimerId restartWatch_ = platform::TimerId::none;
    // The application the shown warning names: a restart ends only that very process.
    std::optional<platform::RunningApplication> warnedApplication_;
};
