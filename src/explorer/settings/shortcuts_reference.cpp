/*
 * Fills a two-column list from a fixed table of key texts and descriptions. The constructor
 * measures each key text in the system's monospaced font and breaks one that is too wide for the
 * first column at its double blanks, so the blanks in the table decide the layout. No key is bound
 * here: editing an entry changes only what is shown.
 */
#include "explorer/settings/shortcuts_reference.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

ShortcutsReference::ShortcutsReference(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    list_ = new QTreeWidget;
    list_->setObjectName(QStringLiteral("shortcuts"));
    list_->setColumnCount(2);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    // Rows can't be selected and the list takes no focus, so the Tab key passes over it.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    // The first column keeps its width while the second takes the rest. The width test below
    // relies on this, as it compares against the same 190.
    list_->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    list_->header()->setStretchLastSection(true);
    list_->setColumnWidth(0, 190);
    const QFont monospaced = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A keys text wider than its column puts its alternatives on lines of their own.
    const QFontMetrics metrics(monospaced);
    for (const auto& [keysText, description] : shortcuts()) {
        QString shown = keysText;
        // Leaves 12 of the column's 190 free, so a text up to 178 wide stays on one line. If too
        // wide, "Ctrl+C  Ctrl+X  Ctrl+V" becomes three lines, while "Enter / double-click" has
        // single blanks only and would stay on one.
        if (metrics.horizontalAdvance(keysText) > 190 - 12)
            shown.replace(QStringLiteral("  "), QStringLiteral("\n"));
        // Giving the list to the constructor appends the row and makes the list its owner, so rows
        // appear in the table's order.
        auto* row = new QTreeWidgetItem(list_, {shown, description});
        row->setFont(0, monospaced);
        row->setTextAlignment(0, Qt::AlignLeading | Qt::AlignVCenter);
    }
    layout->addWidget(list_);
}

std::vector<ShortcutsReference::Shortcut> ShortcutsReference::shortcuts()
{
    // The keys as this system names them: Ctrl where the Mac has Command and Control, Alt for
    // Option, Delete for the forward delete key.
    const auto row = [](const QString& keysText, const char* description) {
        // Descriptions are plain UTF-8 text that doesn't pass through tr, so they read the same
        // whatever the interface language.
        return Shortcut{keysText, QString::fromUtf8(description)};
    };
    // Two blanks between alternatives are a separator, not decoration: with a single blank the
    // constructor would find no place to break the text.
    return {
        row(QStringLiteral("Enter / double-click"), "Open"),
        row(QStringLiteral("Space"), "Quick Look (the arrows move through the folder)"),
        row(QStringLiteral("F2"), "Rename"),
        row(QStringLiteral("F3  Ctrl+F"), "Search"),
        row(QStringLiteral("F5"), "Refresh"),
        row(QStringLiteral("Backspace"), "Back to the previous folder"),
        row(QStringLiteral("Alt+←  Alt+→"), "Back / Forward"),
        row(QStringLiteral("Alt+↑  Ctrl+↑"), "Up to parent folder"),
        row(QStringLiteral("→  ←"), "Expand / collapse a folder in Details view"),
        row(QStringLiteral("Delete"), "Delete (move to Trash)"),
        row(QStringLiteral("Shift+Delete"), "Delete permanently"),
        row(QStringLiteral("Ctrl+C  Ctrl+X  Ctrl+V"), "Copy / Cut / Paste"),
        row(QStringLiteral("Ctrl+A"), "Select all"),
        row(QStringLiteral("Ctrl+D"), "Duplicate"),
        row(QStringLiteral("Ctrl+Shift+N"), "New folder"),
        row(QStringLiteral("Ctrl+Alt+N"), "New text document"),
        row(QStringLiteral("Ctrl+L  Ctrl+Shift+G"), "Type a path in the address bar"),
        row(QStringLiteral("Ctrl+T"), "New tab"),
        row(QStringLiteral("Ctrl+W"), "Close the tab (the window closes with its last tab)"),
        row(QStringLiteral("Ctrl+Tab  Ctrl+Shift+Tab"), "Next / previous tab"),
        row(QStringLiteral("Ctrl+N"), "New window at the current folder"),
        row(QStringLiteral("Ctrl+Alt+D"), "Two panes on / off"),
        row(QStringLiteral("Tab"), "Switch panes (dual pane)"),
        row(QStringLiteral("Ctrl+Alt+P"), "Details pane"),
        row(QStringLiteral("Ctrl+Shift+."), "Hidden files on / off"),
        row(QStringLiteral("Ctrl+1  Ctrl+2"), "Details / Icons"),
        row(QStringLiteral("Ctrl+Alt+S"), "Compare & sync folders"),
        row(QStringLiteral("Ctrl+Shift+R"), "Batch rename"),
        row(QStringLiteral("Ctrl+Alt+C"), "Copy as path"),
        row(QStringLiteral("Mouse side buttons"), "Back / Forward"),
    };
}
