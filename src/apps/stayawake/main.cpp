#include "apps/common/program.h"
#include "core/stayawake/stay_awake.h"
#include "platform/linux/linux_process_info.h"
#include "platform/linux/logind_sleep_prevention.h"
#include "platform/sim/sim_process_info.h"
#include "platform/sim/sim_sleep_prevention.h"
#include "stayawake-daemon/stay_awake_daemon.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    // "--check" as the first argument only: the label, before anything else is done.
    if (argc > 1 && std::strcmp(argv[1], "--check") == 0) {
        std::printf("%s\n", StayAwake::label().toUtf8().constData());
        return 0;
    }
    Program program(argc, argv,
                    {.options = {{QStringLiteral("--check"),
                                  QStringLiteral("Print the daemon's label and quit.")}},
                     .operands = {}});
    if (const std::optional<int> status = program.finished())
        return *status;
    // As root it would keep the machine awake on root's request: it runs as the user whose
    // shell asks, and says so to whoever started it otherwise.
    if (!program.simulated() && !program.selfTest() && ::geteuid() == 0) {
        std::fprintf(stderr, "%s\n", StayAwakeDaemon::rootRefusal().toLocal8Bit().constData());
        return 1;
    }
    QCoreApplication application(argc, argv);
    platform::Platform& platform = program.installPlatform();

    std::unique_ptr<platform::SleepPrevention> prevention;
    std::unique_ptr<platform::ProcessInfo> processes;
    if (program.simulated()) {
        prevention = std::make_unique<platform::SimSleepPrevention>();
        processes = std::make_unique<platform::SimProcessInfo>();
    } else {
        prevention = std::make_unique<platform::LogindSleepPrevention>(QDBusConnection::systemBus(),
                                                                       ::getuid());
        processes = std::make_unique<platform::LinuxProcessInfo>();
    }
    // The shell installed beside the daemon is the only writer it trusts.
    const QString shell = QFileInfo(QFileInfo(program.bundle().executablePath()).absolutePath() +
                                    QLatin1String("/tavelin"))
                              .canonicalFilePath();
    StayAwakeDaemon daemon({.prevention = *prevention,
                            .processes = *processes,
                            .powerSources = platform.powerSources(),
                            .scheduler = platform.scheduler(),
                            .requestPath = StayAwake::requestPath(platform.folders()),
                            .shellExecutable = shell,
                            .user = ::getuid()});
    // It writes no log of its own: nothing is said while all is well.
    if (!program.selfTest())
        daemon.start();
    const int status = program.exec(application);
    prevention->release();
    return status;
}
