/*
 * Checks the recorder's on-screen widgets by driving them as a user would and reading back what
 * they report, store and paint. Most tests build a controller or a settings store over simulated
 * services, put a widget on top, send mouse and key events through QTest, and then look at the
 * recorded callbacks, the store or an image. Where a manual scheduler is used, its time moves when
 * the test advances it, while camera pictures are awaited in real time. Some state is shared by
 * the whole process, such as translators, the app chooser, the installed prompter and the list of
 * hidden windows, so what a test installs there it also takes away.
 */
#include "brand/symbols.h"
#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "brand/app_chooser.h"
#include "camera_test_pictures.h"
#include "brand/app_label.h"
#include "platform/clock.h"
#include "platform/manual_scheduler.h"
#include "platform/platform.h"
#include "platform/sim/memory_user_defaults.h"
#include "platform/sim/sim_cameras.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_panel_windows.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/recording_overlay.h"
#include "recorder/recording_privacy.h"
#include "recorder/recording_prompter_controller.h"
#include "recorder/ui/recording_bar_controller.h"
#include "recorder/ui/recording_camera_preview.h"
#include "recorder/ui/recording_live_views.h"
#include "recorder/ui/recording_settings_sections.h"
#include "recorder/ui/recording_shortcut_row.h"
#include "recorder/ui/recording_shortcuts_section.h"
#include "settings/app_prefs.h"
#include "settings/bar_prefs.h"
#include "settings/prefs_store.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>

namespace {

using Phase = RecordingBarState::Phase;
using Control = RecordingControlBarView::Control;

// mkpath(".") makes the folder itself along with missing parents and succeeds when it is already
// there, so whichever test saves a picture first can call this, in any order.
QDir pictureFolder()
{
    QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    return folder;
}

// The views drawn over a mid-grey "desktop", as they would show.
QImage onDesktop(QWidget& widget)
{
    // The image is 40 larger each way and the widget is painted at (20, 20), so a widget pixel (x,
    // y) is found at (x + 20, y + 20). The pixel checks in the tests write that as 20 + x.
    QImage image(widget.size() + QSize(40, 40), QImage::Format_ARGB32);
    image.fill(QColor(120, 130, 140));
    QPainter painter(&image);
    // DrawChildren without DrawWindowBackground keeps Qt from filling the widget's background
    // first. What the widget leaves unpainted stays the grey of the fill, which the checks on
    // corners and on the undimmed area depend on.
    widget.render(&painter, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(RecordingCountdownWindow, ShowsTheNumberAndHandsEscOn)
{
    RecordingCountdownWindow window;
    int escapes = 0;
    window.setNumber(3);
    EXPECT_EQ(window.accessibleName(), QStringLiteral("Recording in 3"));
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_EQ(escapes, 0);
    // Esc arrives here while onEscape is still empty, so this checks that the window puts up with
    // having no handler. The same key counts once the handler is set below.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(escapes, 0);
    window.onEscape = [&escapes] { ++escapes; };
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    const QImage picture = onDesktop(window);
    EXPECT_TRUE(picture.save(pictureFolder().filePath(QStringLiteral("recording_countdown.png"))));
    // The middle of the circle is dark, its corner shows the desktop.
    EXPECT_LT(qGray(picture.pixel(20 + 100, 20 + 30)), 100);
    // This is the widget's own pixel (2, 2), outside the circle, so the fill colour must come
    // through exactly, not merely nearly.
    EXPECT_EQ(picture.pixelColor(22, 22), QColor(120, 130, 140));
}

TEST(RecordingControlBarView, ControlsActOnlyWhenEnabledAndTheMenuReplacesThem)
{
    // The handlers only note which control ran, so one comparison with a list checks the kind, the
    // number and the order of the calls.
    std::vector<Control> calls;
    RecordingControlBarView::Handlers handlers;
    handlers.stop = [&] { calls.push_back(Control::stop); };
    handlers.pauseOrResume = [&] { calls.push_back(Control::pause); };
    handlers.restart = [&] { calls.push_back(Control::restart); };
    handlers.hideBar = [&] { calls.push_back(Control::hide); };
    RecordingControlBarView bar(handlers);
    // The input holds the bar's state, the elapsed seconds, whether the recording has a microphone
    // and, as a fourth value used further down, whether that microphone is muted.
    bar.setInput({{Phase::starting}, 0, true});
    // The controls have their places on the bar while the recording is starting, but clicks on
    // them must reach no handler. The same clicks are repeated below in the recording phase, so
    // the phase alone makes the difference.
    for (const Control control : {Control::stop, Control::pause, Control::restart})
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.controlRect(control).center().toPoint());
    EXPECT_TRUE(calls.empty());

    bar.setInput({{Phase::recording}, 12, true});
    for (const Control control : {Control::stop, Control::pause, Control::restart})
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.controlRect(control).center().toPoint());
    EXPECT_EQ(calls, (std::vector<Control>{Control::stop, Control::pause, Control::restart}));
    // Each control says what it does.
    for (const auto& [control, help] :
         {std::pair{Control::stop, "Stop (same shortcut as to start)"},
          std::pair{Control::microphone, "Microphone on (click to mute)"},
          std::pair{Control::pause, "Pause"}, std::pair{Control::restart, "Start over"},
          std::pair{Control::discard, "Delete the recording"}, std::pair{Control::more, "More"},
          std::pair{Control::closeMenu, "Close"}})
        EXPECT_EQ(bar.help(control), QString::fromUtf8(help));
    // Pausing changes what the pause control says but not which control it is: the same
    // Control::pause now means resume, and it runs the same pauseOrResume handler.
    bar.setInput({{Phase::paused}, 12, true, true});
    EXPECT_EQ(bar.help(Control::pause), QStringLiteral("Resume"));
    EXPECT_EQ(bar.help(Control::microphone), QStringLiteral("Microphone muted (click to unmute)"));
    bar.setInput({{Phase::recording}, 12, true});

    // Emptied so that the comparison after the menu click sees that call alone and not the three
    // from before.
    calls.clear();
    bar.click(Control::more);
    EXPECT_TRUE(bar.menuOpen());
    // An open menu takes the icons' places, and the icons' rectangles become empty. A click can
    // therefore not land on a control that is no longer drawn.
    EXPECT_TRUE(bar.controlRect(Control::pause).isEmpty());
    // Saving puts the menu out of sight but does not close it. When the phase goes back to
    // recording, the menu shows again with no further click, so what is drawn and what is open are
    // two separate things.
    bar.setInput({{Phase::stopping}, 12, true});
    EXPECT_FALSE(bar.look().showsMenu);
    bar.setInput({{Phase::recording}, 13, true});
    EXPECT_TRUE(bar.look().showsMenu);
    // Choosing an entry does two things: it runs the entry's handler and it closes the menu.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.controlRect(Control::hide).center().toPoint());
    EXPECT_EQ(calls, std::vector<Control>{Control::hide});
    EXPECT_FALSE(bar.menuOpen());
}

// Each icon is the catalogue's symbol for the control as the recording stands.
TEST(RecordingControlBarView, EachControlShowsItsSymbol)
{
    RecordingControlBarView bar({});
    // The three cases tell the microphone's states apart: live, muted ("mic.slash.fill") and not
    // in the recording at all ("mic.slash"). The last one is also paused, which turns the pause
    // symbol into play.
    const struct {
        RecordingBarLook::Input input;
        const char* microphone;
        const char* pause;
    } cases[] = {
        {{{Phase::recording}, 12, true}, "mic.fill", "pause.fill"},
        {{{Phase::recording}, 12, true, true}, "mic.slash.fill", "pause.fill"},
        {{{Phase::paused}, 12, false}, "mic.slash", "play.fill"},
    };
    for (const auto& c : cases) {
        bar.setInput(c.input);
        EXPECT_EQ(bar.symbol(Control::microphone), QLatin1String(c.microphone));
        EXPECT_EQ(bar.symbol(Control::pause), QLatin1String(c.pause));
    }
    // These symbols do not depend on the state, so they are read with the bar left as the last
    // case set it, paused and without a microphone.
    for (const auto& [control, symbol] :
         {std::pair{Control::restart, "arrow.counterclockwise"}, std::pair{Control::discard, "trash"},
          std::pair{Control::more, "ellipsis"}, std::pair{Control::closeMenu, "xmark"}}) {
        EXPECT_EQ(bar.symbol(control), QLatin1String(symbol));
        // The comparison above would accept any name that both sides agree on. This one also
        // requires that the catalogue knows the name.
        EXPECT_TRUE(Symbols::contains(bar.symbol(control))) << symbol;
    }
    // For these three, symbol() answers with an empty string, and callers have to expect that
    // instead of looking the result up.
    for (const Control words : {Control::stop, Control::hide, Control::openRecorder})
        EXPECT_TRUE(bar.symbol(words).isEmpty());
}

// The stop pill holds its symbol and its text, 10 at each end, and no more: it widens only
// when its text does.
TEST(RecordingControlBarView, TheStopPillIsAsWideAsItsText)
{
    RecordingControlBarView bar({});
    // The measurement has to use the same font as the pill, in family, size, weight and digit
    // form, because the width below is compared exactly and not within a margin.
    const QFontMetricsF metrics(BrandFonts::equalDigits(BrandFonts::system(13, QFont::DemiBold)));
    // The longer time covers the form with hours: 3725 seconds are 1 × 3600 + 2 × 60 + 5, shown as
    // 1:02:05. It has more characters than 0:12, so the pill has to grow.
    for (const auto& [elapsed, text] : {std::pair{12.0, "0:12"}, std::pair{3725.0, "1:02:05"}}) {
        bar.setInput({{Phase::recording}, elapsed, true});
        // Asserted, not just expected, because the width that follows is worked out from this text
        // and would mean nothing for another one.
        ASSERT_EQ(bar.look().pillText, QLatin1String(text));
        // Before the text come 10 of padding and then 17 for the symbol and the space after it.
        // Another 10 follow the text.
        EXPECT_DOUBLE_EQ(bar.controlRect(Control::stop).width(),
                         10 + 11 + 6 + metrics.horizontalAdvance(QLatin1String(text)) + 10);
    }
}

// Assistive tools see a tool bar of the controls shown now, each named, its state told, pressed
// as a click is; the stop pill's value is the spoken state.
TEST(RecordingControlBarView, AssistiveToolsReachEachControl)
{
    std::vector<Control> calls;
    RecordingControlBarView::Handlers handlers;
    handlers.pauseOrResume = [&] { calls.push_back(Control::pause); };
    RecordingControlBarView bar(handlers);
    // The third value is false, so there is no microphone. Its control stays in the list of
    // children but is named accordingly and disabled, which keeps the positions of the others
    // unchanged.
    bar.setInput({{Phase::recording}, 12, false});
    // Qt keeps and owns the interface it returns for an object, so the test does not delete it. It
    // can be null when nothing provides one, hence the assertion.
    QAccessibleInterface* tools = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->role(), QAccessible::ToolBar);
    EXPECT_EQ(tools->text(QAccessible::Name), QStringLiteral("Recording controls"));
    // Reads the children again on each call, because the same tool bar offers different ones once
    // the menu is open.
    const auto names = [tools] {
        QStringList all;
        for (int i = 0; i < tools->childCount(); ++i)
            all << tools->child(i)->text(QAccessible::Name);
        return all;
    };
    // The order matters as well as the names: the lines below reach controls by position, with 0
    // for stop, 2 for pause and 5 for more.
    EXPECT_EQ(names(), (QStringList{"Stop (same shortcut as to start)",
                                    "No microphone in this recording", "Pause", "Start over",
                                    "Delete the recording", "More"}));
    // This pointer is used again after the menu has opened and the phase has changed. That works
    // because stop is the first child in both lists and its interface reads the bar's present
    // state.
    QAccessibleInterface* stop = tools->child(0);
    EXPECT_EQ(stop->role(), QAccessible::Button);
    EXPECT_EQ(stop->text(QAccessible::Value), QStringLiteral("Recording, 12 seconds"));
    EXPECT_TRUE(tools->child(1)->state().disabled);
    EXPECT_FALSE(tools->child(2)->state().disabled);
    // The press action has to take the same way as a mouse click and end in the pauseOrResume
    // handler.
    tools->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(calls, std::vector<Control>{Control::pause});

