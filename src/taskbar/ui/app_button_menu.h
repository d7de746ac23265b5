#pragma once

#include "taskbar/app_menu.h"

#include <QObject>

class QMenu;
class TaskbarIconButton;
class TaskbarModel;

// The context menu of an app button: a right click (or the menu key) opens the menu of
// `appButtonMenuLines` for the button's entry under the pointer. The pointer entering the
// button starts the search of the application's recent documents, so its jump list is ready when
// the menu opens.
class AppButtonMenu final : public QObject {
    Q_OBJECT
public:
    // Gives the button its menu; the handler lives as the button's child.
    static void attach(TaskbarIconButton& button, TaskbarModel& model);

    // Adds the lines to a menu: sections as headed groups, submenus, separators and actions
    // with their tooltips.
    static void fill(QMenu& menu, const QList<MenuLine>& lines);
    // A menu of the button's entry, not shown yet; the caller owns it.
    static QMenu* make(const TaskbarIconButton& button, TaskbarModel& model, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppButtonMenu(TaskbarIconButton& button, TaskbarModel& model);

    TaskbarIconButton& button_;
    TaskbarModel& model_;
};
