#pragma once

#include "explorer/fileops/archive_extraction.h"
#include "explorer/fileops/archive_index.h"
#include "explorer/fileops/archive_location.h"
#include "explorer/fileops/file_op_error.h"
#include "explorer/panes/file_item.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

// Archives as read-only folders. An archive's headers are read once per version of the file
// (its size and modification time) and kept for the life of the process; listings, searches
// and folder sizes come from that index. Entries are written out on demand into a private
// folder per archive version in the caches folder, or for good into a folder of the user's.
// Every operation may run on any thread; paths are absolute.
namespace ArchiveBrowser {

// The archive extensions, compared with a name's lower-cased extension.
const QSet<QString>& extensions();
// Whether a name is an archive's by its extension or its compound ending (".tar.gz"...).
bool isArchiveName(const QString& name);

// The archive a path runs through and the folder inside it: the first leading part of the
// path with an archive name that is a file (not a folder) on disk. None when there is none.
std::optional<ArchiveLocation> location(const QString& url);

// The entries directly in the location's folder, as virtual items, in archive order; names
// beginning with "." only when `showHidden`. Fails when the archive cannot be read or has no
// such folder, or once `stop` is requested while its headers are read.
FileResult<QList<FileItem>> items(const ArchiveLocation& location, bool showHidden,
                                  std::stop_token stop = {});
// Every entry anywhere below the location whose name `matches` accepts, in archive order, at
// most `limit`. An archive that cannot be read gives none; a requested `stop` ends the search
// with what it found so far.
QList<FileItem> search(const ArchiveLocation& location,
                       const std::function<bool(const QString& name)>& matches, bool showHidden,
                       int limit, std::stop_token stop = {});
// The virtual item of one entry of `archive`.
FileItem item(const ArchiveEntry& entry, const QString& archive);
// The total size of the files below the archive folder at `url`; none when `url` is not below
// `archive`, the archive cannot be read, or no file lies there.
std::optional<qint64> folderSize(const QString& url, const QString& archive);

// Real files in the extraction cache for paths inside archives, extracting what is missing
// (folders are always extracted again, so that one extracted in part becomes complete). Paths
// that lie in no archive are left out; an entry the archive does not hold fails. The cached
// files have the names' own bytes.
FileResult<QStringList> materialize(const QStringList& urls, std::stop_token stop = {});
// Writes the entries `paths` of `archive` (each with everything below it; "" is the whole
// archive) found below its folder `base` into `destination` (made when missing), as paths
// from `base`, under the names' own bytes. Gives the top-level items written, in the order
// first written, and the notice of what was left out.
FileResult<ExtractedItems> extract(const QStringList& paths, const QString& archive,
                                   const QString& base, const QString& destination,
                                   std::stop_token stop = {});

// "Tavelin Explorer/Archives" in the user's caches folder.
QString cacheRoot();
// The folder an archive's entries are extracted to on demand: the archive's name and a hash of
// its path and version.
QString extractionFolder(const QString& archive);
// An archive file's version: its size and modification time ("0" for what cannot be read).
QString stamp(const QString& archive);
// Removes the extraction cache with everything in it, ignoring every error.
void clearCache();

} // namespace ArchiveBrowser
