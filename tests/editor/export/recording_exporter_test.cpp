/*
 * Runs real exports from a synthetic source into temporary folders and judges them by what is then
 * on the disk and by the error returned. A test usually takes a job from testJob, changes a field
 * or two, exports it, and reads the file back through libavformat, the movie reader or as plain
 * bytes. Where threads, timing or memory matter, the source also shares a watch object whose
 * counters the test reads while the export runs. Two tests start this same executable again as a
 * child, picking one child test by filter and passing the folder in an environment variable;
 * without that variable the child tests skip themselves.
 */
#include "editor/export/export_test_source.h"
#include "editor/export/recording_exporter.h"
#include "media/av_handles.h"
#include "media/movie_reader.h"
#include "media/test_media.h"
#include "platform/manual_scheduler.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <numeric>
#include <thread>

using namespace std::chrono_literals;
using Format = RecordingExportSettings::Format;

namespace {

// What libavformat reads of a written file.
struct ExportProbe {
    // Stays false when the file cannot be opened or its streams cannot be read. The other fields
    // then hold their defaults, so check this one first.
    bool opened = false;
    QString container;
    QString videoCodec;
    QString pixelFormat;
    int profile = -1;
    QString audioCodec;
    int width = 0;
    int height = 0;
    int videoPackets = 0;
    double seconds = 0;
    std::vector<qint64> durations; // of the video packets, in their stream's time base
};

// Takes codecs and sizes from the stream headers, then reads the file packet by packet, so the
// counts and durations come from the packets themselves and not from what a header claims. The
// first video stream is the one described; with several audio streams the last would name the
// codec.
ExportProbe probeExport(const QString& path)
{
    ExportProbe probe;
    AVFormatContext* raw = nullptr;
    // On failure avformat_open_input frees the context itself, so this return has nothing to
    // release. Only an opened context is handed to the owning handle.
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return probe;
    media::InputContext input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return probe;
    probe.opened = true;
    probe.container = QString::fromLatin1(input->iformat->name);
    // No packet has stream index -1, so a file without video ends with zero video packets and no
    // durations.
    int video = -1;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* parameters = input->streams[i]->codecpar;
        const QString codec = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && video < 0) {
            video = int(i);
            probe.videoCodec = codec;
            probe.width = parameters->width;
            probe.height = parameters->height;
            probe.profile = parameters->profile;
            // The name is null for a format libavutil does not know, or when none was found;
            // pixelFormat then stays empty.
            if (const char* name = av_get_pix_fmt_name(AVPixelFormat(parameters->format)))
                probe.pixelFormat = QString::fromLatin1(name);
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
            probe.audioCodec = codec;
        }
    }
    // The duration is in microseconds, so 2000000 becomes 2.0. An unknown duration is a negative
    // value and becomes 0.
    probe.seconds = input->duration > 0 ? double(input->duration) / AV_TIME_BASE : 0;
    media::PacketPtr packet = media::allocatePacket();
    // A read error ends the loop just as the end of the file does, so a damaged file shows up as
    // too few packets.
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == video) {
            ++probe.videoPackets;
            probe.durations.push_back(packet->duration);
        }
        // The one packet is used again for the next read, so its data has to be released first.
        av_packet_unref(packet.get());
    }
    return probe;
}

// The block code of the first picture of a movie.
int firstCode(const QString& path)
{
    media::MovieReader reader(path);
    // Returned when the reader delivers no picture. It differs from 0, the code expected of a
    // cut's first frame, so an unreadable movie cannot pass for a good one.
    int code = -2;
    reader.readPictures([&](media::DecodedPicture&& picture) {
        code = test_media::blockCode(*picture.frame);
        // Stops the reading; otherwise later pictures would overwrite the code.
        return false;
    });
    return code;
}

// The temporary names start with a dot, so without QDir::Hidden the list would be empty whatever
// the folder holds, and the checks for no leftovers would prove nothing.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".exporting-*")}, QDir::Files | QDir::Hidden);
}

