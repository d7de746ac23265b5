#include "taskbar/app_menu.h"

#include "core/action_sink.h"
#include "core/capture_library.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/suite.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "taskbar/jump_lists.h"
#include "taskbar/taskbar_model.h"
#include "taskbar/taskbar_own_entries.h"
#include "windows/ax.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QWindow>

namespace {

// The user-perceived characters of a text.
QStringList graphemes(const QString& text)
{
    QStringList parts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        parts.append(text.mid(start, finder.position() - start));
        start = finder.position();
    }
    return parts;
}

QString trimmedSpacesAndTabs(QString text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

constexpr int longestMenuTitle = 60;

// A path with the home folder written "~".
QString shownPath(const QString& path)
{
    const QString home = platform::Platform::current().folders().path(platform::Folder::home);
    if (!home.isEmpty() && (path == home || path.startsWith(home + QLatin1Char('/'))))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

MenuLine documentLine(const QString& path, std::function<void()> chosen)
{
    return MenuLine::action(MenuTitle::shortFile(QFileInfo(path).fileName()), std::move(chosen),
                            shownPath(path));
}

// The screenshot editor's menu.
QList<MenuLine> screenshotLines(const TaskbarApp& app)
{
    QList<MenuLine> lines;
    const QList<QWindow*> windows = TaskbarOwnEntries::editorWindows();
    for (int index = 0; index < windows.size(); ++index) {
        QPointer<QWindow> window = windows.at(index);
        lines << MenuLine::action(QCoreApplication::translate("AppButtonMenu", "Screenshot %1").arg(index + 1), [window] {
            if (!window)
                return;
            if (window->windowStates() & Qt::WindowMinimized)
                window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
            window->show();
            window->raise();
            window->requestActivate();
        });
    }
    lines << MenuLine::separator();
    lines << MenuLine::action(QCoreApplication::translate("AppButtonMenu", "New screenshot"),
                              [] { ActionSink::perform(Action::screenshotRegion); });
    lines << MenuLine::action(QCoreApplication::translate("AppButtonMenu", "Open the capture library"),
                              [] { CaptureLibrary::shared().show(); });
    lines << MenuLine::separator();
    lines << MenuLine::action(app.windowCount < 2 ? QCoreApplication::translate("AppButtonMenu", "Close window")
                                                  : QCoreApplication::translate("AppButtonMenu", "Close all windows"),
                              [] {
                                  for (QWindow* window : TaskbarOwnEntries::editorWindows())
                                      window->close();
                              });
    return lines;
}

// The standard windows and dialogs of a running application, as rows that bring them forward.
QList<MenuLine> windowRows(const TaskbarApp& app, TaskbarModel& model)
{
    QList<MenuLine> rows;
    // The windows of each of the application's processes.
    QList<platform::AXElement> windows;
    for (const qint64 pid : app.processIds())
        windows << AX::attr<QList<platform::AXElement>>(AX::application(pid),
                                                        QStringLiteral("AXWindows"))
                       .value_or(QList<platform::AXElement>());
    QPointer<TaskbarModel> target(&model);
    for (const platform::AXElement& window : std::as_const(windows)) {
        const qint64 pid = window.pid;
        const std::optional<QString> subrole =
            AX::attr<QString>(window, QStringLiteral("AXSubrole"));
        if (!subrole || (*subrole != QLatin1String("AXStandardWindow") &&
                         *subrole != QLatin1String("AXDialog")))
            continue;
        QString title = AX::attr<QString>(window, QStringLiteral("AXTitle")).value_or(QString());
        if (title.isEmpty())
            title = app.name;
        const QString shown = MenuTitle::shortWindowTitle(title);
        rows << MenuLine::action(
            shown,
            [target, window, pid] {
                if (target)
                    target->raise(window, pid);
            },
            shown == title ? QString() : title);
    }
    return rows;
}

} // namespace

MenuLine MenuLine::action(QString title, std::function<void()> chosen, QString help)
{
    MenuLine line;
    line.title = std::move(title);
    line.chosen = std::move(chosen);
    line.help = std::move(help);
    return line;
}

MenuLine MenuLine::section(QString title)
{
    MenuLine line;
    line.kind = Kind::section;
    line.title = std::move(title);
    return line;
}

MenuLine MenuLine::separator()
{
    MenuLine line;
    line.kind = Kind::separator;
    return line;
}

MenuLine MenuLine::submenu(QString title, QList<MenuLine> lines)
{
    MenuLine line;
    line.kind = Kind::submenu;
    line.title = std::move(title);
    line.lines = std::move(lines);
    return line;
}

QString MenuTitle::shortFile(const QString& name)
{
    const QStringList parts = graphemes(name);
    if (parts.size() <= longestMenuTitle)
        return name;
    return trimmedSpacesAndTabs(parts.mid(0, 41).join(QString())) + QChar(0x2026) +
           parts.mid(parts.size() - 18).join(QString());
}

QString MenuTitle::shortWindowTitle(const QString& title)
{
    const QStringList parts = graphemes(title);
    if (parts.size() <= longestMenuTitle)
        return title;
    return trimmedSpacesAndTabs(parts.mid(0, 59).join(QString())) + QChar(0x2026);
}

QList<MenuLine> jumpListMenuLines(JumpLists& lists, const QString& appID,
                                  const std::optional<QString>& location)
{
    const QStringList pinned = lists.pinned(appID);
    QStringList recent;
    for (const QString& path : lists.recentFiles(appID)) {
        if (!pinned.contains(path))
            recent.append(path);
    }
    const bool offerProbe = !PrefsStore::shared().config().jumpLists.folderAccessAsked &&
                            location && !JumpLists::ownTypes(*location).isEmpty();

    JumpLists* owner = &lists;
    const auto open = [location](const QString& path) {
        return [path, location] { JumpLists::open(path, location); };
    };
    const auto toggle = [owner, appID](const QString& path) {
        return [owner, path, appID] { owner->togglePin(path, appID); };
    };

    QList<MenuLine> lines;
    if (!pinned.isEmpty()) {
        lines << MenuLine::section(QCoreApplication::translate("AppButtonMenu", "Pinned files"));
        QList<MenuLine> unpin;
        for (const QString& path : pinned) {
            lines << documentLine(path, open(path));
            unpin << documentLine(path, toggle(path));
        }
        lines << MenuLine::submenu(QCoreApplication::translate("AppButtonMenu", "Unpin"), unpin);
    }
    if (!recent.isEmpty() || offerProbe) {
        lines << MenuLine::section(QCoreApplication::translate("AppButtonMenu", "Recent files"));
        QList<MenuLine> pin;
        for (const QString& path : recent) {
            lines << documentLine(path, open(path));
            pin << documentLine(path, toggle(path));
        }
        if (!pin.isEmpty())
            lines << MenuLine::submenu(QCoreApplication::translate("AppButtonMenu", "Pin to this list"), pin);
        if (offerProbe)
            lines << MenuLine::action(QCoreApplication::translate("AppButtonMenu", "Show recent files from all your folders…"),
                                      [owner] { owner->requestFolderAccess(); });
    }
    if (!lines.isEmpty())
        lines << MenuLine::separator();
    return lines;
}

QList<MenuLine> appButtonMenuLines(const TaskbarApp& app, TaskbarModel& model, JumpLists& lists)
{
    if (app.id == platform::Suite::snapIdentifier())
        return screenshotLines(app);

    QList<MenuLine> lines;
    if (PrefsStore::shared().config().jumpLists.enabled)
        lines = jumpListMenuLines(lists, app.appID(), app.location);

    QPointer<TaskbarModel> target(&model);
    const auto onModel = [target, app](void (TaskbarModel::*act)(const TaskbarApp&)) {
        return [target, app, act] {
            if (target)
                (target.data()->*act)(app);
        };
    };
    const MenuLine name = MenuLine::action(app.name, onModel(&TaskbarModel::launch));
    const MenuLine newWindow =
        MenuLine::action(QCoreApplication::translate("AppButtonMenu", "New window"), onModel(&TaskbarModel::newWindow));
    const MenuLine pin =
        MenuLine::action(app.isPinned ? QCoreApplication::translate("AppButtonMenu", "Unpin from taskbar") : QCoreApplication::translate("AppButtonMenu", "Pin to taskbar"),
                         onModel(&TaskbarModel::togglePin));

    // A program that told nothing to start it by can neither open a new window nor be pinned.
    const auto startLines = [&] {
        return app.startsNothing() ? QList<MenuLine>{}
                                   : QList<MenuLine>{newWindow, MenuLine::separator(), pin};
    };

    const std::optional<platform::AXElement> window =
        app.windowID ? model.window(app) : std::nullopt;
    if (window) {
        const platform::AXElement element = *window;
        lines << name << startLines();
        lines << MenuLine::action(QCoreApplication::translate("AppButtonMenu", "Close window"), [element] {
            const std::optional<platform::AXElement> close =
                AX::attr<platform::AXElement>(element, QStringLiteral("AXCloseButton"));
            if (close)
                platform::Platform::current().accessibility().performAction(
                    *close, QStringLiteral("AXPress"));
        });
        return lines;
    }

    if (app.running) {
        const QList<MenuLine> rows = windowRows(app, model);
        lines << rows;
        if (!rows.isEmpty())
            lines << MenuLine::separator();
    }
    lines << name << startLines();
    if (app.running) {
        const QList<qint64> pids = app.processIds();
        lines << MenuLine::action(
            app.windowCount < 2 ? QCoreApplication::translate("AppButtonMenu", "Close window")
                                : QCoreApplication::translate("AppButtonMenu", "Close all windows"),
            [pids, shell = TaskbarOwnEntries::isShellEntry(app)] {
                // The shell closes its own windows and goes on.
                if (shell) {
                    for (QWindow* window : TaskbarOwnEntries::shellWindows())
                        window->close();
                    return;
                }
                for (const qint64 pid : pids)
                    platform::Platform::current().workspace().terminate(pid);
            });
    }
    return lines;
}
