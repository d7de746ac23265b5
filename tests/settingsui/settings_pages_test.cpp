/*
 * Opens one settings page at a time over a store held by the fixture, then drives its controls by
 * object name or accessor and reads the store back. Data goes both ways: a control's signal
 * updates the store, and an update made by the test must show on the page that is already open. A
 * counter of store changes tells a page that merely displays a value from one that writes it. The
 * Win key verdicts are also asked for directly, as static functions of a row and a configuration,
 * and one test runs over a real file to compare its bytes.
 */
#include "brand/text_styles.h"
// The Keyboard, Windows Key, Windows & Alt-Tab and Start pages on the simulated desktop: what
// they show of a settings tree, what each control writes, and the verdicts of the Win keys.
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_installed_applications.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_workspace.h"
#include "settings/app_prefs.h"
#include "settings/chord.h"
#include "settings/json_coding.h"
#include "settings/prefs_store.h"
#include "settingsui/app_lists.h"
#include "settingsui/hotkey_row.h"
#include "settingsui/keyboard_page.h"
#include "settingsui/mouse_sections.h"
#include "settingsui/prefs_binding.h"
#include "settingsui/settings_form.h"
#include "settingsui/start_page.h"
#include "settingsui/win_keys_page.h"
#include "settingsui/windows_page.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

namespace {

using namespace std::chrono_literals;

// Tests usually seed store_, open a page and then act on it. changes_ includes the seeding, so a
// test that seeds and then counts takes a snapshot of it first.
class SettingsPagesTest : public testing_support::SimDesktopTest {
protected:
    SettingsPagesTest()
    {
        QObject::connect(&store_, &PrefsStore::configChanged, [this] { ++changes_; });
    }
    // The chooser is set through a static function and outlives a test. The one set below captures
    // a local variable by reference, so it must be gone before another test could call it.
    ~SettingsPagesTest() override { AppChooser::setChooser({}); }

    // Replaces the page that was open; widgets found on the earlier one are destroyed with it. The
    // cast needs no check because the object was created as this very type a moment before.
    template <class Page> Page& open()
    {
        page_ = std::make_unique<Page>(PageContext{&store_, nullptr, {}});
        page_->resize(700, 900);
        page_->show();
        return static_cast<Page&>(*page_);
    }
    // Matches both the type and the object name, and returns null when no child fits, so renaming
    // a row's object breaks the lookups here.
    template <class T> T* find(const QString& name) const { return page_->findChild<T*>(name); }
    QCheckBox* toggle(const QString& name) const
    {
        // Passes the null on for an unknown name, which lets tests assert that a row exists before
        // using it.
        auto* row = find<ToggleRow>(name);
        return row ? row->toggle() : nullptr;
    }
    QCheckBox* moduleToggle() const { return page_->findChild<ModuleSwitch*>()->toggle(); }

    // Replaces the whole list of running applications. Process ids count up from 300 so that they
    // differ, and the name is the identifier's last part: org.example.open becomes open.
    void setRunning(const QStringList& ids)
    {
        platform::SimWorkspace& workspace = desktop().workspace();
        for (const platform::RunningApplication& app : workspace.runningApplications())
            workspace.removeRunning(app.processId);
        qint64 pid = 300;
        for (const QString& id : ids) {
            platform::RunningApplication entry;
            entry.processId = pid++;
            entry.bundleIdentifier = id;
            entry.name = id.section(QLatin1Char('.'), -1);
            entry.activationPolicy = platform::ActivationPolicy::regular;
            workspace.addRunning(entry);
        }
    }

