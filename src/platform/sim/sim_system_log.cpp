/*
 * Appends entries to a list in memory, in the order in which writers get the mutex. Readers get
 * copies made under the same mutex, so a result does not change when more is written.
 */
#include "platform/sim/sim_system_log.h"

#include <QStringList>

namespace platform {

void SimSystemLog::write(Type type, const QString& subsystem, const QString& category,
                         const QString& message)
{
    std::lock_guard lock(mutex_);
    entries_.append({type, subsystem, category, message});
}

QList<SimSystemLog::Entry> SimSystemLog::entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

QStringList SimSystemLog::messages() const
{
    std::lock_guard lock(mutex_);
    QStringList messages;
    for (const Entry& entry : entries_)
        messages << entry.message;
    return messages;
}

QStringList SimSystemLog::errors() const
{
    std::lock_guard lock(mutex_);
    QStringList messages;
    for (const Entry& entry : entries_) {
        // Only the error type counts; messages of other types are passed over whatever their text
        // says.
        if (entry.type == Type::error)
            messages << entry.message;
    }
    return messages;
}

} // namespace platform
