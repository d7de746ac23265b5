#include "app/menu_builder.h"

#include "app/actions.h"
#include "core/capture_library.h"
#include "app/controller_commands.h"
#include "tray/menu_bar_hider.h"
#include "screenshots/timed_screenshots.h"
#include "core/atomic_flag.h"
#include "core/capture_link.h"
#include "core/recording_hot_keys.h"
#include "core/system_words.h"
#include "input/desktop_clutter.h"
#include "input/event_tap.h"
#include "recorder/recorder.h"
#include "editor/ui/recording_editor_controller.h"
#include "platform/platform.h"
#include "recorder/recording_after_save.h"
#include "recorder/recording_library_controller.h"
#include "recorder/recording_menu.h"
#include "recorder/recording_recents.h"
#include "recorder/recording_prompter_controller.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"

#include <QAction>
#include <QMenu>
#include <QUrl>

namespace {

constexpr int tabKeyCode = 48;
const char* const tagProperty = "tavelinTag";

// The switcher takes Alt+Tab (Shift allowed), and Win+Tab when it stands in for the system's
// application switcher.
bool switcherOwns(const SwitcherPrefs& altTab, Mods mods)
{
    if (!altTab.enabled || mods.contains(Mods::ctrl))
        return false;
    const bool win = mods.contains(Mods::win);
    const bool alt = mods.contains(Mods::alt);
    return (alt && !win) || (altTab.takesOverCmdTab && win && !alt);
}

// The text of a menu item: "&" would turn the next letter into a mnemonic.
QString itemText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A check mark while `on`; an item that is off shows no empty box either.
void setCheckMark(QAction* item, bool on)
{
    item->setCheckable(on);
    item->setChecked(on);
}

} // namespace

MenuBuilder::MenuBuilder(AppRole::Value role, std::function<AppPrefs()> settings, QObject* parent)
    : QObject(parent), role_(role), settings_(std::move(settings))
{
    if (!settings_)
        settings_ = [] { return PrefsStore::shared().config(); };
}

void MenuBuilder::attach(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(menu); });
    menuNeedsUpdate(menu);
}

void MenuBuilder::menuNeedsUpdate(QMenu* menu)
{
    // The menu owns its items: clearing deletes them with their connections, so no tag
    // outlives its function.
    menu->clear();
    handlers_.clear();
    const AppPrefs config = settings_();
    if (role_ == AppRole::capture)
        buildCapture(menu, config);
    else
        buildShell(menu, config);
}

void MenuBuilder::run(const QAction* item)
{
    const std::optional<int> itemTag = tag(item);
    if (!itemTag)
        return;
    const auto found = handlers_.find(*itemTag);
    if (found == handlers_.end())
        return;
    // The function may rebuild the menu; run a copy.
    const std::function<void()> handler = found->second;
    handler();
}

std::optional<int> MenuBuilder::tag(const QAction* item)
{
    const QVariant value = item ? item->property(tagProperty) : QVariant();
    if (!value.isValid())
        return std::nullopt;
    return value.toInt();
}

bool MenuBuilder::showsSettingsShortcut(const AppPrefs& config)
{
    if (!config.winKeys.enabled)
        return false;
    const HotKey& shortcut = config.winKeys.settings;
    if (shortcut.keyCode == tabKeyCode && switcherOwns(config.altTab, shortcut.modifiers))
        return false;
    const std::optional<Action> action =
        EventTap::shared().hotKeyAction(shortcut.currentKeyCode(), shortcut.modifiers, config,
                                        false, RecordingHotKeys::live().value());
    return action && action->kind() == Action::openSettings;
}

QAction* MenuBuilder::addItem(QMenu* menu, const QString& title, std::function<void()> handler,
                              const std::optional<QString>& shortcutLabel)
{
    // Tray menus travel to the desktop as plain text, so the label follows the title in the
    // text itself; it is never a key equivalent.
    QString text = title;
    if (shortcutLabel)
        text += QString(labelSpacing, QLatin1Char(' ')) + *shortcutLabel;
    QAction* item = menu->addAction(itemText(text));
    const int itemTag = static_cast<int>(handlers_.size());
    item->setProperty(tagProperty, itemTag);
    handlers_.emplace(itemTag, std::move(handler));
    connect(item, &QAction::triggered, this, [this, item] { run(item); });
    return item;
}

void MenuBuilder::addRecording(QMenu* menu, RecordingMenuEntry entry, const RecordingPrefs& prefs)
{
    const QString title = RecordingMenu::title(entry, Recorder::shared());
    switch (entry) {
    case RecordingMenuEntry::status: {
        QAction* status = menu->addAction(itemText(title));
        status->setEnabled(false);
        return;
    }
    case RecordingMenuEntry::recents:
        addRecents(menu, title, prefs);
        return;
    case RecordingMenuEntry::prompter:
        if (role_ == AppRole::capture) {
            QAction* item =
                addItem(menu, title, [] { RecordingMenu::perform(RecordingMenuEntry::prompter); });
            setCheckMark(item, RecordingPrompterController::shared().isVisible());
        } else {
            addItem(menu, title, [] { CaptureLink::open(QStringLiteral("prompter")); });
        }
        return;
    default:
        addItem(
            menu, title, [entry] { RecordingMenu::perform(entry); },
            RecordingMenu::key(entry, prefs));
        return;
    }
}