    PrefsStore store_{platform().scheduler()};
    int changes_ = 0;
    // Declared after store_, so the page goes first and never outlives the store it was given.
    std::unique_ptr<SettingsPage> page_;
};

TEST_F(SettingsPagesTest, TheKeyboardPageShowsAFreshTree)
{
    KeyboardPage& page = open<KeyboardPage>();
    // Values compared with this follow the defaults if those change. The switches checked against
    // plain true do not, and would need an edit here.
    const CtrlKeysPrefs defaults;
    EXPECT_TRUE(moduleToggle()->isChecked());
    EXPECT_TRUE(page.moduleSwitch()->detailLabel()->isHidden());
    EXPECT_EQ(page.modePicker()->picker()->currentText(),
              QStringLiteral("Smart (Windows-style Ctrl shortcuts)"));
    for (const char* name : {"textNavigation", "altOpensMenus", "functionKeys", "ctrlClickSelects",
                             "ctrlAltDelOpensTaskManager"})
        EXPECT_TRUE(toggle(QString::fromLatin1(name))->isChecked()) << name;
    EXPECT_EQ(toggle(QStringLiteral("leaveCommandShortcutsAlone"))->isChecked(),
              defaults.leaveCommandShortcutsAlone);
    EXPECT_EQ(find<HotKeyRow>(QStringLiteral("masterToggleKey"))->hotKey(),
              defaults.masterToggleKey);
    ASSERT_FALSE(page.chordSection()->isHidden());
    int chords = 0;
    for (const Chord& chord : Chord::all()) {
        ASSERT_NE(toggle(chord.id), nullptr) << chord.id.toStdString();
        EXPECT_TRUE(toggle(chord.id)->isChecked());
        ++chords;
    }
    // Pins the number of chords, so adding or removing one means changing this line too. It also
    // keeps the loop from passing on an empty list.
    EXPECT_EQ(chords, 25);
    EXPECT_EQ(page.nativeApps()->rowCount(), defaults.nativeCtrlApps.size());
    // Showing a page must not write to the store, not even values equal to the defaults.
    EXPECT_EQ(changes_, 0);
}

// The task manager keys' row names what they open on this desktop, or says there is none.
TEST_F(SettingsPagesTest, TheTaskManagerRowNamesTheDesktopsSystemMonitor)
{
    const QString path = root() + QStringLiteral("/Applications/Monitor.app");
    ASSERT_TRUE(QDir().mkpath(path));
    platform::SimInstalledApplications& installed = desktop().installedApplications();
    installed.setIdentifier(QStringLiteral("org.example.Monitor"), path);
    // On a Mac the title is fixed and needs no categories. Elsewhere the application's categories
    // decide: the same one stays registered in the last case, but without System and Monitor it no
    // longer counts as a monitor.
    const struct {
        bool onMac;
        QStringList categories;
        QString title;
    } cases[] = {
        {true, {}, "Ctrl+Alt+Delete and Ctrl+Shift+Esc open Activity Monitor"},
        {false, {"System", "Monitor"}, "Ctrl+Alt+Delete and Ctrl+Shift+Esc open Monitor"},
        {false,
         {},
         "Ctrl+Alt+Delete and Ctrl+Shift+Esc open the system monitor (this desktop has none)"},
    };
    for (const auto& c : cases) {
        desktop().systemInfo().setMac(c.onMac);
        installed.setCategories(QStringLiteral("org.example.Monitor"), c.categories);
        // The page is opened anew after the desktop has changed, so the test does not ask an open
        // page to follow such a change.
        open<KeyboardPage>();
        EXPECT_EQ(find<ToggleRow>(QStringLiteral("ctrlAltDelOpensTaskManager"))->titleLabel()->text(),
                  c.title);
    }
}

TEST_F(SettingsPagesTest, TheChordSectionIsThereOnlyInTheSmartModeAndKeepsItsSwitches)
{
    KeyboardPage& page = open<KeyboardPage>();
    // One chord is switched off as a marker that has to survive each change of mode below.
    toggle(QStringLiteral("ctrl-t"))->click();
    ASSERT_FALSE(store_.config().keyboard.ctrlCombos.value(QStringLiteral("ctrl-t")));
    // The page starts in the smart mode, so that mode comes last: the section is first seen to go
    // and then to come back.
    const struct {
        int index;
        CtrlKeysMode mode;
        bool chordsShown;
    } cases[] = {
        {1, CtrlKeysMode::everywhere, false},
        {2, CtrlKeysMode::off, false},
        {0, CtrlKeysMode::automatic, true},
    };
    for (const auto& each : cases) {
        page.modePicker()->picker()->setCurrentIndex(each.index);
        // setCurrentIndex does not emit activated, the signal QComboBox keeps for a user's choice,
        // so it is raised by hand.
        page.modePicker()->picker()->activated(each.index);
        EXPECT_EQ(store_.config().keyboard.mode, each.mode) << each.index;
        EXPECT_EQ(!page.chordSection()->isHidden(), each.chordsShown) << each.index;
        EXPECT_FALSE(store_.config().keyboard.ctrlCombos.value(QStringLiteral("ctrl-t")));
    }
    // This says more than the lookups in the loop, where value() gives false for a missing name as
    // well. A chord missing from the store shows as on, so an unchecked box means the stored false
    // was kept.
    EXPECT_FALSE(toggle(QStringLiteral("ctrl-t"))->isChecked());
}

TEST_F(SettingsPagesTest, AChordTheStoredSwitchesDoNotNameIsOnAndIsStoredOnceChanged)
{
    // Takes the entry out altogether, which is different from storing false: a missing chord
    // counts as on.
    store_.update([](AppPrefs& config) {
        config.keyboard.ctrlCombos.remove(QStringLiteral("ctrl-enter"));
    });
    open<KeyboardPage>();
    QCheckBox* send = toggle(QStringLiteral("ctrl-enter"));
    EXPECT_TRUE(send->isChecked());
    // Off and on again. The value ends where the display began, yet the entry must now be in the
    // store.
    send->click();
    send->click();
    EXPECT_TRUE(store_.config().keyboard.ctrlCombos.contains(QStringLiteral("ctrl-enter")));
    EXPECT_TRUE(store_.config().keyboard.ctrlCombos.value(QStringLiteral("ctrl-enter")));
}

TEST_F(SettingsPagesTest, TheKeyboardNoteWhileOffFollowsTheMasterShortcut)
{
    KeyboardPage& page = open<KeyboardPage>();
    moduleToggle()->click();
    ASSERT_FALSE(store_.config().keyboard.enabled);
    QLabel* note = page.moduleSwitch()->detailLabel();
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("The keyboard works as on a Mac. %1 still turns Tavelin "
                                           "on or off.")
                                .arg(store_.config().keyboard.masterToggleKey.label()));
    // A new master shortcut, recorded on the page: the note follows at once.
    const HotKey recorded{40, {Mods::ctrl, Mods::alt}, QStringLiteral("k")};
    // Raises the row's signal directly, as if a recording had just finished, so no key events are
    // needed.
    emit find<HotKeyRow>(QStringLiteral("masterToggleKey"))->recorded(recorded);
    EXPECT_EQ(store_.config().keyboard.masterToggleKey, recorded);
    EXPECT_TRUE(note->text().contains(recorded.label()));
    // Nothing else on the page is hidden or disabled while off.
    EXPECT_FALSE(page.chordSection()->isHidden());
    EXPECT_TRUE(toggle(QStringLiteral("textNavigation"))->isEnabled());
}

