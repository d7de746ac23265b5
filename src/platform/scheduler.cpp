#include "platform/scheduler.h"

namespace platform {

TimerId TimerQueue::add(TimePoint due, Duration interval, Scheduler::Task task)
{
    const TimerId id{nextId_++};
    const Key key{due, nextSequence_++};
    byDue_.emplace(key, Entry{id, interval, std::make_shared<Scheduler::Task>(std::move(task))});
    keyOf_.emplace(static_cast<quint64>(id), key);
    return id;
}

void TimerQueue::cancel(TimerId id)
{
    const auto found = keyOf_.find(static_cast<quint64>(id));
    if (found == keyOf_.end())
        return;
    byDue_.erase(found->second);
    keyOf_.erase(found);
}

std::optional<TimePoint> TimerQueue::nextDue() const
{
    if (byDue_.empty())
        return std::nullopt;
    return byDue_.begin()->first.due;
}

bool TimerQueue::runOne(TimePoint now)
{
    if (byDue_.empty() || byDue_.begin()->first.due > now)
        return false;
    auto node = byDue_.extract(byDue_.begin());
    Entry entry = std::move(node.mapped());
    const quint64 idValue = static_cast<quint64>(entry.id);
    // Keep the task alive while it runs, even if it cancels itself.
    const std::shared_ptr<Scheduler::Task> task = entry.task;
    if (entry.interval > Duration::zero()) {
        TimePoint next = node.key().due + entry.interval;
        if (next <= now)
            next = now + entry.interval;
        const Key key{next, nextSequence_++};
        byDue_.emplace(key, std::move(entry));
        keyOf_[idValue] = key;
    } else {
        keyOf_.erase(idValue);
    }
    (*task)();
    return true;
}

} // namespace platform
