/*
 * Drives the settings window on a simulated desktop and checks that the widgets, the settings tree
 * in memory and the JSON file on disk agree. The fixture opens a PrefsStore on a file under the
 * test's root and builds a SettingsView on it. Tests then switch pages through the shared
 * navigator or operate rows, and look at the store, the change counter and the file. Time moves
 * only by advance(), so save delays and timed marks can be checked to the millisecond. Widgets are
 * looked up in the page shown at that moment, so a lookup has to follow the navigation it depends
 * on.
 */
#include "brand/text_styles.h"
#include "core/access_watcher.h"
#include "core/app_language.h"
#include "platform/bundle.h"
#include "platform/suite.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_system_info.h"
#include "settings/app_prefs.h"
#include "settings/json_coding.h"
#include "settings/prefs_store.h"
#include "settingsui/clipboard_page.h"
#include "settingsui/diagnostic_report_button.h"
#include "settingsui/home_page.h"
#include "settingsui/prefs_binding.h"
#include "settingsui/settings_form.h"
#include "settingsui/settings_navigator.h"
#include "settingsui/settings_pages.h"
#include "settingsui/settings_view.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

namespace {

using namespace std::chrono_literals;

// The dotted paths at which two encoded trees differ.
void collectDifferences(const QJsonValue& before, const QJsonValue& after, const QString& path,
                        QStringList& out)
{
    // The walk goes down only when both sides are objects. An object against a plain value, or
    // against a missing key, is one difference at that path. Arrays are compared whole, so a
    // changed element reports the array's path without an index.
    if (before.isObject() && after.isObject()) {
        const QJsonObject a = before.toObject();
        const QJsonObject b = after.toObject();
        // The keys of both sides are joined so that a key present on one side only is found too.
        // value() gives Undefined for the side that lacks it, which is unequal to whatever the
        // other side stores.
        QStringList keys = a.keys() + b.keys();
        keys.removeDuplicates();
        // The root path is empty, so top-level keys get no leading dot. {"bar":{"enabled":true}}
        // against {"bar":{"enabled":false}} goes down with "bar", then "bar.enabled", and only
        // that last path is added.
        for (const QString& key : keys)
            collectDifferences(a.value(key), b.value(key),
                               path.isEmpty() ? key : path + QLatin1Char('.') + key, out);
        return;
    }
    if (before != after)
        out << path;
}

// Compares the encoded forms, so the paths use the file's key names rather than the C++ fields: a
// change to keyboard.enabled comes out as "ctrlShortcuts.enabled". An empty list means the two
// encode alike.
QStringList differences(const AppPrefs& before, const AppPrefs& after)
{
    QStringList out;
    collectDifferences(encodeJson(before), encodeJson(after), {}, out);
    return out;
}

class SettingsWindowTest : public testing_support::SimDesktopTest {
protected:
    QString folder() const { return root() + QStringLiteral("/Ostrevin"); }
    QString file() const { return folder() + QStringLiteral("/config.json"); }

    // A file that is missing and one that is empty both read as an empty array. Tests for which
    // the difference matters check QFileInfo::exists instead.
    QByteArray read() const
    {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Replaces the settings file behind the store's back, as a hand edit would. The file is closed
    // when the QFile goes out of scope, so the data is complete for a read() right after the call.
    // A failed ASSERT ends only this function, not the test that called it.
    void writeFile(const QByteArray& data)
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(data);
    }

    // The store of the settings file, loaded now; its first save has gone by.
    PrefsStore& openStore()
    {
        store_ = std::make_unique<PrefsStore>(folder(), AppRole::shell, platform().scheduler(),
                                              platform().clock());
        // Connected once the constructor is done, so nothing the loading itself signals is
        // counted. Tests that call update() during setup either allow for that count or take a
        // baseline of their own.
        QObject::connect(store_.get(), &PrefsStore::configChanged, [this] { ++changes_; });
        // The save comes 400 ms after a change, as the test of the controls measures, so one
        // second is past it. Afterwards the file exists and no save is pending, which the tests
        // that remove or compare the file start from.
        advance(1s);
        return *store_;
    }

    SettingsView& openWindow()
    {
        // A store that the test has already opened and changed is kept; the window then starts
        // from those settings.
        if (!store_)
            openStore();
        SettingsActions actions;
        // Only records the request and stores nothing. That lets a test tell what the window asked
        // for from what it shows once the store has changed.
        actions.setWindowsMode = [this](bool on) { modeCalls_ << on; };
        actions.makeReport = [] { return QStringLiteral("report"); };
        // On a second call the new window is built before the old one is destroyed, both on the
        // same store and navigator. References and widget pointers from the earlier call dangle
        // afterwards.
        view_ = std::make_unique<SettingsView>(*store_, &watcher_, navigator_, std::move(actions));
        // The size matters to the test of the Help section: at this height the Home page has to be
        // taller than its view, so that the section starts out of sight.
        view_->resize(860, 620);
        return *view_;
    }