    // The menu's buttons take the icons' place.
    tools->child(5)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(bar.menuOpen());
    EXPECT_EQ(names(), (QStringList{"Stop (same shortcut as to start)", "Hide this bar",
                                    "Open the recorder", "Close"}));
    // Told as it changes, to tools that listen.
    QAccessible::setActive(true);
    // Qt drops accessibility updates while accessibility is inactive, so it is switched on around
    // this one change to let the bar's notifications really be sent, and switched off again for
    // the tests that follow.
    bar.setInput({{Phase::stopping}, 12, false});
    QAccessible::setActive(false);
    EXPECT_EQ(stop->text(QAccessible::Value), QStringLiteral("Saving\u2026"));
    // Saving disables the button for assistive tools too, just as it stops taking clicks.
    EXPECT_TRUE(stop->state().disabled);
}

// Saves one picture of the bar's states for a person to look at, and then checks a single pixel of
// each bar for the colour that tells paused from not paused.
TEST(RecordingControlBarView, PictureOfEachPhase)
{
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setSpacing(10);
    // The fourth entry is the only paused one, so the colour check at the end expects one orange
    // bar and six dark ones.
    const RecordingBarLook::Input inputs[] = {
        {{Phase::starting}, 0, true},
        {{Phase::recording}, 65, true},
        {{Phase::recording}, 65, true, true},
        {{Phase::paused}, 3725, false},
        {{Phase::recording, true}, 70, true},
        {{Phase::stopping, false, false, true}, 70, true},
        {{Phase::recording}, 71, true, false, true},
    };
    // Filled in the same order as the inputs, since the last loop uses one index for both. The
    // column owns the bars through its layout, and these plain pointers hold while it lives.
    QList<RecordingControlBarView*> bars;
    for (const RecordingBarLook::Input& input : inputs) {
        auto* bar = new RecordingControlBarView({});
        bar->setInput(input);
        // The bar keeps the open state of its menu itself, so the case that wants the menu opens
        // it with a click after the input is set.
        if (input.more)
            bar->click(Control::more);
        layout->addWidget(bar);
        bars.append(bar);
    }
    // Lays the bars out before the picture is taken. The column is never shown, so no show event
    // would do it.
    column.adjustSize();
    EXPECT_TRUE(onDesktop(column).save(
        pictureFolder().filePath(QStringLiteral("recording_control_bar.png"))));
    // Above the pill and the controls: the dark bar, orange while paused.
    for (int i = 0; i < bars.size(); ++i) {
        // Each bar is painted alone, so pixel (200, 4) is counted from the bar's own corner and
        // not from its place in the column.
        const QImage picture = onDesktop(*bars[i]);
        const QColor middle = picture.pixelColor(20 + 200, 20 + 4);
        const bool paused = inputs[i].bar.phase == Phase::paused;
        // Both tests run for each bar, so a colour between the two fails. An orange such as (255,
        // 149, 0) passes the first with red 255 and blue 0, and its lightness of about 127 keeps
        // it from counting as dark.
        EXPECT_EQ(middle.red() > 180 && middle.blue() < 100, paused) << i;
        EXPECT_EQ(middle.lightness() < 60, !paused) << i;
    }
}

