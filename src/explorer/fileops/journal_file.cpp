/*
 * Reads and writes small line journals whole. `write` fills a file named `path` plus `.new` and
 * renames it over `path`, so that `read` finds either the old lines or the new ones.
 */
#include "explorer/fileops/journal_file.h"

#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace JournalFile {

QList<QByteArray> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // The final newline leaves an empty last piece: "a\nb\n" splits into "a", "b" and "".
    lines.removeIf([](const QByteArray& line) { return line.isEmpty(); });
    return lines;
}

int write(const QString& path, const QList<QByteArray>& lines)
{
    // A journal that is already absent counts as removed.
    if (lines.isEmpty())
        return QFile::remove(path) || !QFile::exists(path) ? 0 : EIO;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return errno ? errno : EIO;
    QByteArray text;
    for (const QByteArray& line : lines)
        text.append(line).append('\n');
    const QString beside = path + QStringLiteral(".new");
    QFile file(beside);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() ||
        !file.flush()) {
        file.remove();
        return EIO;
    }
    file.close();
    // The system call replaces an existing journal, which QFile::rename refuses to do.
    if (::rename(platform::encodePath(beside).constData(), platform::encodePath(path).constData()) != 0) {
        const int error = errno;
        QFile::remove(beside);
        return error;
    }
    return 0;
}

} // namespace JournalFile
