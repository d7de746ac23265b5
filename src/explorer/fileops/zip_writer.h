#pragma once

#include "explorer/fileops/file_op_error.h"

#include <QString>
#include <QStringList>

// Writes ZIP archives straight from the items on disk, with no copy made on the way.
namespace ZipWriter {

// Creates the archive `archive` (exclusively: EEXIST when the name is taken) holding one
// folder `folder` with the items inside under their names, the second of two equal names
// numbered ("a 2.txt"). Folders are walked without following links; links are stored as links,
// sockets, devices and ".DS_Store" files left out. On failure no archive is left. Blocking.
FileResult<void> writeFolder(const QString& archive, const QString& folder,
                             const QStringList& items);

// Zips the items as one folder `folder` into a private work folder of the temporary
// directory, then places "<folder>.zip" in `destination` under the first free name
// ("File Basket 2.zip"), never over an existing item; gives its path. The work folder is gone
// afterwards in every case, and on failure nothing is left in `destination`. Blocking.
FileResult<QString> zipInto(const QStringList& items, const QString& folder,
                            const QString& destination);

} // namespace ZipWriter
