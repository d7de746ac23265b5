#include "media/colour_converter.h"
#include "media/movie_boxes.h"
#include "media/movie_facts.h"
#include "media/movie_join.h"
#include "media/movie_reader.h"
#include "media/track_decoder.h"
#include "support/test_support.h"
#include "test_media.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSize>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using Threading = media::TrackDecoder::Threading;

constexpr int movieFrames = 90; // 3 s at 30 per second, a key frame every second

struct Read {
    std::vector<int> frames; // the pictures given, by their time
    media::TrackDecoder::State state = media::TrackDecoder::State::going;
    QString error;
};

Read readOn(media::TrackDecoder& decoder)
{
    Read read;
    double seconds = 0;
    while (media::FramePtr frame = decoder.next(&seconds))
        read.frames.push_back(int(std::lround(seconds * 30)));
    read.state = decoder.state();
    read.error = decoder.error();
    return read;
}

std::vector<int> framesFrom(int first, int end)
{
    std::vector<int> frames;
    for (int i = first; i < end; ++i)
        frames.push_back(i);
    return frames;
}

class TrackDecoderThreadingTest : public testing::TestWithParam<Threading> {
protected:
    QTemporaryDir folder;
    QString movie = QDir(folder.path()).filePath("recording.mov");
};

// Whichever way the codec's threads share the work, every picture comes out in order up to the
// last one (the ones still in the codec's hands once the file's end is read, too), from the
// start and after a seek back to a key frame.
TEST_P(TrackDecoderThreadingTest, GivesEveryPictureUpToTheLast)
{
    ASSERT_EQ(test_media::writeCodedMovie(movie, movieFrames), QString());
    // Frame threads hold pictures back until the end is read: several, whatever the default.
    media::TrackDecoder decoder(movie, AVMEDIA_TYPE_VIDEO, 0, GetParam() == Threading::frames ? 3 : 0, nullptr,
                                GetParam());
    ASSERT_TRUE(decoder.isOpen()) << decoder.error().toStdString();
    if (GetParam() == Threading::frames) {
        EXPECT_EQ(decoder.codec()->active_thread_type, FF_THREAD_FRAME);
    }
    Read whole = readOn(decoder);
    EXPECT_EQ(whole.frames, framesFrom(0, movieFrames));
    EXPECT_EQ(whole.state, media::TrackDecoder::State::ended) << whole.error.toStdString();

    // Back into the middle of the second second: from its key frame on, and the end again.
    ASSERT_TRUE(decoder.seek(1.5));
    Read again = readOn(decoder);
    EXPECT_EQ(again.frames, framesFrom(30, movieFrames));
    EXPECT_EQ(again.state, media::TrackDecoder::State::ended) << again.error.toStdString();
}

