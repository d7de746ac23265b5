/*
 * Carries a program from its command line to its exit code. The constructor settles identity and
 * options and may already fix an exit status; installPlatform creates the backends that handOver
 * and receiveUrls work on; exec runs the event loop. The QCoreApplication has to be created
 * between the constructor and installPlatform, which sets a property on it. handOver blocks the
 * thread while it decides whether this process or a running one serves the launch. exec and the
 * destructor share one deadline for background work, and the destructor uninstalls the platform
 * before the members that own it go.
 */
#include "apps/common/program.h"

#include "platform/background_work.h"
#include "platform/clock.h"
#include "platform/file_system.h"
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
    // Started as "tavelin-capture" with the executable at /opt/bin/tavelin, this gives
    // /opt/bin/tavelin-capture. When the executable's path is unknown, argv[0] is made absolute
    // against the current folder instead.
    if (executable.isEmpty())
        return QFileInfo(argv0).absoluteFilePath();
    return QFileInfo(executable).absolutePath() + QLatin1Char('/') + name;
}

struct CommonOption {
    const char* name;
    const char* description;
};

// Serves the usage text alone. readArguments compares the names itself, so an option added or
// renamed here has to be changed there too.
constexpr CommonOption commonOptions[] = {
    {"--activate", "Bring the program to the front."},
    {"--simulated", "Run on a simulated desktop (as TAVELIN_SIMULATED=1 does)."},
    {"--self-test", "Start, let the event loop turn once, and quit."},
    {"--start-delay=SECONDS", "Wait that long before starting (at most 10 seconds)."},
    {"-h, --help", "Show this help and quit."},
    {"--version", "Show the version and quit."},
};

// Qt's own options, which the Qt application object takes out of the command line. Qt also
// reads them with two dashes, and those with a value as "-option=value".
const QStringList& qtFlags()
{
    // Names are listed without dashes, because qtOption strips those before it looks them up.
    static const QStringList flags{
        QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
        QStringLiteral("dograb"),  QStringLiteral("sync"),        QStringLiteral("testability"),
    };
    return flags;
}

const QStringList& qtOptionsWithValue()
{
    static const QStringList options{
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
        QStringLiteral("style"),           QStringLiteral("stylesheet"),
        QStringLiteral("display"),         QStringLiteral("geometry"),
        QStringLiteral("title"),           QStringLiteral("qmljsdebugger"),
    };
    return options;
}

// With withValue the value is the next argument, which readArguments has to skip: otherwise
// "-platform offscreen" would leave "offscreen" among the operands. With withValueAttached it
// follows "=" in the same argument.
enum class QtOption { none, flag, withValue, withValueAttached };

QtOption qtOption(const QString& argument)
{
    // Expects an argument that starts with "-". "--style=fusion" becomes "style=fusion", whose
    // part before "=" is a known name, so the result is withValueAttached. "-sync=1" gives none,
    // since flags are not looked up once there is a "=".
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (equals >= 0)
        return qtOptionsWithValue().contains(name.left(equals)) ? QtOption::withValueAttached
                                                                : QtOption::none;
    if (qtFlags().contains(name))
        return QtOption::flag;
    return qtOptionsWithValue().contains(name) ? QtOption::withValue : QtOption::none;
}

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

Program::Program(int argc, char** argv, CommandLine commandLine)
    : commandLine_(std::move(commandLine))
{
    // Has to precede the start delay below, as the handler itself is installed only in exec.
    platform::TerminationSignals::holdUntilInstalled();
    const QString argv0 = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString();
    // Identity comes before the options because --help, --version and the unknown-option message
    // all print from it.
    bundle_ = platform::Bundle::forProgramName(argv0, executablePath(argv0));
    platform::Bundle::setMain(bundle_);
    double startDelay = 0;
    if (!readArguments(argc, argv, startDelay))
        return;
    if (qEnvironmentVariable("TAVELIN_SIMULATED") == QLatin1String("1"))
        simulated_ = true;
    // A positive delay is also the mark of a relaunch, which handOver treats differently. 2.5
    // waits two and a half seconds and 60 waits 10; zero or a negative number neither waits nor
    // sets the mark.
    if (startDelay > 0) {
        replacing_ = true;
        std::this_thread::sleep_for(platform::seconds(std::min(startDelay, 10.0)));
    }
}