    // Searches the shown page only, by object name and type, and gives null if there is no match.
    // openWindow() must have run first, because view_ is dereferenced unchecked.
    template <class T> T* find(const QString& name) const
    {
        return view_->page()->findChild<T*>(name);
    }

    // The switch at the head of the page shown.
    QCheckBox* moduleToggle() const
    {
        auto* module = view_->page()->findChild<ModuleSwitch*>();
        // Null on a page without a module switch, so callers assert on the result before using it.
        return module ? module->toggle() : nullptr;
    }

    // Declared before the navigator, the watcher and the window. Members are destroyed in reverse
    // order, so the window goes first and the objects it was built on outlive it.
    std::unique_ptr<PrefsStore> store_;
    // Number of configChanged signals since openStore(). It counts signals, not changed fields:
    // one update() that sets two fields is expected to add one at most.
    int changes_ = 0;
    AccessWatcher watcher_;
    SettingsNavigator navigator_;
    QList<bool> modeCalls_;
    std::unique_ptr<SettingsView> view_;
};

TEST_F(SettingsWindowTest, EachEntryOpensItsPageUnderItsTitle)
{
    SettingsView& view = openWindow();
    EXPECT_EQ(view.page()->pane(), SettingsPane::home);
    // The inner loop goes through every entry again for each page, so it also catches an earlier
    // entry that stays marked as selected after the next one is clicked.
    for (const SettingsPane pane : SettingsPanes::all()) {
        const std::string name = SettingsPanes::rawValue(pane).toStdString();
        view.sidebarRow(pane)->click();
        EXPECT_EQ(navigator_.section(), pane) << name;
        ASSERT_EQ(view.page()->pane(), pane) << name;
        EXPECT_EQ(view.pageTitle()->text(), SettingsPanes::title(pane)) << name;
        for (const SettingsPane other : SettingsPanes::all())
            EXPECT_EQ(view.sidebarRow(other)->isSelected(), other == pane) << name;
    }
    // Whoever sets the navigator (the routes, the status menu) switches the page at once.
    navigator_.setSection(SettingsPane::winKeys);
    // No event loop runs between setSection() and these checks, so the page has to be switched
    // within the call itself.
    EXPECT_EQ(view.page()->pane(), SettingsPane::winKeys);
    EXPECT_EQ(view.pageTitle()->text(), QStringLiteral("Windows Key"));
}

// Every entry's name fits whole, in the bold it takes when chosen.
TEST_F(SettingsWindowTest, EveryEntrysNameFitsTheSidebarWhenChosen)
{
    SettingsView& view = openWindow();
    // Shown so that the layout gives the rows their real widths; before that, width() would not be
    // the width the user sees.
    view.show();
    for (const SettingsPane pane : SettingsPanes::all()) {
        view.sidebarRow(pane)->click();
        const SidebarRow* row = view.sidebarRow(pane);
        QFont bold = row->font();
        bold.setWeight(QFont::DemiBold);
        // The room the entry draws its name in: its width less the icon and the margins.
        const int room = row->width() - (8 + 20 + 8 + 8);
        // elidedText() returns its input unchanged when it fits, so equality means that nothing
        // was cut. The fixed parts take 8 + 20 + 8 + 8 = 44 pixels; a row 200 wide would leave 156
        // for the name.
        EXPECT_EQ(QFontMetrics(bold, row).elidedText(row->text(), Qt::ElideRight, room),
                  row->text());
    }
}

// The entries are the system font at 13 pixels under the plain arrow; the master switch is a
// headline; the list shows its scroll bar when the window is too low for the thirteen entries.
TEST_F(SettingsWindowTest, TheSidebarsFontsAndItsScrollBar)
{
    SettingsView& view = openWindow();
    for (const SettingsPane pane : SettingsPanes::all()) {
        // pixelSize() is -1 for a font sized in points, so this also requires the size to have
        // been set in pixels.
        EXPECT_EQ(view.sidebarRow(pane)->font().pixelSize(), 13);
        // Qt sets this attribute when a widget is given a cursor of its own. Unset means that the
        // entry inherits the arrow.
        EXPECT_FALSE(view.sidebarRow(pane)->testAttribute(Qt::WA_SetCursor));
    }
    auto* master = view.findChild<QCheckBox*>(QStringLiteral("masterSwitch"));
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->font().weight(), QFont::Bold);
    auto* scroll = view.findChild<QWidget*>(QStringLiteral("sidebar"))->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The window is not shown here, so the policy is checked rather than a visible bar.
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(SettingsWindowTest, OffMarkersFollowTheMasterFlags)
{
    openStore();
    SettingsView& view = openWindow();
    for (const SettingsPane pane : SettingsPanes::all()) {
        const std::string name = SettingsPanes::rawValue(pane).toStdString();
        // A page without a master flag is put through the same round. For it the expected result
        // is that no entry at all is marked off, which is why the comparison below includes
        // hasMasterFlag().
        store_->update([pane](AppPrefs& config) { SettingsPanes::setMasterFlag(pane, config, false); });
        for (const SettingsPane other : SettingsPanes::all())
            EXPECT_EQ(view.sidebarRow(other)->isOff(),
                      other == pane && SettingsPanes::hasMasterFlag(pane))
                << name << " off, " << SettingsPanes::rawValue(other).toStdString();
        // "Off" is the entry's accessible value (below), not a description of it.
        EXPECT_TRUE(view.sidebarRow(pane)->accessibleDescription().isEmpty());
        // Switched back on before the next round, so that no more than one flag is off at a time
        // and a marker on the wrong entry shows up.
        store_->update([pane](AppPrefs& config) { SettingsPanes::setMasterFlag(pane, config, true); });
        EXPECT_FALSE(view.sidebarRow(pane)->isOff()) << name;
    }
    // The flags that matter are the ones the table names, not the wheel's or the switcher's.
    store_->update([](AppPrefs& config) {
        config.pointer.enabled = false;
        config.altTab.enabled = false;
    });
    // These two pages have switches of their own under other keys: the page's head switch writes
    // "mouseButtons.enabled" and "windowLayout.enabled". Turning off the wheel or the switcher
    // alone must leave the entries unmarked.
    EXPECT_FALSE(view.sidebarRow(SettingsPane::pointer)->isOff());
    EXPECT_FALSE(view.sidebarRow(SettingsPane::windows)->isOff());
}

TEST_F(SettingsWindowTest, AssistiveTechnologiesHearWhichEntryIsSelectedAndWhichIsOff)
{
    openStore();
    SettingsView& view = openWindow();
    // An entry without an accessible interface becomes nullopt, so the test fails at the assertion
    // below instead of dereferencing null.
    const auto state = [&view](SettingsPane pane) {
        QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(view.sidebarRow(pane));
        return entry ? std::optional(entry->state()) : std::nullopt;
    };
    const auto value = [&view](SettingsPane pane) {
        return QAccessible::queryAccessibleInterface(view.sidebarRow(pane))
            ->text(QAccessible::Value);
    };
    // Two pages in turn, so the selected state is seen to leave one entry as well as to arrive at
    // another.
    for (const SettingsPane shown : {SettingsPane::home, SettingsPane::layouts}) {
        navigator_.setSection(shown);
        for (const SettingsPane pane : SettingsPanes::all()) {
            const std::optional<QAccessible::State> entry = state(pane);
            ASSERT_TRUE(entry);
            EXPECT_TRUE(entry->selectable);
            // selected is a one-bit field of the state; the cast makes both sides of the
            // comparison a bool.
            EXPECT_EQ(bool(entry->selected), pane == shown)
                << SettingsPanes::rawValue(pane).toStdString();
        }
    }
    EXPECT_EQ(value(SettingsPane::keyboard), QString());
    store_->update([](AppPrefs& config) { config.keyboard.enabled = false; });
    EXPECT_EQ(value(SettingsPane::keyboard), QStringLiteral("Off"));
    EXPECT_EQ(value(SettingsPane::winKeys), QString());
    // Pressing through assistive technology opens the page.
    QAccessibleInterface* entry =
        QAccessible::queryAccessibleInterface(view.sidebarRow(SettingsPane::finder));
    ASSERT_TRUE(entry->actionInterface());
    // Goes through the accessible action rather than click(), since this is the path a screen
    // reader takes.
    entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(navigator_.section(), SettingsPane::finder);
}

// The colour at the middle of the left screen of the Window Layouts symbol in an entry.
QColor leftScreenFace(SidebarRow& row)
{
    const QImage picture = row.grab().toImage();
    // The symbol fills 16 points centred in the 20-point frame 8 points in; the left screen's
    // face lies at (6.8, 8) of the symbol's 24-point grid.
    const QPointF at(8 + 2 + 16 * 6.8 / 24, row.height() / 2.0 - 8 + 16 * 8.0 / 24);
    // The point is in logical units and the picture in device pixels. For a row 28 high it is x =
    // 10 + 4.53 = 14.53 and y = 14 - 8 + 5.33 = 11.33. At a ratio of 2 that becomes (29.07,
    // 22.67), rounded to pixel (29, 23).
    return picture.pixelColor((at * picture.devicePixelRatio()).toPoint());
}

TEST_F(SettingsWindowTest, TheWindowLayoutsEntryHasWhiteScreensChosenOrNot)
{
    openStore();
    SettingsView& view = openWindow();
    QPalette dark = view.palette();
    // This background has a lightness of 41 out of 255, far below the 230 asked for, so a symbol
    // whose screens let the background through fails the check.
    dark.setColor(QPalette::Window, QColor(40, 40, 42));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 240));
    view.setPalette(dark);
    view.setAutoFillBackground(true);
    view.show();
    // The reference stays in use while the pages change: the sidebar's rows live as long as the
    // window, unlike the widgets looked up through the page.
    SidebarRow& layouts = *view.sidebarRow(SettingsPane::layouts);
    for (const SettingsPane shown : {SettingsPane::home, SettingsPane::layouts}) {
        navigator_.setSection(shown);
        const QColor face = leftScreenFace(layouts);
        EXPECT_GT(face.lightness(), 230) << face.name().toStdString();
    }
    // Off, the outline fades but the faces stay white.
    store_->update([](AppPrefs& config) { config.layouts.enabled = false; });
    // The loop ended with Window Layouts selected. Going back to Home checks the entry while it is
    // both off and not selected.
    navigator_.setSection(SettingsPane::home);
    EXPECT_GT(leftScreenFace(layouts).lightness(), 230);
}

