#pragma once

#include <QHashFunctions>
#include <QString>

// A position inside an archive: the archive file on disk (an absolute path) and the folder
// inside it, its components joined by "/", without a leading or trailing "/" (empty at the
// archive's root).
struct ArchiveLocation {
    QString archive;
    QString inner;

    friend bool operator==(const ArchiveLocation&, const ArchiveLocation&) = default;
};

inline size_t qHash(const ArchiveLocation& location, size_t seed = 0)
{
    return qHashMulti(seed, location.archive, location.inner);
}
