/*
 * Exports spans of small generated recordings through the screen export and judges the result from
 * the file alone. One test decodes the exported movie and reads the number drawn into each
 * picture, so a wrong cut shows up as a wrong number. The other damages a good recording's bytes
 * and checks the error's kind, its wording and that nothing is left on disk.
 */
#include "editor/editor_packages.h"
#include "editor/recording_screen_export_source.h"
#include "media/movie_reader.h"
#include "media/test_media.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Spans are in seconds of the recording, in playing order. The job's length comes from the same
// cut that the picture source follows, so the two can't disagree.
RecordingExportJob screenJob(const QString& movie, const std::vector<std::pair<double, double>>& spans)
{
    RecordingClips clips;
    for (const auto& [from, to] : spans) {
        RecordingClip clip;
        clip.start = from;
        clip.end = to;
        clips.push_back(clip);
    }
    const RecordingCut cut(clips, {});
    RecordingExportJob job;
    job.source = RecordingScreenExport::source(movie, QString(), cut);
    job.duration = cut.duration;
    job.canvas = QSizeF(160, 96);
    return job;
}

std::vector<int> codes(const QString& path)
{
    std::vector<int> found;
    media::MovieReader reader(path);
    // Returning true asks the reader for the next picture, so the list ends up with one code per
    // picture, in file order.
    reader.readPictures([&](media::DecodedPicture&& picture) {
        found.push_back(test_media::blockCode(*picture.frame));
        return true;
    });
    return found;
}

} // namespace

TEST(RecordingScreenExportTest, PicturesFollowTheCut)
{
    QTemporaryDir folder;
    const QString movie = QDir(editor_testing::makePackage(folder.path(), "Cut", 4)).filePath("recording.mov");
    // 0–1 s, then 2–3 s of the recording (pictures numbered at 10 per second).
    RecordingExporter exporter(screenJob(movie, {{0, 1}, {2, 3}}));
    const QString out = folder.filePath("cut.mp4");
    ASSERT_FALSE(exporter.exportTo(out));
    const std::vector<int> found = codes(out);
    ASSERT_EQ(found.size(), 60u);
    // Pairs of output picture and recording picture. The 2 s of output hold 60 pictures, 30 a
    // second, so picture 15 is at 0.5 s and shows code 5. Picture 30 is at 1 s, where the second
    // span starts at 2 s of the recording, hence 20.
    const std::pair<int, int> expected[] = {{0, 0}, {15, 5}, {29, 9}, {30, 20}, {45, 25}, {59, 29}};
    for (const auto& [index, code] : expected)
        EXPECT_EQ(found[std::size_t(index)], code) << index;
}

TEST(RecordingScreenExportTest, UnreadableMoviesFailClearlyAndLeaveNoFile)
{
    QTemporaryDir folder;
    const QString package = editor_testing::makePackage(folder.path(), "Bad", 3);
    const QString movie = QDir(package).filePath("recording.mov");
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    QByteArray unknown = whole;
    // Both codes are four bytes long, so the file's sizes and offsets stay true and only the
    // codec's name is unknown.
    unknown.replace("avc1", "qqqq");
    const Case cases[] = {
        {"unknown codec", unknown, "cannot be decoded"},
        // Cut off in a picture or between two: either way the reason names the file.
        {"cut off", whole.left(whole.size() / 2), "“cut off.mov”"},
    };
    for (const Case& c : cases) {
        const QString broken = folder.filePath(QStringLiteral("%1.mov").arg(QLatin1String(c.name)));
        QFile out(broken);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        RecordingExporter exporter(screenJob(broken, {{0, 3}}));
        const QString destination = folder.filePath(QStringLiteral("%1.mp4").arg(QLatin1String(c.name)));
        const auto failure = exporter.exportTo(destination);
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(failure->kind, RecordingExportError::Kind::failed);
        EXPECT_TRUE(failure->description().contains(QString::fromUtf8(c.says))) << failure->description().toStdString();
        EXPECT_FALSE(QFile::exists(destination)) << c.name;
        // The names looked for start with a dot, so they are listed only with the Hidden filter.
        EXPECT_TRUE(QDir(folder.path()).entryList({".exporting-*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
}
