/*
 * Checks what MediaReader finds in pictures, photos, videos and sounds, and how a pane collects
 * those facts for its rows. The reader tests write a file with known properties, often through the
 * media maker, and compare the result field by field. The pane tests work on a folder of small
 * pictures and wait for results, because the facts arrive after the call that asks for them.
 * Column visibility and view mode live in shared settings, so they carry over between steps and
 * decide whether a pane reads at all.
 */
#include "explorer/app_settings.h"
#include "explorer/media_maker.h"
#include "explorer/pane_fixture.h"
#include "explorer/panes/media_reader.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using explorer_testing::PaneTest;
using explorer_testing::SignalCount;

class MediaReaderTest : public explorer_testing::ExplorerTest {};

TEST_F(MediaReaderTest, PictureSizeComesFromItsHeader)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path("shot.png")));

    const auto info = MediaReader::read(path("shot.png"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 40);
    EXPECT_EQ(info->height, 30);
    // A still picture has no length, and this one was saved without a date; both must be unset
    // rather than zero.
    EXPECT_FALSE(info->duration);
    EXPECT_FALSE(info->dateTaken);
}

// The stored pixels are 40 by 30 in every case, so an expected 30 by 40 shows that the reader
// applied the orientation.
TEST_F(MediaReaderTest, ExifTurnsThePictureAndDatesIt)
{
    struct Case {
        int orientation;
        // Empty means that the photo gets no date entry at all, while a malformed text is written
        // as it stands.
        QByteArray date;
        qint64 width, height;
        std::optional<QDateTime> taken;
    };
    const QDateTime lastSecond(QDate(2023, 1, 31), QTime(23, 59, 59));
    const Case cases[] = {
        {6, "2023:01:31 23:59:59", 30, 40, lastSecond}, // a quarter turn: sides swap
        {8, "", 30, 40, std::nullopt},
        {3, "2023:01:31 23:59:59", 40, 30, lastSecond},   // upside down: sides stay
        {1, "2023-01-31 23:59:59", 40, 30, std::nullopt}, // hyphens are not the EXIF form
        {0, "garbage", 40, 30, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        SCOPED_TRACE(c.date.toStdString());
        const QString photo =
            makeFile("photo.jpg", explorer_testing::jpegWithExif(40, 30, c.orientation, c.date));
        const auto info = MediaReader::read(photo);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->width, c.width);
        EXPECT_EQ(info->height, c.height);
        // Compares the optionals themselves, so a date that cannot be parsed has to come back
        // unset, not as an invalid date.
        EXPECT_EQ(info->dateTaken, c.taken);
    }
}

TEST_F(MediaReaderTest, VideoLengthAndShownSize)
{
    const QString flat = path("flat.mp4");
    const QString upright = path("upright.mp4");
    ASSERT_TRUE(explorer_testing::makeVideo(flat, 64, 48, 10));
    // Same stored size as the flat one; only the display matrix differs.
    ASSERT_TRUE(explorer_testing::makeVideo(upright, 64, 48, 10, 90));

    const auto info = MediaReader::read(flat);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 64);
    EXPECT_EQ(info->height, 48);
    ASSERT_TRUE(info->duration);
    // Ten frames at 10 per second last 1.0 s. The tolerance lets the container be off by one frame
    // (0.1 s) but not by two.
    EXPECT_NEAR(*info->duration, 1.0, 0.15);
    EXPECT_FALSE(info->dateTaken);

    // Recorded on its side: shown upright.
    const auto turned = MediaReader::read(upright);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->width, 48);
    EXPECT_EQ(turned->height, 64);
}

TEST_F(MediaReaderTest, SoundHasALengthAndNoSize)
{
    const auto info = MediaReader::read(makeFile("tone.wav", explorer_testing::silentWave(2)));
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->duration);
    // The length follows from the sample count, so the tolerance is tight: 0.01 s is 80 samples at
    // 8 kHz.
    EXPECT_NEAR(*info->duration, 2.0, 0.01);
    EXPECT_FALSE(info->width);
    EXPECT_FALSE(info->height);
}