// An overlay of a 1280 × 800 display with an area drawn, as the user would draw it.
TEST(RecordingOverlayView, DrawsTheAreaWithHandlesAndTheCardStartsIt)
{
    // The controller is given a pointer to this scheduler and the view a pointer to the
    // controller. Declared in this order, each is destroyed before the thing it points to.
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    platform::Display screen;
    screen.frame = {0, 0, 1280, 800};
    screen.number = 1;
    int starts = 0;
    int cancels = 0;
    RecordingOverlayController::Services services;
    services.scheduler = &scheduler;
    services.start = [&](const platform::Display&, const std::optional<QRectF>&) { ++starts; };
    services.cancel = [&] { ++cancels; };
    // A remembered area is available from the start, yet the first click on the start button must
    // still do nothing: having an area to offer is not the same as having chosen one.
    services.lastArea = [](const QString&) { return std::optional<QRectF>(QRectF(0, 0, 50, 50)); };
    RecordingOverlayController controller(RecordingKind::area, std::nullopt, screen, services);
    RecordingOverlayView view(&controller);
    // The view covers the display one to one, so the mouse positions below can be read as points
    // of the display counted from its top left corner.
    ASSERT_EQ(view.size(), QSize(1280, 800));

    const QDir folder = pictureFolder();
    EXPECT_TRUE(
        onDesktop(view).save(folder.filePath(QStringLiteral("recording_overlay_empty.png"))));
    // Before an area exists the start button does nothing.
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.startButton().center().toPoint());
    EXPECT_EQ(starts, 0);

    // The drag runs from (300, 200) to (700, 420). The position in between must leave no trace:
    // the area comes from where the button went down and where it came up.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(&view, QPoint(500, 300));
    QTest::mouseMove(&view, QPoint(700, 420));
    // While the area is being drawn the card has an empty frame, so it cannot cover the spot being
    // dragged over. It returns after the release.
    EXPECT_TRUE(view.cardFrame().isEmpty());
    EXPECT_TRUE(
        onDesktop(view).save(folder.filePath(QStringLiteral("recording_overlay_drawing.png"))));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(700, 420));
    // The drag gives a width of 700 - 300 = 400 and a height of 420 - 200 = 220. Measured upwards
    // on a display 800 high, its lower edge lies at 800 - 420 = 380, which is the y of the
    // rectangle.
    ASSERT_TRUE(controller.hasArea());
    // Widget y down, overlay y up.
    EXPECT_EQ(controller.targetRect(), QRectF(300, 380, 400, 220));
    const QImage area = onDesktop(view);
    EXPECT_TRUE(area.save(folder.filePath(QStringLiteral("recording_overlay_area.png"))));
    // The card sits below the area.
    EXPECT_GT(view.startButton().top(), 420);
    // Inside the area nothing is dimmed; outside it is.
    EXPECT_EQ(area.pixelColor(20 + 500, 20 + 300), QColor(120, 130, 140));
    // The grey of the desktop is 128 by qGray, so a dimmed pixel has to come out below 108. The
    // margin of 20 keeps a rounding difference from passing as dimming.
    EXPECT_LT(qGray(area.pixel(20 + 100, 20 + 100)), qGray(qRgb(120, 130, 140)) - 20);

    // The pointer's shape over the area: a hand inside, arrows on the edges' handles, a
    // crosshair at a corner and outside, an arrow over the card.
    EXPECT_EQ(view.cursorAt({500, 300}), Qt::OpenHandCursor);
    // The area covers x 300 to 700 and y 200 to 420. So (500, 200) is the middle of its top edge,
    // and (300, 310) is the middle of its left edge, halfway between 200 and 420.
    EXPECT_EQ(view.cursorAt({500, 200}), Qt::SizeVerCursor);
    EXPECT_EQ(view.cursorAt({300, 310}), Qt::SizeHorCursor);
    EXPECT_EQ(view.cursorAt({300, 200}), Qt::CrossCursor);
    EXPECT_EQ(view.cursorAt({100, 100}), Qt::CrossCursor);
    EXPECT_EQ(view.cursorAt(view.startButton().center()), Qt::ArrowCursor);

    // With Shift an arrow key moves the area by 10, here from x 300 to 310. The size stays, as
    // this is a move and not a resize.
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(controller.targetRect(), QRectF(310, 380, 400, 220));
    // The same click that did nothing at first now starts the recording. The button's place is
    // asked for anew because the card takes its position from the area.
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.startButton().center().toPoint());
    EXPECT_EQ(starts, 1);
    // There are three ways to cancel: the close button, a right click away from the card, and Esc.
    // Each must call the service once, and the view has to go on working, since this service only
    // counts and closes nothing.
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.closeButton().center().toPoint());
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(10, 10));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(cancels, 3);
}

using camera_test_pictures::redAndBlue;

// In camera mode the overlay shows the camera's live picture where the target stands, mirrored
// as the settings say, beneath the card; the camera is let go with the preview.
TEST(RecordingOverlayView, CameraModeShowsTheCamerasLivePictureMirrored)
{
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    platform::SimCameras cameras;
    RecordingCameraFeed feed(cameras);
    platform::Display screen;
    screen.frame = {0, 0, 1280, 800};
    screen.number = 1;
    RecordingOverlayController::Services services;
    services.scheduler = &scheduler;
    // Asks the feed on each call, so the controller gets the size as it is known at that moment,
    // or nothing while the feed has none.
    services.cameraSize = [&feed]() -> std::optional<QSizeF> {
        const std::optional<QSize> size = feed.size("sim-camera-0");
        return size ? std::optional<QSizeF>(QSizeF(*size)) : std::nullopt;
    };
    services.cameraName = [] { return QStringLiteral("Built-in Camera"); };
    RecordingOverlayController controller(RecordingKind::camera, std::nullopt, screen, services);
    RecordingOverlayView view(&controller);
    // The preview runs as soon as it is made, before it is shown or any picture has come. It is
    // handed to the view below, and after the view lets go of it the pointer is not used again.
    auto* preview = new RecordingCameraPreview(feed, "sim-camera-0");
    ASSERT_TRUE(preview->running());
    EXPECT_EQ(preview->accessibleName(), QStringLiteral("Camera"));
    view.setCameraPreview(preview);
    EXPECT_EQ(view.cameraPreview(), preview);
    const std::optional<QRectF> target = controller.targetRect();
    ASSERT_TRUE(target);
    // The target is measured upwards and the widget downwards. QRectF::bottom() is y plus height,
    // which here is the upper edge, so 800 minus it gives the widget's top. A target with y 380
    // and height 220, for example, would begin at 800 - 600 = 200.
    EXPECT_EQ(preview->geometry(),
              QRect(int(target->left()), int(800 - target->bottom()), int(target->width()),
                    int(target->height())));
    const QDir folder = pictureFolder();
    EXPECT_TRUE(onDesktop(view).save(
        folder.filePath(QStringLiteral("recording_overlay_camera_waiting.png"))));

    // Feeding a picture does not mean that the preview has it when the call returns, so the test
    // waits in real time. The manual clock plays no part in this.
    cameras.feedDevice("sim-camera-0", redAndBlue(1280, 720));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !preview->picture().isNull(); },
                                           std::chrono::seconds(30)));
    EXPECT_EQ(preview->cameraSize(), QSize(1280, 720));
    // Moved by the 20 of margin that onDesktop adds, so that the sample points can be used on the
    // saved image directly.
    const QRect shown = preview->geometry().translated(20, 20);
    // The samples are taken a quarter of the width in from each side, well clear of the middle,
    // where the two colours meet, and of the outer edges.
    const QPoint leftSide(shown.left() + shown.width() / 4, shown.center().y());
    const QPoint rightSide(shown.right() - shown.width() / 4, shown.center().y());
    // The picture fed in has red on its left half. Mirroring must bring blue to the left, and the
    // plain picture must leave red there.
    struct Case {
        bool mirror;
        const char* picture;
        bool blueOnTheLeft;
    };
    for (const Case& each : {Case{true, "recording_overlay_camera.png", true},
                             Case{false, "recording_overlay_camera_plain.png", false}}) {
        SCOPED_TRACE(each.picture);
        // No new picture is fed between the two cases, so the change of mirroring has to act on
        // the picture the preview already holds.
        preview->setMirror(each.mirror);
        const QImage picture = onDesktop(view);
        EXPECT_TRUE(picture.save(folder.filePath(QString::fromLatin1(each.picture))));
        const QColor left = picture.pixelColor(leftSide);
        const QColor right = picture.pixelColor(rightSide);
        // The two channels are compared with each other and not with exact values, because scaling
        // and conversion may shift a colour a little.
        EXPECT_EQ(left.blue() > left.red(), each.blueOnTheLeft) << left.name().toStdString();
        EXPECT_EQ(right.red() > right.blue(), each.blueOnTheLeft) << right.name().toStdString();
    }
    // A camera that falls silent shows the placeholder until its pictures come again.
    cameras.silence("sim-camera-0");
    ASSERT_TRUE(testing_support::waitUntil([&] { return preview->picture().isNull(); },
                                           std::chrono::seconds(30)));
    // A silent camera loses its picture but the preview goes on running, which is why the next
    // picture fed in appears without starting anything again.
    EXPECT_TRUE(preview->running());
    cameras.feedDevice("sim-camera-0", redAndBlue(1280, 720));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !preview->picture().isNull(); },
                                           std::chrono::seconds(30)));
    // The card stays above the picture.
    EXPECT_TRUE(view.card()->isVisibleTo(&view));
    // Taking the preview away must also release its camera. The count is read only after settle(),
    // so that the check does not depend on the camera having stopped the moment the preview went.
    view.setCameraPreview(nullptr);
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 0);
}

