/*
 * Keeps one process-wide list of repair functions behind a mutex and runs them over an edit state
 * in the order they were added, gathering the texts they return.
 */
#include "editor/recording_track_repairs.h"

#include <mutex>
#include <vector>

namespace {

struct Repairs {
    std::mutex lock;
    std::vector<RecordingTrackRepairs::Repair> list;
};

Repairs& repairs()
{
    static Repairs instance;
    return instance;
}

} // namespace

namespace RecordingTrackRepairs {

void add(Repair repair)
{
    if (!repair)
        return;
    Repairs& all = repairs();
    const std::lock_guard guard(all.lock);
    all.list.push_back(std::move(repair));
}

QStringList run(RecordingEditState& state, double recording)
{
    std::vector<Repair> list;
    {
        // Copied under the lock and run after its release, so a repair may itself call add.
        Repairs& all = repairs();
        const std::lock_guard guard(all.lock);
        list = all.list;
    }
    QStringList told;
    for (const Repair& repair : list)
        if (std::optional<QString> said = repair(state, recording))
            told.append(*said);
    return told;
}

} // namespace RecordingTrackRepairs
