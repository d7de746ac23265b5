#include "core/access_watcher.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_privacy.h"
#include "settings/app_prefs.h"
#include "settings/json_coding.h"
#include "settings/prefs_store.h"
#include "settingsui/home_page.h"
#include "settingsui/prefs_binding.h"
#include "settingsui/settings_form.h"
#include "settingsui/settings_navigator.h"
#include "settingsui/settings_pages.h"
#include "settingsui/settings_view.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

namespace {

using namespace std::chrono_literals;

// The dotted paths at which two encoded trees differ.
void collectDifferences(const QJsonValue& before, const QJsonValue& after, const QString& path,
                        QStringList& out)
{
    if (before.isObject() && after.isObject()) {
        const QJsonObject a = before.toObject();
        const QJsonObject b = after.toObject();
        QStringList keys = a.keys() + b.keys();
        keys.removeDuplicates();
        for (const QString& key : keys)
            collectDifferences(a.value(key), b.value(key),
                               path.isEmpty() ? key : path + QLatin1Char('.') + key, out);
        return;
    }
    if (before != after)
        out << path;
}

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

    QByteArray read() const
    {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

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
        QObject::connect(store_.get(), &PrefsStore::configChanged, [this] { ++changes_; });
        advance(1s);
        return *store_;
    }

    SettingsView& openWindow()
    {
        if (!store_)
            openStore();
        SettingsActions actions;
        actions.setWindowsMode = [this](bool on) { modeCalls_ << on; };
        actions.makeReport = [] { return QStringLiteral("report"); };
        view_ = std::make_unique<SettingsView>(*store_, &watcher_, navigator_, std::move(actions));
        view_->resize(860, 620);
        return *view_;
    }

    template <class T> T* find(const QString& name) const
    {
        return view_->page()->findChild<T*>(name);
    }

    // The switch at the head of the page shown.
    QCheckBox* moduleToggle() const
    {
        auto* module = view_->page()->findChild<ModuleSwitch*>();
        return module ? module->toggle() : nullptr;
    }

    std::unique_ptr<PrefsStore> store_;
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
    EXPECT_EQ(view.page()->pane(), SettingsPane::winKeys);
    EXPECT_EQ(view.pageTitle()->text(), QStringLiteral("Windows Key"));
}

TEST_F(SettingsWindowTest, OffMarkersFollowTheMasterFlags)
{
    openStore();
    SettingsView& view = openWindow();
    for (const SettingsPane pane : SettingsPanes::all()) {
        const std::string name = SettingsPanes::rawValue(pane).toStdString();
        store_->update([pane](AppPrefs& config) { SettingsPanes::setMasterFlag(pane, config, false); });
        for (const SettingsPane other : SettingsPanes::all())
            EXPECT_EQ(view.sidebarRow(other)->isOff(),
                      other == pane && SettingsPanes::hasMasterFlag(pane))
                << name << " off, " << SettingsPanes::rawValue(other).toStdString();
        EXPECT_EQ(view.sidebarRow(pane)->accessibleDescription(),
                  SettingsPanes::hasMasterFlag(pane) ? QStringLiteral("Off") : QString());
        store_->update([pane](AppPrefs& config) { SettingsPanes::setMasterFlag(pane, config, true); });
        EXPECT_FALSE(view.sidebarRow(pane)->isOff()) << name;
    }
    // The flags that matter are the ones the table names, not the wheel's or the switcher's.
    store_->update([](AppPrefs& config) {
        config.pointer.enabled = false;
        config.altTab.enabled = false;
    });
    EXPECT_FALSE(view.sidebarRow(SettingsPane::pointer)->isOff());
    EXPECT_FALSE(view.sidebarRow(SettingsPane::windows)->isOff());
}

TEST_F(SettingsWindowTest, TheMasterSwitchAsksTheControllerAndChangesNoFlag)
{
    openStore();
    store_->update([](AppPrefs& config) { config.keyboard.enabled = false; });
    SettingsView& view = openWindow();
    const AppPrefs before = store_->config();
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
    EXPECT_FALSE(view.masterSwitch()->isChecked());
    EXPECT_TRUE(view.sidebarRow(SettingsPane::keyboard)->isOff());
    EXPECT_FALSE(view.sidebarRow(SettingsPane::taskbar)->isOff());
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
    advance(10s);
    EXPECT_FALSE(QFileInfo::exists(file()));
}