// The card's choices are the recording settings, and what it offers follows the mode.
TEST(RecordingOverlayCard, OffersWhatTheModeAllowsAndWritesTheSettings)
{
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    // All the cards in this test share one store, so a change written by one card or by the test
    // itself must show in the others. The new values can be read back at once, without advancing
    // the scheduler.
    PrefsStore store(scheduler);
    platform::Display screen;
    screen.frame = {0, 0, 1280, 800};
    screen.number = 1;
    screen.name = QStringLiteral("Studio Display");
    screen.scale = 2;
    RecordingOverlayController::Services services;
    services.scheduler = &scheduler;
    services.cameraSize = [] { return std::optional<QSizeF>(QSizeF(1280, 720)); };

    RecordingOverlayController area(RecordingKind::area, std::nullopt, screen, services);
    RecordingOverlayCard areaCard(&area, &store);
    EXPECT_EQ(areaCard.header(),
              QStringLiteral("Drag to choose an area, or click to record the whole screen."));
    EXPECT_FALSE(areaCard.startButton()->isEnabled());
    // The services here have no lastArea, so there is no earlier area to offer and the button for
    // it stays hidden.
    EXPECT_TRUE(areaCard.sameAreaButton()->isHidden());
    // The style's chevron opens its menu before an area is dragged: it is not held by the
    // start button that cannot start yet, and a click at its place reaches it.
    areaCard.adjustSize();
    // childAt() finds only children that are visible, and it goes by their laid-out places, so the
    // card is sized and shown before the hit test below.
    areaCard.show();
    EXPECT_TRUE(areaCard.styleButton()->isEnabled());
    const QPoint chevron =
        areaCard.styleButton()->mapTo(&areaCard, areaCard.styleButton()->rect().center());
    EXPECT_EQ(areaCard.childAt(chevron), areaCard.styleButton());
    // The mouse steps go straight to the controller, with no overlay view in between. The card has
    // to learn of the new area from the controller and change its header and start button by
    // itself.
    area.mouseDown({100, 100}, false);
    area.mouseDragged({400, 300});
    area.mouseUp({400, 300}, false);
    EXPECT_EQ(areaCard.header(), QStringLiteral("Ready to record"));
    EXPECT_TRUE(areaCard.startButton()->isEnabled());

    // A GIF has no sound: the microphone switch is off until the style is the editor's.
    store.update([](AppPrefs& config) {
        // Both values are needed to switch the microphone off: a GIF that is saved directly has no
        // place for sound. When the style changes to the editor below, the format is still GIF and
        // the microphone comes back.
        config.recording.style = RecordingStyle::quick;
        config.recording.format = RecordingFormat::gif;
    });
    EXPECT_FALSE(areaCard.microphone()->isEnabled());
    // The second entry of the style menu is the editor. Triggering the action takes the path of a
    // user's choice, so it must write the store as well as change the card.
    QAction* editStyle = areaCard.styleButton()->menu()->actions().at(1);
    editStyle->trigger();
    EXPECT_EQ(store.config().recording.style, RecordingStyle::edit);
    EXPECT_TRUE(areaCard.microphone()->isEnabled());
    EXPECT_TRUE(editStyle->isChecked());
    EXPECT_EQ(areaCard.startButton()->accessibleDescription(),
              QStringLiteral("Editor \u2014 opens when you stop"));

    // The countdown and the switches are the settings.
    areaCard.countdown()->setCurrentIndex(1);
    // Qt sends activated() only for a user's choice and not for setCurrentIndex(), so the signal
    // is sent by hand. Index 1 stands for 3 seconds.
    emit areaCard.countdown()->activated(1);
    EXPECT_EQ(store.config().recording.countdown, 3);
    // Set to the opposite of the stored value because a check box reports a change only when its
    // state really changes. Setting the same state again would test nothing.
    areaCard.microphone()->setChecked(!store.config().recording.microphone);
    EXPECT_EQ(store.config().recording.microphone, areaCard.microphone()->isChecked());
    // The switches are labelled by their symbols, which follow the settings, and named by
    // their tooltips.
    for (const bool on : {true, false}) {
        // This goes the other way round from the lines above: the store is changed and the
        // switches must follow. Running both values makes sure that at least one of them differs
        // from what was there.
        store.update([on](AppPrefs& config) {
            config.recording.camera = on;
            config.recording.microphone = on;
        });
        EXPECT_EQ(areaCard.switchSymbol(areaCard.camera()),
                  on ? QStringLiteral("video.fill") : QStringLiteral("video.slash"));
        EXPECT_EQ(areaCard.switchSymbol(areaCard.microphone()),
                  on ? QStringLiteral("mic.fill") : QStringLiteral("mic.slash"));
        EXPECT_EQ(areaCard.camera()->isChecked(), on);
    }
    for (const auto& [toggle, name] : {std::pair{areaCard.camera(), "Camera"},
                                       std::pair{areaCard.microphone(), "Microphone"}}) {
        // With no text on the switch, the tooltip and the accessible name are the only places
        // where its purpose is put in words, so both are checked.
        EXPECT_TRUE(toggle->text().isEmpty()) << name;
        EXPECT_EQ(toggle->toolTip(), QString::fromLatin1(name));
        EXPECT_EQ(toggle->accessibleName(), QString::fromLatin1(name));
    }
    store.update([](AppPrefs& config) { config.recording.countdown = 10; });
    EXPECT_EQ(areaCard.countdown()->currentText(), QStringLiteral("10 s"));

    // The camera alone has no camera switch; the microphone stays.
    RecordingOverlayController camera(RecordingKind::camera, std::nullopt, screen, services);
    RecordingOverlayCard cameraCard(&camera, &store);
    // isHidden() tells a switch that was deliberately hidden from one whose card is merely not
    // shown yet. This card is never shown, so isVisible() would be false for all its children.
    EXPECT_TRUE(cameraCard.camera()->isHidden());
    // A long window title widens the card to its pill (the title cut at 360 points), not
    // past the body's 320 points only.
    RecordingOverlayController longTitle(
        RecordingKind::window,
        RecordingOverlayController::Window{9, QString(200, QLatin1Char('W')), QString(), 0,
                                           QRectF(0, 0, 800, 600)},
        screen, services);
    RecordingOverlayCard longCard(&longTitle, &store);
    // The lower limit shows that the card grew to hold the title's pill, and the upper one shows
    // that the 200 letters were cut instead of being shown whole.
    EXPECT_GT(longCard.width(), 360);
    EXPECT_LT(longCard.width(), 520);
    EXPECT_FALSE(cameraCard.microphone()->isHidden());
    EXPECT_TRUE(areaCard.camera()->isVisibleTo(&areaCard));

    // Pictures of a display's card and of the camera's.
    RecordingOverlayController display(RecordingKind::screen, std::nullopt, screen, services);
    RecordingOverlayCard displayCard(&display, &store);
    displayCard.adjustSize();
    cameraCard.adjustSize();
    const QDir folder = pictureFolder();
    EXPECT_TRUE(
        onDesktop(displayCard).save(folder.filePath(QStringLiteral("recording_card_screen.png"))));
    EXPECT_TRUE(
        onDesktop(cameraCard).save(folder.filePath(QStringLiteral("recording_card_camera.png"))));
}

// A language with its own word for a countdown that is off.
class CountdownWords final : public QTranslator {
public:
    explicit CountdownWords(QString off) : off_(std::move(off)) {}
    // Both the context and the source text have to match, so an "Off" used elsewhere keeps its own
    // wording. For anything else the null string tells Qt to go on to the next translator or to
    // the source text.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "RecordingCountdown") == 0 && qstrcmp(source, "Off") == 0)
            return off_;
        return {};
    }
    // QTranslator counts itself as empty while no translation file is loaded, and
    // installTranslator() gives up on an empty one. This class has its word without a file, so it
    // has to say that it is not empty.
    bool isEmpty() const override { return false; }

private:
    QString off_;
};

// The start button shows its title and the style's line whole, for every style, in English and in French.
TEST(RecordingOverlayCard, TheStartButtonShowsTheStylesWholeLine)
{
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    PrefsStore store(scheduler);
    platform::Display screen;
    screen.frame = {0, 0, 1280, 800};
    screen.number = 1;
    RecordingOverlayController::Services services;
    services.scheduler = &scheduler;
    // One controller serves the cards of both languages, so nothing but the installed translator
    // differs between the two rounds.
    RecordingOverlayController display(RecordingKind::screen, std::nullopt, screen, services);
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "in French" : "in English");
        // Made anew for each round and declared before the card, so it outlives it. Should an
        // assertion leave the loop early, QTranslator's destructor still takes it out of the
        // application.
        QTranslator translator;
        if (french) {
            ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/tavelin_fr.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        // Built only after the translator is in place, because the card takes its texts when it is
        // constructed.
        RecordingOverlayCard card(&display, &store);
        card.adjustSize();
        card.show();
        QApplication::processEvents();
        const QList<QAction*> styles = card.styleButton()->menu()->actions();
        EXPECT_GE(styles.size(), 2);
        for (QAction* style : styles) {
            style->trigger();
            // The button has to be laid out and painted with the new style before its answer below
            // counts. Without running the events it could still be the answer for the style
            // before.
            QApplication::processEvents();
            const QString line = card.startButton()->accessibleDescription();
            EXPECT_FALSE(line.isEmpty());
            // Here the button says whether it had to shorten its label. A missing property would
            // read as false and pass the next check without proving anything, so it is first
            // asserted to be there.
            const QVariant cut = card.startButton()->property("labelCut");
            ASSERT_TRUE(cut.isValid());
            EXPECT_FALSE(cut.toBool()) << line.toStdString();
        }
        card.grab().save(pictureFolder().filePath(
            QStringLiteral("recording_card_styles_%1.png").arg(french ? "fr" : "en")));
        if (french)
            QCoreApplication::removeTranslator(&translator);
    }
}

