// The Taskbar page on the simulated desktop: the rows each look shows, the presets applied in
// one write, the pinned list's moves and removals (a hand-edited list with copies and unknown
// identifiers included), the tray's rows, the lid switch through the stay-awake controller and
// its cutoff, the folder access rows through their three states, and the menu bar's options.
#include "brand/app_label.h"
#include "brand/brand_fonts.h"
#include "brand/text_styles.h"
#include "core/capture_toast.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_power_sources.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_workspace.h"
#include "settings/app_prefs.h"
#include "settings/json_coding.h"
#include "settings/prefs_store.h"
#include "settingsui/app_lists.h"
#include "settingsui/prefs_binding.h"
#include "settingsui/settings_form.h"
#include "settingsui/taskbar_page.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "taskbar/jump_lists.h"
#include "utilities/stay_awake_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

// Drives a TaskbarPage over a real PrefsStore and checks both directions: a click on a row has to
// reach the stored configuration, and a change made in the store has to show in the rows. The
// tests mostly prepare the preferences and the simulated desktop first, then call open(), then
// look widgets up by object name. The fixture counts the store's change signals, so a test notes
// the count, acts, and compares to tell one write from none. Folder answers arrive late: the jump
// lists' work is drained first and the events processed after.
QVariantMap taskbarBattery(bool onBattery, int percent)
{
    // With a maximum of 100 the current capacity is the percentage itself. "Is Charging" stays
    // false even on AC power, so the two arguments are all that can differ between descriptions.
    return {{"Type", "InternalBattery"},
            {"Current Capacity", percent},
            {"Max Capacity", 100},
            {"Is Charging", false},
            {"Power Source State", onBattery ? "Battery Power" : "AC Power"}};
}

// Only open() makes the page, and find() goes straight through page_, so a test has to call open()
// before it uses any lookup helper.
class TaskbarPageTest : public testing_support::SimDesktopTest {
protected:
    TaskbarPageTest()
    {
        // Every change signal counts, also the one a test causes while preparing its preferences.
        // That is why tests read changes_ after their setup and compare with that number plus one,
        // not with one.
        QObject::connect(&store_, &PrefsStore::configChanged, [this] { ++changes_; });
        StayAwakeController::Places places;
        // All three places lie below the test's own root, so switching stay-awake on or off in a
        // test leaves the user's real folders alone.
        places.requestFolder = root() + "/support";
        places.configurationFolder = root() + "/config";
        places.daemon = root() + "/bin/tavelin-stayawake";
        stayAwake_ = std::make_unique<StayAwakeController>(store_, AppRole::shell, places);
        // open() hands the page the store but no controller, so the controller is installed here,
        // before any page can exist.
        StayAwakeController::install(stayAwake_.get());
        // The toast is shared by the whole process. A message left by an earlier test could
        // otherwise satisfy the check in ARefusedTurnOnShowsTheSwitchOff.
        CaptureToast::shared().clearLastMessage();
    }
    ~TaskbarPageTest() override
    {
        // The order matters. The page goes while the controller and the store still live, and the
        // installed pointer is cleared before the controller is freed. The chooser is reset
        // because a test's lambda refers to its local variables. Draining and then processing
        // events lets late folder answers run out here and not in the next test.
        page_.reset();
        StayAwakeController::install(nullptr);
        AppChooser::setChooser({});
        JumpLists::shared().drain();
        QCoreApplication::processEvents();
    }