TEST_F(SettingsWindowTest, TheCopiedMarkShowsBesideTheReportButtonForThreeSeconds)
{
    openStore();
    // Seeing the Help section writes this flag. With it set beforehand, showing the Home page has
    // nothing of its own to store during the test.
    store_->update([](AppPrefs& config) { config.onboardingDone = true; });
    SettingsView& view = openWindow();
    view.show();
    auto* mark = find<QWidget>(QStringLiteral("copiedMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isHidden());
    auto* copied = mark->findChild<QLabel*>(QStringLiteral("copiedText"));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), QStringLiteral("Copied"));
    EXPECT_FALSE(mark->findChild<QLabel*>(QStringLiteral("copiedIcon"))->pixmap().isNull());

    view.page()->findChild<DiagnosticReportButton*>()->click();
    EXPECT_FALSE(mark->isHidden());
    EXPECT_EQ(view.page()->findChild<DiagnosticReportButton*>()->text(),
              QStringLiteral("Copy Diagnostic Report"));
    // Exactly the length of the mark's life: a timer due at three seconds has to fire within this
    // step.
    advance(3s);
    EXPECT_TRUE(mark->isHidden());
}

TEST_F(SettingsWindowTest, TheRestartNoteComparesWithTheLanguageInEffectSinceStart)
{
    openStore();
    store_->update([](AppPrefs& config) { config.onboardingDone = true; });
    // The shell, whose own domain holds the choice.
    const std::unique_ptr<platform::Platform> shell = desktop().makePlatform(
        platform::Bundle(platform::Suite::shellIdentifier(), QStringLiteral("Tavelin"),
                         QStringLiteral("1"), QStringLiteral("/opt/tavelin/tavelin")));
    // Installed over the fixture's platform for the rest of the test. It is declared after the
    // shell it refers to, so it is removed before that object is destroyed.
    const platform::ScopedPlatform installed(*shell);
    // The program started with the system's language; the welcome window chose French since.
    AppLanguage::setRunning(AppLanguage::automatic);
    // The running language and the chosen one are set apart on purpose. The note depends on the
    // two being different, while the picker shows the chosen one, here at index 2.
    AppLanguage::setCurrent(AppLanguage::french);
    SettingsView& view = openWindow();
    view.show();
    auto* language = find<PickerRow>(QStringLiteral("language"));
    auto* note = find<QWidget>(QStringLiteral("restartRow"));
    ASSERT_TRUE(language && note);
    EXPECT_EQ(language->picker()->currentIndex(), 2);
    EXPECT_FALSE(note->isHidden());

    // Back to the language in effect: no restart needed.
    language->picker()->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user. The
    // test emits it to stand in for that choice.
    language->picker()->activated(0);
    EXPECT_EQ(AppLanguage::current(), AppLanguage::automatic);
    EXPECT_TRUE(note->isHidden());
    // Shown again later, the page still knows what the program started with.
    language->picker()->setCurrentIndex(1);
    language->picker()->activated(1);
    // Leaving and returning shows that the comparison does not rest on what was chosen when the
    // page opened. If it did, index 1 would count as the starting language and the note would be
    // hidden.
    navigator_.setSection(SettingsPane::keyboard);
    navigator_.setSection(SettingsPane::home);
    // The note is looked up again because the page was switched in between; the earlier pointer
    // belongs to the page shown before.
    EXPECT_FALSE(find<QWidget>(QStringLiteral("restartRow"))->isHidden());
    for (QMessageBox* box : view.findChildren<QMessageBox*>())
        box->close();
    AppLanguage::setCurrent(AppLanguage::automatic);
}