// The canvas is 320 by 180 with a background, and the width is what the tests expect of a written
// movie. GIF has a width of its own, 480 here, so that expectation does not apply to it.
RecordingExportJob testJob(Format format, double duration = 2, ExportTestFaults faults = {})
{
    RecordingExportJob job;
    job.source = exportTestSource(faults);
    job.duration = duration;
    job.canvas = QSizeF(320, 180);
    job.canvasHasBackground = true;
    job.settings.format = format;
    job.settings.gifWidth = 480;
    return job;
}

// Returns void because ASSERT_TRUE needs it. A failed open leaves only this helper: the test is
// marked failed but its body goes on.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The marker tells a file that is missing or cannot be opened from one that is empty, so a single
// comparison can check both absence and content.
QByteArray readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(RecordingExporterTest, EachFormatIsWrittenWithItsCodecs)
{
    struct Case {
        Format format;
        RecordingExportSettings::Codec codec;
        // The name of libavformat's demuxer. One demuxer reads the whole MP4 family, so this
        // cannot tell MP4, MOV and M4A apart.
        const char* container;
        const char* video;
        const char* audio;
    };
    const Case cases[] = {
        {Format::mp4, RecordingExportSettings::Codec::h264, "mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac"},
        {Format::mp4, RecordingExportSettings::Codec::hevc, "mov,mp4,m4a,3gp,3g2,mj2", "hevc", "aac"},
        {Format::mov, RecordingExportSettings::Codec::h264, "mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac"},
        {Format::m4a, RecordingExportSettings::Codec::h264, "mov,mp4,m4a,3gp,3g2,mj2", "", "aac"},
        {Format::gif, RecordingExportSettings::Codec::h264, "gif", "gif", ""},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        RecordingExportJob job = testJob(c.format);
        job.settings.codec = c.codec;
        RecordingExporter exporter(job);
        // The codec is part of the name so that the two MP4 cases write different files.
        const QString file = folder.filePath(QStringLiteral("out-%1.%2").arg(c.video, RecordingExportSettings::name(c.format)));
        std::vector<double> reported;
        // An empty result means success; a value is the error. That is why success is asserted
        // with ASSERT_FALSE here and in the other tests.
        const auto failure = exporter.exportTo(file, std::nullopt, [&](double p) { reported.push_back(p); });
        ASSERT_FALSE(failure) << failure->description().toStdString();
        const ExportProbe probe = probeExport(file);
        ASSERT_TRUE(probe.opened) << file.toStdString();
        EXPECT_EQ(probe.container, QLatin1String(c.container));
        EXPECT_EQ(probe.videoCodec, QLatin1String(c.video));
        EXPECT_EQ(probe.audioCodec, QLatin1String(c.audio));
        EXPECT_NEAR(probe.seconds, 2.0, 0.1) << file.toStdString();
        // GIF has its own frame rate and width, and M4A has no pictures, so these numbers hold for
        // MP4 and MOV only: 2 s at 30 frames per second make 60 packets.
        if (c.format == Format::mp4 || c.format == Format::mov) {
            EXPECT_EQ(probe.videoPackets, 60);
            EXPECT_EQ(probe.width, 320);
            EXPECT_EQ(firstCode(file), 0);
        }
        ASSERT_FALSE(reported.empty());
        // The last report must be exactly 1.0, with no tolerance. The order check below lets a
        // value repeat but not go back.
        EXPECT_EQ(reported.back(), 1.0);
        EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    }
    EXPECT_TRUE(leftovers(folder.path()).isEmpty());
}