    TaskbarPage& open()
    {
        // A second open() in the same test builds the new page before the old one is destroyed,
        // and every widget pointer taken from the old page is dead afterwards.
        page_ = std::make_unique<TaskbarPage>(PageContext{&store_, nullptr, {}});
        page_->resize(720, 900);
        // Showing the page makes Qt lay it out, and checks on real widths, such as the 44 points
        // of the icon size's value, depend on that.
        page_->show();
        return *page_;
    }
    template <class T> T* find(const QString& name) const { return page_->findChild<T*>(name); }
    QCheckBox* toggle(const QString& name) const
    {
        // A null result means the page has no such row at all. A row that is merely hidden is
        // still found and can still be clicked by code.
        auto* row = find<ToggleRow>(name);
        return row ? row->toggle() : nullptr;
    }
    // Shown on the page: itself and its parents up to the page not hidden.
    bool shown(const QString& name) const
    {
        auto* widget = find<QWidget>(name);
        // A missing widget also gives false, so expecting false here cannot tell a hidden row from
        // one that was never built. Tests that care about the difference compare find() with null.
        return widget && widget->isVisibleTo(page_.get());
    }
    void setTaskbar(const std::function<void(BarPrefs&)>& change)
    {
        // One call is one store update, however many fields the change sets.
        store_.update([&](AppPrefs& config) { change(config.taskbar); });
    }
    QList<QWidget*> pinnedRows() const
    {
        // The rows are looked up afresh on each call, so a test need not hold a row pointer across
        // a change of the list. Only direct children count, and their order stands for the order
        // shown, with row 0 at the top.
        return find<QWidget>(QStringLiteral("pinnedRows"))
            ->findChildren<QWidget*>(QStringLiteral("pinnedApp"), Qt::FindDirectChildrenOnly);
    }
    QPushButton* pinnedButton(int row, const char* name) const
    {
        return pinnedRows().at(row)->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QStringList pinnedShown() const
    {
        QStringList ids;
        for (QWidget* row : pinnedRows())
            ids << row->findChild<AppLabel*>()->bundleIdentifier();
        return ids;
    }
    const TaskbarPreset& preset(const QString& id) const
    {
        // An unknown identifier falls through to the first preset, so a renamed preset shows up as
        // wrong colors in the caller's checks and not as a failure here.
        for (const TaskbarPreset& each : TaskbarPreset::all())
            if (each.id == id)
                return each;
        return TaskbarPreset::all().first();
    }

    // Members are destroyed in reverse order, so the store has to stay first: the controller holds
    // a reference to it and the page a pointer.
    PrefsStore store_{platform().scheduler()};
    int changes_ = 0;
    std::unique_ptr<StayAwakeController> stayAwake_;
    std::unique_ptr<TaskbarPage> page_;
};

// Every caption of the page is a small caption; the icon size's value has digits of one width in
// its 44-point box; a swatch keeps the plain pointer.
TEST_F(TaskbarPageTest, CaptionsAreSmallAndTheIconSizeHasEqualDigits)
{
    TaskbarPage& page = open();
    // QFontInfo gives the size of the font really used, which may differ from the one asked for.
    // If both styles came out at the same pixel size, the loop below could not tell them apart,
    // hence the ASSERT_NE.
    const int small =
        QFontInfo(TextStyles::font(TextStyle::smallCaption, page.font())).pixelSize();
    const int caption = QFontInfo(TextStyles::font(TextStyle::caption, page.font())).pixelSize();
    ASSERT_NE(small, caption);
    int captions = 0;
    for (QLabel* label : page.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&page) || label->text().isEmpty())
            continue;
        const int size = QFontInfo(label->font()).pixelSize();
        EXPECT_NE(size, caption) << label->text().toStdString();
        captions += size == small;
    }
    // Without a lower bound the loop would also pass on a page that shows no captions at all.
    EXPECT_GE(captions, 3);
    auto* iconSize = page.findChild<SliderRow*>(QStringLiteral("iconSize"));
    ASSERT_NE(iconSize, nullptr);
    const QFont digits = iconSize->valueLabel()->font();
    // Asking for equal digits on a font that already has them changes nothing, so the two are
    // equal only if the label's font was prepared that way.
    EXPECT_EQ(digits, BrandFonts::equalDigits(digits));
    EXPECT_EQ(iconSize->valueLabel()->width(), 44);
    // Qt sets this attribute when a widget is given a cursor of its own.
    for (QWidget* swatch : page.findChildren<PresetSwatch*>())
        EXPECT_FALSE(swatch->testAttribute(Qt::WA_SetCursor));
}

TEST_F(TaskbarPageTest, EachLookShowsItsOwnRows)
{
    struct Case {
        TaskbarLook look;
        int segment;
        bool opacity, color, color2, intensity;
    };
    // A segment of -1 means the look has no segment, so the control shows none chosen. The
    // gradient case reads: segment 3, no opacity row, both color rows and the intensity row.
    const Case cases[] = {
        {TaskbarLook::glass, 0, false, false, false, false},
        {TaskbarLook::macGlass, 1, true, false, false, false},
        {TaskbarLook::color, 2, false, true, false, true},
        {TaskbarLook::gradient, 3, false, true, true, true},
        {TaskbarLook::dockGlass, -1, false, false, false, false},
        {TaskbarLook::clearGlass, -1, false, false, false, false},
    };
    open();
    for (const Case& c : cases) {
        const std::string name = rawValue(c.look).toStdString();
        // The page is opened once and each look is written to the store afterwards, so the rows
        // have to follow the change signal and not just the state at opening.
        setTaskbar([&](BarPrefs& bar) { bar.look = c.look; });
        EXPECT_EQ(find<SegmentedRow>(QStringLiteral("look"))->index(), c.segment) << name;
        EXPECT_EQ(shown(QStringLiteral("macGlassOpacity")), c.opacity) << name;
        EXPECT_EQ(shown(QStringLiteral("lookColor")), c.color) << name;
        EXPECT_EQ(shown(QStringLiteral("lookColorEnd")), c.color2) << name;
        EXPECT_EQ(shown(QStringLiteral("lookIntensity")), c.intensity) << name;
    }
    // A segment chosen writes its look.
    const int before = changes_;
    find<SegmentedRow>(QStringLiteral("look"))->segment(2)->click();
    EXPECT_EQ(store_.config().taskbar.look, TaskbarLook::color);
    EXPECT_EQ(changes_, before + 1);
}

