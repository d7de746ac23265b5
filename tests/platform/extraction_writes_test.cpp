/*
 * Runs one set of checks against the Linux and the simulated writer of extracted files, so that
 * the two agree on which paths they take and what they leave on disk. Each test gets a temporary
 * folder holding a root to write into and a sibling that must stay empty. The backend opens the
 * root first, and later calls name entries relative to that descriptor or to one opened below it.
 * Links are planted behind the backend's back, then the real file system is read to see what
 * happened. A last test scripts a full disk on the simulated backend alone.
 */
#include "platform/linux/linux_extraction_writes.h"
#include "platform/sim/sim_extraction_writes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both backends take the same paths and refuse the same ones.
class ExtractionWritesTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            writes_ = std::make_unique<platform::LinuxExtractionWrites>();
        else
            writes_ = std::make_unique<platform::SimExtractionWrites>();
        // The root must exist before openRoot. Its sibling "outside" lies in the same temporary
        // folder, within reach of "..", so an escape has somewhere to land and be noticed.
        root_ = folder_.path() + "/root";
        QDir().mkpath(root_ + "/inside");
        QDir().mkpath(folder_.path() + "/outside");
        ASSERT_EQ(writes_->openRoot(root_, &rootFd_), 0);
    }
    void TearDown() override { ::close(rootFd_); }

    // Calls symlink directly and stores the target as given, so a relative target is resolved from
    // the folder the link lies in: "up" pointing to ".." leads from the root to its parent.
    void link(const QString& relative, const QString& target)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(root_ + "/" + relative).constData()),
                  0);
    }
    QStringList outside() const
    {
        return QDir(folder_.path() + "/outside").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder_;
    QString root_;
    int rootFd_ = -1;
    std::unique_ptr<platform::ExtractionWrites> writes_;
};

TEST_P(ExtractionWritesTest, OnlyPlainPathsBelowTheRoot)
{
    link("out", folder_.path() + "/outside");
    link("up", "..");
    const struct {
        const char* path;
        bool accepted;
    } cases[] = {
        {"inside", true},
        {"inside/new/deeper", true},
        {"../outside", false},
        {"/tmp", false},
        {"inside/../inside", false},
        {"./inside", false},
        {"inside//x", false},
        {"out", false},
        {"out/x", false},
        {"up/outside", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int folder = -1;
        // Passing true lets folders that do not exist yet be made, which "inside/new/deeper"
        // needs. It also makes the refusals stricter, as a followed "out/x" would create a folder
        // outside.
        const int error = writes_->openFolder(rootFd_, c.path, true, &folder);
        EXPECT_EQ(error == 0, c.accepted) << strerror(error);
        if (folder >= 0)
            ::close(folder);
    }
    // An error code alone does not show that nothing was made before the refusal.
    EXPECT_EQ(outside(), QStringList());
}

TEST_P(ExtractionWritesTest, FilesAreNewAndReplaceOnlyFiles)
{
    link("dangling", folder_.path() + "/outside/made");
    int folder = -1;
    ASSERT_EQ(writes_->openFolder(rootFd_, "inside", false, &folder), 0);
    int file = -1;
    // The link's target does not exist, so an open that followed the link would create
    // outside/made. EEXIST shows that the link itself counts as the name being taken.
    EXPECT_EQ(writes_->createFile(rootFd_, "dangling", &file), EEXIST);
    EXPECT_EQ(writes_->createFile(folder, "../x", &file), EINVAL);

    ASSERT_EQ(writes_->createFile(folder, "part", &file), 0);
    ASSERT_EQ(writes_->write(file, "data", 4), 0);
    // 06777 asks for set-user-ID and set-group-ID besides the ordinary bits. Those two must be
    // dropped: with a mask of 022 the file ends up as 0755.
    ASSERT_EQ(writes_->finish(file, 06777, 1000000000), 0);
    ::close(file);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(root_ + "/inside/part").constData(), &info), 0);
    // The ordinary bits, less the user's file creation mask: the process's own on Linux
    // (asked here the only way a test may, by setting it back at once), 022 when simulated.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(writes_->creationMask(), GetParam() ? unsigned(mask) : 022u);
    EXPECT_EQ(info.st_mode & 07777, 0777u & ~writes_->creationMask());
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);

    // A link in the way is replaced itself; a folder stays.
    ASSERT_EQ(
        ::symlink("../../outside/target", QFile::encodeName(root_ + "/inside/placed").constData()),
        0);
    EXPECT_EQ(writes_->replace(folder, "part", "placed"), 0);
    QFile placed(root_ + "/inside/placed");
    ASSERT_TRUE(placed.open(QIODevice::ReadOnly));
    EXPECT_EQ(placed.readAll(), "data");
    ASSERT_TRUE(QDir().mkpath(root_ + "/inside/folder"));
    // The folder is empty, so even one that could be removed without loss is not replaced by a
    // file.
    EXPECT_NE(writes_->replace(folder, "placed", "folder"), 0);
    EXPECT_EQ(writes_->removeFile(folder, "folder"), EISDIR);

    int read = -1;
    EXPECT_EQ(writes_->openFile(rootFd_, "inside/placed", &read), 0);
    ::close(read);
    link("inside/to-placed", "placed");
    // The link leads to a file inside the root that was opened just before by its own name, so the
    // refusal is about the link and not about where it points.
    EXPECT_NE(writes_->openFile(rootFd_, "inside/to-placed", &read), 0);
    EXPECT_NE(writes_->openFile(rootFd_, "inside", &read), 0);
    ::close(folder);
    EXPECT_EQ(outside(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Backends, ExtractionWritesTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "linux" : "simulated"; });

TEST(SimExtractionWrites, ScriptedFullDisk)
{
    QTemporaryDir folder;
    platform::SimExtractionWrites writes;
    int root = -1;
    ASSERT_EQ(writes.openRoot(folder.path(), &root), 0);
    int file = -1;
    ASSERT_EQ(writes.createFile(root, "f", &file), 0);
    qint64 seen = -1;
    QByteArray about;
    writes.setWriteHook([&](qint64 written, QByteArrayView data) {
        seen = written;
        about = data.toByteArray();
    });
    // Three of the six bytes fit. The hook is told 0 bytes written so far and sees the whole
    // request, "abcdef", while the file ends up with "abc" and the call still reports ENOSPC.
    writes.failWritesAfter(3, ENOSPC);
    EXPECT_EQ(writes.write(file, "abcdef", 6), ENOSPC);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(about, "abcdef");
    EXPECT_EQ(::lseek(file, 0, SEEK_END), 3) << "what fits is written";
    writes.reset();
    EXPECT_EQ(writes.write(file, "gh", 2), 0);
    ::close(file);
    ::close(root);
}

} // namespace
