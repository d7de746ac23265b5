/*
 * Checks that file data arrives intact whichever way it is copied, and that failures and stops
 * reach the caller. A subclass of the Linux copier overrides the four system-call steps, so a test
 * can refuse or shorten them while the rest still runs on real files. The fixture writes a source,
 * copies it to a fresh target and returns the error with what the target then holds. The last test
 * puts the simulated copier through similar faults.
 */
#include "platform/linux/linux_file_copy.h"
#include "platform/sim/sim_file_copy.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::LinuxFileCopy;

// The kernel's ways of copying, each of which a case can take away or make fall short.
class ScriptedFileCopy final : public LinuxFileCopy {
public:
    bool cloneOffered = false;   // else EOPNOTSUPP, as on most volumes
    int rangeError = 0;          // copy_file_range fails with this
    bool rangeGivesZero = false; // copy_file_range copies nothing, as some volumes answer
    qint64 rangeLimit = -1;      // at most this many bytes per call
    int writeErrorAfter = -1;    // writes fail with writeError once this many bytes went
    int writeError = ENOSPC;
    bool shortWrites = false; // each write puts down half of its bytes
    // Counts readAt calls. Zero means the data never passed through a user-space buffer, which is
    // how the tests tell which way was taken.
    int reads = 0;

protected:
    // Offering the clone passes the call to the real system, which may still refuse it on the
    // volume in use; the copy can then go on with copyRange. Like a system call, a refusal returns
    // -1 and sets errno.
    int cloneFile(int from, int to) override
    {
        if (cloneOffered)
            return LinuxFileCopy::cloneFile(from, to);
        errno = EOPNOTSUPP;
        return -1;
    }
    // The settings are tried in order: an error wins over the zero answer, and that over the
    // limit. A limit of 0 or less leaves the length alone.
    ssize_t copyRange(int from, off_t* fromOffset, int to, off_t* toOffset, size_t length) override
    {
        if (rangeError) {
            errno = rangeError;
            return -1;
        }
        if (rangeGivesZero)
            return 0;
        if (rangeLimit > 0)
            length = std::min<size_t>(length, size_t(rangeLimit));
        return LinuxFileCopy::copyRange(from, fromOffset, to, toOffset, length);
    }
    ssize_t readAt(int from, void* buffer, size_t length, off_t offset) override
    {
        ++reads;
        return LinuxFileCopy::readAt(from, buffer, length, offset);
    }
    ssize_t writeAt(int to, const void* buffer, size_t length, off_t offset) override
    {
        // A single byte is not halved, as that would ask for a write of nothing and the copy could
        // not move on.
        if (shortWrites && length > 1)
            length /= 2;
        if (writeErrorAfter >= 0) {
            if (written_ >= writeErrorAfter) {
                errno = writeError;
                return -1;
            }
            // Cuts the write that would cross the limit, so exactly that many bytes land before
            // the next call fails. With a limit of 1500000 and 1400000 written, a request for
            // 262144 becomes 100000.
            length = std::min<size_t>(length, size_t(writeErrorAfter - written_));
        }
        const ssize_t done = LinuxFileCopy::writeAt(to, buffer, length, offset);
        if (done > 0)
            written_ += int(done);
        return done;
    }

private:
    // Adds up over the life of the object and is not reset between copies, so a case with a write
    // limit needs a new object.
    int written_ = 0;
};

class FileCopyTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return folder_.path() + '/' + name; }

    // Copies `data` through `copy` from a new file into another; gives the error and what
    // the target holds.
    std::pair<int, QByteArray> copyThrough(platform::FileCopy& copy, const QByteArray& data,
                                           std::vector<qint64>* progress = nullptr)
    {
        {
            // The inner block closes the file, which flushes it, before the copy opens it by
            // descriptor.
            QFile source(path("source"));
            EXPECT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
            source.write(data);
        }
        // O_EXCL refuses an existing file, and a test may call this helper many times.
        QFile::remove(path("target"));
        const int from = ::open(QFile::encodeName(path("source")).constData(), O_RDONLY);
        const int to = ::open(QFile::encodeName(path("target")).constData(),
                              O_WRONLY | O_CREAT | O_EXCL, 0600);
        const int error = copy.copyData(from, to, data.size(), false, [&](qint64 copied) {
            if (progress)
                progress->push_back(copied);
            return true;
        });
        ::close(from);
        ::close(to);
        QFile target(path("target"));
        target.open(QIODevice::ReadOnly);
        return {error, target.readAll()};
    }

    // Neighbouring bytes differ (0, 16, 32, 49, ...), so a lost or shifted stretch shows. The
    // values repeat after 2048 bytes. Keep the size below about 16 million, beyond which i * 131
    // overflows an int.
    static QByteArray pattern(int size)
    {
        QByteArray data(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            data[i] = char((i * 131) >> 3);
        return data;
    }

private:
    QTemporaryDir folder_;
};

