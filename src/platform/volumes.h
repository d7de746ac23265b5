#pragma once

#include <QString>

#include <optional>

namespace platform {

// Facts about the volumes that hold items. Safe from any thread.
class Volumes {
public:
    Volumes() = default;
    Volumes(const Volumes&) = delete;
    Volumes& operator=(const Volumes&) = delete;
    virtual ~Volumes() = default;

    // An identifier of the volume that holds the item at `path` (a link itself, not what it
    // points to); equal identifiers mean one volume. None when the item cannot be read.
    virtual std::optional<QString> identifier(const QString& path) const = 0;
    // The bytes still available to the user on the volume of `path` (the space for important
    // use); none when the volume cannot be asked.
    virtual std::optional<qint64> availableCapacity(const QString& path) const = 0;
};

} // namespace platform
