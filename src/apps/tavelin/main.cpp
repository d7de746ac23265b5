#include "app/app_language.h"
#include "app/app_role.h"
#include "app/app_startup.h"
#include "app/capture_key_channel.h"
#include "app/log.h"
#include "apps/common/program.h"
#include "platform/application_policy.h"

#include <QApplication>

int main(int argc, char** argv)
{
    Program program(argc, argv);
    QApplication application(argc, argv);
    platform::Platform& platform = program.installPlatform();

    // Settings first, so everything after (the interface language included) sees them: the
    // previous edition's settings taken over once, and in the capture role the shell's
    // language.
    AppStartup::prepareDefaults(platform.defaults(), platform.bundle().identifier());
    program.installTranslator(application, QStringLiteral("tavelin"),
                              AppLanguage::localeName(AppLanguage::current()));

    const AppRole::Value role = AppRole::current();
    Log::info(QStringLiteral("Tavelin: running in the %1 role (%2)")
                  .arg(QString::fromLatin1(AppRole::name(role)),
                       platform.bundle().identifier().value_or(QStringLiteral("none"))));
    platform.applicationPolicy().setActivationPolicy(AppStartup::activationPolicy(role));
    if (role == AppRole::shell)
        CaptureKeyChannel::serve();
    return program.exec(application);
}
