#pragma once

#include "taskbar/taskbar_app.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class JumpLists;
class TaskbarModel;

// One line of a menu as the taskbar describes it; the bar's widgets turn the lines into a
// native menu (a section is a headed group, a submenu holds its own lines).
struct MenuLine {
    enum class Kind { action, section, separator, submenu };

    Kind kind = Kind::action;
    QString title;
    // The tooltip; empty for none.
    QString help;
    // What choosing the line does (actions only).
    std::function<void()> chosen;
    // The lines of a submenu.
    QList<MenuLine> lines;

    static MenuLine action(QString title, std::function<void()> chosen, QString help = {});
    static MenuLine section(QString title);
    static MenuLine separator();
    static MenuLine submenu(QString title, QList<MenuLine> lines);
};

// Titles shortened for menus, counted in user-perceived characters.
namespace MenuTitle {

// A file name of more than 60 characters: its first 41 (spaces and tabs trimmed), "…" and its
// last 18, so the end and the extension stay visible.
QString shortFile(const QString& name);
// A window title of more than 60 characters: its first 59 (spaces and tabs trimmed) and "…".
QString shortWindowTitle(const QString& title);

} // namespace MenuTitle

// The jump list above an application button's own items: "Pinned files" (each document, then
// the "Unpin" submenu), "Recent files" (the cached recent documents that are not pinned, the
// "Pin to this list" submenu, and until the folders were probed once, the offer to look in all
// of them), then a separator when either section shows. A document item opens the document
// with the application; its tooltip is its path, the home folder written "~".
QList<MenuLine> jumpListMenuLines(JumpLists& lists, const QString& appID,
                                  const std::optional<QString>& location);

// The menu of an application button. The screenshot editor's entry gets its windows, "New
// screenshot", "Open the capture library" and closing them all. Any other entry gets its jump
// list (when jump lists are on), then either the one-window form (its window's button: the
// name, "New window", pin, "Close window" through the window's close button) or the
// application form (its standard windows and dialogs, the name, "New window", pin, and asking
// a running application to quit); "New window" and the pin not for a program that told nothing
// to start it by (`TaskbarApp::startsNothing`). Everything is read when the menu is built; main
// thread.
QList<MenuLine> appButtonMenuLines(const TaskbarApp& app, TaskbarModel& model, JumpLists& lists);
