/*
 * Exports recordings through the composition source and RecordingExporter, then decodes the
 * written files to see what really went into them. The fixture writes a package to disk and loads
 * its media, jobOver turns spans of the recording into a job, and composedCodes and loudness read
 * the result back. Some tests damage or swap the package's files after the media is loaded, so
 * they depend on the export opening those files again. The colour test stands apart from the
 * fixture: it makes its own movie and takes it through import, export and decoding.
 */
#include "editor/editor_packages.h"
#include "editor/export/recording_composition_export.h"
#include "media/movie_reader.h"
#include "media/test_media.h"
#include "recorder/recording_package.h"
#include "recorder/recording_project_import.h"
#include "settings/recording_prefs.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

using CompositionExportFormat = RecordingExportSettings::Format;

// An 8 s package of 160 × 96 pictures numbered at 10 per second, with a sound track of a
// tone, loaded as the editor loads it.
class CompositionExport : public testing::Test {
protected:
    // The order matters: the sound file must be on disk before the project names it as a track,
    // and the media is loaded last so that it finds both movies.
    void SetUp() override
    {
        package = editor_testing::makePackage(folder.path(), "Cut", 8);
        editor_testing::writeSound(QDir(package).filePath("sound.m4a"), 8);
        RecordingProject project = editor_testing::readProject(package);
        project.tracks.push_back(
            RecordingProject::Track{RecordingProject::Track::Kind::sound, "sound.m4a", 0, 0, {}});
        QString error;
        ASSERT_TRUE(RecordingPackage::write(project, package, &error)) << error.toStdString();
        std::optional<RecordingMedia> loaded = RecordingMedia::load(project, package, &error);
        ASSERT_TRUE(loaded) << error.toStdString();
        media = std::move(*loaded);
    }

    // Makes a job whose output plays the given spans one after the other, in the order given. The
    // spans are in seconds of the recording, not of the output.
    RecordingExportJob jobOver(const std::vector<std::pair<double, double>>& spans, CompositionExportFormat format = CompositionExportFormat::mp4) const
    {
        RecordingClips clips;
        for (const auto& [from, to] : spans) {
            RecordingClip clip;
            clip.start = from;
            clip.end = to;
            clips.push_back(clip);
        }
        const RecordingCanvas canvas; // no padding: the recording fills the frame
        RecordingExportJob job;
        job.source = RecordingCompositionExport::source(*media, clips, canvas, RecordingEffects{});
        // The length is that of the cut, not of the recording: spans 0–3 and 4–7 give 6 s out of
        // the 8 s package.
        job.duration = RecordingCut(clips, {}).duration;
        job.canvas = RecordingCompositionExport::canvasSize(*media, canvas);
        job.settings.format = format;
        return job;
    }

    // Declared before the media, so it is destroyed after it: the folder is still there while the
    // media goes.
    QTemporaryDir folder;
    QString package;
    // Empty until SetUp has loaded it. jobOver dereferences it, so it can't be called earlier.
    std::optional<RecordingMedia> media;
};

namespace {

// Gives one number for each decoded picture in the order the reader hands them over, so the size
// of the result is also the picture count.
std::vector<int> composedCodes(const QString& path)
{
    std::vector<int> found;
    media::MovieReader reader(path);
    reader.readPictures([&](media::DecodedPicture&& picture) {
        found.push_back(test_media::blockCode(*picture.frame));
        // True asks the reader for the next picture; false would end the reading here.
        return true;
    });
    return found;
}

// The loudest sample of a movie's sound, and how many seconds of it there are.
std::pair<float, double> loudness(const QString& path)
{
    float peak = 0;
    qsizetype samples = 0;
    media::MovieReader reader(path);
    reader.readSound([&](media::DecodedSound&& sound) {
        for (float sample : sound.samples)
            peak = std::max(peak, std::abs(sample));
        samples += sound.samples.size();
        return true;
    });
    // The samples of both channels are counted together, at 48000 a second for each: 576000
    // samples are 576000 / 2 / 48000 = 6 s.
    return {peak, double(samples) / 2 / 48000};
}

} // namespace

TEST_F(CompositionExport, PicturesAndSoundFollowTheCut)
{
    // 0–3 s, then 4–7 s of the recording.
    RecordingExporter exporter(jobOver({{0, 3}, {4, 7}}));
    const QString out = folder.filePath("cut.mp4");
    // The result is the error, so an empty one means that the export went through.
    const auto failure = exporter.exportTo(out);
    ASSERT_FALSE(failure) << failure->description().toStdString();
    const std::vector<int> found = composedCodes(out);
    // 6 s at 30 pictures a second.
    ASSERT_EQ(found.size(), 180u);
    // Picture i is shown at i / 30 s, and the recording is numbered at 10 per second. Picture 89
    // is at 2.97 s, in the first span, and carries 29. Picture 90 is at 3 s, where the second span
    // starts at 4 s of the recording, so it carries 40. Picture 179 is at 5.97 s, which is 6.97 s
    // of the recording, so 69.
    const std::pair<int, int> expected[] = {{0, 0}, {45, 15}, {89, 29}, {90, 40}, {135, 55}, {179, 69}};
    for (const auto& [index, code] : expected)
        EXPECT_EQ(found[std::size_t(index)], code) << index;
    const auto [peak, seconds] = loudness(out);
    // A silent track of the right length would pass the check of the seconds, so the peak shows
    // that the tone itself came through.
    EXPECT_GT(peak, 0.01f);
    EXPECT_NEAR(seconds, 6, 0.1);
}

