/*
 * Opens the quick settings through a real flyout manager on a simulated desktop and checks the
 * pages, volume row, tiles and cursor handling. The fixture installs the manager globally and
 * gives it a factory that builds the view from the preferences store and the test's services.
 * Tests then find widgets by object name, click or turn them, and compare the simulated devices,
 * the view's model and the overlay probe. Services and device state that a view should start with
 * must be set before it is opened. Widgets given up on a page change may wait for deferred
 * deletion, so many tests flush those events before they search again.
 */
#include "brand/brand_fonts.h"
#include "core/osd.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_output_volume.h"
#include "platform/sim/sim_power_sources.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "settings/prefs_store.h"
#include "support/mac_words.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "tray/notification_feed.h"
#include "tray/notification_swipe.h"
#include "tray/ui/flyout_manager.h"
#include "tray/ui/flyout_panel.h"
#include "tray/ui/hand_cursor.h"
#include "tray/ui/quick_settings_view.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using QsPage = QuickSettings::Page;

namespace {

// Counts the overlay's showings and keeps its last level.
struct QsOverlayProbe final : OSD {
    // Puts itself in as the overlay for its own lifetime, so level changes made by the view arrive
    // here and no overlay is drawn.
    QsOverlayProbe() { OSD::install(this); }
    ~QsOverlayProbe() override { OSD::install(nullptr); }
    void showVolume() override { ++shown; }
    void setLevel(double value) override { level = value; }
    int shown = 0;
    // Outside the 0 to 1 range of levels, so a level that was never set can't be taken for a real
    // one.
    double level = -1;
};

// Qt tells only the top of the override cursor stack, so the depth has to be found by emptying it.
// The stack is the same afterwards: with a wait cursor below a hand, the hand is popped first,
// prepending gives wait then hand, and pushing in that order puts the hand back on top.
int qsCursorDepth()
{
    // The stack's depth: pop copies until none is left, then push them back.
    QList<QCursor> cursors;
    while (const QCursor* cursor = QGuiApplication::overrideCursor()) {
        // Copied before the pop, as the pointer refers to the stack's own entry, which the pop
        // removes.
        cursors.prepend(*cursor);
        QGuiApplication::restoreOverrideCursor();
    }
    for (const QCursor& cursor : std::as_const(cursors))
        QGuiApplication::setOverrideCursor(cursor);
    return int(cursors.size());
}

// Sends the enter or leave event directly, so the result does not depend on where the real pointer
// is. Calling it twice with the same value imitates a repeated event.
void qsHover(QWidget* widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
}

// A 1440 × 900 screen, the flyout manager over a store; the quick settings' content is the
// real view, made with the services of the test.
class QuickSettingsViewTest : public testing_support::SimDesktopTest {
protected:
    QuickSettingsViewTest()
        : store(platform().scheduler()), swipe(platform().scheduler()),
          flyouts(platform(), store, feed, swipe)
    {
        platform::Display screen;
        screen.frame = QRectF(0, 0, 1440, 900);
        screen.visibleFrame = QRectF(0, 0, 1440, 875);
        screen.number = 1;
        desktop().displays().setScreens({screen});
        // Reads services at the moment the content is made, so a test has to fill them before it
        // calls open(). For other panels it returns null and leaves the content to the manager.
        flyouts.makeContent = [this](FlyoutManager::Panel panel, QWidget* parent) -> QWidget* {
            if (panel != FlyoutManager::Panel::quickSettings)
                return nullptr;
            return new QuickSettingsView(store, services, {}, parent);
        };
        Flyouts::install(&flyouts);
    }
    // A destructor's body runs before the members are destroyed, so the global pointer is gone
    // before flyouts is.
    ~QuickSettingsViewTest() override { Flyouts::install(nullptr); }

