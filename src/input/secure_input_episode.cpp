/*
 * Turns successive sightings of a holder into at most one answer per check, timing each holder
 * from its first sighting.
 */
#include "input/secure_input_episode.h"

SecureInputEpisode::Action SecureInputEpisode::check(std::optional<qint64> currentHolder,
                                                     bool holderIsFront, platform::TimePoint now)
{
    if (!currentHolder) {
        const bool wasWarned = warned;
        reset();
        return wasWarned ? Action::released : Action::none;
    }
    const qint64 process = *currentHolder;
    if (holder != process) {
        holder = process;
        // A new holder starts its own wait, while warned and snoozedUntil carry over. A background
        // process first seen at 0 s and checked every 2 s is warned about at 6 s, the first check
        // past 5 s.
        since = now;
    }
    if (warned) {
        // The warning is up, or was answered with a restart.
        if (!snoozedUntil || now < *snoozedUntil)
            return Action::none;
    } else if (holderIsFront && frontWarned.contains(process)) {
        return Action::none;
    }
    if (!since)
        return Action::none;
    const platform::Duration wait = holderIsFront ? frontWait : backgroundWait;
    if (now - *since < wait)
        return Action::none;
    warned = true;
    snoozedUntil.reset();
    if (holderIsFront)
        frontWarned.insert(process);
    return Action::warn;
}

void SecureInputEpisode::reset()
{
    holder.reset();
    since.reset();
    warned = false;
    snoozedUntil.reset();
}