// The result must be no value at all, not a MediaInfo with empty fields. The cases pair media
// names with unusable contents, and other names with text or a bare signature.
TEST_F(MediaReaderTest, WhatCannotBeReadLeavesNoFacts)
{
    const struct {
        const char* name;
        QByteArray contents;
    } cases[] = {
        {"notes.mov", "just some text, named like a movie\n"},
        {"broken.png", "\x89PNG\r\n\x1a\nnot really"},
        {"broken.jpg", QByteArray("\xFF\xD8\xFF\xE1\x00\x10"
                                  "Exif\0\0II*\0\xFF\xFF",
                                  18)},
        {"empty.mp4", ""},
        {"garbage.wav", "RIFF\x10\0\0\0WAVEjunk"},
        {"plain.txt", "hello"},
        {"no-extension", "\x89PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MediaReader::read(makeFile(c.name, c.contents)), std::nullopt);
    }
    EXPECT_EQ(MediaReader::read(path("missing.png")), std::nullopt);
    EXPECT_EQ(MediaReader::read(path("missing.mp4")), std::nullopt);
    // A pipe under a picture's or a movie's name is not waited on.
    for (const char* name : {"pipe.png", "pipe.mp4"}) {
        // Opening a pipe for reading blocks until someone opens it for writing. Nobody does here,
        // so a reader that simply opened it would hang the test.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
        EXPECT_EQ(MediaReader::read(path(name)), std::nullopt);
    }
}

// The prefix loop has no expectations of its own: each call only has to return. The EXIF segment
// ends at byte 88 of the file, so the 200 lengths cut it at every position and then go on beyond
// it.
TEST(MediaReaderExif, CutOrLoopingBlocksAreReadSafely)
{
    const QByteArray whole = explorer_testing::jpegWithExif(8, 8, 6, "2023:01:31 23:59:59");
    // Every prefix of the file: never a read past the end.
    for (qsizetype length = 0; length < 200; ++length)
        MediaReader::readExif(whole.left(length));
    const auto facts = MediaReader::readExif(whole);
    EXPECT_EQ(facts.orientation, 6);
    // The zero that ends the stored text must not become part of the string.
    EXPECT_EQ(facts.dateTimeOriginal, QStringLiteral("2023:01:31 23:59:59"));

    // A directory that points into itself, and one that points far away.
    QByteArray looping("II*\0\x08\0\0\0\x01\0\x69\x87\x04\0\x01\0\0\0\x08\0\0\0\0\0\0\0", 26);
    // The EXIF pointer holds 8, the offset of the very directory it stands in. A reader that kept
    // following it would not come back.
    EXPECT_FALSE(MediaReader::readExif(looping).dateTimeOriginal);
    QByteArray far("MM\0*\0\0\0\x08\0\x01\x87\x69\0\x04\0\0\0\x01\x7f\xff\xff\xff\0\0\0\0", 26);
    EXPECT_FALSE(MediaReader::readExif(far).dateTimeOriginal);
}

// The media pass of a pane.
class PaneMediaTest : public PaneTest {
protected:
    // Three real pictures, a text file and a text posing as a movie: five files, of which only
    // three can yield facts. The tests therefore wait for exactly 3 entries.
    void SetUp() override
    {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (const char* name : {"a.png", "b.png", "c.png"})
            ASSERT_TRUE(image.save(path(name)));
        makeFile("notes.txt");
        makeFile("fake.mov", "not a movie");
    }
    // The settings object is shared by the tests in this process, so a column left visible would
    // make the next test's pane start reading on its own terms.
    void TearDown() override
    {
        AppSettings::shared().setColumnVisibility("dimensions",
                                                  AppSettings::ColumnVisibility::automatic);
    }
};

// Takes the conditions one at a time: list view without the column, the column without list view,
// then both together.
TEST_F(PaneMediaTest, ReadsOnlyWhenAMediaColumnIsShownInTheList)
{
    const auto pane = openPane();
    pane->setViewMode(ViewMode::list);
    // Columns left automatic: nothing read.
    pane->updateMediaInfo();
    // Gives a read started by mistake time to deliver, so that the empty check means something.
    settle();
    EXPECT_TRUE(pane->mediaInfo().isEmpty());

    AppSettings::shared().setColumnVisibility("dimensions", AppSettings::ColumnVisibility::visible);
    pane->setViewMode(ViewMode::icons);
    pane->updateMediaInfo();
    settle();
    EXPECT_TRUE(pane->mediaInfo().isEmpty());

    // No updateMediaInfo call follows: the change of view mode has to start the read by itself.
    pane->setViewMode(ViewMode::list);
    ASSERT_TRUE(testing_support::waitUntil([&] { return pane->mediaInfo().size() == 3; }));
    for (const FileItem& row : pane->displayedItems()) {
        SCOPED_TRACE(row.name.toStdString());
        if (row.name.endsWith(".png")) {
            // Stops here when the facts are missing, because the next lines dereference them.
            ASSERT_TRUE(row.media);
            EXPECT_EQ(row.media->width, 20);
            EXPECT_EQ(row.media->height, 10);
        } else {
            EXPECT_FALSE(row.media);
        }
    }
}

TEST_F(PaneMediaTest, NavigationForgetsTheFactsAndReadsAgainOnReturn)
{
    makeFolder("Elsewhere");
    AppSettings::shared().setColumnVisibility("dimensions", AppSettings::ColumnVisibility::visible);
    // Both folders are set to list view, so the mode cannot be what empties the facts there or
    // keeps them from being read on return.
    AppSettings::shared().setViewMode(ViewMode::list, path("Elsewhere"));
    AppSettings::shared().setViewMode(ViewMode::list, files());
    const auto pane = openPane();
    pane->setViewMode(ViewMode::list);
    pane->updateMediaInfo();
    ASSERT_TRUE(testing_support::waitUntil([&] { return pane->mediaInfo().size() == 3; }));

    waitForListing(*pane, [&] { pane->navigate(path("Elsewhere")); });
    EXPECT_TRUE(pane->mediaInfo().isEmpty());
    waitForListing(*pane, [&] { pane->goBack(); });
    // Nothing asks for the facts explicitly this time; going back must trigger the read.
    ASSERT_TRUE(testing_support::waitUntil([&] { return pane->mediaInfo().size() == 3; }));
}

TEST_F(PaneTest, MediaFactsArriveInBatchesAndAreReadOnce)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    // Zero-padded names, p00.png to p49.png.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(image.save(path(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')))));
    const auto pane = openPane();
    // Shown only now, so that the listing started nothing.
    AppSettings::shared().setColumnVisibility("duration", AppSettings::ColumnVisibility::visible);
    // Both counters are created after the pane has opened, so signals from the first listing are
    // not counted.
    const SignalCount republished(pane.get(), &PaneState::displayedItemsChanged);
    const SignalCount facts(pane.get(), &PaneState::mediaInfoChanged);
    pane->updateMediaInfo();
    // Asked again at once: the files are already on their way.
    pane->updateMediaInfo();
    ASSERT_TRUE(testing_support::waitUntil([&] { return pane->mediaInfo().size() == 50; }));
    // All 50 facts are in by now; the extra wait lets a surplus signal from the second request
    // show up in the counts.
    settle();
    // 24, 24 and 2 files: one republication of the rows each.
    EXPECT_EQ(facts.count(), 3);
    EXPECT_EQ(republished.count(), 3);
    // Width and height are filled in although only the duration column was made visible.
    for (const FileItem& row : pane->displayedItems())
        EXPECT_EQ(row.media, (MediaInfo{4, 3, std::nullopt, std::nullopt}));

    // A listing again keeps what was read and reads nothing more.
    waitForListing(*pane, [&] { pane->reload(); });
    settle();
    // Still 3 after the reload: the known facts are put on the new rows without another batch.
    EXPECT_EQ(facts.count(), 3);
    EXPECT_EQ(pane->displayedItems().first().media, (MediaInfo{4, 3, std::nullopt, std::nullopt}));
}

} // namespace