TEST_F(SettingsWindowTest, TurningClipboardHistoryOffAsksFirst)
{
    openStore();
    SettingsView& view = openWindow();
    view.show();
    navigator_.setSection(SettingsPane::clipboard);
    auto* page = qobject_cast<ClipboardPage*>(view.page());
    ASSERT_NE(page, nullptr);
    QCheckBox* toggle = moduleToggle();
    ASSERT_TRUE(toggle && toggle->isChecked());

    // Cancelled: nothing written, the switch back on.
    toggle->click();
    // The click has turned the switch off, and the page puts it back on while the question is
    // open. It goes off only once the store has changed.
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(store_->config().clipboard.enabled);
    EXPECT_EQ(changes_, 0);
    // click() has returned with the question still open. The page must not block waiting for the
    // answer, because the test gives it only in a later step.
    ASSERT_NE(page->confirmOff(), nullptr);
    EXPECT_EQ(page->confirmOff()->text(), QStringLiteral("Turn off clipboard history?"));
    EXPECT_EQ(page->confirmOff()->informativeText(),
              QStringLiteral("Everything it kept, pinned items too, is deleted from this Mac."));
    page->confirmOff()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    // The pointer is cleared within the click on the button, so the next click on the switch can
    // ask anew.
    EXPECT_EQ(page->confirmOff(), nullptr);
    EXPECT_TRUE(store_->config().clipboard.enabled);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(changes_, 0);

    // Confirmed: turned off, once.
    toggle->click();
    ASSERT_NE(page->confirmOff(), nullptr);
    page->confirmOff()->findChild<QPushButton*>(QStringLiteral("turnOff"))->click();
    EXPECT_FALSE(store_->config().clipboard.enabled);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(view.sidebarRow(SettingsPane::clipboard)->isOff());
    // One signal for the whole exchange: neither the question nor the switch's return to on may
    // store anything.
    EXPECT_EQ(changes_, 1);

    // On again at once, without a question.
    toggle->click();
    EXPECT_TRUE(store_->config().clipboard.enabled);
    EXPECT_EQ(page->confirmOff(), nullptr);
    EXPECT_EQ(changes_, 2);
}

