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
// move within one volume adds nothing; an item that cannot be read adds nothing. Stops
// counting (the total then means nothing) once `control`, when given, is cancelled.
qint64 bytesToCopy(const QStringList& sources, const QString& destination, bool move,
                   const TransferControl* control = nullptr);

// Copies or moves the items into `destination` under free names, reporting progress to
// `control` and obeying its pause and cancel. A copy keeps links as links, modes, owners
// where allowed, times to the nanosecond, extended attributes and holes. Each item is copied
// under a hidden name in `destination` (see CopyLeftovers) and takes its free name, never
// replacing anything, only once its copy is complete. A move within a volume is a rename;
// across volumes, the source goes only after its copy is complete. An item that fails leaves
// nothing of its copy behind but what someone else put there; a cancelled transfer fails with
// "Cancelled.", and an abandoned one leaves the rest of its item under the hidden name. The
// first error ends the transfer; the items done before it stay, and no pairs are returned.
TransferOutcome transfer(const QStringList& sources, const QString& destination, bool move,
                         TransferControl& control);

// Copies the one item at `from` to `to` as a transfer copies it, without looking for a free
// name nor a hidden one (the caller names it): `to` is created exclusively (EEXIST when taken,
// nothing created). Returns 0, ECANCELED when `control` was cancelled, or the system's error
// number; on failure nothing of the copy is left at `to`.
int copyItem(const QString& from, const QString& to, TransferControl& control);

} // namespace FileOps
