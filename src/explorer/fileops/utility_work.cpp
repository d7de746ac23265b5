#include "explorer/fileops/utility_work.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace UtilityWork {

QThreadPool& pool()
{
    static QThreadPool* const shared = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(std::max(QThread::idealThreadCount(), 2));
        made->setThreadPriority(QThread::LowPriority);
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                             [made] { made->waitForDone(); });
        return made;
    }();
    return *shared;
}

} // namespace UtilityWork