bool Program::readArguments(int argc, char** argv, double& startDelay)
{
    const QString programName = QFileInfo(bundle_.executablePath()).fileName();
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        // A file's name that is no text is kept as its bytes.
        const QString argument = platform::decodePath(argv[i]);
        // After "--" even "-x" is an operand, and a lone "-" is one anywhere.
        if (!options || argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
            arguments_ << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            options = false;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Arguments are judged from left to right and the first that ends the run decides:
            // --help ahead of an unknown option gives status 0, behind it status 2.
            print(stdout, usage());
            finished_ = 0;
            return false;
        } else if (argument == QLatin1String("--version")) {
            print(stdout, QStringLiteral("%1 %2 (%3)\n")
                              .arg(bundle_.name(), bundle_.version(), bundle_.build()));
            finished_ = 0;
            return false;
        } else if (argument == QLatin1String("--self-test")) {
            selfTest_ = true;
        } else if (argument == QLatin1String("--simulated")) {
            simulated_ = true;
        } else if (argument == QLatin1String("--activate")) {
            activate_ = true;
        } else if (argument.startsWith(QLatin1String("--start-delay="))) {
            startDelay = argument.mid(int(qstrlen("--start-delay="))).toDouble();
        } else if (std::any_of(commandLine_.options.begin(), commandLine_.options.end(),
                               [&](const auto& own) { return own.name == argument; })) {
            // Matched whole, so "--name=value" does not count as "--name", and tried ahead of Qt's
            // names. A repeated option is stored twice, which makes no difference to isSet.
            ownOptionsSet_ << argument;
        } else if (const QtOption qt = qtOption(argument); qt != QtOption::none) {
            // Left for Qt, with its value.
            if (qt == QtOption::withValue)
                ++i;
        } else {
            print(stderr, QStringLiteral("%1: unknown option '%2'\nTry '%1 --help' for more "
                                         "information.\n")
                              .arg(programName, argument));
            finished_ = 2;
            return false;
        }
    }
    return true;
}

QString Program::usage() const
{
    const QString programName = QFileInfo(bundle_.executablePath()).fileName();
    // The program's own options are listed ahead of the common ones.
    QList<std::pair<QString, QString>> rows;
    for (const CommandLine::Option& own : commandLine_.options)
        rows.append({own.name, own.description});
    for (const CommonOption& common : commonOptions)
        rows.append({QString::fromLatin1(common.name), QString::fromLatin1(common.description)});
    // The longest name sets the column. "--start-delay=SECONDS" has 21 characters, so "-h, --help"
    // with its 10 is padded by 11 spaces, or by more if one of the program's own options is
    // longer.
    qsizetype width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.first.size());

    QString text = QStringLiteral("Usage: %1 [option...]").arg(programName);
    if (!commandLine_.operands.isEmpty())
        text += QStringLiteral(" [%1]").arg(commandLine_.operands);
    text += QStringLiteral("\n%1 %2 (%3)\n\nOptions:\n")
                .arg(bundle_.name(), bundle_.version(), bundle_.build());
    // Both texts go into a single arg() call, so a "%1" inside a description is printed as it
    // stands instead of being filled in.
    for (const auto& row : rows)
        text += QStringLiteral("  %1  %2\n").arg(row.first.leftJustified(width), row.second);
    text += QStringLiteral("\nQt's own options (-platform, -style...) are passed on to Qt.\n");
    return text;
}

Program::~Program()
{
    // What the ending of the application's objects started ends before the platform goes.
    platform::BackgroundWork::waitForAll(
        end_.value_or(std::chrono::steady_clock::now() + platform::BackgroundWork::endLimit));
    // Clears the global pointer while platform_ still exists, since members are destroyed only
    // after this body. platform_ then goes before simDesktop_, which is declared ahead of it, so a
    // simulated desktop outlives the platform made from it.
    platform::Platform::install(nullptr);
}

platform::Platform& Program::installPlatform()
{
    // Windows and alerts are titled with the program's name, not its file's ("tavelin").
    QCoreApplication::instance()->setProperty("applicationDisplayName", bundle_.name());
    if (simulated_) {
        const QString root = platform::XdgFolders().path(platform::Folder::caches) +
                             QLatin1String("/tavelin/simulated-desktop");
        simDesktop_ =
            std::make_unique<platform::SimDesktop>(root, platform::SimDesktop::Time::real);
        platform_ = simDesktop_->makePlatform(bundle_);
    } else {
        platform_ = platform::makeLinuxPlatform(bundle_);
    }
    // Only a plain pointer is handed over; platform_ remains the owner. From here on announce
    // writes to the system log as well.
    platform::Platform::install(platform_.get());
    return *platform_;
}

QStringList Program::urls() const
{
    // Gives one entry for each argument, in order. A name that holds raw bytes is turned into a
    // URL by fileUrlText instead of QUrl.
    QStringList urls;
    for (const QString& argument : arguments_) {
        const QUrl url(argument, QUrl::StrictMode);
        // One-letter schemes are not taken as URLs.
        if (url.isValid() && url.scheme().size() > 1)
            urls << argument;
        else if (platform::hasRawBytes(argument))
            urls << platform::fileUrlText(QFileInfo(argument).absoluteFilePath());
        else
            urls << QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()).toString();
    }
    return urls;
}

