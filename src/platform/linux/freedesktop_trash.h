#pragma once

#include "platform/clock.h"
#include "platform/trash.h"

namespace platform {

// The freedesktop.org Trash: each trashed item in <trash>/files with a <name>.trashinfo in
// <trash>/info that says where it came from and when. Items on the home Trash's volume go
// to the home Trash; others to their volume's top folder, in .Trash/<uid> when the
// administrator made a shared .Trash (sticky, not a link), else in .Trash-<uid>.
class FreedesktopTrash final : public Trash {
public:
    explicit FreedesktopTrash(QString homeTrash, const Clock& clock = Clock::system());

    Trashed moveToTrash(const QString& path) override;
    int restore(const QString& trashedPath, const QString& originalPath) override;

    // The Trash folder an item on the volume of `path` goes to, created when missing; empty
    // with `error` set when there is none.
    QString trashFor(const QString& path, int* error) const;
    // The top folder of the volume that holds `path` (its mount point).
    static QString topFolder(const QString& path);
    // The .trashinfo file of an item in <trash>/files; empty when the path is not one.
    static QString infoPathOf(const QString& trashedPath);

private:
    QString homeTrash_;
    const Clock& clock_;
};

} // namespace platform
