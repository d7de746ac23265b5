#pragma once

#include <QString>

// New documents and folders. Only their naming lives here yet.
namespace NewFile {

// The path itself when nothing is there; else, in the same folder, the first free name of
// the form "name (2).ext", "name (3).ext"... (a folder's name is never split).
QString uniqueURL(const QString& path, bool isDirectory);

} // namespace NewFile
