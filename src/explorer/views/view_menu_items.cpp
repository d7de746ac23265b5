/*
 * Fills a view menu with layout choices, pane switches and display options, and turns a choice
 * into a view mode and icon size. A layout is addressed by its position in ViewChoice::all(),
 * which apply, isShown and addTo share, so an index is meaningful just for that list. Check marks
 * are read from the settings and the active pane while the menu is built, and clicks write back to
 * the settings, the pane or the tab. The columns submenu works the same way on column visibility.
 */
#include "explorer/views/view_menu_items.h"

#include "explorer/app_settings.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/menu_symbols.h"
#include "explorer/window/tab_state.h"
#include "explorer/window/window_state.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

QAction* addSwitch(QMenu* menu, const QString& label, bool checked, const char* symbol = nullptr)
{
    QAction* action = menu->addAction(label);
    if (symbol)
        action->setIcon(MenuSymbols::icon(QString::fromLatin1(symbol)));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// A switch bound to one Boolean setting: it stores the new check state.
void addSetting(QMenu* menu, const QString& label, bool value, void (AppSettings::*set)(bool),
                const char* symbol = nullptr)
{
    // Listens to triggered, which a user's choice emits but setChecked does not, so filling in the
    // initial state writes nothing to the settings. The menu is the context object, which ends the
    // connection with it.
    QObject::connect(addSwitch(menu, label, value, symbol), &QAction::triggered, menu,
                     [set](bool checked) { (AppSettings::shared().*set)(checked); });
}

} // namespace

// An index outside the list is ignored. The icon size goes to the shared settings, whereas the
// mode goes to the pane that is active at the time of the call. A layout without an icon size
// leaves the stored one alone.
void ViewMenuItems::apply(int index, WindowState& state)
{
    const auto& layouts = ViewChoice::all();
    if (index < 0 || index >= int(layouts.size()))
        return;
    const ViewChoice& layout = layouts[size_t(index)];
    if (layout.iconSize)
        AppSettings::shared().setIconSize(*layout.iconSize);
    state.activePane()->setViewMode(layout.mode);
}

bool ViewMenuItems::isShown(int index, const PaneState& pane)
{
    return isShown(index, pane, AppSettings::shared().iconSize());
}

bool ViewMenuItems::isShown(int index, const PaneState& pane, double iconSize)
{
    const auto& layouts = ViewChoice::all();
    if (index < 0 || index >= int(layouts.size()))
        return false;
    const ViewChoice& layout = layouts[size_t(index)];
    // Layouts with the same mode are told apart by an exact match of the icon size. If two had
    // sizes 48 and 96, a current size of 60 would match neither, and no layout would count as
    // shown.
    return pane.viewMode() == layout.mode && (!layout.iconSize || iconSize == *layout.iconSize);
}

QString ViewMenuItems::symbol(const PaneState& pane)
{
    return symbol(pane, AppSettings::shared().iconSize());
}

// The first layout that is shown supplies the symbol. The switch on the mode covers the case where
// none matches, for instance an icon size between those of the layouts.
QString ViewMenuItems::symbol(const PaneState& pane, double iconSize)
{
    const auto& layouts = ViewChoice::all();
    for (int index = 0; index < int(layouts.size()); ++index) {
        if (isShown(index, pane, iconSize))
            return QString::fromLatin1(layouts[size_t(index)].symbol);
    }
    switch (pane.viewMode()) {
    case ViewMode::icons:
        return QStringLiteral("square.grid.2x2");
    case ViewMode::smallIcons:
        return QStringLiteral("square.grid.3x3");
    case ViewMode::flowList:
        return QStringLiteral("list.dash");
    case ViewMode::list:
        return QStringLiteral("list.bullet");
    case ViewMode::tiles:
        return QStringLiteral("rectangle.grid.2x2");
    case ViewMode::content:
        return QStringLiteral("list.bullet.below.rectangle");
    }
    return QStringLiteral("list.bullet");
}

