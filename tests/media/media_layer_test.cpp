#include "media/audio_resampler.h"
#include "media/colour_converter.h"
#include "media/filter_source.h"
#include "media/fragmented_movie.h"
#include "media/media_time.h"
#include "media/movie_facts.h"
#include "media/movie_reader.h"
#include "media/track_decoder.h"
#include "test_media.h"
#include "support/test_support.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

// Pure colours through the BT.709 matrix in limited range: Y = 16 + 219 × (0.2126 R + 0.7152 G +
// 0.0722 B). BT.601 would give red 81, green 145, blue 41.
struct LumaCase {
    const char* name;
    quint32 bgra;
    int luma;
};

class ColourToYuvTest : public ::testing::TestWithParam<LumaCase> {};

TEST_P(ColourToYuvTest, UsesTheBt709MatrixAndTagsTheFrame)
{
    media::FramePtr picture = media::makeVideoFrame(16, 16, AV_PIX_FMT_BGRA);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            reinterpret_cast<quint32*>(picture->data[0] + y * picture->linesize[0])[x] =
                GetParam().bgra;
    media::ColourConverter converter(16, 16, AV_PIX_FMT_YUV420P);
    media::FramePtr yuv = converter.convert(*picture);
    ASSERT_TRUE(yuv);
    EXPECT_NEAR(yuv->data[0][8 * yuv->linesize[0] + 8], GetParam().luma, 1);
    EXPECT_EQ(yuv->colorspace, AVCOL_SPC_BT709);
    EXPECT_EQ(yuv->color_primaries, AVCOL_PRI_BT709);
    EXPECT_EQ(yuv->color_trc, AVCOL_TRC_BT709);
    EXPECT_EQ(yuv->color_range, AVCOL_RANGE_MPEG);

    // And back to RGB through the same matrix: the colour comes back.
    media::ColourConverter back(16, 16, AV_PIX_FMT_BGRA);
    media::FramePtr rgb = back.convert(*yuv);
    ASSERT_TRUE(rgb);
    const uchar* pixel = rgb->data[0] + 8 * rgb->linesize[0] + 8 * 4;
    const auto* wanted = reinterpret_cast<const uchar*>(&GetParam().bgra);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(pixel[c], wanted[c], 3) << "channel " << c;
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourToYuvTest,
                         ::testing::Values(LumaCase{"white", 0xFFFFFFFF, 235},
                                           LumaCase{"black", 0xFF000000, 16},
                                           LumaCase{"red", 0xFFFF0000, 63},
                                           LumaCase{"green", 0xFF00FF00, 173},
                                           LumaCase{"blue", 0xFF0000FF, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture of varied pixels (each 2 × 2 block of four different colours) comes out as the
// BT.709 formulas give it: luma per pixel, chroma from each block's mean, on every row and
// column, the line strides of both frames being wider than their pictures; a width of whole
// vector steps and one with a rest after them.
TEST(ColourConversionTest, EveryPixelAndEveryBlocksMeanFollowTheFormulas)
{
    for (const int width : {64, 70}) {
        SCOPED_TRACE(width);
        constexpr int height = 34;
        media::FramePtr picture = media::makeVideoFrame(width, height, AV_PIX_FMT_BGRA);
        ASSERT_TRUE(picture);
        const auto channel = [](int x, int y, int c) { return (x * 37 + y * 101 + c * 71) % 256; };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uchar* pixel = picture->data[0] + y * picture->linesize[0] + x * 4;
                for (int c = 0; c < 3; ++c)
                    pixel[c] = uchar(channel(x, y, c));
                pixel[3] = 255;
            }
        media::ColourConverter converter(width, height, AV_PIX_FMT_YUV420P);
        media::FramePtr yuv = converter.convert(*picture);
        ASSERT_TRUE(yuv);
        const auto rgb = [&](int x, int y) {
            const uchar* pixel = picture->data[0] + y * picture->linesize[0] + x * 4;
            return std::array<double, 3>{double(pixel[2]), double(pixel[1]), double(pixel[0])};
        };
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto [r, g, b] = rgb(x, y);
                const double luma = 16 + 219 * (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
                wrong += std::abs(yuv->data[0][y * yuv->linesize[0] + x] - luma) > 1 ? 1 : 0;
            }
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x) {
                double r = 0, g = 0, b = 0;
                for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                    const auto [pr, pg, pb] = rgb(2 * x + dx, 2 * y + dy);
                    r += pr / 4;
                    g += pg / 4;
                    b += pb / 4;
                }
                const double full = 0.2126 * r + 0.7152 * g + 0.0722 * b;
                const double cb = 128 + 224 * (b - full) / 1.8556 / 255;
                const double cr = 128 + 224 * (r - full) / 1.5748 / 255;
                wrong += std::abs(yuv->data[1][y * yuv->linesize[1] + x] - cb) > 1 ? 1 : 0;
                wrong += std::abs(yuv->data[2][y * yuv->linesize[2] + x] - cr) > 1 ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Pictures of 4:2:0 read into BGRA, each chroma sample spread between its neighbours, come out
// as the general scaler gives them with exact rounding and full chroma: BT.709 and BT.601, limited
// and full range, with odd sides and chroma that changes slowly across lines and columns (where
// it jumps, the two spread it a little differently).
TEST(ColourConversionTest, YuvReadsIntoBgraAsTheExactScalerReadsIt)
{
    struct Case {
        const char* what;
        QSize size;
        AVPixelFormat format;
        AVColorSpace matrix;
        int swsMatrix;
        bool full;
    };
    const Case cases[] = {
        {"BT.709 limited", {67, 35}, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, SWS_CS_ITU709, false},
        {"BT.601 limited", {64, 34}, AV_PIX_FMT_YUV420P, AVCOL_SPC_SMPTE170M, SWS_CS_ITU601, false},
        {"BT.709 full", {66, 33}, AV_PIX_FMT_YUVJ420P, AVCOL_SPC_BT709, SWS_CS_ITU709, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int width = c.size.width();
        const int height = c.size.height();
        media::FramePtr yuv = media::makeVideoFrame(width, height, c.format);
        ASSERT_TRUE(yuv);
        yuv->colorspace = c.matrix;
        yuv->color_range = c.full ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                yuv->data[0][y * yuv->linesize[0] + x] = uchar(20 + (x * 3 + y * 2) % 210);
        for (int y = 0; y < (height + 1) / 2; ++y)
            for (int x = 0; x < (width + 1) / 2; ++x) {
                yuv->data[1][y * yuv->linesize[1] + x] = uchar(80 + x / 2 + y / 2);
                yuv->data[2][y * yuv->linesize[2] + x] = uchar(200 - x / 2 - y / 3);
            }
        media::ColourConverter converter(width, height, AV_PIX_FMT_BGRA);
        media::FramePtr ours = converter.convert(*yuv);
        ASSERT_TRUE(ours);
        media::ScalerPtr scaler(sws_getContext(width, height, c.format, width, height,
                                               AV_PIX_FMT_BGRA,
                                               SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                               nullptr, nullptr, nullptr));
        ASSERT_TRUE(scaler);
        sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(c.swsMatrix), c.full ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_ITU709), 1, 0, 1 << 16, 1 << 16);
        media::FramePtr theirs = media::makeVideoFrame(width, height, AV_PIX_FMT_BGRA);
        ASSERT_TRUE(theirs);
        sws_scale(scaler.get(), yuv->data, yuv->linesize, 0, height, theirs->data,
                  theirs->linesize);
        int most = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int channel = 0; channel < 4; ++channel) {
                    const int at = x * 4 + channel;
                    most = std::max(most, std::abs(ours->data[0][y * ours->linesize[0] + at] -
                                                   theirs->data[0][y * theirs->linesize[0] + at]));
                }
        EXPECT_LE(most, 2);
    }
}

// How a YUV picture's colours are read: its matrix and range as tagged; untagged by its
// primaries, else by its size as players take it.
TEST(ColourReadingTest, TagsWinThenPrimariesThenThePicturesSize)
{
    struct Case {
        const char* what;
        QSize size;
        AVColorSpace matrix;
        AVColorPrimaries primaries;
        AVColorRange range;
        AVPixelFormat format;
        media::YuvReading reading;
    };
    const Case cases[] = {
        {"untagged standard definition", {720, 576}, AVCOL_SPC_UNSPECIFIED,
         AVCOL_PRI_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, AV_PIX_FMT_YUV420P, {SWS_CS_ITU601, false}},
        {"untagged 720p", {1280, 720}, AVCOL_SPC_UNSPECIFIED, AVCOL_PRI_UNSPECIFIED,
         AVCOL_RANGE_UNSPECIFIED, AV_PIX_FMT_YUV420P, {SWS_CS_ITU709, false}},
        {"tagged BT.601 in high definition", {1920, 1080}, AVCOL_SPC_SMPTE170M,
         AVCOL_PRI_UNSPECIFIED, AVCOL_RANGE_MPEG, AV_PIX_FMT_YUV420P, {SWS_CS_ITU601, false}},
        {"tagged BT.709 in standard definition", {640, 480}, AVCOL_SPC_BT709,
         AVCOL_PRI_UNSPECIFIED, AVCOL_RANGE_MPEG, AV_PIX_FMT_YUV420P, {SWS_CS_ITU709, false}},
        {"only the primaries of BT.709", {640, 480}, AVCOL_SPC_UNSPECIFIED, AVCOL_PRI_BT709,
         AVCOL_RANGE_UNSPECIFIED, AV_PIX_FMT_YUV420P, {SWS_CS_ITU709, false}},
        {"only the primaries of PAL", {1920, 1080}, AVCOL_SPC_UNSPECIFIED, AVCOL_PRI_BT470BG,
         AVCOL_RANGE_UNSPECIFIED, AV_PIX_FMT_YUV420P, {SWS_CS_ITU601, false}},
        {"full range as tagged", {1920, 1080}, AVCOL_SPC_BT709, AVCOL_PRI_BT709,
         AVCOL_RANGE_JPEG, AV_PIX_FMT_YUV420P, {SWS_CS_ITU709, true}},
        {"a full-range format", {640, 480}, AVCOL_SPC_UNSPECIFIED, AVCOL_PRI_UNSPECIFIED,
         AVCOL_RANGE_UNSPECIFIED, AV_PIX_FMT_YUVJ420P, {SWS_CS_ITU601, true}},
        {"BT.2020", {3840, 2160}, AVCOL_SPC_BT2020_NCL, AVCOL_PRI_BT2020, AVCOL_RANGE_MPEG,
         AV_PIX_FMT_YUV420P, {SWS_CS_BT2020, false}},
    };
    for (const Case& c : cases) {
        media::FramePtr frame = media::allocateFrame();
        frame->width = c.size.width();
        frame->height = c.size.height();
        frame->format = c.format;
        frame->colorspace = c.matrix;
        frame->color_primaries = c.primaries;
        frame->color_range = c.range;
        EXPECT_EQ(media::yuvReading(*frame), c.reading) << c.what;
    }
}

struct ResampleCase {
    const char* name;
    media::AudioFormat source;
};

class ResamplerTest : public ::testing::TestWithParam<ResampleCase> {};

TEST_P(ResamplerTest, GivesFloatStereoAt48kHzKeepingThePitch)
{
    const media::AudioFormat source = GetParam().source;
    media::AudioResampler resampler;
    std::vector<float> out;
    for (int block = 0; block < 10; ++block) {
        media::FramePtr tone = test_media::toneBuffer(source, source.sampleRate / 10,
                                                      qint64(block) * source.sampleRate / 10, 1000);
        media::FramePtr converted = resampler.convert(*tone);
        ASSERT_TRUE(converted);
        if (converted->nb_samples == 0)
            continue;
        EXPECT_EQ(converted->sample_rate, 48000);
        EXPECT_EQ(converted->ch_layout.nb_channels, 2);
        EXPECT_EQ(converted->format, AV_SAMPLE_FMT_FLT);
        const auto* data = reinterpret_cast<const float*>(converted->data[0]);
        out.insert(out.end(), data, data + converted->nb_samples * 2);
    }
    EXPECT_NEAR(double(out.size()) / 2, 48000, 48000 * 0.01);
    EXPECT_NEAR(test_media::toneFrequency(out, 48000), 1000, 2);
    for (size_t i = 0; i + 1 < out.size(); i += 2)
        ASSERT_FLOAT_EQ(out[i], out[i + 1]) << "left and right differ at " << i / 2;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ResamplerTest,
    ::testing::Values(ResampleCase{"mono96k", {96000, 1, AV_SAMPLE_FMT_FLT}},
                      ResampleCase{"stereo44k1s16", {44100, 2, AV_SAMPLE_FMT_S16}},
                      ResampleCase{"planar48k", {48000, 2, AV_SAMPLE_FMT_FLTP}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MediaTimeTest, TicksRoundHalfAwayFromZeroAndRefuseWhatDoesNotFit)
{
    EXPECT_EQ(media::toTicks(0.0000000015, media::nanoScale), 2);
    EXPECT_EQ(media::toTicks(0.0000000025, media::nanoScale), 3);
    EXPECT_EQ(media::toTicks(-0.5 / 6000, media::editScale), -1);
    EXPECT_EQ(media::toTicks(1.0 / 30, media::editScale), 200);
    EXPECT_FALSE(media::toTicks(std::nan(""), media::nanoScale));
    EXPECT_FALSE(media::toTicks(1e11, media::nanoScale));
    const qint64 before = media::hostNanos();
    EXPECT_LE(before, media::hostNanos());
}

// A short movie of painted pictures at 30 per second, written by the media layer; with `warm`,
// its encoder is warmed first, as the recorder's writers do.
QString writePictures(const QString& path, int count, int width = 160, int height = 96,
                      media::VideoCodec codec = media::VideoCodec::h264, bool warm = false)
{
    media::VideoEncoding encoding;
    encoding.codec = codec;
    encoding.width = width;
    encoding.height = height;
    encoding.fps = 30;
    encoding.bitRate = qint64(width) * height * 6;
    QString error;
    auto movie = media::FragmentedMovie::createVideo(path, encoding, &error);
    if (!movie)
        return error;
    if (warm)
        movie->warm();
    for (int i = 0; i < count; ++i) {
        media::FramePtr picture = test_media::paintedPicture(width, height, i);
        if (!movie->writePicture(*picture, qint64(i) * media::nanoScale / 30, &error))
            return error;
    }
    if (!movie->finish(qint64(count) * media::nanoScale / 30, &error))
        return error;
    return {};
}

struct PicturesCase {
    const char* name;
    media::VideoCodec codec;
    // The warming picture must leave no trace: not a picture more, nor a first one that cannot
    // be decoded on its own.
    bool warm;
};

class FragmentedPicturesTest : public ::testing::TestWithParam<PicturesCase> {};

TEST_P(FragmentedPicturesTest, ComeBackFrameExactWithTheirTimesAndBt709Tags)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("video-00001-0.mov");
    ASSERT_EQ(writePictures(path, 75, 160, 96, GetParam().codec, GetParam().warm), QString());

    media::MovieReader reader(path);
    ASSERT_TRUE(reader.isOpen()) << reader.error().toStdString();
    const auto streams = reader.streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].codec, GetParam().codec == media::VideoCodec::h264 ? "h264" : "hevc");
    EXPECT_EQ(streams[0].colorspace, AVCOL_SPC_BT709);
    EXPECT_EQ(streams[0].primaries, AVCOL_PRI_BT709);
    EXPECT_EQ(streams[0].transfer, AVCOL_TRC_BT709);
    int next = 0;
    EXPECT_TRUE(reader.readPictures([&](media::DecodedPicture&& picture) {
        EXPECT_EQ(test_media::blockCode(*picture.frame), next);
        EXPECT_NEAR(picture.seconds, next / 30.0, 0.0005);
        ++next;
        return true;
    }));
    EXPECT_EQ(next, 75);
}