TEST_F(SettingsWindowTest, OperatingAControlChangesTheTreeAtItsPathAndSavesOnce)
{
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
        ASSERT_TRUE(QFile::remove(file()));

        toggle->click();
        EXPECT_EQ(differences(before, store_->config()), QStringList{each.path}) << name;
        EXPECT_TRUE(store_->savePending()) << name;
        advance(399ms);
        EXPECT_FALSE(QFileInfo::exists(file())) << name;
        advance(1ms);
        ASSERT_TRUE(QFileInfo::exists(file())) << name;
        QJsonValue stored = QJsonDocument::fromJson(read()).object();
        for (const QString& key : each.path.split(QLatin1Char('.')))
            stored = stored.toObject().value(key);
        EXPECT_EQ(stored, QJsonValue(!was)) << name;
        ASSERT_TRUE(QFile::remove(file()));
        advance(10s);
        EXPECT_FALSE(QFileInfo::exists(file())) << name << " saved twice";
        writeFile(QJsonDocument(encodeJson(store_->config()).toObject()).toJson());
    }
    EXPECT_EQ(view.page()->pane(), SettingsPane::finder);
}

TEST_F(SettingsWindowTest, AFileWithWrongTypesShowsThePagesDefaultsAndNothingIsWrittenBack)
{
    // Edited by hand: values of the wrong type where a page shows them.
    QJsonObject edited = encodeJson(AppPrefs()).toObject();
    edited.insert(QStringLiteral("thumbnails"), QStringLiteral("yes"));
    QJsonObject keyboard = edited.value(QStringLiteral("ctrlShortcuts")).toObject();
    keyboard.insert(QStringLiteral("enabled"), 3);
    edited.insert(QStringLiteral("ctrlShortcuts"), keyboard);
    writeFile(QJsonDocument(edited).toJson());
    openStore();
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
    store_->update([](AppPrefs& config) { config.pcMode = false; });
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
    const struct {
        bool all;
        bool thumbnails;
        QString accessibility, screenRecording, note;
    } cases[] = {
        {false, true, QStringLiteral("exclamationmark.circle.fill"),
         QStringLiteral("circle.dashed"), noCapture},
        {true, true, QStringLiteral("checkmark.circle.fill"),
         QStringLiteral("checkmark.circle.fill"), capture},
        {true, false, QStringLiteral("checkmark.circle.fill"),
         QStringLiteral("checkmark.circle.fill"), noCapture},
    };
    openStore();
    store_->update([](AppPrefs& config) { config.onboardingDone = true; });
    for (const auto& each : cases) {
        for (const PrivacyAccess access :
             {PrivacyAccess::accessibility, PrivacyAccess::inputMonitoring,
              PrivacyAccess::screenRecording})
            desktop().privacy().setGranted(access, each.all);
        watcher_.refresh();
        store_->update([&](AppPrefs& config) { config.windowThumbnails = each.thumbnails; });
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
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    EXPECT_TRUE(store_->config().onboardingDone);
    EXPECT_EQ(changes_, 1);
}

QPalette windowPalette(bool dark)
{
    QPalette palette = QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette();
    if (!dark)
        return palette;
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
    const QDir folder(QStringLiteral(TAVELIN_SCREENSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        navigator_.setSection(SettingsPane::home);
        SettingsView& view = openWindow();
        view.setPalette(windowPalette(dark));
        view.setAutoFillBackground(true);
        view.show();
        for (const SettingsPane pane : {SettingsPane::home, SettingsPane::keyboard}) {
            navigator_.setSection(pane);
            const QImage picture = view.grab().toImage();
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), view.size() * picture.devicePixelRatio());
            picture.save(folder.filePath(QStringLiteral("settings_%1_%2.png")
                                             .arg(SettingsPanes::rawValue(pane), look)));
        }
    }
}

} // namespace
