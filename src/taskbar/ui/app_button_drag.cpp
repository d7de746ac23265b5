/*
 * Turns mouse and drop events on the taskbar's buttons and on the bar into calls on TaskbarDrag,
 * and moves the buttons to match. A filter attached to a button handles its dragging and the files
 * dropped on it; the bar's filter has no button, takes file drops and slides the row when
 * TaskbarDrag changes. While buttons are displaced, a dynamic property on each keeps its place in
 * the row, and the frames given to TaskbarDrag are built from that place. A drag needs a left
 * press first, then a move past the drag distance.
 */
#include "taskbar/ui/app_button_drag.h"

#include "taskbar/bar_hover_card.h"
#include "taskbar/taskbar_drag.h"
#include "taskbar/taskbar_model.h"
#include "taskbar/ui/taskbar_buttons.h"
#include "taskbar/ui/taskbar_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPropertyAnimation>

#include <algorithm>

namespace {

// Where a button stands in the row before any slide.
constexpr char homeProperty[] = "tavelinDragHome";
constexpr int slideMilliseconds = 260;

// Built from the places in the row, not the drawn positions: otherwise the slides that a drag
// causes would alter the frames its drop place is worked out from.
TaskbarDrag::Frames buttonFrames(const TaskbarView& view)
{
    TaskbarDrag::Frames frames;
    for (TaskbarIconButton* button : view.appButtons())
        frames.insert(button->app().id,
                      QRectF(QPointF(AppButtonDrag::placeInRow(*button)), QSizeF(button->size())));
    return frames;
}

// Slides the button to `to`. Going `home`, its place in the row is forgotten once it is there:
// until then its frames are still those of that place.
void slideTo(QWidget& widget, QPoint to, bool home = false)
{
    // The property is cleared only while it still equals this slide's target, so a different home
    // recorded since then survives.
    const auto arrived = [&widget, to, home] {
        if (home && widget.property(homeProperty) == QVariant(to))
            widget.setProperty(homeProperty, QVariant());
    };
    // Nothing to animate, but the home must still be forgotten, so the end step runs directly.
    if (widget.pos() == to) {
        arrived();
        return;
    }
    // Without a start value Qt begins at the current position, so a button caught halfway through
    // a slide does not jump.
    auto* animation = new QPropertyAnimation(&widget, "pos", &widget);
    animation->setDuration(slideMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(to);
    // Qt emits finished only for a slide that ran to its end. A later animation of the same
    // property stops this one, and the home then stays recorded.
    QObject::connect(animation, &QAbstractAnimation::finished, &widget, arrived);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Only file locations are offered to the buttons and the bar.
bool offersFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    // One local file among the locations is enough; a drop then passes the whole list on.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

// The watched object is the parent, so the filter is destroyed with it. The view and the model are
// held by reference and must outlive it.
AppButtonDrag::AppButtonDrag(QObject& watched, TaskbarIconButton* button, TaskbarView& view,
                             TaskbarModel& model)
    : QObject(&watched), button_(button), view_(view), model_(model)
{
}

QPoint AppButtonDrag::placeInRow(const QWidget& button)
{
    const QVariant home = button.property(homeProperty);
    return home.isValid() ? home.toPoint() : button.pos();
}

void AppButtonDrag::attach(TaskbarIconButton& button, TaskbarView& view, TaskbarModel& model)
{
    button.setAcceptDrops(true);
    button.installEventFilter(new AppButtonDrag(button, &button, view, model));
}

void AppButtonDrag::attachToBar(TaskbarView& view, TaskbarModel& model)
{
    view.setAcceptDrops(true);
    auto* handler = new AppButtonDrag(view, nullptr, view, model);
    view.installEventFilter(handler);
    // Only the bar's handler listens, so a change slides the row once and not once per button.
    connect(&TaskbarDrag::of(model), &TaskbarDrag::changed, handler, &AppButtonDrag::slideButtons);
}

void AppButtonDrag::slideButtons()
{
    const TaskbarDrag& drag = TaskbarDrag::of(model_);
    for (TaskbarIconButton* button : view_.appButtons()) {
        const QVariant stored = button->property(homeProperty);
        if (!drag.state()) {
            if (stored.isValid())
                slideTo(*button, stored.toPoint(), true);
            continue;
        }
        // The dragged button follows the pointer in eventFilter; a slide here would pull it away.
        if (drag.state()->appID == button->app().appID())
            continue;
        // The first slide records the current position; later ones must reuse it, since pos() then
        // includes the slide. With a home of 100 and a slide of 48 the button goes to 148, and a
        // later slide of 0 brings it back to 100.
        const QPoint home = stored.isValid() ? stored.toPoint() : button->pos();
        button->setProperty(homeProperty, home);
        slideTo(*button, home + QPoint(qRound(drag.slide(button->app(), view_.panelKey())), 0));
    }
}

bool AppButtonDrag::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* asked = static_cast<QDropEvent*>(event);
        if (!offersFiles(asked->mimeData()))
            return false;
        // Qt delivers the drop only where the drag was accepted, so both entering and moving
        // answer here.
        asked->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* dropped = static_cast<QDropEvent*>(event);
        if (!offersFiles(dropped->mimeData()))
            return false;
        // No target means the files fell on the bar itself.
        const std::optional<TaskbarApp> target =
            button_ ? std::optional<TaskbarApp>(button_->app()) : std::nullopt;
        if (TaskbarDrag::of(model_).handleFileDrop(dropped->mimeData()->urls(), target))
            dropped->acceptProposedAction();
        else
            dropped->ignore();
        return true;
    }
    default:
        break;
    }
    // The bar's handler stops here: what follows concerns a button's own mouse events.
    if (!button_ || watched != button_)
        return false;