void ViewMenuItems::addTo(QMenu* menu, WindowState& state)
{
    // The actions can outlive the window state, so they hold this guarded pointer and do nothing
    // once it is empty. The pane reference below is used just while building and must not be
    // captured.
    QPointer<WindowState> window(&state);
    const PaneState& pane = *state.activePane();
    const auto& layouts = ViewChoice::all();
    for (int index = 0; index < int(layouts.size()); ++index) {
        const ViewChoice& layout = layouts[size_t(index)];
        QAction* action =
            addSwitch(menu, layout.translatedTitle(), isShown(index, pane), layout.symbol);
        // A choice, not a switch: choosing the checked one applies it again.
        QObject::connect(action, &QAction::triggered, menu, [window, index] {
            if (window)
                apply(index, *window);
        });
        // The submenu is a child of this menu, which deletes it; addMenu alone does not take
        // ownership.
        if (layout.mode == ViewMode::list)
            menu->addMenu(ColumnsMenu::make(menu));
    }
    menu->addSeparator();
    AppSettings& settings = AppSettings::shared();
    addSetting(menu, tr("Navigation pane"), settings.showNavigationPane(),
               &AppSettings::setShowNavigationPane, "sidebar.left");
    addSetting(menu, tr("Details pane"), settings.showDetailsPane(),
               &AppSettings::setShowDetailsPane, "sidebar.right");
    // Unlike the switches above, this is a property of the current tab and not a setting. The tab
    // is looked up again on the click.
    QObject::connect(
        addSwitch(menu, tr("Dual pane"), state.currentTab().isDualPane(), "rectangle.split.2x1"),
        &QAction::triggered, menu, [window] {
            if (window)
                window->currentTab().toggleDualPane();
        });
    menu->addSeparator();
    QMenu* show = menu->addMenu(MenuSymbols::icon(QStringLiteral("eye")), tr("Show"));
    addSetting(show, tr("Hidden items"), settings.showHidden(), &AppSettings::setShowHidden);
    addSetting(show, tr("Thumbnails (pictures, videos, PDFs)"), settings.showFolderPreviews(),
               &AppSettings::setShowFolderPreviews);
    addSetting(show, tr("Folder sizes in Details"), settings.calculateFolderSizes(),
               &AppSettings::setCalculateFolderSizes);
    addSetting(show, tr("Windows-style yellow folders"), settings.windowsFolderIcons(),
               &AppSettings::setWindowsFolderIcons);
}

// The ids are the keys under which visibility is stored, so renaming one loses its stored choice.
// The titles are merely marked for translation here; make translates them with tr, whose context
// must stay "ColumnsMenu". A new row also needs the array size raised.
const std::array<ColumnsMenu::Column, 6>& ColumnsMenu::optional()
{
    static const std::array<Column, 6> columns = {{
        {"modified", QT_TRANSLATE_NOOP("ColumnsMenu", "Date Modified")},
        {"kind", QT_TRANSLATE_NOOP("ColumnsMenu", "Type")},
        {"size", QT_TRANSLATE_NOOP("ColumnsMenu", "Size")},
        {"dimensions", QT_TRANSLATE_NOOP("ColumnsMenu", "Dimensions")},
        {"duration", QT_TRANSLATE_NOOP("ColumnsMenu", "Length")},
        {"dateTaken", QT_TRANSLATE_NOOP("ColumnsMenu", "Date Taken")},
    }};
    return columns;
}

bool ColumnsMenu::isVisible(const QString& id)
{
    switch (AppSettings::shared().columnVisibility(id)) {
    case AppSettings::ColumnVisibility::hidden:
        return false;
    case AppSettings::ColumnVisibility::visible:
        return true;
    case AppSettings::ColumnVisibility::automatic:
        break;
    }
    // Reached for automatic visibility: "size" gives true, "duration" gives false. An id not named
    // here counts as visible.
    return id != QLatin1String("dimensions") && id != QLatin1String("duration") &&
           id != QLatin1String("dateTaken");
}

QMenu* ColumnsMenu::make(QWidget* parent)
{
    auto* menu = new QMenu(tr("Columns"), parent);
    for (const Column& column : optional()) {
        const QString id = QString::fromLatin1(column.id);
        // A click stores visible or hidden, never automatic. Switching "dimensions" on and off
        // again thus leaves it explicitly hidden, and the default no longer applies to it.
        QObject::connect(addSwitch(menu, tr(column.title), isVisible(id)), &QAction::triggered,
                         menu, [id](bool checked) {
                             AppSettings::shared().setColumnVisibility(
                                 id, checked ? AppSettings::ColumnVisibility::visible
                                             : AppSettings::ColumnVisibility::hidden);
                         });
    }
    return menu;
}
