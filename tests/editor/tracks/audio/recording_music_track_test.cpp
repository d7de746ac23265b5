/*
 * Checks the row that shows the music as a bar, from the arithmetic of the bar's place to mouse,
 * drop, menu and tooltips. The frame test needs no widget; the others share a view of 40 points a
 * second with its origin at x = 14, so t seconds lie at 14 + 40t. A gesture belongs to the view
 * while it lasts and reaches the model on release, as one step at most. A drop starts an import,
 * whose result is waited for. The menu and the row's header work on the same model.
 */
#include "brand/brand.h"
#include "core/capture_toast.h"
#include "editor/editor_packages.h"
#include "editor/recording_editor_files.h"
#include "editor/tracks/audio/audio_packages.h"
#include "editor/tracks/audio/ui/recording_music_track.h"
#include "editor/ui/fake_preview.h"
#include "platform/serial_queue.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

namespace music_track_test {

using Edge = RecordingClipEdits::Edge;
using View = RecordingMusicTrackView;

RecordingMusic music(double start, double from, double to, double length = 60)
{
    return audio_testing::music(start, from, to, length);
}

TEST(MusicTrackFrame, TheBarFollowsTheMusicTheCutAndTheGesture)
{
    struct Case {
        const char* what;
        RecordingMusic music;
        // Both gestures are given in points, not seconds: how far the pointer has gone since the
        // press.
        std::optional<double> moving;
        std::optional<View::Trim> trimming;
        double x, width;
    };
    // 10 points a second, the origin at 14, a cut of 20 s.
    const Case cases[] = {
        {"in the cut", music(2, 0, 5), {}, {}, 34, 50},
        {"running past the cut's end", music(15, 0, 30), {}, {}, 164, 50},
        {"starting after the cut's end", music(25, 0, 5), {}, {}, 264, 6},
        {"moved", music(2, 0, 5), 12.5, {}, 46.5, 50},
        {"its end trimmed", music(2, 0, 5), {}, View::Trim{Edge::end, -20}, 34, 30},
        {"its end trimmed past its start", music(2, 0, 5), {}, View::Trim{Edge::end, -80}, 34, 6},
        {"its start trimmed", music(2, 0, 5), {}, View::Trim{Edge::start, 15}, 49, 35},
        {"its start trimmed past its end", music(2, 0, 5), {}, View::Trim{Edge::start, 90}, 78, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A start of 2 s lies at 14 + 2 × 10 = 34. The music of 30 s from 15 s is drawn up to the
        // cut's end, 5 s or 50 points. The bar is at least 6 wide: a start trimmed by 90 from 34
        // would pass the end at 84, so it stops at 84 − 6 = 78.
        const View::Frame frame = View::frame(c.music, 20, 10, 14, c.moving, c.trimming);
        EXPECT_DOUBLE_EQ(frame.x, c.x);
        EXPECT_DOUBLE_EQ(frame.width, c.width);
    }
}

class MusicTrackTest : public testing_support::SimDesktopTest {
protected:
    MusicTrackTest()
    {
        model_ = editor_testing::loadedModel(
            audio_testing::makePackage(root(), "Track", {.microphone = true}, 10));
        settle();
        view_ = std::make_unique<View>(*model_);
        // Ten seconds at 40 points each, with 14 points on either side; setScale below has to use
        // the same 40 for the x values in the tests to hold.
        view_->resize(14 + 10 * 40 + 14, View::rowHeight);
        view_->setScale(40);
        view_->show();
        CaptureToast::shared().clearLastMessage();
    }
    static void settle() { audio_testing::settle(); }
    RecordingEditorModel& model() { return *model_; }
    View& view() { return *view_; }
    std::size_t steps() const { return model_->history().undoStack.size(); }
    std::optional<RecordingMusic> current() const { return model_->audioMix().music; }
    void set(const RecordingMusic& item) { audio_testing::setMusic(model(), item); }
    // Sent straight to the view and handled before the call returns. The buttons are those still
    // held after the event, so none for a release.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view().mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&view(), &event);
    }
    // Presses at `from`, moves through `by` (points to the right) and lets go.
    void drag(QPointF from, std::initializer_list<double> by)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The release comes at the last move's place; with no moves this stays 0, which makes a
        // click.
        double last = 0;
        for (const double dx : by) {
            mouse(QEvent::MouseMove, from + QPointF(dx, 0), Qt::LeftButton);
            last = dx;
        }
        mouse(QEvent::MouseButtonRelease, from + QPointF(last, 0), Qt::NoButton);
    }
    bool drop(const QList<QUrl>& urls, QPointF at)
    {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view(), &enter);
        if (!enter.isAccepted())
            return false;
        EXPECT_TRUE(view().dropping());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view(), &dropped);
        EXPECT_FALSE(view().dropping());
        return dropped.isAccepted();
    }
    // The import started by a drop has ended.
    void landed()
    {
        QCoreApplication::processEvents();
        RecordingEditorFiles::saveQueue().drain();
        settle();
    }

    editor_testing::InstalledFakeEngine engine_;
    std::unique_ptr<RecordingEditorModel> model_;
    std::unique_ptr<View> view_;
};

