/*
 * Runs file operations that the permission bits must refuse and checks three things each time: the
 * operation fails, the error is EACCES with its plain sentence, and neither the files nor the
 * Trash changed. A case builds its own folder, lowers the modes, takes a snapshot of both trees,
 * makes the attempt and compares new snapshots with the old ones. The failureOf overloads bring
 * immediate and future results to one optional error, so a single loop can judge them all.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/fileops/file_ops.h"
#include "support/ordinary_user.h"
#include "explorer/panes/file_hasher.h"
#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using explorer_testing::ExplorerTest;

// Everything under `root` as far as it can be seen: kinds, modes, contents, link targets.
void describe(const QString& root, const QString& relative, QMap<QString, QString>* out)
{
    // An empty relative path stands for the root itself, which therefore appears in the map under
    // the empty key.
    const QString path = relative.isEmpty() ? root : root + '/' + relative;
    struct stat info {};
    // lstat looks at a link itself, so a dangling link is still described. A root that does not
    // exist gives one "unreadable" entry, so two snapshots of a missing folder compare equal.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        out->insert(relative, "unreadable");
        return;
    }
    // Keeps the permission bits with setuid, setgid and sticky, written in octal: a folder with
    // mode 0555 is recorded as "folder 555".
    const QString mode = QString::number(info.st_mode & 07777, 8);
    if (S_ISLNK(info.st_mode)) {
        // Links are recorded by target and not descended into, so a link back to a parent cannot
        // make the recursion endless.
        out->insert(relative, "link " + QFile::symLinkTarget(path));
    } else if (S_ISDIR(info.st_mode)) {
        out->insert(relative, "folder " + mode);
        // Hidden and System are needed to see dot files, dangling links and special files; without
        // them a leftover of that kind would go unnoticed.
        const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            describe(root, relative.isEmpty() ? name : relative + '/' + name, out);
    } else {
        QFile file(path);
        // A file that cannot be opened gets "?" for its contents, so "secret" with mode 0 reads
        // "file 0 ?" both before and after.
        out->insert(relative,
                    "file " + mode + ' ' +
                        (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                        : QString("?")));
    }
}

QMap<QString, QString> snapshot(const QString& root)
{
    QMap<QString, QString> out;
    describe(root, QString(), &out);
    return out;
}

void setMode(const QString& path, mode_t mode)
{
    // ASSERT_EQ returns from this helper alone; the calling test goes on, though it is marked as
    // failed.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

template <typename T> std::optional<FileOpError> failureOf(const FileResult<T>& result)
{
    return result ? std::nullopt : std::optional<FileOpError>(result.error());
}

template <typename T> std::optional<FileOpError> failureOf(QFuture<FileResult<T>> future)
{
    // Blocks until the operation has ended, so the snapshot taken afterwards cannot catch it
    // halfway.
    future.waitForFinished();
    return failureOf(future.result());
}

class PermissionTest : public ExplorerTest {};

TEST_F(PermissionTest, ARefusedPermissionGivesTheSystemsSentenceAndTouchesNothingElse)
{
    // Root passes permission checks regardless of the mode bits, so the refusals below can be
    // expected for an ordinary user only.
    TAVELIN_RUN_AS_ORDINARY_USER();

    // Every case gets a read-only folder "ro" holding a.txt, a writable "dest", and an
    // unreadable file "secret" inside a folder "tree".
    struct Case {
        const char* what;
        // Returns the error of the refused operation, or nullopt when it went through, which fails
        // the case.
        std::function<std::optional<FileOpError>(const QString& folder)> attempt;
    };
    const Case cases[] = {
        {"new folder in a read-only folder",
         [](const QString& f) { return failureOf(FileOps::newFolder(f + "/ro")); }},
        {"rename in a read-only folder",
         [](const QString& f) { return failureOf(FileOps::rename(f + "/ro/a.txt", "b.txt")); }},
        {"move out of a read-only folder",
         [](const QString& f) {
             return failureOf(FileOps::transfer({f + "/ro/a.txt"}, f + "/dest", true));
         }},
        {"move into a read-only folder",
         [](const QString& f) {
             // The source folder is writable and x.txt readable here, so the refusal can come from
             // the destination alone.
             return failureOf(FileOps::transfer({f + "/tree/x.txt"}, f + "/ro", true));
         }},
        {"copy of an unreadable file",
         [](const QString& f) {
             return failureOf(FileOps::transfer({f + "/tree/secret"}, f + "/dest", false));
         }},
        {"copy of a folder holding an unreadable file",
         [](const QString& f) {
             return failureOf(FileOps::transfer({f + "/tree"}, f + "/dest", false));
         }},
        {"duplicate in a read-only folder",
         [](const QString& f) { return failureOf(FileOps::duplicate({f + "/ro/a.txt"})); }},
        {"shortcut in a read-only folder",
         [](const QString& f) { return failureOf(FileOps::createSymlink(f + "/ro/a.txt")); }},
        {"permanent delete in a read-only folder",
         [](const QString& f) { return failureOf(FileOps::deletePermanently({f + "/ro/a.txt"})); }},
        {"compress in a read-only folder",
         [](const QString& f) {
             return failureOf(FileOps::compress({f + "/ro/a.txt"}, ArchiveFormat::zip));
         }},
        {"checksum of an unreadable file",
         [](const QString& f) {
             return failureOf(FileHasher::compute(HashKind::sha256, f + "/tree/secret"));
         }},
        {"trash from a read-only folder",
         [](const QString& f) -> std::optional<FileOpError> {
             // The trash reports a bare system error number, which is wrapped as a FileOpError so
             // that the loop can check code and message as for the others.
             const auto trashed =
                 platform::Platform::current().trash().moveToTrash(f + "/ro/a.txt");
             return trashed.ok() ? std::nullopt
                                 : std::optional<FileOpError>(FileOpError::system(trashed.error));
         }},
    };

    // The Trash exists already, as it does once anything was trashed.
    QDir().mkpath(trashFolder() + "/files");
    QDir().mkpath(trashFolder() + "/info");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The distance from the start of the array is the case's index, so each case works in its
        // own folder: case-0, case-1 and so on.
        const QString folder = makeFolder(QStringLiteral("case-%1").arg(&c - cases));
        makeFile(QStringLiteral("case-%1/ro/a.txt").arg(&c - cases), "a");
        makeFile(QStringLiteral("case-%1/tree/x.txt").arg(&c - cases), "x");
        makeFile(QStringLiteral("case-%1/tree/secret").arg(&c - cases), "s");
        makeFolder(QStringLiteral("case-%1/dest").arg(&c - cases));
        // The modes are lowered last, because a.txt could not be created in "ro" afterwards. 0555
        // still allows listing and entering the folder; adding, renaming and removing entries is
        // what it refuses.
        setMode(folder + "/ro", 0555);
        setMode(folder + "/tree/secret", 0);

        // Taken after the modes are set, since they are part of the description, and over the
        // whole files folder, so a stray item beside the case's folder would show as well.
        const auto before = snapshot(files());
        const auto trashBefore = snapshot(trashFolder());
        const auto error = c.attempt(folder);
        // Must stop here on an unexpected success, as the lines below dereference the error.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code, EACCES);
        EXPECT_EQ(error->message, "Permission denied");
        // Catches partial work too: copying "tree" may get x.txt across before "secret" is
        // refused, and nothing of it may remain in "dest".
        EXPECT_EQ(snapshot(files()), before);
        EXPECT_EQ(snapshot(trashFolder()), trashBefore);
    }
}

} // namespace
