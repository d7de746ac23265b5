#pragma once

#include "platform/trash.h"

#include <QList>

#include <mutex>

namespace platform {

// The simulated desktop's Trash: one folder (the desktop's Trash folder) where trashed items
// keep their name, numbered when it is taken. It remembers where each came from.
class SimTrash final : public Trash {
public:
    struct Item {
        QString trashedPath;
        QString originalPath;
    };

    explicit SimTrash(QString folder);

    Trashed moveToTrash(const QString& path) override;
    int restore(const QString& trashedPath, const QString& originalPath) override;

    const QString& folder() const { return folder_; }
    // The items in the Trash, oldest first.
    QList<Item> items() const;

private:
    const QString folder_;
    mutable std::mutex mutex_;
    QList<Item> items_;
};

} // namespace platform
