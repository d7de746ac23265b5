#include "core/journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An exclusive advisory lock held for the lifetime of the object; without a lock file it
// still lets the caller go on (a lost lock must not lose the line).
class FileLock final {
public:
    explicit FileLock(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

bool writeAll(int fd, const QByteArray& data)
{
    const char* bytes = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, bytes, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        left -= written;
    }
    return true;
}

// The file's non-empty lines, or nothing when it is missing or not UTF-8.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    // Stateless: a sequence cut off at the end is an error, not a wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return {};
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

Journal::Journal(QString path, qint64 sizeLimit) : path_(std::move(path)), sizeLimit_(sizeLimit) {}

QByteArray Journal::line(const QDateTime& time, const QString& level, const QString& message)
{
    const QString stamp = time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
    return (stamp + QLatin1Char(' ') + level + QLatin1Char(' ') + message + QLatin1Char('\n'))
        .toUtf8();
}

void Journal::append(const QByteArray& data) const
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    FileLock lock(path_ + QLatin1String(".lock"));

    const QByteArray file = QFile::encodeName(path_);
    struct stat info {};
    if (::stat(file.constData(), &info) == 0 && qint64(info.st_size) > sizeLimit_) {
        // rename replaces the older predecessor in one step.
        ::rename(file.constData(), QFile::encodeName(previousPath()).constData());
    }
    const int fd = ::open(file.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeAll(fd, data);
    ::close(fd);
}

QStringList Journal::recentLines(int count) const
{
    if (count <= 0)
        return {};
    QStringList lines = linesOf(path_);
    if (lines.size() < count)
        lines = linesOf(previousPath()) + lines;
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines;
}
