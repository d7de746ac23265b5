/*
 * Hashes real files through FileHasher::compute() and compares the hex digests with known values
 * and with Qt's QCryptographicHash. The work comes back as a future holding either a digest or the
 * system's error, and one helper waits for it so that the tests read as plain calls. File sizes
 * are chosen around whole mebibytes, where reading in pieces is easiest to get wrong.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/panes/file_hasher.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <gtest/gtest.h>

namespace {

using explorer_testing::ExplorerTest;

class FileHasherTest : public ExplorerTest {
protected:
    // Blocks until the future is done, then returns the digest or the error. Callers must check
    // the result before taking its value.
    FileResult<QString> hash(HashKind::Value kind, const QString& file)
    {
        auto future = FileHasher::compute(kind, file);
        future.waitForFinished();
        return future.result();
    }
};

TEST_F(FileHasherTest, KnownVectors)
{
    struct Case {
        HashKind::Value kind;
        QByteArray input;
        QString digest;
    };
    // Covers empty input, which has a digest of its own and is no error, and a million bytes,
    // which is still under one mebibyte (1,048,576).
    const Case cases[] = {
        {HashKind::md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {HashKind::md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {HashKind::sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {HashKind::sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {HashKind::sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {HashKind::sha256, "abc",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {HashKind::sha256, QByteArray(1'000'000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {HashKind::sha512, "",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
         "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
        {HashKind::sha512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
    };
    for (const Case& c : cases) {
        // The trace gives the kind and the length, as printing a million bytes would be no help.
        SCOPED_TRACE(
            (HashKind::label(c.kind) + ' ' + QString::number(c.input.size())).toStdString());
        const auto digest = hash(c.kind, makeFile("input", c.input));
        ASSERT_TRUE(digest) << digest.error().message.toStdString();
        EXPECT_EQ(digest.value(), c.digest);
    }
}

TEST_F(FileHasherTest, FilesAroundWholeChunksMatchAnotherImplementation)
{
    // Indexed by HashKind value below, so the order must stay MD5, SHA-1, SHA-256, SHA-512.
    const QCryptographicHash::Algorithm others[] = {
        QCryptographicHash::Md5, QCryptographicHash::Sha1, QCryptographicHash::Sha256,
        QCryptographicHash::Sha512};
    const int mebibyte = 1024 * 1024;
    // One byte short of a chunk, exactly two chunks, and one byte more: the cases where a last
    // short or empty read could be lost or counted twice.
    for (int size : {mebibyte - 1, 2 * mebibyte, 2 * mebibyte + 1}) {
        QByteArray data(size, '\0');
        // Varies the bytes along the file: index 1 gives 7919 >> 3 = 989, stored as 221, and index
        // 2 gives 1979, stored as 187. The product must be unsigned because it wraps in files this
        // long; a signed int would overflow from index 271,182 on.
        for (int i = 0; i < size; ++i)
            data[i] = char((unsigned(i) * 7919u) >> 3);
        const QString file = makeFile("data", data);
        for (HashKind::Value kind : HashKind::all) {
            SCOPED_TRACE((HashKind::label(kind) + ' ' + QString::number(size)).toStdString());
            const auto digest = hash(kind, file);
            ASSERT_TRUE(digest);
            EXPECT_EQ(digest.value(),
                      QString::fromLatin1(QCryptographicHash::hash(data, others[kind]).toHex()));
            // Two hex digits stand for each byte, so the 32 bytes of SHA-256 make 64 characters.
            EXPECT_EQ(digest.value().size(), 2 * HashKind::digestLength(kind));
        }
    }
}

TEST_F(FileHasherTest, UnreadablePathsGiveTheSystemsError)
{
    const auto missing = hash(HashKind::sha256, path("missing"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
    EXPECT_EQ(missing.error().message, "No such file or directory");

    // On Linux a folder can be opened for reading and only the read fails, with EISDIR, so errors
    // have to be passed on from reading as well as from opening.
    const auto folder = hash(HashKind::md5, makeFolder("folder"));
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().code, EISDIR);
}

TEST(HashKind, LabelsAreExactNames)
{
    const QStringList labels = {"MD5", "SHA-1", "SHA-256", "SHA-512"};
    for (HashKind::Value kind : HashKind::all) {
        // The label list is indexed by the enum value, so it has to follow the same order as the
        // kinds.
        EXPECT_EQ(HashKind::label(kind), labels[kind]);
        EXPECT_EQ(HashKind::fromLabel(labels[kind]), kind);
    }
    // Lookup is exact: a different case or a dropped hyphen gives no kind, not a near match.
    EXPECT_EQ(HashKind::fromLabel("sha-256"), std::nullopt);
    EXPECT_EQ(HashKind::fromLabel("SHA256"), std::nullopt);
}

} // namespace
