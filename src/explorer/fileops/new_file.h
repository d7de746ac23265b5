#pragma once

#include "explorer/fileops/file_op_error.h"
#include "explorer/fileops/new_file_kind.h"

#include <QString>

// The error of new documents: a finished sentence for the user, like the file operations'.
using NewFileError = FileOpError;

// New documents, from a kind or from a typed name. A document comes into being whole or not at
// all, and never in the place of an existing item: plain files are created exclusively, Office
// packages are written under a hidden name beside their place and renamed there without
// replacing anything.
namespace NewFile {

// The path itself when nothing is there; else, in the same folder, the first free name of
// the form "name (2).ext", "name (3).ext"... (a folder's name is never split).
QString uniqueURL(const QString& path, bool isDirectory);

// Makes a document of `kind` under its default name in `folder`, numbered in parentheses when
// taken ("New Text Document (2).txt"); gives its path.
FileResult<QString> createDefault(NewFileKind::Value kind, const QString& folder);
// Makes the document `name` (trimmed) in `folder`: of the kind its extension names, else an
// empty file. Refuses an empty name, "/" in it, "." and "..", and a name that is taken.
FileResult<QString> create(const QString& name, const QString& folder);

} // namespace NewFile
