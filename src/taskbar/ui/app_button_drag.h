#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class QWidget;
class TaskbarIconButton;
class TaskbarModel;
class TaskbarView;

// Dragging an app button along its bar and dropping files on buttons and on the bar, over the
// model's `TaskbarDrag`. A press that moves 6 points or more becomes a drag (and no click): the
// button follows the pointer above its neighbours, which slide aside as the drag says; at the
// release the button lands in its place, or goes back when there is none. A drop of file
// locations on a button hands them to the drag with that entry, on the bar without one.
class AppButtonDrag final : public QObject {
    Q_OBJECT
public:
    // The distance a press must move to become a drag.
    static constexpr int dragDistance = 6;

    // Makes the button draggable and a drop target; the handler lives as the button's child.
    static void attach(TaskbarIconButton& button, TaskbarView& view, TaskbarModel& model);
    // Makes the bar a drop target and slides its buttons while one of them is dragged.
    static void attachToBar(TaskbarView& view, TaskbarModel& model);
    // Where the button stands in its row (its parent's coordinates), without the displacement
    // of a drag or a slide.
    static QPoint placeInRow(const QWidget& button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppButtonDrag(QObject& watched, TaskbarIconButton* button, TaskbarView& view,
                  TaskbarModel& model);
    void slideButtons();

    TaskbarIconButton* button_;
    TaskbarView& view_;
    TaskbarModel& model_;
    std::optional<QPoint> pressedAt_;
    QPoint home_;
    bool dragging_ = false;
};
