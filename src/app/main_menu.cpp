#include "app/main_menu.h"

#include "app/alerts.h"
#include "app/app_neighbours.h"
#include "app/closure_menu_item.h"
#include "app/controller_commands.h"
#include "core/action.h"
#include "core/system_words.h"
#include "recorder/recording_flow.h"
#include "recorder/recording_library_controller.h"
#include "settingsui/settings_pane.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

QString trMenu(const char* text)
{
    return QCoreApplication::translate("MainMenu", text);
}

// Sends an action to the focused widget, as the text fields understand it ("undo", "copy"...);
// a widget without it is left alone.
void sendToFocus(const char* slot)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    const QByteArray signature = QByteArray(slot) + "()";
    if (focus->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(focus, slot);
}

// Gives every window of the program that is shown the key equivalents of the menu bar's items,
// so they work in whichever window is active, as a menu bar at the top of the screen would.
class WindowKeys final : public QObject {
public:
    explicit WindowKeys(QMenuBar& bar) : QObject(&bar), bar_(bar)
    {
        qApp->installEventFilter(this);
        for (QWidget* window : QApplication::topLevelWidgets())
            give(*window);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            give(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    void give(QWidget& widget)
    {
        // A menu bar not yet placed in a window counts as one of its own, but would show the
        // items as entries of its own beside its menus.
        if (!widget.isWindow() || qobject_cast<QMenu*>(&widget) ||
            qobject_cast<QMenuBar*>(&widget) || widget.windowType() == Qt::Popup ||
            widget.windowType() == Qt::ToolTip)
            return;
        for (QAction* item : keyItems()) {
            if (!widget.actions().contains(item))
                widget.addAction(item);
        }
    }

    QList<QAction*> keyItems() const
    {
        QList<QAction*> items;
        for (const QAction* top : bar_.actions()) {
            if (const QMenu* menu = top->menu()) {
                for (QAction* item : menu->actions()) {
                    if (!item->shortcut().isEmpty())
                        items << item;
                }
            }
        }
        return items;
    }

    QMenuBar& bar_;
};

void actOnActiveWindow(const std::function<void(QWidget&)>& act)
{
    if (QWidget* window = QApplication::activeWindow())
        act(*window);
}

// An item that performs the named action of the focused widget or window.
QAction* addActionItem(QMenu& menu, const QString& title, const char* action,
                       const QKeySequence& key, std::function<void()> perform)
{
    QAction* item = menu.addAction(title);
    item->setData(QString::fromLatin1(action));
    item->setShortcut(key);
    QObject::connect(item, &QAction::triggered, item, std::move(perform));
    return item;
}

// Below its own items, the menu lists the program's open windows each time it opens (the
// active one checked); choosing one brings it to the front.
void listOpenWindows(QMenu& menu)
{
    const qsizetype fixed = menu.actions().size();
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, fixed] {
        const QList<QAction*> items = menu.actions();
        for (qsizetype i = fixed; i < items.size(); ++i) {
            menu.removeAction(items[i]);
            delete items[i];
        }
        bool separated = false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || qobject_cast<QMenu*>(window) ||
                window->windowTitle().isEmpty())
                continue;
            if (!separated) {
                menu.addSeparator();
                separated = true;
            }
            QAction* item = menu.addAction(window->windowTitle());
            item->setCheckable(true);
            item->setChecked(window == QApplication::activeWindow());
            const QPointer<QWidget> target(window);
            QObject::connect(item, &QAction::triggered, item, [target] {
                if (!target)
                    return;
                target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
                target->raise();
                target->activateWindow();
            });
        }
    });
}

QMenu* addSubmenu(QMenuBar& bar, const QString& title)
{
    auto* menu = new QMenu(title, &bar);
    bar.addMenu(menu);
    return menu;
}

} // namespace

