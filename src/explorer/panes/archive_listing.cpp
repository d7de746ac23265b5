#include "explorer/panes/archive_listing.h"

#include <mutex>

namespace {

std::shared_ptr<const ArchiveListing> noArchives()
{
    auto listing = std::make_shared<ArchiveListing>();
    listing->location = [](const QString&) { return std::optional<ArchiveListing::Place>(); };
    listing->items = [](const ArchiveListing::Place&, bool) -> FileResult<QList<FileItem>> {
        return QList<FileItem>();
    };
    listing->search = [](const ArchiveListing::Place&, const NameMatcher::Matcher&, bool, int) {
        return QList<FileItem>();
    };
    listing->folderSize = [](const QString&, const QString&) { return std::optional<qint64>(); };
    return listing;
}

std::mutex installationLock;
std::shared_ptr<const ArchiveListing>& installed()
{
    static std::shared_ptr<const ArchiveListing> listing = noArchives();
    return listing;
}

} // namespace

std::shared_ptr<const ArchiveListing> ArchiveListing::current()
{
    std::lock_guard lock(installationLock);
    return installed();
}

void ArchiveListing::install(std::shared_ptr<const ArchiveListing> listing)
{
    std::lock_guard lock(installationLock);
    installed() = listing ? std::move(listing) : noArchives();
}
