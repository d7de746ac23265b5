/*
 * Builds the display, Focus and keyboard light pages over a simulated desktop and checks the rows,
 * texts and switches they show, finding widgets by object name. Services are set up before a page
 * is built, since that is when it decides which rows to have; a click or slider move then goes to
 * the service, and the tests compare what arrived there with what the page shows. The re-read
 * after a size change waits on the simulated clock moved by advance(), while Focus reads finish
 * through waitUntil(). The last test saves pictures and checks just that saving worked.
 */
#include "platform/sim/sim_control_centre.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_display_services.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_windows.h"
#include "quicksettings/focus_model.h"
#include "quicksettings/ui/display_page.h"
#include "quicksettings/ui/focus_page.h"
#include "quicksettings/ui/keyboard_light_page.h"
#include "quicksettings/ui/radio_parts.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::DisplayMode;

namespace {

QImage pagePicture(QWidget* page)
{
    // Delivers queued events first, so that layout or a rebuild still pending is done before the
    // drawing.
    QCoreApplication::sendPostedEvents();
    // Twice the page's size with a device pixel ratio of 2 gives a sharp picture at the same
    // layout: a 360 × 420 page becomes 720 × 840 pixels.
    QImage picture(page->size() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    picture.fill(QColor(236, 236, 240));
    // DrawChildren without DrawWindowBackground leaves the page's own background out, so the grey
    // filled in above stays visible behind the widgets.
    page->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

QStringList pageTexts(const QWidget* page)
{
    QStringList texts;
    // Searches the whole tree below the page. The title is left out and so are empty labels, which
    // lets a test count the texts that tell the user something.
    for (const QLabel* label : page->findChildren<QLabel*>())
        if (label->objectName() != QLatin1String("pageTitle") && !label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

DisplayMode pageMode(qint64 width, qint64 height, quint64 id)
{
    DisplayMode mode;
    mode.width = mode.pixelWidth = width;
    mode.height = mode.pixelHeight = height;
    mode.refreshRate = 60;
    mode.id = id;
    return mode;
}

class DisplayPageTest : public testing_support::SimDesktopTest {
protected:
    DisplayPageTest()
    {
        platform::Display built;
        built.frame = built.visibleFrame = QRectF(0, 0, 1440, 900);
        built.number = 1;
        built.name = QStringLiteral("Built-in Display");
        built.builtIn = true;
        platform::Display other = built;
        other.number = 2;
        other.name = QStringLiteral("Studio Monitor");
        other.builtIn = false;
        other.frame = other.visibleFrame = QRectF(1440, 0, 1920, 1080);
        desktop().displays().setScreens({built, other});
        desktop().displayModes().setModes(
            1, {pageMode(1024, 640, 1), pageMode(1440, 900, 2), pageMode(1680, 1050, 3)},
            pageMode(1440, 900, 2));
        // The second screen has neither modes nor a current one, the case in which the page shows
        // a dash and an empty menu.
        desktop().displayModes().setModes(2, {}, std::nullopt);
    }

    DisplayPage::Services services()
    {
        DisplayPage::Services services;
        services.displays = &desktop().displays();
        services.brightness = &desktop().brightness();
        services.modes = &desktop().displayModes();
        services.nightLight = &desktop().nightLight();
        services.scheduler = &platform().scheduler();
        // The lambdas hold the fixture's this pointer and read dark_ at the time of the call, so a
        // test can change the appearance under a page that is already built.
        services.darkMode = [this] { return std::optional<bool>(dark_); };
        // Counts the request and leaves dark_ alone, which keeps asking for a change apart from
        // the change itself.
        services.toggleDarkMode = [this] { ++toggles_; };
        return services;
    }

    bool dark_ = false;
    int toggles_ = 0;
};

TEST_F(DisplayPageTest, RowsShowOnlyForTheServicesThere)
{
    {
        DisplayPage page(services(), {});
        EXPECT_EQ(page.findChild<QWidget*>("brightnessRow"), nullptr) << "no backlight";
        EXPECT_NE(page.findChild<QWidget*>("darkModeRow"), nullptr);
        EXPECT_EQ(page.findChild<QWidget*>("nightShiftRow"), nullptr);
        EXPECT_EQ(page.findChild<QWidget*>("trueToneRow"), nullptr);
        EXPECT_EQ(page.findChild<QWidget*>("settingsLink"), nullptr);
    }
    desktop().brightness().setBacklight(0.4);
    desktop().nightLight().setAvailable(true, true);
    DisplayPage::Services withoutDark = services();
    // An empty optional means the appearance can't be told, and the row is then left out even
    // though toggleDarkMode is set.
    withoutDark.darkMode = [] { return std::optional<bool>(); };
    // The extra function in third place is what brings the settings link; the page above was built
    // without it.
    DisplayPage page(withoutDark, {}, [] {});
    EXPECT_NE(page.findChild<QWidget*>("brightnessRow"), nullptr);
    EXPECT_EQ(page.findChild<QWidget*>("darkModeRow"), nullptr);
    EXPECT_NE(page.findChild<QWidget*>("nightShiftRow"), nullptr);
    EXPECT_NE(page.findChild<QWidget*>("trueToneRow"), nullptr);
    EXPECT_NE(page.findChild<QWidget*>("settingsLink"), nullptr);
}

TEST_F(DisplayPageTest, TheSliderSetsTheBacklightToItsEnds)
{
    desktop().brightness().setBacklight(0.4);
    DisplayPage page(services(), {});
    auto* slider = page.findChild<QSlider*>("brightnessSlider");
    ASSERT_NE(slider, nullptr);
    // The slider runs in thousandths: 0.4 is 400, and its ends write exactly 1.0 and 0.0. Building
    // the page writes nothing, or the list below would hold more than two values.
    EXPECT_EQ(slider->value(), 400);
    slider->setValue(slider->maximum());
    slider->setValue(slider->minimum());
    EXPECT_EQ(desktop().brightness().writes(), (QList<double>{1.0, 0.0}));
}

TEST_F(DisplayPageTest, SwitchesAskAndNightColoursKeepTheirPlace)
{
    desktop().nightLight().setAvailable(true, false);
    DisplayPage page(services(), {});
    // Looks the switch up anew on each call, because a rebuilt page has other widgets and a kept
    // pointer could dangle.
    auto darkSwitch = [&] {
        return page.findChild<QWidget*>("darkModeRow")->findChild<QCheckBox*>("switch");
    };
    darkSwitch()->click();
    EXPECT_EQ(toggles_, 1);
    // Qt flips a check box when it is clicked, so the page has to put it back while dark_ is still
    // false.
    EXPECT_FALSE(darkSwitch()->isChecked()) << "moves only when the appearance does";
    dark_ = true;
    page.appearanceChanged();
    EXPECT_TRUE(darkSwitch()->isChecked());

    const int builds = page.builds();
    page.findChild<QWidget*>("nightShiftRow")->findChild<QCheckBox*>("switch")->click();
    EXPECT_TRUE(desktop().nightLight().nightShift());
    // A rebuild might be queued rather than done at once; delivering posted events brings it out
    // before the count is compared.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(page.builds(), builds) << "a flip moves its switch, the screens are not read again";
    EXPECT_TRUE(page.findChild<QWidget*>("nightShiftRow")->findChild<QCheckBox*>("switch")->isChecked());
    // Switched off elsewhere: the page keeps what it had until it is made again.
    desktop().nightLight().setNightShift(false);
    page.appearanceChanged();
    EXPECT_TRUE(page.findChild<QWidget*>("nightShiftRow")->findChild<QCheckBox*>("switch")->isChecked());
}

TEST_F(DisplayPageTest, EachScreenHasItsSizesAndAChoiceIsReadBackHalfASecondLater)
{
    DisplayPage page(services(), {});
    auto* built = page.findChild<QWidget*>("screen.1");
    auto* other = page.findChild<QWidget*>("screen.2");
    ASSERT_NE(built, nullptr);
    ASSERT_NE(other, nullptr);
    auto* menu = built->findChild<QToolButton*>("sizeMenu");
    EXPECT_EQ(menu->text(), "1440 × 900");
    QStringList items;
    QStringList checked;
    for (QAction* action : menu->menu()->actions()) {
        items.append(action->text());
        if (action->isChecked())
            checked.append(action->text());
    }
    EXPECT_EQ(items, (QStringList{"1024 × 640", "1440 × 900", "1680 × 1050"}));
    EXPECT_EQ(checked, QStringList{"1440 × 900"});
    auto* otherMenu = other->findChild<QToolButton*>("sizeMenu");
    EXPECT_EQ(otherMenu->text(), "—");
    EXPECT_TRUE(otherMenu->menu()->actions().isEmpty());

    const int builds = page.builds();
    menu->menu()->actions().at(2)->trigger();
    ASSERT_EQ(desktop().displayModes().applied().size(), 1);
    EXPECT_EQ(desktop().displayModes().applied()[0].mode.width, 1680);
    // Checks both sides of the 500 ms delay: nothing is rebuilt after 499 ms, and the one
    // millisecond more brings exactly one rebuild.
    advance(499ms);
    EXPECT_EQ(page.builds(), builds);
    advance(1ms);
    EXPECT_EQ(page.builds(), builds + 1);
    // Starts again from the page, since built and menu point into the widgets from before the
    // rebuild.
    EXPECT_EQ(page.findChild<QWidget*>("screen.1")->findChild<QToolButton*>("sizeMenu")->text(),
              "1680 × 1050");

    // A refused size leaves the screen as it was, shown so after the re-read.
    desktop().displayModes().setRefusing(true);
    page.findChild<QWidget*>("screen.1")
        ->findChild<QToolButton*>("sizeMenu")
        ->menu()
        ->actions()
        .at(0)
        ->trigger();
    advance(500ms);
    EXPECT_EQ(page.findChild<QWidget*>("screen.1")->findChild<QToolButton*>("sizeMenu")->text(),
              "1680 × 1050");
}

class FocusPageTest : public testing_support::SimDesktopTest {
protected:
    FocusPageTest()
    {
        desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, true);
        platform::SimControlCentre::Script script;
        // The number after each name tells whether the mode is on: Work starts on, the other three
        // off.
        script.modes = {{"com.apple.donotdisturb.mode.default", "Do Not Disturb", qint64(0)},
                        {"com.apple.focus.work", "Work", qint64(1)},
                        {"com.apple.sleep.sleep-mode", "Sleep", qint64(0)},
                        {"com.apple.focus.reading", "Reading", qint64(0)}};
        desktop().windows().setControlCentre(script);
    }
    std::unique_ptr<FocusModel> model()
    {
        return std::make_unique<FocusModel>([] { return FocusModel::findControlCentre(); },
                                            [](bool) {}, ControlCentreFocus::Wait{});
    }
    static QStringList rows(const QWidget* page)
    {
        QStringList names;
        // A row's state is put into its text, "(on)" for an active mode and "(waiting)" for a
        // disabled row, so one list comparison covers order, state and whether it can be clicked.
        for (const FocusRow* row : page->findChildren<FocusRow*>())
            names.append(row->mode().name + (row->mode().on ? " (on)" : "") +
                         (row->isEnabled() ? "" : " (waiting)"));
        return names;
    }
};

TEST_F(FocusPageTest, ShowingReadsTheModesAndARowSwitchesOne)
{
    const std::unique_ptr<FocusModel> focus = model();
    FocusPage page(*focus, {});
    page.show();
    // page.show() has started the reading, and nothing has run the event loop since, so the
    // loading state and the spinner can be checked here without a race.
    EXPECT_TRUE(focus->loading());
    EXPECT_NE(page.findChild<RadioSpinner*>(), nullptr);
    EXPECT_FALSE(pageTexts(&page).contains("No Focus found.")) << "not while reading";
    ASSERT_TRUE(testing_support::waitUntil([&] { return !focus->loading(); }));
    EXPECT_EQ(page.findChild<RadioSpinner*>(), nullptr);
    EXPECT_EQ(rows(&page), (QStringList{"Do Not Disturb", "Work (on)", "Sleep", "Reading"}));

    page.findChild<FocusRow*>("mode.com.apple.focus.reading")->click();
    // One click disables the whole list until the switch is done, and the marks still show the old
    // state: Reading is not on yet.
    EXPECT_EQ(rows(&page), (QStringList{"Do Not Disturb (waiting)", "Work (on) (waiting)",
                                        "Sleep (waiting)", "Reading (waiting)"}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !focus->loading(); }));
    EXPECT_EQ(rows(&page), (QStringList{"Do Not Disturb", "Work (on)", "Sleep", "Reading (on)"}));
}

TEST_F(FocusPageTest, ARefusedReadShowsTheMessageInsteadOfNoFocus)
{
    // Takes back the permission given in the constructor, before the model and page exist, so the
    // read that show() starts is the one refused.
    desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, false);
    const std::unique_ptr<FocusModel> focus = model();
    FocusPage page(*focus, {});
    EXPECT_TRUE(pageTexts(&page).contains("No Focus found.")) << "nothing read yet, nothing wrong";
    page.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !focus->loading(); }));
    const QStringList texts = pageTexts(&page);
    EXPECT_FALSE(texts.contains("No Focus found."));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith("Control Centre didn't answer.")) << texts[0].toStdString();
}

