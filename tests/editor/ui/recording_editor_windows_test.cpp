/*
 * Opens packages in editor windows and checks the life of such a window: its placement, the
 * matching of packages to windows, renaming, closing with unsaved edits, deletion, repair and the
 * layers over the preview. The fixture ties a library to the controller, so a rename or a move to
 * the Trash reaches the open window. Saving runs on RecordingEditorFiles::saveQueue() and windows
 * are deleted some time after they close, so tests drain the queue or wait on a QPointer before
 * looking at the result. Two tests own their window directly, because they destroy it while it is
 * shown.
 */
#include "editor/editor_packages.h"
#include "editor/tracks/canvas/ui/recording_canvas_bar.h"
#include "editor/tracks/canvas/ui/recording_canvas_panel.h"
#include "editor/tracks/captions/ui/recording_caption_handles.h"
#include "editor/tracks/captions/ui/recording_caption_track_view.h"
#include "editor/tracks/captions/ui/recording_captions_panel.h"
#include "editor/tracks/text/ui/recording_text_handles.h"
#include "editor/tracks/zoom/ui/recording_zoom_track_view.h"
#include "editor/ui/recording_editor_panels.h"
#include "editor/ui/recording_sidebar.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_window.h"
#include "recorder/recording_package.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "platform/user_defaults.h"
#include "support/ordinary_user.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(RecordingEditorPlacementTest, SavedFramesOnlyWhenUsableElseTheDefault)
{
    using RecordingEditorPlacement::frame;
    const QRectF wide(0, 0, 1440, 900);
    // The default is 1120 x 780 in the middle of the display: (1440 - 1120) / 2 = 160 and (900 -
    // 780) / 2 = 60.
    EXPECT_EQ(frame(wide, std::nullopt), QRectF(160, 60, 1120, 780));
    // A saved 700 x 500 is too small and one at (5000, 5000) is off the display, so both give way
    // to the default.
    EXPECT_EQ(frame(wide, QRectF(10, 10, 700, 500)), QRectF(160, 60, 1120, 780));
    EXPECT_EQ(frame(wide, QRectF(5000, 5000, 900, 700)), QRectF(160, 60, 1120, 780));
    // A display too small for the default keeps 40 free in each direction: 1000 x 700 gives 960 x
    // 660. At 700 wide that would be 660, but the frame takes the full 700.
    EXPECT_EQ(frame(QRectF(0, 0, 1000, 700), std::nullopt).size(), QSizeF(960, 660));
    EXPECT_EQ(frame(QRectF(0, 0, 700, 900), std::nullopt).width(), 700);
    // The width 2000 is cut to the display's 1440, which moves x from 1000 to 0. The top stays at
    // 100, since 100 + 800 just fits into 900.
    EXPECT_EQ(frame(wide, QRectF(1000, 100, 2000, 800)), QRectF(0, 100, 1440, 800));
    EXPECT_EQ(frame(wide, QRectF(30, 40, 800, 600)), QRectF(30, 40, 800, 600));
}

class EditorWindowsTest : public testing_support::SimDesktopTest {
protected:
    EditorWindowsTest()
    {
        // The library tells this controller of renames and closes, as the program's does.
        library_.library().setEditor(
            {[this](const QString& package, bool exportSheet) {
                 controller_.open(QUrl::fromLocalFile(package), exportSheet);
             },
             [this](const QString& from, const QString& to) { controller_.moved(from, to); },
             [this](const QString& package) { controller_.close(QUrl::fromLocalFile(package)); }});
    }
    // Waits for a problem as well as for success, so that tests of damaged packages can use it
    // too; a test that needs a loaded model has to check that itself. Returns null if there is no
    // window.
    RecordingEditorWindow* openLoaded(const QString& package)
    {
        controller_.open(QUrl::fromLocalFile(package), false);
        RecordingEditorWindow* window = controller_.window(package);
        EXPECT_TRUE(window);
        if (!window)
            return nullptr;
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return window->model().isLoaded() || window->model().problem(); }));
        return window;
    }
    // The window is deleted after closing, so the pointer passed in must not be used once this
    // returns. The QPointer turns null when the deletion has happened.
    void closeAndRelease(RecordingEditorWindow* window)
    {
        QPointer<RecordingEditorWindow> guard(window);
        window->close();
        EXPECT_TRUE(testing_support::waitUntil([&] { return guard.isNull(); }));
    }

    // Declared before library_, so it is destroyed after the library whose callbacks use it.
    RecordingEditorController controller_;
    editor_testing::InstalledLibrary library_{root()};
};