TEST_F(SettingsWindowTest, TheMasterSwitchAsksTheControllerAndChangesNoFlag)
{
    openStore();
    store_->update([](AppPrefs& config) { config.keyboard.enabled = false; });
    SettingsView& view = openWindow();
    const AppPrefs before = store_->config();
    // The setup's update has already been counted, so the test compares with this baseline instead
    // of zero.
    const int changes = changes_;
    ASSERT_TRUE(view.masterSwitch()->isChecked());

    view.masterSwitch()->click();
    EXPECT_EQ(modeCalls_, QList<bool>{false});
    EXPECT_EQ(changes_, changes);
    EXPECT_TRUE(differences(before, store_->config()).isEmpty());
    // Nothing was stored, so the switch still shows the program on; the markers stay.
    EXPECT_TRUE(view.masterSwitch()->isChecked());
    EXPECT_TRUE(view.sidebarRow(SettingsPane::keyboard)->isOff());
    EXPECT_FALSE(view.sidebarRow(SettingsPane::taskbar)->isOff());

    // The controller stored it: the switch follows, the markers do not move.
    store_->update([](AppPrefs& config) { config.pcMode = false; });
    // Only the stored value moves the switch. Click, request, store and display are separate
    // steps, and a request that is not carried out leaves the display as it was.
    EXPECT_FALSE(view.masterSwitch()->isChecked());
    EXPECT_TRUE(view.sidebarRow(SettingsPane::keyboard)->isOff());
    EXPECT_FALSE(view.sidebarRow(SettingsPane::taskbar)->isOff());
    // Still the one call from the click. If following the store also called the action, each
    // outside change would come back as a new request.
    EXPECT_EQ(modeCalls_, QList<bool>{false});
}

TEST_F(SettingsWindowTest, ShowingEveryPageAndAnOutsideChangeWriteNothing)
{
    openStore();
    const QByteArray saved = read();
    ASSERT_FALSE(saved.isEmpty());
    SettingsView& view = openWindow();
    view.show();
    for (const SettingsPane pane : SettingsPanes::all())
        navigator_.setSection(pane);
    EXPECT_EQ(changes_, 0);
    EXPECT_FALSE(store_->savePending());

    // A change made elsewhere is shown on the open page, and not written back by it.
    navigator_.setSection(SettingsPane::keyboard);
    store_->update([](AppPrefs& config) { config.keyboard.enabled = false; });
    // This one signal comes from the update itself. A page that wrote back the value it was just
    // shown could add to the count here or in the loop below.
    EXPECT_EQ(changes_, 1);
    ASSERT_NE(moduleToggle(), nullptr);
    EXPECT_FALSE(moduleToggle()->isChecked());
    for (const SettingsPane pane : SettingsPanes::all())
        navigator_.setSection(pane);
    EXPECT_EQ(changes_, 1);
    advance(1s);
    EXPECT_TRUE(QJsonDocument::fromJson(read()).object().value("ctrlShortcuts").toObject().value(
                    "enabled") == QJsonValue(false));
    // The store's one save is the only write.
    ASSERT_TRUE(QFile::remove(file()));
    // With the file gone, a further save would create it again. Ten seconds is far beyond the save
    // delay, so its absence shows that no late write was waiting.
    advance(10s);
    EXPECT_FALSE(QFileInfo::exists(file()));
}

