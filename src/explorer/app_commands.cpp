/*
 * Fills a menu bar with five menus and runs each window command on the state that `target_` gives
 * at the moment it is chosen. `addAlways` wires an item that works without a window, `add` one
 * that needs a state, and `addText` one that goes to a focused text field before it goes to the
 * files. The undo titles, the hidden items' title and the column switches depend on shared state,
 * so they are renewed by signals and again when their menu opens.
 */
#include "explorer/app_commands.h"

#include "explorer/app_settings.h"
#include "explorer/explorer_main_window.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/file_undo.h"
#include "explorer/panes/pane_state.h"
#include "explorer/settings/settings_view.h"
#include "explorer/views/view_menu_items.h"
#include "explorer/window/tab_state.h"
#include "explorer/window/window_state.h"
#include "explorer/window_shortcuts.h"
#include "platform/platform.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace {

// The widget a text action goes to: the line of an editable combo box or a spin box.
QWidget* textPart(QWidget* widget)
{
    // A combo box that can't be edited has no line to act on and is returned as it is at the end.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
        return combo->lineEdit();
    // `QAbstractSpinBox` keeps its `lineEdit` protected, so the line is found as a child.
    if (qobject_cast<QAbstractSpinBox*>(widget))
        return widget->findChild<QLineEdit*>();
    return widget;
}

// A text field or view on screen (a window keeps its last focused widget also once it is hidden).
bool isTextObject(QWidget* widget)
{
    // A null or hidden widget becomes null here, and casting null gives null, so the answer is
    // false.
    widget = widget && widget->isVisible() ? textPart(widget) : nullptr;
    return qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
           qobject_cast<QPlainTextEdit*>(widget);
}

// The names have to match slots that `QLineEdit`, `QTextEdit` and `QPlainTextEdit` all have, as
// they are looked up at run time. Deleting to the start of the line has no such slot and gives
// null, so callers must deal with it before asking for a name.
const char* slotName(AppCommands::TextAction action)
{
    switch (action) {
    case AppCommands::TextAction::undo:
        return "undo";
    case AppCommands::TextAction::redo:
        return "redo";
    case AppCommands::TextAction::cut:
        return "cut";
    case AppCommands::TextAction::copy:
        return "copy";
    case AppCommands::TextAction::paste:
        return "paste";
    case AppCommands::TextAction::selectAll:
        return "selectAll";
    case AppCommands::TextAction::deleteToBeginningOfLine:
        break;
    }
    return nullptr;
}

// Deletes the selection, else everything from the start of the line to the cursor.
void deleteToLineStart(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (line->isReadOnly())
            return;
        if (!line->hasSelectedText())
            line->cursorBackward(true, line->cursorPosition());
        line->del();
        return;
    }
    // The cursor is a copy, but its edits go to the widget's document. `StartOfLine` means the
    // line as laid out, so in a wrapped paragraph the text above the wrap stays. With the cursor
    // already at the start nothing is selected and nothing removed.
    auto edit = [](QTextCursor cursor) {
        if (!cursor.hasSelection())
            cursor.movePosition(QTextCursor::StartOfLine, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    };
    // A `QTextCursor` edits the document whatever the widget's read-only flag says, so the flag is
    // checked here.
    if (auto* text = qobject_cast<QTextEdit*>(widget); text && !text->isReadOnly())
        edit(text->textCursor());
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget); plain && !plain->isReadOnly())
        edit(plain->textCursor());
}

// One step of "Bigger Icons" and "Smaller Icons", in points.
constexpr double iconStep = 32;

} // namespace