TEST_F(EditorWindowsTest, OneWindowPerPackageWhateverFormOfItsPath)
{
    const QString package = editor_testing::makePackage(root(), "Once");
    RecordingEditorWindow* window = openLoaded(package);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Once"));
    // The same package written in another way: this test never makes the folder x, so the path has
    // to be reduced as text, not looked up on the disk.
    const QString other = QDir(root()).filePath("x/../Once.tavelincapture/.");
    controller_.open(QUrl::fromLocalFile(other), false);
    EXPECT_EQ(controller_.count(), 1);
    EXPECT_EQ(controller_.window(other), window);

    // A change waiting for its save is written when the window closes.
    window->model().showPointer(false);
    closeAndRelease(window);
    EXPECT_EQ(controller_.count(), 0);
    // The save runs on this queue, so the file is read once the queue has been emptied.
    RecordingEditorFiles::saveQueue().drain();
    EXPECT_FALSE(editor_testing::readProject(package).edits.value("showPointer").toBool());
}

TEST_F(EditorWindowsTest, RenamingFromTheTitleReKeysTheWindow)
{
    const QString package = editor_testing::makePackage(root(), "Before");
    RecordingEditorWindow* window = openLoaded(package);
    ASSERT_TRUE(window);
    auto* field = window->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    field->setText(QStringLiteral("After"));
    // setText() does not emit editingFinished(), so the test gives the signal that starts the
    // rename by hand.
    emit field->editingFinished();
    const QString renamed = QDir(root()).filePath("After.tavelincapture");
    EXPECT_TRUE(testing_support::waitUntil([&] { return !window->model().renaming(); }));
    EXPECT_EQ(controller_.window(renamed), window);
    // The old path must lead nowhere, or opening a new package there would bring up this window.
    EXPECT_FALSE(controller_.window(package));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("After"));
    closeAndRelease(window);
}

TEST_F(EditorWindowsTest, AnOpenedPackageIsRememberedAndEventsAreWatchedWhileAnEditorIsOpen)
{
    QDir().mkpath(QDir(root()).filePath("elsewhere"));
    const QString first = editor_testing::makePackage(QDir(root()).filePath("elsewhere"), "First");
    const QString second = editor_testing::makePackage(root(), "Second");
    EXPECT_FALSE(controller_.watchingEvents());
    RecordingEditorWindow* one = openLoaded(first);
    ASSERT_TRUE(one);
    EXPECT_TRUE(controller_.watchingEvents());
    // The index keeps the path in the library's standard form, so the expected one is put through
    // standardised() as well.
    EXPECT_EQ(library_.index(), QStringList{RecordingLibrary::standardised(first)});
    RecordingEditorWindow* two = openLoaded(second);
    ASSERT_TRUE(two);
    EXPECT_EQ(library_.index().size(), 2);

    // Keys still reach the editor's fields.
    auto* field = two->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_EQ(field->text(), QStringLiteral("Secondx"));
    field->setText(QStringLiteral("Second"));

    closeAndRelease(one);
    // One editor is still open, so the watch must go on; it ends with the last one.
    EXPECT_TRUE(controller_.watchingEvents());
    closeAndRelease(two);
    EXPECT_FALSE(controller_.watchingEvents());
    RecordingEditorWindow* again = openLoaded(first);
    ASSERT_TRUE(again);
    EXPECT_TRUE(controller_.watchingEvents());
    EXPECT_EQ(library_.index().size(), 2);
    closeAndRelease(again);
}