TEST(RecordingExporterTest, ARangeIsClampedToTheCut)
{
    QTemporaryDir folder;
    struct Case {
        double from, to;
        bool exported;
        double seconds;
        // The code expected of the first picture, which is its frame number in the cut. The span
        // 5…8 is cut to 5…6 and starts at frame 5 × 30 = 150; the span -1…1 is cut to 0…1 and
        // starts at frame 0. A span past the end, or one of no length, fails.
        int code;
    };
    // A 6-second cut at 30 frames per second.
    const Case cases[] = {
        {5, 8, true, 1.0, 150},
        {-1, 1, true, 1.0, 0},
        {7, 9, false, 0, 0},
        {3, 3, false, 0, 0},
    };
    for (const Case& c : cases) {
        RecordingExporter exporter(testJob(Format::mp4, 6));
        // The start is different in each case, so the check that a refused span leaves no file
        // cannot meet the file of an earlier case.
        const QString file = folder.filePath(QStringLiteral("range-%1.mp4").arg(c.from));
        const auto failure = exporter.exportTo(file, RecordingExporter::Span{c.from, c.to});
        EXPECT_EQ(!failure, c.exported) << c.from << "…" << c.to;
        if (!c.exported) {
            EXPECT_EQ(*failure, RecordingExportError::failed());
            EXPECT_FALSE(QFile::exists(file));
            continue;
        }
        const ExportProbe probe = probeExport(file);
        EXPECT_NEAR(probe.seconds, c.seconds, 0.05);
        // Both accepted spans are 1 s long after clamping, whichever end was cut, so both hold 30
        // frames.
        EXPECT_EQ(probe.videoPackets, 30);
        EXPECT_EQ(firstCode(file), c.code);
    }
    // Without a span the whole cut is exported, and a cut of no length has nothing to write: it
    // fails like an empty span.
    RecordingExporter empty(testJob(Format::mp4, 0));
    EXPECT_EQ(empty.exportTo(folder.filePath("empty.mp4")), RecordingExportError::failed());
    EXPECT_FALSE(QFile::exists(folder.filePath("empty.mp4")));
    EXPECT_TRUE(leftovers(folder.path()).isEmpty());
}

TEST(RecordingExporterTest, ATransparentMovieIsProRes4444WithAlpha)
{
    QTemporaryDir folder;
    RecordingExportJob job = testJob(Format::mov, 1, {.transparentCorners = true});
    job.canvasHasBackground = false;
    RecordingExporter exporter(job);
    const QString file = folder.filePath("clear.mov");
    ASSERT_FALSE(exporter.exportTo(file));
    const ExportProbe probe = probeExport(file);
    EXPECT_EQ(probe.videoCodec, QLatin1String("prores"));
    // ProRes 4444 (written from 10-bit 4:4:4 with alpha; the decoder gives it at 12 bits).
    EXPECT_EQ(probe.profile, FF_PROFILE_PRORES_4444);
    EXPECT_TRUE(probe.pixelFormat.startsWith(QLatin1String("yuva444p"))) << probe.pixelFormat.toStdString();
    // The cleared corner reads back clear, the rest opaque.
    media::MovieReader reader(file);
    int alphaCorner = -1;
    // Still -1 if no picture arrives, which fails the check for more than 240. The corner's check
    // alone would pass with -1.
    int alphaMiddle = -1;
    reader.readPictures([&](media::DecodedPicture&& picture) {
        const AVFrame& frame = *picture.frame;
        // Four bytes a pixel with alpha last. The sample is the third pixel of the second row from
        // the bottom: in a picture 180 rows high, row 178, byte 2 × 4 + 3 = 11. Rows may be
        // padded, so the step between them is linesize and not the width times four.
        alphaCorner = frame.data[0][(frame.height - 2) * frame.linesize[0] + 2 * 4 + 3];
        alphaMiddle = frame.data[0][(frame.height / 2) * frame.linesize[0] + (frame.width / 2) * 4 + 3];
        return false;
    });
    // The alpha went through a 10-bit movie and back to 8 bits, so the checks allow a margin
    // around 0 and 255.
    EXPECT_LT(alphaCorner, 16);
    EXPECT_GT(alphaMiddle, 240);
    // The same settings as MP4 are never transparent.
    job.settings.format = Format::mp4;
    EXPECT_FALSE(RecordingExporter(job).transparent());
}

