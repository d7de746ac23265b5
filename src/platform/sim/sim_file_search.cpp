/*
 * Answers name searches from a list of items held in memory. The result is worked out when search
 * is called and handed over later by a scheduler timer, so changing the items meanwhile does not
 * affect it. A new search cancels the one still pending.
 */
#include "platform/sim/sim_file_search.h"

#include <QFileInfo>

#include <algorithm>

namespace platform {

SimFileSearch::SimFileSearch(Scheduler& scheduler) : scheduler_(scheduler) {}

SimFileSearch::~SimFileSearch()
{
    cancel();
}

void SimFileSearch::search(const QString& text, int limit, Done done)
{
    cancel();
    searched_ << text;
    QList<Item> found;
    for (const Item& item : std::as_const(items_)) {
        const QString name =
            item.displayName.isEmpty() ? QFileInfo(item.path).fileName() : item.displayName;
        if (item.contentType != QLatin1String("com.apple.application-bundle") &&
            nameHolds(name, text))
            found << item;
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Item& a, const Item& b) { return a.changed > b.changed; });
    QStringList paths;
    for (const Item& item : std::as_const(found)) {
        if (paths.size() >= limit)
            break;
        // Items without a path are passed over and do not count towards the limit.
        if (!item.path.isEmpty())
            paths << item.path;
    }
    pending_ = scheduler_.after(Duration::zero(), [this, paths, done = std::move(done)] {
        // Cleared first, because done may start a new search, whose timer id would otherwise be
        // overwritten.
        pending_ = TimerId::none;
        done(paths);
    });
}

void SimFileSearch::cancel()
{
    scheduler_.cancel(pending_);
    pending_ = TimerId::none;
}

} // namespace platform