// The countdown stands beside the switches where the row fits the card, and over them where it
// does not.
TEST(RecordingOverlayCard, StacksTheCountdownOverTheSwitchesWhenARowIsTooWide)
{
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    PrefsStore store(scheduler);
    platform::Display screen;
    screen.frame = {0, 0, 1280, 800};
    screen.number = 1;
    RecordingOverlayController::Services services;
    services.scheduler = &scheduler;
    RecordingOverlayController display(RecordingKind::screen, std::nullopt, screen, services);
    // The words are installed only while the card is being built, which is when it takes its
    // texts. Removing them straight away keeps the long wording from reaching the other card.
    const auto cardIn = [&](CountdownWords& words) {
        QCoreApplication::installTranslator(&words);
        auto card = std::make_unique<RecordingOverlayCard>(&display, &store);
        QCoreApplication::removeTranslator(&words);
        card->adjustSize();
        // The card is never shown, so its layout is activated by hand. Otherwise the positions
        // read below might not be worked out yet.
        card->layout()->activate();
        return card;
    };

    // The same text as the source, but sent through the same translator class, so the two cards
    // differ in nothing but the length of this word.
    CountdownWords shortWords(QStringLiteral("Off"));
    const std::unique_ptr<RecordingOverlayCard> row = cardIn(shortWords);
    EXPECT_FALSE(row->optionsStacked());
    // Dividing by 4 lets the two centres differ by a little, as controls of different heights may:
    // 41 and 43 both give 10.
    EXPECT_EQ(row->countdown()->geometry().center().y() / 4,
              row->microphone()->geometry().center().y() / 4);
    EXPECT_GT(row->microphone()->geometry().left(), row->countdown()->geometry().right());

    CountdownWords longWords(QStringLiteral("Aucun compte à rebours avant l’enregistrement"));
    const std::unique_ptr<RecordingOverlayCard> column = cardIn(longWords);
    ASSERT_TRUE(column->optionsStacked());
    EXPECT_LT(column->countdown()->geometry().bottom(), column->microphone()->geometry().top());
    // The switches start at the body's padding: the camera's symbol, 6, then its switch.
    EXPECT_EQ(column->camera()->geometry().left(), 14 + 14 + 6);
    // The long wording must not push the last switch into the padding of 14 at the card's right
    // side.
    EXPECT_LE(column->microphone()->geometry().right(), column->width() - 14);
    EXPECT_GT(column->height(), row->height());
    EXPECT_TRUE(onDesktop(*column).save(
        pictureFolder().filePath(QStringLiteral("recording_card_stacked.png"))));
}

} // namespace

namespace {

// Two displays side by side, the left one primary, with the taskbar of 40 points.
class BarControllerTest : public ::testing::Test {
protected:
    // Both displays stand on the same bottom line, y 0, but are 900 and 800 high. Neither visible
    // frame takes anything off for the taskbar, so the bar can learn of its height only through
    // the service below.
    BarControllerTest() : defaults(QStringLiteral("test.bar.controller"))
    {
        platform::Display left;
        left.frame = {0, 0, 1440, 900};
        left.visibleFrame = left.frame;
        left.number = 1;
        platform::Display right;
        right.frame = {1440, 0, 1280, 800};
        right.visibleFrame = right.frame;
        right.number = 2;
        displays.setScreens({left, right});
        RecordingBarController::Services services;
        services.displays = &displays;
        services.defaults = &defaults;
        services.taskbar = [] {
            BarPrefs taskbar;
            taskbar.enabled = true;
            taskbar.height = 40;
            taskbar.iconSize = 32;
            taskbar.floating = false;
            return taskbar;
        };
        controller = std::make_unique<RecordingBarController>(services);
    }

    // The controller keeps pointers to the displays and the defaults. Members are destroyed in
    // reverse order, so the controller goes first and never points at something already gone.
    platform::SimDisplays displays;
    platform::MemoryUserDefaults defaults;
    std::unique_ptr<RecordingBarController> controller;
};

TEST_F(BarControllerTest, OneBarAtATimeComingBackWhereTheUserLeftIt)
{
    controller->show(1, {});
    ASSERT_TRUE(controller->panel());
    QPointer<QWidget> first = controller->panel();
    // 76 points above the bottom of a 900-point display: y down, 900 - 76 - 48 = 776.
    EXPECT_EQ(first->geometry(), QRect(510, 776, 420, 48));
    // The bar has to be entered in the list of windows kept out of recordings as soon as it is
    // shown, under its own window number.
    EXPECT_TRUE(RecordingPrivacy::hiddenWindows().contains(quint32(first->winId())));
    // Placing the bar is not the user's place.
    EXPECT_EQ(RecordingBarPlaces(defaults).offset(QStringLiteral("display-1")), std::nullopt);

    // Showing the bar again makes a new panel in place of the old one. The QPointer allows the old
    // one to be either deleted already or only hidden and waiting for it.
    controller->show(1, {});
    EXPECT_NE(controller->panel(), first.data());
    EXPECT_TRUE(first.isNull() || !first->isVisible());

    // The user drags it onto the second display.
    controller->panel()->move(1500, 300);
    // The place is kept as an offset from the display the bar now lies on, counted to the right
    // and upwards. Display 2 begins at x 1440, so 1500 - 1440 = 60, and 900 - 300 - 48 = 552 is
    // the height of the bar's lower edge.
    EXPECT_EQ(RecordingBarPlaces(defaults).offset(QStringLiteral("display-2")),
              QPointF(60, 900 - 300 - 48));
    EXPECT_EQ(RecordingBarPlaces(defaults).offset(QStringLiteral("display-1")), std::nullopt);
    // Showing the bar there works the offset back into a position: 1440 + 60 = 1500 across, and
    // 900 - 552 - 48 = 300 down.
    controller->show(2, {});
    EXPECT_EQ(controller->panel()->geometry(), QRect(1500, 300, 420, 48));

    // Read before closing, because afterwards there is no panel left to ask.
    const quint32 number = quint32(controller->panel()->winId());
    controller->close();
    // A second close in a row must do nothing, since callers may close without knowing whether the
    // bar is still there.
    controller->close();
    EXPECT_EQ(controller->panel(), nullptr);
    EXPECT_FALSE(RecordingPrivacy::hiddenWindows().contains(number));
}

class BarOnEveryDesktopTest : public testing_support::SimDesktopTest {};

// Needs the fixture with a simulated desktop, because being on every desktop is recorded there for
// a window number and cannot be read from the widget.
TEST_F(BarOnEveryDesktopTest, TheBarIsOnEveryDesktop)
{
    platform::SimDisplays displays;
    platform::Display screen;
    screen.frame = {0, 0, 1440, 900};
    screen.visibleFrame = screen.frame;
    screen.number = 1;
    displays.setScreens({screen});
    platform::MemoryUserDefaults defaults(QStringLiteral("test.bar.desktops"));
    // No taskbar service is set here, so this also covers showing the bar when nobody can say how
    // high the taskbar is.
    RecordingBarController::Services services;
    services.displays = &displays;
    services.defaults = &defaults;
    RecordingBarController controller(services);
    controller.show(1, {});
    ASSERT_TRUE(controller.panel());
    EXPECT_TRUE(desktop().panelWindows().isOnEveryDesktop(quint32(controller.panel()->winId())));
    controller.close();
}

// No display has the number 9, so the bar must fall back to display 1 and its usual place there,
// centred across at (1440 - 420) / 2 = 510, instead of not appearing at all.
TEST_F(BarControllerTest, ADisplayThatIsGoneShowsTheBarOnTheMainOne)
{
    controller->show(9, {});
    ASSERT_TRUE(controller->panel());
    EXPECT_EQ(controller->panel()->geometry(), QRect(510, 776, 420, 48));
}

} // namespace

