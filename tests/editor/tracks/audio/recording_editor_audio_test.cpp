/*
 * Checks the model's audio edits without any panel: volumes and offsets, moving and trimming the
 * music, importing files, and the camera style, which is committed in the same way. Tests call the
 * model, then look at the mix and at how far the undo stack has grown, since an edit that changes
 * nothing must leave no step. A live change stays open until endChange, which decides on the step
 * and the rebuild. Refused imports are read from the shared toast.
 */
#include "core/capture_toast.h"
#include "editor/editor_packages.h"
#include "editor/recording_editor_files.h"
#include "editor/tracks/audio/audio_packages.h"
#include "editor/ui/fake_preview.h"
#include "platform/serial_queue.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThreadPool>

#include <cmath>
#include <mutex>
#include <gtest/gtest.h>

namespace editor_audio_test {

using audio_testing::importInto;
using audio_testing::writeWav;
using Edge = RecordingClipEdits::Edge;

class EditorAudioTest : public testing_support::SimDesktopTest {
protected:
    EditorAudioTest()
    {
        model_ = editor_testing::loadedModel(
            audio_testing::makePackage(root(), "Audio", {.microphone = true}));
        // The first build is in: later builds are the edits' own.
        audio_testing::settle();
        CaptureToast::shared().clearLastMessage();
    }
    RecordingEditorModel& model() { return *model_; }
    std::size_t steps() const { return model_->history().undoStack.size(); }
    RecordingAudioMix mix() const { return model_->audioMix(); }
    QString song(const char* name, double seconds = 4)
    {
        return writeWav(QDir(root()).filePath(name), seconds);
    }
    // Music set straight into the mix: 10 s of file, from 2 s of output, playing 0 … 0.8 s.
    void setMusic(double start = 2, double from = 0, double to = 0.8, double length = 10)
    {
        audio_testing::setMusic(model(), audio_testing::music(start, from, to, length));
    }

