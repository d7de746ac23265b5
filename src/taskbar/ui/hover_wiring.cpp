/*
 * Connects the shared hover, peek and middle click objects once, and undoes the connections when
 * the application is about to quit. One event filter on the application reports menus to the card;
 * another on each followed button keeps its frame current in the tracker. The application object
 * must exist before the first install, as it owns the menu filter and carries the quit handler.
 */
#include "taskbar/ui/hover_wiring.h"

#include "core/taskbar_middle_click.h"
#include "taskbar/bar_hover_card.h"
#include "taskbar/hover_tracking.h"
#include "taskbar/taskbar_peek.h"
#include "taskbar/ui/app_button_drag.h"
#include "taskbar/ui/hover_card_view.h"
#include "taskbar/ui/peek_window.h"
#include "taskbar/ui/taskbar_controller.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace {

// Tells the hover card when one of the program's menus shows or goes.
class MenuWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    // Sees the events of the whole program, so the cheap type test comes first and nothing is ever
    // held back. A submenu closing under an open parent leaves the parent as the active popup and
    // ends nothing, so several menuBegan calls can come before one menuEnded.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
            qobject_cast<QMenu*>(watched)) {
            if (event->type() == QEvent::Show)
                BarHoverCard::shared().menuBegan();
            else if (!QApplication::activePopupWidget() ||
                     QApplication::activePopupWidget() == watched)
                BarHoverCard::shared().menuEnded();
        }
        return false;
    }
};

// Reports one app button's frame to the hover tracking.
class ButtonFrames final : public QObject {
public:
    // Being the button's child, the object goes with it. The first report is made here, as a
    // button already in place may send no event for a while.
    ButtonFrames(QWidget* button, QString id, QString key)
        : QObject(button), button_(button), id_(std::move(id)), key_(std::move(key))
    {
        button->installEventFilter(this);
        report();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
            event->type() == QEvent::Show)
            report();
        return false;
    }

private:
    // The frame of the button's place in the row: a drag or a slide does not move it.
    void report()
    {
        const QWidget* row = button_->parentWidget();
        const QPoint place = AppButtonDrag::placeInRow(*button_);
        // A row at (8, 4) in the window with the button's place at (50, 0) gives (58, 4). A button
        // without a parent uses its place as it is.
        const QPoint origin = row ? row->mapTo(button_->window(), place) : place;
        HoverTracker::shared().setFrame(QRectF(origin, QSizeF(button_->size())), id_, key_);
    }

    QWidget* button_;
    QString id_;
    QString key_;
};

} // namespace

namespace TaskbarHover {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    // The flag is not cleared at the end, so a later call does not put anything back.
    installed = true;
    auto* peek = new TaskbarPeek;
    peek->setSurfaceFactory([] { return std::make_unique<PeekWindow>(); });
    WindowPeek::install(peek);

    BarHoverCard& card = BarHoverCard::shared();
    card.setSurfaceFactory(
        [](BarHoverCard& owner) { return std::make_unique<HoverCardWindow>(owner); });
    HoverTracker& tracker = HoverTracker::shared();
    tracker.setListener(&card);
    tracker.setDisplayOf(
        [](const QString& key) { return TaskbarController::shared().display(key); });
    BarMiddleClick::shared().setCard(&card);
    TaskbarMiddleClick::install(&BarMiddleClick::shared());

    auto* menus = new MenuWatch(qApp);
    qApp->installEventFilter(menus);
    // The windows go while the application still runs.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [peek] {
        // The users are disconnected first and the peek is uninstalled before it is deleted, so no
        // shared object is left pointing at it.
        TaskbarMiddleClick::install(nullptr);
        HoverTracker::shared().setListener(nullptr);
        BarMiddleClick::shared().setCard(nullptr);
        BarHoverCard::shared().releaseSurface();
        WindowPeek::install(nullptr);
        delete peek;
    });
}

void follow(QWidget* button, const QString& id, const QString& panelKey)
{
    // The button owns the new object. A second call for the same button adds another reporter
    // beside the first.
    new ButtonFrames(button, id, panelKey);
}

} // namespace TaskbarHover
