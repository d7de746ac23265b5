#include "explorer/fileops/archive_index.h"

#include "explorer/fileops/archive_reader.h"

#include <algorithm>

namespace {

// The folder an inner path lies in ("" for the root).
QString innerParent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// How many links a hard link may pass through to reach data.
constexpr int maxLinkChain = 32;

} // namespace

FileResult<std::shared_ptr<const ArchiveIndex>> ArchiveIndex::read(const QString& path)
{
    auto opened = ArchiveReader::open(path);
    if (!opened)
        return opened.error();
    ArchiveReader& reader = *opened.value();
    auto index = std::make_shared<ArchiveIndex>();
    for (qint64 header = 0;; ++header) {
        const FileResult<bool> step = reader.next();
        if (!step)
            return step.error();
        if (!step.value())
            break;
        if (std::optional<ArchiveReader::Header> parsed = reader.header())
            index->add(std::move(parsed->entry), parsed->linkSource, header);
        if (const FileResult<void> skipped = reader.skipData(); !skipped)
            return skipped.error();
    }
    index->complete();
    return std::shared_ptr<const ArchiveIndex>(std::move(index));
}

void ArchiveIndex::add(ArchiveEntry entry, const QString& linkSource, qint64 header)
{
    const QString path = entry.path;
    if (const auto found = positions_.constFind(path); found != positions_.cend()) {
        all_[size_t(*found)] = std::move(entry);
    } else {
        positions_.insert(path, int(all_.size()));
        all_.push_back(std::move(entry));
    }
    headerOf_.insert(path, header);
    if (linkSource.isEmpty())
        linkSources_.remove(path);
    else
        linkSources_.insert(path, linkSource);
}

void ArchiveIndex::complete()
{
    // A hard link shows the size of the file whose data it has; one that reaches no file
    // (outside the archive, a folder, a loop) has nothing to give and is left out.
    std::vector<bool> dropped(all_.size(), false);
    for (auto link = linkSources_.begin(); link != linkSources_.end();) {
        QString source = link.value();
        for (int step = 0; step < maxLinkChain && linkSources_.contains(source); ++step)
            source = linkSources_.value(source);
        const ArchiveEntry* data = entry(source);
        if (!data || data->isDirectory || linkSources_.contains(source)) {
            dropped[size_t(positions_.value(link.key()))] = true;
            headerOf_.remove(link.key());
            link = linkSources_.erase(link);
            continue;
        }
        all_[size_t(positions_.value(link.key()))].size = data->size;
        link.value() = source;
        ++link;
    }
    if (std::find(dropped.begin(), dropped.end(), true) != dropped.end()) {
        std::vector<ArchiveEntry> kept;
        kept.reserve(all_.size());
        positions_.clear();
        for (size_t i = 0; i < all_.size(); ++i) {
            if (dropped[i])
                continue;
            positions_.insert(all_[i].path, int(kept.size()));
            kept.push_back(std::move(all_[i]));
        }
        all_ = std::move(kept);
    }

    // Folders that only the paths below them name.
    const size_t listed = all_.size();
    for (size_t i = 0; i < listed; ++i) {
        const qint64 modified = all_[i].modified;
        for (QString folder = innerParent(all_[i].path);
             !folder.isEmpty() && !positions_.contains(folder); folder = innerParent(folder)) {
            positions_.insert(folder, int(all_.size()));
            all_.push_back(ArchiveEntry{folder, true, 0, modified});
        }
    }

    for (size_t i = 0; i < all_.size(); ++i) {
        const ArchiveEntry& item = all_[i];
        folders_[innerParent(item.path)].push_back(int(i));
        if (item.isDirectory)
            continue;
        for (QString folder = innerParent(item.path); !folder.isEmpty();
             folder = innerParent(folder))
            sizes_[folder] += item.size;
    }
}

const std::vector<int>* ArchiveIndex::folder(const QString& inner) const
{
    const auto found = folders_.constFind(inner);
    return found == folders_.cend() ? nullptr : &*found;
}

bool ArchiveIndex::hasFolder(const QString& inner) const
{
    if (inner.isEmpty() || folders_.contains(inner))
        return true;
    const ArchiveEntry* item = entry(inner);
    return item && item->isDirectory;
}

std::optional<qint64> ArchiveIndex::folderSize(const QString& inner) const
{
    const auto found = sizes_.constFind(inner);
    if (found == sizes_.cend())
        return std::nullopt;
    return *found;
}

const ArchiveEntry* ArchiveIndex::entry(const QString& path) const
{
    const auto found = positions_.constFind(path);
    return found == positions_.cend() ? nullptr : &all_[size_t(*found)];
}

qint64 ArchiveIndex::dataSize(const QString& path) const
{
    const ArchiveEntry* item = entry(path);
    return item && !item->isDirectory ? item->size : 0;
}
