#pragma once

#include "explorer/panes/cancel_flag.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

// The total size of a folder's contents: the logical lengths of every regular file below it,
// hidden ones included. The walk stays on the folder's own device, never enters the kernel's
// pseudo file systems, does not follow links and counts a file with several hard links once.
namespace FolderSizer {

// The folder's total in bytes, 0 for a folder that cannot be read; absent once `cancel` is
// raised (checked every 512 entries and at the end). Blocking; any thread.
std::optional<qint64> compute(const QString& url, const CancelFlag& cancel);

} // namespace FolderSizer

// The measured folder sizes of the whole process, each with the folder's modification date at
// the time of measuring. Capped: a store that finds more than `capacity` entries starts afresh.
// Any thread.
class FolderSizeCache final {
public:
    static constexpr qsizetype capacity = 20000;

    static FolderSizeCache& shared();

    FolderSizeCache() = default;
    FolderSizeCache(const FolderSizeCache&) = delete;
    FolderSizeCache& operator=(const FolderSizeCache&) = delete;

    void store(qint64 size, const QString& url, const QDateTime& modified);
    // The stored size when it was measured at exactly this modification date; a stale entry
    // stays until it is replaced or invalidated.
    std::optional<qint64> size(const QString& url, const QDateTime& modified) const;
    template <typename Urls> void invalidate(const Urls& urls)
    {
        std::lock_guard guard(lock_);
        for (const QString& url : urls)
            entries_.remove(url);
    }
    qsizetype count() const;

private:
    struct Entry {
        QDateTime modified;
        qint64 size = 0;
    };

    mutable std::mutex lock_;
    QHash<QString, Entry> entries_;
};
