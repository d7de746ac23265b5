/*
 * Checks what readStoredFile makes of whatever lies at a stored file's path. Each table row
 * creates one kind of place in a fresh temporary folder, and the one test body reads it with a
 * limit of 16 bytes. It then compares the outcome, the bytes and the reason given.
 */
#include "core/stored_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// What is found at the stored file's place, read with a limit of 16 bytes: only a regular file
// within the limit is read; a FIFO is refused at once, never waited on.
struct PlaceCase {
    const char* name;
    // Creates the place. A false result means the preparation itself failed, and the test stops
    // before it reads. The folder is passed for rows that need a second file beside the path.
    std::function<bool(const QString& path, const QString& folder)> make;
    StoredFileRead::Outcome outcome;
    QByteArray bytes;
    // Part of the reason expected. Every text contains the empty one, so rows that leave this
    // empty accept any reason.
    QString why;
};

bool writeStored(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The file closes as the function returns, so its bytes are written out before the test reads
    // them.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class StoredFilePlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(StoredFilePlaceTest, ReadsOnlyARegularFileWithinTheLimit)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("list.json");
    ASSERT_TRUE(GetParam().make(path, folder.path()));
    const StoredFileRead read = readStoredFile(path, 16);
    EXPECT_EQ(read.outcome, GetParam().outcome);
    EXPECT_EQ(read.bytes, GetParam().bytes);
    EXPECT_TRUE(read.why.contains(GetParam().why)) << read.why.toStdString();
}

// The limit is inclusive: 16 bytes are read and 17 are refused. A link is refused even if it leads
// to a regular file within the limit, and a dangling one counts as refused, not as missing. The
// missing row creates nothing and reports success, so the read meets an empty place.
INSTANTIATE_TEST_SUITE_P(
    Places, StoredFilePlaceTest,
    ::testing::Values(
        PlaceCase{"regular", [](const QString& p, const QString&) { return writeStored(p, "{\"a\":1}"); },
                  StoredFileRead::Outcome::read, "{\"a\":1}", {}},
        PlaceCase{"empty", [](const QString& p, const QString&) { return writeStored(p, {}); },
                  StoredFileRead::Outcome::read, {}, {}},
        PlaceCase{"atTheLimit", [](const QString& p, const QString&) { return writeStored(p, QByteArray(16, 'x')); },
                  StoredFileRead::Outcome::read, QByteArray(16, 'x'), {}},
        PlaceCase{"overTheLimit", [](const QString& p, const QString&) { return writeStored(p, QByteArray(17, 'x')); },
                  StoredFileRead::Outcome::refused, {}, "larger than 16 bytes"},
        PlaceCase{"missing", [](const QString&, const QString&) { return true; },
                  StoredFileRead::Outcome::missing, {}, {}},
        PlaceCase{"fifo", [](const QString& p, const QString&) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
                  StoredFileRead::Outcome::refused, {}, "not a regular file"},
        PlaceCase{"folder", [](const QString& p, const QString&) { return QDir().mkdir(p); },
                  StoredFileRead::Outcome::refused, {}, "not a regular file"},
        PlaceCase{"linkToAFile",
                  [](const QString& p, const QString& f) {
                      return writeStored(f + "/real.json", "{}") && QFile::link(f + "/real.json", p);
                  },
                  StoredFileRead::Outcome::refused, {}, "link"},
        PlaceCase{"danglingLink", [](const QString& p, const QString& f) { return QFile::link(f + "/gone", p); },
                  StoredFileRead::Outcome::refused, {}, "link"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