TEST_F(EditorWindowsTest, TheLibrarysTrashClosesTheEditorFirst)
{
    const QString package = editor_testing::makePackage(root(), "Going");
    RecordingEditorWindow* window = openLoaded(package);
    ASSERT_TRUE(window);
    QPointer<RecordingEditorWindow> guard(window);
    bool moved = false;
    // The library has the editor closed through the callback set in the fixture's constructor.
    // moved takes over done, so a move reported as failed lets the wait below run out.
    library_.library().moveToTrash(package, [&](bool done) { moved = done; });
    EXPECT_TRUE(testing_support::waitUntil([&] { return moved && guard.isNull(); }));
    EXPECT_EQ(controller_.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(package));
}

TEST_F(EditorWindowsTest, DeleteProjectAsksInTheBoxsTextAndTrashesOnlyOnDelete)
{
    const QString package = editor_testing::makePackage(root(), "Asked");
    RecordingEditorWindow* window = openLoaded(package);
    ASSERT_TRUE(window);
    QPointer<RecordingEditorWindow> guard(window);
    // Clicks the button with this text, as a user would find it, and fails the test if there is
    // none, so a renamed button does not pass unseen.
    const auto answer = [](QMessageBox* question, const char* text) {
        for (QAbstractButton* button : question->buttons())
            if (button->text() == QLatin1String(text))
                return button->click();
        ADD_FAILURE() << "no " << text;
    };
    window->topButton(RecordingEditorWindow::TopButton::remove)->click();
    QPointer<QMessageBox> question = window->findChild<QMessageBox*>();
    ASSERT_TRUE(question);
    // Its title bar shows the program's name alone, which a narrow box does not cut.
    EXPECT_TRUE(question->windowTitle().isEmpty()) << question->windowTitle().toStdString();
    EXPECT_EQ(question->text(), "Delete this project?");
    EXPECT_EQ(question->informativeText(), "It goes to the Trash.");
    answer(question, "Cancel");
    // The box is deleted with a delay, and this delivers just such deletions without running the
    // event loop; question then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(question);
    EXPECT_TRUE(QFileInfo::exists(package));
    ASSERT_TRUE(guard);
    EXPECT_TRUE(guard->isVisible());
    // Esc is the box's Cancel.
    question = window->askToTrash();
    QTest::keyClick(question, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QFileInfo::exists(package));
    ASSERT_TRUE(guard);
    question = window->askToTrash();
    ASSERT_TRUE(question);
    answer(question, "Delete");
    EXPECT_TRUE(testing_support::waitUntil([&] { return guard.isNull(); }));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !QFileInfo::exists(package); }));
}