TEST_F(SettingsWindowTest, OperatingAControlChangesTheTreeAtItsPathAndSavesOnce)
{
    // Each row gives the page, the object name of the control and the key path it must change.
    // Clipboard history is left out because its switch asks a question before turning off, so a
    // single click does not change the tree.
    const struct {
        SettingsPane pane;
        QString control; // empty: the page's master switch
        QString path;
    } cases[] = {
        {SettingsPane::home, QStringLiteral("thumbnails"), QStringLiteral("thumbnails")},
        {SettingsPane::keyboard, {}, QStringLiteral("ctrlShortcuts.enabled")},
        {SettingsPane::winKeys, {}, QStringLiteral("winShortcuts.enabled")},
        {SettingsPane::windows, {}, QStringLiteral("windowLayout.enabled")},
        {SettingsPane::layouts, {}, QStringLiteral("windowMemory.enabled")},
        {SettingsPane::taskbar, {}, QStringLiteral("bar.enabled")},
        {SettingsPane::launcher, {}, QStringLiteral("start.enabled")},
        {SettingsPane::capture, {}, QStringLiteral("capture.enabled")},
        {SettingsPane::recording, {}, QStringLiteral("screenRecording.enabled")},
        {SettingsPane::pointer, {}, QStringLiteral("mouseButtons.enabled")},
        {SettingsPane::finder, {}, QStringLiteral("fileManager.enabled")},
        {SettingsPane::keyboard, QStringLiteral("textNavigation"),
         QStringLiteral("ctrlShortcuts.textNavigation")},
        {SettingsPane::keyboard, QStringLiteral("ctrl-z"), QStringLiteral("ctrlShortcuts.ctrlCombos.ctrl-z")},
        {SettingsPane::winKeys, QStringLiteral("taskbarNumbers"),
         QStringLiteral("winShortcuts.taskbarNumbers")},
        {SettingsPane::windows, QStringLiteral("snapToCorners"),
         QStringLiteral("windowLayout.snapToCorners")},
        {SettingsPane::windows, QStringLiteral("allDesktops"), QStringLiteral("switcher.allDesktops")},
        {SettingsPane::launcher, QStringLiteral("calculator"), QStringLiteral("start.calculator")},
        {SettingsPane::layouts, QStringLiteral("restoreAtLaunch"),
         QStringLiteral("windowMemory.restoreAtLaunch")},
        {SettingsPane::capture, QStringLiteral("includesPointer"),
         QStringLiteral("capture.includesPointer")},
        {SettingsPane::about, QStringLiteral("automaticUpdates"), QStringLiteral("updates.automatic")},
    };
    openStore();
    SettingsView& view = openWindow();
    for (const auto& each : cases) {
        const std::string name = each.path.toStdString();
        navigator_.setSection(each.pane);
        QCheckBox* toggle = each.control.isEmpty()
                                ? moduleToggle()
                                : find<ToggleRow>(each.control)->toggle();
        ASSERT_NE(toggle, nullptr) << name;
        const AppPrefs before = store_->config();
        const bool was = toggle->isChecked();
        // Removed so that the file's return marks the moment of the save. The assertion also
        // requires that the round before left a file in place.
        ASSERT_TRUE(QFile::remove(file()));

        toggle->click();
        // The list must hold this path and nothing else, so a control that also touches a
        // neighbouring setting fails.
        EXPECT_EQ(differences(before, store_->config()), QStringList{each.path}) << name;
        EXPECT_TRUE(store_->savePending()) << name;
        // Together with the 1 ms step below this fixes the delay at exactly 400 ms: no file at
        // 399, a file at 400.
        advance(399ms);
        EXPECT_FALSE(QFileInfo::exists(file())) << name;
        advance(1ms);
        ASSERT_TRUE(QFileInfo::exists(file())) << name;
        // Walked down one key at a time: "switcher.allDesktops" goes through "switcher" to
        // "allDesktops". A missing step becomes an empty object and ends as Undefined, which
        // matches neither true nor false, so a wrong path fails.
        QJsonValue stored = QJsonDocument::fromJson(read()).object();
        for (const QString& key : each.path.split(QLatin1Char('.')))
            stored = stored.toObject().value(key);
        EXPECT_EQ(stored, QJsonValue(!was)) << name;
        ASSERT_TRUE(QFile::remove(file()));
        advance(10s);
        EXPECT_FALSE(QFileInfo::exists(file())) << name << " saved twice";
        // Puts back a file that matches the store, since the next round begins by removing one.
        writeFile(QJsonDocument(encodeJson(store_->config()).toObject()).toJson());
    }
    EXPECT_EQ(view.page()->pane(), SettingsPane::about);
}