    // Initialised before the constructor's body runs, so the engine is in place when the model is
    // loaded there, and destroyed after the model.
    editor_testing::InstalledFakeEngine engine_;
    std::unique_ptr<RecordingEditorModel> model_;
};

TEST_F(EditorAudioTest, ALiveDragIsOneStepAndRebuildsOnceLetGoOnlyWhenTheMixDiffers)
{
    struct Case {
        const char* what;
        std::vector<double> dragged;
        std::size_t steps;
        bool rebuilt;
    };
    // The cases run on one model: the first leaves the volume at −6 dB, which is where the other
    // two begin and end.
    const Case cases[] = {
        {"a drag to −6 dB", {-1, -3, -6}, 1, true},
        {"a drag back where it began", {-2, -4, -6}, 0, false},
        {"a drag that never moves", {-6, -6}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = steps();
        const int built = model().buildGeneration();
        for (const double volume : c.dragged)
            model().changeAudio(true,
                                [volume](RecordingAudioMix& m) { m.microphone.volume = volume; });
        // Nothing is built while the drag lasts.
        EXPECT_EQ(model().buildGeneration(), built);
        // Judges the drag by its two ends, not by the way between: −1, −3, −6 from 0 is one step
        // and a rebuild, while −2, −4, −6 from −6 is neither.
        model().endChange();
        EXPECT_EQ(steps() - before, c.steps);
        EXPECT_EQ(model().buildGeneration() > built, c.rebuilt);
        EXPECT_EQ(mix().microphone.volume, c.dragged.back());
    }
    model().undo();
    EXPECT_EQ(mix().microphone.volume, 0);
}

TEST_F(EditorAudioTest, TheMixIsStoredCleanedAndACleanedBackChangeIsNone)
{
    struct Case {
        double offset;
        double stored;
        std::size_t steps;
    };
    // Offsets are kept to hundredths and within 1 s, and a non-number becomes 0. Order matters, as
    // each case begins at the last one's value: 3 is cut to 1, already stored by the first case,
    // so it makes no step.
    const Case cases[] = {{1.004, 1.0, 1}, {3, 1, 0}, {-0.456, -0.46, 1}, {NAN, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const std::size_t before = steps();
        model().changeAudio(false, [&](RecordingAudioMix& m) {
            m.microphone.offset = c.offset;
            // The video's sound keeps no offset: this is cleaned to 0 each time and must not make
            // a step of its own, as the second case shows.
            m.video.offset = 0.5;
        });
        EXPECT_DOUBLE_EQ(mix().microphone.offset, c.stored);
        EXPECT_EQ(mix().video.offset, 0);
        EXPECT_EQ(steps() - before, c.steps);
    }
}

// A stored mix out of range (another version's, or edited by hand) is shown as it plays.
TEST_F(EditorAudioTest, AStoredMixOutOfRangeIsShownCleaned)
{
    model().changeLook(false, [](RecordingEditState& state) {
        state.effects.audio = QJsonObject{
            {"microphone", QJsonObject{{"volume", 20}, {"muted", false}, {"offset", 1.5}}},
            {"video", QJsonObject{{"volume", -100}, {"muted", false}, {"offset", 0.5}}},
            {"cameraOffset", -3}};
    });
    // Volumes are held to −60 … 12 dB and offsets to −1 … 1 s; the video's offset of 0.5 is within
    // that range and still becomes 0.
    EXPECT_EQ(mix().microphone.volume, 12);
    EXPECT_EQ(mix().microphone.offset, 1);
    EXPECT_EQ(mix().video.volume, -60);
    EXPECT_EQ(mix().video.offset, 0);
    EXPECT_EQ(mix().cameraOffset, -1);
}

TEST_F(EditorAudioTest, TheSyncResetIsOneStepThatUndoesAsOne)
{
    model().changeAudio(false, [](RecordingAudioMix& m) { m.microphone.offset = 0.12; });
    model().changeAudio(false, [](RecordingAudioMix& m) { m.cameraOffset = -0.3; });
    const std::size_t before = steps();
    model().resetSync();
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(mix().microphone.offset, 0);
    EXPECT_EQ(mix().cameraOffset, 0);
    model().undo();
    EXPECT_DOUBLE_EQ(mix().microphone.offset, 0.12);
    EXPECT_DOUBLE_EQ(mix().cameraOffset, -0.3);
}

TEST_F(EditorAudioTest, MusicChangesWithoutMusicDoNothingAndARemovalUndoesWhole)
{
    // The true makes the change live: it starts a drag that stays open until endChange and counts
    // as no step until then.
    model().changeAudio(true, [](RecordingAudioMix& m) { m.sound.volume = -4; });
    // There is no music yet, so these three calls have nothing to work on, and they must not end
    // the open drag by committing all the same.
    model().changeMusic(false, [](RecordingMusic& music) { music.ducking = false; });
    model().muteMusic(true);
    model().deleteMusicTrack();
    // The drag still runs: nothing ended it.
    EXPECT_TRUE(model().liveBefore().has_value());
    EXPECT_EQ(steps(), 0u);
    model().endChange();

    setMusic();
    model().changeMusic(false, [](RecordingMusic& music) {
        music.fadeIn = 1.5;
        music.ducking = false;
    });
    model().muteMusic(true);
    const RecordingMusic set = *mix().music;
    EXPECT_TRUE(set.level.muted);
    EXPECT_TRUE(model().musicShown());
    const std::size_t before = steps();
    model().deleteMusicTrack();
    EXPECT_EQ(steps(), before + 1);
    EXPECT_FALSE(mix().music.has_value());
    EXPECT_FALSE(model().musicShown());
    model().undo();
    EXPECT_EQ(mix().music, set);
}

TEST_F(EditorAudioTest, MovesAndTrimsKeepTheMusicInTheCutAndTheFile)
{
    // A 3 s cut; music from 2 s playing 0 … 0.8 s of a 10 s file.
    struct Case {
        const char* what;
        std::optional<Edge> edge; // none: a move
        double by;
        double start, from, to;
    };
    // At least 0.5 s of music stays in the cut. Moved by 4 it would start at 6 s but stops at 3 −
    // 0.5 = 2.5, its end running past the cut. The end can be lengthened to 1, since 2 + 1 = 3,
    // and the start goes forward by 0.3, since 0.8 − 0.3 = 0.5.
    const Case cases[] = {
        {"moved back", {}, -1.5, 0.5, 0, 0.8},
        {"moved before the start", {}, -5, 0, 0, 0.8},
        {"moved past the latest start", {}, 4, 2.5, 0, 0.8},
        {"not moved by a non-number", {}, NAN, 2, 0, 0.8},
        {"end lengthened up to the cut's end", Edge::end, 5, 2, 0, 1},
        {"end shortened to half a second at least", Edge::end, -2, 2, 0, 0.5},
        {"start trimmed forward keeps half a second", Edge::start, 3, 2.3, 0.3, 0.8},
        {"start trimmed back stops at the file's beginning", Edge::start, -1, 2, 0, 0.8},
    };
    setMusic();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setMusic();
        const std::size_t before = steps();
        if (c.edge)
            model().trimMusic(*c.edge, c.by);
        else
            model().moveMusic(c.by);
        const RecordingMusic music = *mix().music;
        EXPECT_NEAR(music.start, c.start, 1e-9);
        EXPECT_NEAR(music.from, c.from, 1e-9);
        EXPECT_NEAR(music.to, c.to, 1e-9);
        // A step is expected just when a value differs from the starting 2, 0 and 0.8: the
        // non-number and the start already at the file's beginning make none.
        const bool changed =
            std::abs(music.start - 2) > 1e-9 || music.from != 0 || std::abs(music.to - 0.8) > 1e-9;
        EXPECT_EQ(steps() - before, changed ? 1u : 0u);
    }

    // A start trimmed back from later in the file moves both, neither below 0.
    setMusic(0.4, 1, 2);
    // Start and from move together by the same amount. The start reaches 0 first, after 0.4 s, so
    // from stops at 1 − 0.4 = 0.6.
    model().trimMusic(Edge::start, -3);
    EXPECT_NEAR(mix().music->start, 0, 1e-9);
    EXPECT_NEAR(mix().music->from, 0.6, 1e-9);
}

TEST_F(EditorAudioTest, AnImportedFileStartsAtThePlayheadWithTheDefaultsAndIsSelected)
{
    model().setPlayhead(1);
    model().showExport();
    ASSERT_TRUE(importInto(model(), song("Song.WAV")));
    const RecordingMusic music = *mix().music;
    // The package's copy gets a name of its own with the extension in lower case, .WAV to .wav;
    // the name the user knows is kept apart in music.name.
    EXPECT_TRUE(QRegularExpression("^music-[0-9a-f]{8}\\.wav$").match(music.file).hasMatch())
        << music.file.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(model().url()).filePath(music.file)));
    EXPECT_EQ(music.name, "Song.WAV");
    EXPECT_NEAR(music.length, 4, 0.01);
    EXPECT_DOUBLE_EQ(music.start, 1);
    EXPECT_EQ(music.from, 0);
    // The file has 4 s, but from 1 s on the 3 s cut has room for 2.
    EXPECT_NEAR(music.to, 2, 1e-9);
    EXPECT_EQ(music.level, RecordingAudioSource{});
    EXPECT_EQ(music.fadeIn, 0.5);
    EXPECT_EQ(music.fadeOut, 2);
    EXPECT_TRUE(music.ducking);
    EXPECT_EQ(steps(), 1u);
    // The export tab stays; the audio tab is the one to return to.
    EXPECT_EQ(model().sidebar(), RecordingEditorSidebar::exportPanel);
    EXPECT_EQ(model().lastTab(), RecordingEditorSidebar::audio);

