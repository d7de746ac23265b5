/*
 * Prepares two folders to compare, dates files in them and scans them. Dates are set and read on
 * the item itself, so a link never passes on the date of its target.
 */
#include "explorer/mirror_fixture.h"

#include "explorer/panes/cancel_flag.h"
#include "platform/sim/sim_trash.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace explorer_testing {

// The backends are remembered because trashed() looks in a different folder for each kind.
MirrorTest::MirrorTest(Backends backends) : ExplorerTest(backends), backends_(backends)
{
    makeFolder(QStringLiteral("L"));
    makeFolder(QStringLiteral("R"));
}

QString MirrorTest::makeDatedFile(const QString& relative, const QByteArray& contents,
                                  qint64 seconds, long nanoseconds)
{
    // The date comes last, since writing the contents would change it.
    const QString file = makeFile(relative, contents);
    setModified(relative, seconds, nanoseconds);
    return file;
}

void MirrorTest::setModified(const QString& relative, qint64 seconds, long nanoseconds)
{
    const struct timespec times[2] = {{time_t(seconds), nanoseconds},
                                      {time_t(seconds), nanoseconds}};
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(relative)).constData(), times,
                          AT_SYMLINK_NOFOLLOW),
              0)
        << relative.toStdString();
}

qint64 MirrorTest::modified(const QString& relative) const
{
    struct stat info {};
    // -1 stands for an item that cannot be read, such as a missing one.
    if (::lstat(QFile::encodeName(path(relative)).constData(), &info) != 0)
        return -1;
    // For example, 5 s and 7 ns give 5000000007.
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

FolderMirror::Scan MirrorTest::scanFolders(const SyncScanOptions& options)
{
    const CancelFlag flag;
    auto result = FolderMirror::scan(left(), right(), options, flag);
    EXPECT_TRUE(result.ok()) << (result ? "" : result.error().message.toStdString());
    // After a failed scan the test goes on with an empty result.
    return result ? result.value() : FolderMirror::Scan();
}

QStringList MirrorTest::trashed()
{
    const QString folder = backends_ == Backends::simulated
                               ? desktop().trash().folder()
                               : trashFolder() + QStringLiteral("/files");
    // System also lists links whose target is missing.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace explorer_testing
