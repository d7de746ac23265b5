#include "explorer/fileops/new_file.h"

#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_tree.h"

#include <QFileInfo>

namespace NewFile {

QString uniqueURL(const QString& path, bool isDirectory)
{
    if (!FileTree::exists(path))
        return path;
    const QFileInfo wanted(path);
    const FileNames::Parts parts = FileNames::split(wanted.fileName(), isDirectory);
    for (int number = 2;; ++number) {
        const QString candidate = FileNames::child(
            wanted.path(), FileNames::join(parts, QStringLiteral(" (%1)").arg(number)));
        if (!FileTree::exists(candidate))
            return candidate;
    }
}

} // namespace NewFile