TEST_F(TaskbarPageTest, APresetIsAppliedInOneWriteAndStaysSelectedWithinAHundredth)
{
    // An opacity of 0.3 is set so the test can show later that applying a preset leaves this field
    // alone.
    setTaskbar([](BarPrefs& bar) { bar.macGlassOpacity = 0.3; });
    TaskbarPage& page = open();
    for (PresetSwatch* swatch : page.swatches())
        EXPECT_FALSE(swatch->selected()) << swatch->preset().id.toStdString();
    const TaskbarPreset& ocean = preset(QStringLiteral("Ocean"));
    PresetSwatch* oceanSwatch = page.swatches().at(1);
    ASSERT_EQ(oceanSwatch->preset().id, QStringLiteral("Ocean"));
    const int before = changes_;
    oceanSwatch->click();
    // Look, both colors and intensity arrive with a single signal, so no listener sees the new
    // look with the old colors.
    EXPECT_EQ(changes_, before + 1);
    const BarPrefs& bar = store_.config().taskbar;
    EXPECT_EQ(bar.look, TaskbarLook::gradient);
    EXPECT_EQ(bar.lookColor, ocean.color);
    EXPECT_EQ(bar.lookColorEnd, ocean.color2);
    EXPECT_EQ(bar.lookIntensity, 0.5);
    EXPECT_EQ(bar.macGlassOpacity, 0.3);
    EXPECT_EQ(find<SegmentedRow>(QStringLiteral("look"))->index(), 3);
    for (PresetSwatch* swatch : page.swatches())
        EXPECT_EQ(swatch->selected(), swatch == oceanSwatch) << swatch->preset().id.toStdString();

    setTaskbar([](BarPrefs& bar) { bar.lookIntensity = 0.509; });
    // 0.509 is 0.009 away from the preset's 0.5 and still matches, while 0.51 is a full hundredth
    // away and no longer does.
    EXPECT_TRUE(oceanSwatch->selected());
    setTaskbar([](BarPrefs& bar) { bar.lookIntensity = 0.51; });
    EXPECT_FALSE(oceanSwatch->selected());
    // The intensity goes back to 0.5 so that only the color differs. Colors are held far tighter
    // than the intensity: 0.001 of red is enough to lose the selection.
    setTaskbar([](BarPrefs& bar) {
        bar.lookIntensity = 0.5;
        bar.lookColor.red += 0.001;
    });
    EXPECT_FALSE(oceanSwatch->selected());
}

TEST_F(TaskbarPageTest, ALookColourOutsideTheRangeIsShownHeldAndNotWritten)
{
    setTaskbar([](BarPrefs& bar) {
        bar.look = TaskbarLook::gradient;
        // Each component is held to 0...1 for display: 1.5 becomes 1, -0.2 becomes 0 and an alpha
        // of 2 becomes 1. In the end color the NaN is shown as 0 and the alpha of -1 as 0.
        bar.lookColor = RGBA{1.5, -0.2, 0.5, 2};
        bar.lookColorEnd = RGBA{std::nan(""), 0.25, 1, -1};
    });
    // Counted before the page opens, so the final check covers both the building of the page and
    // the extra refresh.
    const int before = changes_;
    open();
    page_->findChild<PrefsBinder*>()->refresh();
    EXPECT_EQ(find<QWidget>(QStringLiteral("lookColor"))->findChild<QPushButton*>()->accessibleName(),
              QStringLiteral("Color"));
    const auto swatchColor = [this](const char* name) {
        // The button's color is only readable from its style sheet, as #AARRGGBB. The first color,
        // held to (1, 0, 0.5, 1), is looked for as #ffff0080.
        return find<QWidget>(QString::fromLatin1(name))->findChild<QPushButton*>()->styleSheet();
    };
    EXPECT_TRUE(swatchColor("lookColor").contains(QColor::fromRgbF(1, 0, 0.5, 1).name(QColor::HexArgb)))
        << swatchColor("lookColor").toStdString();
    EXPECT_TRUE(
        swatchColor("lookColorEnd").contains(QColor::fromRgbF(0, 0.25, 1, 0).name(QColor::HexArgb)))
        << swatchColor("lookColorEnd").toStdString();
    EXPECT_EQ(changes_, before);
    // Only the start color is compared with what was stored, because the end color holds a NaN and
    // a NaN never equals itself.
    EXPECT_EQ(store_.config().taskbar.lookColor, (RGBA{1.5, -0.2, 0.5, 2}));
}

