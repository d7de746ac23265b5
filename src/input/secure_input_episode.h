#pragma once

#include "platform/clock.h"

#include <QSet>
#include <QtGlobal>

#include <optional>

// One episode of secure keyboard entry as the watcher sees it from check to check: who holds
// it, since when, and whether the user was warned. A process in front (perhaps showing a
// password field) is given a minute and warned about once per run; one in the background is
// warned about after 5 s. "Later" holds further warnings back for 10 minutes.
struct SecureInputEpisode {
    enum class Action {
        none,
        warn,     // show the warning
        released, // secure entry ended after a warning
    };

    static constexpr platform::Duration backgroundWait = platform::seconds(5.0);
    static constexpr platform::Duration frontWait = platform::seconds(60.0);
    static constexpr platform::Duration snooze = platform::seconds(600.0);

    // The process that held secure entry at the last check, and when it was first seen.
    std::optional<qint64> holder;
    std::optional<platform::TimePoint> since;
    bool warned = false;
    // No further warning before this time.
    std::optional<platform::TimePoint> snoozedUntil;
    // Processes warned about while they were in front; kept for the whole run.
    QSet<qint64> frontWarned;

    // Advances the episode with what a check found.
    Action check(std::optional<qint64> currentHolder, bool holderIsFront, platform::TimePoint now);
    // Back to idle without a word (the suite switched off); frontWarned stays.
    void reset();
};
