#pragma once

#include "explorer/explorer_fixture.h"
#include "explorer/tools/folder_mirror.h"

#include <QString>
#include <QStringList>

namespace explorer_testing {

// A comparison test: the folders "L" and "R" in the test's folder, files with dates to the
// nanosecond, and what went to the Trash.
class MirrorTest : public ExplorerTest {
protected:
    explicit MirrorTest(Backends backends = Backends::machine);

    QString left() const { return path(QStringLiteral("L")); }
    QString right() const { return path(QStringLiteral("R")); }
    // A file with `contents` at `relative` (under the test's folder) dated `seconds` +
    // `nanoseconds` after the epoch.
    QString makeDatedFile(const QString& relative, const QByteArray& contents, qint64 seconds,
                          long nanoseconds = 0);
    void setModified(const QString& relative, qint64 seconds, long nanoseconds = 0);
    // The item's modification time in nanoseconds since the epoch (the link itself for a link).
    qint64 modified(const QString& relative) const;

    // The comparison of L and R, which must succeed.
    FolderMirror::Scan scanFolders(const SyncScanOptions& options = {});
    // The names in the Trash, sorted.
    QStringList trashed();

private:
    Backends backends_;
};

} // namespace explorer_testing