TEST_F(TaskbarPageTest, PinnedAppsMoveAndGoOneWriteEach)
{
    setTaskbar([](BarPrefs& bar) {
        bar.pinnedApps = {"org.example.Mail", "org.example.Files", "org.example.Notes"};
    });
    TaskbarPage& page = open();
    ASSERT_EQ(pinnedShown(), (QStringList{"org.example.Mail", "org.example.Files", "org.example.Notes"}));
    // The first row cannot go up and the last cannot go down. Here row 0 is Mail and row 2 is
    // Notes.
    EXPECT_FALSE(pinnedButton(0, "moveUp")->isEnabled());
    EXPECT_TRUE(pinnedButton(0, "moveDown")->isEnabled());
    EXPECT_TRUE(pinnedButton(2, "moveUp")->isEnabled());
    EXPECT_FALSE(pinnedButton(2, "moveDown")->isEnabled());

    int before = changes_;
    pinnedButton(0, "moveDown")->click();
    EXPECT_EQ(store_.config().taskbar.pinnedApps,
              (QStringList{"org.example.Files", "org.example.Mail", "org.example.Notes"}));
    EXPECT_EQ(changes_, before + 1);
    EXPECT_EQ(pinnedShown(), store_.config().taskbar.pinnedApps);
    // Row 2 is now Notes below Mail, so moving it up swaps those two and leaves Files first.
    pinnedButton(2, "moveUp")->click();
    EXPECT_EQ(store_.config().taskbar.pinnedApps,
              (QStringList{"org.example.Files", "org.example.Notes", "org.example.Mail"}));
    // Outside the list: nothing.
    before = changes_;
    // The page's own methods are called because the buttons for these moves are disabled and a
    // click on them would do nothing. With three entries the valid rows are 0 to 2, so remove(3)
    // is one past the end.
    page.move(0, -1);
    page.move(2, +1);
    page.remove(3);
    EXPECT_EQ(changes_, before);
    // Removing keeps the others' order.
    pinnedButton(1, "remove")->click();
    EXPECT_EQ(store_.config().taskbar.pinnedApps, (QStringList{"org.example.Files", "org.example.Mail"}));
    EXPECT_EQ(changes_, before + 1);
    QCoreApplication::processEvents();

    // One entry: neither move button.
    pinnedButton(0, "remove")->click();
    // The remaining entry is first and last at once, so both limits apply to it.
    ASSERT_EQ(pinnedRows().size(), 1);
    EXPECT_FALSE(pinnedButton(0, "moveUp")->isEnabled());
    EXPECT_FALSE(pinnedButton(0, "moveDown")->isEnabled());
    pinnedButton(0, "remove")->click();
    EXPECT_TRUE(pinnedRows().isEmpty());
    EXPECT_TRUE(store_.config().taskbar.pinnedApps.isEmpty());
}

// A program pinned by its command is listed by the name it had; taken out, its command goes
// with it.
TEST_F(TaskbarPageTest, APinByCommandShowsItsNameAndGoesWhole)
{
    const QString pin = QStringLiteral("cmd:0123456789abcdef");
    setTaskbar([&pin](BarPrefs& bar) {
        // The same string is the entry in the list and the key in pinnedCommands, which holds the
        // name and the arguments. Removing the pin has to clear both, or a command would remain
        // that no pin refers to.
        bar.pinnedApps = {"org.example.Mail", pin};
        bar.pinnedCommands = {{pin, CommandPin{"XClock", {"/usr/bin/xclock"}}}};
    });
    open();
    ASSERT_EQ(pinnedRows().size(), 2);
    const auto* label = pinnedRows().at(1)->findChild<AppLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->name(), QStringLiteral("XClock"));
    pinnedButton(1, "remove")->click();
    EXPECT_EQ(store_.config().taskbar.pinnedApps, QStringList{"org.example.Mail"});
    EXPECT_TRUE(store_.config().taskbar.pinnedCommands.isEmpty());
}

TEST_F(TaskbarPageTest, AddingAppendsANewAppOnlyAndCancellingDoesNothing)
{
    setTaskbar([](BarPrefs& bar) { bar.pinnedApps = {"org.example.Mail"}; });
    std::optional<QString> answer;
    // The chooser reads answer by reference, so each assignment below decides what the next click
    // returns. While it is still empty, the click counts as cancelled.
    AppChooser::setChooser([&](QWidget*) { return answer; });
    open();
    QPushButton* add = find<QPushButton>(QStringLiteral("addPinned"));
    add->click();
    answer = QStringLiteral("org.example.Mail");
    add->click();
    answer = QStringLiteral("org.example.mail"); // another identifier: the comparison is exact
    add->click();
    answer = QStringLiteral("org.example.Notes");
    add->click();
    EXPECT_EQ(store_.config().taskbar.pinnedApps,
              (QStringList{"org.example.Mail", "org.example.mail", "org.example.Notes"}));
    // One signal comes from the setup and two from the identifiers really added. The cancelled
    // choice and the repeated Mail write nothing.
    EXPECT_EQ(changes_, 2 + 1);
}