// GIF stores delays in whole hundredths of a second, and a frame at 15 per second lasts 6.67 of
// them. Rounding the time at which each frame ends gives 7, 13, 20 and so delays of 7, 6, 7, which
// do not drift. Rounding each delay alone would give 7 every time, 105 for a second.
TEST(RecordingExporterTest, GifDelaysAddUpToTheFramesTime)
{
    QTemporaryDir folder;
    struct Case {
        int fps;
        std::vector<qint64> first;
        int frames;
    };
    const Case cases[] = {
        {10, {10, 10, 10, 10}, 10},
        {15, {7, 6, 7, 7, 6, 7}, 15},
        {20, {5, 5, 5, 5}, 20},
    };
    for (const Case& c : cases) {
        RecordingExportJob job = testJob(Format::gif, 1);
        job.settings.gifFps = c.fps;
        const QString file = folder.filePath(QStringLiteral("delays-%1.gif").arg(c.fps));
        ASSERT_FALSE(RecordingExporter(job).exportTo(file));
        const ExportProbe probe = probeExport(file);
        EXPECT_EQ(probe.videoPackets, c.frames);
        // Stops the test here if there are too few packets; the range built next would otherwise
        // run past the end of the vector.
        ASSERT_GE(probe.durations.size(), c.first.size());
        EXPECT_EQ(std::vector<qint64>(probe.durations.begin(), probe.durations.begin() + qsizetype(c.first.size())), c.first)
            << c.fps;
        // The opening delays show the pattern; the sum of 100 hundredths shows that the rest of
        // the second keeps to it.
        EXPECT_EQ(std::accumulate(probe.durations.begin(), probe.durations.end(), qint64(0)), 100) << c.fps;
    }
}