    // Toggles rather than opens: with the quick settings already up it would close them and return
    // null. A test that opens twice closes the flyout in between and takes the new pointer, not
    // the old one.
    QuickSettingsView* open()
    {
        flyouts.toggle(FlyoutKind::quickSettings, std::nullopt);
        return flyouts.panel() ? qobject_cast<QuickSettingsView*>(flyouts.panel()->content())
                               : nullptr;
    }

    // Searches the whole tree below the view for an object of this type and name. A null view
    // gives null, so a failed opening shows up as a missing widget here.
    template <class T> static T* child(QWidget* view, const QString& name)
    {
        return view ? view->findChild<T*>(name) : nullptr;
    }

    // The order matters: flyouts is built from store, feed and swipe, so it must come after them,
    // and it is destroyed before them.
    PrefsStore store;
    NotificationFeed feed;
    NotificationSwipe swipe;
    FlyoutManager flyouts;
    QuickSettings::Services services;
    QsOverlayProbe overlay;
};

// Where the desktop is not the Mac's, the quick settings (their main and sound pages) and the
// calendar name none of the Mac's things.
TEST_F(QuickSettingsViewTest, TheFlyoutsElsewhereNameNoneOfTheMacsThings)
{
    desktop().systemInfo().setMac(false);
    // Each output is an id with its name; the last argument is the id of the current one.
    desktop().outputVolume().setOutputs({{1, "Speakers"}}, 1);
    QuickSettingsView* view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(testing_support::macWordsIn(*flyouts.panel()).isEmpty())
        << testing_support::macWordsIn(*flyouts.panel()).join('\n').toStdString();
    view->model().setPage(QsPage::sound);
    // No event loop runs here, so deleteLater() would not take effect by itself. Flushing it keeps
    // words of a replaced page from being found in the panel.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(testing_support::macWordsIn(*flyouts.panel()).isEmpty())
        << testing_support::macWordsIn(*flyouts.panel()).join('\n').toStdString();
    // No program of the desktop's stands for the Sound pane here: no link to it.
    EXPECT_EQ(child<QWidget>(view, "soundSettingsButton"), nullptr);
    EXPECT_EQ(child<QWidget>(view, "moreVolumeSettings"), nullptr);
    flyouts.dismiss();
    // The factory returns null for the calendar, yet the panel must still come up with content of
    // the manager's own to search for words.
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    ASSERT_NE(flyouts.panel(), nullptr);
    EXPECT_TRUE(testing_support::macWordsIn(*flyouts.panel()).isEmpty())
        << testing_support::macWordsIn(*flyouts.panel()).join('\n').toStdString();
}

TEST_F(QuickSettingsViewTest, TheFlyoutReopensOnItsMainPage)
{
    QuickSettingsView* view = open();
    ASSERT_NE(view, nullptr);
    QAbstractButton* soundButton = child<QAbstractButton>(view, "soundPageButton");
    ASSERT_NE(soundButton, nullptr);
    soundButton->click();
    // The model and the widgets are both checked, as the page could change in one and not in the
    // other.
    EXPECT_EQ(view->model().page(), QsPage::sound);
    EXPECT_NE(child<QWidget>(view, "soundPage"), nullptr);
    // The simulated Mac keeps its own words.
    QLabel* note = child<QLabel>(view, "spatialAudioNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(),
              QString::fromUtf8("Set by macOS for headphones that support it, from Control "
                                "Centre \u203a Sound."));
    flyouts.toggle(FlyoutKind::quickSettings, std::nullopt); // closes
    view = open();
    ASSERT_NE(view, nullptr);
    // The page last shown is not remembered between two openings.
    EXPECT_EQ(view->model().page(), QsPage::main);
    EXPECT_NE(child<QWidget>(view, "mainPage"), nullptr);
    EXPECT_EQ(child<QWidget>(view, "soundPage"), nullptr);
}

TEST_F(QuickSettingsViewTest, APageWithoutItsServiceLeavesTheMainPage)
{
    QuickSettingsView* view = open();
    ASSERT_NE(view, nullptr);
    // The fixture's services are empty here, so nothing stands behind the Wi-Fi page and the model
    // stays on the main one.
    view->model().setPage(QsPage::wifi);
    EXPECT_EQ(view->model().page(), QsPage::main);
    EXPECT_NE(child<QWidget>(view, "mainPage"), nullptr);
}

TEST_F(QuickSettingsViewTest, TheSoundPageChoosesTheOutputAndGoesBack)
{
    platform::SimOutputVolume& sound = desktop().outputVolume();
    sound.setOutputs({{1, "Speakers"}, {7, "Headphones"}}, 1);
    sound.setState(0.5, false);
    QuickSettingsView* view = open();
    ASSERT_NE(view, nullptr);
    view->model().setPage(QsPage::sound);
    // The button's name carries the device's id, not its position: the second output is 7.
    QAbstractButton* headphones = child<QAbstractButton>(view, "output.7");
    ASSERT_NE(headphones, nullptr);
    EXPECT_EQ(child<QWidget>(view, "volumeRow")->toolTip(), "Speakers");
    // Changes the level behind the view's back, while the slider still stands at 0.5. The 200
    // expected below can therefore only come from reading the device again when the output is
    // chosen.
    sound.setState(0.2, false);
    headphones->click();
    // The choice may rebuild the page; flushing the deletions makes the searches below find the
    // current row and not a discarded one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sound.defaultOutput(), 7u);
    EXPECT_EQ(child<QWidget>(view, "volumeRow")->toolTip(), "Headphones");
    // The slider runs from 0 to 1000, so a level of 0.2 is 200.
    EXPECT_EQ(child<QSlider>(view, "volumeSlider")->value(), 200);
    // The title in the headline style, the headings in the semibold subheadline.
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Sound output")) {
            // Compared as a whole font, derived from the view's own, so a change of the base font
            // does not break the check.
            EXPECT_EQ(label->font(), BrandFonts::headline(view->font()));
        }
        if (label->text() == QStringLiteral("Output device") ||
            label->text() == QStringLiteral("Volume mixer")) {
            EXPECT_EQ(label->font().pixelSize(), 11) << label->text().toStdString();
            EXPECT_EQ(label->font().weight(), QFont::DemiBold) << label->text().toStdString();
        }
    }
    // The links to the system's Sound settings: the gear and the link below the list.
    ASSERT_NE(child<QAbstractButton>(view, "soundSettingsButton"), nullptr);
    EXPECT_EQ(child<QAbstractButton>(view, "soundSettingsButton")->toolTip(), "Sound settings");
    ASSERT_NE(child<QAbstractButton>(view, "moreVolumeSettings"), nullptr);
    EXPECT_EQ(child<QAbstractButton>(view, "moreVolumeSettings")->text(), "More volume settings");
    child<QAbstractButton>(view, "backButton")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->model().page(), QsPage::main);
    // The main page's row shows the new device's level too, not the one it had before the sound
    // page was opened.
    EXPECT_EQ(child<QSlider>(view, "volumeSlider")->value(), 200);
}

