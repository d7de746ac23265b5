#pragma once

#include <QPointF>
#include <QWidget>

class QColor;
class QImage;
class QPainter;
class QPainterPath;

// Blurred shadows and glows under a shape, for the brand's styles.
namespace SoftShadow {

// Paints `shape`, moved by `offset`, in `color` and blurred so that it fades out over about
// `blurRadius` points, at the painter's resolution.
void paint(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal blurRadius,
           QPointF offset);
// The same for wide shadows under large pictures: blurred at a resolution where the blur spans a
// few pixels and drawn back up smoothly, so its cost hardly grows with the radius.
void paintReduced(QPainter& painter, const QPainterPath& shape, const QColor& color,
                  qreal blurRadius, QPointF offset);

// Blurs a premultiplied picture in place with a Gaussian of about that sigma in pixels (three
// box passes each way); beyond its edges the picture counts as clear.
void blur(QImage& image, qreal sigma);

// Whether translucent windows blend with what lies behind them here, so that a shadow can show.
bool blendsHere();

// A child widget that paints the panels' soft shadow under a rounded rectangle inset by `room`
// on every side: black at 30%, blurred over 8 points, 3 points down. It lets the mouse through.
class RoundedShadow final : public QWidget {
public:
    RoundedShadow(QWidget* parent, int room, qreal cornerRadius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int room_;
    qreal cornerRadius_;
};

// A frameless window kept on top that takes neither focus nor input and, where windows blend,
// paints a soft shadow under `shadowShape()`: black at 30%, blurred over `blurRadius`, moved by
// `offset`.
class ShadowWindow : public QWidget {
public:
    ShadowWindow(qreal blurRadius, QPointF offset);

protected:
    virtual QPainterPath shadowShape() const = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    qreal blurRadius_;
    QPointF offset_;
};

} // namespace SoftShadow