TEST_F(MusicTrackTest, DragsMoveOrTrimOnReleaseAsOneStepAndAShortPressSelects)
{
    // The music from 2 s (x = 94) to 6 s (x = 254) of a 10 s cut, file 0 … 4 s of 60.
    struct Case {
        const char* what;
        double pressX;
        std::vector<double> by;
        double start, from, to;
        std::size_t steps;
    };
    // 40 points are 1 s, so 1 point is 0.025 s and the end goes from 4 to 4.025. A handle trims
    // from the first point, while on the bar 3 points still count as a click. The end stops at 8,
    // since 2 + 8 reaches the cut's 10 s, and at 0.5, the shortest music.
    const Case cases[] = {
        {"a press that moves 3 points is a click", 150, {1, 3}, 2, 0, 4, 0},
        {"the bar dragged 40 points later", 150, {2, 20, 40}, 3, 0, 4, 1},
        {"the bar dragged before the origin", 150, {-200}, 0, 0, 4, 1},
        {"the end handle dragged 1 point is a trim", 251, {1}, 2, 0, 4.025, 1},
        {"the end dragged past the cut's end", 251, {400}, 2, 0, 8, 1},
        {"the end dragged past the start", 251, {-300}, 2, 0, 0.5, 1},
        {"the start handle dragged later", 96, {80}, 4, 2, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(music(2, 0, 4));
        model().select(RecordingEditorModel::Selection::clip, model().clips().front().id);
        const std::size_t before = steps();
        // The drag shows only while it lasts.
        mouse(QEvent::MouseButtonPress, {c.pressX, 15}, Qt::LeftButton);
        for (const double dx : c.by)
            mouse(QEvent::MouseMove, {c.pressX + dx, 15}, Qt::LeftButton);
        // The model still has the old start here: the drag is the view's own until the release.
        EXPECT_EQ(current()->start, 2);
        mouse(QEvent::MouseButtonRelease, {c.pressX + c.by.back(), 15}, Qt::NoButton);
        EXPECT_FALSE(view().moving() || view().trimming());
        EXPECT_NEAR(current()->start, c.start, 1e-9);
        EXPECT_NEAR(current()->from, c.from, 1e-9);
        EXPECT_NEAR(current()->to, c.to, 1e-9);
        EXPECT_EQ(steps() - before, c.steps);
    }
    // A click selects the music: nothing else is selected and the audio tab is in front.
    set(music(2, 0, 4));
    model().select(RecordingEditorModel::Selection::clip, model().clips().front().id);
    drag({150, 15}, {});
    EXPECT_FALSE(model().selected(RecordingEditorModel::Selection::clip).has_value());
    EXPECT_EQ(model().sidebar(), RecordingEditorSidebar::audio);
}

TEST_F(MusicTrackTest, ADroppedAudioFileIsImportedWhereItLandsAndAnythingElseIsRefused)
{
    // Not a file at all: the drag is not taken.
    EXPECT_FALSE(drop({QUrl("https://example.com/song.mp3")}, {100, 15}));

    // A file that is no audio: refused with the reason, nothing changes.
    const QString notes = QDir(root()).filePath("Notes.txt");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("words");
    file.close();
    // The row takes this local file too; whether it is audio is found out by the import, so the
    // drop is accepted and the refusal comes later as a message.
    EXPECT_TRUE(drop({QUrl::fromLocalFile(notes)}, {100, 15}));
    landed();
    EXPECT_TRUE(testing_support::waitUntil(
        [] { return CaptureToast::shared().lastMessage().has_value(); }));
    EXPECT_EQ(CaptureToast::shared().lastMessage(),
              "This file can't be used: choose an MP3, M4A, WAV or AIFF file.");
    EXPECT_FALSE(current().has_value());

    // A WAV dropped at 4 s (x = 174), then another left of the origin, which goes at 0.
    const QString song = audio_testing::writeWav(QDir(root()).filePath("Song.wav"), 3);
    // The web address is passed over and the local file behind it is used. x = 174 is (174 − 14) /
    // 40 = 4 s.
    EXPECT_TRUE(drop({QUrl("https://example.com/x"), QUrl::fromLocalFile(song)}, {174, 15}));
    landed();
    EXPECT_TRUE(testing_support::waitUntil([&] { return current().has_value(); }));
    EXPECT_NEAR(current()->start, 4, 1e-9);
    EXPECT_EQ(current()->name, "Song.wav");
    // x = 5 is left of the origin, −0.225 s, and goes to 0. Music is already there at 4 s, so the
    // place of the drop wins over the start of the music it replaces.
    EXPECT_TRUE(drop({QUrl::fromLocalFile(song)}, {5, 15}));
    landed();
    EXPECT_TRUE(testing_support::waitUntil([&] { return current()->start == 0; }));
}

TEST_F(MusicTrackTest, TheMenuAndTheTooltipsFollowTheMusic)
{
    QMenu empty;
    RecordingMusicMenu::fill(empty, model());
    EXPECT_TRUE(empty.actions().isEmpty());
    EXPECT_EQ(view().toolTipAt({100, 15}), "Drop an audio file here to put it on the Audio track");

    set(music(2, 0, 4));
    QMenu menu;
    RecordingMusicMenu::fill(menu, model());
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, QStringList({"Audio track settings", "Replace the audio file…", "-", "Mute",
                                  "Delete track"}));
    // The bar runs from 94 to 254 for 2 … 6 s: 150 is on its body, while 96 and 251 lie on the
    // handles, 2 and 3 points inside its ends.
    EXPECT_EQ(view().toolTipAt({150, 15}), "Click for its settings, drag to move it");
    EXPECT_EQ(view().toolTipAt({96, 15}), "Drag to change where the audio starts");
    EXPECT_EQ(view().toolTipAt({251, 15}), "Drag to change where the audio ends");
    EXPECT_EQ(view().accessibleName(), "Audio track: Song.wav");

    RecordingMusicTrackHeader header(model());
    const auto dimmed = [&] {
        // The header has to carry an opacity effect even when it is not dimmed: the cast gives
        // null for none or another kind, and the result is used at once.
        return qobject_cast<QGraphicsOpacityEffect*>(header.graphicsEffect())->opacity();
    };
    EXPECT_EQ(dimmed(), 1);
    menu.findChild<QAction*>("musicMute")->trigger();
    EXPECT_TRUE(current()->level.muted);
    EXPECT_EQ(dimmed(), 0.5);
    menu.findChild<QAction*>("musicDelete")->trigger();
    EXPECT_FALSE(current().has_value());
    model().undo();
    // The undo takes back the deletion alone: the mute was a step before it and stays.
    EXPECT_TRUE(current()->level.muted);
}