INSTANTIATE_TEST_SUITE_P(Codecs, FragmentedPicturesTest,
                         ::testing::Values(PicturesCase{"h264", media::VideoCodec::h264, false},
                                           PicturesCase{"hevc", media::VideoCodec::hevc, false},
                                           PicturesCase{"h264Warmed", media::VideoCodec::h264, true},
                                           PicturesCase{"hevcWarmed", media::VideoCodec::hevc, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The small test movies' pictures: 160 × 96 at 30 per second.
media::VideoEncoding smallEncoding()
{
    media::VideoEncoding encoding;
    encoding.width = 160;
    encoding.height = 96;
    encoding.fps = 30;
    encoding.bitRate = 160 * 96 * 6;
    return encoding;
}

// A picture may stand for seconds (a still screen, pictures dropped on a busy machine), longer
// than the file can give one sample: it stays shown until the next one or the end, and the movie
// is written whole.
TEST(FragmentedMovieTest, APictureStandsUntilTheNextOneHoweverLongAfter)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("video-00001-0.mov");
    QString error;
    auto movie = media::FragmentedMovie::createVideo(path, smallEncoding(), &error);
    ASSERT_TRUE(movie) << error.toStdString();
    movie->warm();
    const double times[] = {0, 0.1, 3.6, 3.7};
    for (int i = 0; i < 4; ++i) {
        media::FramePtr picture = test_media::paintedPicture(160, 96, i);
        ASSERT_TRUE(movie->writePicture(*picture, qint64(times[i] * media::nanoScale), &error))
            << i << " " << error.toStdString();
    }
    ASSERT_TRUE(movie->finish(qint64(6.5 * media::nanoScale), &error)) << error.toStdString();

    media::MovieReader reader(path);
    ASSERT_TRUE(reader.isOpen()) << reader.error().toStdString();
    QList<int> shown;
    double last = -1;
    EXPECT_TRUE(reader.readPictures([&](media::DecodedPicture&& picture) {
        const int code = test_media::blockCode(*picture.frame);
        EXPECT_EQ(code, picture.seconds < 0.05 ? 0 : picture.seconds < 3.55 ? 1
                                                   : picture.seconds < 3.65 ? 2 : 3)
            << picture.seconds;
        if (shown.isEmpty() || shown.back() != code)
            shown << code;
        last = picture.seconds;
        return true;
    }));
    EXPECT_EQ(shown, QList<int>({0, 1, 2, 3}));
    // The last picture is there until the end.
    EXPECT_GT(last, 5.0);
    const std::optional<media::MovieFacts> facts = media::movieFacts(path, &error);
    ASSERT_TRUE(facts) << error.toStdString();
    EXPECT_NEAR(facts->duration, 6.5, 0.01);
}

// A movie whose writer goes away without ending it keeps its file, readable up to its last whole
// fragment; only giving it up deletes it.
TEST(FragmentedMovieTest, AMovieDroppedWithoutAnEndingKeepsWhatItWrote)
{
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "dropped");
        QTemporaryDir folder;
        const QString path = folder.filePath("video-00001-0.mov");
        QString error;
        auto movie = media::FragmentedMovie::createVideo(path, smallEncoding(), &error);
        ASSERT_TRUE(movie) << error.toStdString();
        for (int i = 0; i < 75; ++i) {
            media::FramePtr picture = test_media::paintedPicture(160, 96, i);
            ASSERT_TRUE(movie->writePicture(*picture, qint64(i) * media::nanoScale / 30, &error));
        }
        if (givenUp)
            movie->abandon();
        movie.reset();
        if (givenUp) {
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        media::MovieReader reader(path);
        ASSERT_TRUE(reader.isOpen()) << reader.error().toStdString();
        int next = 0;
        reader.readPictures([&](media::DecodedPicture&& picture) {
            EXPECT_EQ(test_media::blockCode(*picture.frame), next);
            ++next;
            return true;
        });
        // Two whole seconds were written: at least the first one's fragment is on the disk.
        EXPECT_GE(next, 30);
    }
}

// A file that cannot take what is written (a full disk) fails the movie: its writing thread's
// error reaches the caller, at a picture or at the end, and is never reported as success.
TEST(FragmentedMovieTest, AFileThatCannotBeWrittenFailsTheMovieWithItsError)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    QTemporaryDir folder;
    const QString path = folder.filePath("video-00001-0.mov");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path));
    QString error;
    auto movie = media::FragmentedMovie::createVideo(path, smallEncoding(), &error);
    bool failed = !movie;
    for (int i = 0; i < 90 && !failed; ++i) {
        media::FramePtr picture = test_media::paintedPicture(160, 96, i);
        failed = !movie->writePicture(*picture, qint64(i) * media::nanoScale / 30, &error);
    }
    if (!failed)
        failed = !movie->finish(qint64(90) * media::nanoScale / 30, &error);
    EXPECT_TRUE(failed);
    EXPECT_EQ(error, media::errorText(AVERROR(ENOSPC)));
}

