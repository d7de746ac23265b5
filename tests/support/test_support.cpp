/*
 * Gives tests a bounded wait on the Qt event loop, two platforms to install and a collector of
 * Qt's log messages. Both platform fixtures start from a SimDesktop: one makes its platform
 * directly from it, the other takes its services and replaces the installed applications with a
 * reader of files under a folder the test names. The collector and its message handler share
 * file-level variables guarded by one mutex, because Qt takes a plain function as handler.
 */
#include "support/test_support.h"

#include "platform/file_writer.h"
#include "platform/linux/desktop_entry_applications.h"
#include "platform/manual_scheduler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QEventLoop>
#include <QTimer>

namespace testing_support {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    // processEvents with a time limit never waits for events; without one it waits until an event
    // comes, and this timer's ticks bound the wait, so conditions that change outside the event
    // loop (a child process, a file) are looked at again every few milliseconds without spinning.
    QTimer tick;
    tick.start(5);
    // The condition is looked at before the deadline, so even a timeout of 0 gives it one look.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Each member uses the ones declared before it. They are destroyed in reverse, so the platform is
// uninstalled before it goes and the temporary folder is removed last.
SimDesktopTest::SimDesktopTest()
    : desktop_(std::make_unique<platform::SimDesktop>(temporary_.path())),
      platform_(desktop_->makePlatform(platform::Bundle::main())),
      installation_(std::make_unique<platform::ScopedPlatform>(*platform_))
{
}

SimDesktopTest::~SimDesktopTest() = default;

int SimDesktopTest::advance(platform::Duration by)
{
    const int ran = desktop_->manualScheduler().advance(by);
    // What was written meanwhile is on the disk, as it would be after that much real time.
    platform::FileWriter::flushAll();
    return ran;
}

DesktopEntriesPlatform::DesktopEntriesPlatform(const platform::SimDesktop& desktop,
                                               const QString& root)
    : root_(root)
{
    QDir().mkpath(root_ + "/data/applications");
    QDir().mkpath(root_ + "/config");
    platform::Platform::Services services = desktop.services(platform::Bundle::main());
    services.installedApplications = std::make_shared<platform::DesktopEntryApplications>(
        platform::DesktopApplications::Folders{{root_ + "/config"}, {root_ + "/data"}, {"test"}});
    platform_ = std::make_unique<platform::Platform>(std::move(services));
    installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
}

DesktopEntriesPlatform::~DesktopEntriesPlatform() = default;

void DesktopEntriesPlatform::add(const QString& id, const QByteArray& name,
                                 const QByteArray& extra) const
{
    QFile file(root_ + "/data/applications/" + id + ".desktop");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << id.toStdString();
    file.write("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/sh -c true\n" +
               extra);
}

void DesktopEntriesPlatform::setDefault(const QString& type, const QString& id)
{
    // The file is written anew from the whole list at each call, so a second type set later stands
    // beside the first instead of replacing it.
    defaults_ << type + '=' + id + ".desktop";
    QFile file(root_ + "/config/mimeapps.list");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(("[Default Applications]\n" + defaults_.join('\n') + '\n').toUtf8());
}

namespace {

QMutex warningsLock;
QStringList* warningsSeen = nullptr;
QtMessageHandler warningsBefore = nullptr;

void seeWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        const QMutexLocker locked(&warningsLock);
        if (warningsSeen)
            warningsSeen->append(message);
    }
    // The lock was released at the end of the block above, so the earlier handler runs without it.
    if (warningsBefore)
        warningsBefore(type, context, message);
}

} // namespace

QtWarningsSeen::QtWarningsSeen()
{
    const QMutexLocker locked(&warningsLock);
    warningsSeen = new QStringList;
    warningsBefore = qInstallMessageHandler(seeWarning);
}

QtWarningsSeen::~QtWarningsSeen()
{
    // The handler is taken out before the list is deleted. A message that another thread is
    // already handling waits for the lock, finds no list and only goes on to the earlier handler.
    qInstallMessageHandler(warningsBefore);
    const QMutexLocker locked(&warningsLock);
    delete warningsSeen;
    warningsSeen = nullptr;
}

QStringList QtWarningsSeen::lines() const
{
    const QMutexLocker locked(&warningsLock);
    return warningsSeen ? *warningsSeen : QStringList();
}

} // namespace testing_support
