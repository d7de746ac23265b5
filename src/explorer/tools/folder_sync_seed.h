#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// The request that opens one compare and sync sheet: a fresh `id` for every request, so that
// asking again, even for the same folders, starts afresh.
struct FolderSyncSeed {
    QUuid id = QUuid::createUuid();
    std::optional<QString> left;
    std::optional<QString> right; // none when the request came from a one-pane tab
    bool compareOnly = false;

    friend bool operator==(const FolderSyncSeed&, const FolderSyncSeed&) = default;
};