TEST_F(EditorWindowsTest, ClosingAfterAFailedSaveAsksUntilTheEditsAreSafe)
{
    // A superuser writes in spite of the permissions, and the save would then not fail.
    TAVELIN_RUN_AS_ORDINARY_USER();
    const QString package = editor_testing::makePackage(root(), "Stuck");
    RecordingEditorWindow* window = openLoaded(package);
    ASSERT_TRUE(window);
    // Read and search rights without write: the package stays readable, but no file can be created
    // or replaced in it.
    QFile::setPermissions(package, QFile::ReadOwner | QFile::ExeOwner);
    window->model().showPointer(false);
    // Moves the simulated clock on so that the delayed save becomes due; the save then runs on the
    // queue, and its result comes back as the saved signal.
    advance(500ms);
    QSignalSpy saved(&window->model(), &RecordingEditorModel::saved);
    RecordingEditorFiles::saveQueue().drain();
    ASSERT_TRUE(testing_support::waitUntil([&] { return saved.count() > 0; }));
    ASSERT_TRUE(window->model().unsaved());

    // The first close() takes cancel. The second takes tryAgain, which fails again on the
    // read-only package and so asks once more, and gets saveCopy: three questions for two calls.
    QList<RecordingEditorWindow::CloseAnswer> answers{RecordingEditorWindow::CloseAnswer::cancel,
                                                      RecordingEditorWindow::CloseAnswer::tryAgain,
                                                      RecordingEditorWindow::CloseAnswer::saveCopy};
    int asked = 0;
    // The save queue is held from the answer "Save a Copy…" on.
    QSemaphore held;
    // When the answer is saveCopy, a job that waits on the semaphore goes into the serial queue
    // first, so the copy queued after it cannot be written until held.release(). That gives the
    // test time to look at the window in between.
    window->setCloseAnswerForTests([&] {
        ++asked;
        const RecordingEditorWindow::CloseAnswer answer = answers.takeFirst();
        if (answer == RecordingEditorWindow::CloseAnswer::saveCopy)
            RecordingEditorFiles::saveQueue().async([&held] { held.acquire(); });
        return answer;
    });
    window->setCopyFolderForTests([this] { return root(); });
    EXPECT_FALSE(window->close());
    EXPECT_EQ(controller_.count(), 1);
    // The copy is written on the save queue: the window stays, asking nothing more, until it
    // has been written, and then closes by itself.
    QPointer<RecordingEditorWindow> guard(window);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(guard);
    EXPECT_FALSE(QFileInfo::exists(QDir(root()).filePath("Stuck 2.tavelincapture")));
    held.release();
    EXPECT_TRUE(testing_support::waitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(asked, 3);
    // "Stuck" is taken in this folder, so the copy gets the next free name, "Stuck 2".
    const RecordingProject copy = editor_testing::readProject(QDir(root()).filePath("Stuck 2.tavelincapture"));
    EXPECT_FALSE(copy.edits.value("showPointer").toBool());
    // Gives the write right back, without which the files inside the package could not be removed.
    QFile::setPermissions(package, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A window destroyed while shown, its name field holding the keyboard, renames nothing: the
// field gives the keyboard up only after the model has gone.
TEST_F(EditorWindowsTest, AWindowDestroyedWhileItsNameHasTheKeyboardRenamesNothing)
{
    const QString package = editor_testing::makePackage(root(), "Typed");
    // Made without the controller, so that the test owns the window and chooses the moment of its
    // destruction; load() has to be called by hand for the same reason.
    auto window =
        std::make_unique<RecordingEditorWindow>(std::make_unique<RecordingEditorModel>(package));
    window->model().load();
    ASSERT_TRUE(testing_support::waitUntil([&] { return window->model().isLoaded(); }));
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* field = window->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    field->setFocus();
    ASSERT_TRUE(testing_support::waitUntil([&] { return field->hasFocus(); }));
    // The new name is in the field but not yet confirmed. Losing the focus emits
    // editingFinished(), so the destruction itself could set off a rename.
    field->setText(QStringLiteral("Renamed"));
    window.reset();
    EXPECT_TRUE(QFileInfo::exists(package));
    EXPECT_FALSE(QFileInfo::exists(QDir(root()).filePath("Renamed.tavelincapture")));
}

TEST_F(EditorWindowsTest, AShownWindowHidesItsRowsWhileItsModelIsStillThere)
{
    // The rows read the model as they are hidden (a drag in progress ends there).
    const QString package = editor_testing::makePackage(
        root(), "Hidden rows", 3, {{"zoom", QJsonObject{{"zooms", QJsonArray{QJsonObject{{"start", 1}, {"end", 2}}}}}}});
    auto window = std::make_unique<RecordingEditorWindow>(std::make_unique<RecordingEditorModel>(package));
    window->model().load();
    ASSERT_TRUE(testing_support::waitUntil([&] { return window->model().isLoaded(); }));
    window->show();
    ASSERT_TRUE(testing_support::waitUntil([&] {
        QCoreApplication::processEvents();
        auto* row = window->findChild<RecordingZoomTrackView*>();
        return row && row->isVisible();
    }));
    // Notes, at the moment the row is first hidden, whether the model still exists. The QPointer
    // turns null when the model is destroyed, so asking it is allowed even then.
    class HideWatch final : public QObject {
    public:
        explicit HideWatch(RecordingEditorModel& model) : model_(&model) {}
        // Empty until the first Hide, so that a row that was never hidden is told apart from a
        // model that was gone.
        std::optional<bool> modelThere;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide && !modelThere)
                modelThere = !model_.isNull();
            // false passes the event on, so the row still handles its own hiding.
            return false;
        }

    private:
        QPointer<RecordingEditorModel> model_;
    } watch(window->model());
    window->findChild<RecordingZoomTrackView*>()->installEventFilter(&watch);
    window.reset();
    ASSERT_TRUE(watch.modelThere);
    EXPECT_TRUE(*watch.modelThere);
}

TEST_F(EditorWindowsTest, ADamagedPackageShowsItsMessageAndRepair)
{
    const QString package = editor_testing::makePackage(root(), "Damaged");
    QFile::remove(QDir(package).filePath("project.json"));
    RecordingEditorWindow* window = openLoaded(package);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->model().problem(),
              RecordingEditorModel::text(RecordingEditorModel::LoadProblem::damaged));
    QPushButton* repair = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Repair"))
            repair = button;
    ASSERT_TRUE(repair);
    EXPECT_FALSE(repair->isHidden());
    repair->click();
    // The repair goes on to load the package in the same window, with no second open().
    EXPECT_TRUE(testing_support::waitUntil([&] { return window->model().isLoaded(); }));
    closeAndRelease(window);
}

