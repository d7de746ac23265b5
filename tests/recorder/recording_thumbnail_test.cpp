// The pictures of saved recordings: scaled within a budget, never enlarged, and read from a
// movie's first picture.
#include "media/test_media.h"
#include "recorder/recording_piece.h"
#include "recorder/recording_take.h"
#include "recorder/recording_take_folder.h"
#include "recorder/recording_thumbnail.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(RecordingThumbnailTest, PicturesFitTheBudgetOnTheirLongerSideAndAreNeverEnlarged)
{
    struct Case {
        QSize image;
        int maxPixels;
        QSize made;
    };
    // The longer side is brought down to the budget and the other follows in proportion: 1000 x
    // 256/4000 = 64. An image already within the budget keeps its size. In the last case 1 x
    // 100/5000 = 0.02 is raised to 1.
    for (const Case& c : {Case{{4000, 1000}, 256, {256, 64}}, Case{{1000, 4000}, 256, {64, 256}},
                          Case{{100, 50}, 256, {100, 50}}, Case{{256, 256}, 256, {256, 256}},
                          // 3 x 255/510 = 1.5: halves round away from zero.
                          Case{{510, 3}, 255, {255, 2}},
                          // A side never rounds to nothing.
                          Case{{5000, 1}, 100, {100, 1}}}) {
        QImage image(c.image, QImage::Format_RGB32);
        image.fill(Qt::green);
        const std::optional<QImage> made = RecordingThumbnail::bitmap(image, c.maxPixels);
        ASSERT_TRUE(made) << c.image.width() << "x" << c.image.height();
        EXPECT_EQ(made->size(), c.made) << c.image.width() << "x" << c.image.height();
        // The middle pixel shows that the picture was really drawn and not just allocated at the
        // right size. For a height of 1 the index is 1 / 2 = 0, still inside.
        EXPECT_EQ(made->pixelColor(made->width() / 2, made->height() / 2), QColor(Qt::green));
    }
    // A null image and a budget of 0 both give no picture instead of an empty one.
    EXPECT_FALSE(RecordingThumbnail::bitmap(QImage(), 256));
    EXPECT_FALSE(RecordingThumbnail::bitmap(QImage(10, 10, QImage::Format_RGB32), 0));
}

TEST(RecordingThumbnailTest, AMoviesFirstPictureIsItsThumbnailAndAnUnreadableFileHasNone)
{
    QTemporaryDir parent;
    QString error;
    std::shared_ptr<RecordingTakeFolder> folder = RecordingTakeFolder::create(
        parent.path(),
        RecordingManifest::starting(RecordingPrefs(), RecordingKind::screen, "Display 1",
                                    QDateTime::currentDateTimeUtc()),
        &error);
    ASSERT_TRUE(folder) << error.toStdString();
    RecordingWriting writing;
    // The pictures come much faster than 30 a second; the take waits for its writers instead of
    // dropping some.
    writing.waitsForWriters = true;
    auto take = RecordingTake::create(std::make_shared<TakeFolderStore>(folder), {640, 360, 30},
                                      writing, &error);
    ASSERT_TRUE(take) << error.toStdString();
    // Host times are in nanoseconds and start at 100 s. The last picture is at 100 + 14/30, about
    // 100.467 s, just before the stop at 100.5.
    for (int i = 0; i < 15; ++i)
        take->appendVideo({media::share(test_media::paintedPicture(640, 360, i)),
                           qint64((100 + i / 30.0) * 1e9)});
    take->stopAt(100.5);
    EXPECT_TRUE(take->close());
    // The movie can be read only once its writer has finished the file, so this wait has to come
    // before the pieces are looked up.
    ASSERT_TRUE(take->writersDone(std::chrono::seconds(60)));
    take.reset();
    const auto pieces = RecordingPiece::all(folder->path());
    // An assertion that ends the test, because `front()` on an empty list is undefined.
    ASSERT_FALSE(pieces.at(RecordingTakeTrack::video).empty());

    const std::optional<QImage> picture =
        RecordingThumbnail::of(pieces.at(RecordingTakeTrack::video).front().path, 256);
    ASSERT_TRUE(picture);
    // 640 is the longer side, so the height is 360 x 256/640 = 144.
    EXPECT_EQ(picture->size(), QSize(256, 144));

    EXPECT_FALSE(RecordingThumbnail::of(parent.filePath(QStringLiteral("missing.mp4")), 256));
    QFile notAMovie(parent.filePath(QStringLiteral("notes.mp4")));
    ASSERT_TRUE(notAMovie.open(QIODevice::WriteOnly));
    notAMovie.write("not a movie");
    // Closing flushes the text to disk, so the reader meets a file with wrong content and not an
    // empty one.
    notAMovie.close();
    EXPECT_FALSE(RecordingThumbnail::of(notAMovie.fileName(), 256));
    EXPECT_FALSE(RecordingThumbnail::of(parent.filePath(QStringLiteral("missing.gif")), 256));
}

} // namespace