namespace {

TEST(RecordingCountdownWindows, TheWindowFollowsTheCountAndEscCancels)
{
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    // The controller knows nothing of windows itself. The services passed in open the window
    // around the given point, and change and close it as the count goes on.
    RecordingCountdownController countdown(
        3, false, RecordingCountdownWindows::services(scheduler, QPoint(700, 400)));
    std::vector<bool> results;
    // The answer is true when the count reaches its end and false when it is cancelled. Gathering
    // the answers in a list also shows that there is exactly one.
    countdown.run([&results](bool reached) { results.push_back(reached); });
    RecordingCountdownWindow* window = nullptr;
    // Nothing hands the countdown's window out, so it is looked for among the application's
    // top-level widgets. Those not visible are passed over, as an earlier test may have left one
    // behind.
    for (QWidget* each : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<RecordingCountdownWindow*>(each);
            shown && shown->isVisible())
            window = shown;
    }
    ASSERT_TRUE(window);
    // The window of 200 × 230 is centred on (700, 400): 700 - 100 = 600 and 400 - 115 = 285.
    EXPECT_EQ(window->geometry(), QRect(600, 285, 200, 230));
    EXPECT_EQ(window->number(), 3);
    EXPECT_TRUE(RecordingPrivacy::hiddenWindows().contains(quint32(window->winId())));
    scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(window->number(), 2);
    EXPECT_EQ(window->accessibleName(), QStringLiteral("Recording in 2"));
    // Taken before Esc is pressed, because the window may be gone once the countdown is cancelled.
    const quint32 number = quint32(window->winId());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(RecordingPrivacy::hiddenWindows().contains(number));
    // Advancing by no time at all still runs what is already due. The answer is looked for only
    // after that, so it may be delivered through the scheduler and not from within the key press.
    scheduler.advance(std::chrono::seconds(0));
    EXPECT_EQ(results, std::vector<bool>{false});
}

} // namespace

namespace {

// Shortcut rows on the simulated desktop's keyboard, beside a table in which Ctrl+Alt+K opens
// the recorder.
class ShortcutRowTest : public ::testing::Test {
protected:
    ShortcutRowTest()
        : desktop(folder.path()), installed(desktop.makePlatform(platform::Bundle::main())),
          scoped(*installed)
    {
        checks.config = [] { return AppPrefs(); };
        // The modifiers must match exactly, so key code 40, which is K, counts as taken with
        // Ctrl+Alt but not with Shift added to them.
        checks.lookup = [](int code, Mods mods) -> std::optional<Action> {
            if (code == 40 && mods == Mods{Mods::ctrl, Mods::alt})
                return Action(Action::recorderOpen);
            return std::nullopt;
        };
        checks.held = [] { return QList<HotKey>(); };
    }

    // The order of these members matters: the platform is made from the desktop, the desktop keeps
    // its files in the folder, and the scope puts the platform in force. They are undone in
    // reverse, so the scope ends while the platform still exists.
    QTemporaryDir folder;
    platform::SimDesktop desktop;
    std::unique_ptr<platform::Platform> installed;
    platform::ScopedPlatform scoped;
    RecordingShortcutRow::Checks checks;
};

TEST_F(ShortcutRowTest, RecordsRefusesWarnsAndClears)
{
    // The row starts without a shortcut. The true after the action lets the user clear it, which
    // the Backspace step below relies on. A row built with false keeps its shortcut.
    RecordingShortcutRow row(QStringLiteral("Pause or resume"), std::nullopt,
                             Action(Action::recordPause), true, QString(), checks);
    std::vector<bool> listening;
    std::vector<std::optional<HotKey>> stored;
    QObject::connect(&row, &RecordingShortcutRow::listeningChanged,
                     [&listening](bool on) { listening.push_back(on); });
    QObject::connect(&row, &RecordingShortcutRow::shortcutChanged,
                     [&stored](const std::optional<HotKey>& key) { stored.push_back(key); });
    row.show();
    // The keys are in the primary ink when set or while listening, else in the secondary one;
    // the button is tinted with the accent only while it listens.
    const QColor ink = QApplication::palette().color(QPalette::ButtonText);
    // Both colours are taken from the application before the row listens, so they serve as the
    // plain state that the later colours are compared with.
    const QColor button = QApplication::palette().color(QPalette::Button);
    const auto keysInk = [&row] { return row.button()->palette().color(QPalette::ButtonText); };
    EXPECT_EQ(row.button()->text(), QStringLiteral("None"));
    EXPECT_EQ(keysInk(), TavelinColors::secondary(ink));
    EXPECT_EQ(row.button()->palette().color(QPalette::Button), button);
    QTest::mouseClick(row.button(), Qt::LeftButton);
    EXPECT_EQ(listening, std::vector<bool>{true});
    EXPECT_EQ(row.button()->text(), QStringLiteral("Press the keys…"));
    EXPECT_EQ(keysInk(), ink);
    EXPECT_NE(row.button()->palette().color(QPalette::Button), button);

    // A letter without a modifier is refused: nothing is stored, a warning appears and the row
    // goes on listening, so the user can try again at once.
    QTest::keyClick(&row, Qt::Key_A);
    EXPECT_TRUE(row.model().listening());
    EXPECT_EQ(row.warning(), QStringLiteral("Add Ctrl, Alt, Shift or Win (F-keys work alone)."));
    // The warning is a caption in orange.
    QLabel* shown = nullptr;
    // The row does not hand out the label itself, so it is found by the text it shows.
    for (QLabel* label : row.findChildren<QLabel*>())
        if (label->text() == row.warning())
            shown = label;
    ASSERT_NE(shown, nullptr);
    const QFont caption = TextStyles::font(TextStyle::caption, row.font());
    EXPECT_EQ(shown->font().pixelSize(), caption.pixelSize());
    EXPECT_EQ(shown->font().pointSizeF(), caption.pointSizeF());
    EXPECT_EQ(shown->palette().color(QPalette::WindowText), QColor(255, 149, 0));
    // A function key may stand alone, so F6 is taken, stored with key code 97 and no modifiers. It
    // also ends the listening and clears the warning.
    QTest::keyClick(&row, Qt::Key_F6);
    EXPECT_EQ(listening, (std::vector<bool>{true, false}));
    EXPECT_EQ(keysInk(), ink);
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0], (HotKey{97, {}, std::nullopt}));
    EXPECT_TRUE(row.warning().isEmpty());

    // start() does the same as clicking the button. The keys that follow belong to another action
    // in the fixture's table, and unlike the lone letter they are stored all the same, with a
    // warning beside them.
    row.start();
    QTest::keyClick(&row, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(stored.size(), 2U);
    EXPECT_EQ(stored[1], (HotKey{40, {Mods::ctrl, Mods::alt}, std::nullopt}));
    EXPECT_EQ(row.warning(), QStringLiteral("Another Tavelin shortcut already uses these keys."));

    row.start();
    // Esc leaves the shortcut as it was and reports nothing new, so the list still has two
    // entries. Backspace below does report, with an empty value that means cleared.
    QTest::keyClick(&row, Qt::Key_Escape);
    EXPECT_FALSE(row.model().listening());
    EXPECT_EQ(stored.size(), 2U);
    row.start();
    QTest::keyClick(&row, Qt::Key_Backspace);
    ASSERT_EQ(stored.size(), 3U);
    EXPECT_EQ(stored[2], std::nullopt);

    // Hiding the row while it listens puts the tap back.
    row.start();
    // Whoever set the keyboard tap aside learns from listeningChanged when to bring it back. If
    // hiding the row did not send a last false, the tap would stay aside with nobody listening.
    row.hide();
    EXPECT_EQ(listening.back(), false);
}

