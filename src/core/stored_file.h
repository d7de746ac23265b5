#pragma once

#include <QByteArray>
#include <QString>

// A file the program keeps for itself (a list, a manifest), read as every such file is: never
// through a link, only a regular file, opened without waiting (a FIFO or a device put in its
// place is refused, never waited on), and at most `limit` bytes, checked before reading and
// while reading (a file that grows meanwhile is refused too).
struct StoredFileRead {
    enum class Outcome { read, missing, refused };
    Outcome outcome = Outcome::missing;
    QByteArray bytes;
    // Why it was refused or is missing, in words for the log ("it is a link", …).
    QString why;

    bool isRead() const { return outcome == Outcome::read; }
};

StoredFileRead readStoredFile(const QString& path, qint64 limit);
