#include "apps/common/program.h"
#include "stayawake-daemon/stay_awake_daemon.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    Program program(argc, argv);
    if (program.arguments().contains(QStringLiteral("--check"))) {
        std::printf("%s\n", StayAwakeDaemon::label().toUtf8().constData());
        return 0;
    }
    QCoreApplication application(argc, argv);
    program.installPlatform();
    program.announce(QStringLiteral("Stay awake daemon: running"));
    return program.exec(application);
}
