#include "platform/thread_times.h"

#include <QDir>
#include <QFile>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

qint64 currentThreadId()
{
    return qint64(::gettid());
}

void markThreadAsBulkWork()
{
    // The batch policy keeps the thread's weight (its nice value) and so its share; it only
    // gives up preempting others when it wakes. Threads started later inherit it.
    const sched_param parameters{};
    sched_setscheduler(0, SCHED_BATCH, &parameters);
}

void markThreadAsWorkThatMayLag()
{
    // A nice value of 10 weighs about a tenth of the ordinary 0. On Linux a thread's nice value
    // is its own, and the threads it starts inherit it.
    setpriority(PRIO_PROCESS, id_t(::gettid()), 10);
}

std::vector<ThreadTimes> threadTimes()
{
    std::vector<ThreadTimes> threads;
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& name : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadTimes times;
        bool number = false;
        times.thread = name.toLongLong(&number);
        QFile stat(tasks + QLatin1Char('/') + name + QStringLiteral("/stat"));
        QFile schedstat(tasks + QLatin1Char('/') + name + QStringLiteral("/schedstat"));
        if (!number || !stat.open(QIODevice::ReadOnly) || !schedstat.open(QIODevice::ReadOnly))
            continue; // ended meanwhile
        // "tid (name) S ...": the name may hold spaces and brackets, the state follows the last.
        const QByteArray line = stat.read(512);
        const qsizetype end = line.lastIndexOf(')');
        if (end < 0 || end + 2 >= line.size())
            continue;
        times.ready = line.at(end + 2) == 'R';
        // "ran waited turns", in nanoseconds.
        const QList<QByteArray> fields = schedstat.read(128).trimmed().split(' ');
        if (fields.size() < 2)
            continue;
        times.ran = Duration(fields[0].toLongLong());
        times.waited = Duration(fields[1].toLongLong());
        threads.push_back(times);
    }
    return threads;
}

} // namespace platform