// The same chord is judged in two ways: it is fine as a stored setting but brings a warning once
// it has been pressed in the row, even though the shortcut itself does not change.
TEST_F(ShortcutRowTest, ChordsOfOtherProgramsCountOnlyForAKeyRecordedInTheRow)
{
    const HotKey held{7, {Mods::ctrl, Mods::shift}, std::nullopt};
    // Set before the row is built, because the row is given these checks in its constructor.
    checks.held = [held] { return QList<HotKey>{held}; };
    RecordingShortcutRow row(QStringLiteral("Record a window"), held, Action(Action::recordWindow),
                             true, QString(), checks);
    row.show();
    EXPECT_TRUE(row.warning().isEmpty());
    row.start();
    // On the simulated keyboard this is key code 7 with Ctrl and Shift, the same chord the row
    // already had.
    QTest::keyClick(&row, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(row.model().shortcut(), held);
    EXPECT_EQ(row.warning(),
              RecordingShortcutCheck::text(RecordingShortcutCheck::Problem::heldElsewhere));
}

TEST_F(ShortcutRowTest, AFixedRowOnlyStopsOnDeleteAndThePictureShowsEachState)
{
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    // The false after the action makes this the fixed row. Delete ends its listening but must
    // leave Win+Alt with key code 15 in place.
    auto* area = new RecordingShortcutRow(
        QStringLiteral("Choose an area, then record"),
        HotKey{15, {Mods::win, Mods::alt}, std::nullopt}, Action(Action::recordToggle), false,
        QStringLiteral("Choose an area, or just click to record the full screen."), checks);
    // These keys are taken according to the fixture's table. The row has to warn from the start,
    // without any key being pressed, unlike chords held by other programs.
    auto* taken = new RecordingShortcutRow(QStringLiteral("Record a window"),
                                           HotKey{40, {Mods::ctrl, Mods::alt}, std::nullopt},
                                           Action(Action::recordWindow), true, QString(), checks);
    auto* none = new RecordingShortcutRow(QStringLiteral("Start over"), std::nullopt,
                                          Action(Action::recordRestart), true, QString(), checks);
    for (QWidget* row :
         {static_cast<QWidget*>(area), static_cast<QWidget*>(taken), static_cast<QWidget*>(none)})
        layout->addWidget(row);
    page.resize(520, 10);
    page.show();
    area->start();
    QTest::keyClick(area, Qt::Key_Delete);
    EXPECT_EQ(area->model().shortcut(), (HotKey{15, {Mods::win, Mods::alt}, std::nullopt}));
    EXPECT_FALSE(area->model().listening());
    // Left listening on purpose, so that the saved picture shows this state beside the set
    // shortcut and the warning.
    none->start();
    page.adjustSize();
    EXPECT_TRUE(
        page.grab().save(pictureFolder().filePath(QStringLiteral("recording_shortcut_rows.png"))));
    EXPECT_EQ(taken->warning(),
              QStringLiteral("Another Tavelin shortcut already uses these keys."));
}

// The section's eight rows over a settings store: what a row records is the setting, the rows
// follow each other's changes, one listens at a time with the tap set aside meanwhile.
TEST_F(ShortcutRowTest, TheSectionsRowsWriteTheSettingsAndSeeEachOthersKeys)
{
    PrefsStore store(installed->scheduler());
    std::vector<bool> tapAside;
    RecordingShortcutsSection::Services services;
    // The suite's table as the settings stand: the open-recorder shortcut's keys are taken.
    services.lookup = [&store](int code, Mods mods) -> std::optional<Action> {
        // Looks in the store on each call and keeps no copy, so it gives a new answer as soon as
        // the shortcut changes. The later step that frees the keys depends on this.
        const std::optional<HotKey>& open = store.config().recording.shortcuts.openRecorder;
        if (open && open->keyCode == code && open->modifiers == mods)
            return Action(Action::recorderOpen);
        return std::nullopt;
    };
    services.held = [] { return QList<HotKey>(); };
    services.keepTapAside = [&tapAside](bool on) { tapAside.push_back(on); };
    const QList<RecordingShortcutRow*> rows = RecordingShortcutsSection::rows(store, services);
    // The rows are reached by position below: 0 is the area, 2 pause, 3 opening the recorder and 4
    // the window. A different number of them would make those positions meaningless.
    ASSERT_EQ(rows.size(), 8);
    // The layout makes the page the rows' owner. The page is declared after the store and so is
    // destroyed first, which keeps the rows from outliving the settings they follow.
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    for (RecordingShortcutRow* row : rows)
        layout->addWidget(row);
    page.show();
    RecordingShortcutRow* area = rows[0];
    RecordingShortcutRow* pause = rows[2];
    RecordingShortcutRow* window = rows[4];
    EXPECT_EQ(area->button()->accessibleName(), QStringLiteral("Choose an area, then record"));
    EXPECT_EQ(window->button()->text(), QStringLiteral("None"));

    // One listens at a time; the tap is aside while one does.
    window->start();
    pause->start();
    // Starting one row stops the other, and both changes are reported. What counts is that the
    // last report is true, or the tap would be back in force while the pause row still listens.
    EXPECT_FALSE(window->model().listening());
    EXPECT_TRUE(pause->model().listening());
    EXPECT_TRUE(tapAside.back());
    QTest::keyClick(pause, Qt::Key_Backspace);
    EXPECT_FALSE(tapAside.back());
    EXPECT_EQ(store.config().recording.shortcuts.pause, std::nullopt);

    // The window row takes the open-recorder's keys: stored, and shown as taken.
    const HotKey open = *store.config().recording.shortcuts.openRecorder;
    window->start();
    // These are the keys that opening the recorder has in a fresh store. The lines below compare
    // with the stored shortcut, so a changed default shows up here as a difference.
    QTest::keyClick(window, Qt::Key_R, Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier);
    const std::optional<HotKey> stored = store.config().recording.shortcuts.recordWindow;
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->keyCode, open.keyCode);
    EXPECT_EQ(stored->modifiers, open.modifiers);
    EXPECT_EQ(window->warning(),
              QStringLiteral("Another Tavelin shortcut already uses these keys."));
    // Clearing the open-recorder's shortcut elsewhere frees the keys at once.
    store.update([](AppPrefs& config) { config.recording.shortcuts.openRecorder.reset(); });
    // Nobody touched the window row in between. Its warning goes because the change in the store
    // makes it check its keys again.
    EXPECT_TRUE(window->warning().isEmpty());
    EXPECT_EQ(rows[3]->button()->text(), QStringLiteral("None"));

    // The area row always holds a shortcut: Delete stops listening only.
    const HotKey areaKey = store.config().recording.hotKey;
    area->start();
    QTest::keyClick(area, Qt::Key_Delete);
    EXPECT_EQ(store.config().recording.hotKey, areaKey);
    EXPECT_FALSE(area->model().listening());
    page.adjustSize();
    EXPECT_TRUE(page.grab().save(
        pictureFolder().filePath(QStringLiteral("recording_shortcuts_section.png"))));
}

