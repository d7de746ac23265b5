/*
 * Builds the pieces shared by the explorer's menus: opening with an application, tagging, sending,
 * creating and sorting. Check marks and enabled states are read while a menu is being built, and
 * the handlers act on values captured then, so a menu kept open does not follow later changes.
 * Each handler is connected with the menu as its context and goes away with it. Window and pane
 * are held through QPointer, so an entry chosen after they are gone does nothing.
 */
#include "explorer/views/menu_pieces.h"

#include "explorer/app_settings.h"
#include "explorer/panes/file_tags.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/menu_symbols.h"
#include "explorer/window/window_state.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QPointer>

#include <algorithm>

namespace {

QAction* addEntry(QMenu* menu, const QString& label, const char* symbol = nullptr)
{
    QAction* action = menu->addAction(label);
    if (symbol)
        action->setIcon(MenuSymbols::icon(QString::fromLatin1(symbol)));
    return action;
}

QAction* addChoice(QMenu* menu, const QString& label, bool checked, const char* symbol = nullptr)
{
    QAction* action = addEntry(menu, label, symbol);
    action->setCheckable(true);
    // Setting the mark emits toggled but not triggered, so building a menu never runs an entry's
    // handler.
    action->setChecked(checked);
    return action;
}

// The New menu's own names of the kinds, shown as they stand, and their symbols.
struct KindEntry {
    // The key of the lookup, which stops at the first match: a second entry for the same kind
    // would never be found.
    NewFileKind::Value kind;
    const char* name;
    const char* extension;
    const char* symbol;
};

// The count has to grow with the list: more entries than it allows do not compile, while fewer
// leave zeroed ones with null names at the end.
constexpr std::array<KindEntry, 9> kindEntries = {{
    {NewFileKind::text, "Text Document", "txt", "doc.text"},
    {NewFileKind::markdown, "Markdown Document", "md", "text.badge.star"},
    {NewFileKind::richText, "Rich Text Document", "rtf", "doc.richtext"},
    {NewFileKind::html, "HTML Document", "html", "chevron.left.forwardslash.chevron.right"},
    {NewFileKind::json, "JSON File", "json", "curlybraces"},
    {NewFileKind::csv, "CSV File", "csv", "tablecells"},
    {NewFileKind::word, "Word Document", "docx", "doc.text.fill"},
    {NewFileKind::excel, "Excel Workbook", "xlsx", "tablecells.fill"},
    {NewFileKind::powerPoint, "PowerPoint Presentation", "pptx", "rectangle.on.rectangle"},
}};

// The search result is dereferenced without a check for the end, so a kind has to be in the table
// before it may appear in a menu group.
const KindEntry& kindEntry(NewFileKind::Value kind)
{
    return *std::find_if(kindEntries.begin(), kindEntries.end(),
                         [kind](const KindEntry& entry) { return entry.kind == kind; });
}

} // namespace

// With no application for the item, the menu comes back empty rather than null.
QMenu* OpenWithMenu::make(const QString& url, QWidget* parent)
{
    auto* menu = new QMenu(tr("Open With"), parent);
    platform::Workspace& workspace = platform::Platform::current().workspace();
    QList<platform::ApplicationChoice> applications = workspace.applicationsToOpen(url);
    // Keeps the first ones, so the order the workspace returns decides which applications are
    // offered.
    if (applications.size() > limit)
        applications.resize(limit);
    QIcon generic;
    for (const platform::ApplicationChoice& application : applications) {
        QAction* action = menu->addAction(application.name);
        // The generic icon is fetched for the first application lacking its own and reused for the
        // rest; if all have icons, it is never fetched.
        if (application.icon.isNull() && generic.isNull())
            generic = QIcon(QPixmap::fromImage(workspace.genericApplicationIcon()));
        action->setIcon(application.icon.isNull() ? generic
                                                  : QIcon(QPixmap::fromImage(application.icon)));
        // Copied for the handler, because the loop variable refers into a list that is gone by the
        // time the entry is clicked.
        const QString identifier = application.identifier;
        QObject::connect(action, &QAction::triggered, menu, [url, identifier] {
            // The desktop starts the application; what becomes of it is its own affair.
            platform::Platform::current().workspace().openFileWith(url, identifier);
        });
    }
    return menu;
}

QMenu* TagsMenu::make(const QStringList& urls, std::function<void()> onChange, QWidget* parent)
{
    auto* menu = new QMenu(tr("Tags"), parent);
    menu->setIcon(MenuSymbols::icon(QStringLiteral("tag")));
    // Without a parent there is no screen to ask, so the dots are drawn at a scale of 1.
    const qreal scale = parent ? parent->devicePixelRatioF() : 1.0;
    for (const FileTags::TagColor& tag : FileTags::colors()) {
        // True only when all items carry the tag. The test for an empty list is needed because
        // all_of holds for no items and would check every tag.
        const bool everyItem =
            !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [&](const QString& url) {
                return FileTags::names(url).contains(tag.name);
            });
        QAction* action = addChoice(menu, tag.name, everyItem);
        QPixmap swatch = QPixmap::fromImage(FileTags::dot(tag.color, 10, scale));
        // Marks the dot as drawn for this scale; otherwise a screen at scale 2 would treat its
        // pixels as logical points.
        swatch.setDevicePixelRatio(scale);
        action->setIcon(QIcon(swatch));
        QObject::connect(action, &QAction::triggered, menu,
                         [name = tag.name, everyItem, urls, onChange] {
                             // Sets the opposite of the state at building time. With the tag on
                             // two of three items the entry is unchecked, and choosing it tags all
                             // three; choosing it when all three have it removes it from them. The
                             // callback comes after, so it sees the new tags.
                             FileTags::set(name, !everyItem, urls);
                             if (onChange)
                                 onChange();
                         });
    }
    return menu;
}

