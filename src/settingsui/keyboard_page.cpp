/*
 * Builds the Keyboard page in its constructor and ties each control to one field of
 * config.keyboard through the page's PrefsBinder. Simple controls get a pair of functions, one
 * reading the field and one writing it; texts and visibility that depend on the settings are set
 * in follow() callbacks. What the desktop can do (whether other programs' keys can be rewritten,
 * which system monitor exists) is asked once, while the page is built, and only changes captions
 * and tooltips. The menu of open applications is the exception: it is filled anew each time it is
 * about to show.
 */
#include "settingsui/keyboard_page.h"

#include "core/system_programs.h"
#include "core/system_words.h"
#include "platform/event_stream.h"
#include "platform/platform.h"
#include "platform/workspace.h"
#include "settings/app_prefs.h"
#include "settings/chord.h"
#include "settings/prefs_store.h"
#include "settingsui/app_lists.h"
#include "settingsui/hotkey_row.h"
#include "settingsui/mouse_sections.h"
#include "settingsui/prefs_binding.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>

namespace {

// Whether the keys other programs receive can be changed on their way (not where the tap only
// hears them, as on X11).
bool keysOfOtherProgramsRewritten()
{
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    // With no platform installed the answer is yes, so the page then shows no restriction notes.
    return !platform || platform->eventStream().rewritesOtherProgramsKeys();
}

// The name "Add an open app" gives an application: the desktop's, without ".app", else its
// identifier.
QString openAppName(const QString& bundleID)
{
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    const std::optional<platform::ApplicationLabel> label =
        platform ? platform->workspace().applicationLabel(bundleID) : std::nullopt;
    // An application the desktop has no label for is still offered, under its bare identifier.
    if (!label)
        return bundleID;
    QString name = label->name;
    name.remove(QLatin1String(".app"));
    return name;
}

} // namespace