void MenuBuilder::addRecents(QMenu* menu, const QString& title, const RecordingPrefs& prefs)
{
    // The submenu goes with the item that shows it when the menu is cleared.
    auto* recents = new QMenu(itemText(title), menu);
    QAction* parent = menu->addMenu(recents);
    connect(parent, &QObject::destroyed, recents, &QObject::deleteLater);
    const QStringList items = RecordingRecents::shared().items();
    if (items.isEmpty())
        recents->addAction(itemText(tr("No recordings yet")))->setEnabled(false);
    const bool capture = role_ == AppRole::capture;
    static RecordingOpener opener(platform::Platform::current().workspace());
    for (const QString& path : items) {
        addItem(recents, RecordingRecents::title(path), [path, capture] {
            const QUrl file = QUrl::fromLocalFile(path);
            // A project opens in this program's editor; the shell leaves it to the desktop.
            if (capture && path.endsWith(QStringLiteral(".tavelincapture"), Qt::CaseInsensitive))
                RecordingEditorController::shared().open(file, false);
            else
                opener.open(file);
        });
    }
    recents->addSeparator();
    addItem(recents, tr("All recordings…"), [capture] {
        if (capture)
            RecordingLibraryController::shared().show(std::nullopt);
        else
            CaptureLink::open(QStringLiteral("library"));
    });
    addItem(recents, tr("Open the videos folder"), [prefs] { opener.openFolder(prefs); });
    // For the next opening: the list as the folder holds it now.
    RecordingRecents::shared().refresh(prefs.folder);
}

void MenuBuilder::buildCapture(QMenu* menu, const AppPrefs& config)
{
    Recorder& recorder = Recorder::shared();
    for (const RecordingMenuEntry entry : RecordingMenu::top(recorder.bar(), recorder.barHidden()))
        addRecording(menu, entry, config.recording);
}

void MenuBuilder::buildShell(QMenu* menu, const AppPrefs& config)
{
    const auto perform = [](Action action) { return [action] { Actions::perform(action); }; };

    if (CaptureLink::isRecording()) {
        addItem(menu, tr("Stop recording"),
                [] { CaptureLink::open(QStringLiteral("record/stop")); });
        menu->addSeparator();
    }

    const bool on = config.pcMode;
    QAction* master = addItem(
        menu, on ? tr("Tavelin: on") : tr("Tavelin: off"),
        [on] { ControllerCommands::shared().setWindowsMode(!on, true); },
        config.keyboard.masterToggleKey.label());
    setCheckMark(master, on);
    menu->addSeparator();

    addItem(menu, tr("Start"), perform(Action::launcherToggle), config.launcher.hotKey.label());
    addItem(menu, tr("Clipboard"), perform(Action::clipboardHistory),
            config.clipboard.hotKey.label());
    menu->addSeparator();

    const CapturePrefs& shots = config.screenshot;
    addItem(menu, tr("Capture region"), perform(Action::screenshotRegion),
            shots.regionHotKey.label());
    addItem(menu, tr("Capture window"), perform(Action::screenshotWindow),
            shots.singleWindowKey.label());
    addItem(menu, tr("Capture the whole screen"), perform(Action::screenshotFullScreen),
            shots.wholeScreenKey.label());
    addItem(menu, tr("Repeat last region"), perform(Action::screenshotLastRegion),
            shots.repeatRegionKey.label());
    addItem(menu, tr("Scrolling screenshot"), perform(Action::screenshotScrolling),
            shots.longCaptureKey.label());

    if (config.recording.enabled && CaptureLink::isInstalled()) {
        for (const RecordingMenuEntry entry : RecordingMenu::capture(Recorder::shared().bar()))
            addRecording(menu, entry, config.recording);
        addItem(menu, tr("All recordings…"), [] { CaptureLink::open(QStringLiteral("library")); });
    }

    addItem(menu,
            TimedScreenshots::shared().isRunning()
                ? tr("Stop timed screenshots")
                : tr("Timed screenshots (every %1 s)").arg(config.recording.timelapseInterval),
            [] { TimedScreenshots::shared().toggle(); });
    addItem(menu, tr("Capture library…"), [] { CaptureLibrary::shared().show(); });

    if (config.layouts.enabled) {
        menu->addSeparator();
        addItem(menu, tr("Save window layout"), perform(Action::windowLayoutSave),
                config.layouts.saveKey.label());
        addItem(menu, tr("Restore window layout"), perform(Action::windowLayoutRestore),
                config.layouts.restoreKey.label());
        addItem(menu, tr("Window layouts…"), perform(Action::windowLayoutPicker),
                config.layouts.pickerKey.label());
    }

    QAction* desktopIcons =
        addItem(menu, tr("Hide the desktop icons"), perform(Action::toggleDesktopIcons));
    setCheckMark(desktopIcons, DesktopClutter::shared().hidden());

    if (config.menuBar.enabled) {
        const bool expanded = MenuBarHider::shared().expanded();
        const bool onMac = SystemWords::onMac();
        addItem(menu,
                expanded ? (onMac ? tr("Hide menu bar icons") : tr("Hide tray icons"))
                         : (onMac ? tr("Show hidden menu bar icons") : tr("Show hidden tray icons")),
                [expanded] { MenuBarHider::shared().setExpanded(!expanded); });
    }
    menu->addSeparator();

    addItem(
        menu, tr("Settings…"), [] { ControllerCommands::shared().showSettings(std::nullopt); },
        showsSettingsShortcut(config) ? std::optional(config.winKeys.settings.label())
                                      : std::nullopt);
    addItem(menu, tr("Quit Tavelin"), [] { ControllerCommands::shared().terminate(); });
}