class KeyboardLightPageTest : public testing_support::SimDesktopTest {
protected:
    KeyboardLightPage::Level level()
    {
        return {[this] { return level_; }, [this](double value) {
                    // Keeps the value for the getter and passes it to the light, whose writes()
                    // then shows what the slider sent.
                    level_ = value;
                    desktop().keyboardLight().setLevel(value);
                }};
    }
    std::optional<double> level_ = 0.5;
};

TEST_F(KeyboardLightPageTest, RowsFollowTheFeaturesTheKeyboardHas)
{
    platform::SimKeyboardLight& light = desktop().keyboardLight();
    light.setBacklight(0.5);
    {
        // As UPower has it: the level only.
        KeyboardLightPage page(&light, level(), {});
        EXPECT_EQ(page.findChild<QWidget*>("lowLightRow"), nullptr);
        EXPECT_EQ(page.findChild<QWidget*>("idleRow"), nullptr);
        auto* slider = page.findChild<QSlider*>("keyboardSlider");
        EXPECT_EQ(slider->value(), 500);
        slider->setValue(1000);
        EXPECT_EQ(level_, 1.0);
        EXPECT_EQ(light.writes(), QList<double>{1.0});
        // Changes the level behind the page's back, as another program might; the slider follows
        // once levelChanged() has it read again: 0.25 becomes 250.
        level_ = 0.25;
        page.levelChanged();
        EXPECT_EQ(slider->value(), 250);
    }
    light.setLowLightFeature(true);
    // 30.4 is not one of the offered times and is shown as the nearest, 30 seconds.
    light.setIdleDimFeature(30.4);
    // Five times are accepted, at entries 0 to 4 of the menu, and Never follows as entry 5. Entry
    // 3 is therefore 60 seconds, shown as one minute.
    light.setAcceptedIdleTimes(QList<double>{5, 10, 30, 60, 300});
    KeyboardLightPage page(&light, level(), {}, [] {});
    ASSERT_NE(page.findChild<QWidget*>("lowLightRow"), nullptr);
    auto* lowLight = page.findChild<QCheckBox*>("lowLightSwitch");
    EXPECT_TRUE(lowLight->isChecked());
    lowLight->click();
    EXPECT_EQ(light.lowLight(), false);
    auto idleMenu = [&] { return page.findChild<QToolButton*>("idleMenu"); };
    EXPECT_EQ(idleMenu()->text(), "After 30 seconds");
    QStringList checked;
    for (QAction* action : idleMenu()->menu()->actions())
        if (action->isChecked())
            checked.append(action->text());
    EXPECT_EQ(checked, QStringList{"After 30 seconds"});
    idleMenu()->menu()->actions().at(3)->trigger();
    EXPECT_EQ(idleMenu()->text(), "After 1 minute");
    // "Never" is not taken by this system: the menu shows what it kept.
    idleMenu()->menu()->actions().at(5)->trigger();
    EXPECT_EQ(idleMenu()->text(), "After 1 minute");
    checked.clear();
    for (QAction* action : idleMenu()->menu()->actions())
        if (action->isChecked())
            checked.append(action->text());
    EXPECT_EQ(checked, QStringList{"After 1 minute"});
}