TEST(FragmentedMovieTest, SoundComesBackAtItsPitchWithoutAGap)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("sound-00001-0.mov");
    QString error;
    auto movie = media::FragmentedMovie::createSound(path, media::SoundEncoding{}, &error);
    ASSERT_TRUE(movie) << error.toStdString();
    const media::AudioFormat source{48000, 2, AV_SAMPLE_FMT_FLT};
    for (int block = 0; block < 100; ++block) {
        media::FramePtr tone = test_media::toneBuffer(source, 960, qint64(block) * 960, 440);
        ASSERT_TRUE(movie->writeSound(*tone, &error)) << error.toStdString();
    }
    ASSERT_TRUE(movie->finish(0, &error)) << error.toStdString();

    media::MovieReader reader(path);
    ASSERT_TRUE(reader.isOpen()) << reader.error().toStdString();
    std::vector<float> all;
    ASSERT_TRUE(reader.readSound([&](media::DecodedSound&& sound) {
        all.insert(all.end(), sound.samples.begin(), sound.samples.end());
        return true;
    }));
    EXPECT_NEAR(double(all.size()) / 2, 96000, 2048 + 1024);
    EXPECT_NEAR(test_media::toneFrequency(all, 48000), 440, 1);
}

// Damaged files: each gives an error that names the file, and a piece cut off after its header
// gives what its whole fragments hold.
struct DamageCase {
    const char* name;
    // Changes the bytes of a good 3-second piece.
    std::function<QByteArray(QByteArray)> damage;
    bool opens;
    QString errorPart;
    int fewestPictures;
    int mostPictures;
    // Read as a file cut off (the damage is at its end).
    bool cutShort = false;
};

class DamagedPieceTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedPieceTest, GivesAClearErrorNamingTheFileOrWhatItHolds)
{
    QTemporaryDir folder;
    const QString good = folder.filePath("video-00001-0.mov");
    const QString bad = folder.filePath("video-00002-3000000000.mov");
    ASSERT_EQ(writePictures(good, 90), QString());
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile target(bad);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(GetParam().damage(source.readAll()));
    target.close();

    media::MovieReader reader(bad);
    int pictures = 0;
    const bool read = reader.isOpen() && reader.readPictures([&](media::DecodedPicture&& p) {
        EXPECT_EQ(test_media::blockCode(*p.frame), pictures);
        ++pictures;
        return true;
    });
    if (GetParam().opens) {
        EXPECT_TRUE(read) << reader.error().toStdString();
        EXPECT_GE(pictures, GetParam().fewestPictures);
        EXPECT_LE(pictures, GetParam().mostPictures);
        EXPECT_EQ(reader.cutShort(), GetParam().cutShort);
    } else {
        EXPECT_FALSE(read);
        EXPECT_TRUE(reader.error().contains("video-00002-3000000000.mov"))
            << reader.error().toStdString();
        EXPECT_TRUE(reader.error().contains(GetParam().errorPart)) << reader.error().toStdString();
    }

