#include "app/app_role.h"
#include "apps/common/program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    Program program(argc, argv);
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    program.installPlatform();
    program.installTranslator(application, QStringLiteral("tavelin"));

    const AppRole::Value role = AppRole::current();
    program.announce(QStringLiteral("Tavelin: running in the %1 role (%2)")
                         .arg(QString::fromLatin1(AppRole::name(role)),
                              program.bundle().identifier().value_or(QStringLiteral("none"))));
    return program.exec(application);
}