// The menu bar is the parent, so these commands are deleted with it. `target` has to be callable
// and may return null when there is no window; `openWindow` may be empty.
AppCommands::AppCommands(QMenuBar& bar, Target target, OpenWindow openWindow)
    : QObject(&bar), target_(std::move(target)), openWindow_(std::move(openWindow))
{
    file_ = bar.addMenu(tr("File"));
    edit_ = bar.addMenu(tr("Edit"));
    view_ = bar.addMenu(tr("View"));
    go_ = bar.addMenu(tr("Go"));
    tools_ = bar.addMenu(tr("Tools"));
    // Each builder fills a menu made above, and the slots connected below use actions the builders
    // store, such as `undo_` and `hidden_`, so the order of these three steps matters.
    buildFile();
    buildEdit();
    buildView();
    buildGo();
    buildTools();

    // The undo history and the settings are shared, so a change made through one window also
    // renames the items in the bars of the others.
    connect(&FileUndo::shared(), &FileUndo::historyChanged, this, &AppCommands::showUndoTitles);
    connect(&AppSettings::shared(), &AppSettings::showHiddenChanged, this,
            &AppCommands::showHiddenTitle);
    // The titles and the columns' switches are read again whenever their menu opens.
    connect(edit_, &QMenu::aboutToShow, this, &AppCommands::showUndoTitles);
    connect(view_, &QMenu::aboutToShow, this, [this] {
        showHiddenTitle();
        renewColumns();
    });
}

// The result belongs to the window's menu bar, so the caller must not delete it. The `QPointer`
// turns null once the window is destroyed, and the target then returns null instead of a dangling
// state.
AppCommands* AppCommands::install(ExplorerMainWindow& window)
{
    QPointer<ExplorerMainWindow> owner(&window);
    return new AppCommands(
        *window.menuBar(), [owner]() -> WindowState* { return owner ? &owner->state() : nullptr; },
        [](const WindowSeed& seed) { ExplorerMainWindow::openWindow(seed); });
}

// An empty `key` leaves the item without a shortcut.
QAction* AppCommands::addAlways(QMenu* menu, const QString& title, const QKeySequence& key,
                                std::function<void()> run)
{
    QAction* action = menu->addAction(title);
    action->setShortcut(key);
    // The lambda drops the `checked` flag that `triggered` sends. With `this` as the context, the
    // connection ends when the commands are destroyed.
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return action;
}

// The state is asked for when the item is chosen, not when the menu is built; with no state the
// item does nothing.
QAction* AppCommands::add(QMenu* menu, const QString& title, const QKeySequence& key,
                          std::function<void(WindowState&)> run)
{
    return addAlways(menu, title, key, [this, run = std::move(run)] {
        if (WindowState* state = target_())
            run(*state);
    });
}

// `run` is left out whenever the text side claims the action, even if no widget did anything with
// it. With the focus in a rename field, Ctrl+C thus copies characters and not the selected files.
QAction* AppCommands::addText(QMenu* menu, const QString& title, const QKeySequence& key,
                              TextAction action, std::function<void(WindowState&)> run)
{
    return addAlways(menu, title, key, [this, action, run = std::move(run)] {
        if (forwardToText(action))
            return;
        if (WindowState* state = target_())
            run(*state);
    });
}

// Returns true when the action is dealt with and must not reach the files. The focused text of the
// target's window comes first, then the cases where the files are out of reach, and only what is
// left goes to the files.
bool AppCommands::forwardToText(TextAction action) const
{
    WindowState* state = target_();
    // The window whose keys reach these menus.
    QWidget* key = state ? state->window() : QApplication::activeWindow();
    // `focusWidget` of a window gives the child that last had the focus there, whether or not the
    // window is active now, so this works from the target's window and not from the application's
    // focus.
    if (key && isTextObject(key->focusWidget())) {
        sendTextAction(key->focusWidget(), action);
        return true;
    }
    // With no window, or with a modal dialog or a sheet open, the action goes to whatever has the
    // focus and counts as done. Returning false here would let Ctrl+Backspace in a dialog trash
    // the files selected behind it.
    if (!key || QApplication::activeModalWidget() || WindowShortcuts::hasSheet(key)) {
        sendTextAction(QApplication::focusWidget(), action);
        return true;
    }
    return false;
}

