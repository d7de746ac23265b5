#include "platform/linux/linux_clock_changes.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimeZone>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

namespace {

// How far ahead the clock timer is armed: it is there to be cancelled, not to expire.
constexpr time_t clockTimerReach = 365L * 24 * 60 * 60;

} // namespace

LinuxClockChanges::LinuxClockChanges(FolderEvents& folderEvents, QString zoneFile, QObject* parent)
    : ClockChanges(parent), zoneFile_(std::move(zoneFile))
{
    stamp_ = zoneStamp();
    // The file is replaced rather than written: its folder's entries tell.
    zoneWatch_ =
        folderEvents.watch(QFileInfo(zoneFile_).absolutePath(), [this] { zoneFolderChanged(); });
    if (!zoneWatch_)
        qInfo("ClockChanges: cannot watch %s for zone changes", qPrintable(zoneFile_));

    timer_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer_ >= 0 && armClockTimer()) {
        timerNotifier_ = new QSocketNotifier(timer_, QSocketNotifier::Read, this);
        connect(timerNotifier_, &QSocketNotifier::activated, this,
                &LinuxClockChanges::clockTimerReadable);
    } else {
        qInfo("ClockChanges: clock sets will not be seen (%s)", std::strerror(errno));
        if (timer_ >= 0)
            ::close(timer_);
        timer_ = -1;
    }
}

LinuxClockChanges::~LinuxClockChanges()
{
    delete timerNotifier_;
    if (timer_ >= 0)
        ::close(timer_);
}

QByteArray LinuxClockChanges::zoneNameOfTarget(const QString& target)
{
    static const QLatin1String database("zoneinfo/");
    const qsizetype at = target.lastIndexOf(database);
    if (at < 0)
        return {};
    QString name = target.mid(at + database.size());
    // The database's variants with POSIX rules or leap seconds name the same zones.
    for (const QLatin1String variant : {QLatin1String("posix/"), QLatin1String("right/")})
        if (name.startsWith(variant))
            name.remove(0, variant.size());
    return name.toUtf8();
}

QByteArray LinuxClockChanges::zoneName() const
{
    // A zone the environment gives stands over the system's.
    if (!qEnvironmentVariableIsEmpty("TZ"))
        return QTimeZone::systemTimeZoneId();
    const QFileInfo file(zoneFile_);
    if (file.isSymLink()) {
        const QByteArray name = zoneNameOfTarget(file.symLinkTarget());
        if (!name.isEmpty())
            return name;
    }
    return QTimeZone::systemTimeZoneId();
}

QByteArray LinuxClockChanges::zoneStamp() const
{
    struct stat link {};
    if (::lstat(QFile::encodeName(zoneFile_).constData(), &link) != 0)
        return {};
    const QFileInfo file(zoneFile_);
    return (file.isSymLink() ? file.symLinkTarget().toUtf8() : QByteArray()) + '|' +
           QByteArray::number(quint64(link.st_ino)) + '|' +
           QByteArray::number(qint64(link.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(link.st_mtim.tv_nsec));
}

void LinuxClockChanges::zoneFolderChanged()
{
    const QByteArray stamp = zoneStamp();
    // Other entries of the folder changed, or the file is between its removal and its
    // replacement: the next batch tells.
    if (stamp.isEmpty() || stamp == stamp_)
        return;
    stamp_ = stamp;
    emit zoneChanged();
}

bool LinuxClockChanges::armClockTimer()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    itimerspec when{};
    when.it_value.tv_sec = now.tv_sec + clockTimerReach;
    return timerfd_settime(timer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) ==
           0;
}

void LinuxClockChanges::clockTimerReadable()
{
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(timer_, &expirations, sizeof expirations);
    if (got < 0 && errno == EAGAIN)
        return;
    const bool set = got < 0 && errno == ECANCELED;
    // Cancelled or run out, the timer is armed again from the wall clock of now.
    if (!armClockTimer()) {
        qInfo("ClockChanges: clock sets will no longer be seen (%s)", std::strerror(errno));
        timerNotifier_->setEnabled(false);
    }
    if (set)
        emit clockSet();
}

} // namespace platform