TEST_F(FileCopyTest, EveryWayOfCopyingGivesTheSameBytes)
{
    struct Case {
        const char* what;
        std::function<void(ScriptedFileCopy&)> script;
        bool readsAndWrites;
    };
    const Case cases[] = {
        {"in the kernel", [](ScriptedFileCopy&) {}, false},
        {"in the kernel, in small steps", [](ScriptedFileCopy& c) { c.rangeLimit = 4093; }, false},
        {"no in-kernel copy across these volumes",
         [](ScriptedFileCopy& c) { c.rangeError = EXDEV; }, true},
        {"no in-kernel copy here", [](ScriptedFileCopy& c) { c.rangeError = EOPNOTSUPP; }, true},
        {"in-kernel copy that copies nothing", [](ScriptedFileCopy& c) { c.rangeGivesZero = true; },
         true},
        {"short writes",
         [](ScriptedFileCopy& c) {
             c.rangeError = ENOSYS;
             c.shortWrites = true;
         },
         true},
        {"the clone where offered", [](ScriptedFileCopy& c) { c.cloneOffered = true; }, false},
    };
    // The 17 extra bytes keep the size from being a multiple of any usual block, so the last step
    // is a partial one. In steps of 4093 bytes the kernel copy takes 769 calls, the last for 2321
    // bytes.
    const QByteArray data = pattern(3 * 1024 * 1024 + 17);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedFileCopy copy;
        c.script(copy);
        std::vector<qint64> progress;
        const auto [error, copied] = copyThrough(copy, data, &progress);
        EXPECT_EQ(error, 0);
        EXPECT_TRUE(copied == data);
        EXPECT_EQ(copy.reads > 0, c.readsAndWrites);
        // Must stop the test here, as back() on an empty vector is undefined.
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), data.size());
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    }
}

TEST_F(FileCopyTest, FailuresAndStopsAreReported)
{
    const QByteArray data = pattern(2 * 1024 * 1024);
    {
        ScriptedFileCopy copy;
        copy.rangeError = EIO; // a real failure, not a way that is missing
        EXPECT_EQ(copyThrough(copy, data).first, EIO);
        // No reads means that the copier did not fall back to reading and writing, which could
        // have hidden the failure.
        EXPECT_EQ(copy.reads, 0);
    }
    {
        ScriptedFileCopy copy;
        copy.rangeError = EXDEV;
        copy.writeErrorAfter = 1500000; // the disk fills up mid-file
        const auto [error, copied] = copyThrough(copy, data);
        EXPECT_EQ(error, ENOSPC);
        EXPECT_EQ(copied, data.left(1500000));
    }
    {
        ScriptedFileCopy copy;
        // At 1000 bytes a call, 2 MiB needs about 2,100 calls, so the copy is not over before a
        // third report can come.
        copy.rangeLimit = 1000;
        int calls = 0;
        // Stopped by the caller at the third report.
        {
            QFile source(path("source"));
            source.open(QIODevice::WriteOnly);
            source.write(data);
        }
        const int from = ::open(QFile::encodeName(path("source")).constData(), O_RDONLY);
        // A name of its own, because the cases above left a "target" behind and O_EXCL would
        // refuse it.
        const int to = ::open(QFile::encodeName(path("stopped")).constData(),
                              O_WRONLY | O_CREAT | O_EXCL, 0600);
        EXPECT_EQ(copy.copyData(from, to, data.size(), false, [&](qint64) { return ++calls < 3; }),
                  ECANCELED);
        // Still 3, so no report follows the one that returned false.
        EXPECT_EQ(calls, 3);
        ::close(from);
        ::close(to);
    }
}

TEST_F(FileCopyTest, SimulatedFaults)
{
    const QByteArray data = pattern(300000);
    platform::SimFileCopy copy;
    copy.setBlockSize(4096);
    copy.setShortWrites(true);
    EXPECT_EQ(copyThrough(copy, data), std::make_pair(0, data));

    // One object serves all three runs, so the script of one run is cleared before the next is
    // set.
    copy.reset();
    copy.failWritesAfter(100000, ENOSPC);
    const auto [full, partial] = copyThrough(copy, data);
    EXPECT_EQ(full, ENOSPC);
    EXPECT_EQ(partial, data.left(100000));

    copy.reset();
    copy.failReadsAfter(5000, EIO);
    EXPECT_EQ(copyThrough(copy, data).first, EIO);
}

} // namespace
