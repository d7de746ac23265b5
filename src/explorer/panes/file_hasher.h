#pragma once

#include "explorer/fileops/file_op_error.h"
#include "explorer/panes/hash_kind.h"

#include <QFuture>
#include <QString>

// Digests of files as lowercase hexadecimal text, read in chunks of 1 MiB so memory stays
// bounded whatever the size. Not cancellable: a caller that no longer wants the result
// ignores it.
namespace FileHasher {

// The digest of the file at `path`, computed on a background thread. Failures to open or
// read the file give the system's error.
QFuture<FileResult<QString>> compute(HashKind::Value kind, const QString& path);
// The same work on the caller's thread.
FileResult<QString> digest(HashKind::Value kind, const QString& path);

} // namespace FileHasher
