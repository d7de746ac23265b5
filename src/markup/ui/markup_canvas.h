#pragma once

#include "markup/annotation.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class MarkupModel;
class MarkupTextEditor;

// The interactive surface of the markup editor: paints the picture and its annotations at the
// view's scale, turns each press-drag-release into the current tool's action on the model,
// keeps the cursor in step with what lies under the pointer, and hosts the inline text editor
// while a text is typed. Gesture points are in view points (origin top left, y down) and reach
// the model divided by the scale. The picture and its annotations are painted once into a
// cache at the view's size and reused until the model, the scale or the size changes; the
// gesture's draft and the selection's outlines are painted over it. Main thread only.
class MarkupCanvas final : public QWidget {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::milliseconds()>;

    explicit MarkupCanvas(MarkupModel& model, QWidget* parent = nullptr);
    ~MarkupCanvas() override;

    double scale() const { return scale_; }
    // View points per picture pixel; the canvas resizes itself to the picture at that scale.
    void setScale(double scale);
    // The time that arms a double click (a monotonic clock unless a test sets its own).
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // One change event of a drag: its start and current place, and the keys held at that event
    // (Shift at the press adds to the selection; held while turning, it turns in 15° steps).
    void changed(QPointF start, QPointF current, Qt::KeyboardModifiers modifiers = {});
    // The end of a drag at `end`.
    void ended(QPointF start, QPointF end);
    // Drops the gesture under way (the window closes, the pointer is taken away): nothing of
    // it is added, and a move or resize stays where it is.
    void cancelGesture();
    bool gestureActive() const { return dragging_; }
    // The cursor for a place on the canvas.
    Qt::CursorShape hoverCursor(QPointF point) const;
    // The rectangle being dragged out with the text tool, in picture pixels.
    const std::optional<QRectF>& textBox() const { return textBox_; }
    // The text view of the text being typed, if one is open.
    MarkupTextEditor* textEditor() const;

    // Paints the whole canvas into `painter`, whose user space is view points.
    void render(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void pictureOrAnnotationsChanged();
    void syncEditor();
    void placeEditor();
    void paintPicture(QPainter& painter);
    void paintOverlays(QPainter& painter);
    Annotation newAnnotation(AnnotationKind kind, const QList<QPointF>& points, bool toolStyle) const;
    static QRectF spanned(QPointF a, QPointF b);
    QRectF ratioCrop(QPointF start, QPointF current, double ratio) const;

    MarkupModel& model_;
    double scale_ = 1;
    Clock clock_;
    // The gesture.
    bool dragging_ = false;
    bool swallow_ = false;
    std::optional<qsizetype> pickedText_;
    struct Tap {
        std::chrono::milliseconds time;
        QPointF point;
    };
    std::optional<Tap> lastTap_;
    std::optional<QRectF> textBox_;
    std::optional<QPointF> pressAt_;
    // The picture with its annotations at the current scale, and what it was made from.
    QImage cache_;
    bool cacheValid_ = false;
    QImage pictureCache_;
    qint64 pictureKey_ = 0;
    QPointer<MarkupTextEditor> editor_;
    bool makingEditor_ = false;
};
