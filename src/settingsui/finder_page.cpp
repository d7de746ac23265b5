/*
 * Builds the file manager's settings from three kinds of control. The plain toggles are bound to
 * fields of the file settings; the desktop icons' switch goes past the store to DesktopClutter and
 * is redrawn from what that reports; the explorer row keeps its choice in the store but shows it
 * through a label that is rebuilt when the choice changes. One flag, taken from the platform,
 * decides whether the first two kinds are enabled. The note about a held shortcut depends on both
 * the settings and the event tap's list, so it is refreshed from either side.
 */
#include "settingsui/finder_page.h"

#include "brand/app_label.h"
#include "core/system_words.h"
#include "input/event_tap.h"
#include "input/desktop_clutter.h"
#include "platform/suite.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/app_lists.h"
#include "settingsui/prefs_binding.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// What "Win+E opens" stores for the system's own file manager.
const QString systemFileManager = QStringLiteral("com.apple.finder");

} // namespace

FinderPage::FinderPage(const PageContext& context, QWidget* parent)
    : SettingsPage(SettingsPane::finder, context, parent)
{
    PrefsBinder& bind = binder();
    const bool onMac = SystemWords::onMac();
    // The event tap changes keys only while the Mac's file manager is in front, and the view
    // options write that file manager's preferences: elsewhere neither acts, the suite's own
    // explorer included, so their rows are shown off.
    const bool driven = onMac;
    ModuleSwitch* module = SettingsPages::addModuleSwitch(*this);
    if (!driven) {
        notDriven_ = module->addCaption(
            tr("The desktop's file manager is not driven here, so these keys and view options "
               "do nothing on this computer."));
        notDriven_->setObjectName(QStringLiteral("notDriven"));
    }

    // Makes one row for one bool of the file settings, named by `field`. The binder's lambdas copy
    // that member pointer, as they run long after the constructor's locals are gone.
    const auto fileToggle = [&](SectionCard* card, const QString& name, const QString& title,
                                bool FilePrefs::*field) {
        auto* row = new ToggleRow(title);
        row->setObjectName(name);
        // Only the row is disabled. Its binding is still made, so a row that is off keeps showing
        // the stored value.
        row->setEnabled(driven);
        card->addRow(row);
        bind.bindToggle(
            row->toggle(), [field](const AppPrefs& config) { return config.finder.*field; },
            [field](AppPrefs& config, bool on) { config.finder.*field = on; });
    };

    SectionCard* keys = addSection();
    keys->setObjectName(QStringLiteral("keys"));
    fileToggle(keys, QStringLiteral("cutAndPaste"), tr("Ctrl+X then Ctrl+V moves files"),
               &FilePrefs::cutAndPaste);
    fileToggle(keys, QStringLiteral("deleteKeyTrashes"), tr("Delete moves to the Trash"),
               &FilePrefs::deleteKeyTrashes);
    fileToggle(keys, QStringLiteral("backspaceGoesBack"),
               tr("Backspace goes back to the previous folder"), &FilePrefs::backspaceGoesBack);
    fileToggle(keys, QStringLiteral("f2Rename"), tr("F2 renames"), &FilePrefs::f2Rename);
    fileToggle(keys, QStringLiteral("enterOpens"), tr("Enter opens"), &FilePrefs::enterOpens);
    fileToggle(keys, QStringLiteral("ctrlClickAddsToSelection"),
               tr("Ctrl+click adds files to the selection"), &FilePrefs::ctrlClickAddsToSelection);
    fileToggle(keys, QStringLiteral("pathShortcut"), tr("Ctrl+L / Alt+D: go to a path"),
               &FilePrefs::pathShortcut);
    fileToggle(keys, QStringLiteral("newTextFile"), tr("Ctrl+Alt+N: new text document"),
               &FilePrefs::newTextFile);
    keys->addSmallCaption(tr("Alt+↑ goes up to the parent folder, Alt+← / Alt+→ go back and forward."));

    SectionCard* view = addSection(onMac ? tr("View (restarts the Finder)")
                                         : tr("View (restarts the file manager)"));
    view->setObjectName(QStringLiteral("view"));
    // Made by hand instead of with fileToggle, because no field of the settings stands behind this
    // switch.
    auto* icons = new ToggleRow(tr("Hide the desktop icons"));
    icons->setObjectName(QStringLiteral("hideDesktopIcons"));
    icons->setEnabled(driven);
    view->addRow(icons);
    // Set before the follower and the click handler are connected, since both reach the box
    // through this member.
    desktopIcons_ = icons->toggle();
    // Not a setting: the file manager's own preference, read each time the page is drawn.
    bind.follow([this](const AppPrefs&) { showDesktopIcons(); });
    connect(desktopIcons_, &QCheckBox::toggled, this, [this](bool hide) {
        DesktopClutter& clutter = DesktopClutter::shared();
        // The preference can change outside this page after the box was drawn. If the box shows
        // "off" while the icons are already hidden, a click asks for the state that is already
        // there; the box is then only redrawn, and the tools are not run for nothing.
        if (clutter.hidden() == hide) {
            showDesktopIcons();
            return;
        }
        // Once the tools have ended, whatever they did: the preference as it is then.
        clutter.setHiddenThen(hide, this, [this] { showDesktopIcons(); });
    });
    fileToggle(view, QStringLiteral("revealsHiddenFiles"), tr("Show hidden files"),
               &FilePrefs::revealsHiddenFiles);
    fileToggle(view, QStringLiteral("revealsExtensions"), tr("Show file extensions"),
               &FilePrefs::revealsExtensions);

    SectionCard* explorer = addSection(tr("Explorer"));
    explorer->setObjectName(QStringLiteral("explorer"));
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("explorerRow"));
    // Kept as a member because showExplorer() later inserts the program's label into this line.
    explorerLine_ = new QHBoxLayout(line);
    explorerLine_->setContentsMargins(0, 0, 0, 0);
    explorerLine_->addWidget(SettingsStyle::plainLabel(tr("Win+E opens")));
    // The positions matter: the title is 0 and the stretch is 1, so the label that showExplorer()
    // inserts at 2 lands after the space and pushes the two buttons to 3 and 4. An item added
    // before the buttons would need that index changed too.
    explorerLine_->addStretch();
    change_ = new QPushButton(tr("Change…"));
    change_->setObjectName(QStringLiteral("changeExplorer"));
    default_ = new QPushButton(onMac ? tr("Finder") : tr("Tavelin Explorer"));
    default_->setObjectName(QStringLiteral("defaultExplorer"));
    explorerLine_->addWidget(change_);
    explorerLine_->addWidget(default_);
    explorer->addRow(line);
    connect(change_, &QPushButton::clicked, this, [this] {
        // No value means nothing was picked, and the stored program then stays as it is.
        const std::optional<QString> chosen = AppChooser::pick(this);
        if (!chosen)
            return;
        binder().write([&](AppPrefs& config) { config.finder.explorerApp = *chosen; });
    });
    connect(default_, &QPushButton::clicked, this, [this] {
        // The same identifier is stored on every platform. Away from the Mac it is showExplorer()
        // that turns it into the suite's explorer, for display only.
        binder().write([](AppPrefs& config) { config.finder.explorerApp = systemFileManager; });
    });
    bind.follow([this](const AppPrefs& config) { showExplorer(config.finder.explorerApp); });
    // The window manager may keep the shortcut for itself: then the keys open nothing of ours.
    explorerHeld_ = explorer->addCaption(QString());
    explorerHeld_->setObjectName(QStringLiteral("explorerHeld"));
    // Two things can change the note. A change of the settings asks the event tap for its list
    // afresh; a change of the held shortcuts brings its own list and is matched against the
    // settings as they are then.
    bind.follow([this](const AppPrefs& config) {
        showExplorerHeld(config, EventTap::unavailableShortcuts());
    });
    SettingsPages::followHeldShortcuts(*this, [this](const QList<HotKey>& held) {
        showExplorerHeld(binder().store().config(), held);
    });
}