// The frame is remembered for the window's display as soon as it moves or is resized, not only
// when it closes, and a new editor on that display takes it.
TEST_F(EditorWindowsTest, MovesAndResizesAreRememberedAtOnce)
{
    const QString package = editor_testing::makePackage(root(), "Placed");
    RecordingEditorWindow* window = openLoaded(package);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->screen());
    // Frames are stored by display, under a number made from the screen's name; a number made in
    // another way would find nothing here.
    const quint32 display = quint32(qHash(window->screen()->name()));
    const QRect visible = window->screen()->availableGeometry();
    const auto rememberedNow = [&] {
        const std::optional<QRectF> saved = RecordingEditorPlacement::saved(display);
        return saved && saved->toRect() == window->geometry();
    };

    const QRect moved(visible.x() + 7, visible.y() + 5, 760, 560);
    window->setGeometry(moved);
    EXPECT_TRUE(testing_support::waitUntil([&] { return window->geometry() == moved; }));
    EXPECT_TRUE(testing_support::waitUntil(rememberedNow));

    // The window starts 7 pixels in from the left, so the width is held to what is left of the
    // display: 780 if there is room, 753 on a display 760 wide.
    const QRect resized(moved.topLeft(), QSize(std::min(780, visible.width() - 7), 570));
    window->setGeometry(resized);
    EXPECT_TRUE(testing_support::waitUntil([&] { return window->geometry() == resized; }));
    EXPECT_TRUE(testing_support::waitUntil(rememberedNow));

    closeAndRelease(window);
    RecordingEditorWindow* again = openLoaded(package);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->geometry(), resized);
    closeAndRelease(again);
}

// A package whose movie was cut short says at once which file it is and where it ends, in the
// window's own text colours; an intact one says nothing.
TEST_F(EditorWindowsTest, AMovieCutShortIsSaidAtLoadInTheWindowsTextColours)
{
    const QString intact = editor_testing::makePackage(root(), "Whole", 3);
    RecordingEditorWindow* whole = openLoaded(intact);
    ASSERT_TRUE(whole && whole->model().isLoaded());
    EXPECT_TRUE(whole->damageLabel()->isHidden());
    closeAndRelease(whole);

    // The recording was 9 s long; its movie ends at 3 s.
    const QString cut = editor_testing::makePackage(root(), "Cut", 3);
    RecordingProject project = editor_testing::readProject(cut);
    // The project now claims 9 s while the movie still has 3, which is the mismatch the load has
    // to notice.
    project.duration = 9;
    QString error;
    ASSERT_TRUE(RecordingPackage::write(project, cut, &error)) << error.toStdString();
    RecordingEditorWindow* window = openLoaded(cut);
    ASSERT_TRUE(window && window->model().isLoaded());
    window->show();
    QLabel* line = window->damageLabel();
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(),
              "“recording.mov” is damaged: it ends at 0:03 of 0:09. The rest of the recording can't be played "
              "or exported.");
    // An empty style sheet and the plain WindowText role mean that the colour comes from the
    // window's palette and changes with it.
    EXPECT_TRUE(line->styleSheet().isEmpty());
    EXPECT_EQ(line->palette().color(QPalette::WindowText), window->palette().color(QPalette::WindowText));
    EXPECT_EQ(line->foregroundRole(), QPalette::WindowText);
    closeAndRelease(window);
}

