#pragma once

#include "explorer/fileops/file_op_error.h"
#include "explorer/fileops/file_pair.h"

#include <QList>
#include <QStringList>

#include <optional>

class TransferControl;

// What a transfer did: the items it placed (source and new place, in order), and the error
// that ended it early, if one did. Items placed before an error stay placed.
struct TransferOutcome {
    QList<FilePair> pairs;
    std::optional<FileOpError> error;
};

// The copy engine behind the transfer queue. Both run on a background thread.
namespace FileOps {

// The bytes a transfer will copy: regular files only (links and folders add nothing); a
// move within one volume adds nothing; an item that cannot be read adds nothing.
qint64 bytesToCopy(const QStringList& sources, const QString& destination, bool move);

// Copies or moves the items into `destination` under free names, reporting progress to
// `control` and obeying its pause and cancel. A copy keeps links as links, modes, owners
// where allowed, times to the nanosecond, extended attributes and holes. A move within a
// volume is a rename; across volumes, the source goes only after its copy is complete. An
// item that fails leaves nothing of its copy behind but what someone else put there; a
// cancelled transfer fails with "Cancelled.".
TransferOutcome transfer(const QStringList& sources, const QString& destination, bool move,
                         TransferControl& control);

// Copies the one item at `from` to `to` as a transfer copies it, without looking for a free
// name: `to` is created exclusively (EEXIST when taken, nothing created). Returns 0, ECANCELED
// when `control` was cancelled, or the system's error number; on failure nothing of the copy
// is left at `to`.
int copyItem(const QString& from, const QString& to, TransferControl& control);

} // namespace FileOps
