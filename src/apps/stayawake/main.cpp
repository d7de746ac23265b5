#include "apps/common/program.h"
#include "stayawake-daemon/stay_awake_daemon.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    const QString check = QStringLiteral("--check");
    Program program(argc, argv,
                    {.options = {{check, QStringLiteral("Print the daemon's label and quit.")}},
                     .operands = {}});
    if (const std::optional<int> status = program.finished())
        return *status;
    if (program.isSet(check)) {
        std::printf("%s\n", StayAwakeDaemon::label().toUtf8().constData());
        return 0;
    }
    QCoreApplication application(argc, argv);
    program.installPlatform();
    program.announce(QStringLiteral("Stay awake daemon: running"));
    return program.exec(application);
}
