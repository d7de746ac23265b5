#pragma once

#include <QString>

namespace platform {

// Renames the item at `from` to `to` without ever replacing what is at `to` (a dangling link
// included): that case fails with EEXIST. Both paths on one volume. Returns 0, or the
// system's error number, and then nothing changed.
int renameNoReplace(const QString& from, const QString& to);

// The name a second, third... item of the name `name` gets beside it: "Report 2.pdf",
// "Photos 3". The last extension stays at the end, except for folders and names that begin
// with their only dot.
QString numberedName(const QString& name, int number, bool isDirectory);

} // namespace platform
