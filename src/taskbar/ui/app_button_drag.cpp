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

namespace {

// Where a button stands in the row before any slide.
constexpr char homeProperty[] = "tavelinDragHome";
constexpr int slideMilliseconds = 260;

TaskbarDrag::Frames buttonFrames(const TaskbarView& view)
{
    TaskbarDrag::Frames frames;
    for (TaskbarIconButton* button : view.appButtons()) {
        const QVariant home = button->property(homeProperty);
        const QPoint at = home.isValid() ? home.toPoint() : button->pos();
        frames.insert(button->app().id, QRectF(QPointF(at), QSizeF(button->size())));
    }
    return frames;
}

void slideTo(QWidget& widget, QPoint to)
{
    if (widget.pos() == to)
        return;
    auto* animation = new QPropertyAnimation(&widget, "pos", &widget);
    animation->setDuration(slideMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool offersUrls(const QMimeData* data)
{
    return data && data->hasUrls();
}

} // namespace

AppButtonDrag::AppButtonDrag(QObject& watched, TaskbarIconButton* button, TaskbarView& view,
                             TaskbarModel& model)
    : QObject(&watched), button_(button), view_(view), model_(model)
{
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
    connect(&TaskbarDrag::of(model), &TaskbarDrag::changed, handler, &AppButtonDrag::slideButtons);
}

void AppButtonDrag::slideButtons()
{
    const TaskbarDrag& drag = TaskbarDrag::of(model_);
    for (TaskbarIconButton* button : view_.appButtons()) {
        const QVariant stored = button->property(homeProperty);
        if (!drag.state()) {
            if (stored.isValid()) {
                slideTo(*button, stored.toPoint());
                button->setProperty(homeProperty, QVariant());
            }
            continue;
        }
        if (drag.state()->appID == button->app().appID())
            continue;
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
        if (!offersUrls(asked->mimeData()))
            return false;
        asked->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* dropped = static_cast<QDropEvent*>(event);
        if (!offersUrls(dropped->mimeData()))
            return false;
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
    if (!button_ || watched != button_)
        return false;

    TaskbarDrag& drag = TaskbarDrag::of(model_);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            pressedAt_ = view_.mapFromGlobal(press->globalPosition().toPoint());
            home_ = button_->pos();
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (!pressedAt_ || !(move->buttons() & Qt::LeftButton))
            return false;
        const QPoint at = view_.mapFromGlobal(move->globalPosition().toPoint());
        if (!dragging_) {
            const QPoint moved = at - *pressedAt_;
            if (QPoint::dotProduct(moved, moved) < dragDistance * dragDistance)
                return false;
            dragging_ = true;
            button_->setDown(false);
            button_->raise();
            BarHoverCard::shared().hide();
            drag.beginDrag(button_->app(), view_.panelKey(), pressedAt_->x(), buttonFrames(view_));
        }
        button_->move(home_.x() + at.x() - pressedAt_->x(), home_.y());
        drag.dragMoved(at.x());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() != Qt::LeftButton)
            return false;
        pressedAt_.reset();
        if (!dragging_)
            return false;
        dragging_ = false;
        const double x = view_.mapFromGlobal(release->globalPosition().toPoint()).x();
        const TaskbarApp app = button_->app();
        const std::optional<TaskbarDrag::Place> place =
            drag.dropPlace(app, x, buttonFrames(view_));
        slideTo(*button_, home_);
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