namespace {

TEST_F(EditorWindowsTest, ThePreviewQualitySwitchSetsTheQualityThatTheNextEditorStartsWith)
{
    const QString package = editor_testing::makePackage(root(), "Sharp");
    RecordingEditorWindow* window = openLoaded(package);
    ASSERT_TRUE(window && window->model().isLoaded());
    QToolButton* full = nullptr;
    QToolButton* half = nullptr;
    // Both halves of the switch carry the same tooltip, which finds them among the window's tool
    // buttons; the text then tells "Full" from the other.
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (button->toolTip() != QLatin1String("Preview quality"))
            continue;
        (button->text() == QLatin1String("Full") ? full : half) = button;
    }
    ASSERT_TRUE(full && half);
    EXPECT_TRUE(full->isChecked());
    half->click();
    EXPECT_EQ(window->model().quality(), RecordingPreviewQuality::half);
    EXPECT_TRUE(half->isChecked() && !full->isChecked());
    // The choice is kept in the user's defaults as text, where the next editor picks it up.
    EXPECT_EQ(platform::Platform::current().defaults().value("TavelinCaptureEditorQuality").toString(), "half");
    // The model's own change moves the switch too.
    window->model().setQuality(RecordingPreviewQuality::full);
    EXPECT_TRUE(full->isChecked());
    // Back to half, which is not what the first editor started with, so the second window must
    // have it from the stored value.
    window->model().setQuality(RecordingPreviewQuality::half);
    closeAndRelease(window);

    const QString other = editor_testing::makePackage(root(), "Next");
    RecordingEditorWindow* next = openLoaded(other);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->model().quality(), RecordingPreviewQuality::half);
    closeAndRelease(next);
}

} // namespace

TEST_F(EditorWindowsTest, TheCanvasTabShowsTheCanvasPanelAndTheBarIsOverThePreview)
{
    const QString package = editor_testing::makePackage(root(), "Canvas");
    RecordingEditorWindow* window = openLoaded(package);
    ASSERT_TRUE(window);
    window->resize(1120, 780);
    window->show();
    // No tab has been picked: a new window starts with the canvas panel.
    auto* panel = qobject_cast<RecordingCanvasPanel*>(window->sidebar().shownPanel());
    ASSERT_TRUE(panel);
    auto* bar = window->findChild<RecordingCanvasBar*>();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisibleTo(window));

    panel->findChild<QAbstractButton*>("background-gradient")->click();
    auto* padding = panel->findChild<QSlider*>("slider-padding");
    // From down to up counts as one drag: the values 500 and 750 make a single undo step, and with
    // the background's click before it there are two.
    padding->setSliderDown(true);
    padding->setValue(500);
    padding->setValue(750);
    padding->setSliderDown(false);
    // The slider runs in steps of 0.0004: 750 stands for 0.3 and 200 for 0.08.
    EXPECT_EQ(window->model().canvas().padding, 0.3);
    EXPECT_EQ(window->model().history().undoStack.size(), 2u);
    QCoreApplication::processEvents();
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    window->grab().save(testing_support::buildPath(u"screenshots/editor-window-canvas-panel.png"));
    // Undo passes over the value 500 in the middle and goes straight to the padding before the
    // drag.
    window->model().undo();
    EXPECT_EQ(window->model().canvas().padding, 0.08);
    EXPECT_EQ(padding->value(), 200);
    closeAndRelease(window);
}