// Both links open the Sound pane, closing the flyout first.
TEST_F(QuickSettingsViewTest, TheSoundPagesLinksOpenTheSoundPane)
{
    for (const char* link : {"soundSettingsButton", "moreVolumeSettings"}) {
        // Adds the link's name to a failure in this round, which otherwise would not tell which of
        // the two it was.
        SCOPED_TRACE(link);
        QuickSettingsView* view = open();
        ASSERT_NE(view, nullptr);
        view->model().setPage(QsPage::sound);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QAbstractButton* button = child<QAbstractButton>(view, link);
        ASSERT_NE(button, nullptr);
        button->click();
        // The click closes the flyout, so view and button are not touched after it, and the next
        // round's open() opens again instead of closing.
        EXPECT_EQ(flyouts.panel(), nullptr);
        // last() needs at least one element, hence the assertion before it. The list keeps growing
        // over the rounds, so the newest entry is the one compared.
        ASSERT_FALSE(desktop().workspace().openedUrls().isEmpty());
        EXPECT_EQ(desktop().workspace().openedUrls().last(),
                  QUrl("x-apple.systempreferences:com.apple.Sound-Settings.extension"));
    }
}

// A change made elsewhere (a key, another program) leaves the open row where it is; the next
// opening shows it.
TEST_F(QuickSettingsViewTest, TheVolumeRowShowsAChangeMadeElsewhereAtTheNextOpening)
{
    platform::SimOutputVolume& sound = desktop().outputVolume();
    sound.setState(0.3, false);
    QuickSettingsView* view = open();
    ASSERT_NE(view, nullptr);
    QSlider* slider = child<QSlider>(view, "volumeSlider");
    QAbstractButton* speaker = child<QAbstractButton>(view, "muteButton");
    ASSERT_TRUE(slider && speaker);
    EXPECT_EQ(slider->value(), 300);
    // Changes both the level and the mute state, so that each could show up in the open row if it
    // followed.
    sound.setState(0.7, true);
    EXPECT_EQ(slider->value(), 300);
    // The tooltip names what a click would do, not the present state: "Mute" means the row still
    // takes the device for unmuted.
    EXPECT_EQ(speaker->toolTip(), "Mute");
    EXPECT_DOUBLE_EQ(view->model().volume(), 0.3);

    flyouts.dismiss();
    view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(child<QSlider>(view, "volumeSlider")->value(), 700);
    EXPECT_EQ(child<QAbstractButton>(view, "muteButton")->toolTip(), "Unmute");
}