QMenu* SendToMenu::make(const QStringList& urls, PaneState&, WindowState& state, QWidget* parent)
{
    auto* menu = new QMenu(tr("Send To"), parent);
    menu->setIcon(MenuSymbols::icon(QStringLiteral("arrow.up.forward.app")));
    QPointer<WindowState> window(&state);
    const platform::Folders& folders = platform::Platform::current().folders();
    const struct {
        QString label;
        platform::Folder folder;
        const char* symbol;
    } destinations[] = {
        {tr("Desktop"), platform::Folder::desktop, "menubar.dock.rectangle"},
        {tr("Documents"), platform::Folder::documents, "doc"},
        {tr("Downloads"), platform::Folder::downloads, "arrow.down.circle"},
    };
    for (const auto& destination : destinations) {
        // Resolved while building and captured by value, so the handler does not need the local
        // table of destinations.
        const QString folder = folders.path(destination.folder);
        QObject::connect(addEntry(menu, destination.label, destination.symbol), &QAction::triggered,
                         menu, [window, urls, folder] {
                             if (window)
                                 window->send(urls, folder);
                         });
    }
    menu->addSeparator();
    // This system has nothing like AirDrop, so it is not offered at all.
    const struct {
        QString label;
        const char* service;
        const char* symbol;
    } services[] = {
        {tr("Mail"), mailService, "envelope"},
        {tr("Messages"), messagesService, "message"},
    };
    for (const auto& service : services) {
        const QString name = QString::fromLatin1(service.service);
        QAction* action = addEntry(menu, service.label, service.symbol);
        // A service that cannot be used stays in the menu, greyed out.
        action->setEnabled(WindowState::canShare(name));
        QObject::connect(action, &QAction::triggered, menu, [window, urls, name] {
            if (window)
                window->share(urls, name);
        });
    }
    return menu;
}

void NewMenuItems::addTo(QMenu* menu, WindowState& state)
{
    QPointer<WindowState> window(&state);
    QObject::connect(addEntry(menu, tr("Folder"), "folder.badge.plus"), &QAction::triggered, menu,
                     [window] {
                         if (window)
                             window->newFolder();
                     });
    // Each group opens with a separator, which also sets the first one apart from the Folder
    // entry.
    for (const auto& group : NewFileKind::menuGroups) {
        menu->addSeparator();
        for (const NewFileKind::Value kind : group) {
            const KindEntry& entry = kindEntry(kind);
            //: A new document's kind and, in parentheses, its extension: Markdown Document (.md)
            const QString label =
                tr("%1 (.%2)")
                    .arg(QString::fromLatin1(entry.name), QString::fromLatin1(entry.extension));
            // The handler captures the kind itself, not the label, so the shown name and extension
            // have no effect on what is created.
            QObject::connect(addEntry(menu, label, entry.symbol), &QAction::triggered, menu,
                             [window, kind] {
                                 if (window)
                                     window->newFile(kind);
                             });
        }
    }
    menu->addSeparator();
    QObject::connect(addEntry(menu, tr("Other…"), "doc.badge.plus"), &QAction::triggered, menu,
                     [window] {
                         // Refused inside an archive, with the read-only alert.
                         if (window)
                             window->askNewFileName();
                     });
}

void SortMenuItems::addTo(QMenu* menu, PaneState& pane)
{
    QPointer<PaneState> target(&pane);
    const SortOrder& order = pane.sortOrder();
    // Only the first key of the order counts here. With no order at all, Ascending is checked and
    // Descending is not.
    const bool ascending = order.isEmpty() || order.first().ascending;
    const bool descending = !order.isEmpty() && !order.first().ascending;
    const SortColumn::Value current = pane.sortColumn();
    const struct {
        QString label;
        SortColumn::Value column;
    } columns[] = {
        {tr("Name"), SortColumn::name},
        {tr("Date Modified"), SortColumn::modified},
        {tr("Type"), SortColumn::kind},
        {tr("Size"), SortColumn::size},
    };
    for (const auto& column : columns) {
        // Choosing a column keeps the present direction: in a pane sorted by size, descending,
        // Name sorts by name, descending. If the pane sorts by a column not listed here, none is
        // checked.
        QObject::connect(addChoice(menu, column.label, current == column.column),
                         &QAction::triggered, menu, [target, column = column.column, ascending] {
                             if (target)
                                 target->sort(column, ascending);
                         });
    }
    menu->addSeparator();
    for (const bool up : {true, false}) {
        QAction* action =
            addChoice(menu, up ? tr("Ascending") : tr("Descending"), up ? ascending : descending);
        // The reverse of the column entries: the column stays and the direction is replaced.
        // Choosing the direction already in force asks for the same sort again and does not flip
        // it.
        QObject::connect(action, &QAction::triggered, menu, [target, current, up] {
            if (target)
                target->sort(current, up);
        });
    }
    menu->addSeparator();
    const bool foldersFirst = AppSettings::shared().foldersFirst();
    // Writes the shared setting, not this pane's order, so it needs no pointer to the pane.
    QObject::connect(addChoice(menu, tr("Folders First"), foldersFirst), &QAction::triggered, menu,
                     [foldersFirst] { AppSettings::shared().setFoldersFirst(!foldersFirst); });
}
