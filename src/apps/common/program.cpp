#include "apps/common/program.h"

#include "platform/clock.h"
#include "platform/instance_channel.h"
#include "platform/linux/executable_path.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/termination_signals.h"
#include "platform/linux/xdg_folders.h"
#include "platform/sim/sim_desktop.h"
#include "platform/system_log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

// The folder of the running executable (links resolved) with the name it was started as:
// tavelin-capture is a link beside tavelin, and its name decides the role.
QString executablePath(const QString& argv0)
{
    const QString executable = platform::ownExecutablePath();
    const QString name = QFileInfo(argv0).fileName();
    if (executable.isEmpty())
        return QFileInfo(argv0).absoluteFilePath();
    return QFileInfo(executable).absolutePath() + QLatin1Char('/') + name;
}

} // namespace

Program::Program(int argc, char** argv)
{
    platform::TerminationSignals::holdUntilInstalled();
    const QString argv0 = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString();
    bundle_ = platform::Bundle::forProgramName(argv0, executablePath(argv0));
    platform::Bundle::setMain(bundle_);
    double startDelay = 0;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--self-test"))
            selfTest_ = true;
        else if (argument == QLatin1String("--simulated"))
            simulated_ = true;
        else if (argument == QLatin1String("--activate"))
            activate_ = true;
        else if (argument.startsWith(QLatin1String("--start-delay=")))
            startDelay = argument.mid(int(qstrlen("--start-delay="))).toDouble();
        else
            arguments_ << argument;
    }
    if (qEnvironmentVariable("TAVELIN_SIMULATED") == QLatin1String("1"))
        simulated_ = true;
    if (startDelay > 0) {
        replacing_ = true;
        std::this_thread::sleep_for(platform::seconds(std::min(startDelay, 10.0)));
    }
}

Program::~Program()
{
    platform::Platform::install(nullptr);
}

platform::Platform& Program::installPlatform()
{
    if (simulated_) {
        const QString root = platform::XdgFolders().path(platform::Folder::caches) +
                             QLatin1String("/tavelin/simulated-desktop");
        simDesktop_ =
            std::make_unique<platform::SimDesktop>(root, platform::SimDesktop::Time::real);
        platform_ = simDesktop_->makePlatform(bundle_);
    } else {
        platform_ = platform::makeLinuxPlatform(bundle_);
    }
    platform::Platform::install(platform_.get());
    return *platform_;
}

QStringList Program::urls() const
{
    QStringList urls;
    for (const QString& argument : arguments_) {
        const QUrl url(argument, QUrl::StrictMode);
        // One-letter schemes are not taken as URLs.
        if (url.isValid() && url.scheme().size() > 1)
            urls << argument;
        else
            urls << QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()).toString();
    }
    return urls;
}

std::optional<int> Program::handOver()
{
    platform::InstanceChannel& channel = platform_->instanceChannel();
    const QString identifier = bundle_.identifier().value_or(bundle_.name());
    bool claimed = channel.claim(identifier);
    // A relaunch replaces an instance that may still be quitting: handing over to it would
    // leave nothing running, so wait (bounded) for it to let go.
    if (!claimed && replacing_)
        announce(
            QStringLiteral("%1: waiting for the running instance to quit").arg(bundle_.name()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!claimed && replacing_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        claimed = channel.claim(identifier);
    }
    if (claimed)
        return std::nullopt;
    if (channel.forward(urls(), activate_)) {
        announce(QStringLiteral("%1: already running; handed over to it").arg(bundle_.name()));
        return 0;
    }
    announce(QStringLiteral("%1: already running, but it did not answer").arg(bundle_.name()));
    return 1;
}

void Program::receiveUrls(std::function<void(const QStringList& urls, bool activate)> handler)
{
    platform::InstanceChannel& channel = platform_->instanceChannel();
    QObject::connect(&channel, &platform::InstanceChannel::urlsReceived, &channel, handler);
    const QStringList own = urls();
    if (!own.isEmpty())
        QTimer::singleShot(0, &channel,
                           [handler, own, activate = activate_] { handler(own, activate); });
}

void Program::installTranslator(QCoreApplication& application, const QString& baseName,
                                const QString& language)
{
    auto* translator = new QTranslator(&application);
    const QLocale locale = language.isEmpty() ? QLocale() : QLocale(language);
    if (translator->load(locale, baseName, QStringLiteral("_"), QStringLiteral(":/i18n")))
        application.installTranslator(translator);
    else
        delete translator;
}

void Program::announce(const QString& message) const
{
    if (platform::Platform::isInstalled()) {
        platform::Platform::current().systemLog().write(
            platform::SystemLog::Type::info, bundle_.identifier().value_or(bundle_.name()),
            QStringLiteral("app"), message);
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

int Program::exec(QCoreApplication& application)
{
    platform::TerminationSignals::install([this, &application](int signal) {
        announce(QStringLiteral("%1: quitting on signal %2").arg(bundle_.name()).arg(signal));
        application.quit();
    });
    if (selfTest_) {
        QTimer::singleShot(0, &application, [this, &application] {
            announce(QStringLiteral("%1: self-test passed").arg(bundle_.name()));
            application.quit();
        });
    }
    return application.exec();
}