TEST(RecordingExporterTest, CaptionsGoBesideAWholeCutExportOnly)
{
    QTemporaryDir folder;
    RecordingExportJob job = testJob(Format::mp4, 1);
    job.settings.saveSubtitles = true;
    double frame = 0;
    // Writes to a local through a reference, so that local has to outlive the exporter that calls
    // this.
    job.subtitles = [&frame](double duration) {
        frame = duration;
        return QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\nÉté\n");
    };
    RecordingExporter exporter(job);
    // An older caption file of the same name is there first, to show that the export replaces it.
    writeText(folder.filePath("Name.srt"), "old");
    ASSERT_FALSE(exporter.exportTo(folder.filePath("Name.mp4")));
    EXPECT_EQ(QString::fromUtf8(readText(folder.filePath("Name.srt"))), QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\nÉté\n"));
    // The callback is given the length of one frame, 1/30 s, not the length of the cut.
    EXPECT_DOUBLE_EQ(frame, 1.0 / 30);
    // A span is a partial export even when it starts at 0, so the same exporter with the same
    // settings writes no captions this time.
    ASSERT_FALSE(exporter.exportTo(folder.filePath("Part.mp4"), RecordingExporter::Span{0, 0.5}));
    EXPECT_FALSE(QFile::exists(folder.filePath("Part.srt")));
    job.settings.format = Format::gif;
    EXPECT_FALSE(RecordingExporter(job).wantsSubtitles());
    EXPECT_TRUE(leftovers(folder.path()).isEmpty());
}

TEST(RecordingExporterTest, AFailedOrCancelledExportLeavesTheDestinationAsItWas)
{
    QTemporaryDir folder;
    struct Case {
        const char* name;
        ExportTestFaults faults;
        bool cancelOnProgress;
        bool unreadable;
        RecordingExportError::Kind kind;
        // A text the error's description must contain. For the truncated source that includes
        // where it ended, which is its failFrom of 1 s.
        const char* says;
    };
    const Case cases[] = {
        {"cancelled", {}, true, false, RecordingExportError::Kind::cancelled, "cancelled"},
        {"truncated", {.failFrom = 1.0}, false, false, RecordingExportError::Kind::failed, "ends at 1 s"},
        {"unknown codec", {}, false, true, RecordingExportError::Kind::failed, "unknown codec"},
    };
    for (const Case& c : cases) {
        // Runs each failure with and without a file already at the destination: the old file must
        // keep its bytes, and an absent one must stay absent.
        for (const bool existing : {true, false}) {
            RecordingExportJob job = testJob(Format::mp4, 3, c.faults);
            if (c.unreadable)
                job.source = [](QSize, int, QString* error) -> std::unique_ptr<RecordingExportSource> {
                    *error = QStringLiteral("“screen.mov” has an unknown codec (tag 0x31637661)");
                    // With no source to ask, the text put in error is the only account of what
                    // went wrong, and the description has to carry it.
                    return nullptr;
                };
            RecordingExporter exporter(job);
            // The flag becomes 1 or 0 in the name, so the run without an old file does not find
            // the one left by the run with it.
            const QString file = folder.filePath(QStringLiteral("%1-%2.mp4").arg(QLatin1String(c.name)).arg(existing));
            if (existing)
                writeText(file, "the old export");
            // Cancels from inside the running exportTo, and only past a fifth of the way, so there
            // is unfinished work to clear away.
            const auto failure = exporter.exportTo(file, std::nullopt, [&](double p) {
                if (c.cancelOnProgress && p > 0.2)
                    exporter.cancel();
            });
            ASSERT_TRUE(failure) << c.name;
            EXPECT_EQ(failure->kind, c.kind) << c.name;
            EXPECT_TRUE(failure->description().contains(QLatin1String(c.says))) << failure->description().toStdString();
            EXPECT_FALSE(failure->description().contains(QLatin1String("exported")));
            EXPECT_EQ(readText(file), existing ? QByteArray("the old export") : QByteArray("<missing>")) << c.name;
            EXPECT_TRUE(leftovers(folder.path()).isEmpty()) << c.name;
        }
    }
}

// The watchdog's wait is counted from what it saw read at its last look, so the test looks
// only while no read can end: every thread that reads waits in the source, in its hold or its
// stall. Each such thread counted what it read before it asked for more, so the watchdog sees
// exactly the reads the test knows of, however late the threads ran.
TEST(RecordingExporterTest, AStalledReaderFailsWithinTheWatchdogsLimit)
{
    QTemporaryDir folder;
    // The watchdog's time moves only when the test advances the scheduler, while the export's
    // threads run in real time. The limit can pass without anyone waiting for it.
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    struct Case {
        Format format;
        int readers; // the threads that read: two composing pictures, the writer reading sound
    };
    for (const Case& c : {Case{Format::mp4, 3}, Case{Format::gif, 2}, Case{Format::m4a, 1}}) {
        const QString name = RecordingExportSettings::name(c.format);
        // The inner pointer is null until the export has opened its source, so the first wait
        // below tests it before looking at the counters.
        auto watch = std::make_shared<std::shared_ptr<ExportTestSource::Watch>>();
        RecordingExportJob job = testJob(c.format, 3);
        // Readers wait at 0.5 s until release() is called, then read on and stop for good at 1 s.
        job.source = exportTestSource({.holdFrom = 0.5, .stallFrom = 1.0}, watch);
        auto exporter = std::make_shared<RecordingExporter>(job);
        const double limit = exporter->stallLimit();
        const RecordingExportWatchdog watchdog(scheduler, exporter);
        const QString file = folder.filePath(QStringLiteral("stalled.%1").arg(name));
        std::promise<std::optional<RecordingExportError>> ended;
        std::future<std::optional<RecordingExportError>> outcome = ended.get_future();
        // exportTo blocks until the export ends, so it runs on its own thread and passes its
        // result through the promise.
        std::thread running([&] { ended.set_value(exporter->exportTo(file)); });
        // A failed ASSERT returns from the test at once, and destroying a thread that was not
        // joined ends the program. The guard is declared after what the thread uses, so it joins
        // before any of that is destroyed.
        const auto stop = qScopeGuard([&] {
            exporter->cancel(); // when the test failed before the watchdog stopped the export
            running.join();
        });
        const auto cancelled = [&] { return (*watch)->cancelled.load(); };
        const auto tick = [&] { scheduler.advance(200ms); };

        // Nothing read for two thirds of the limit: the export goes on.
        ASSERT_TRUE(testing_support::waitUntil([&] { return *watch && (*watch)->held.load() == c.readers; }))
            << name.toStdString();
        // With a limit of 3 s, for instance, this makes ten ticks, 2 s in all.
        for (platform::Duration waited{}; waited < platform::seconds(limit * 2 / 3); waited += 200ms)
            tick();
        EXPECT_FALSE(cancelled()) << name.toStdString();

        // What is read after the hold starts the wait anew, at the watchdog's next look; nothing
        // more is read, and the export is stopped at its first look past the limit.
        (*watch)->release();
        // Waits until each reader has reached its stall, so that no read can be counted after the
        // next tick and restart the wait.
        ASSERT_TRUE(testing_support::waitUntil([&] { return (*watch)->stalled.load() == c.readers; }))
            << name.toStdString();
        // Lets the watchdog see the new reads. This tick is left out of waited, which counts from
        // that look.
        tick();
        platform::Duration waited{};
        // Gives up at twice the limit, so the loop ends even if nothing is ever cancelled.
        while (!cancelled() && waited < platform::seconds(limit * 2)) {
            tick();
            waited += 200ms;
        }
        // The two bounds leave one step of room: with a limit of 3 s, only a stop at 3.2 s passes.
        EXPECT_GT(waited, platform::seconds(limit)) << name.toStdString();
        EXPECT_LE(waited, platform::seconds(limit) + 200ms) << name.toStdString();
        // The watchdog stops the export through the source's cancelled flag, yet the outcome is
        // the failed error, not the one for a cancel from the caller.
        EXPECT_EQ(outcome.get(), RecordingExportError::failed()) << name.toStdString();
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_TRUE(leftovers(folder.path()).isEmpty());
    }
}

// A cut of 4 s has 120 pictures. If composing could run ahead of the encoder without a bound, they
// could all be in memory at once, and longer cuts would need more still.
TEST(RecordingExporterTest, FramesInFlightStayBounded)
{
    QTemporaryDir folder;
    auto watch = std::make_shared<std::shared_ptr<ExportTestSource::Watch>>();
    RecordingExportJob job = testJob(Format::mp4, 4);
    job.source = exportTestSource({}, watch);
    RecordingExporter exporter(job);
    ASSERT_FALSE(exporter.exportTo(folder.filePath("bounded.mp4")));
    // The pictures composed ahead, the one being encoded and the one a worker is handing over.
    EXPECT_LE((*watch)->mostLive.load(), exporter.framesInFlight() + 2);
    // The exporter still exists here, so this shows that the pictures are released by the time
    // exportTo returns and not by its destructor.
    EXPECT_EQ((*watch)->live.load(), 0);
}

TEST(RecordingExporterTest, TheSweepTakesOnlyOldUnfinishedExports)
{
    QTemporaryDir folder;
    const QString uuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    // Only the first two have the full shape: leading dot, prefix and a UUID. The others lack the
    // UUID, the dot, or both, and must survive.
    const QStringList names = {QStringLiteral(".exporting-%1.mp4").arg(uuid), QStringLiteral(".exporting-%1.srt").arg(uuid),
                               QStringLiteral(".exporting-notauuid.mp4"), QStringLiteral("exporting-%1.mp4").arg(uuid),
                               QStringLiteral("Recording.mp4")};
    for (const QString& name : names)
        writeText(folder.filePath(name), "x");
    // The files are new, so the test ages them by passing a later time to the sweep instead of
    // changing their dates.
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        qint64 minutesLater;
        int removed;
    };
    // The order matters because both cases use the same files: at 59 minutes nothing may go, and
    // at 61 the two matching files do.
    for (const Case& c : {Case{59, 0}, Case{61, 2}}) {
        EXPECT_EQ(sweepUnfinishedExports(folder.path(), now.addSecs(c.minutesLater * 60)), c.removed) << c.minutesLater;
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    EXPECT_TRUE(RecordingExporter::isTemporaryName(RecordingExporter::temporaryName("gif")));
}

// Adds nothing to the base class; its name is what lets the parent select this one test with a
// filter.
class ExporterKillChild : public ::testing::Test {};

// The child of the crash test: exports into the folder it is given until it is killed.
TEST_F(ExporterKillChild, Run)
{
    const QString folder = qEnvironmentVariable("TAVELIN_EXPORT_KILL_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by RecordingExporterTest only";
    // The source is slow from 1 s of the 4 s on, so the parent has time to kill the export before
    // it finishes.
    RecordingExporter exporter(testJob(Format::mp4, 4, {.slowFrom = 1.0}));
    exporter.exportTo(QDir(folder).filePath("Kept.mp4"), std::nullopt, [](double p) {
        // The parent waits for this word, which means that progress was made. std::endl flushes
        // it; output to a pipe is otherwise held in a buffer and could arrive too late.
        if (p > 0)
            std::cout << "exporting" << std::endl;
    });
}

TEST(RecordingExporterTest, AKilledExportLeavesOnlyItsTemporaryFileForTheSweep)
{
    QTemporaryDir folder;
    writeText(folder.filePath("Kept.mp4"), "the old export");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVELIN_EXPORT_KILL_FOLDER"), folder.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ExporterKillChild.Run")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray said;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            // Appends, because the word may arrive in pieces. The wait also ends when the child
            // has died, so the assertion after it tells the two outcomes apart.
            said += child.readAllStandardOutput();
            return said.contains("exporting") || child.state() == QProcess::NotRunning;
        },
        60s));
    ASSERT_TRUE(said.contains("exporting"));
    child.kill(); // SIGKILL
    // The process has to be gone before the folder is looked at.
    child.waitForFinished();
    EXPECT_EQ(readText(folder.filePath("Kept.mp4")), QByteArray("the old export"));
    EXPECT_EQ(leftovers(folder.path()).size(), 1);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // A leftover this new may belong to an export that is still running, so the sweep leaves it;
    // two hours later it is taken.
    EXPECT_EQ(sweepUnfinishedExports(folder.path(), QDateTime::currentDateTime()), 0);
    EXPECT_EQ(sweepUnfinishedExports(folder.path(), QDateTime::currentDateTime().addSecs(2 * 3600)), 1);
    EXPECT_TRUE(leftovers(folder.path()).isEmpty());
    EXPECT_EQ(readText(folder.filePath("Kept.mp4")), QByteArray("the old export"));
}