TEST_F(TaskbarPageTest, AHandEditedListIsShownOnceEachAndKeptUntilTheUserActs)
{
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    // Mail alone is made known to the simulated workspace, so the other identifiers have no name
    // or icon to show.
    desktop().workspace().setInstalledApplication(
        QStringLiteral("org.example.Mail"), platform::ApplicationLabel{QStringLiteral("Mail"), icon});
    const QStringList stored{"org.example.Mail", "com.example.Gone", "org.example.Mail",
                             "com.example.Gone", "org.example.Notes"};
    setTaskbar([&](BarPrefs& bar) { bar.pinnedApps = stored; });
    const int before = changes_;
    open();
    EXPECT_EQ(pinnedShown(), (QStringList{"org.example.Mail", "com.example.Gone", "org.example.Notes"}));
    EXPECT_TRUE(pinnedRows().at(0)->findChild<AppLabel*>()->isInstalled());
    // The unknown one with its question mark and identifier, kept.
    EXPECT_FALSE(pinnedRows().at(1)->findChild<AppLabel*>()->isInstalled());
    EXPECT_EQ(pinnedRows().at(1)->findChild<AppLabel*>()->name(), QStringLiteral("com.example.Gone"));
    EXPECT_EQ(store_.config().taskbar.pinnedApps, stored);
    // Showing the list must not tidy it in the store: the copies stay there until the user changes
    // something.
    EXPECT_EQ(changes_, before);
    // A move writes the list as shown, each once.
    pinnedButton(2, "moveUp")->click();
    // The move works on the three rows shown: Mail, Gone, Notes becomes Mail, Notes, Gone, and the
    // hidden copies are dropped with this write.
    EXPECT_EQ(store_.config().taskbar.pinnedApps,
              (QStringList{"org.example.Mail", "org.example.Notes", "com.example.Gone"}));
    // A removal takes every copy.
    setTaskbar([&](BarPrefs& bar) { bar.pinnedApps = stored; });
    // Unlike a move, a removal works on the stored list by identifier. Both copies of Mail go,
    // while the two copies of Gone stay in the store.
    pinnedButton(0, "remove")->click();
    EXPECT_EQ(store_.config().taskbar.pinnedApps,
              (QStringList{"com.example.Gone", "com.example.Gone", "org.example.Notes"}));
}

TEST_F(TaskbarPageTest, TheBehaviourRowsThatDependOnAnotherFollowIt)
{
    setTaskbar([](BarPrefs& bar) {
        bar.allDisplays = false;
        bar.onlyThisDisplayApps = true;
        bar.iconSize = 31.5;
    });
    open();
    EXPECT_FALSE(shown(QStringLiteral("onlyThisDisplayApps")));
    toggle(QStringLiteral("allDisplays"))->click();
    EXPECT_TRUE(shown(QStringLiteral("onlyThisDisplayApps")));
    // The choice was stored as true while its row was hidden, and it has to come back unchanged
    // when the row appears.
    EXPECT_TRUE(toggle(QStringLiteral("onlyThisDisplayApps"))->isChecked());
    EXPECT_FALSE(shown(QStringLiteral("neverCombineCaption")));
    toggle(QStringLiteral("combineWindows"))->click();
    EXPECT_TRUE(shown(QStringLiteral("neverCombineCaption")));
    // The middle click is the mouse settings' field.
    toggle(QStringLiteral("middleClickTaskbar"))->click();
    EXPECT_FALSE(store_.config().mouse.middleClickTaskbar);
    auto* iconSize = find<SliderRow>(QStringLiteral("iconSize"));
    // 31.5 is cut to 31 for the label and not rounded up. The stored value keeps its fraction
    // until the slider is moved, and from then on sizes are even numbers.
    EXPECT_EQ(iconSize->valueLabel()->text(), QStringLiteral("31 px"));
    // A small and a large app symbol stand either side of the slider.
    for (const char* symbol : {"smallAppSymbol", "largeAppSymbol"}) {
        const auto* label = iconSize->findChild<QLabel*>(QLatin1String(symbol));
        ASSERT_NE(label, nullptr) << symbol;
        EXPECT_FALSE(label->pixmap().isNull()) << symbol;
    }
    EXPECT_EQ(iconSize->valueLabel()->maximumWidth(), 44);
    EXPECT_EQ(store_.config().taskbar.iconSize, 31.5);
    iconSize->slider()->setValue(iconSize->slider()->value() + 1);
    const double moved = store_.config().taskbar.iconSize;
    EXPECT_EQ(std::fmod(moved, 2.0), 0.0) << moved;
    find<SegmentedRow>(QStringLiteral("floating"))->segment(1)->click();
    EXPECT_TRUE(store_.config().taskbar.floating);
    find<PickerRow>(QStringLiteral("clickAction"))->picker()->setCurrentIndex(1);
    // QComboBox sends activated only for a user's choice and not for setCurrentIndex, so the test
    // sends it itself to make the row write.
    find<PickerRow>(QStringLiteral("clickAction"))->picker()->activated(1);
    EXPECT_EQ(store_.config().taskbar.clickAction, BarClickAction::bringToFront);
}