TEST_F(SettingsWindowTest, AFileWithWrongTypesShowsThePagesDefaultsAndNothingIsWrittenBack)
{
    // Edited by hand: values of the wrong type where a page shows them.
    QJsonObject edited = encodeJson(AppPrefs()).toObject();
    edited.insert(QStringLiteral("thumbnails"), QStringLiteral("yes"));
    QJsonObject keyboard = edited.value(QStringLiteral("ctrlShortcuts")).toObject();
    // A number where a switch is expected. Conversions in other languages would take 3 as true;
    // here the page has to show the default instead.
    keyboard.insert(QStringLiteral("enabled"), 3);
    // QJsonObject is a value: the section above is a copy, and the edit reaches the tree only when
    // it is inserted again.
    edited.insert(QStringLiteral("ctrlShortcuts"), keyboard);
    writeFile(QJsonDocument(edited).toJson());
    openStore();
    // Read after openStore() has let the first save go by, so this is the store's own output and
    // not the edited text.
    const QByteArray repaired = read();
    SettingsView& view = openWindow();
    view.show();
    EXPECT_EQ(find<ToggleRow>(QStringLiteral("thumbnails"))->toggle()->isChecked(),
              AppPrefs().windowThumbnails);
    navigator_.setSection(SettingsPane::keyboard);
    EXPECT_EQ(moduleToggle()->isChecked(), AppPrefs().keyboard.enabled);
    EXPECT_FALSE(view.sidebarRow(SettingsPane::keyboard)->isOff());

    // Edited again while the window is open: the window leaves the file alone.
    edited.insert(QStringLiteral("pcMode"), QStringLiteral("no"));
    writeFile(QJsonDocument(edited).toJson());
    const QByteArray handEdited = read();
    for (const SettingsPane pane : SettingsPanes::all())
        navigator_.setSection(pane);
    advance(10s);
    EXPECT_EQ(changes_, 0);
    EXPECT_EQ(read(), handEdited);
    // Keeps the check above meaningful. If the store's output and the hand edit were the same
    // bytes, an unwanted write could pass unnoticed.
    EXPECT_NE(repaired, handEdited);
}

TEST_F(SettingsWindowTest, TheHomePageFollowsTheProgramsStateLive)
{
    openStore();
    store_->update([](AppPrefs& config) { config.onboardingDone = true; });
    SettingsView& view = openWindow();
    auto* status = find<QLabel>(QStringLiteral("status"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Tavelin is on."));
    // The third title style of the page's font, semibold.
    EXPECT_EQ(QFontInfo(status->font()).pixelSize(),
              QFontInfo(TextStyles::font(TextStyle::title3, view.page()->font())).pixelSize());
    EXPECT_EQ(status->font().weight(), QFont::DemiBold);
    store_->update([](AppPrefs& config) { config.pcMode = false; });
    // The label found before the update is used again, so the page has to change its text in place
    // instead of building a new label.
    EXPECT_EQ(status->text(), QStringLiteral("Tavelin is off: your Mac works as usual."));
    EXPECT_EQ(find<QLabel>(QStringLiteral("howToSwitch"))->text(),
              QStringLiteral("Switch at any time with %1, from the menu bar, or with the "
                             "tavelin://toggle URL.")
                  .arg(store_->config().keyboard.masterToggleKey.label()));
    EXPECT_EQ(view.page()->pane(), SettingsPane::home);
}

TEST_F(SettingsWindowTest, PermissionRowsTellEachGrantAndTheThumbnailNoteFollows)
{
    using platform::PrivacyAccess;
    const QString noCapture = QStringLiteral(
        "Without thumbnails: window icons and titles only; Tavelin never captures the screen.");
    const QString capture = QStringLiteral(
        "Thumbnails use \u201cScreen Recording\u201d: macOS then shows its purple icon while "
        "capturing.");
    // Elsewhere the note names the desktop's own access, as the row above it does.
    const QString captureHere =
        QStringLiteral("Thumbnails use the X11 screen access listed above.");
    // The cases show that the capture note needs both the access and the setting: the first has
    // thumbnails on without access, the third has access with thumbnails off, and both expect the
    // note about no capture. onMac defaults to true, so only the last row has to name it.
    const struct {
        bool all;
        bool thumbnails;
        QString accessibility, screenRecording, note;
        bool onMac = true;
    } cases[] = {
        {false, true, QStringLiteral("exclamationmark.circle.fill"),
         QStringLiteral("circle.dashed"), noCapture},
        {true, true, QStringLiteral("checkmark.circle.fill"),
         QStringLiteral("checkmark.circle.fill"), capture},
        {true, false, QStringLiteral("checkmark.circle.fill"),
         QStringLiteral("checkmark.circle.fill"), noCapture},
        {true, true, QStringLiteral("checkmark.circle.fill"),
         QStringLiteral("checkmark.circle.fill"), captureHere, false},
    };
    openStore();
    store_->update([](AppPrefs& config) { config.onboardingDone = true; });
    for (const auto& each : cases) {
        for (const PrivacyAccess access :
             {PrivacyAccess::accessibility, PrivacyAccess::inputMonitoring,
              PrivacyAccess::screenRecording})
            desktop().privacy().setGranted(access, each.all);
        desktop().systemInfo().setMac(each.onMac);
        // The grants are changed in the simulated desktop; the watcher is made to read them before
        // the window is built on it.
        watcher_.refresh();
        store_->update([&](AppPrefs& config) { config.windowThumbnails = each.thumbnails; });
        // A new window for each case, so the rows are looked up afresh below and show the state as
        // it is when the page is made.
        openWindow();
        auto* accessibility = find<StatusRow>(QStringLiteral("accessibility"));
        auto* screen = find<StatusRow>(QStringLiteral("screenRecording"));
        ASSERT_TRUE(accessibility && screen);
        EXPECT_EQ(accessibility->statusSymbol(), each.accessibility);
        EXPECT_EQ(screen->statusSymbol(), each.screenRecording);
        EXPECT_EQ(accessibility->findChild<QWidget*>(QStringLiteral("granted")) != nullptr,
                  each.all);
        EXPECT_EQ(find<QLabel>(QStringLiteral("thumbnailNote"))->text(), each.note);
    }
}

TEST_F(SettingsWindowTest, SeeingTheHelpSectionCountsAsHavingSeenTheWelcome)
{
    openStore();
    ASSERT_FALSE(store_->config().onboardingDone);
    SettingsView& view = openWindow();
    // Made but not shown: nothing is marked.
    EXPECT_FALSE(store_->config().onboardingDone);
    // Shown, with the Help section below the fold: still nothing.
    view.show();
    EXPECT_FALSE(store_->config().onboardingDone);
    EXPECT_EQ(changes_, 0);
    // Scrolled down to it.
    QScrollBar* bar = view.page()->verticalScrollBar();
    // Without something to scroll, the Help section would be in view from the start and the checks
    // before this line would say nothing.
    ASSERT_GT(bar->maximum(), 0);
    // setValue() reports the new position at once, so the flag is expected to be stored by the
    // time it returns.
    bar->setValue(bar->maximum());
    EXPECT_TRUE(store_->config().onboardingDone);
    EXPECT_EQ(changes_, 1);
}

QPalette windowPalette(bool dark)
{
    // The style is needed only to supply its standard palette. That is returned by value, so it
    // remains valid after the style is deleted here.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = fusion->standardPalette();
    if (!dark)
        return palette;
    // setColor() without a colour group sets the role for active, inactive and disabled alike.
    // Roles not named here keep the style's own colours.
    palette.setColor(QPalette::Window, QColor(40, 40, 42));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 240));
    palette.setColor(QPalette::Base, QColor(30, 30, 32));
    palette.setColor(QPalette::Text, QColor(235, 235, 240));
    palette.setColor(QPalette::Button, QColor(60, 60, 64));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 240));
    return palette;
}