// Without an HEVC encoder an HEVC export is written as H.264 at the HEVC bit rate, without the
// High profile H.264 exports ask for.
TEST(RecordingExporterTest, AnHevcExportWithoutItsEncoderChangesOnlyTheCodec)
{
    using Codec = RecordingExportSettings::Codec;
    struct Case {
        Codec asked;
        // Passed in as an argument, so the result does not depend on the encoders of the machine
        // running the test.
        bool hevcEncodes;
        bool transparent;
        media::MovieCodec codec;
        // False in both opaque HEVC rows, with the encoder or without, which tells the fallback's
        // H.264 from one that was asked for.
        bool high;
    };
    const Case cases[] = {
        {Codec::h264, true, false, media::MovieCodec::h264, true},
        {Codec::h264, false, false, media::MovieCodec::h264, true},
        {Codec::hevc, true, false, media::MovieCodec::hevc, false},
        {Codec::hevc, false, false, media::MovieCodec::h264, false},
        {Codec::hevc, false, true, media::MovieCodec::prores4444, true},
    };
    const QSizeF size(1920, 1080);
    for (const Case& c : cases) {
        RecordingExportSettings settings;
        settings.codec = c.asked;
        const media::MoviePictures pictures = RecordingExporter::moviePictures(settings, size, c.transparent, c.hevcEncodes);
        SCOPED_TRACE(int(c.asked) * 10 + int(c.hevcEncodes));
        EXPECT_EQ(pictures.codec, c.codec);
        EXPECT_EQ(pictures.h264High, c.high);
        // The settings still name the codec that was asked for, so in the fallback row the
        // expected rate is the one for HEVC.
        EXPECT_EQ(pictures.bitRate, settings.videoBitRate(size));
        EXPECT_EQ(pictures.width, 1920);
        EXPECT_EQ(pictures.fps, settings.fps);
    }
}

