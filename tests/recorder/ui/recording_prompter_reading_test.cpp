/*
 * Checks the prompter from its arithmetic outwards: placement and slider rounding as plain
 * functions, then the reading page alone, then the panel and its controller on two simulated
 * displays. The model is the state they share: a key, a click or a recorder phase changes it, and
 * the tests read the outcome from the model or from what the widgets show. Time moves only when a
 * test advances the scheduler, so scrolling, delayed saves and later turns come at exact moments.
 * Several tests also save pictures to look at, which are not compared with earlier ones.
 */
#include "brand/brand.h"
#include "platform/clock.h"
#include "platform/manual_scheduler.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_panel_windows.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_windows.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_privacy.h"
#include "recorder/recording_prompter.h"
#include "recorder/ui/recording_prompter_panel.h"
#include "recorder/ui/recording_prompter_reading.h"
#include "recorder/ui/recording_prompter_view.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Makes the folder on each call, so that a test run by itself can save its pictures too.
QDir prompterPictureFolder()
{
    QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    return folder;
}

QRectF placed(std::optional<QRectF> saved, QRectF visible)
{
    return RecordingPrompterPlacement::frame(saved, visible);
}

TEST(RecordingPrompterPlacementTest, DefaultsToTheTopMiddleAndTakesASavedPlaceThatFits)
{
    // Rectangles are in screen space with y pointing up, so the top is y plus height. By default
    // the panel is 560 by 240, centred, 8 below the top: x is (1440 - 560) / 2 = 440 and y is 25 +
    // 875 - 8 - 240 = 652. A display of 500 leaves 20 at each side, so 460 wide. The width does
    // not go below 340, which on a display of 300 starts at (300 - 340) / 2 = -20.
    const struct {
        const char* name;
        // A saved place is dropped for the default when it is too narrow, too low or wholly off
        // the display. Otherwise it is kept, shrunk to the display and moved inside: x 1300 with a
        // width of 400 would end at 1700, so on a display of 1440 it becomes 1040.
        std::optional<QRectF> saved;
        QRectF visible;
        QRectF frame;
    } cases[] = {
        {"default", std::nullopt, QRectF(0, 25, 1440, 875), QRectF(440, 652, 560, 240)},
        {"narrow display", std::nullopt, QRectF(0, 0, 500, 800), QRectF(20, 552, 460, 240)},
        {"narrower than the panel", std::nullopt, QRectF(0, 0, 300, 800),
         QRectF(-20, 552, 340, 240)},
        {"low display", std::nullopt, QRectF(0, 0, 1000, 200), QRectF(220, -8, 560, 200)},
        {"second display", std::nullopt, QRectF(1920, 0, 1280, 1024), QRectF(2280, 776, 560, 240)},
        {"saved", QRectF(100, 300, 400, 200), QRectF(0, 0, 1440, 900), QRectF(100, 300, 400, 200)},
        {"saved too narrow", QRectF(100, 300, 300, 400), QRectF(0, 25, 1440, 875),
         QRectF(440, 652, 560, 240)},
        {"saved too low", QRectF(100, 300, 400, 170), QRectF(0, 25, 1440, 875),
         QRectF(440, 652, 560, 240)},
        {"saved larger than the display", QRectF(50, 50, 800, 600), QRectF(0, 0, 700, 500),
         QRectF(0, 0, 700, 500)},
        {"saved across the edge", QRectF(1300, 800, 400, 200), QRectF(0, 0, 1440, 900),
         QRectF(1040, 700, 400, 200)},
        {"saved on a display that moved away", QRectF(3000, 100, 400, 200),
         QRectF(0, 25, 1440, 875), QRectF(440, 652, 560, 240)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placed(c.saved, c.visible), c.frame) << c.name;
}

TEST(RecordingPrompterReadingTest, FadesOverTheTopInsetAndNeverNarrowsTheTextBelowForty)
{
    // The stop is a share of the height: an inset of 18 over 100 gives 0.18. Over 20 it would be
    // 0.9, and the cap of one half holds it, as it does for a height of less than a point.
    EXPECT_DOUBLE_EQ(RecordingPrompterReading::fadeStop(100), 0.18);
    EXPECT_DOUBLE_EQ(RecordingPrompterReading::fadeStop(20), 0.5);
    EXPECT_DOUBLE_EQ(RecordingPrompterReading::fadeStop(0.5), 0.5);
    // The inset comes off both sides, 560 - 2 * 18 = 524. For a width of 60 that would leave 24,
    // so the floor of 40 applies.
    EXPECT_DOUBLE_EQ(RecordingPrompterReading::textWidth(560), 524);
    EXPECT_DOUBLE_EQ(RecordingPrompterReading::textWidth(60), 40);
}

// The page on a manual clock, with the model's file in a folder of its own.
class RecordingPrompterPageTest : public ::testing::Test {
protected:
    RecordingPrompterPageTest()
        : model(RecordingPrompterStore{QDir(folder.path()).filePath(QStringLiteral("P.json"))},
                scheduler)
    {
        // The size the panel has by default, set before any text is laid out.
        page.resize(560, 240);
    }

    // Only the children flag is passed, which leaves out the window background, and a new QImage
    // holds undefined pixels. The fill supplies the background in the page's own colour.
    QImage picture()
    {
        QImage image(page.size(), QImage::Format_ARGB32);
        image.fill(page.palette().color(QPalette::Window));
        QPainter painter(&image);
        page.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // The first column, from the left, where the accent guide shows.
    int guideColumn(const QImage& image)
    {
        const QColor accent = Brand::accent();
        // Samples the row half a line below the inset, level with the first line of the reading.
        // The line pitch comes from the model, so a text has to be set before this is called.
        const int y = int(RecordingPrompterReading::inset + 0.5 * model.linePitch());
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            // A tolerance of 8 in each channel allows for small differences in the drawn colour.
            if (std::abs(seen.red() - accent.red()) < 8 &&
                std::abs(seen.green() - accent.green()) < 8 &&
                std::abs(seen.blue() - accent.blue()) < 8)
                return x;
        }
        // No guide gives -1, which fails the callers' lower bounds instead of passing for a
        // column.
        return -1;
    }

    // The order of these members matters. Each is built from those above it, and they are
    // destroyed the other way round, so the page goes before the model and the scheduler it refers
    // to, and the folder goes last.
    QTemporaryDir folder;
    platform::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    RecordingPrompterModel model;
    RecordingPrompterReading page{model, scheduler};
};

TEST_F(RecordingPrompterPageTest, WithoutATextOffersToWriteOne)
{
    auto* write = page.findChild<QPushButton*>();
    ASSERT_NE(write, nullptr);
    // A child counts as visible only once its window is shown.
    page.show();
    EXPECT_TRUE(write->isVisible());
    EXPECT_EQ(page.block(), nullptr);
    model.setMirror(true);
    EXPECT_TRUE(
        picture().save(prompterPictureFolder().filePath(QStringLiteral("prompter_empty.png"))));
    QTest::mouseClick(write, Qt::LeftButton);
    EXPECT_EQ(model.page(), RecordingPrompterModel::Page::text);

    // Keys are not taken without a text.
    const int before = model.scroll().isMoving();
    QTest::keyClick(&page, Qt::Key_Space);
    EXPECT_EQ(model.scroll().isMoving(), before);
}

TEST_F(RecordingPrompterPageTest, TellsTheModelTheLaidOutHeightAndLinePitchInOneCall)
{
    model.setText(QStringLiteral("One two three four five six seven eight nine ten eleven twelve "
                                 "thirteen fourteen fifteen sixteen seventeen eighteen nineteen"));
    // The text is laid out within setText(), even while the page is still hidden; no event loop
    // has to turn first.
    ASSERT_NE(page.block(), nullptr);
    EXPECT_GT(model.layoutHeight(), 0);
    EXPECT_DOUBLE_EQ(model.layoutHeight(), page.block()->height());
    // The text size has not been set yet, so this also pins the starting size of 40.
    EXPECT_DOUBLE_EQ(model.linePitch(), RecordingPrompterTextBlock::linePitch(40));
    // Lines stand further apart than 1.22 times the size, which is 48.8 for 40.
    EXPECT_GT(model.linePitch(), 40 * 1.22);

    const double heightAt40 = model.layoutHeight();
    model.setFontSize(80);
    EXPECT_GT(model.layoutHeight(), heightAt40);
    EXPECT_DOUBLE_EQ(model.linePitch(), RecordingPrompterTextBlock::linePitch(80));

    // A narrower page wraps into more lines.
    page.show();
    // Measured after showing, because Qt holds back the resize event of a hidden widget until it
    // is shown.
    const double wide = model.layoutHeight();
    page.resize(360, 240);
    EXPECT_GT(model.layoutHeight(), wide);
}

TEST_F(RecordingPrompterPageTest, SpaceAndTheArrowsDriveTheScrollOnlyWithoutModifiers)
{
    QStringList words;
    // Enough words to make the text taller than the page, so the arrows have room to move it.
    for (int i = 0; i < 200; ++i)
        words << QStringLiteral("word%1").arg(i);
    model.setText(words.join(QLatin1Char(' ')));
    page.show();

    QTest::keyClick(&page, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_FALSE(model.scroll().isMoving());
    QTest::keyClick(&page, Qt::Key_Space);
    EXPECT_TRUE(model.scroll().isMoving());
    QTest::keyClick(&page, Qt::Key_Space);
    EXPECT_FALSE(model.scroll().isMoving());

    // One element for assistive tools: its value is the text, its hint follows the scroll.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&page);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Text to read"));
    EXPECT_EQ(spoken->text(QAccessible::Value), model.text());
    // No children, so a screen reader meets the page as one text and not as its parts.
    EXPECT_EQ(spoken->childCount(), 0);
    // The second press of Space paused the scroll, so the hint offers to play again.
    EXPECT_EQ(spoken->text(QAccessible::Description), QStringLiteral("Space plays."));

    QTest::keyClick(&page, Qt::Key_Down);
    // One press moves by exactly one line pitch. The text stands still here, so the stored offset
    // is the position itself.
    EXPECT_DOUBLE_EQ(model.scroll().offset, model.linePitch());
    QTest::keyClick(&page, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(model.scroll().offset, model.linePitch());
    QTest::keyClick(&page, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(model.scroll().offset, 0);
}

TEST_F(RecordingPrompterPageTest, ScrollsByTheClockAndStopsDrawingFramesWhenPaused)
{
    QStringList words;
    for (int i = 0; i < 400; ++i)
        words << QStringLiteral("word");
    model.setText(words.join(QLatin1Char(' ')));
    page.show();
    scheduler.advance(std::chrono::seconds(1)); // the save after the new text
    // Taken after the pending save has run; otherwise that save leaving the queue would upset the
    // comparisons below.
    const std::size_t idle = scheduler.pendingCount();
    model.play();
    EXPECT_GT(scheduler.pendingCount(), idle); // the frame clock runs while the text moves
    scheduler.advance(std::chrono::seconds(2));
    // While the text moves its position is worked out from the clock, so it is asked for at the
    // model's present time.
    const double offset = model.scroll().offsetAt(model.now());
    // Two seconds at a steady velocity, with 400 words so that the end of the text is not reached
    // on the way.
    EXPECT_NEAR(offset, 2 * model.scroll().velocity, 1e-6);
    const QImage moved = picture();
    EXPECT_TRUE(
        moved.save(prompterPictureFolder().filePath(QStringLiteral("prompter_reading.png"))));
    model.pause();
    // Back to the earlier count: pausing ends the frame clock and leaves nothing else waiting.
    EXPECT_EQ(scheduler.pendingCount(), idle);
}

TEST_F(RecordingPrompterPageTest, MirroringPutsTheGuideAtTheRightEdge)
{
    model.setText(QStringLiteral("Good morning, and welcome to the quarterly review. Today we "
                                 "look at three things: the numbers, the people and the plan."));
    page.show();
    const QImage straight = picture();
    const int left = guideColumn(straight);
    // The guide starts about 6 points from the left, with one column allowed either way.
    EXPECT_GE(left, 5);
    EXPECT_LE(left, 7);

    model.setMirror(true);
    const QImage mirrored = picture();
    EXPECT_TRUE(
        mirrored.save(prompterPictureFolder().filePath(QStringLiteral("prompter_mirrored.png"))));
    const int right = guideColumn(mirrored);
    // The scan still runs from the left, so in the mirrored picture it meets what was the guide's
    // right side. On a page 560 wide, column x lands on 559 - x: a guide ending in column 9 is met
    // first at 550, in the middle of the range of 549 to 551.
    EXPECT_GE(right, page.width() - 11);
    EXPECT_LE(right, page.width() - 9);
}

} // namespace

// --- The panel and its controller on the simulated desktop --------------------------------------

// Two displays side by side in screen space (y up): the main one 1440 × 900 with a 25-point
// band below, a second one 1280 × 1024 to its right.
class RecordingPrompterPanelTest : public testing_support::SimDesktopTest {
protected:
    RecordingPrompterPanelTest()
    {
        platform::Display main;
        main.frame = QRectF(0, 0, 1440, 900);
        // With y up, starting at 25 leaves the band free at the bottom, and the top of the work
        // area stays at 900.
        main.visibleFrame = QRectF(0, 25, 1440, 875);
        main.number = 1;
        platform::Display second;
        second.frame = QRectF(1440, 0, 1280, 1024);
        second.visibleFrame = QRectF(1440, 0, 1280, 1024);
        second.number = 2;
        desktop().displays().setScreens({main, second});
        model = std::make_unique<RecordingPrompterModel>(
            RecordingPrompterStore{QDir(root()).filePath(QStringLiteral("Prompter.json"))},
            platform().scheduler());
        RecordingPrompterPanelController::Services services;
        services.scheduler = &platform().scheduler();
        // Reads the member at each call, so a test can move the recording to another display after
        // the controller is built.
        services.targetDisplay = [this] { return target; };
        services.setupScreen = [] { return std::optional<platform::Display>(); };
        controller =
            std::make_unique<RecordingPrompterPanelController>(*model, std::move(services));
    }
    // The controller refers to the model, so it goes first. Waiting for the saves then lets a
    // write to the file under the test's root finish before the base fixture is destroyed.
    ~RecordingPrompterPanelTest() override
    {
        controller.reset();
        RecordingPrompterModel::waitForSaves();
    }
    // The panel's frame in screen space.
    QRectF frame() const
    {
        // Qt measures from the top downwards, so the frame is flipped to compare it with the
        // rectangles given in screen space.
        return RecordingDisplays::flipped(QRectF(controller->panel()->frameGeometry()));
    }
    // One simulated millisecond is enough to run work put off to a later turn.
    void deliver() { advance(std::chrono::milliseconds(1)); }

    // The number of the display being recorded, or empty when there is none; the tests then put
    // the pointer on the display they want.
    std::optional<quint32> target;
    std::unique_ptr<RecordingPrompterModel> model;
    std::unique_ptr<RecordingPrompterPanelController> controller;
};

TEST_F(RecordingPrompterPanelTest, ShowsAtTheTopOfTheRecordedDisplayAndKeepsItOutOfRecordings)
{
    // No display is being recorded yet, so the pointer settles it: this point is on the main
    // display.
    desktop().pointer().warp(QPointF(100, 100));
    controller->show();
    ASSERT_NE(controller->panel(), nullptr);
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(frame(), QRectF(440, 652, 560, 240));
    ASSERT_NE(controller->panel()->windowHandle(), nullptr);
    EXPECT_TRUE(RecordingPrivacy::hiddenWindows().contains(
        quint32(controller->panel()->windowHandle()->winId())));
    EXPECT_TRUE(desktop().panelWindows().isOnEveryDesktop(quint32(controller->panel()->winId())));

    // Shown again while shown: brought forward, not moved, even with a recording elsewhere.
    target = 2;
    controller->show();
    EXPECT_EQ(frame(), QRectF(440, 652, 560, 240));

    controller->hide();
    EXPECT_FALSE(controller->isVisible());
    controller->show();
    // Hidden and shown again, the panel is placed afresh on the recorded display: x is 1440 +
    // (1280 - 560) / 2 = 1800 and y is 1024 - 8 - 240 = 776.
    EXPECT_EQ(frame(), QRectF(1440 + 360, 1024 - 8 - 240, 560, 240));
}

TEST_F(RecordingPrompterPanelTest, RemembersWhereTheUserLeftItOnEachDisplay)
{
    // Its own placement is not remembered: shown, confirmed where it was put (as a window
    // manager does) and hidden, it has no place of its own.
    desktop().pointer().warp(QPointF(100, 100));
    controller->show();
    // Old and new position are the same, as when a window manager confirms a place. Taking this
    // for a move by the user would save the default as if it had been chosen.
    QMoveEvent confirmed(controller->panel()->pos(), controller->panel()->pos());
    QApplication::sendEvent(controller->panel(), &confirmed);
    QResizeEvent framed(controller->panel()->size(), controller->panel()->size());
    QApplication::sendEvent(controller->panel(), &framed);
    QCoreApplication::processEvents();
    controller->hide();
    EXPECT_FALSE(model->place(RecordingDisplays::key(1), QRectF(0, 0, 1440, 900)));

    desktop().pointer().warp(QPointF(100, 100));
    controller->show();
    // setGeometry() places the inside of the window, while frame() also counts its border. The
    // frame is therefore read back and kept for the later comparison.
    controller->panel()->setGeometry(
        RecordingDisplays::flipped(QRectF(100, 300, 400, 200)).toRect());
    const QRectF first = frame();
    controller->hide();

    target = 2;
    controller->show();
    controller->panel()->setGeometry(
        RecordingDisplays::flipped(QRectF(2000, 500, 500, 300)).toRect());
    // The second display gets a place and size of its own, so a single memory shared by both would
    // fail the checks below.
    const QRectF second = frame();
    controller->hide();

    // The whole window, its frame included, comes back where it was left.
    target = 1;
    controller->show();
    EXPECT_EQ(frame(), first);
    EXPECT_EQ(RecordingDisplays::flipped(QRectF(controller->panel()->geometry())),
              QRectF(100, 300, 400, 200));
    controller->hide();
    target = 2;
    controller->show();
    EXPECT_EQ(frame(), second);
}

TEST_F(RecordingPrompterPanelTest, EscapeLeavesTheTextPageAndClosingPausesAndSaves)
{
    model->setText(QStringLiteral("One two three four"));
    controller->show();
    RecordingPrompterPanel* panel = controller->panel();
    model->setPage(RecordingPrompterModel::Page::text);
    // With Shift held, Escape is not the panel's key, and the page stays.
    QTest::keyClick(panel->view()->editor(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(model->page(), RecordingPrompterModel::Page::text);
    QTest::keyClick(panel->view()->editor(), Qt::Key_Escape);
    EXPECT_EQ(model->page(), RecordingPrompterModel::Page::reading);

    // Both spies start after the panel is shown, so they count only what closing sends: the
    // controller's own signal and the one from the shared notifier.
    QSignalSpy visibility(controller.get(), &RecordingPrompterPanelController::visibilityChanged);
    QSignalSpy told(&RecordingPrompterController::notifier(),
                    &RecordingPrompterNotifier::visibilityChanged);
    model->play();
    // Moving text and another page give closing something to undo; both are checked below.
    model->setPage(RecordingPrompterModel::Page::settings);
    panel->close();
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(visibility.count(), 1);
    EXPECT_EQ(told.count(), 1);
    EXPECT_FALSE(model->scroll().isMoving());
    EXPECT_EQ(model->page(), RecordingPrompterModel::Page::reading);
    RecordingPrompterModel::waitForSaves();
    // A new store reads the file itself, not the model's memory. No simulated time has passed
    // since the text was set, so it is closing that saved it, not the delayed save.
    EXPECT_EQ(
        RecordingPrompterStore{QDir(root()).filePath(QStringLiteral("Prompter.json"))}.load().text,
        QStringLiteral("One two three four"));
    controller->show();
    // Closing only hides the panel: the same object comes back, and pointers to it and its view
    // stay good.
    EXPECT_EQ(controller->panel(), panel);
}

TEST_F(RecordingPrompterPanelTest, OnlyAClickIntoTheTextOrTheReadingGivesThePanelTheKeyboard)
{
    model->setText(QStringLiteral("One two three four"));
    controller->show();
    RecordingPrompterPanel* panel = controller->panel();
    RecordingPrompterView* view = panel->view();
    EXPECT_FALSE(panel->takesKeyboard()) << "shown without the focus";
    QTest::mouseClick(view->playButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->takesKeyboard()) << "the bar leaves the focus where it is";
    QTest::mouseClick(view->reading(), Qt::LeftButton);
    EXPECT_TRUE(panel->takesKeyboard());

    model->setPage(RecordingPrompterModel::Page::text);
    controller->hide();
    controller->show();
    model->setPage(RecordingPrompterModel::Page::text);
    QApplication::processEvents();
    // Another active window takes the keyboard away, so the click that follows has to win it back.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    // Stops the test here if the panel is still active, since the checks that follow would prove
    // nothing.
    ASSERT_FALSE(panel->isActiveWindow());
    EXPECT_FALSE(panel->takesKeyboard()) << "left for another window";
    // A text editor receives its mouse events on the viewport, so the click goes there and not to
    // the editor.
    QTest::mouseClick(view->editor()->viewport(), Qt::LeftButton);
    EXPECT_TRUE(panel->takesKeyboard());
}

TEST_F(RecordingPrompterPanelTest, TheShownPanelFollowsTheRecordersPhases)
{
    using Phase = RecordingBarState::Phase;
    model->setText(QStringLiteral("One two three four"));
    controller->show();
    controller->panel()->view()->reading()->resize(500, 200);
    // Gives the model a height of 200 and a pitch of 40 by hand, so that four words have a way to
    // scroll. It comes after the resize, because a new width makes the page lay out again and
    // report its own numbers.
    model->laidOut(200, 40);
    controller->recorderChanged(RecordingBarState{Phase::recording});
    EXPECT_FALSE(model->scroll().isMoving()); // delivered on a later turn
    deliver();
    EXPECT_TRUE(model->scroll().isMoving());
    controller->recorderChanged(RecordingBarState{Phase::paused});
    deliver();
    EXPECT_FALSE(model->scroll().isMoving());

    // A hidden panel leaves the text alone, even when a recording starts.
    controller->hide();
    controller->recorderChanged(RecordingBarState{Phase::recording});
    deliver();
    EXPECT_FALSE(model->scroll().isMoving());
}

TEST_F(RecordingPrompterPanelTest, ThePanelsPagesAsTheyShow)
{
    model->setText(QStringLiteral(
        "Good morning, and welcome to the quarterly review. Today we look at three things: the "
        "numbers, the people and the plan. First, the numbers."));
    controller->show();
    RecordingPrompterPanel* panel = controller->panel();
    const QDir folder = prompterPictureFolder();
    const struct {
        RecordingPrompterModel::Page page;
        const char* file;
    } pages[] = {{RecordingPrompterModel::Page::reading, "prompter_panel_reading.png"},
                 {RecordingPrompterModel::Page::text, "prompter_panel_text.png"},
                 {RecordingPrompterModel::Page::settings, "prompter_panel_settings.png"}};
    for (const auto& shown : pages) {
        model->setPage(shown.page);
        // Lets the change of page reach the widgets before the picture is taken.
        QApplication::processEvents();
        EXPECT_TRUE(panel->grab().save(folder.filePath(QString::fromUtf8(shown.file))));
    }
    RecordingPrompterView* view = panel->view();
    EXPECT_TRUE(view->playButton()->isEnabled());
    // The text has 24 words, and at the starting speed of 150 words a minute they take 24 / 150 *
    // 60 = 9.6 seconds.
    EXPECT_EQ(view->footerSummary()->text(), RecordingPrompterModel::summary(24, 9.6));
    // isVisibleTo() asks whether the control would show along with its view, so the answer does
    // not hang on the window's own state.
    EXPECT_TRUE(view->footerFollow()->isVisibleTo(view));
    model->setFollowsRecording(false);
    EXPECT_FALSE(view->footerFollow()->isVisibleTo(view));

    // Spaces and line breaks alone count as no text, so there is nothing to play or to go back to
    // the top of.
    model->setText(QStringLiteral("  \n  "));
    EXPECT_FALSE(view->playButton()->isEnabled());
    EXPECT_FALSE(view->topButton()->isEnabled());
}

TEST(RecordingPrompterViewTest, SlidersWriteWholePointsAndFivesOfWords)
{
    // Halves round up to the next whole point.
    EXPECT_EQ(RecordingPrompterView::sizeFromSlider(40.5), 41);
    EXPECT_EQ(RecordingPrompterView::sizeFromSlider(40.4), 40);
    // Speeds round to the nearest five: 152.5 / 5 = 30.5 goes up to 31, which is 155, while 152.4
    // / 5 = 30.48 goes down to 30, which is 150.
    EXPECT_EQ(RecordingPrompterView::speedFromSlider(152.5), 155);
    EXPECT_EQ(RecordingPrompterView::speedFromSlider(152.4), 150);
    EXPECT_EQ(RecordingPrompterView::speedFromSlider(147.4), 145);
    EXPECT_EQ(RecordingPrompterView::speedText(155), QStringLiteral("155 words a minute"));
}