TEST_F(TaskbarPageTest, TheTrayRowsWriteTheirOwnFieldsAndTheNotificationRowsGoTogether)
{
    store_.update([](AppPrefs& config) {
        config.tray.notifications = false;
        config.tray.notificationStyle = NotificationStyle::mac;
    });
    open();
    for (const char* name : {"notificationCount", "notificationStyle", "notificationStyleCaption"})
        EXPECT_FALSE(shown(QString::fromLatin1(name))) << name;
    toggle(QStringLiteral("notifications"))->click();
    for (const char* name : {"notificationCount", "notificationStyle", "notificationStyleCaption"})
        EXPECT_TRUE(shown(QString::fromLatin1(name))) << name;
    EXPECT_EQ(find<SegmentedRow>(QStringLiteral("notificationStyle"))->index(), 1);
    EXPECT_LE(find<SegmentedRow>(QStringLiteral("notificationStyle"))->segment(0)->parentWidget()->width(),
              320);
    // This is a copy, taken before the click. showBattery lives in the taskbar's preferences, and
    // comparing the encoded JSON checks the encoded tray fields at once without naming them.
    const TrayPrefs tray = store_.config().tray;
    toggle(QStringLiteral("showBattery"))->click();
    EXPECT_FALSE(store_.config().taskbar.showBattery);
    EXPECT_EQ(encodeJson(store_.config().tray), encodeJson(tray));
    toggle(QStringLiteral("showClock"))->click();
    EXPECT_TRUE(shown(QStringLiteral("showSeconds")));
    EXPECT_TRUE(toggle(QStringLiteral("calendarOnClockClick"))->isEnabled());
}

TEST_F(TaskbarPageTest, TheLidSectionIsThereWhereTheSystemReportsALid)
{
    struct Case {
        std::optional<bool> lid;
        bool battery;
        bool shown;
    };
    // A clear answer about the lid decides alone: true shows the section without a battery, false
    // hides it despite one. Only when the system gives no answer does having a battery decide.
    const Case cases[] = {
        {std::nullopt, false, false}, {std::nullopt, true, true}, {true, false, true},
        {false, true, false},
    };
    for (const Case& c : cases) {
        desktop().powerSources().setLidPresent(c.lid);
        desktop().powerSources().setDescriptions(
            c.battery ? QList<QVariantMap>{taskbarBattery(false, 80)} : QList<QVariantMap>{});
        TaskbarPage& page = open();
        EXPECT_EQ(page.lidSection()->isVisibleTo(&page), c.shown)
            << c.lid.value_or(-1) << " " << c.battery;
    }
}

TEST_F(TaskbarPageTest, TheCutoffShowsItsClampedValueAndWritesOnlyWhenMoved)
{
    desktop().powerSources().setLidPresent(true);
    // Values go to the nearest multiple of 5 and are then held to 5...100: 7 gives 5, 8 gives 10,
    // 0 is lifted to 5 and 250 lowered to 100.
    const std::pair<qint64, const char*> cases[] = {{7, "5 %"}, {8, "10 %"}, {0, "5 %"}, {250, "100 %"}};
    open();
    auto* cutoff = find<SliderRow>(QStringLiteral("cutoff"));
    // The value stands in a box of its own at its trailing edge.
    EXPECT_EQ(cutoff->valueLabel()->maximumWidth(), 44);
    EXPECT_TRUE(cutoff->valueLabel()->alignment() & Qt::AlignRight);
    for (const auto& [stored, text] : cases) {
        // The capture gives stored a new name because a structured binding cannot be captured
        // directly before C++20.
        store_.update([&stored = stored](AppPrefs& config) { config.stayAwake.cutoff = stored; });
        // Counted after the test's own write, so any further signal would come from the page
        // refreshing itself.
        const int before = changes_;
        page_->findChild<PrefsBinder*>()->refresh();
        EXPECT_EQ(cutoff->valueLabel()->text(), QString::fromUtf8(text)) << stored;
        EXPECT_EQ(cutoff->value(), QString::fromUtf8(text).section(' ', 0, 0).toDouble()) << stored;
        EXPECT_EQ(store_.config().stayAwake.cutoff, stored);
        EXPECT_EQ(changes_, before);
    }
    // The last case left the slider at 100, so step 0 is a real move. A QSlider reports nothing
    // when set to the value it already has.
    for (int step = 0; step <= cutoff->slider()->maximum(); ++step) {
        cutoff->slider()->setValue(step);
        const qint64 written = store_.config().stayAwake.cutoff;
        EXPECT_EQ(written % 5, 0);
        EXPECT_GE(written, 5);
        EXPECT_LE(written, 100);
    }
}