class ExporterTraceChild : public ::testing::Test {};

// The child of the durability test: one export into the folder it is given.
TEST_F(ExporterTraceChild, Run)
{
    const QString folder = qEnvironmentVariable("TAVELIN_EXPORT_TRACE_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by RecordingExporterTest only";
    RecordingExporter exporter(testJob(Format::mp4, 0.5));
    // A failed expectation gives the child a nonzero exit code, which is how the parent learns of
    // it.
    EXPECT_FALSE(exporter.exportTo(QDir(folder).filePath("Done.mp4")));
}

// The finished file is flushed to the disk before it takes the destination's name, and the
// folder after, as the system calls of a real export show.
TEST(RecordingExporterTest, TheFinishedFileIsOnTheDiskBeforeItTakesItsName)
{
    const QString tracer = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (tracer.isEmpty())
        GTEST_SKIP() << "strace is needed to watch the export's system calls";
    QTemporaryDir folder;
    const QString log = folder.filePath("calls.log");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVELIN_EXPORT_TRACE_FOLDER"), folder.path());
    // A leak check cannot run under the tracer: in a sanitizer build it would fail the child.
    const QString sanitizing = environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Keeps options that are already set and adds this one after a colon: "a=1" becomes
    // "a=1:detect_leaks=0".
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       sanitizing + (sanitizing.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    QProcess child;
    child.setProcessEnvironment(environment);
    // -f follows the export's threads, whose calls would otherwise be missing, and begins each
    // line of the log with an id, which the parsing below relies on.
    child.start(tracer, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log,
                         QStringLiteral("-e"), QStringLiteral("trace=open,openat,fsync,fdatasync,rename,renameat,renameat2"),
                         QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=ExporterTraceChild.Run")});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo::exists(folder.filePath("Done.mp4")));

    // Which file each descriptor was opened on, call by call.
    const QStringList calls = QString::fromUtf8(readText(log)).split('\n');
    // Captures the path and the descriptor: a line with "/t/a.mp4" that ends in "= 7" gives
    // /t/a.mp4 and 7. A failed open ends in -1 and an error name, so it does not match.
    static const QRegularExpression opened(QStringLiteral("open(?:at)?\\((?:AT_FDCWD, )?\"([^\"]+)\".* = (\\d+)$"));
    static const QRegularExpression synced(QStringLiteral("f(?:data)?sync\\((\\d+)\\) += 0"));
    static const QRegularExpression renamed(QStringLiteral("rename(?:at2?)?\\(.*\"([^\"]+)\".*\"([^\"]+)\".* = 0"));
    // Keyed by the id at the start of the line and the descriptor, the latest open winning when a
    // number is used again. strace gives each thread its own id, so a sync finds its path only on
    // the thread that opened the file.
    std::map<QString, QString> files;
    // The three flags form a chain: each can turn true only once the one before it has, so a
    // single pass in the log's order proves the order of the calls.
    bool fileSynced = false;
    bool movedAfterSync = false;
    bool folderSyncedAfterMove = false;
    const QString done = QFileInfo(folder.filePath("Done.mp4")).absoluteFilePath();
    for (const QString& call : calls) {
        const QString pid = call.section(' ', 0, 0);
        if (const QRegularExpressionMatch m = opened.match(call); m.hasMatch())
            files[pid + '/' + m.captured(2)] = m.captured(1);
        if (const QRegularExpressionMatch m = synced.match(call); m.hasMatch()) {
            const QString path = files[pid + '/' + m.captured(1)];
            if (RecordingExporter::isTemporaryName(QFileInfo(path).fileName()) && path.endsWith(".mp4"))
                fileSynced = true;
            // A flush of the folder before the rename would not cover the new name, so only one
            // after it counts.
            if (movedAfterSync && QFileInfo(path) == QFileInfo(folder.path()))
                folderSyncedAfterMove = true;
        }
        // The move takes the flag's value at that moment, so a flush that comes later in the log
        // does not help.
        if (const QRegularExpressionMatch m = renamed.match(call); m.hasMatch() && QFileInfo(m.captured(2)).absoluteFilePath() == done)
            movedAfterSync = fileSynced;
    }
    EXPECT_TRUE(movedAfterSync) << "the file is flushed before it takes its name";
    EXPECT_TRUE(folderSyncedAfterMove) << "the folder is flushed after";
}