KeyboardPage::KeyboardPage(const PageContext& context, QWidget* parent)
    : SettingsPage(SettingsPane::keyboard, context, parent)
{
    PrefsBinder& bind = binder();
    const bool onMac = SystemWords::onMac();

    module_ = SettingsPages::addModuleSwitch(*this);
    // The note shows only while the module is off. It names the on/off shortcut, so it is built
    // from the current settings on each run rather than once.
    bind.follow([this, onMac](const AppPrefs& config) {
        if (config.keyboard.enabled) {
            module_->setDetail(std::nullopt);
            return;
        }
        const QString note =
            onMac ? QCoreApplication::translate(
                        "SettingsPages",
                        "The keyboard works as on a Mac. %1 still turns Tavelin on or off.")
                  : QCoreApplication::translate(
                        "SettingsPages",
                        "The keyboard works as usual. %1 still turns Tavelin on or off.");
        module_->setDetail(note.arg(config.keyboard.masterToggleKey.label()));
    });

    // The keys.
    SectionCard* keys = addSection();
    keys->setObjectName(QStringLiteral("keys"));
    // The order of these entries is part of the stored meaning: the picker's index is cast
    // straight to CtrlKeysMode and back. Choosing the third entry stores CtrlKeysMode(2), so
    // entries and enumerators must be reordered together.
    mode_ = new PickerRow(tr("Remapping"),
                          {tr("Smart (Windows-style Ctrl shortcuts)"),
                           onMac ? tr("Full Ctrl ↔ Cmd swap") : tr("Full Ctrl ↔ Win swap"),
                           tr("Off")});
    mode_->setObjectName(QStringLiteral("mode"));
    keys->addRow(mode_);
    bind.bindIndex(
        mode_->picker(), [](const AppPrefs& config) { return int(config.keyboard.mode); },
        [](AppPrefs& config, int index) { config.keyboard.mode = CtrlKeysMode(index); });
    // Where other programs' keys cannot be rewritten, the rows that would rewrite them say so
    // once, rather than showing switches that seem broken.
    const bool rewritten = keysOfOtherProgramsRewritten();
    const QString notHere =
        tr("On this desktop the keys and clicks other programs receive cannot be changed on "
           "their way: the remapping, Home/End, Ctrl+arrows, Ctrl+Backspace, Ctrl+click, the "
           "menu letters and F5 do not act in other programs.");
    if (!rewritten) {
        QLabel* note = keys->addCaption(notHere);
        note->setObjectName(QStringLiteral("notRewrittenHere"));
    }

    // Adds one switch for the field that the member pointer selects. This lambda borrows the
    // constructor's locals and is called only from here, whereas the two functions given to the
    // binder copy `field`, because they are used after the constructor has returned.
    const auto addToggle = [&](const QString& name, const QString& title, const QString& help,
                               bool affectedHere, bool CtrlKeysPrefs::*field) {
        auto* row = new ToggleRow(title);
        row->setObjectName(name);
        QString tip = help;
        // A row that cannot act here explains itself in its tooltip: the note alone when there is
        // no help text, otherwise the help, a line break and the note. The switch still works and
        // stores its value.
        if (affectedHere && !rewritten)
            tip = tip.isEmpty() ? notHere : tip + QLatin1Char('\n') + notHere;
        if (!tip.isEmpty())
            row->setToolTip(tip);
        keys->addRow(row);
        bind.bindToggle(
            row->toggle(), [field](const AppPrefs& config) { return config.keyboard.*field; },
            [field](AppPrefs& config, bool on) { config.keyboard.*field = on; });
        return row;
    };
    // This row passes false for affectedHere, so its tooltip never gets the note about other
    // programs' keys.
    addToggle(QStringLiteral("leaveCommandShortcutsAlone"),
              onMac ? tr("Let all Mac ⌘ shortcuts through (⌘C, ⌘V, ⌘D…)")
                    : tr("Let all the desktop's Win shortcuts through"),
              onMac ? tr("Keeps the Mac's ⌘ shortcuts (⌘C, ⌘S…) working "
                         "everywhere. Win+letter shortcuts (Win+D, Win+E…) are then ignored.")
                    : tr("Leaves the Win shortcuts to the desktop and its programs: Tavelin's "
                         "Win+letter shortcuts (Win+D, Win+E…) are then ignored."),
              false, &CtrlKeysPrefs::leaveCommandShortcutsAlone);
    addToggle(QStringLiteral("textNavigation"),
              tr("Home/End, Ctrl+arrows, Ctrl+Backspace like on Windows"), {}, true,
              &CtrlKeysPrefs::textNavigation);
    addToggle(QStringLiteral("ctrlClickSelects"),
              tr("Ctrl+click selects several items, like on Windows"),
              onMac ? tr("Works in every app, except those where Ctrl stays native. Off: "
                         "Ctrl+click is the Mac's right click.")
                    : tr("Works in every app, except those where Ctrl stays native. Off: "
                         "Ctrl+click is the system's right click."),
              true, &CtrlKeysPrefs::ctrlClickSelects);
    addToggle(QStringLiteral("altOpensMenus"), tr("Alt alone shows the menu letters, like Windows"),
              {}, true, &CtrlKeysPrefs::altOpensMenus);
    keys->addCaption(tr("Tap Alt, then type the letter shown under a menu to open it. Esc puts "
                        "the letters away."));
    addToggle(QStringLiteral("functionKeys"),
              tr("Alt+F4 closes the window (not the app), F5 refreshes"), {}, true,
              &CtrlKeysPrefs::functionKeys);
    // The row names the program the keys open, or says there is none.
    const std::optional<platform::InstalledApplication> monitor = SystemPrograms::monitor();
    addToggle(QStringLiteral("ctrlAltDelOpensTaskManager"),
              onMac       ? tr("Ctrl+Alt+Delete and Ctrl+Shift+Esc open Activity Monitor")
              : monitor ? tr("Ctrl+Alt+Delete and Ctrl+Shift+Esc open %1").arg(monitor->title)
                        : tr("Ctrl+Alt+Delete and Ctrl+Shift+Esc open the system monitor "
                             "(this desktop has none)"),
              {}, false, &CtrlKeysPrefs::ctrlAltDelOpensTaskManager);
    // The row starts with the stored shortcut, and the binding below connects it to the same field
    // in both directions.
    auto* master = new HotKeyRow(tr("Turn Tavelin on/off"), context.store->config().keyboard.masterToggleKey);
    master->setObjectName(QStringLiteral("masterToggleKey"));
    keys->addRow(master);
    bind.bindHotKey(
        master, [](const AppPrefs& config) { return config.keyboard.masterToggleKey; },
        [](AppPrefs& config, const HotKey& hotKey) { config.keyboard.masterToggleKey = hotKey; });

    // One switch per Ctrl chord, in the smart mode only.
    chords_ = addSection(tr("Ctrl shortcuts"));
    chords_->setObjectName(QStringLiteral("ctrlShortcuts"));
    auto* grid = new QWidget;
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setVerticalSpacing(8);
    const std::vector<Chord>& all = Chord::all();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // A copy, because the binder's functions outlive this turn of the loop. The same
        // identifier names the cell and is the key in ctrlCombos.
        const QString id = all[i].id;
        auto* cell = new ToggleRow(all[i].title(), {}, grid);
        cell->setObjectName(id);
        // Fills the two columns row by row: index 3 lands in row 1, column 1. With an odd number
        // of chords the last row has only its left cell.
        cells->addWidget(cell, int(i / 2), int(i % 2));
        // A chord the stored switches do not name is on; a change stores it explicitly.
        bind.bindToggle(
            cell->toggle(),
            [id](const AppPrefs& config) { return config.keyboard.ctrlCombos.value(id, true); },
            [id](AppPrefs& config, bool on) { config.keyboard.ctrlCombos.insert(id, on); });
    }
    // Equal stretch keeps both columns the same width however long the titles are.
    cells->setColumnStretch(0, 1);
    cells->setColumnStretch(1, 1);
    chords_->addRow(grid);
    bind.follow([this](const AppPrefs& config) {
        showChordSection(config.keyboard.mode == CtrlKeysMode::automatic);
    });

    // The applications that keep their Ctrl keys.
    apps_ = addSection(tr("Apps where Ctrl stays native"));
    apps_->setObjectName(QStringLiteral("nativeCtrlApps"));
    // The function returns a reference to the list itself, so the same accessor can serve for
    // reading the entries and for changing them.
    nativeApps_ = appListRows(bind, [](AppPrefs& config) -> QStringList& {
        return config.keyboard.nativeCtrlApps;
    });
    apps_->addRow(nativeApps_);
    auto* addLine = new QWidget;
    auto* adds = new QHBoxLayout(addLine);
    adds->setContentsMargins(0, 0, 0, 0);
    addOpenApp_ = new QPushButton(tr("Add an open app"), addLine);
    addOpenApp_->setObjectName(QStringLiteral("addOpenApp"));
    auto* menu = new QMenu(addOpenApp_);
    addOpenApp_->setMenu(menu);
    // Filling the menu here means it offers what is running at that moment, less what has been
    // listed since it was last open.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Clearing also deletes the old actions, which the menu owns, and their connections go
        // with them.
        menu->clear();
        for (const QString& id : openAppsOffered()) {
            QAction* item = menu->addAction(openAppName(id));
            item->setData(id);
            connect(item, &QAction::triggered, this, [this, id] {
                // The inner function borrows `id` from the enclosing one, so it has to be run
                // before write() returns. The identifier goes to the end of the list.
                binder().write([&](AppPrefs& config) { config.keyboard.nativeCtrlApps.append(id); });
            });
        }
    });
    chooseApp_ = new QPushButton(tr("Choose an app…"), addLine);
    chooseApp_->setObjectName(QStringLiteral("chooseApp"));
    connect(chooseApp_, &QPushButton::clicked, this, [this] {
        const std::optional<QString> chosen = AppChooser::pick(window());
        // A chooser that was cancelled, or that gave an empty identifier, leaves the settings
        // untouched.
        if (!chosen || chosen->isEmpty())
            return;
        binder().write([&](AppPrefs& config) { config.keyboard.nativeCtrlApps.append(*chosen); });
    });
    adds->addWidget(addOpenApp_);
    adds->addWidget(chooseApp_);
    adds->addStretch();
    apps_->addRow(addLine);

    SettingsPages::addUnavailableSection(*this);
}

QStringList KeyboardPage::openAppsOffered() const
{
    const QStringList& listed = context().store->config().keyboard.nativeCtrlApps;
    QStringList offered;
    // Keeps the order of the running applications: with A, B and C running and B listed, the menu
    // offers A and C.
    for (const QString& id : runningAppIDs())
        if (!listed.contains(id))
            offered << id;
    return offered;
}

void KeyboardPage::showChordSection(bool shown)
{
    // Only the visibility changes. The switches and their bindings stay, so the choices made for
    // each chord are still there when the mode returns.
    chords_->setVisible(shown);
}
