/*
 * Makes one shared pool at the first call, sets its size and priority, and enlists it with the
 * platform's background work before anyone can use it.
 */
#include "explorer/fileops/utility_work.h"
#include "platform/background_work.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace UtilityWork {

QThreadPool& pool()
{
    static QThreadPool* const shared = [] {
        auto* made = new QThreadPool;
        // An ideal count of 1 still gives two threads; 8 gives eight.
        made->setMaxThreadCount(std::max(QThread::idealThreadCount(), 2));
        made->setThreadPriority(QThread::LowPriority);
        static const platform::BackgroundWork::Enlisted enlisted =
            platform::BackgroundWork::enlist(QStringLiteral("Tavelin.utilityWork"), *made);
        return made;
    }();
    return *shared;
}

} // namespace UtilityWork
