#pragma once

#include <QString>

namespace platform {

// The user's Trash. An item goes to a Trash on its own volume, so trashing never copies.
// Both operations are safe from any thread.
class Trash {
public:
    struct Trashed {
        int error = 0; // the system's error number; 0 when the item is in the Trash
        QString path;  // where the item now is
        bool ok() const { return error == 0; }
    };

    Trash() = default;
    Trash(const Trash&) = delete;
    Trash& operator=(const Trash&) = delete;
    virtual ~Trash() = default;

    // Moves the item at `path` to the Trash (a link itself, never what it points to). On
    // failure the item stays where it was and the Trash is as before.
    virtual Trashed moveToTrash(const QString& path) = 0;
    // Puts an item of the Trash back at `originalPath`, never replacing anything there, and
    // drops what the Trash kept about it. Returns 0, or the system's error number when the
    // item stays in the Trash. Missing parent folders are not created.
    virtual int restore(const QString& trashedPath, const QString& originalPath) = 0;
};

} // namespace platform
