/*
 * Opens a file, checks its kind and size, then reads it to its end within the limit. The checks
 * are made on the open descriptor rather than on the path, so they concern the very file that is
 * read even if the path is replaced meanwhile. The outcome starts as missing and becomes read only
 * once the end is reached; a refusal drops the bytes gathered so far.
 */
#include "core/stored_file.h"

#include "platform/unique_fd.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

StoredFileRead readStoredFile(const QString& path, qint64 limit)
{
    StoredFileRead result;
    const auto refuse = [&](const QString& why) {
        result.outcome = StoredFileRead::Outcome::refused;
        result.why = why;
        result.bytes.clear();
        return result;
    };
    const platform::UniqueFd file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        // Saved at once, because later calls may overwrite errno.
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR) {
            result.why = QStringLiteral("it does not exist");
            return result;
        }
        return refuse(code == ELOOP ? QStringLiteral("it is a link")
                                    : QString::fromLocal8Bit(std::strerror(code)));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        return refuse(QStringLiteral("it is not a regular file"));
    if (info.st_size > limit)
        return refuse(QStringLiteral("it is larger than %1 bytes").arg(limit));
    result.bytes.resize(qsizetype(info.st_size));
    qsizetype total = 0;
    // For a file of 100 bytes and a limit of 100, the first read can fill the buffer; it then
    // grows to 101, and the next read must find the end. One byte more makes the total 101 and the
    // file is refused.
    for (;;) {
        // Room past what the file said it had tells whether it grew.
        if (total == result.bytes.size())
            result.bytes.resize(qsizetype(std::min<qint64>(limit + 1, total + 65536)));
        const ssize_t got = ::read(file.get(), result.bytes.data() + total, size_t(result.bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refuse(QString::fromLocal8Bit(std::strerror(errno)));
        if (got == 0)
            break;
        total += got;
        if (total > limit)
            return refuse(QStringLiteral("it is larger than %1 bytes").arg(limit));
    }
    // Cuts off the spare room that the last read left unfilled.
    result.bytes.resize(total);
    result.outcome = StoredFileRead::Outcome::read;
    return result;
}
