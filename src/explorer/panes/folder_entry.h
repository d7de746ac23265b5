#pragma once

#include "platform/file_system.h"

#include <QString>

#include <dirent.h>
#include <sys/stat.h>

// Whether a listed entry is a folder itself (a link to one is not): by the listing's type,
// asked of the file system only where the listing does not say.
inline bool isFolderEntry(const dirent& entry, const QString& path)
{
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat info {};
    return ::lstat(platform::encodePath(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}