// The capture role's four recorder sections over a settings store.
TEST_F(ShortcutRowTest, TheRecorderSettingsSectionsWriteTheSettingsAndFollowThem)
{
    PrefsStore store(installed->scheduler());
    RecordingSettingsSections::Services services;
    // Two programs running (a third in the background, never offered), and one installed with
    // its icon that does not run.
    platform::SimWorkspace& workspace = desktop.workspace();
    QImage writerIcon(32, 32, QImage::Format_ARGB32);
    writerIcon.fill(QColor(0x30, 0x80, 0xe0));
    // This program has a label and an icon but is never added to the running ones, so it can enter
    // the list only through the chooser.
    workspace.setInstalledApplication(QStringLiteral("org.writer"),
                                      platform::ApplicationLabel{QStringLiteral("Writer"),
                                                                 writerIcon});
    // The running program is called "notes" while its label says "Notes.app". The menu must use
    // the label without its ending, and the list of hidden apps shows the label as it stands.
    workspace.setInstalledApplication(QStringLiteral("org.notes"),
                                      platform::ApplicationLabel{QStringLiteral("Notes.app"), {}});
    const auto running = [&workspace](qint64 pid, const QString& id, const QString& name,
                                      platform::ActivationPolicy policy) {
        platform::RunningApplication app;
        app.processId = pid;
        app.bundleIdentifier = id;
        app.name = name;
        app.activationPolicy = policy;
        workspace.addRunning(app);
    };
    running(501, QStringLiteral("org.notes"), QStringLiteral("notes"),
            platform::ActivationPolicy::regular);
    running(502, QStringLiteral("org.mail"), QStringLiteral("Mail"),
            platform::ActivationPolicy::regular);
    running(503, QStringLiteral("org.indexer"), QStringLiteral("Indexer"),
            platform::ActivationPolicy::prohibited);
    int asked = 0;
    // Stands in for the dialog: the first time it answers with nothing, as if the user had
    // cancelled, and the second time with the Writer program.
    AppChooser::setChooser([&asked](QWidget*) -> std::optional<QString> {
        return ++asked == 1 ? std::nullopt : std::optional(QStringLiteral("org.writer"));
    });
    // The chooser is shared by the whole process and refers to a local counter. The guard removes
    // it even when a failed assertion leaves the test early.
    const auto forgetChooser = qScopeGuard([] { AppChooser::setChooser({}); });
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    const QList<QWidget*> sections = RecordingSettingsSections::make(store, services);
    ASSERT_EQ(sections.size(), 4);
    QStringList titles;
    for (QWidget* section : sections) {
        layout->addWidget(section);
        titles << static_cast<QGroupBox*>(section)->title();
    }
    EXPECT_EQ(titles, (QStringList{"Recording", "Prompter", "Files", "Hidden from recordings"}));
    page.show();

    // The countdown and the switches are the settings.
    auto* countdown = sections[0]->findChild<QComboBox*>(QStringLiteral("countdown"));
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->currentText(), QStringLiteral("Off"));
    // Sent by hand, as the setting is written on a user's choice and not on a change made in code.
    // Index 2 stands for 5 seconds. The store's change to 10 then has to come back into the box.
    emit countdown->activated(2);
    EXPECT_EQ(store.config().recording.countdown, 5);
    store.update([](AppPrefs& config) { config.recording.countdown = 10; });
    EXPECT_EQ(countdown->currentText(), QStringLiteral("10 s"));
    auto* after = sections[0]->findChild<QComboBox*>(QStringLiteral("afterQuick"));
    ASSERT_NE(after, nullptr);
    QStringList choices;
    for (int i = 0; i < after->count(); ++i)
        choices << after->itemText(i);
    EXPECT_EQ(choices, (QStringList{"Show a preview", "Copy the video", "Nothing"}));

    // The example follows the template as typed, and the format's extension; it is named as a
    // take of the recorder's source is: the whole screen after the display, a window after its
    // program.
    auto* names = sections[2]->findChild<QLineEdit*>(QStringLiteral("fileNames"));
    auto* example = sections[2]->findChild<QLabel*>(QStringLiteral("example"));
    ASSERT_TRUE(names && example);
    // Emptied first so that the typed text replaces the default template and is not added to it.
    names->clear();
    QTest::keyClicks(names, QStringLiteral("{source} {kind} take"));
    EXPECT_EQ(store.config().recording.fileNameTemplate, QStringLiteral("{source} {kind} take"));
    // The expected example depends on the source, so this default is asserted before the text is
    // compared.
    ASSERT_EQ(store.config().recording.source, RecordingKind::screen);
    // {source} becomes "Built-in Display", {kind} becomes "Screen", the word "take" stays as typed
    // and the format adds ".mp4".
    EXPECT_EQ(example->text(), QStringLiteral("Example: Built-in Display Screen take.mp4"));
    // Two settings outside this field change at once, and the example has to follow both: the
    // window's program and kind replace the display's, and the ending becomes ".gif".
    store.update([](AppPrefs& config) {
        config.recording.format = RecordingFormat::gif;
        config.recording.source = RecordingKind::window;
    });
    EXPECT_EQ(example->text(), QStringLiteral("Example: Explorer Window take.gif"));

    // Hidden apps: Reset is off while none are hidden; the menu lists the programs not hidden.
    auto findButton = [&](const QString& text) -> QAbstractButton* {
        // The buttons are told apart by their text, and hidden ones are passed over.
        for (QAbstractButton* button : sections[3]->findChildren<QAbstractButton*>())
            if (button->text() == text && !button->isHidden())
                return button;
        return nullptr;
    };
    QAbstractButton* reset = findButton(QStringLiteral("Reset"));
    ASSERT_NE(reset, nullptr);
    EXPECT_FALSE(reset->isEnabled());
    auto* add = static_cast<QToolButton*>(findButton(QStringLiteral("Add app…")));
    ASSERT_NE(add, nullptr);
    // The entries are made when the menu is about to open, so that signal is sent by hand before
    // they are read. Reading without it would give the entries of the time before.
    const auto menuTexts = [add] {
        emit add->menu()->aboutToShow();
        QStringList texts;
        for (const QAction* action : add->menu()->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    // Triggers an entry among those made last, so menuTexts() has to have run since the list of
    // hidden apps last changed.
    const auto chooseInMenu = [add](const QString& text) {
        for (QAction* action : add->menu()->actions())
            if (action->text() == text)
                action->trigger();
    };
    // By name as the desktop writes it, ".app" taken away; then the installed ones.
    EXPECT_EQ(menuTexts(), (QStringList{"Mail", "Notes", "-", "Choose an app…"}));
    // What is stored is the program's identifier and not the name in the menu, so the setting does
    // not depend on how the name is written.
    chooseInMenu(QStringLiteral("Notes"));
    EXPECT_EQ(store.config().recording.excludedApps, QStringList{QStringLiteral("org.notes")});
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_EQ(menuTexts(), (QStringList{"Mail", "-", "Choose an app…"}));
    // Choosing nothing changes nothing; an installed program that does not run is added.
    chooseInMenu(QStringLiteral("Choose an app…"));
    EXPECT_EQ(store.config().recording.excludedApps, QStringList{QStringLiteral("org.notes")});
    // Called for its effect and not its result: it refills the menu before the next entry is
    // chosen.
    menuTexts();
    chooseInMenu(QStringLiteral("Choose an app…"));
    EXPECT_EQ(store.config().recording.excludedApps,
              (QStringList{QStringLiteral("org.notes"), QStringLiteral("org.writer")}));
    // Each hidden app shows with its name and icon.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // findChildren() also finds widgets that are only waiting to be deleted, so the deferred
    // deletions above have to run first, or labels of earlier lists might be counted too.
    QStringList labels;
    for (const AppLabel* label : sections[3]->findChildren<AppLabel*>())
        labels << label->name();
    EXPECT_EQ(labels, (QStringList{"Notes.app", "Writer"}));
    QCoreApplication::processEvents();
    page.resize(page.sizeHint());
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.grab().save(
        pictureFolder().filePath(QStringLiteral("recording_settings_sections.png"))));
    // The Remove buttons are looked for again in each round, since the rows may be rebuilt after a
    // removal and an old pointer could be gone. With two apps hidden, the sizes after the clicks
    // are 1 and then 0.
    for (int left = 2; left > 0; --left) {
        QCoreApplication::processEvents();
        QAbstractButton* remove = nullptr;
        for (QAbstractButton* button : sections[3]->findChildren<QAbstractButton*>())
            if (button->accessibleName() == QStringLiteral("Remove") && !button->isHidden())
                remove = button;
        ASSERT_NE(remove, nullptr);
        remove->click();
        EXPECT_EQ(store.config().recording.excludedApps.size(), left - 1);
    }
    // With the last app removed there is nothing left to reset, so the button is off again as it
    // was at the start.
    EXPECT_FALSE(reset->isEnabled());
}

// A teleprompter whose visibility the test sets, installed for its lifetime.
class SectionsPrompter final : public RecordingPrompterController {
public:
    // The installed prompter is one for the whole process. The constructor puts this object there
    // and the destructor clears the place, so that nothing reaches it once it is gone.
    SectionsPrompter() { install(this); }
    ~SectionsPrompter() override { install(nullptr); }
    bool isVisible() override { return visible; }
    // Only the flag changes and no signal is sent from here. The button's new text after a click
    // must therefore come from somewhere other than this class.
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool visible = false;
};

TEST_F(ShortcutRowTest, ThePrompterSectionsButtonFollowsThePrompterShownOrHiddenElsewhere)
{
    // Declared first so that it is installed before the sections are made and is still there when
    // they are destroyed.
    SectionsPrompter prompter;
    PrefsStore store(installed->scheduler());
    const QList<QWidget*> sections =
        RecordingSettingsSections::make(store, RecordingSettingsSections::Services());
    ASSERT_GE(sections.size(), 2);
    // The sections come without a parent, so the caller owns them. The second is kept and the
    // others are deleted here, as no layout will do it.
    const std::unique_ptr<QWidget> section(sections[1]);
    for (QWidget* other : sections)
        if (other != sections[1])
            delete other;
    auto* button = section->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Open the prompter"));
    button->click();
    EXPECT_TRUE(prompter.visible);
    EXPECT_EQ(button->text(), QStringLiteral("Hide the prompter"));
    // Closed elsewhere: the button follows.
    prompter.visible = false;
    // Changing the flag tells nobody, so the signal that a prompter closed elsewhere would cause
    // is sent by hand. The button then has to ask for the present state and not simply switch its
    // text over.
    emit RecordingPrompterController::notifier().visibilityChanged();
    EXPECT_EQ(button->text(), QStringLiteral("Open the prompter"));
}

} // namespace