void AppCommands::sendTextAction(QWidget* widget, TextAction action)
{
    if (!widget)
        return;
    QWidget* text = textPart(widget);
    // Has to come before the lookup by name, as `slotName` gives null for this action.
    if (action == TextAction::deleteToBeginningOfLine) {
        deleteToLineStart(text);
        return;
    }
    // Lists and tables know only Select All; for other widgets that hold no text the action is
    // dropped.
    if (!isTextObject(text)) {
        if (auto* view = qobject_cast<QAbstractItemView*>(text);
            view && action == TextAction::selectAll)
            view->selectAll();
        return;
    }
    // The three text classes share no base class with these slots, so they are called by name.
    QMetaObject::invokeMethod(text, slotName(action));
}

// `state` may be null: the shared size then changes and no view is switched.
void AppCommands::resizeIcons(WindowState* state, double step)
{
    AppSettings& settings = AppSettings::shared();
    // A size of 64 goes to 96 or 32, unless a limit is nearer; at a limit a further step in the
    // same direction changes nothing.
    settings.setIconSize(std::clamp(settings.iconSize() + step, AppSettings::smallestIconSize,
                                    AppSettings::largestIconSize));
    // The active pane goes over to icons, so that the new size shows there.
    if (state)
        state->activePane()->setViewMode(ViewMode::icons);
}

