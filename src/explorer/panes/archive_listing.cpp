/*
 * Holds one process-wide set of archive functions behind a mutex, which at first forward to
 * ArchiveBrowser. Callers get a shared pointer, so a set in use outlives its replacement by a
 * later install; the lock covers the swap of the pointer, not the calls made through it.
 */
#include "explorer/panes/archive_listing.h"

#include "explorer/fileops/archive_browser.h"

#include <mutex>

namespace {

std::shared_ptr<const ArchiveListing> archiveBrowser()
{
    auto listing = std::make_shared<ArchiveListing>();
    listing->location = [](const QString& path) { return ArchiveBrowser::location(path); };
    listing->items = [](const ArchiveListing::Place& place, bool showHidden, std::stop_token stop) {
        return ArchiveBrowser::items(place, showHidden, std::move(stop));
    };
    listing->search = [](const ArchiveListing::Place& place, const NameMatcher::Matcher& matches,
                         bool showHidden, int limit, std::stop_token stop) {
        return ArchiveBrowser::search(place, matches, showHidden, limit, std::move(stop));
    };
    listing->folderSize = [](const QString& folder, const QString& archive) {
        return ArchiveBrowser::folderSize(folder, archive);
    };
    return listing;
}

std::mutex installationLock;
// Call only with installationLock held, since the reference returned is to the shared pointer
// itself.
std::shared_ptr<const ArchiveListing>& installed()
{
    static std::shared_ptr<const ArchiveListing> listing = archiveBrowser();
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
    // Null is replaced here, so current() never returns null.
    installed() = listing ? std::move(listing) : archiveBrowser();
}