TEST_F(SettingsPagesTest, NativeAppsAreAddedFromTheOpenOnesOrChosenAndRemovedTogether)
{
    // One of the two running applications is already listed, so only the other one may be offered.
    store_.update([](AppPrefs& config) {
        config.keyboard.nativeCtrlApps = {QStringLiteral("org.example.listed")};
    });
    setRunning({QStringLiteral("org.example.listed"), QStringLiteral("org.example.open")});
    KeyboardPage& page = open<KeyboardPage>();
    EXPECT_EQ(page.openAppsOffered(), QStringList{QStringLiteral("org.example.open")});
    // The menu is filled as it opens.
    QMenu* menu = page.addOpenApp()->menu();
    // The menu is never popped up here, so the signal that fills it is emitted by hand.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().first()->trigger();
    EXPECT_EQ(store_.config().keyboard.nativeCtrlApps,
              (QStringList{QStringLiteral("org.example.listed"), QStringLiteral("org.example.open")}));
    EXPECT_TRUE(page.openAppsOffered().isEmpty());

    // Chosen from disk: added even when listed; cancelling adds nothing.
    std::optional<QString> answer = QStringLiteral("org.example.listed");
    // The answer is captured by reference, so changing the variable later changes what the next
    // choice returns. An empty optional stands for a cancelled choice.
    AppChooser::setChooser([&answer](QWidget*) { return answer; });
    page.chooseApp()->click();
    // The list is now listed, open, listed: choosing from disk does not filter out duplicates.
    EXPECT_EQ(page.nativeApps()->rowCount(), 3);
    answer.reset();
    const int changes = changes_;
    page.chooseApp()->click();
    EXPECT_EQ(changes_, changes);

    // One remove button takes every row of that application.
    page.nativeApps()->row(0)->findChild<QPushButton*>(QStringLiteral("remove"))->click();
    EXPECT_EQ(store_.config().keyboard.nativeCtrlApps, QStringList{QStringLiteral("org.example.open")});
    page.nativeApps()->row(0)->findChild<QPushButton*>(QStringLiteral("remove"))->click();
    EXPECT_TRUE(store_.config().keyboard.nativeCtrlApps.isEmpty());
    EXPECT_EQ(page.nativeApps()->rowCount(), 0);
    EXPECT_FALSE(page.addOpenApp()->isHidden());
}

