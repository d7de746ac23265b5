#include "core/log.h"

#include "core/journal.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "platform/suite.h"
#include "platform/system_log.h"
#include "platform/test_run.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace Log {

namespace {

platform::SerialQueue& queue()
{
    static platform::SerialQueue queue(QStringLiteral("Tavelin.Log"));
    return queue;
}

QString subsystem(const platform::Platform& platform)
{
    return platform.bundle().identifier().value_or(platform::Suite::prefix() +
                                                   QStringLiteral(".tavelin"));
}

// The journal's folder is created by the journal itself when it writes.
QString journalPathIn(const platform::Platform& platform)
{
    return platform.folders().path(platform::Folder::logs) + QStringLiteral("/Tavelin/tavelin.log");
}

void log(platform::SystemLog::Type type, const QString& level, const QString& message)
{
    const bool testRun = isTestRun();
    if (!testRun)
        std::fprintf(stderr, "%s %s\n", qPrintable(level), message.toLocal8Bit().constData());
    // Read once: the platform may be taken down between two reads.
    platform::Platform* const installed = platform::Platform::currentIfInstalled();
    if (!installed)
        return;
    platform::Platform& platform = *installed;
    platform.systemLog().write(type, subsystem(platform), QStringLiteral("app"), message);
    if (testRun)
        return;
    // Stamped on the caller's thread, so one thread's lines keep their order.
    QByteArray line = Journal::line(platform.clock().wallNow(), level, message);
    Journal journal(journalPathIn(platform));
    queue().async([journal, line = std::move(line)] { journal.append(line); });
}

} // namespace

void info(const QString& message)
{
    log(platform::SystemLog::Type::info, QStringLiteral("INFO"), message);
}

void error(const QString& message)
{
    log(platform::SystemLog::Type::error, QStringLiteral("ERROR"), message);
}

bool isTestRun()
{
    return platform::TestRun::isActive();
}

QString journalPath()
{
    const QString path = journalPathIn(platform::Platform::current());
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QStringList recentLines(int count)
{
    if (count <= 0)
        return {};
    return Journal(journalPath()).recentLines(count);
}

void flush()
{
    queue().drain();
}

namespace {

QtMessageHandler previousHandler = nullptr;

void takeQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A message the log itself causes goes on as before rather than round again.
    thread_local bool logging = false;
    if (type == QtDebugMsg || type == QtFatalMsg || logging) {
        if (previousHandler)
            previousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        if (type == QtFatalMsg)
            std::abort();
        return;
    }
    logging = true;
    if (type == QtInfoMsg)
        info(message);
    else
        error(message);
    logging = false;
}

} // namespace

QtMessageHandler captureQtMessages()
{
    const QtMessageHandler before = qInstallMessageHandler(takeQtMessage);
    if (before != takeQtMessage)
        previousHandler = before;
    return before;
}

} // namespace Log
