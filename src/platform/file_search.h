#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Finds files of the user's home folder by name, a moment after being asked. One search runs
// at a time: a new one, or `cancel`, ends the one before, whose answer never comes. Main thread.
class FileSearch {
public:
    using Done = std::function<void(const QStringList& paths)>;

    FileSearch() = default;
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;
    virtual ~FileSearch() = default;

    // Looks for files and folders whose names hold `text`, letter case and accents aside
    // (applications left out); `done` gets at most `limit` paths, most recently changed first,
    // later on the main thread.
    virtual void search(const QString& text, int limit, Done done) = 0;
    virtual void cancel() = 0;

    // Whether `name` holds `text`, letter case and accents aside.
    static bool nameHolds(const QString& name, const QString& text);
    // A text with letter case and accents folded away.
    static QString folded(const QString& text);
};

} // namespace platform