TEST_F(EditorWindowsTest, CaptionsShowOnTheTimelineInTheirTabAndOverThePreview)
{
    const QUuid id = QUuid::createUuid();
    const QJsonObject caption{{"id", id.toString(QUuid::WithoutBraces)}, {"start", 0.5}, {"end", 2.5},
                              {"words", QJsonArray{QJsonObject{{"text", "Hello"}, {"start", 0.5}, {"end", 1.5}},
                                                   QJsonObject{{"text", "everyone"}, {"start", 1.5}, {"end", 2.5}}}}};
    const QString package = editor_testing::makePackage(root(), "Captioned", 3,
                                                        {{"captions", QJsonObject{{"captions", QJsonArray{caption}}}}});
    RecordingEditorWindow* window = openLoaded(package);
    ASSERT_TRUE(window);
    window->resize(1120, 780);
    window->show();
    RecordingEditorModel& model = window->model();
    // One caption row and one handle, however many controllers were made before.
    EXPECT_EQ(window->findChildren<RecordingCaptionTrackView*>().size(), 1u);
    ASSERT_EQ(window->findChildren<RecordingCaptionHandles*>().size(), 1u);
    // 1 s lies within the caption's 0.5 to 2.5 s, so the caption is on the preview when its
    // handles are asked for their target.
    model.seek(1);
    model.select(RecordingEditorModel::Selection::caption, id);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.sidebar(), RecordingEditorSidebar::captions);
    auto* panel = qobject_cast<RecordingCaptionsPanel*>(window->sidebar().shownPanel());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->editor());
    auto* handles = window->findChild<RecordingCaptionHandles*>();
    const std::optional<QRectF> target = handles->target();
    ASSERT_TRUE(target);
    // The caption's layer takes presses on its caption only; beside it they reach the layers below.
    QWidget* preview = handles->parentWidget();
    ASSERT_TRUE(preview);
    // childAt() finds the widget that Qt would give a press at that point. The target is in the
    // layer's own coordinates, hence mapTo().
    EXPECT_EQ(preview->childAt(handles->mapTo(preview, target->center().toPoint())), handles);
    EXPECT_NE(preview->childAt(handles->mapTo(preview, QPoint(20, 20))), handles);
    EXPECT_TRUE(window->findChild<RecordingTextHandles*>());
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    window->grab().save(testing_support::buildPath(u"screenshots/editor-window-captions.png"));
    closeAndRelease(window);
}

TEST_F(EditorWindowsTest, EachFamilysHandlesAreOneLayerHoweverManyControllersWereMade)
{
    // The fixture's controller exists already, so the count is complete; a second controller that
    // registered the same families again would raise it.
    const size_t layers = RecordingEditorPanels::handles().size();
    const RecordingEditorController another;
    EXPECT_EQ(RecordingEditorPanels::handles().size(), layers);
    RecordingEditorWindow* window = openLoaded(editor_testing::makePackage(root(), "Layers", 3));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->findChildren<RecordingTextHandles*>().size(), 1u);
    EXPECT_EQ(window->findChildren<RecordingCaptionHandles*>().size(), 1u);
    closeAndRelease(window);
}

