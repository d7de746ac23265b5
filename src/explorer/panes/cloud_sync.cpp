/*
 * Turns the facts a replaceable reader gives about a path into one status, and sums up a folder by
 * walking what lies below it. The walk keeps a stack of open directories, so it goes depth first,
 * and ends at the first cloud-only item; a transfer is only remembered, as a cloud-only item may
 * still follow. The reader sits behind a mutex and is copied out before use, so slow reads run
 * without the lock.
 */
#include "explorer/panes/cloud_sync.h"
#include "explorer/panes/folder_entry.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

std::mutex readerLock;

CloudSync::Reader& installedReader()
{
    static CloudSync::Reader reader;
    return reader;
}

CloudSync::Reader currentReader()
{
    std::lock_guard lock(readerLock);
    return installedReader();
}

using CloudFolderHandle = std::unique_ptr<DIR, int (*)(DIR*)>;

std::optional<CloudStatus> statusOf(const CloudSync::Reader& reader, const QString& path)
{
    if (!reader)
        return std::nullopt;
    const std::optional<CloudItemValues> values = reader(path);
    // An absent answer counts as not kept in the cloud.
    if (!values || !values->isUbiquitous.value_or(false))
        return std::nullopt;
    if (values->isExcludedFromSync.value_or(false))
        return CloudStatus::excluded;
    if (values->isUploading.value_or(false) || values->isDownloading.value_or(false))
        return CloudStatus::syncing;
    if (values->isDownloaded)
        return *values->isDownloaded ? CloudStatus::local : CloudStatus::cloud;
    // Nobody said whether the contents are here: taken as local.
    return CloudStatus::local;
}

} // namespace

namespace CloudSync {

std::optional<CloudStatus> ownStatus(const QString& path)
{
    return statusOf(currentReader(), path);
}

std::optional<CloudStatus> of(const QString& folder, const CancelFlag& cancel, int limit)
{
    // One copy serves the whole walk, so an install midway does not mix two readers.
    const Reader reader = currentReader();
    const std::optional<CloudStatus> own = statusOf(reader, folder);
    if (!own || *own == CloudStatus::cloud || *own == CloudStatus::excluded)
        return own;
    CloudFolderHandle top(::opendir(platform::encodePath(folder).constData()), &::closedir);
    if (!top)
        return own;
    bool transferSeen = *own == CloudStatus::syncing;
    int count = 0;
    // Everything below, hidden items included, without following links.
    struct Level {
        // Closes the directory when the level is popped or the walk returns early.
        CloudFolderHandle handle;
        QString path;
    };
    std::vector<Level> levels;
    levels.push_back({std::move(top), QDir::cleanPath(folder)});
    while (!levels.empty()) {
        const dirent* entry = ::readdir(levels.back().handle.get());
        if (!entry) {
            levels.pop_back();
            continue;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        // Counted before the state is read: with limit 2, the third entry ends the walk unread.
        // The result then rests on what was seen so far.
        if (++count > limit || cancel.isCancelled())
            break;
        const QString path = levels.back().path + QLatin1Char('/') + platform::decodePath(name);
        const std::optional<CloudStatus> state = statusOf(reader, path);
        if (state == CloudStatus::cloud)
            return CloudStatus::cloud;
        if (state == CloudStatus::syncing)
            transferSeen = true;
        if (isFolderEntry(*entry, path)) {
            CloudFolderHandle inner(::opendir(platform::encodePath(path).constData()), &::closedir);
            // A folder that cannot be opened is passed over; its own state has already counted.
            if (inner)
                levels.push_back({std::move(inner), path});
        }
    }
    return transferSeen ? CloudStatus::syncing : CloudStatus::local;
}

bool isCloudLocation(const QString& path)
{
    // Cleaning removes a trailing slash, so a path ending in "/Library/CloudStorage/" does not
    // match by itself.
    const QString clean = QDir::cleanPath(path);
    return clean.contains(QLatin1String("/Library/CloudStorage/")) ||
           clean.contains(QLatin1String("/Library/Mobile Documents/"));
}

void installReader(Reader reader)
{
    std::lock_guard lock(readerLock);
    installedReader() = std::move(reader);
}

} // namespace CloudSync