// Pictures of the window at the Home page and at a page whose feature is off, light and dark,
// under the build folder's screenshots/, for people to look at.
TEST_F(SettingsWindowTest, Pictures)
{
    openStore();
    store_->update([](AppPrefs& config) {
        config.onboardingDone = true;
        config.keyboard.enabled = false;
    });
    desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, true);
    watcher_.refresh();
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // Creates the folder itself along with missing parents, and succeeds if it is already there.
    folder.mkpath(QStringLiteral("."));
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The navigator outlives each window. Without this reset the second pass would open at
        // About, where the first one ended.
        navigator_.setSection(SettingsPane::home);
        SettingsView& view = openWindow();
        view.setPalette(windowPalette(dark));
        view.setAutoFillBackground(true);
        view.show();
        for (const SettingsPane pane :
             {SettingsPane::home, SettingsPane::keyboard, SettingsPane::winKeys,
              SettingsPane::windows, SettingsPane::layouts, SettingsPane::taskbar,
              SettingsPane::launcher, SettingsPane::clipboard, SettingsPane::capture,
              SettingsPane::recording, SettingsPane::finder, SettingsPane::about}) {
            navigator_.setSection(pane);
            const QImage picture = view.grab().toImage();
            ASSERT_FALSE(picture.isNull());
            // The picture is in device pixels: a window of 860 by 620 at a ratio of 2 gives 1720
            // by 1240.
            EXPECT_EQ(picture.size(), view.size() * picture.devicePixelRatio());
            picture.save(folder.filePath(QStringLiteral("settings_%1_%2.png")
                                             .arg(SettingsPanes::rawValue(pane), look)));
            // The whole page, below the fold too.
            QWidget* content = view.page()->widget();
            ASSERT_NE(content, nullptr);
            // The scroll area's inner widget has the full height of the page, so grabbing it draws
            // the parts that the window's own picture cuts off.
            content->grab().toImage().save(folder.filePath(
                QStringLiteral("settings_page_%1_%2.png").arg(SettingsPanes::rawValue(pane), look)));
        }
    }
}

} // namespace