namespace MainMenu {

std::unique_ptr<QMenuBar> make()
{
    auto bar = std::make_unique<QMenuBar>();
    bar->setNativeMenuBar(false);

    // Without a tray to hold the status menu, this is the way to the settings and to quit.
    QMenu* app = addSubmenu(*bar, QStringLiteral("Tavelin"));
    app->addAction(new ClosureMenuItem(
        trMenu("About Tavelin"), QKeySequence(), [] { Alerts::showAbout(trMenu("About Tavelin")); },
        app));
    app->addSeparator();
    app->addAction(new ClosureMenuItem(
        trMenu("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
        [] { ControllerCommands::shared().showSettings(std::nullopt); }, app));
    app->addSeparator();
    addActionItem(*app, trMenu("Quit Tavelin"), "terminate:", QKeySequence(Qt::CTRL | Qt::Key_Q),
                  [] { ControllerCommands::shared().terminate(); });

    QMenu* edit = addSubmenu(*bar, trMenu("Edit"));
    addActionItem(*edit, trMenu("Undo"), "undo:", QKeySequence(Qt::CTRL | Qt::Key_Z),
                  [] { sendToFocus("undo"); });
    addActionItem(*edit, trMenu("Redo"), "redo:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                  [] { sendToFocus("redo"); });
    edit->addSeparator();
    addActionItem(*edit, trMenu("Cut"), "cut:", QKeySequence(Qt::CTRL | Qt::Key_X),
                  [] { sendToFocus("cut"); });
    addActionItem(*edit, trMenu("Copy"), "copy:", QKeySequence(Qt::CTRL | Qt::Key_C),
                  [] { sendToFocus("copy"); });
    addActionItem(*edit, trMenu("Paste"), "paste:", QKeySequence(Qt::CTRL | Qt::Key_V),
                  [] { sendToFocus("paste"); });
    addActionItem(*edit, trMenu("Select All"), "selectAll:", QKeySequence(Qt::CTRL | Qt::Key_A),
                  [] { sendToFocus("selectAll"); });
    return bar;
}

std::unique_ptr<QMenuBar> makeCapture()
{
    auto bar = std::make_unique<QMenuBar>();
    bar->setNativeMenuBar(false);

    QMenu* app = addSubmenu(*bar, QStringLiteral("Tavelin Capture"));
    app->addAction(new ClosureMenuItem(
        trMenu("About Tavelin Capture"), QKeySequence(),
        [] { Alerts::showAbout(trMenu("About Tavelin Capture")); }, app));
    app->addSeparator();
    app->addAction(new ClosureMenuItem(
        trMenu("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
        [] {
            ControllerCommands::shared().showSettings(
                SettingsPanes::rawValue(SettingsPane::recording));
        },
        app));
    app->addSeparator();
    // This desktop hides no program as a whole: its windows are minimised one by one.
    addActionItem(*app, trMenu("Quit Tavelin Capture"),
                  "terminate:", QKeySequence(Qt::CTRL | Qt::Key_Q),
                  [] { ControllerCommands::shared().terminate(); });

    QMenu* file = addSubmenu(*bar, trMenu("File"));
    file->addAction(new ClosureMenuItem(
        trMenu("New Recording…"), QKeySequence(Qt::CTRL | Qt::Key_N),
        [] { RecordingFlow::shared().perform(Action::recorderOpen); }, file));
    file->addAction(new ClosureMenuItem(
        trMenu("All Recordings"), QKeySequence(Qt::CTRL | Qt::Key_O),
        [] { RecordingLibraryController::shared().show(std::nullopt); }, file));
    file->addSeparator();
    addActionItem(*file, trMenu("Close Window"),
                  "performClose:", QKeySequence(Qt::CTRL | Qt::Key_W),
                  [] { actOnActiveWindow([](QWidget& window) { window.close(); }); });

    // The Edit menu is the shell's own, moved over.
    std::unique_ptr<QMenuBar> shell = make();
    const QList<QAction*> shellItems = shell->actions();
    for (qsizetype i = 1; i < shellItems.size(); ++i) {
        QMenu* menu = shellItems[i]->menu();
        shell->removeAction(shellItems[i]);
        menu->setParent(bar.get(), menu->windowFlags());
        bar->addMenu(menu);
    }

    QMenu* window = addSubmenu(*bar, trMenu("Window"));
    addActionItem(*window, trMenu("Minimize"),
                  "performMiniaturize:", QKeySequence(Qt::CTRL | Qt::Key_M),
                  [] { actOnActiveWindow([](QWidget& w) { w.showMinimized(); }); });
    // The Mac's word for it on the Mac, a PC's elsewhere.
    addActionItem(*window, SystemWords::onMac() ? trMenu("Zoom") : trMenu("Maximize"),
                  "performZoom:", QKeySequence(), [] {
        actOnActiveWindow([](QWidget& w) { w.isMaximized() ? w.showNormal() : w.showMaximized(); });
    });
    listOpenWindows(*window);
    return bar;
}

void shareKeysWithEveryWindow(QMenuBar& bar)
{
    new WindowKeys(bar);
}

} // namespace MainMenu