    // The other piece of the take is untouched by it.
    media::MovieReader other(good);
    int otherPictures = 0;
    EXPECT_TRUE(other.readPictures([&](media::DecodedPicture&&) { return ++otherPictures, true; }));
    EXPECT_EQ(otherPictures, 90);
}

QByteArray replaced(QByteArray bytes, const QByteArray& from, const QByteArray& to)
{
    return bytes.replace(from, to);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedPieceTest,
    ::testing::Values(
        DamageCase{"empty", [](QByteArray) { return QByteArray(); }, false, "cannot be read", 0, 0},
        DamageCase{"cutInTheHeader", [](QByteArray b) { return b.left(40); }, false,
                   "cannot be read", 0, 0},
        // Cut in its last fragment (as a write cut off leaves it): what comes before still reads.
        DamageCase{"cutInTheLastFragment", [](QByteArray b) { return b.left(b.size() * 85 / 100); },
                   true, {}, 55, 89, true},
        DamageCase{"unknownCodec",
                   [](QByteArray b) { return replaced(b, "avc1", "zq9x").replace("avcC", "zq9y"); },
                   false, "cannot decode", 0, 0},
        // A box whose 64-bit size is 2^64 - 16: read as a signed number it would step back.
        DamageCase{"aBoxClaimingMoreThanTheFileAppended",
                   [](QByteArray b) { return b + QByteArray::fromHex("0000000166726565fffffffffffffff0"); },
                   true, {}, 90, 90, true},
        DamageCase{"onlyAWholeBoxAndOneClaimingMore",
                   [](QByteArray) {
                       return QByteArray::fromHex("000000106672656500000000000000000000000166726565fffffffffffffff0");
                   },
                   false, "cannot be read", 0, 0},
        // An extended size smaller than the box's own head.
        DamageCase{"aBoxShorterThanItsHeadAppended",
                   [](QByteArray b) { return b + QByteArray::fromHex("000000016672656500000000000000080000000000000000"); },
                   true, {}, 90, 90, true},
        DamageCase{"notAMovie",
                   [](QByteArray) { return QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16).repeated(8); },
                   false, "cannot be read", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Movies whose picture size changes part-way: every picture comes back at the first size, its
// content scaled (the code and the red quarter where they were painted), and the decoder reads
// on through each change to the end. A stretch that claims a size beyond the limit is passed
// over, and what follows it decodes again.
struct ResizeCase {
    const char* name;
    std::vector<test_media::MovieStretch> stretches;
};

class ResizedMovieTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizedMovieTest, GivesEveryPictureAtTheFirstSizeWithItsContentScaled)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("recording.mov");
    const auto& stretches = GetParam().stretches;
    const QSize first = stretches.front().size;
    ASSERT_EQ(test_media::writeResizedMovie(path, first, stretches), QString());
    // The frames that decode, with their sizes as encoded.
    std::vector<std::pair<int, QSize>> decodable;
    int index = 0;
    int lastStart = 0;
    for (const auto& stretch : stretches) {
        lastStart = index;
        for (int i = 0; i < stretch.frames; ++i, ++index)
            if (!stretch.claimed.isValid())
                decodable.emplace_back(index, stretch.size);
    }

    media::MovieReader reader(path);
    ASSERT_TRUE(reader.isOpen()) << reader.error().toStdString();
    ASSERT_EQ(reader.streams().size(), 1u);
    EXPECT_EQ(QSize(reader.streams()[0].width, reader.streams()[0].height), first);
    size_t next = 0;
    EXPECT_TRUE(reader.readPictures([&](media::DecodedPicture&& picture) {
        if (next >= decodable.size())
            return false;
        EXPECT_EQ(QSize(picture.frame->width, picture.frame->height), first) << next;
        EXPECT_EQ(test_media::blockCode(*picture.frame), decodable[next].first);
        EXPECT_TRUE(test_media::hasRedQuarter(*picture.frame)) << next;
        ++next;
        return true;
    })) << reader.error().toStdString();
    EXPECT_EQ(next, decodable.size());

    // The seeking decoder gives each picture at its own size, in order, from the start and from
    // the key frame of the last stretch.
    media::TrackDecoder decoder(path, AVMEDIA_TYPE_VIDEO);
    ASSERT_TRUE(decoder.isOpen()) << decoder.error().toStdString();
    for (const int from : {0, lastStart}) {
        SCOPED_TRACE(from);
        ASSERT_TRUE(decoder.seek(from / 30.0));
        auto expected = std::find_if(decodable.begin(), decodable.end(), [&](const auto& d) { return d.first >= from; });
        double seconds = 0;
        while (media::FramePtr decoded = decoder.next(&seconds)) {
            ASSERT_NE(expected, decodable.end());
            EXPECT_NEAR(seconds, expected->first / 30.0, 0.001);
            EXPECT_EQ(QSize(decoded->width, decoded->height), expected->second) << expected->first;
            ++expected;
        }
        EXPECT_EQ(expected, decodable.end());
        EXPECT_EQ(decoder.state(), media::TrackDecoder::State::ended) << decoder.error().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ResizedMovieTest,
    ::testing::Values(ResizeCase{"grows", {{{160, 96}, 20}, {{320, 240}, 20}}},
                      ResizeCase{"shrinks", {{{256, 160}, 15}, {{128, 72}, 15}}},
                      ResizeCase{"changesTwice", {{{160, 96}, 12}, {{96, 160}, 12}, {{160, 96}, 12}}},
                      ResizeCase{"claimsTooMuchPartWay",
                                 {{{160, 96}, 10}, {{160, 96}, 10, {16000, 16000}}, {{320, 192}, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A header that claims a size far beyond any screen is refused before anything is decoded at
// that size; one within the limit decodes what its slices hold.
struct ClaimCase {
    const char* name;
    QSize claimed;
    bool decodes;
};

class ClaimedSizeTest : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimedSizeTest, RefusesPicturesBeyondTheLimit)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("recording.mov");
    ASSERT_EQ(test_media::writeMovieClaimingSize(path, GetParam().claimed, 3), QString());
    media::TrackDecoder decoder(path, AVMEDIA_TYPE_VIDEO);
    if (!GetParam().decodes) {
        // Refused when opened, or when nothing of it decodes.
        EXPECT_FALSE(decoder.next(nullptr));
        EXPECT_EQ(decoder.state(), media::TrackDecoder::State::damaged);
        EXPECT_TRUE(decoder.error().contains("recording.mov")) << decoder.error().toStdString();
        return;
    }
    ASSERT_TRUE(decoder.isOpen()) << decoder.error().toStdString();
    int frames = 0;
    while (media::FramePtr frame = decoder.next(nullptr)) {
        EXPECT_EQ(QSize(frame->width, frame->height), GetParam().claimed);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Claims, ClaimedSizeTest,
    ::testing::Values(ClaimCase{"wide", {16000, 96}, true}, ClaimCase{"huge", {16000, 16000}, false},
                      ClaimCase{"beyondTheFormat", {65520, 65520}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MovieReaderTest, ProbesOnlyTheMovieDemuxer)
{
    // A PNG picture (which another demuxer would take) is refused under its own name.
    QTemporaryDir folder;
    const QString path = folder.filePath("picture.mov");
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG"));
    media::MovieReader reader(path);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_TRUE(reader.error().contains("picture.mov")) << reader.error().toStdString();
}

// Opening gives up once its time budget is spent or its job is cancelled, and reading stops at
// the job's cancel, set from anywhere.
// The demuxer names every box it reads: the name it gets is the media layer's, made without
// snprintf, and spelled as FFmpeg's own for every byte a code can hold.
TEST(MovieReaderTest, BoxNamesAreTheLibrarysSpellingMadeWithoutItsFormatting)
{
    char soname[32] = {};
    std::snprintf(soname, sizeof soname, "libavutil.so.%d", LIBAVUTIL_VERSION_MAJOR);
    void* library = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << soname;
    using Naming = char* (*)(char*, uint32_t);
    const auto own = reinterpret_cast<Naming>(dlsym(library, "av_fourcc_make_string"));
    const auto used = reinterpret_cast<Naming>(dlsym(RTLD_DEFAULT, "av_fourcc_make_string"));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(used, own) << "the library's own formatting still names the boxes";
    EXPECT_EQ(used, &av_fourcc_make_string);
    for (quint32 byte = 0; byte < 256; ++byte)
        for (const quint32 code : {byte, byte << 8 | 'a', 0x20202000u | byte, byte << 24 | byte << 16 | 'Z' << 8 | '9',
                                   byte * 0x01010101u, byte << 24 | 0x005f2d2eu}) {
            char expected[AV_FOURCC_MAX_STRING_SIZE];
            std::fill(std::begin(expected), std::end(expected), 'x');
            char got[AV_FOURCC_MAX_STRING_SIZE];
            std::fill(std::begin(got), std::end(got), 'x');
            own(expected, code);
            EXPECT_EQ(av_fourcc_make_string(got, code), got);
            EXPECT_STREQ(got, expected) << std::hex << code;
        }
    dlclose(library);
}

TEST(MovieReaderTest, OpeningAndReadingGiveUpOnTheJobsCancelOrPastTheBudget)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("piece.mov");
    ASSERT_EQ(writePictures(path, 90), QString());

    const media::MovieReader late(path, nullptr, std::chrono::milliseconds(0));
    EXPECT_FALSE(late.isOpen());
    EXPECT_TRUE(late.error().contains("piece.mov")) << late.error().toStdString();
    EXPECT_TRUE(late.error().contains("took longer than 0 s")) << late.error().toStdString();

    std::atomic<bool> cancelled = true;
    const media::MovieReader refused(path, &cancelled);
    EXPECT_FALSE(refused.isOpen());
    EXPECT_TRUE(refused.error().contains("cancelled")) << refused.error().toStdString();

    cancelled = false;
    media::MovieReader reader(path, &cancelled);
    ASSERT_TRUE(reader.isOpen()) << reader.error().toStdString();
    int pictures = 0;
    EXPECT_FALSE(reader.readPictures([&](media::DecodedPicture&&) {
        if (++pictures == 10)
            cancelled = true;
        return true;
    }));
    EXPECT_LT(pictures, 90);
    EXPECT_TRUE(reader.error().contains("cancelled")) << reader.error().toStdString();

    // The decoder of one track gives up alike.
    cancelled = true;
    const media::TrackDecoder decoder(path, AVMEDIA_TYPE_VIDEO, 0, 0, &cancelled);
    EXPECT_FALSE(decoder.isOpen());
    EXPECT_TRUE(decoder.error().contains("cancelled")) << decoder.error().toStdString();
}

TEST(FilterSourceTest, MakesPicturesAndSoundOfTheAskedForm)
{
    media::FilterSource pictures("testsrc2=size=320x180:rate=60,format=bgra", false);
    ASSERT_TRUE(pictures.isValid()) << pictures.error().toStdString();
    media::FramePtr picture = pictures.next();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 320);
    EXPECT_EQ(picture->format, AV_PIX_FMT_BGRA);

    media::FilterSource sound("sine=frequency=440:sample_rate=48000", true);
    ASSERT_TRUE(sound.isValid()) << sound.error().toStdString();
    media::FramePtr block = sound.nextSound(1024);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->nb_samples, 1024);
    EXPECT_EQ(block->sample_rate, 48000);

    media::FilterSource broken("nosuchfilter=1", false);
    EXPECT_FALSE(broken.isValid());
}

} // namespace