    TaskbarDrag& drag = TaskbarDrag::of(model_);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            // Kept in the view's coordinates, because the button moves under the pointer during a
            // drag and its own coordinates would move along. The home comes from placeInRow, as
            // the button may still be sliding when it is pressed.
            pressedAt_ = view_.mapFromGlobal(press->globalPosition().toPoint());
            home_ = placeInRow(*button_);
        }
        // The press goes on to the button, so an ordinary click still works.
        return false;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (!pressedAt_ || !(move->buttons() & Qt::LeftButton))
            return false;
        const QPoint at = view_.mapFromGlobal(move->globalPosition().toPoint());
        if (!dragging_) {
            const QPoint moved = at - *pressedAt_;
            // Squared lengths are compared, which needs no root: if the distance were 4, a move of
            // (3, 2) gives 13 and waits, while (3, 3) gives 18 and starts the drag.
            if (QPoint::dotProduct(moved, moved) < dragDistance * dragDistance)
                return false;
            dragging_ = true;
            // Its frames stay those of its place in the row while it follows the pointer.
            button_->setProperty(homeProperty, home_);
            // The button saw the press and would look held down throughout the drag. Since the
            // release that ends a drag is consumed below, no click follows either.
            button_->setDown(false);
            button_->raise();
            BarHoverCard::shared().hide();
            drag.beginDrag(button_->app(), view_.panelKey(), pressedAt_->x(), buttonFrames(view_));
        }
        // Only x follows the pointer: with a home x of 100, a press at 110 and the pointer at 150,
        // the button stands at 140.
        button_->move(home_.x() + at.x() - pressedAt_->x(), home_.y());
        drag.dragMoved(at.x());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() != Qt::LeftButton)
            return false;
        pressedAt_.reset();
        // Without a drag the release passes on to the button, which completes its click.
        if (!dragging_)
            return false;
        dragging_ = false;
        const double x = view_.mapFromGlobal(release->globalPosition().toPoint()).x();
        const TaskbarApp app = button_->app();
        const std::optional<TaskbarDrag::Place> place =
            drag.dropPlace(app, x, buttonFrames(view_));
        // The button goes back to its old place in both cases; a new order is left to finishDrag,
        // which is told what the entry should stand before.
        slideTo(*button_, home_, true);
        if (place)
            drag.finishDrag(app, place->before);
        else
            drag.cancel();
        return true;
    }
    default:
        return false;
    }
}
