#pragma once

#include "explorer/fileops/archive_location.h"
#include "explorer/fileops/file_op_error.h"
#include "explorer/panes/file_item.h"
#include "explorer/panes/name_matcher.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

// What the panes ask of the archive browser: where a path lies inside an archive, the entries
// of a folder in it, a name search through it and a folder's size from its index. These are
// the archive browser's own answers unless a test installs others. Listings and searches end
// early, with nothing (a listing fails), once their stop is requested. Any thread.
struct ArchiveListing {
    // A folder inside an archive: the archive file's path and the folder's path inside it
    // ("" at the archive's root, no leading or trailing "/").
    using Place = ArchiveLocation;

    std::function<std::optional<Place>(const QString& path)> location;
    std::function<FileResult<QList<FileItem>>(const Place& place, bool showHidden,
                                              std::stop_token stop)>
        items;
    std::function<QList<FileItem>(const Place& place, const NameMatcher::Matcher& matches,
                                  bool showHidden, int limit, std::stop_token stop)>
        search;
    std::function<std::optional<qint64>(const QString& folder, const QString& archive)> folderSize;

    // The installed hooks (the archive browser's when none are).
    static std::shared_ptr<const ArchiveListing> current();
    // Installs hooks for the life of the process, or until the next installation; none puts
    // the archive browser's back.
    static void install(std::shared_ptr<const ArchiveListing> listing);
};
