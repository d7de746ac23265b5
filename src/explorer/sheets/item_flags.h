#pragma once

#include "explorer/fileops/file_op_error.h"

#include <QString>

// The two switches of the properties sheet on this system. "Locked" is read-only for
// everyone: no write permission for the owner, the group or others; unlocking gives the owner
// write permission again. "Hidden" is a name that begins with a dot or one the folder's list
// of hidden names holds; hiding adds the name to that list, showing takes it out (a name that
// begins with a dot cannot be shown without renaming it, which is refused). Links are judged
// by their targets' permissions. Main thread or any.
namespace ItemFlags {

bool isLocked(const QString& path);
bool isHidden(const QString& path);
FileResult<void> setLocked(const QString& path, bool locked);
FileResult<void> setHidden(const QString& path, bool hidden);

} // namespace ItemFlags
