#include "media/movie_writer.h"
#include "media/track_decoder.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

// H.264 takes half the cores as frame threads, as many as the pictures of its size leave room for
// (five at 1080p, with a look-ahead of six pictures instead of ten), and spreads its look-ahead
// over one thread more, fewer where bands of eight rows of blocks at half size would not fill
// them; and the encoder takes the options: a movie of that size is written on this machine's
// cores and reads back whole as H.264.
struct H264Case {
    const char* name;
    QSize size;
    int cores;
    int threads;
    const char* options;
};

class MovieWriterH264Test : public testing::TestWithParam<H264Case> {};

TEST_P(MovieWriterH264Test, SpreadsTheEncodingAndWritesAMovieThatReadsBack)
{
    const H264Case& given = GetParam();
    EXPECT_EQ(media::MovieWriter::h264Threads(given.size.width(), given.size.height(), given.cores), given.threads);
    EXPECT_EQ(media::MovieWriter::h264Options(given.size.width(), given.size.height(), given.cores),
              QByteArray(given.options));

    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("movie.mp4");
    media::MoviePictures pictures;
    pictures.width = given.size.width();
    pictures.height = given.size.height();
    pictures.bitRate = 2'000'000;
    QString error;
    std::unique_ptr<media::MovieWriter> writer =
        media::MovieWriter::create(path, media::MovieContainer::mp4, pictures, std::nullopt, &error);
    ASSERT_TRUE(writer) << error.toStdString();
    constexpr int frames = 6;
    for (int i = 0; i < frames; ++i) {
        QImage picture(given.size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor::fromHsv(40 * i, 200, 200));
        ASSERT_TRUE(writer->writePicture(picture, i, &error)) << error.toStdString();
    }
    ASSERT_TRUE(writer->finish(&error)) << error.toStdString();

    media::TrackDecoder decoder(path, AVMEDIA_TYPE_VIDEO);
    ASSERT_TRUE(decoder.isOpen()) << decoder.error().toStdString();
    EXPECT_EQ(decoder.stream()->codecpar->codec_id, AV_CODEC_ID_H264);
    int read = 0;
    while (decoder.next(nullptr))
        ++read;
    EXPECT_EQ(read, frames);
}

// The bit rate holds over each second, not only over the whole movie: six still seconds of a
// screen, then two of pictures that change everywhere, come to about what the rate gives those two
// seconds and the one-second buffer, not to what the still ones left unspent as well (ten times
// that without the buffer).
TEST(MovieWriterRateTest, ChangesAfterAStillStretchTakeNoMoreThanTheirSecondsRate)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("movie.mp4");
    media::MoviePictures pictures;
    pictures.width = 320;
    pictures.height = 180;
    pictures.fps = 30;
    pictures.bitRate = 400'000;
    QString error;
    std::unique_ptr<media::MovieWriter> writer =
        media::MovieWriter::create(path, media::MovieContainer::mp4, pictures, std::nullopt, &error);
    ASSERT_TRUE(writer) << error.toStdString();
    std::mt19937 random(7);
    for (int i = 0; i < 8 * pictures.fps; ++i) {
        QImage picture(pictures.width, pictures.height, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(128, 128, 128));
        if (i >= 6 * pictures.fps)
            for (int y = 0; y < picture.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < picture.width(); ++x)
                    line[x] = qRgb(int(random() % 256), 128, 128);
            }
        ASSERT_TRUE(writer->writePicture(picture, i, &error)) << error.toStdString();
    }
    ASSERT_TRUE(writer->finish(&error)) << error.toStdString();
    EXPECT_LT(QFileInfo(path).size(), pictures.bitRate / 8 * 7 / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MovieWriterH264Test,
    testing::Values(
        H264Case{"fullHdOnFourCores", {1920, 1080}, 4, 3, "sync-lookahead=3:rc-lookahead=10:lookahead-threads=4"},
        H264Case{"fullHdOnEightCores", {1920, 1080}, 8, 4, "sync-lookahead=3:rc-lookahead=10:lookahead-threads=5"},
        H264Case{"fullHdOnThirteenCores", {1920, 1080}, 13, 5, "sync-lookahead=3:rc-lookahead=6:lookahead-threads=6"},
        H264Case{"fullHdOnManyCores", {1920, 1080}, 64, 5, "sync-lookahead=3:rc-lookahead=6:lookahead-threads=6"},
        H264Case{"hdOnThirteenCores", {1280, 720}, 13, 6, "sync-lookahead=3:rc-lookahead=10:lookahead-threads=5"},
        H264Case{"hdOnManyCores", {1280, 720}, 64, 13, "sync-lookahead=3:rc-lookahead=9:lookahead-threads=5"},
        H264Case{"smallOnOneCore", {640, 360}, 1, 3, "sync-lookahead=3:rc-lookahead=10:lookahead-threads=2"},
        H264Case{"tiny", {160, 96}, 13, 6, "sync-lookahead=3:rc-lookahead=10:lookahead-threads=1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