TEST_F(SettingsPagesTest, AnUnknownRemappingModeShowsTheDefaultAndNothingIsWrittenBack)
{
    const QString folder = root() + QStringLiteral("/Ostrevin");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Starts from a complete default tree, so the unknown mode is the one value that cannot be
    // understood. The textNavigation switch set to false is a marker: if it shows as off, the rest
    // of the file was read and not replaced by defaults.
    QJsonObject edited = encodeJson(AppPrefs()).toObject();
    QJsonObject keyboard = edited.value(QStringLiteral("ctrlShortcuts")).toObject();
    keyboard.insert(QStringLiteral("mode"), QStringLiteral("sideways"));
    keyboard.insert(QStringLiteral("textNavigation"), false);
    edited.insert(QStringLiteral("ctrlShortcuts"), keyboard);
    QFile file(folder + QStringLiteral("/config.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(edited).toJson());
    // Closing flushes the data, so the store finds the whole file when it opens the folder.
    file.close();
    PrefsStore store(folder, AppRole::shell, platform().scheduler(), platform().clock());
    // The bytes to compare are read after a second of simulated time, so anything the store does
    // on opening is not put down to the page.
    advance(1s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    int changes = 0;
    QObject::connect(&store, &PrefsStore::configChanged, [&changes] { ++changes; });

    KeyboardPage page({&store, nullptr, {}});
    page.show();
    EXPECT_EQ(page.modePicker()->picker()->currentIndex(), 0);
    EXPECT_FALSE(page.findChild<ToggleRow*>(QStringLiteral("textNavigation"))->toggle()->isChecked());
    EXPECT_FALSE(page.chordSection()->isHidden());
    // Leaves time for a delayed save to run; comparing at once could miss a write that was still
    // pending.
    advance(10s);
    EXPECT_EQ(changes, 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// The verdict and the reason of each Win key row under a tree.
struct Verdicts {
    std::vector<WinKeysPage::Status> statuses;
    bool leftToMacCaption = false;
};

// The statuses are worked out from the configuration passed in, while the caption is read from the
// live page. Pass the store's current configuration, or the two halves describe different trees.
Verdicts judged(WinKeysPage& page, const AppPrefs& config)
{
    Verdicts out;
    for (const WinKeysPage::Row& row : WinKeysPage::rows())
        out.statuses.push_back(WinKeysPage::status(row, config, false));
    out.leftToMacCaption = !page.leftToMacCaption()->isHidden();
    return out;
}

// A position in WinKeysPage::rows(), as are the other row numbers used here (0 for show desktop, 7
// for emoji). Reordering the rows means changing these.
constexpr int rowTaskView = 6;

TEST_F(SettingsPagesTest, FreshWinKeysAreLeftToTheSystemAndTaskViewToTheSwitcher)
{
    using Status = WinKeysPage::Status;
    store_.update([](AppPrefs& config) { config.keyboard.leaveCommandShortcutsAlone = true; });
    WinKeysPage& page = open<WinKeysPage>();
    const Verdicts fresh = judged(page, store_.config());
    for (int i = 0; i < 10; ++i) {
        const std::string title = WinKeysPage::rows()[std::size_t(i)].title;
        EXPECT_EQ(fresh.statuses[std::size_t(i)],
                  i == rowTaskView ? Status::takenBySwitcher : Status::leftToMac)
            << title;
        // Asserted, not just expected, because the checks after the loop dereference these
        // reasons.
        ASSERT_TRUE(page.row(i)->offReason()) << title;
    }
    EXPECT_TRUE(page.row(0)->offReason()->startsWith(QStringLiteral("Plain ⌘ + key: left to the Mac")));
    EXPECT_EQ(*page.row(rowTaskView)->offReason(),
              QStringLiteral("This shortcut opens the window switcher (Windows & Alt-Tab). Pick "
                             "another one."));
    EXPECT_TRUE(fresh.leftToMacCaption);

    // The switcher no longer takes Cmd+Tab: task view is a plain ⌘ shortcut like the others.
    store_.update([](AppPrefs& config) { config.altTab.takesOverCmdTab = false; });
    EXPECT_EQ(judged(page, store_.config()).statuses[rowTaskView], Status::leftToMac);

    // With the Win keys off, no row says why; the stored shortcuts are kept.
    store_.update([](AppPrefs& config) { config.winKeys.enabled = false; });
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(page.row(i)->offReason());
    EXPECT_TRUE(page.leftToMacCaption()->isHidden());
    EXPECT_FALSE(page.row(0)->isHidden());
}

TEST_F(SettingsPagesTest, TheWinKeyVerdictsFollowTheTapAndTheSwitcher)
{
    using Status = WinKeysPage::Status;
    constexpr int tab = 48;
    constexpr int left = 123;
    const WinKeysPage::Row& taskView = WinKeysPage::rows()[rowTaskView];
    const WinKeysPage::Row& showDesktop = WinKeysPage::rows()[0];
    // The two flags are leaveToSystem and takesOverCmdTab, in that order. Alt+Tab belongs to the
    // switcher even with takesOverCmdTab off, while Win+Tab is taken only with it on. Letting the
    // system's keys through gives up Win+D, but Alt+Win+D still works because it is no longer a
    // plain Win shortcut.
    const struct {
        const char* what;
        const WinKeysPage::Row& row;
        HotKey shortcut;
        bool leaveToSystem;
        bool takesOverCmdTab;
        Status status;
    } cases[] = {
        {"Alt+Tab", taskView, {tab, Mods::alt, std::nullopt}, false, false, Status::takenBySwitcher},
        {"Shift+Alt+Tab", taskView, {tab, {Mods::alt, Mods::shift}, std::nullopt}, false, true,
         Status::takenBySwitcher},
        // Not the switcher's: the row's own.
        {"Ctrl+Alt+Tab", taskView, {tab, {Mods::alt, Mods::ctrl}, std::nullopt}, false, true,
         Status::works},
        {"Shift+Win+Tab", taskView, {tab, {Mods::win, Mods::shift}, std::nullopt}, false, true,
         Status::takenBySwitcher},
        {"Win+Tab, the switcher leaving Cmd+Tab", taskView, {tab, Mods::win, std::nullopt}, false,
         false, Status::works},
        {"Win+D, the system's keys not let through", showDesktop, WinKeysPrefs().showDesktop,
         false, true, Status::works},
        {"Win+D let through", showDesktop, WinKeysPrefs().showDesktop, true, true,
         Status::leftToMac},
        {"Alt+Win+D let through", showDesktop,
         {WinKeysPrefs().showDesktop.keyCode, {Mods::win, Mods::alt}, QStringLiteral("d")}, true,
         true, Status::works},
        // The arrows and function keys stay the tap's even then.
        {"Win+Left let through", showDesktop, {left, Mods::win, std::nullopt}, true, true,
         Status::works},
        {"Win+F1 let through", showDesktop, {122, Mods::win, std::nullopt}, true, true,
         Status::works},
    };
    WinKeysPage& page = open<WinKeysPage>();
    for (const auto& each : cases) {
        store_.update([&](AppPrefs& config) {
            // Back to the defaults first, so a shortcut set by an earlier case does not linger on
            // its row.
            config.winKeys = WinKeysPrefs();
            // The row holds a pointer to its member in the preferences. The dots bind tighter than
            // the pointer access, so each.row.key is evaluated first and then applied to winKeys.
            config.winKeys.*each.row.key = each.shortcut;
            // Alt+Win+D must not land on another row's action.
            config.keyboard.leaveCommandShortcutsAlone = each.leaveToSystem;
            config.altTab.takesOverCmdTab = each.takesOverCmdTab;
        });
        // Compared as integers so that a failure prints readable numbers.
        EXPECT_EQ(int(WinKeysPage::status(each.row, store_.config(), false)), int(each.status))
            << each.what;
    }
    // An arrow left to the tap shows no mark and brings no caption.
    store_.update([&](AppPrefs& config) {
        config.winKeys = WinKeysPrefs();
        config.winKeys.showDesktop = {left, Mods::win, std::nullopt};
        config.winKeys.explorer = {14, {Mods::win, Mods::alt}, QStringLiteral("e")};
        config.winKeys.lock = {37, {Mods::win, Mods::alt}, QStringLiteral("l")};
        config.winKeys.run = {15, {Mods::win, Mods::alt}, QStringLiteral("r")};
        config.winKeys.search = {1, {Mods::win, Mods::alt}, QStringLiteral("s")};
        config.winKeys.settings = {34, {Mods::win, Mods::alt}, QStringLiteral("i")};
        config.winKeys.taskView = {tab, {Mods::win, Mods::alt}, std::nullopt};
        config.winKeys.emoji = {47, {Mods::win, Mods::alt}, std::nullopt};
        config.winKeys.layoutPicker = {6, {Mods::win, Mods::alt}, QStringLiteral("z")};
        config.winKeys.hideAllWindows = {46, {Mods::win, Mods::alt}, QStringLiteral("m")};
        config.keyboard.leaveCommandShortcutsAlone = true;
    });
    EXPECT_FALSE(page.row(0)->offReason());
    EXPECT_TRUE(page.leftToMacCaption()->isHidden());
}

// The emoji picker is the Mac's: elsewhere its row is off and says there is none.
TEST_F(SettingsPagesTest, TheEmojiRowIsOffWhereTheDesktopHasNoPicker)
{
    constexpr int rowEmoji = 7;
    const WinKeysPage::Row& emoji = WinKeysPage::rows()[rowEmoji];
    // With the system's keys not let through, the row's verdict depends on the desktop alone.
    store_.update([](AppPrefs& config) { config.keyboard.leaveCommandShortcutsAlone = false; });
    EXPECT_EQ(WinKeysPage::status(emoji, store_.config(), false), WinKeysPage::Status::works);
    desktop().systemInfo().setMac(false);
    WinKeysPage& page = open<WinKeysPage>();
    // The configuration is the same as in the check above. The verdict differs because the desktop
    // is consulted too, not just the tree.
    EXPECT_EQ(WinKeysPage::status(emoji, store_.config(), false),
              WinKeysPage::Status::noCounterpart);
    EXPECT_EQ(page.row(rowEmoji)->offReason(), QStringLiteral("This desktop has no emoji picker."));
    // The other rows keep their verdicts.
    EXPECT_EQ(WinKeysPage::status(WinKeysPage::rows()[0], store_.config(), false),
              WinKeysPage::Status::works);
}

TEST_F(SettingsPagesTest, AWinKeyAnotherProgramHoldsIsOffWhateverTheSuiteWouldDoWithIt)
{
    using Status = WinKeysPage::Status;
    constexpr int tab = 48;
    const WinKeysPage::Row& showDesktop = WinKeysPage::rows()[0];
    const WinKeysPage::Row& taskView = WinKeysPage::rows()[rowTaskView];
    const HotKey winD = WinKeysPrefs().showDesktop;
    const HotKey altTab{tab, Mods::alt, std::nullopt};
    // A held shortcut matters only if both key and modifiers match the row's: Shift+Win+D leaves
    // Win+D working. In the last case the switcher would claim Alt+Tab as well, and being held
    // elsewhere wins.
    const struct {
        const char* what;
        const WinKeysPage::Row& row;
        HotKey shortcut;
        QList<HotKey> held;
        Status status;
    } cases[] = {
        {"Win+D held", showDesktop, winD, {winD}, Status::heldElsewhere},
        // The same key with other modifiers is another chord.
        {"Shift+Win+D held", showDesktop, winD,
         {{winD.keyCode, {Mods::win, Mods::shift}, std::nullopt}}, Status::works},
        {"Win+E held", showDesktop, winD, {WinKeysPrefs().explorer}, Status::works},
        // Held before the switcher could have it.
        {"Alt+Tab held", taskView, altTab, {altTab}, Status::heldElsewhere},
    };
    open<WinKeysPage>();
    for (const auto& each : cases) {
        store_.update([&](AppPrefs& config) {
            config.winKeys = WinKeysPrefs();
            config.winKeys.*each.row.key = each.shortcut;
            // Otherwise the plain Win+D cases would be left to the system and could not come out
            // as working.
            config.keyboard.leaveCommandShortcutsAlone = false;
        });
        EXPECT_EQ(int(WinKeysPage::status(each.row, store_.config(), false, each.held)),
                  int(each.status))
            << each.what;
        const std::optional<QString> reason =
            WinKeysPage::offReason(each.row, store_.config(), false, each.held);
        // Comparing two truth values checks both directions: the text appears when the shortcut is
        // held elsewhere, and does not appear for the other verdicts.
        EXPECT_EQ(reason == QStringLiteral("Another program uses this shortcut. Pick another one."),
                  each.status == Status::heldElsewhere)
            << each.what;
    }
    // While the Win keys are off, no row gives a reason.
    store_.update([&](AppPrefs& config) { config.winKeys.enabled = false; });
    EXPECT_FALSE(WinKeysPage::offReason(showDesktop, store_.config(), false, {winD}));
}

TEST_F(SettingsPagesTest, TheTaskbarNumbersSecondSwitchNeedsBothOthersAndKeepsItsValue)
{
    // Stored as on from the start, so the loop can show that greying the switch out neither
    // unchecks it nor clears the value.
    store_.update([](AppPrefs& config) { config.winKeys.taskbarNumbersOverMacShortcuts = true; });
    WinKeysPage& page = open<WinKeysPage>();
    // The columns are numbers, leaveToSystem and enabled, and the last is true only when the first
    // two both are. The first case is the usable one, so the later ones test greying out on an
    // open page.
    const struct {
        bool numbers;
        bool leaveToSystem;
        bool enabled;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const auto& each : cases) {
        store_.update([&](AppPrefs& config) {
            config.winKeys.taskbarNumbers = each.numbers;
            config.keyboard.leaveCommandShortcutsAlone = each.leaveToSystem;
        });
        EXPECT_EQ(page.numbersOverMacShortcuts()->toggle()->isEnabled(), each.enabled);
        EXPECT_TRUE(page.numbersOverMacShortcuts()->toggle()->isChecked());
    }
    EXPECT_TRUE(store_.config().winKeys.taskbarNumbersOverMacShortcuts);
}

TEST_F(SettingsPagesTest, TheWindowsPageShowsAFreshTree)
{
    WindowsPage& page = open<WindowsPage>();
    EXPECT_TRUE(moduleToggle()->isChecked());
    EXPECT_EQ(page.winArrows()->picker()->currentText(),
              QStringLiteral("Snaps the window (like Windows 11)"));
    // Pairs of a switch's object name and its state in a fresh tree. A changed default has to be
    // changed here as well.
    const struct {
        const char* name;
        bool on;
    } toggles[] = {
        {"ctrlArrowSnap", false}, {"nativeTiling", false}, {"ctrlShiftMovesDisplay", false},
        {"moveToDesktopKeys", true}, {"instantDesktopSwitch", false}, {"ctrlAltThirds", true},
        {"keyboardSnap", true}, {"snapToEdges", true}, {"snapToCorners", true},
        {"dragToTopFills", true}, {"moveAcrossDisplays", true}, {"fillSuggestions", true},
        {"layoutPicker", true}, {"switcherEnabled", true}, {"takesOverCmdTab", true},
        {"optionTabShowsApps", false}, {"doubleTapCyclesApp", true}, {"showsMinimized", true},
        {"includeHidden", true}, {"thumbnails", true}, {"allDesktops", false},
        {"onlyCurrentDisplay", false},
    };
    for (const auto& each : toggles) {
        ASSERT_NE(toggle(QString::fromLatin1(each.name)), nullptr) << each.name;
        EXPECT_EQ(toggle(QString::fromLatin1(each.name))->isChecked(), each.on) << each.name;
    }
    EXPECT_TRUE(page.quarterCaption()->isHidden());
    EXPECT_EQ(page.greenButton()->index(), 0);
    EXPECT_EQ(page.gap()->valueLabel()->text(), QStringLiteral("0 px"));
    EXPECT_EQ(changes_, 0);

    // The quarter caption follows its switch.
    toggle(QStringLiteral("ctrlArrowSnap"))->click();
    // The second click below restores the switch, so the snapshot taken afterwards again holds the
    // fresh values.
    EXPECT_FALSE(page.quarterCaption()->isHidden());
    toggle(QStringLiteral("ctrlArrowSnap"))->click();
    EXPECT_TRUE(page.quarterCaption()->isHidden());

    // Off, every other field keeps its value and stays operable.
    const AppPrefs before = store_.config();
    moduleToggle()->click();
    // The expected tree is the snapshot with one field changed, so comparing the encoded trees
    // also catches a module switch that resets something else.
    AppPrefs expected = before;
    expected.snapping.enabled = false;
    EXPECT_EQ(encodeJson(store_.config()), encodeJson(expected));
    EXPECT_TRUE(toggle(QStringLiteral("snapToEdges"))->isEnabled());
    EXPECT_TRUE(page.gap()->slider()->isEnabled());
}

TEST_F(SettingsPagesTest, TheGapShowsWholePointsAndStopsEveryTwo)
{
    // An odd, fractional gap lies on no slider stop. The label drops the fraction and shows 5,
    // where rounding would give 6, and the stored 5.5 must survive being displayed.
    store_.update([](AppPrefs& config) { config.snapping.gap = 5.5; });
    const int changes = changes_;
    WindowsPage& page = open<WindowsPage>();
    EXPECT_EQ(page.gap()->valueLabel()->text(), QStringLiteral("5 px"));
    EXPECT_EQ(page.gap()->slider()->maximum(), 12);
    EXPECT_EQ(page.gap()->slider()->width(), 220);
    EXPECT_EQ(changes_, changes);
    EXPECT_EQ(store_.config().snapping.gap, 5.5);
    // A slider position stands for two points: 4 is stored as 8, and the last position, 12, as 24.
    page.gap()->slider()->setValue(4);
    EXPECT_EQ(store_.config().snapping.gap, 8);
    EXPECT_EQ(page.gap()->valueLabel()->text(), QStringLiteral("8 px"));
    page.gap()->slider()->setValue(12);
    EXPECT_EQ(store_.config().snapping.gap, 24);
}

TEST_F(SettingsPagesTest, ClearingRecentItemsKeepsPinnedItemsAndSearches)
{
    const QStringList pinned{QStringLiteral("/Applications/Notes.app")};
    const QStringList searches{QStringLiteral("calc")};
    // Three separate lists are filled, so clearing one can be seen to leave the other two alone.
    store_.update([&](AppPrefs& config) {
        config.launcher.pinned = pinned;
        config.launcher.recent = {QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.txt")};
        config.launcher.recentSearches = searches;
    });
    StartPage& page = open<StartPage>();
    EXPECT_EQ(find<HotKeyRow>(QStringLiteral("hotKey"))->hotKey(), StartPrefs().hotKey);
    EXPECT_FALSE(toggle(QStringLiteral("commandTapOpens"))->isChecked());
    for (const char* name : {"showsUserName", "findsApps", "findsSettings", "findsFiles", "calculator"})
        EXPECT_TRUE(toggle(QString::fromLatin1(name))->isChecked()) << name;
    // Taken after the seeding and the opening, so the counts below measure the clicks alone.
    const int changes = changes_;
    page.clearRecent()->click();
    EXPECT_TRUE(store_.config().launcher.recent.isEmpty());
    EXPECT_EQ(store_.config().launcher.pinned, pinned);
    EXPECT_EQ(store_.config().launcher.recentSearches, searches);
    EXPECT_EQ(changes_, changes + 1);
    // Already empty: the tree is still assigned (and so saved).
    page.clearRecent()->click();
    EXPECT_EQ(changes_, changes + 2);

    // The line about typed paths is a small caption.
    QLabel* paths = nullptr;
    // The caption is looked up by how its text begins, so rewording that line makes the assertion
    // below fail.
    for (QLabel* label : page.findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Type a path")))
            paths = label;
    ASSERT_NE(paths, nullptr);
    // QFontInfo gives the size actually used, in pixels. QFont's own pixel size is -1 when the
    // font was set in points, so comparing that could prove nothing.
    EXPECT_EQ(QFontInfo(paths->font()).pixelSize(),
              QFontInfo(TextStyles::font(TextStyle::smallCaption, page.font())).pixelSize());
}

} // namespace