TEST_F(TaskbarPageTest, ARefusedTurnOnShowsTheSwitchOff)
{
    desktop().powerSources().setLidPresent(true);
    // A charge of 4 % on battery lies below the cutoff of 5, so the controller has to refuse.
    desktop().powerSources().setDescriptions({taskbarBattery(true, 4)});
    store_.update([](AppPrefs& config) { config.stayAwake.cutoff = 5; });
    open();
    QCheckBox* keep = toggle(QStringLiteral("stayAwake"));
    ASSERT_FALSE(keep->isChecked());
    const int before = changes_;
    keep->click();
    // The click has already ticked the box by itself. A refusal changes nothing in the store, so
    // no signal would untick it, and the row has to set it back on its own.
    EXPECT_FALSE(keep->isChecked());
    EXPECT_FALSE(store_.config().stayAwake.on);
    EXPECT_EQ(changes_, before);
    ASSERT_TRUE(CaptureToast::shared().lastMessage());
    EXPECT_TRUE(CaptureToast::shared().lastMessage()->contains(QStringLiteral("4 %")));
    // Plugged in: the controller writes it, and the switch follows.
    desktop().powerSources().setDescriptions({taskbarBattery(false, 4)});
    // The charge is still 4 %, but on AC power the cutoff does not stand in the way.
    keep->click();
    EXPECT_TRUE(keep->isChecked());
    EXPECT_TRUE(store_.config().stayAwake.on);
    keep->click();
    EXPECT_FALSE(store_.config().stayAwake.on);
    // The helper is not installed here: no row to remove it.
    EXPECT_FALSE(shown(QStringLiteral("helperRow")));
    toggle(QStringLiteral("showIcon"))->click();
    EXPECT_FALSE(store_.config().stayAwake.showIcon);
}

TEST_F(TaskbarPageTest, TheFolderAccessRowsGoThroughTheirThreeStates)
{
    const platform::Folders& folders = platform::Platform::current().folders();
    // Two folders exist and the third is removed, so one probe gives both kinds of answer.
    QDir().mkpath(folders.path(platform::Folder::desktop));
    QDir().mkpath(folders.path(platform::Folder::documents));
    QDir(folders.path(platform::Folder::downloads)).removeRecursively();
    TaskbarPage& page = open();
    FolderAccessRow* row = page.folderAccess();
    ASSERT_NE(row, nullptr);
    // Not asked.
    EXPECT_EQ(row->askButton()->text(), QStringLiteral("Allow access to your folders…"));
    EXPECT_TRUE(row->askButton()->isEnabled());
    EXPECT_TRUE(row->findChildren<QWidget*>(QStringLiteral("folder")).isEmpty());
    // Asking.
    row->askButton()->click();
    // The probe has not been answered yet, so the waiting state can be seen here. The disabled
    // button keeps a second question from starting meanwhile.
    EXPECT_TRUE(row->asking());
    EXPECT_EQ(row->askButton()->text(), QStringLiteral("Waiting for macOS…"));
    EXPECT_FALSE(row->askButton()->isEnabled());
    // Answered.
    JumpLists::shared().drain();
    // Draining finishes the probe, and processing events then delivers its answer to the row. The
    // other way round, the row could still be waiting.
    QCoreApplication::processEvents();
    EXPECT_FALSE(row->asking());
    EXPECT_TRUE(row->askButton()->isEnabled());
    EXPECT_EQ(row->askButton()->text(), QStringLiteral("Allow access to your folders…"));
    const QList<QWidget*> rows = row->findChildren<QWidget*>(QStringLiteral("folder"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0)->findChild<QLabel*>(QStringLiteral("state"))->text(), QStringLiteral("Allowed"));
    EXPECT_EQ(rows.at(2)->findChild<QLabel*>(QStringLiteral("state"))->text(),
              QStringLiteral("Not allowed yet"));
    // The way to the system's settings is offered because one folder, the missing downloads one,
    // is not allowed.
    EXPECT_NE(row->openSettings(), nullptr);
    // Every folder allowed at the next answer: no way to the privacy pane.
    QDir().mkpath(folders.path(platform::Folder::downloads));
    row->askButton()->click();
    JumpLists::shared().drain();
    QCoreApplication::processEvents();
    // A new answer replaces the earlier rows and does not add to them, so there are still three.
    EXPECT_EQ(row->findChildren<QWidget*>(QStringLiteral("folder")).size(), 3);
    EXPECT_EQ(row->openSettings(), nullptr);
    // Jump lists off: the row goes with its answers; on again, a new one.
    toggle(QStringLiteral("jumpLists"))->click();
    EXPECT_EQ(page.folderAccess(), nullptr);
    toggle(QStringLiteral("jumpLists"))->click();
    ASSERT_NE(page.folderAccess(), nullptr);
    EXPECT_TRUE(page.folderAccess()->answers().isEmpty());
}

