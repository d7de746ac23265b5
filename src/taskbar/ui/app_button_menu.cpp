/*
 * Works as an event filter on the button: the pointer entering asks early for the recent
 * documents, and a context menu event builds a menu from the entry's current lines and pops it up.
 * A menu is made anew for each request, so it shows the model as it is at that moment.
 */
#include "taskbar/ui/app_button_menu.h"

#include "taskbar/jump_lists.h"
#include "taskbar/taskbar_model.h"
#include "taskbar/ui/taskbar_buttons.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

AppButtonMenu::AppButtonMenu(TaskbarIconButton& button, TaskbarModel& model)
    : QObject(&button), button_(button), model_(model)
{
}

void AppButtonMenu::attach(TaskbarIconButton& button, TaskbarModel& model)
{
    button.installEventFilter(new AppButtonMenu(button, model));
}

void AppButtonMenu::fill(QMenu& menu, const QList<MenuLine>& lines)
{
    menu.setToolTipsVisible(true);
    for (const MenuLine& line : lines) {
        switch (line.kind) {
        case MenuLine::Kind::section:
            menu.addSection(line.title);
            break;
        case MenuLine::Kind::separator:
            menu.addSeparator();
            break;
        case MenuLine::Kind::submenu:
            // A submenu's lines go through this same method, so menus can nest and each level
            // shows its tooltips.
            fill(*menu.addMenu(line.title), line.lines);
            break;
        case MenuLine::Kind::action: {
            QAction* action = menu.addAction(line.title);
            if (!line.help.isEmpty())
                action->setToolTip(line.help);
            // The connection keeps its own copy of the function, so the action works after the
            // list of lines is gone.
            const std::function<void()> chosen = line.chosen;
            QObject::connect(action, &QAction::triggered, action, [chosen] {
                if (chosen)
                    chosen();
            });
            break;
        }
        }
    }
}

QMenu* AppButtonMenu::make(const TaskbarIconButton& button, TaskbarModel& model, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    fill(*menu, appButtonMenuLines(button.app(), model, JumpLists::shared()));
    return menu;
}

bool AppButtonMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &button_)
        return false;
    if (event->type() == QEvent::Enter) {
        const TaskbarApp& app = button_.app();
        JumpLists::shared().prefetch(app.appID(), app.location);
    } else if (event->type() == QEvent::ContextMenu) {
        const auto* asked = static_cast<QContextMenuEvent*>(event);
        QMenu* menu = make(button_, model_, &button_);
        // popup() returns while the menu is still open, so the menu deletes itself once it is
        // closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Opened upwards from the bar, at the pointer.
        const QPoint at = asked->globalPos();
        // With the pointer at y 1060 and a menu 300 high, the menu's top goes to 760.
        menu->popup(at - QPoint(0, menu->sizeHint().height()));
        return true;
    }
    return false;
}
