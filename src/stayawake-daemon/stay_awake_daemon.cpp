#include "stayawake-daemon/stay_awake_daemon.h"

#include "platform/power_sources.h"
#include "platform/process_info.h"
#include "platform/unique_fd.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

StayAwakeDaemon::StayAwakeDaemon(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{}

StayAwakeDaemon::~StayAwakeDaemon()
{
    services_.scheduler.cancel(firstTick_);
    services_.scheduler.cancel(tick_);
    services_.scheduler.cancel(lidCheck_);
}

void StayAwakeDaemon::start()
{
    if (tick_ != platform::TimerId::none)
        return;
    firstTick_ = services_.scheduler.after(platform::Duration::zero(), [this] {
        firstTick_ = platform::TimerId::none;
        update();
    });
    tick_ = services_.scheduler.every(tickInterval, [this] { update(); });
    connect(&services_.powerSources, &platform::PowerSources::changed, this,
            &StayAwakeDaemon::update);
}

std::optional<StayAwake::Request> StayAwakeDaemon::readRequest(const QString& path, uid_t user)
{
    const QByteArray name = QFile::encodeName(path);
    platform::UniqueFd file(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    // What was opened, not what the name points at now.
    struct stat facts {};
    if (::fstat(file.get(), &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_uid != user ||
        facts.st_nlink != 1 || facts.st_size > StayAwake::requestMaximumBytes) {
        return std::nullopt;
    }
    // One byte more than a request may hold, so that a file grown since the check fails too.
    QByteArray bytes(StayAwake::requestMaximumBytes + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    if (bytes.isEmpty())
        return std::nullopt;
    return StayAwake::decode(bytes);
}

bool StayAwakeDaemon::shellRunning(pid_t pid) const
{
    if (pid <= 0 || services_.shellExecutable.isEmpty())
        return false;
    const std::optional<platform::ProcessInfo::Process> process = services_.processes.process(pid);
    return process && process->user == services_.user &&
           process->executable == services_.shellExecutable;
}

bool StayAwakeDaemon::lidSleeps(const platform::SleepPrevention::Lid& lid, bool onExternalPower)
{
    if (!lid.closed || lid.docked)
        return false;
    const QString action = onExternalPower && !lid.actionOnExternalPower.isEmpty()
                               ? lid.actionOnExternalPower
                               : lid.action;
    static const QStringList sleeping = {QStringLiteral("suspend"), QStringLiteral("hibernate"),
                                         QStringLiteral("hybrid-sleep"),
                                         QStringLiteral("suspend-then-hibernate")};
    return sleeping.contains(action);
}

QString StayAwakeDaemon::rootRefusal()
{
    return QStringLiteral("tavelin-stayawake: refusing to run as root. It keeps the machine awake "
                          "while the shell of the user it runs as asks for it: start it as that "
                          "user (the shell's stay-awake setting does).");
}

void StayAwakeDaemon::update()
{
    const std::optional<StayAwake::Request> request =
        readRequest(services_.requestPath, services_.user);
    const std::optional<StayAwake::Power> power = StayAwake::currentPower(services_.powerSources);
    bool keep = false;
    if (request && request->on && services_.prevention.userInFront())
        keep = StayAwake::keepsAwake(request, shellRunning(request->pid), power);
    if (applied_ == keep)
        return;

    if (keep) {
        QString error;
        if (!services_.prevention.hold(QStringLiteral("Stay awake is on"), &error)) {
            // Tried again at the next tick; said once until it works.
            if (!refusalLogged_)
                qWarning().noquote() << "Stay awake: the system refused to keep awake:" << error;
            refusalLogged_ = true;
            return;
        }
        refusalLogged_ = false;
        applied_ = true;
        return;
    }
    const bool switchedOff = applied_ == true;
    services_.prevention.release();
    applied_ = false;
    if (switchedOff) {
        services_.scheduler.cancel(lidCheck_);
        lidCheck_ = services_.scheduler.after(lidCheckDelay, [this] {
            lidCheck_ = platform::TimerId::none;
            checkLid();
        });
    }
}

void StayAwakeDaemon::checkLid()
{
    if (applied_ != false)
        return;
    const std::optional<platform::SleepPrevention::Lid> lid = services_.prevention.lid();
    const std::optional<StayAwake::Power> power = StayAwake::currentPower(services_.powerSources);
    if (!lid || !lidSleeps(*lid, !power || !power->onBattery))
        return;
    QString error;
    if (!services_.prevention.sleepNow(&error))
        qWarning().noquote() << "Stay awake: the lid is closed but the system would not sleep:"
                             << error;
}