TEST_F(MusicTrackTest, APictureOfTheRowWithItsBarAndFadesDimmedWholeWhileMuted)
{
    const QString song = audio_testing::writeWav(QDir(root()).filePath("Evening Theme.wav"), 8);
    // Music from 1 s for 8 s fills x = 54 to 374 of the row, both ends inside the cut, so both
    // fades are in the picture.
    ASSERT_TRUE(audio_testing::importInto(model(), song, 1));
    model().changeMusic(false, [](RecordingMusic& m) { m.fadeOut = 1.5; });
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    view().grab().save(testing_support::buildPath(u"screenshots/music-track.png"));
    model().muteMusic(true);
    view().grab().save(testing_support::buildPath(u"screenshots/music-track-muted.png"));

    // A drag over the muted row: its outline is dimmed with the rest of the row.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(song)});
    QDragEnterEvent enter(QPoint(20, 15), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view(), &enter);
    ASSERT_TRUE(view().dropping());
    const QImage shown = view().grab().toImage();
    const QColor outline = shown.pixelColor(shown.width() / 2, 1);
    const QColor accent = Brand::accent();
    // The three channel differences are added up: an outline in the full accent colour would give
    // about 0, and more than 40 shows it dimmed.
    EXPECT_GT(std::abs(outline.red() - accent.red()) + std::abs(outline.green() - accent.green()) +
                  std::abs(outline.blue() - accent.blue()),
              40);
    QDragLeaveEvent leave;
    QApplication::sendEvent(&view(), &leave);
}

} // namespace music_track_test
