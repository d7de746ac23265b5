#pragma once

#include "explorer/panes/cancel_flag.h"
#include "explorer/panes/file_item.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the system tells of an item kept in cloud storage. Each fact is absent when not told.
struct CloudItemValues {
    std::optional<bool> isUbiquitous;
    std::optional<bool> isExcludedFromSync;
    std::optional<bool> isUploading;
    std::optional<bool> isDownloading;
    // Whether the item's contents are on this machine; absent when nobody said.
    std::optional<bool> isDownloaded;
};

// The sync state of items in cloud storage. The facts come from a reader; this system's own
// reader finds none (no cloud app here tells the state of its files), so every state is absent
// unless another reader is installed. Any thread.
namespace CloudSync {

using Reader = std::function<std::optional<CloudItemValues>(const QString& path)>;

// The state of the item alone: none unless it is kept in the cloud; then excluded before
// syncing (uploading or downloading), before cloud-only (not downloaded), before local.
std::optional<CloudStatus> ownStatus(const QString& path);
// A folder's state: its own when that settles it (cloud-only, excluded or none); else cloud as
// soon as one of the first `limit` items below it is cloud-only, else syncing when one of them
// (or the folder) transfers, else local. Stops early, giving what it has, when `cancel` is
// raised. Runs long: for background work.
std::optional<CloudStatus> of(const QString& folder, const CancelFlag& cancel, int limit);
// Whether a path lies in cloud storage: below a Library/CloudStorage or Library/Mobile Documents
// folder (the folders themselves are not).
bool isCloudLocation(const QString& path);

// Installs the reader of the facts (none: this system's, which finds none).
void installReader(Reader reader);

} // namespace CloudSync