    // A second file replaces it where it started, with its level, fades and ducking.
    model().closeExport();
    model().changeMusic(false, [](RecordingMusic& m) {
        m.level.volume = -8;
        m.fadeOut = 1;
        m.ducking = false;
    });
    // Moved away from the music's start, so that the 1 below can only come from the music being
    // replaced and not from the playhead.
    model().setPlayhead(0);
    ASSERT_TRUE(importInto(model(), song("Other.wav", 1)));
    const RecordingMusic other = *mix().music;
    EXPECT_EQ(other.name, "Other.wav");
    EXPECT_DOUBLE_EQ(other.start, 1);
    EXPECT_NEAR(other.to, 1, 0.01);
    EXPECT_EQ(other.level.volume, -8);
    EXPECT_EQ(other.fadeOut, 1);
    EXPECT_FALSE(other.ducking);
    EXPECT_EQ(model().sidebar(), RecordingEditorSidebar::audio);
}

TEST_F(EditorAudioTest, AnImportIsNotHeldBehindTheProjectWritesOfTheSaveQueue)
{
    // A long write holds the save queue: the music is copied and committed meanwhile.
    std::mutex held;
    std::unique_lock hold(held);
    // The task blocks on the mutex, and the queue with it, until hold lets go. An import that
    // waited for this queue would not get done in the meantime.
    RecordingEditorFiles::saveQueue().async([&held] { std::lock_guard wait(held); });
    const bool imported = importInto(model(), song("Song.wav"));
    // Released before the drain, which would otherwise wait for a task that can't end. The drain
    // has to come before the test returns, as the task uses the local mutex.
    hold.unlock();
    RecordingEditorFiles::saveQueue().drain();
    EXPECT_TRUE(imported);
    ASSERT_TRUE(mix().music.has_value());
    EXPECT_EQ(mix().music->name, "Song.wav");
}