void FinderPage::showExplorerHeld(const AppPrefs& config, const QList<HotKey>& held)
{
    const HotKey& shortcut = config.winKeys.explorer;
    // A held shortcut matters only while the Windows-key shortcuts are enabled. With them off the
    // note stays hidden even when the explorer's shortcut is in the list.
    const bool taken = config.winKeys.enabled && SettingsPages::isHeld(shortcut, held);
    if (taken)
        explorerHeld_->setText(SettingsPages::unavailableLines({shortcut}).join(QLatin1Char('\n')));
    // The text is set before the note appears, and is left alone when the note is hidden, so a
    // hidden note may still carry an earlier text.
    explorerHeld_->setVisible(taken);
}

void FinderPage::showDesktopIcons()
{
    // Drawing must not count as a click: unblocked, a change of the box would run the toggled
    // handler, which is meant for the user's own choice.
    const QSignalBlocker blocker(desktopIcons_);
    desktopIcons_->setChecked(DesktopClutter::shared().hidden());
}

void FinderPage::showExplorer(const QString& chosen)
{
    // Where the system has no file manager of its own, Win+E opens the suite's explorer for it.
    const QString shown = chosen == systemFileManager && !SystemWords::onMac()
                              ? platform::Suite::explorerIdentifier()
                              : chosen;
    // The test of the label lets the first call through, when there is nothing built yet to keep.
    if (explorerLabel_ && shown == explorerShown_)
        return;
    // Deleting a widget also takes it out of its layout, so the buttons move back to 2 and 3 and
    // the new label can go in at 2 again. On the first call the pointer is null and this does
    // nothing.
    delete explorerLabel_;
    // What is remembered is the identifier shown, not the one stored. Away from the Mac, going
    // from the system file manager's identifier to the suite explorer's own gives the same value,
    // and the label is kept.
    explorerShown_ = shown;
    explorerLabel_ = new AppLabel(shown);
    explorerLabel_->setObjectName(QStringLiteral("explorerApp"));
    // After the title and the space, before the two buttons.
    explorerLine_->insertWidget(2, explorerLabel_);
}
