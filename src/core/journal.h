#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// A plain-text log file with one predecessor: lines are appended to `path`; once the file has
// grown past the size limit, the next line first moves it to `path` + ".1" (replacing the
// older one) and starts a new file. Several processes may append to the same journal: each
// rotation and append happens under an exclusive lock on `path` + ".lock", so no line and no
// predecessor is lost or torn. Failures are silent; a journal never reports anything.
class Journal final {
public:
    static constexpr qint64 defaultSizeLimit = 262144;

    explicit Journal(QString path, qint64 sizeLimit = defaultSizeLimit);

    const QString& path() const { return path_; }
    QString previousPath() const { return path_ + QLatin1String(".1"); }
    qint64 sizeLimit() const { return sizeLimit_; }

    // One journal line: "<UTC time without fractions> <LEVEL> <message>\n", as UTF-8. The
    // message is written as given, so one with line feeds spans several lines.
    static QByteArray line(const QDateTime& time, const QString& level, const QString& message);

    // Creates the folder when missing, rotates when due, then appends `data`.
    void append(const QByteArray& data) const;

    // The last `count` non-empty lines across the predecessor and the current file, oldest
    // first. The predecessor is read only when the current file holds fewer lines.
    QStringList recentLines(int count) const;

private:
    QString path_;
    qint64 sizeLimit_;
};