void AppCommands::buildFile()
{
    // Works with no window open too, and then starts in the home folder; otherwise the new window
    // opens where the active pane is.
    addAlways(file_, tr("New Window"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        WindowState* state = target_();
        WindowSeed seed;
        seed.path = state ? state->activePane()->currentURL() : QDir::homePath();
        // Calling an empty `std::function` would throw.
        if (openWindow_)
            openWindow_(seed);
    });
    add(file_, tr("New Tab"), QKeySequence(Qt::CTRL | Qt::Key_T),
        [](WindowState& state) { state.newTab(); });
    file_->addSeparator();
    add(file_, tr("New Folder"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
        [](WindowState& state) { state.newFolder(); });
    add(file_, tr("New Text Document"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N),
        [](WindowState& state) { state.newFile(NewFileKind::text); });
    file_->addSeparator();
    // The key in brackets is only part of the title; the shortcut registered here is Ctrl+Down.
    // Other titles with a key in brackets work the same way.
    add(file_, tr("Open  (Enter)"), QKeySequence(Qt::CTRL | Qt::Key_Down),
        [](WindowState& state) { state.open(state.activePane()->selectedURLs()); });
    add(file_, tr("Quick Look  (Space)"), QKeySequence(Qt::CTRL | Qt::Key_Y),
        [](WindowState& state) { state.quickLook(); });
    add(file_, tr("Properties  (Alt+Enter)"), QKeySequence(Qt::CTRL | Qt::Key_I),
        [](WindowState& state) { state.showProperties(); });
    file_->addSeparator();
    addAlways(file_, tr("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
              [] { SettingsView::showShared(); });
    file_->addSeparator();
    // Ctrl+W closes the tab while there are others (the window's own shortcuts take it then),
    // else the window.
    add(file_, tr("Close Tab  (Ctrl+W)"), QKeySequence(),
        [](WindowState& state) { state.closeTab(); });
    add(file_, tr("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_W), [](WindowState& state) {
        // A state may have no window, and there is nothing to close then.
        if (state.window())
            state.window()->close();
    });
}

// Items whose action also makes sense inside a text field are added with `addText`, the others
// with `add`. A new item whose chord text fields use as well belongs to the first kind, or it
// would act on files while the user types.
void AppCommands::buildEdit()
{
    undo_ = addText(edit_, tr("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), TextAction::undo,
                    [](WindowState& state) { state.runUndo(false); });
    redo_ = addText(edit_, tr("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                    TextAction::redo, [](WindowState& state) { state.runUndo(true); });
    // Needs both `undo_` and `redo_`, so it can't move above either of them.
    showUndoTitles();
    edit_->addSeparator();
    // The flag tells the two apart: true cuts, false copies.
    addText(edit_, tr("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), TextAction::cut,
            [](WindowState& state) { state.copy(true); });
    addText(edit_, tr("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), TextAction::copy,
            [](WindowState& state) {
                if (!state.activePane()->selectedURLs().isEmpty())
                    state.copy(false);
            });
    addText(edit_, tr("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), TextAction::paste,
            [](WindowState& state) { state.paste(); });
    edit_->addSeparator();
    addText(edit_, tr("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), TextAction::selectAll,
            [](WindowState& state) { state.selectAll(); });
    add(edit_, tr("Select None"), QKeySequence(), [](WindowState& state) { state.selectNone(); });
    add(edit_, tr("Invert Selection"), QKeySequence(),
        [](WindowState& state) { state.invertSelection(); });
    edit_->addSeparator();
    // F2 inside the rename field starts no second rename.
    add(edit_, tr("Rename"), QKeySequence(Qt::Key_F2), [](WindowState& state) {
        if (!state.renameTarget())
            state.beginRename();
    });
    add(edit_, tr("Duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D),
        [](WindowState& state) { state.duplicate(); });
    // Inside a text field this chord deletes to the start of the line; the files go to the trash
    // only when no text field, dialog or sheet has claimed it.
    addText(edit_, tr("Delete  (Del)"), QKeySequence(Qt::CTRL | Qt::Key_Backspace),
            TextAction::deleteToBeginningOfLine,
            [](WindowState& state) { state.trashSelection(); });
    // No chord of its own: Ctrl+Alt+Backspace ends the X server where that option is on, and
    // Shift+Delete in the pane already asks.
    addText(edit_, tr("Delete Permanently…  (Shift+Del)"), QKeySequence(),
            TextAction::deleteToBeginningOfLine,
            [](WindowState& state) { state.askDeletePermanently(); });
    edit_->addSeparator();
    add(edit_, tr("Copy as Path"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
        [](WindowState& state) { FileOps::copyPaths(state.activePane()->selectedURLs()); });
    // The flag is false to copy and true to move.
    add(edit_, tr("Copy to Other Pane"), QKeySequence(),
        [](WindowState& state) { state.transferToOtherPane(false); });
    add(edit_, tr("Move to Other Pane"), QKeySequence(),
        [](WindowState& state) { state.transferToOtherPane(true); });
}

// With the name "Rename" the title reads "Undo Rename"; with no name it is the bare word. The
// items stay enabled either way, as a text field may have its own step to undo.
void AppCommands::showUndoTitles()
{
    const FileUndo& undo = FileUndo::shared();
    const std::optional<QString> undoName = undo.undoName();
    const std::optional<QString> redoName = undo.redoName();
    undo_->setText(undoName ? tr("Undo %1").arg(*undoName) : tr("Undo"));
    redo_->setText(redoName ? tr("Redo %1").arg(*redoName) : tr("Redo"));
}

void AppCommands::buildView()
{
    add(view_, tr("Details"), QKeySequence(Qt::CTRL | Qt::Key_1),
        [](WindowState& state) { state.activePane()->setViewMode(ViewMode::list); });
    add(view_, tr("Icons"), QKeySequence(Qt::CTRL | Qt::Key_2),
        [](WindowState& state) { state.activePane()->setViewMode(ViewMode::icons); });
    const auto& layouts = ViewChoice::all();
    // The key codes of the digits follow one another, so index 0 gets Ctrl+Shift+1 and index 8
    // would get 9; a tenth layout would need a chord of another kind. The index is captured by
    // value, as the loop variable is gone when the item is chosen.
    for (int index = 0; index < int(layouts.size()); ++index) {
        // The layouts' titles are shown as they are.
        add(view_, QString::fromUtf8(layouts[size_t(index)].title),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key(Qt::Key_1 + index)),
            [index](WindowState& state) { ViewMenuItems::apply(index, state); });
    }
    columns_ = ColumnsMenu::make(view_);
    // The item added next is kept as `columnsAfter_`, the mark before which `renewColumns` puts
    // each fresh submenu. An item added between the two would end up above the columns after the
    // first renewal.
    view_->addMenu(columns_);
    // The icon sizes change without a window too.
    columnsAfter_ = addAlways(view_, tr("Bigger Icons"), QKeySequence(Qt::CTRL | Qt::Key_Plus),
                              [this] { resizeIcons(target_(), iconStep); });
    addAlways(view_, tr("Smaller Icons"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
              [this] { resizeIcons(target_(), -iconStep); });
    view_->addSeparator();
    // The lambdas below capture the shared object this reference stands for, not the local name,
    // so they still work after this method has returned.
    AppSettings& settings = AppSettings::shared();
    // Made without a title, which `showHiddenTitle` sets right after; that call needs `hidden_` to
    // be stored first.
    hidden_ = addAlways(view_, QString(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Period),
                        [&settings] { settings.setShowHidden(!settings.showHidden()); });
    showHiddenTitle();
    addAlways(view_, tr("Navigation Pane"), QKeySequence(),
              [&settings] { settings.setShowNavigationPane(!settings.showNavigationPane()); });
    addAlways(view_, tr("Details Pane"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P),
              [&settings] { settings.setShowDetailsPane(!settings.showDetailsPane()); });
    add(view_, tr("Dual Pane"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D),
        [](WindowState& state) { state.currentTab().toggleDualPane(); });
    add(view_, tr("Other Pane (Tab)"), QKeySequence(),
        [](WindowState& state) { state.switchPane(); });
    view_->addSeparator();
    // The argument is a step: 1 goes to the next tab, -1 to the previous one.
    add(view_, tr("Next Tab"), QKeySequence(Qt::CTRL | Qt::Key_Tab),
        [](WindowState& state) { state.selectTab(1); });
    // Shift with Tab arrives as Backtab.
    add(view_, tr("Previous Tab"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
        [](WindowState& state) { state.selectTab(-1); })
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
    view_->addSeparator();
    const auto search = [](WindowState& state) { state.activePane()->requestSearchFocus(); };
    add(view_, tr("Search"), QKeySequence(Qt::CTRL | Qt::Key_F), search);
    add(view_, tr("Search  (F3)"), QKeySequence(Qt::Key_F3), search);
    add(view_, tr("Refresh"), QKeySequence(Qt::Key_F5),
        [](WindowState& state) { state.refreshAll(); });
}

// The title names what choosing the item will do, so it reads "Hide" while hidden items are shown.
void AppCommands::showHiddenTitle()
{
    hidden_->setText(AppSettings::shared().showHidden() ? tr("Hide Hidden Items")
                                                        : tr("Show Hidden Items"));
}

// Runs each time the View menu opens. The whole submenu is replaced, so pointers to its earlier
// actions must not be kept.
void AppCommands::renewColumns()
{
    // The switches show the columns as they are now.
    QMenu* fresh = ColumnsMenu::make(view_);
    view_->insertMenu(columnsAfter_, fresh);
    if (columns_) {
        // Takes only the entry out of the View menu; the old submenu itself lives on until it is
        // deleted below.
        view_->removeAction(columns_->menuAction());
        // Put off until control is back in the event loop, as this runs while the View menu is
        // handling its own opening.
        columns_->deleteLater();
    }
    columns_ = fresh;
}

// No `folder` means the home folder. The path is looked up each time the item is chosen, so it is
// not fixed when the menu is built.
QAction* AppCommands::addUserFolder(const QString& title, std::optional<platform::Folder> folder,
                                    const QKeySequence& key)
{
    return add(go_, title, key, [folder](WindowState& state) {
        state.activePane()->navigate(folder ? platform::Platform::current().folders().path(*folder)
                                            : QDir::homePath());
    });
}

// The items act on the pane that is active when they are chosen, so in a dual pane the other side
// stays where it is.
void AppCommands::buildGo()
{
    add(go_, tr("Back  (Backspace or Alt+Left)"), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft),
        [](WindowState& state) { state.activePane()->goBack(); });
    add(go_, tr("Forward  (Alt+Right)"), QKeySequence(Qt::CTRL | Qt::Key_BracketRight),
        [](WindowState& state) { state.activePane()->goForward(); });
    add(go_, tr("Up  (Alt+Up)"), QKeySequence(Qt::CTRL | Qt::Key_Up),
        [](WindowState& state) { state.activePane()->goUp(); });
    go_->addSeparator();
    add(go_, tr("Recents"), QKeySequence(),
        [](WindowState& state) { state.activePane()->navigate(PaneState::recentsURL()); });
    // The folders' names are shown as they are.
    addUserFolder(QStringLiteral("Home"), std::nullopt,
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    addUserFolder(QStringLiteral("Desktop"), platform::Folder::desktop,
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    addUserFolder(QStringLiteral("Documents"), platform::Folder::documents,
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    addUserFolder(QStringLiteral("Downloads"), platform::Folder::downloads,
                  QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
    add(go_, tr("Applications"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
        [](WindowState& state) {
            // Looked up on choosing, as in `addUserFolder`.
            state.activePane()->navigate(
                platform::Platform::current().folders().path(platform::Folder::applications));
        });
    go_->addSeparator();
    // Both items below open the same path field; they differ in title and chord only.
    const auto typePath = [](WindowState& state) { state.activePane()->setEditingPath(true); };
    add(go_, tr("Address Bar"), QKeySequence(Qt::CTRL | Qt::Key_L), typePath);
    add(go_, tr("Go to Folder…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), typePath);
}

// These items go through `add`: without a window they do nothing, and they don't ask whether a
// text field has the focus, so a chord that text fields use should not be given to them.
void AppCommands::buildTools()
{
    // Both items start the same tool; the flag is true for comparing and false for syncing.
    add(tools_, tr("Compare Folders…"), QKeySequence(),
        [](WindowState& state) { state.startFolderSync(true); });
    add(tools_, tr("Folder Sync…"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S),
        [](WindowState& state) { state.startFolderSync(false); });
    add(tools_, tr("Folder Snapshots…"), QKeySequence(),
        [](WindowState& state) { state.setShowSnapshots(true); });
    add(tools_, tr("Disk Usage…"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U),
        [](WindowState& state) { state.showDiskUsage(); });
    tools_->addSeparator();
    add(tools_, tr("Add to File Basket"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A),
        [](WindowState& state) { state.addToFileBasket(); });
    add(tools_, tr("Batch Rename…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
        [](WindowState& state) { state.startBatchRename(); });
    add(tools_, tr("Check File Fingerprints…"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K),
        [](WindowState& state) { state.startChecksum(); });
    tools_->addSeparator();
    add(tools_, tr("Compress to ZIP File"), QKeySequence(),
        [](WindowState& state) { state.compress(ArchiveFormat::zip); });
    add(tools_, tr("Extract Here"), QKeySequence(), [](WindowState& state) { state.extract(); });
    add(tools_, tr("Create Shortcut"), QKeySequence(),
        [](WindowState& state) { state.createSymlink(); });
    tools_->addSeparator();
    // One item does both, as the state toggles the pin; its title therefore stays the same and
    // needs no renewal.
    add(tools_, tr("Pin or unpin in Quick Access"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
        [](WindowState& state) { state.togglePin(); });
    add(tools_, tr("Show in File Manager"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R),
        [](WindowState& state) { state.revealInFinder(); });
    add(tools_, tr("Open in Terminal"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T),
        [](WindowState& state) { state.openInTerminal(); });
}