TEST_F(CompositionExport, SoundOnlyExportHoldsTheMixedSound)
{
    RecordingExporter exporter(jobOver({{1, 4}}, CompositionExportFormat::m4a));
    const QString out = folder.filePath("sound.m4a");
    const auto failure = exporter.exportTo(out);
    ASSERT_FALSE(failure) << failure->description().toStdString();
    const auto [peak, seconds] = loudness(out);
    EXPECT_GT(peak, 0.01f);
    // The span from 1 s to 4 s is 3 s long; the tolerance leaves room for the sound coder's
    // padding at the ends.
    EXPECT_NEAR(seconds, 3, 0.1);
}

TEST_F(CompositionExport, DamagedMoviesFailClearlyAndLeaveNoFile)
{
    const QString movie = QDir(package).filePath("recording.mov");
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each case is made from this copy in memory, so the damage of one case doesn't carry over
    // into the next.
    const QByteArray whole = file.readAll();
    file.close();
    QByteArray unknown = whole;
    // The replacement is as long as what it replaces, so every size and offset in the movie still
    // holds and just the codec's name is wrong.
    unknown.replace("avc1", "qqqq");
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    const Case cases[] = {
        {"unknown codec", unknown, "recording.mov"},
        // Cut off in a picture or between two: either way the reason names the file.
        {"cut off", whole.left(whole.size() / 2), "recording.mov"},
    };
    for (const Case& c : cases) {
        // The media was read whole; the file is damaged under the export.
        QFile damaged(movie);
        // Truncating matters for the second case: its bytes are half as long, and the tail of the
        // earlier file would otherwise stay behind them.
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(c.bytes);
        damaged.close();
        // The span reaches nearly to the end of the 8 s movie, so half of the file can't hold all
        // the pictures it needs.
        RecordingExporter exporter(jobOver({{0, 7.5}}));
        const QString destination = folder.filePath(QStringLiteral("%1.mp4").arg(QLatin1String(c.name)));
        const auto failure = exporter.exportTo(destination);
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(failure->kind, RecordingExportError::Kind::failed);
        EXPECT_TRUE(failure->description().contains(QString::fromUtf8(c.says))) << failure->description().toStdString();
        EXPECT_FALSE(QFile::exists(destination)) << c.name;
        // These names begin with a dot, so the listing needs QDir::Hidden. Without it the check
        // would pass even with a partial file left behind.
        EXPECT_TRUE(QDir(folder.path()).entryList({".exporting-*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// A file of the package swapped for a link after the project was opened (the same bytes, so only
// the link can fail it) is not followed by the export's readers: the export fails naming it.
TEST_F(CompositionExport, AMemberSwappedForALinkAfterOpeningIsNotFollowed)
{
    // Each member is paired with a format that has to read it: the movie for its pictures, the
    // sound file for a sound-only export.
    struct Case {
        const char* member;
        CompositionExportFormat format;
    };
    const Case cases[] = {{"recording.mov", CompositionExportFormat::mp4},
                          {"sound.m4a", CompositionExportFormat::m4a}};
    for (const Case& c : cases) {
        const QString member = QDir(package).filePath(QLatin1String(c.member));
        const QString outside = folder.filePath(QStringLiteral("outside-%1").arg(QLatin1String(c.member)));
        ASSERT_TRUE(QFile::copy(member, outside)) << c.member;
        // The member has to go first, because QFile::link doesn't replace a file that exists.
        ASSERT_TRUE(QFile::remove(member));
        ASSERT_TRUE(QFile::link(outside, member));
        RecordingExporter exporter(jobOver({{0, 3}}, c.format));
        const QString destination = folder.filePath(QStringLiteral("linked-%1").arg(QLatin1String(c.member)));
        const auto failure = exporter.exportTo(destination);
        ASSERT_TRUE(failure) << c.member;
        // Both the member's name and the word "link" are asked for, so a failure for some other
        // reason doesn't pass as this one.
        EXPECT_TRUE(failure->description().contains(QLatin1String(c.member))) << failure->description().toStdString();
        EXPECT_TRUE(failure->description().contains(QLatin1String("link"))) << failure->description().toStdString();
        EXPECT_FALSE(QFile::exists(destination)) << c.member;
        // The file itself in its place exports again.
        ASSERT_TRUE(QFile::remove(member));
        // The remove above took away the link and not the file it points to. Moving that file back
        // makes the package whole again, which the next case also needs.
        ASSERT_TRUE(QFile::rename(outside, member));
        EXPECT_FALSE(RecordingExporter(jobOver({{0, 3}}, c.format)).exportTo(destination)) << c.member;
    }
}

// Colour bars in a movie imported as a project and exported again keep their colours: each
// file is read with the matrix it says (or, untagged, as players guess from its size) and the
// export says what it wrote.
TEST(CompositionExportColours, ColourBarsKeepTheirColoursThroughImportAndExport)
{
    // The matrix the movie is written with, and whether the file says so. An untagged file leaves
    // its size as the one hint, so those two cases use the matrix that goes with their size.
    struct Case {
        const char* what;
        QSize size;
        AVColorSpace written;
        bool tagged;
    };
    const Case cases[] = {
        {"untagged standard definition, written as BT.601", {640, 480}, AVCOL_SPC_SMPTE170M, false},
        {"untagged high definition, written as BT.709", {1280, 720}, AVCOL_SPC_BT709, false},
        {"high definition tagged as BT.601", {1280, 720}, AVCOL_SPC_SMPTE170M, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the fixed file names below can't meet those of the case
        // before.
        QTemporaryDir folder;
        const QString source = folder.filePath("bars.mp4");
        // Returns the reason for a failure, and an empty string when the movie was written.
        const QString written = test_media::writeColourBars(source, c.size, 15, c.written, c.tagged);
        ASSERT_TRUE(written.isEmpty()) << written.toStdString();
        RecordingProjectImport::ImportOptions options;
        options.destination = folder.path();
        const RecordingProjectImport::Result imported =
            RecordingProjectImport::importVideo(source, RecordingPrefs{}, options);
        ASSERT_FALSE(imported.error) << imported.why.toStdString();
        const RecordingProject project = editor_testing::readProject(imported.path);
        QString error;
        std::optional<RecordingMedia> media = RecordingMedia::load(project, imported.path, &error);
        ASSERT_TRUE(media) << error.toStdString();

        RecordingClip clip;
        clip.start = 0;
        // A short clip is enough, since the colours are taken from the first picture alone.
        clip.end = 0.4;
        const RecordingClips clips{clip};
        const RecordingCanvas canvas;
        RecordingExportJob job;
        job.source = RecordingCompositionExport::source(*media, clips, canvas, RecordingEffects{});
        job.duration = RecordingCut(clips, {}).duration;
        job.canvas = RecordingCompositionExport::canvasSize(*media, canvas);
        job.settings.format = CompositionExportFormat::mp4;
        // Loss from encoding counts as a colour difference below, where each channel may be off by
        // 3 at most.
        job.settings.quality = RecordingExportSettings::Quality::best;
        RecordingExporter exporter(job);
        const QString out = folder.filePath("exported.mp4");
        const auto failure = exporter.exportTo(out);
        ASSERT_FALSE(failure) << failure->description().toStdString();

        media::MovieReader reader(out);
        // Stays false when the export has no video stream. BT.709 is expected for every case,
        // whatever matrix the source used, the 640 × 480 one included.
        bool taggedAsWritten = false;
        for (const media::StreamFacts& facts : reader.streams())
            if (facts.type == AVMEDIA_TYPE_VIDEO)
                taggedAsWritten = facts.colorspace == AVCOL_SPC_BT709 &&
                                  facts.primaries == AVCOL_PRI_BT709;
        EXPECT_TRUE(taggedAsWritten);
        // Still empty after the reading if no picture could be decoded, which the assertion below
        // catches.
        std::optional<std::array<QRgb, 8>> bars;
        reader.readPictures([&](media::DecodedPicture&& picture) {
            bars = test_media::barColours(*picture.frame);
            // Ends the reading after the first picture.
            return false;
        });
        ASSERT_TRUE(bars);
        for (std::size_t bar = 0; bar < bars->size(); ++bar) {
            const QRgb want = test_media::colourBars[bar];
            const QRgb got = (*bars)[bar];
            // Each channel is compared by itself, as a difference of packed colours would say
            // nothing about how far apart they look. Reading BT.601 as BT.709, or the reverse,
            // moves saturated bars by much more than 3.
            EXPECT_LE(std::abs(qRed(got) - qRed(want)), 3) << bar << std::hex << " " << got;
            EXPECT_LE(std::abs(qGreen(got) - qGreen(want)), 3) << bar << std::hex << " " << got;
            EXPECT_LE(std::abs(qBlue(got) - qBlue(want)), 3) << bar << std::hex << " " << got;
        }
    }
}