TEST_F(EditorAudioTest, AnImportNearTheEndOrBeforeTheOriginStartsAtZero)
{
    // An empty position means the playhead: at 2.7 s the 3 s cut has just 0.3 s left, under the
    // half second music needs, so it starts at 0. A position of −2 is cut to 0.
    for (const std::optional<double> at : {std::optional<double>(), std::optional<double>(-2)}) {
        model().deleteMusicTrack();
        model().setPlayhead(2.7);
        ASSERT_TRUE(importInto(model(), song("Song.wav"), at));
        EXPECT_EQ(mix().music->start, 0);
        EXPECT_NEAR(mix().music->to, 3, 1e-9);
    }
}

TEST_F(EditorAudioTest, AFileThatIsNoAudioIsRefusedWithItsReasonAndChangesNothing)
{
    const QString fake = QDir(root()).filePath("Notes.wav");
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some words, no sound at all");
    file.close();
    const QString picture = QDir(root()).filePath("Picture.png");
    // The same words with a picture's extension; the third path below is never written. All three
    // are refused with one message.
    QFile::copy(fake, picture);
    for (const QString& path : {fake, picture, QDir(root()).filePath("Gone.mp3")}) {
        SCOPED_TRACE(path.toStdString());
        CaptureToast::shared().clearLastMessage();
        EXPECT_FALSE(importInto(model(), path));
        EXPECT_EQ(CaptureToast::shared().lastMessage(),
                  "This file can't be used: choose an MP3, M4A, WAV or AIFF file.");
    }
    EXPECT_FALSE(mix().music.has_value());
    EXPECT_EQ(steps(), 0u);
    EXPECT_TRUE(QDir(model().url()).entryList({"music-*"}, QDir::Files).isEmpty());
}

TEST_F(EditorAudioTest, ChoosingAFileImportsItAndACancelledChoiceDoesNothing)
{
    QString asked;
    QStringList offered;
    std::function<void(const QString&)> answer;
    model().setMusicChooser([&](const QString& message, const QStringList& extensions,
                                std::function<void(const QString&)> chosen) {
        asked = message;
        offered = extensions;
        answer = std::move(chosen);
    });
    model().chooseMusic();
    EXPECT_EQ(asked, "Choose an audio file (MP3, M4A, WAV or AIFF)");
    EXPECT_TRUE(offered.contains("wav") && offered.contains("mp3") && offered.contains("m4a"));
    // Not answered: nothing changes.
    EXPECT_FALSE(mix().music.has_value());
    answer(song("Chosen.wav"));
    // The answer starts the import, and the music may be in the mix only some time later, so it is
    // waited for.
    EXPECT_TRUE(testing_support::waitUntil([&] { return mix().music.has_value(); }));
    EXPECT_EQ(mix().music->name, "Chosen.wav");
}

TEST_F(EditorAudioTest, TheCameraEntryCommitsTheStoredStyleAndAnUnchangedOneIsNoStep)
{
    model().changeCamera(false, [](RecordingCameraStyle& camera) { camera.shown = false; });
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(model().effects().camera.value("shown"), false);
    model().changeCamera(false, [](RecordingCameraStyle& camera) { camera.shown = false; });
    EXPECT_EQ(steps(), 1u);
    // Live changes closed by one endChange are a single step. The first size is the one already
    // stored, so the drag runs from 0.2 to 0.3 and the undo gives 0.2 again.
    for (const double size : {0.2, 0.25, 0.3})
        model().changeCamera(true, [size](RecordingCameraStyle& camera) { camera.size = size; });
    model().endChange();
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(model().effects().camera.value("size").toDouble(), 0.3);
    model().undo();
    EXPECT_EQ(model().effects().camera.value("size").toDouble(), 0.2);
    // The value is cleaned in the commit.
    model().changeCamera(false, [](RecordingCameraStyle& camera) { camera.size = 5; });
    EXPECT_EQ(model().effects().camera.value("size").toDouble(), 1.0);
}

} // namespace editor_audio_test