// Pictures of the three pages to look at.
class DisplayPicturesTest : public DisplayPageTest {};

TEST_F(DisplayPicturesTest, Pictures)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    desktop().brightness().setBacklight(0.65);
    desktop().nightLight().setAvailable(true, true);
    desktop().nightLight().setNightShift(true);
    {
        DisplayPage page(services(), {}, [] {});
        page.resize(360, 420);
        page.show();
        ASSERT_TRUE(pagePicture(&page).save(folder.filePath("display_page.png")));
    }
    // This fixture comes from the display tests, so the permission and the modes have to be set up
    // here.
    desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, true);
    platform::SimControlCentre::Script script;
    script.modes = {{"com.apple.donotdisturb.mode.default", "Do Not Disturb", qint64(0)},
                    {"com.apple.focus.personal-time", "Personal", qint64(0)},
                    {"com.apple.focus.work", "Work", qint64(1)},
                    {"com.apple.sleep.sleep-mode", "Sleep", qint64(0)},
                    {"com.apple.focus.gaming", "Gaming", qint64(0)},
                    {"com.apple.focus.reduce-interruptions", "Reduce Interruptions", qint64(0)}};
    desktop().windows().setControlCentre(script);
    {
        FocusModel focus([] { return FocusModel::findControlCentre(); }, [](bool) {},
                         ControlCentreFocus::Wait{});
        FocusPage page(focus, {});
        page.resize(360, 420);
        page.show();
        // Has to come before the wait, while the spinner is still on the page.
        ASSERT_TRUE(pagePicture(&page).save(folder.filePath("focus_page_reading.png")));
        ASSERT_TRUE(testing_support::waitUntil([&] { return !focus.loading(); }));
        ASSERT_TRUE(pagePicture(&page).save(folder.filePath("focus_page.png")));
    }
    platform::SimKeyboardLight& light = desktop().keyboardLight();
    light.setBacklight(0.7);
    light.setLowLightFeature(true);
    light.setIdleDimFeature(10);
    {
        std::optional<double> level = 0.7;
        KeyboardLightPage page(&light, {[&] { return level; }, [&](double v) { level = v; }}, {},
                               [] {});
        page.resize(360, 420);
        page.show();
        ASSERT_TRUE(pagePicture(&page).save(folder.filePath("keyboard_light_page.png")));
    }
    {
        // A light of its own, because the desktop's one has had the low-light and idle features
        // turned on; here there is just a level, so those rows are missing from the picture.
        platform::SimKeyboardLight upowerLike;
        upowerLike.setBacklight(0.3);
        std::optional<double> level = 0.3;
        KeyboardLightPage page(&upowerLike, {[&] { return level; }, [&](double v) { level = v; }},
                               {}, [] {});
        page.resize(360, 420);
        page.show();
        ASSERT_TRUE(pagePicture(&page).save(folder.filePath("keyboard_light_page_linux.png")));
    }
}

} // namespace