TEST_F(QuickSettingsViewTest, TheVolumeRowDrivesTheDeviceAndTheOverlayLevelOnly)
{
    platform::SimOutputVolume& sound = desktop().outputVolume();
    // Starts silent and muted, so one move of the slider has to change both.
    sound.setState(0.0, true);
    QuickSettingsView* view = open();
    ASSERT_NE(view, nullptr);
    QSlider* slider = child<QSlider>(view, "volumeSlider");
    QAbstractButton* speaker = child<QAbstractButton>(view, "muteButton");
    ASSERT_TRUE(slider && speaker);
    EXPECT_EQ(speaker->toolTip(), "Unmute");
    // Moving the slider sets the device to 450 / 1000 = 0.45 and also lifts the mute; otherwise
    // the new level would not be heard.
    slider->setValue(450);
    EXPECT_DOUBLE_EQ(sound.level(), 0.45);
    EXPECT_FALSE(sound.isMuted());
    EXPECT_EQ(speaker->toolTip(), "Mute");
    EXPECT_DOUBLE_EQ(overlay.level, 0.45);
    speaker->click();
    EXPECT_TRUE(sound.isMuted());
    EXPECT_EQ(speaker->toolTip(), "Unmute");
    // The overlay gets the new level but is not shown, neither for the slider nor for the mute
    // button, since the flyout already displays the change.
    EXPECT_EQ(overlay.shown, 0);
}