TEST_F(TaskbarPageTest, TheMenuBarOptionsFollowTheHider)
{
    store_.update([](AppPrefs& config) {
        config.menuBar.enabled = true;
        config.menuBar.hideAfterSeconds = 0;
    });
    open();
    auto* again = find<PickerRow>(QStringLiteral("hideAfterSeconds"));
    // Zero seconds is a choice of its own, the fourth in the list, and not an unknown value.
    EXPECT_EQ(again->picker()->currentIndex(), 3);
    again->picker()->setCurrentIndex(2);
    again->picker()->activated(2);
    EXPECT_EQ(store_.config().menuBar.hideAfterSeconds, 30);
    store_.update([](AppPrefs& config) { config.menuBar.hideAfterSeconds = 7; });
    // 7 is none of the offered choices, so nothing is selected, and the stored 7 stays as it is,
    // even after the hider is switched off below.
    EXPECT_EQ(again->picker()->currentIndex(), -1);
    toggle(QStringLiteral("menuBarIcons"))->click();
    EXPECT_FALSE(shown(QStringLiteral("hiderCaption")));
    EXPECT_FALSE(shown(QStringLiteral("hideAfterSeconds")));
    EXPECT_EQ(store_.config().menuBar.hideAfterSeconds, 7);
    // This row does not depend on the icon hider and stays usable when the hider is off.
    EXPECT_TRUE(find<ToggleRow>(QStringLiteral("hidesMacMenuBar"))->isEnabled());
}

TEST_F(TaskbarPageTest, ElsewhereOnlyTheIconHidersRowsAct)
{
    // Set before open(), because the page decides while it is built which rows exist.
    desktop().systemInfo().setMac(false);
    open();
    // Compared with null on purpose: these rows are absent here, not just hidden.
    EXPECT_EQ(find<ToggleRow>(QStringLiteral("hidesMacMenuBar")), nullptr);
    EXPECT_EQ(find<ToggleRow>(QStringLiteral("hidesDock")), nullptr);
    EXPECT_TRUE(find<ToggleRow>(QStringLiteral("menuBarIcons"))->isEnabled());
    EXPECT_EQ(find<ToggleRow>(QStringLiteral("stayAwake"))->titleLabel()->text(),
              QStringLiteral("Keep your computer awake with the lid closed"));
    const platform::Folders& folders = platform::Platform::current().folders();
    QDir(folders.path(platform::Folder::downloads)).removeRecursively();
    page_->folderAccess()->askButton()->click();
    EXPECT_EQ(page_->folderAccess()->askButton()->text(), QStringLiteral("Checking your folders…"));
    JumpLists::shared().drain();
    QCoreApplication::processEvents();
    // A folder that cannot be read, but no system pane to open here.
    ASSERT_FALSE(page_->folderAccess()->answers().isEmpty());
    EXPECT_FALSE(page_->folderAccess()->answers().last().allowed);
    // On a Mac the same answer, with one folder not allowed, would offer the button to the
    // settings.
    EXPECT_EQ(page_->folderAccess()->openSettings(), nullptr);
}

// Pictures of the page where the desktop is not the Mac's, with a lid, a gradient look and an
// answer of the folder probe, under the build folder's screenshots/, for people to look at.
TEST_F(TaskbarPageTest, PicturesElsewhere)
{
    desktop().systemInfo().setMac(false);
    desktop().powerSources().setLidPresent(true);
    const platform::Folders& folders = platform::Platform::current().folders();
    QDir().mkpath(folders.path(platform::Folder::desktop));
    setTaskbar([](BarPrefs& bar) {
        bar.look = TaskbarLook::gradient;
        bar.lookColor = RGBA{0.05, 0.36, 0.75, 1};
        bar.lookColorEnd = RGBA{0.1, 0.7, 0.8, 1};
        // Mail is listed twice, so the picture shows two rows for three stored entries.
        bar.pinnedApps = {"org.example.Mail", "org.example.Mail", "com.example.Gone"};
    });
    store_.update([](AppPrefs& config) { config.menuBar.enabled = true; });
    TaskbarPage& page = open();
    QCoreApplication::processEvents();
    // The height is read after the pending events have run, so later growth can only come from the
    // folder rows.
    const int before = page.widget()->height();
    page.folderAccess()->askButton()->click();
    JumpLists::shared().drain();
    // The rows of the answer laid out: the page grows by them.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        // New rows may need several rounds of events before the layout settles, so events are
        // processed on each try.
        QCoreApplication::processEvents();
        return page.widget()->height() > before;
    }));
    const QDir pictures(testing_support::buildPath(u"screenshots"));
    // Creates the folder itself if it is missing. QImage::save does not create folders.
    pictures.mkpath(QStringLiteral("."));
    QWidget* content = page.widget();
    ASSERT_NE(content, nullptr);
    // The content widget is grabbed and not the page, so the parts outside the 900-point window
    // are in the picture too.
    const QImage picture = content->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(page.lidSection()->isVisibleTo(&page));
    picture.save(pictures.filePath(QStringLiteral("settings_page_taskbar_elsewhere.png")));
}

} // namespace
