#pragma once

#include <QString>

#include <optional>

namespace platform {
struct MountedVolume;
}

// One mounted volume as the sidebar shows it. Its identity is `url`; two values are equal only
// when every field is, so a volume whose free space changed is a new value.
struct Volume {
    QString url; // the mount point
    QString name;
    bool isEjectable = false;
    std::optional<qint64> total;
    std::optional<qint64> available;
    bool isReadOnly = false;

    // "120 GB free of 500 GB" (available first); none unless both counts are known.
    std::optional<QString> freeText() const;

    // The volume of the system's facts: named after its mount point when it has no name;
    // ejectable when it is ejectable, removable or not internal, the start-up volume "/" never;
    // its available space for important use when above 0, else its plain available space.
    static Volume from(const platform::MountedVolume& facts);

    friend bool operator==(const Volume&, const Volume&) = default;
};
size_t qHash(const Volume& volume, size_t seed = 0);
