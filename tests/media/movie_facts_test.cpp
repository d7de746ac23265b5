#include "media/movie_boxes.h"
#include "media/movie_facts.h"
#include "test_media.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <array>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// The movie's track header made to carry the matrix a, b, c, d (its translation left at 0).
bool setTrackMatrix(const QString& path, double a, double b, double c, double d)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype header = bytes.indexOf("tkhd");
    if (header < 0)
        return false;
    // Version 0: the matrix follows 40 bytes of fields after the box's type.
    const qsizetype matrix = header + 4 + (bytes[header + 4] == 1 ? 52 : 40);
    const auto fixed = [](double value) { return qint32(std::lround(value * 65536)); };
    const std::array<qint32, 9> numbers{fixed(a), fixed(b), 0, fixed(c), fixed(d), 0, 0, 0, 1 << 30};
    for (std::size_t i = 0; i < numbers.size(); ++i)
        qToBigEndian(numbers[i], bytes.data() + matrix + qsizetype(i) * 4);
    file.seek(0);
    return file.write(bytes) == bytes.size();
}

// The display matrix of a movie of 160 × 96 pictures: quarter turns and flips are applied to its
// first picture, any other matrix (one that would make a picture of any size) is not.
struct MatrixCase {
    const char* name;
    std::array<double, 4> stored;
    std::array<double, 6> applied;
    QSize picture;
};

class DisplayMatrixTest : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(DisplayMatrixTest, TurnsAndFlipsByQuarterTurnsOnly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("turned.mov");
    ASSERT_EQ(test_media::writeCodedMovie(path, 3), QString());
    const auto& m = GetParam().stored;
    ASSERT_TRUE(setTrackMatrix(path, m[0], m[1], m[2], m[3]));

    QString error;
    const std::optional<media::MovieFacts> facts = media::movieFacts(path, &error);
    ASSERT_TRUE(facts) << error.toStdString();
    EXPECT_EQ(facts->transform, GetParam().applied);
    EXPECT_EQ(QSize(int(facts->displayWidth()), int(facts->displayHeight())), GetParam().picture);
    const std::optional<QImage> picture = media::firstPicture(path, 0, &error);
    ASSERT_TRUE(picture) << error.toStdString();
    EXPECT_EQ(picture->size(), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, DisplayMatrixTest,
    ::testing::Values(
        MatrixCase{"identity", {1, 0, 0, 1}, {1, 0, 0, 1, 0, 0}, {160, 96}},
        MatrixCase{"quarterTurn", {0, 1, -1, 0}, {0, 1, -1, 0, 0, 0}, {96, 160}},
        MatrixCase{"halfTurn", {-1, 0, 0, -1}, {-1, 0, 0, -1, 0, 0}, {160, 96}},
        MatrixCase{"mirrored", {-1, 0, 0, 1}, {-1, 0, 0, 1, 0, 0}, {160, 96}},
        MatrixCase{"turnedAndMirrored", {0, 1, 1, 0}, {0, 1, 1, 0, 0, 0}, {96, 160}},
        // A file's 16.16 numbers a hair off still turn.
        MatrixCase{"quarterTurnAHairOff", {1.0 / 65536, 1, -1, 0}, {0, 1, -1, 0, 0, 0}, {96, 160}},
        MatrixCase{"scaledByEight", {8, 0, 0, 8}, {1, 0, 0, 1, 0, 0}, {160, 96}},
        MatrixCase{"sheared", {1, 1, 0, 1}, {1, 0, 0, 1, 0, 0}, {160, 96}},
        MatrixCase{"turnedBy30Degrees", {0.866, 0.5, -0.5, 0.866}, {1, 0, 0, 1, 0, 0}, {160, 96}},
        MatrixCase{"flat", {0, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {160, 96}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

bool setWritten(const QString& path, const QDateTime& when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

} // namespace

// A movie's facts are read once while its file stands as it was; a file written again (another
// size or time) or written just now is read again.
TEST(MovieFactsTest, AreReadOncePerFileAsItStands)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("screen.mov");
    ASSERT_EQ(test_media::writeCodedMovie(path, 30), QString());
    ASSERT_TRUE(test_media::waitUntilSettled(path));
    QString error;
    const qint64 before = media::movieOpenings();
    const std::optional<media::MovieFacts> first = media::movieFacts(path, &error);
    ASSERT_TRUE(first) << error.toStdString();
    const std::optional<media::MovieFacts> again = media::movieFacts(path, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(media::movieOpenings() - before, 1);
    EXPECT_DOUBLE_EQ(again->duration, first->duration);
    EXPECT_EQ(again->width, first->width);

    // Written again: a longer movie, then the same one with its time set back.
    ASSERT_EQ(test_media::writeCodedMovie(path, 60), QString());
    const std::optional<media::MovieFacts> longer = media::movieFacts(path, &error);
    ASSERT_TRUE(longer);
    EXPECT_NEAR(longer->duration, 2 * first->duration, 0.05);
    EXPECT_EQ(media::movieOpenings() - before, 2);
    ASSERT_TRUE(setWritten(path, QDateTime::currentDateTime().addSecs(-3600)));
    ASSERT_TRUE(media::movieFacts(path, &error));
    EXPECT_EQ(media::movieOpenings() - before, 3);

    // Written just now: it may be written again within its time's tick, so it is read each time.
    const QString fresh = dir.filePath("fresh.mov");
    ASSERT_EQ(test_media::writeCodedMovie(fresh, 30), QString());
    ASSERT_TRUE(media::movieFacts(fresh, &error));
    ASSERT_TRUE(media::movieFacts(fresh, &error));
    EXPECT_EQ(media::movieOpenings() - before, 5);
    // A file that is gone has no facts, whatever was read of it.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(media::movieFacts(path, &error));
}

// The facts of a movie whose track's start and length do not add up in 64 bits are refused,
// the sum never made; a movie that cannot be opened says why.
TEST(MovieFactsTest, AreRefusedWithTheReasonForTimesPastTheLargestAndForAFileThatWontOpen)
{
    QTemporaryDir dir;
    const QString dangling = dir.filePath("dangling.mov");
    ASSERT_TRUE(QFile::link(dir.filePath("gone.mov"), dangling));

    const struct {
        QString path;
        const char* why;
    } cases[] = {
        {testing_support::sourcePath(
             u"fuzz/reproducers/movie_reader/fragmented_track_whose_end_overflows_64_bits.mov"),
         "ends past the times a movie can hold (8097299972243943936 + "},
        {dangling, "it is a link to “"},
        {dir.filePath("missing.mov"), "it cannot be opened: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString why;
        EXPECT_FALSE(media::movieFacts(c.path, &why));
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << why.toStdString();
    }
}