// A seek to a time no tick count of the track can hold (a damaged header's length) goes to the
// last key picture, as a seek past the end does, and a time that is no number to the start.
TEST_P(TrackDecoderThreadingTest, ASeekFarPastTheEndGoesToTheLastKeyPicture)
{
    ASSERT_EQ(test_media::writeCodedMovie(movie, movieFrames), QString());
    media::TrackDecoder decoder(movie, AVMEDIA_TYPE_VIDEO, 0, 0, nullptr, GetParam());
    ASSERT_TRUE(decoder.isOpen()) << decoder.error().toStdString();
    for (const double far : {100.0, 5.5e20, 1e300, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(far);
        ASSERT_TRUE(decoder.seek(far));
        EXPECT_EQ(readOn(decoder).frames, framesFrom(60, movieFrames));
    }
    ASSERT_TRUE(decoder.seek(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(readOn(decoder).frames, framesFrom(0, movieFrames));
}

// A movie cut off part-way gives the same pictures either way, up to the cut, and then says it
// is damaged, naming the file.
TEST_P(TrackDecoderThreadingTest, ACutOffMovieGivesWhatItHoldsThenItsDamage)
{
    ASSERT_EQ(test_media::writeCodedMovie(movie, movieFrames), QString());
    QFile file(movie);
    ASSERT_TRUE(file.resize(file.size() * 6 / 10));
    media::TrackDecoder bySlices(movie, AVMEDIA_TYPE_VIDEO);
    const Read expected = readOn(bySlices);
    ASSERT_GT(expected.frames.size(), 10u);
    ASSERT_LT(expected.frames.size(), std::size_t(movieFrames));

    media::TrackDecoder decoder(movie, AVMEDIA_TYPE_VIDEO, 0, 0, nullptr, GetParam());
    ASSERT_TRUE(decoder.isOpen()) << decoder.error().toStdString();
    const Read cut = readOn(decoder);
    EXPECT_EQ(cut.frames, expected.frames);
    EXPECT_EQ(cut.state, media::TrackDecoder::State::damaged);
    EXPECT_TRUE(cut.error.contains("recording.mov")) << cut.error.toStdString();
}

// A movie that comes through a pipe (its writer, after the movie's pictures, would feed a long
// box until the reader went away) is refused at once, whether the decoder's job may be
// cancelled or not: only a plain file is read.
struct PipeCase {
    const char* name;
    Threading threading;
    bool cancellable;
};

class TrackDecoderPipeTest : public testing::TestWithParam<PipeCase> {};

TEST_P(TrackDecoderPipeTest, AMovieThroughAPipeIsRefusedAtOnce)
{
    QTemporaryDir folder;
    const QString moviePath = QDir(folder.path()).filePath("movie.mov");
    ASSERT_EQ(test_media::writeCodedMovie(moviePath, movieFrames), QString());
    QFile movieFile(moviePath);
    ASSERT_TRUE(movieFile.open(QIODevice::ReadOnly));
    const QString pipePath = QDir(folder.path()).filePath("recording.mov");
    test_media::PipedMovie piped(pipePath, movieFile.readAll());
    ASSERT_TRUE(piped.isMade());
    std::atomic<bool> cancelled = false;
    {
        media::TrackDecoder decoder(pipePath, AVMEDIA_TYPE_VIDEO, 0, 0,
                                    GetParam().cancellable ? &cancelled : nullptr, GetParam().threading);
        EXPECT_FALSE(decoder.isOpen());
        EXPECT_TRUE(decoder.error().contains("not a plain file")) << decoder.error().toStdString();
        EXPECT_FALSE(decoder.next(nullptr));
    }
    piped.stop();
    EXPECT_EQ(piped.fed(), 0);
}

// The piped movie counts as fed only what a reader took: a reader that opens the pipe and goes
// away without reading, once the pipe is full, was fed nothing of the box.
TEST(PipedMovieTest, AReaderThatGoesAwayWithoutReadingWasFedNothing)
{
    QTemporaryDir folder;
    const QString pipePath = QDir(folder.path()).filePath("recording.mov");
    test_media::PipedMovie piped(pipePath, QByteArray(1000, 'm'));
    ASSERT_TRUE(piped.isMade());
    int reader = ::open(QFile::encodeName(pipePath).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // However the test ends, the writer is let go.
    const auto closeReader = qScopeGuard([&] {
        if (reader >= 0)
            ::close(reader);
    });
    const int room = ::fcntl(reader, F_GETPIPE_SZ);
    ASSERT_GT(room, 8192);
    // The movie and the box's head fit: the writer fills the pipe with the box (but for the
    // rest of the first page the movie took) and waits on it.
    int queued = 0;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return ::ioctl(reader, FIONREAD, &queued) == 0 && queued > room - 4096; }));
    ::close(reader);
    reader = -1;
    piped.stop();
    EXPECT_EQ(piped.fed(), 0);
}

// A decoder reading forward takes a second frame thread only for more pixels a second than
// 1280 × 720 at 40, and a third for more than 1920 × 1080 at 40, as the movie's own size and
// rate say.
struct FrameThreadsCase {
    const char* name;
    QSize size;
    int fps;
    int threads;
};

class TrackDecoderFrameThreadsTest : public testing::TestWithParam<FrameThreadsCase> {};

TEST_P(TrackDecoderFrameThreadsTest, TakesThreadsByThePixelsASecond)
{
    const FrameThreadsCase& given = GetParam();
    EXPECT_EQ(media::TrackDecoder::frameThreads(given.size.width(), given.size.height(), given.fps), given.threads);
    QTemporaryDir folder;
    const QString movie = QDir(folder.path()).filePath("movie.mov");
    ASSERT_EQ(test_media::writeCodedMovie(movie, 4, given.fps, given.size), QString());
    const media::TrackDecoder decoder(movie, AVMEDIA_TYPE_VIDEO, 0, 0, nullptr, Threading::frames);
    ASSERT_TRUE(decoder.isOpen()) << decoder.error().toStdString();
    EXPECT_EQ(decoder.codec()->thread_count, given.threads);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TrackDecoderFrameThreadsTest,
                         testing::Values(FrameThreadsCase{"small", {160, 96}, 30, 1},
                                         FrameThreadsCase{"hd30", {1280, 720}, 30, 1},
                                         FrameThreadsCase{"hd60", {1280, 720}, 60, 2},
                                         FrameThreadsCase{"fullHd30", {1920, 1080}, 30, 2},
                                         FrameThreadsCase{"fullHd60", {1920, 1080}, 60, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Threads, TrackDecoderThreadingTest, testing::Values(Threading::slices, Threading::frames),
                         [](const auto& info) { return info.param == Threading::slices ? "slices" : "frames"; });

INSTANTIATE_TEST_SUITE_P(
    Pipes, TrackDecoderPipeTest,
    testing::Values(PipeCase{"slices", Threading::slices, false}, PipeCase{"slicesCancellable", Threading::slices, true},
                    PipeCase{"frames", Threading::frames, false}, PipeCase{"framesCancellable", Threading::frames, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

qint64 fragmentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? media::walkMovieBoxes(file).fragments : 0;
}

// The pictures a decoder gives from where it stands, by their painted index, up to `count`.
std::vector<int> paintedFrom(media::TrackDecoder& decoder, int count)
{
    std::vector<int> painted;
    std::optional<media::ColourConverter> converter;
    while (int(painted.size()) < count) {
        const media::FramePtr frame = decoder.next(nullptr);
        if (!frame)
            break;
        if (!converter)
            converter.emplace(frame->width, frame->height, AV_PIX_FMT_BGRA);
        const media::FramePtr bgra = converter->convert(*frame);
        painted.push_back(bgra ? test_media::blockCode(*bgra) : -1);
    }
    return painted;
}

// A movie of a picture a second, each second its own fragment: fragments enough for its demuxer
// to be kept.
constexpr int manyFragments = 1010;

} // namespace

// A settled movie of many fragments has its headers read once: each later decoder (one after
// another, after seeks, after the facts, beside another) takes up the demuxer the others share or
// the last one left, and reads from the start as a fresh one does; a file written again is read
// again.
TEST(TrackDecoderReuseTest, LaterReadersOfAMovieOfManyFragmentsTakeUpItsDemuxer)
{
    QTemporaryDir folder;
    const QString movie = QDir(folder.path()).filePath("imported.mov");
    const QString other = QDir(folder.path()).filePath("other.mov");
    ASSERT_EQ(test_media::writeCodedMovie(movie, manyFragments, 1), QString());
    ASSERT_EQ(test_media::writeCodedMovie(other, manyFragments, 1), QString());
    ASSERT_GE(fragmentsOf(movie), media::fragmentsWorthKeeping);
    ASSERT_TRUE(test_media::waitUntilSettled(movie));
    ASSERT_TRUE(test_media::waitUntilSettled(other));

    const qint64 before = media::movieOpenings();
    {
        media::TrackDecoder first(movie, AVMEDIA_TYPE_VIDEO);
        ASSERT_TRUE(first.isOpen()) << first.error().toStdString();
        EXPECT_FALSE(first.reader()->reused());
        EXPECT_EQ(paintedFrom(first, 3), (std::vector<int>{0, 1, 2}));
        ASSERT_TRUE(first.seek(800.5));
        EXPECT_EQ(paintedFrom(first, 2), (std::vector<int>{800, 801}));
        // As the editor's fetcher ends: its decoder is interrupted with no read under way.
        first.interrupt();
    }
    // While one reads, another shares its demuxer, each at its own place.
    for (const Threading threading : {Threading::slices, Threading::frames}) {
        media::TrackDecoder again(movie, AVMEDIA_TYPE_VIDEO, 0, 0, nullptr, threading);
        ASSERT_TRUE(again.isOpen()) << again.error().toStdString();
        EXPECT_TRUE(again.reader()->reused());
        EXPECT_NEAR(again.duration(), manyFragments, 1);
        EXPECT_EQ(paintedFrom(again, 3), (std::vector<int>{0, 1, 2}));
        ASSERT_TRUE(again.seek(500.5));
        EXPECT_EQ(paintedFrom(again, 2), (std::vector<int>{500, 501}));
        media::TrackDecoder beside(movie, AVMEDIA_TYPE_VIDEO);
        ASSERT_TRUE(beside.isOpen());
        EXPECT_TRUE(beside.reader()->reused());
        EXPECT_EQ(paintedFrom(beside, 2), (std::vector<int>{0, 1}));
        EXPECT_EQ(paintedFrom(again, 1), (std::vector<int>{502}));
    }
    EXPECT_EQ(media::movieOpenings() - before, 1);

    // The facts' reading leaves its demuxer for the decoder that follows; the first picture is
    // the movie's first.
    QString error;
    ASSERT_TRUE(media::movieFacts(other, &error)) << error.toStdString();
    {
        media::TrackDecoder decoder(other, AVMEDIA_TYPE_VIDEO);
        EXPECT_TRUE(decoder.reader()->reused());
        EXPECT_EQ(paintedFrom(decoder, 1), (std::vector<int>{0}));
    }
    media::MovieReader reader(other);
    EXPECT_TRUE(reader.reused());
    std::vector<int> pictures;
    reader.readPictures([&](media::DecodedPicture&& picture) {
        pictures.push_back(test_media::blockCode(*picture.frame));
        return pictures.size() < 2;
    });
    EXPECT_EQ(pictures, (std::vector<int>{0, 1}));
    EXPECT_EQ(media::movieOpenings() - before, 2);

    // Written again (just now): read afresh each time, what it holds now.
    ASSERT_EQ(test_media::writeCodedMovie(movie, 30, 30), QString());
    for (int i = 0; i < 2; ++i) {
        media::TrackDecoder decoder(movie, AVMEDIA_TYPE_VIDEO);
        ASSERT_TRUE(decoder.isOpen());
        EXPECT_FALSE(decoder.reader()->reused());
        EXPECT_NEAR(decoder.duration(), 1, 0.05);
    }
    EXPECT_EQ(media::movieOpenings() - before, 4);
}

namespace {

// A movie of pictures and sound as a joined take is, of `manyFragments` seconds in fragments of
// a second: a picture a second and a tone.
QString writeSoundedMovie(const QString& folder, const QString& path)
{
    const QString pictures = QDir(folder).filePath("pictures.mov");
    const QString sound = QDir(folder).filePath("sound.mov");
    if (QString error = test_media::writeCodedMovie(pictures, manyFragments, 1); !error.isEmpty())
        return error;
    if (QString error = test_media::writeGeneratedSound(sound, 20, [](qint64 frame) {
            return float(0.3 * std::sin(double(frame) * 2 * M_PI * 440 / 48000));
        });
        !error.isEmpty())
        return error;
    media::JoinRequest request;
    request.output = path;
    request.quickTime = true;
    request.video = {media::JoinPiece{pictures}};
    request.sounds = {{media::JoinPiece{sound}}};
    const media::JoinResult joined = media::joinMovie(request);
    return joined.ok ? QString() : joined.error;
}

// What a reader was given, packet by packet, as far as a decoder can tell them apart.
struct Given {
    int stream = -1;
    int64_t pts = 0;
    int64_t dts = 0;
    int64_t pos = 0;
    int flags = 0;
    QByteArray data;
    QByteArray skip;
    bool operator==(const Given&) const = default;
};

// One reader's reading: a track, then packets read and seeks made in turns.
struct Reading {
    AVMediaType type;
    // Seconds to seek to (before the turn's packets), or none; packets read in the turn.
    struct Turn {
        std::optional<double> seek;
        int packets = 0;
    };
    std::vector<Turn> turns;
};

class SharedReader {
public:
    SharedReader(const QString& path, const Reading& reading) : reader_(path), reading_(reading)
    {
        stream_ = reader_.isOpen() ? av_find_best_stream(reader_.context(), reading.type, -1, -1, nullptr, 0) : -1;
        if (stream_ >= 0)
            reader_.follow(stream_);
    }
    const media::MovieReader& reader() const { return reader_; }
    bool turn()
    {
        if (next_ >= reading_.turns.size() || stream_ < 0)
            return false;
        const Reading::Turn& turn = reading_.turns[next_++];
        if (turn.seek) {
            const AVRational base = reader_.context()->streams[stream_]->time_base;
            reader_.seek(int64_t(*turn.seek / av_q2d(base)), AVSEEK_FLAG_BACKWARD);
        }
        media::PacketPtr packet = media::allocatePacket();
        for (int i = 0; i < turn.packets && reader_.read(packet.get()) >= 0; ++i) {
            size_t size = 0;
            const uint8_t* skip = av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
            QByteArray skipped = skip ? QByteArray(reinterpret_cast<const char*>(skip), qsizetype(size)) : QByteArray();
            // A packet that skips nothing is one that carries no skip.
            if (skipped.size() >= 8 && skipped.left(8) == QByteArray(8, '\0'))
                skipped.clear();
            given.push_back(Given{packet->stream_index, packet->pts, packet->dts, packet->pos, packet->flags,
                                  QByteArray(reinterpret_cast<const char*>(packet->data), packet->size), skipped});
            av_packet_unref(packet.get());
        }
        return true;
    }
    std::vector<Given> given;

private:
    media::MovieReader reader_;
    Reading reading_;
    int stream_ = -1;
    size_t next_ = 0;
};

std::vector<Reading> sharedReadings()
{
    using Turn = Reading::Turn;
    Reading pictures{AVMEDIA_TYPE_VIDEO, {}};
    Reading sound{AVMEDIA_TYPE_AUDIO, {}};
    Reading jumping{AVMEDIA_TYPE_VIDEO, {}};
    for (int i = 0; i < 12; ++i) {
        pictures.turns.push_back(Turn{i == 6 ? std::optional<double>(600.5) : std::nullopt, 5});
        sound.turns.push_back(Turn{i == 8 ? std::optional<double>(7.3) : std::nullopt, 23});
        jumping.turns.push_back(Turn{std::optional<double>(std::fmod(i * 379.25, 1000.0)), 2});
    }
    return {pictures, sound, jumping};
}

} // namespace

// Readers of a settled movie of many fragments open at the same time share one demuxer, its
// fragments read once: each reads its own track from its own place, taking turns (seeking, and
// reading on where the others left the demuxer), and is given every packet as a reader with a
// demuxer of its own is; so are decoders on threads of their own.
TEST(TrackDecoderShareTest, ReadersAtOnceShareOneDemuxerEachAtItsOwnPlace)
{
    QTemporaryDir folder;
    const QString movie = QDir(folder.path()).filePath("take.mov");
    const QString alone = QDir(folder.path()).filePath("alone.mov");
    ASSERT_EQ(writeSoundedMovie(folder.path(), movie), QString());
    ASSERT_GE(fragmentsOf(movie), media::fragmentsWorthKeeping);
    // A copy that never settles (written, it says, a day from now): each of its readers opens a
    // demuxer of its own.
    ASSERT_TRUE(QFile::copy(movie, alone));
    {
        QFile file(alone);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    }
    // A copy of which nothing is read before its readers open at once, on threads of their own.
    const QString atOnce = QDir(folder.path()).filePath("at once.mov");
    ASSERT_TRUE(QFile::copy(movie, atOnce));
    ASSERT_TRUE(test_media::waitUntilSettled(movie));
    const std::vector<Reading> readings = sharedReadings();

    std::vector<std::vector<Given>> expected;
    for (const Reading& reading : readings) {
        SharedReader reader(alone, reading);
        ASSERT_TRUE(reader.reader().isOpen());
        EXPECT_FALSE(reader.reader().keepable());
        while (reader.turn()) {
        }
        expected.push_back(reader.given);
    }
    ASSERT_FALSE(expected[1].empty());

    const qint64 before = media::movieOpenings();
    {
        std::vector<std::unique_ptr<SharedReader>> readers;
        for (const Reading& reading : readings)
            readers.push_back(std::make_unique<SharedReader>(movie, reading));
        for (bool turned = true; turned;) {
            turned = false;
            for (const auto& reader : readers)
                turned = reader->turn() || turned;
        }
        for (size_t i = 0; i < readers.size(); ++i) {
            EXPECT_TRUE(readers[i]->reader().keepable());
            EXPECT_EQ(readers[i]->reader().reused(), i > 0);
            EXPECT_TRUE(readers[i]->given == expected[i]) << "reader " << i;
        }
    }
    EXPECT_EQ(media::movieOpenings() - before, 1);

    // Decoders on threads of their own, opened at once: their pictures and sound as alone.
    const auto decoded = [](const QString& path, AVMediaType type, double seekTo) {
        media::TrackDecoder decoder(path, type);
        std::vector<std::pair<double, QByteArray>> frames;
        for (int round = 0; round < 2; ++round) {
            double seconds = 0;
            for (int i = 0; i < 40; ++i) {
                const media::FramePtr frame = decoder.next(&seconds);
                if (!frame)
                    break;
                const int bytes = type == AVMEDIA_TYPE_AUDIO ? frame->nb_samples * 4 : frame->linesize[0] * frame->height;
                frames.emplace_back(seconds, QByteArray(reinterpret_cast<const char*>(frame->data[0]), bytes));
            }
            decoder.seek(seekTo);
        }
        return frames;
    };
    const std::vector<std::pair<AVMediaType, double>> plans{
        {AVMEDIA_TYPE_VIDEO, 300.5}, {AVMEDIA_TYPE_AUDIO, 11.0}, {AVMEDIA_TYPE_VIDEO, 950.0}};
    std::vector<std::vector<std::pair<double, QByteArray>>> decodedAlone;
    for (const auto& [type, seekTo] : plans)
        decodedAlone.push_back(decoded(alone, type, seekTo));
    // On the movie, the demuxer the first round left is taken up again; on the copy, the readers
    // opening together wait for the one that opens it.
    ASSERT_TRUE(test_media::waitUntilSettled(atOnce));
    for (const auto& [path, openings] : {std::pair{movie, 0}, std::pair{atOnce, 1}}) {
        std::vector<std::vector<std::pair<double, QByteArray>>> decodedAtOnce(plans.size());
        const qint64 threadsBefore = media::movieOpenings();
        std::atomic<int> ready = 0;
        std::vector<std::thread> threads;
        for (size_t i = 0; i < plans.size(); ++i)
            threads.emplace_back([&, i, path = path] {
                ++ready;
                while (ready.load() < int(plans.size()))
                    std::this_thread::yield();
                decodedAtOnce[i] = decoded(path, plans[i].first, plans[i].second);
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(media::movieOpenings() - threadsBefore, openings) << path.toStdString();
        for (size_t i = 0; i < plans.size(); ++i) {
            EXPECT_FALSE(decodedAlone[i].empty());
            EXPECT_TRUE(decodedAtOnce[i] == decodedAlone[i]) << "decoder " << i << " of " << path.toStdString();
        }
    }
}
