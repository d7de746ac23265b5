#pragma once

// What the pane model's sources share: its helpers and constants, and the result of a listing.
// Private to the pane model's own sources.

#include "explorer/panes/pane_state.h"

#include "explorer/app_settings.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/fileops/file_tree.h"
#include "explorer/fileops/work_crew.h"
#include "explorer/panes/content_search.h"
#include "explorer/panes/folder_sizer.h"
#include "explorer/panes/media_reader.h"
#include "explorer/panes/recent_files.h"
#include "platform/debouncer.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace pane_parts {

// The pane lists again this long after the last change in its folder.
constexpr platform::Duration reloadDelay = platform::seconds(0.2);

// Folders of this many entries and more are listed in parts, on this many threads beside the
// listing one: asking each entry for its facts is most of a listing's time.
constexpr size_t parallelListing = 4096;
constexpr size_t listingHelpers = 3;

inline size_t listingThreads()
{
    // Asked once: the system reads it from files.
    static const size_t count = std::max(1u, std::thread::hardware_concurrency());
    return count;
}

// Runs `work` on the shared pool and `then` with its result on the pane's thread; nothing runs
// when the pane is gone by then.
template <typename Work, typename Then> void runForPane(PaneState* pane, Work work, Then then)
{
    using Result = decltype(work());
    auto* watcher = new QFutureWatcher<Result>(pane);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, pane, [watcher, then] {
        then(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(work)));
}

// An absolute path with "." and ".." resolved and no trailing "/".
inline QString standardized(const QString& url)
{
    const QString clean = QDir::cleanPath(url);
    return clean.isEmpty() ? QStringLiteral("/") : clean;
}

inline QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

inline QString childPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The path with every link in it resolved, for an item that exists; else the path itself.
inline QString resolvedPath(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? standardized(path) : canonical;
}

// The Details view's columns that show media facts.
inline constexpr const char* mediaColumns[] = {"dimensions", "duration", "dateTaken"};

inline bool isFolderRow(const FileItem& item)
{
    return item.isDirectory && !item.isPackage;
}

inline bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

inline QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

using FolderHandle = std::unique_ptr<DIR, int (*)(DIR*)>;

inline FolderHandle openFolder(const QString& path)
{
    return FolderHandle(::opendir(platform::encodePath(path).constData()), &::closedir);
}

} // namespace pane_parts

struct PaneState::Listing {
    std::optional<FileOpError> error;
    QList<FileItem> items;
    QHash<QString, QList<FileItem>> children;
};