// As on a PC: a click on the track puts the handle there, a wheel notch moves 2 %.
TEST_F(QuickSettingsViewTest, TheVolumeSliderStepsAsAPcsDoes)
{
    platform::SimOutputVolume& sound = desktop().outputVolume();
    sound.setState(0.5, false);
    QuickSettingsView* view = open();
    ASSERT_NE(view, nullptr);
    QSlider* slider = child<QSlider>(view, "volumeSlider");
    ASSERT_NE(slider, nullptr);
    // A fixed size makes the click positions below independent of the layout's width.
    slider->resize(240, 24);
    ASSERT_EQ(slider->value(), 500);
    const QPoint nearLeft(1, slider->height() / 2);
    const QPoint nearRight(slider->width() - 1, slider->height() / 2);
    // One pixel short of the edge must already give the full 1000, and its counterpart on the left
    // a clean 0, so both ends can be reached with a click.
    QTest::mouseClick(slider, Qt::LeftButton, {}, nearRight);
    EXPECT_EQ(slider->value(), 1000);
    EXPECT_DOUBLE_EQ(sound.level(), 1.0);
    QTest::mouseClick(slider, Qt::LeftButton, {}, nearLeft);
    EXPECT_EQ(slider->value(), 0);
    // Every slider of the flyout takes the click the same way.
    for (const char* name : {"brightnessSlider", "keyboardLightSlider"}) {
        // A slider whose service the test does not give may be missing; such a name is passed
        // over.
        if (auto* other = view->findChild<QSlider*>(QLatin1String(name))) {
            EXPECT_EQ(other->style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons),
                      int(Qt::LeftButton))
                << name;
        }
    }
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() / 2));
    // The handle's width and rounding shift the value a little, so the middle is checked with a
    // tolerance of 60 and then set to exactly 500 for the wheel steps.
    EXPECT_NEAR(slider->value(), 500, 60);
    slider->setValue(500);

    // Sends a wheel event over the middle of the slider. The angle is in eighths of a degree,
    // where 120 is one notch of an ordinary wheel.
    const auto turn = [slider](int angle) {
        const QPointF at(slider->width() / 2.0, slider->height() / 2.0);
        QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(slider, &wheel);
    };
    turn(120);
    // One notch is 2 % of 1000, so 500 becomes 520.
    EXPECT_EQ(slider->value(), 520);
    turn(-120);
    turn(-120);
    // Two notches down from 520 take off 40.
    EXPECT_EQ(slider->value(), 480);
    // A fine wheel's small turns add up to a notch.
    for (int i = 0; i < 4; ++i)
        turn(30);
    // Four turns of 30 make 120, one notch, so 480 becomes 500. Had each small turn been rounded
    // by itself, the value would have stayed or gone too far.
    EXPECT_EQ(slider->value(), 500);
    EXPECT_DOUBLE_EQ(sound.level(), 0.5);
}

TEST_F(QuickSettingsViewTest, TilesFollowTheSettingsWhileTheFlyoutIsOpen)
{
    desktop().powerSources().setDescriptions({QVariantMap{{"Type", "InternalBattery"},
                                                          {"Current Capacity", 64},
                                                          {"Max Capacity", 100}}});
    QuickSettingsView* view = open();
    ASSERT_NE(view, nullptr);
    QAbstractButton* awake = child<QAbstractButton>(view, "tile.awake");
    ASSERT_NE(awake, nullptr);
    awake->click();
    // The tile is looked up again below, after the flush, because the click may have replaced it;
    // awake is not used any more.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(store.config().stayAwake.on);
    EXPECT_NE(child<QAbstractButton>(view, "tile.awake"), nullptr);
    EXPECT_EQ(child<QLabel>(view, "batteryLabel")->text(), "64%");
    // The flyout stays open.
    EXPECT_EQ(flyouts.current(), FlyoutKind::quickSettings);
    // Unlike the awake tile, which only switches a setting, this one closes the flyout.
    child<QAbstractButton>(view, "tile.captures")->click();
    EXPECT_EQ(flyouts.current(), std::nullopt);
}

TEST_F(QuickSettingsViewTest, TheHandCursorIsPoppedAsOftenAsItWasPushed)
{
    // The counts below are absolute, so the test needs an empty stack to start from.
    ASSERT_EQ(qsCursorDepth(), 0);
    QuickSettingsView* view = open();
    ASSERT_NE(view, nullptr);
    QSlider* slider = child<QSlider>(view, "volumeSlider");
    ASSERT_NE(slider, nullptr);
    qsHover(slider, true);
    qsHover(slider, true); // a second enter pushes nothing more
    EXPECT_EQ(qsCursorDepth(), 1);
    qsHover(slider, false);
    // The second leave must pop nothing: with another cursor on the stack, it would take away one
    // that isn't the slider's.
    qsHover(slider, false);
    EXPECT_EQ(qsCursorDepth(), 0);
    // Someone else's cursor stays when the flyout closes mid-drag.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    qsHover(slider, true);
    QTest::mousePress(slider, Qt::LeftButton, {}, slider->rect().center());
    // The wait cursor below and the slider's hand on top.
    EXPECT_EQ(qsCursorDepth(), 2);
    flyouts.dismiss();
    // The slider goes here at the latest, without a release or a leave event, and its hand must be
    // popped all the same.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(qsCursorDepth(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Takes off the wait cursor this test pushed, so the stack is empty for the next test.
    QGuiApplication::restoreOverrideCursor();
}

