/*
 * Checks FileDigest on a path and on an open descriptor against published digests,
 * QCryptographicHash and errno values. Inputs are real files in a temporary folder that belongs to
 * the test. A Result is true and carries the digest in hex, or is false and carries the system's
 * error with the hex left empty.
 */
#include "core/file_digest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using FileDigest::Algorithm;

// Reuses one name, "input", and truncates it, so a new call replaces the previous content. A
// failed open or a short write gives an empty path, which callers must check. The QFile closes on
// return, so the data is in the file before the caller opens it.
QString writtenFile(const QTemporaryDir& folder, const QByteArray& data)
{
    const QString path = folder.filePath(QStringLiteral("input"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        return {};
    return path;
}

TEST(FileDigest, KnownVectorsByPathAndByDescriptor)
{
    struct Case {
        Algorithm algorithm;
        QByteArray input;
        QString hex;
    };
    const Case cases[] = {
        {Algorithm::md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {Algorithm::sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {Algorithm::sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {Algorithm::sha256, QByteArray(1'000'000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {Algorithm::sha512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        // The first eight hex digits name the failing case.
        SCOPED_TRACE(c.hex.left(8).toStdString());
        const QString path = writtenFile(folder, c.input);
        ASSERT_FALSE(path.isEmpty());
        const FileDigest::Result byPath = FileDigest::ofFile(c.algorithm, path);
        ASSERT_TRUE(byPath);
        EXPECT_EQ(byPath.hex, c.hex);

        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        const FileDigest::Result byDescriptor = FileDigest::ofDescriptor(c.algorithm, descriptor);
        ::close(descriptor);
        // Checked after the close, so a failing ASSERT does not leave the descriptor open.
        ASSERT_TRUE(byDescriptor);
        EXPECT_EQ(byDescriptor.hex, c.hex);
    }
}

// A file written through a descriptor is hashed whole from it, wherever the writing left the
// offset, around whole chunks, and even when its name now leads to another file.
TEST(FileDigest, DescriptorIsHashedWholeWhateverItsOffsetAndName)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("written"));
    const int mebibyte = 1024 * 1024;
    // One byte short of a mebibyte, exactly one, and one byte past two.
    for (int size : {mebibyte - 1, mebibyte, 2 * mebibyte + 1}) {
        SCOPED_TRACE(size);
        QByteArray data(size, '\0');
        // The bytes vary with their position, so a read starting at the wrong offset changes the
        // digest: i = 1 gives 7919 >> 3 = 989, whose low byte is 221. The product is unsigned
        // because it passes 32 bits at the larger sizes, where it wraps instead of overflowing.
        for (int i = 0; i < size; ++i)
            data[i] = char((unsigned(i) * 7919u) >> 3);
        const int descriptor = ::open(QFile::encodeName(path).constData(),
                                      O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(descriptor, 0);
        // The write leaves the offset at the end, where a plain read would return nothing.
        ASSERT_EQ(::write(descriptor, data.constData(), size_t(size)), ssize_t(size));
        // Another file takes the name: the descriptor still holds what was written.
        ASSERT_EQ(::unlink(QFile::encodeName(path).constData()), 0);
        ASSERT_FALSE(writtenFile(folder, "someone else's").isEmpty());
        // QFile::rename does not replace an existing file, so the name had to be unlinked first.
        ASSERT_TRUE(QFile::rename(folder.filePath(QStringLiteral("input")), path));

        const FileDigest::Result result = FileDigest::ofDescriptor(Algorithm::sha256, descriptor);
        // The offset is still where the write left it, so hashing neither moved it for the caller
        // nor closed the descriptor. This has to come before the close.
        EXPECT_EQ(::lseek(descriptor, 0, SEEK_CUR), off_t(size));
        ::close(descriptor);
        ASSERT_TRUE(result);
        EXPECT_EQ(result.hex, QString::fromLatin1(
                                  QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST(FileDigest, UnreadableInputsGiveTheSystemsError)
{
    QTemporaryDir folder;
    EXPECT_EQ(FileDigest::ofFile(Algorithm::sha256, folder.filePath(QStringLiteral("missing"))).error,
              ENOENT);
    // Plain open(2) accepts a directory for reading and read(2) is what refuses it, so an error
    // after a successful open counts too.
    EXPECT_EQ(FileDigest::ofFile(Algorithm::sha256, folder.path()).error, EISDIR);
    EXPECT_EQ(FileDigest::ofDescriptor(Algorithm::sha256, -1).error, EBADF);
    const FileDigest::Result missing =
        FileDigest::ofFile(Algorithm::md5, folder.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.hex.isEmpty());
}

} // namespace
