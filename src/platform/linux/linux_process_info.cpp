/*
 * Looks a process up under /proc: process() reads its status text, takes the user through
 * effectiveUserOf and gives no answer without one, while an unreadable exe link only leaves the
 * executable empty.
 */
#include "platform/linux/linux_process_info.h"

#include <QFile>

#include <climits>
#include <unistd.h>

namespace platform {

std::optional<uid_t> LinuxProcessInfo::effectiveUserOf(const QByteArray& status)
{
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        // The line lists the real user first and the effective one second, so "Uid: 1000 0 0 0"
        // gives ids[1], which is 0.
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        if (ids.size() < 2)
            return std::nullopt;
        bool ok = false;
        const qulonglong user = ids[1].toULongLong(&ok);
        if (!ok || user > qulonglong(uid_t(-1)))
            return std::nullopt;
        return uid_t(user);
    }
    return std::nullopt;
}

std::optional<ProcessInfo::Process> LinuxProcessInfo::process(pid_t pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const QByteArray folder = "/proc/" + QByteArray::number(pid);
    QFile status(QString::fromLatin1(folder + "/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<uid_t> user = effectiveUserOf(status.read(16 * 1024));
    if (!user)
        return std::nullopt;

    Process process{*user, {}};
    char target[PATH_MAX];
    const QByteArray exe = folder + "/exe";
    const ssize_t length = ::readlink(exe.constData(), target, sizeof(target));
    // readlink adds no ending zero and cuts a long target silently, so a completely filled buffer
    // is taken as cut and ignored.
    if (length > 0 && size_t(length) < sizeof(target)) {
        const QByteArray path(target, length);
        if (!path.endsWith(" (deleted)"))
            process.executable = QFile::decodeName(path);
    }
    return process;
}

} // namespace platform