TEST_F(QuickSettingsViewTest, AHandCursorGoneWithItsWidgetPopsWhatItPushed)
{
    // Has no parent, so the test deletes it itself. After that only the stack is looked at, not
    // hand.
    auto* widget = new QWidget;
    HandCursor* hand = HandCursor::apply(widget);
    qsHover(widget, true);
    EXPECT_TRUE(hand->pushed());
    delete widget;
    EXPECT_EQ(qsCursorDepth(), 0);
}

// Pictures of the main page at each tile count and of the sound page, to look at.
TEST_F(QuickSettingsViewTest, Pictures)
{
    desktop().outputVolume().setOutputs({{1, "Built-in Speakers"}, {7, "USB Headphones"}}, 7);
    desktop().outputVolume().setState(0.62, false);
    const QVariantMap battery{{"Type", "InternalBattery"},
                              {"Current Capacity", 83},
                              {"Max Capacity", 100},
                              {"Is Charging", true}};
    struct Case {
        const char* file;
        bool radios; // the radios, Focus and display pages as later services give them
        bool battery;
        bool recording;
        bool dark;
        int tiles;
        QsPage page;
    };
    // The count of tiles depends on the battery and the recording setting: 11 with both, 10
    // without the battery, 9 without either. The two last rows have no radio or dark mode services
    // and still expect 11, so those services change a tile's state but not the count.
    const Case cases[] = {
        {"quick_settings_11.png", true, true, true, true, 11, QsPage::main},
        {"quick_settings_10.png", true, false, true, true, 10, QsPage::main},
        {"quick_settings_9.png", true, false, false, true, 9, QsPage::main},
        {"quick_settings_here.png", false, true, true, false, 11, QsPage::main},
        {"quick_settings_sound.png", false, true, true, false, 11, QsPage::sound},
    };
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    for (const Case& c : cases) {
        // No descriptions at all stand for a computer without a battery.
        desktop().powerSources().setDescriptions(c.battery ? QList<QVariantMap>{battery}
                                                           : QList<QVariantMap>{});
        store.update([&c](AppPrefs& prefs) { prefs.recording.enabled = c.recording; });
        // Clears the previous round's functions, as a row without radios or dark mode would
        // otherwise inherit them. It has to happen before open(), which hands the services to the
        // view.
        services = {};
        if (c.radios) {
            // Each function returns an optional, so it could also report that the state is
            // unknown; here it gives a definite on or off.
            services.wifiOn = [] { return std::optional<bool>(true); };
            services.bluetoothOn = [] { return std::optional<bool>(false); };
            services.focusOn = [] { return std::optional<bool>(false); };
        }
        if (c.dark) {
            services.darkMode = [] { return std::optional<bool>(true); };
            services.toggleDarkMode = [] {};
        }
        QuickSettingsView* view = open();
        ASSERT_NE(view, nullptr) << c.file;
        EXPECT_EQ(view->model().tiles().size(), c.tiles) << c.file;
        view->model().setPage(c.page);
        // The layouts settle as the event loop would let them.
        QCoreApplication::sendPostedEvents();
        // Taken after the events were delivered, so that its size is that of the settled layout.
        FlyoutPanel* panel = flyouts.panel();
        QImage picture(panel->size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        picture.fill(QColor(90, 120, 160));
        panel->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        ASSERT_TRUE(picture.save(folder.filePath(c.file))) << c.file;
        // Needed before the next round, whose open() would otherwise close the flyout.
        flyouts.dismiss();
    }
}

} // namespace
