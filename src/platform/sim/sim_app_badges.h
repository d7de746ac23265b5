#pragma once

#include "platform/app_badges.h"

#include <QList>

#include <functional>
#include <mutex>
#include <optional>

namespace platform {

// The simulated Dock's tiles, read as the Dock's accessibility tree shows them: a tile whose
// status label is empty, or whose item is no application (a folder, a document: no
// identifier), has no badge; of two tiles of one program the later wins. Thread-safe.
class SimAppBadges final : public AppBadges {
public:
    struct Tile {
        QString statusLabel;
        std::optional<QString> identifier;
    };

    QMap<QString, QString> read() override
    {
        std::function<void()> hook;
        {
            const std::lock_guard lock(mutex_);
            ++reads_;
            hook = readHook_;
        }
        if (hook)
            hook();
        const std::lock_guard lock(mutex_);
        QMap<QString, QString> badges;
        for (const Tile& tile : tiles_)
            if (!tile.statusLabel.isEmpty() && tile.identifier && !tile.identifier->isEmpty())
                badges.insert(*tile.identifier, tile.statusLabel);
        return badges;
    }

    // Scripting.
    void setTiles(QList<Tile> tiles)
    {
        const std::lock_guard lock(mutex_);
        tiles_ = std::move(tiles);
    }
    // Runs at the start of every read, on the reading thread (a test holds a read there).
    void setReadHook(std::function<void()> hook)
    {
        const std::lock_guard lock(mutex_);
        readHook_ = std::move(hook);
    }
    // Records.
    int readCount() const
    {
        const std::lock_guard lock(mutex_);
        return reads_;
    }

private:
    mutable std::mutex mutex_;
    QList<Tile> tiles_;
    std::function<void()> readHook_;
    int reads_ = 0;
};

} // namespace platform
