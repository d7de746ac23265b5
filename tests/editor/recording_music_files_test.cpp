/*
 * Checks how an audio file is taken into a recording's package: it is accepted by extension,
 * content and length, then copied under a new name. The fixture keeps two temporary folders, one
 * for the files to pick and one as the package, so that the package's listing shows just what an
 * add left there. An add answers with either the new name and length or a problem, and the tests
 * look at the folder after both outcomes. The remaining test covers the extension check and the
 * sentences for the problems.
 */
#include "media/test_media.h"
#include "editor/recording_music_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Problem = RecordingMusicFiles::Problem;

class RecordingMusicFilesAdd : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(picked.isValid() && package.isValid());
        // Two seconds of a 440 Hz tone at 48,000 samples a second. The upper-case extension is
        // deliberate input for the tests below; the writer returns an empty string when it
        // succeeds.
        const QString written = test_media::writeGeneratedSound(
            file("Song.M4A"), 2, [](qint64 i) { return float(0.25 * std::sin(2 * M_PI * 440 * double(i) / 48000)); });
        ASSERT_TRUE(written.isEmpty()) << written.toStdString();
    }
    QString file(const char* name) const { return QDir(picked.path()).filePath(QString::fromUtf8(name)); }
    void write(const char* name, const QByteArray& bytes) const
    {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot would also fail the
    // checks.
    QStringList packageFiles() const { return QDir(package.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir picked;
    QTemporaryDir package;
};

TEST_F(RecordingMusicFilesAdd, CopiesAnAudioFileUnderANameOfItsOwn)
{
    const auto added = RecordingMusicFiles::add(file("Song.M4A"), package.path());
    ASSERT_TRUE(std::holds_alternative<RecordingMusicFiles::Added>(added));
    const auto& [name, length] = std::get<RecordingMusicFiles::Added>(added);
    // Eight hexadecimal digits tell one add from another, and the extension is written in lower
    // case although the source is Song.M4A.
    EXPECT_TRUE(QRegularExpression("^music-[0-9a-f]{8}\\.m4a$").match(name).hasMatch()) << name.toStdString();
    EXPECT_NEAR(length, 2, 0.05);
    EXPECT_EQ(packageFiles(), QStringList{name});
    QFile original(file("Song.M4A"));
    QFile copy(QDir(package.path()).filePath(name));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), copy.readAll());

    // A second add makes a second file; the first stays.
    const auto again = RecordingMusicFiles::add(file("Song.M4A"), package.path());
    ASSERT_TRUE(std::holds_alternative<RecordingMusicFiles::Added>(again));
    EXPECT_EQ(packageFiles().size(), 2);
}

TEST_F(RecordingMusicFilesAdd, AnMp3ThatDoesNotSayItsLengthIsMeasuredNotGuessed)
{
    // 100 silent frames of MPEG-1 layer III at 128 kb/s and 44.1 kHz (2.612 s), with no table of
    // frames, then 40,000 bytes that are no frames: a guess from the bit rate says 5.1 s.
    QByteArray mp3;
    for (int frame = 0; frame < 100; ++frame) {
        // A frame takes 144 × 128,000 / 44,100 = 417.9 bytes, cut to 417 without padding. The next
        // header must start right after it, or a reader loses its place.
        QByteArray bytes(417, '\0');
        bytes[0] = char(0xff);
        bytes[1] = char(0xfb);
        bytes[2] = char(0x90);
        bytes[3] = char(0x44);
        mp3 += bytes;
    }
    mp3 += QByteArray(40'000, '\0');
    write("Unmarked.mp3", mp3);
    const auto added = RecordingMusicFiles::add(file("Unmarked.mp3"), package.path());
    ASSERT_TRUE(std::holds_alternative<RecordingMusicFiles::Added>(added));
    // A frame holds 1152 samples, so the hundred real frames last 115,200 / 44,100 = 2.612 s. The
    // guess would count all 81,700 bytes at 16,000 a second.
    EXPECT_NEAR(std::get<RecordingMusicFiles::Added>(added).length, 100 * 1152 / 44100.0, 0.03);
}

TEST_F(RecordingMusicFilesAdd, RefusesWhatItCannotUse)
{
    write("notes.txt", "a text");
    write("broken.mp3", QByteArray(4096, 'x'));
    // Playable sound under a movie's extension: the name alone is enough to refuse it, while
    // broken.mp3 has a fitting name and fails by its content.
    QFile::copy(file("Song.M4A"), file("video.mov"));
    struct Case {
        const char* name;
        QString path;
        double longest;
        Problem problem;
    };
    // 10800 s are the three hours that the message for tooLong names. The last case lowers the
    // limit to 1.5 s so that the 2 s song exceeds it.
    for (const Case& c : {Case{"not audio", file("notes.txt"), 10800, Problem::unreadable},
                          Case{"a movie's extension", file("video.mov"), 10800, Problem::unreadable},
                          Case{"unreadable", file("broken.mp3"), 10800, Problem::unreadable},
                          Case{"gone", file("gone.wav"), 10800, Problem::unreadable},
                          Case{"too long", file("Song.M4A"), 1.5, Problem::tooLong}}) {
        const auto added = RecordingMusicFiles::add(c.path, package.path(), c.longest);
        ASSERT_TRUE(std::holds_alternative<Problem>(added)) << c.name;
        EXPECT_EQ(std::get<Problem>(added), c.problem) << c.name;
        // A refused file leaves nothing behind, which also keeps the cases independent of one
        // another.
        EXPECT_TRUE(packageFiles().isEmpty()) << c.name;
    }
    // Exactly the longest length is taken.
    const auto probed = RecordingMusicFiles::length(file("Song.M4A"));
    // Uses the measured length as the limit, not 2, because the length read back need not be
    // exactly 2 s.
    ASSERT_TRUE(std::holds_alternative<double>(probed));
    EXPECT_TRUE(std::holds_alternative<RecordingMusicFiles::Added>(
        RecordingMusicFiles::add(file("Song.M4A"), package.path(), std::get<double>(probed))));
}

// The part after the last dot decides, in upper or lower case: a.mp3.txt is no audio file, and
// neither is a bare mp3 without a dot.
TEST(RecordingMusicFiles, TellsAudioFilesByTheirExtensionAndSaysEachProblem)
{
    for (const char* name : {"a.mp3", "a.M4A", "a.wav", "a.aiff", "a.aif", "/x/y/a.Mp3"})
        EXPECT_TRUE(RecordingMusicFiles::isAudio(name)) << name;
    for (const char* name : {"a.png", "a", "a.mp4", "mp3", "a.mp3.txt"})
        EXPECT_FALSE(RecordingMusicFiles::isAudio(name)) << name;
    EXPECT_EQ(RecordingMusicFiles::text(Problem::unreadable),
              "This file can't be used: choose an MP3, M4A, WAV or AIFF file.");
    EXPECT_EQ(RecordingMusicFiles::text(Problem::tooLong), "This audio file is too long: 3 hours at most.");
    EXPECT_EQ(RecordingMusicFiles::text(Problem::missing), "The audio file is missing from the project.");
    EXPECT_EQ(RecordingMusicFiles::text(Problem::damaged),
              "The audio file can't be read any more: replace it, or delete the track.");
}

} // namespace