std::optional<int> Program::handOver()
{
    platform::InstanceChannel& channel = platform_->instanceChannel();
    const QString identifier = bundle_.identifier().value_or(bundle_.name());
    // Launches compete for this identifier; the bundle's name takes its place when there is none.
    bool claimed = channel.claim(identifier);
    // A relaunch replaces an instance that may still be quitting: handing over to it would
    // leave nothing running, so wait (bounded) for it to let go.
    if (!claimed && replacing_)
        announce(
            QStringLiteral("%1: waiting for the running instance to quit").arg(bundle_.name()));
    // A steady clock keeps the limit at 10 seconds even if the time of day is changed meanwhile.
    // With a pause of 100 ms before each try, that is some 100 tries at most; a launch that is no
    // relaunch skips the loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!claimed && replacing_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        claimed = channel.claim(identifier);
    }
    // releaseOnQuit is called only where the claim was won, so a launch that hands over does not
    // set up a release.
    if (claimed) {
        releaseOnQuit();
        return std::nullopt;
    }
    // A relaunch whose wait ran out gets here too. The call is made even without URLs, so a bare
    // --activate still reaches the running instance.
    if (channel.forward(urls(), activate_)) {
        announce(QStringLiteral("%1: already running; handed over to it").arg(bundle_.name()));
        return 0;
    }
    // An instance that did not take them is ending: once it lets go, this launch runs in its
    // place with its URLs rather than leave them with nobody.
    const auto quitting = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // This wait has 10 seconds of its own, so a relaunch can spend about 20 in the two loops,
    // besides the time forward takes.
    while (!claimed && std::chrono::steady_clock::now() < quitting) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        claimed = channel.claim(identifier);
    }
    if (claimed) {
        announce(QStringLiteral("%1: the running instance was quitting; running in its place")
                     .arg(bundle_.name()));
        releaseOnQuit();
        return std::nullopt;
    }
    // The URLs were not taken and the claim was not won: the launch ends with an error status
    // rather than run as a second instance.
    announce(QStringLiteral("%1: already running, but it did not answer").arg(bundle_.name()));
    return 1;
}

void Program::releaseOnQuit()
{
    // As the event loop ends (before anything else that runs then), later launches stop handing
    // over to this instance and run in its place.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     QCoreApplication::instance(), [this] {
                         // The lambda holds `this`, so the Program must still exist when the event
                         // loop ends.
                         if (platform_)
                             platform_->instanceChannel().release();
                     });
}

void Program::receiveUrls(std::function<void(const QStringList& urls, bool activate)> handler)
{
    platform::InstanceChannel& channel = platform_->instanceChannel();
    // The channel is the context of both this connection and the timer below, so neither calls the
    // handler once the channel is gone.
    QObject::connect(&channel, &platform::InstanceChannel::urlsReceived, &channel, handler);
    // The handler is not run inside this call: it waits for the event loop and works on copies of
    // the URLs and the flag. Without arguments it is not called for this launch, even with
    // --activate, which a caller can read from activate().
    const QStringList own = urls();
    if (!own.isEmpty())
        QTimer::singleShot(0, &channel,
                           [handler, own, activate = activate_] { handler(own, activate); });
}

void Program::installTranslator(QCoreApplication& application, const QString& baseName,
                                const QString& language)
{
    // The application is the parent and deletes the translator when it goes. One that found no
    // translation is deleted at once, and nothing is installed.
    auto* translator = new QTranslator(&application);
    const QLocale locale = language.isEmpty() ? QLocale() : QLocale(language);
    if (translator->load(locale, baseName, QStringLiteral("_"), QStringLiteral(":/i18n")))
        application.installTranslator(translator);
    else
        delete translator;
}

void Program::announce(const QString& message) const
{
    // As long as no platform is installed, standard error alone gets the message.
    if (platform::Platform::isInstalled()) {
        platform::Platform::current().systemLog().write(
            platform::SystemLog::Type::info, bundle_.identifier().value_or(bundle_.name()),
            QStringLiteral("app"), message);
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

int Program::exec(QCoreApplication& application)
{
    // Installed before the loop starts. The handler refers to this Program and to the application,
    // so both have to exist for as long as it can be called.
    platform::TerminationSignals::install([this, &application](int signal) {
        // An unset holdsQuitBack counts as a no. After a yes nothing here ends the loop, so the
        // program has to quit by itself; a further signal asks again.
        if (holdsQuitBack && holdsQuitBack()) {
            announce(QStringLiteral("%1: quitting on signal %2 once the recording is saved")
                         .arg(bundle_.name())
                         .arg(signal));
            return;
        }
        announce(QStringLiteral("%1: quitting on signal %2").arg(bundle_.name()).arg(signal));
        // Windows are asked to close first, so they keep what they keep on closing; a window that
        // refuses (a message box waiting for its button) must not keep the program alive: a
        // signal to end is not a question.
        application.quit();
        QCoreApplication::exit(0);
    });
    if (selfTest_) {
        // A zero timer fires only once the loop runs, so the message also shows that events are
        // being delivered.
        QTimer::singleShot(0, &application, [this, &application] {
            announce(QStringLiteral("%1: self-test passed").arg(bundle_.name()));
            application.quit();
        });
    }
    const int status = application.exec();
    // The work still going on off the main thread ends before the application object goes.
    end_ = std::chrono::steady_clock::now() + platform::BackgroundWork::endLimit;
    // With the deadline kept in end_, the time spent in this wait is gone from the destructor's.
    // If exec was not run, end_ is empty and the destructor starts a full limit of its own.
    platform::BackgroundWork::waitForAll(*end_);
    return status;
}