TEST_F(EditorWindowsTest, APressReachesTheTopmostLayerWithAnItemUnderThePointer)
{
    // A layer under the texts' and the captions', with an item of its own in its top left corner.
    struct Probe final : QWidget {
        // The mask limits both painting and presses to the 40 x 40 corner, so elsewhere a press
        // passes through the probe.
        explicit Probe(QWidget* parent) : QWidget(parent) { setMask(QRegion(0, 0, 40, 40)); }
        void mousePressEvent(QMouseEvent* event) override
        {
            ++presses;
            event->accept();
        }
        int presses = 0;
    };
    // The families are copied out before reset() empties the registry, then added again after the
    // probe. The order of adding is the order of stacking, so the probe ends up at the bottom.
    const std::vector<RecordingEditorPanels::Panel> families = RecordingEditorPanels::handles();
    RecordingEditorPanels::reset();
    // Runs on any way out, a failed ASSERT included, so the probe does not turn up in the windows
    // of later tests.
    const auto forget = qScopeGuard([] { RecordingEditorPanels::reset(); });
    // The probe is made later, when the window is built, so the callback and the test share this
    // pointer. It also turns null once the probe has been deleted with its window.
    const auto made = std::make_shared<QPointer<Probe>>();
    RecordingEditorPanels::addHandles([made](RecordingEditorModel&, QWidget* parent) {
        *made = new Probe(parent);
        return made->data();
    });
    for (const RecordingEditorPanels::Panel& handles : families)
        RecordingEditorPanels::addHandles(handles);

    const QUuid caption = QUuid::createUuid();
    const QJsonObject word{{"text", "Hello"}, {"start", 0.5}, {"end", 2.5}};
    const QJsonObject captions{{"captions", QJsonArray{QJsonObject{{"id", caption.toString(QUuid::WithoutBraces)},
                                                                   {"start", 0.5},
                                                                   {"end", 2.5},
                                                                   {"words", QJsonArray{word}}}}}};
    const QUuid text = QUuid::createUuid();
    const QJsonObject texts{
        {"shown", true},
        {"texts", QJsonArray{QJsonObject{
                      {"id", text.toString(QUuid::WithoutBraces)}, {"start", 0.2}, {"end", 2.8}, {"content", "Moved"}}}}};
    RecordingEditorWindow* window = openLoaded(
        editor_testing::makePackage(root(), "Stacked", 3, {{"captions", captions}, {"texts", texts}}));
    ASSERT_TRUE(window);
    window->resize(1120, 780);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    RecordingEditorModel& model = window->model();
    // At 1.5 s both the text (0.2 to 2.8) and the caption (0.5 to 2.5) are on the preview.
    model.seek(1.5);
    model.select(RecordingEditorModel::Selection::text, text);
    QCoreApplication::processEvents();
    Probe* probe = *made;
    auto* textHandles = window->findChild<RecordingTextHandles*>();
    auto* captionHandles = window->findChild<RecordingCaptionHandles*>();
    ASSERT_TRUE(probe && textHandles && captionHandles);
    ASSERT_EQ(textHandles->shown().size(), 1u);
    ASSERT_TRUE(captionHandles->target());
    // Presses go to the native window, not to a widget, so that Qt itself picks the layer under
    // the pointer, which is what is tested.
    QWindow* screen = window->windowHandle();
    const auto at = [window](const QWidget* view, QPointF point) { return view->mapTo(window, point.toPoint()); };

    // The text, under the captions' layer, is dragged.
    const auto across = [&model] { return model.effects().texts.items.first().toObject().value("x").toDouble(); };
    const double before = across();
    const QPoint from = at(textHandles, textHandles->shown().front().second.center());
    const size_t steps = model.history().undoStack.size();
    QTest::mousePress(screen, Qt::LeftButton, {}, from);
    QTest::mouseMove(screen, from + QPoint(20, 0));
    QTest::mouseMove(screen, from + QPoint(60, 0));
    QTest::mouseRelease(screen, Qt::LeftButton, {}, from + QPoint(60, 0));
    EXPECT_GT(across(), before + 0.01);
    EXPECT_EQ(model.history().undoStack.size(), steps + 1);

    // The caption on top takes its own presses; the probe under both takes those on its item.
    QTest::mouseClick(screen, Qt::LeftButton, {}, at(captionHandles, captionHandles->target()->center()));
    EXPECT_EQ(model.selected(RecordingEditorModel::Selection::caption), caption);
    EXPECT_EQ(probe->presses, 0);
    // (10, 10) is inside the probe's mask and away from the text and the caption, whose layers let
    // the press through.
    QTest::mouseClick(screen, Qt::LeftButton, {}, at(probe, QPointF(10, 10)));
    EXPECT_EQ(probe->presses, 1);
    closeAndRelease(window);
}
