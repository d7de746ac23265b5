#pragma once

#include "markup/annotation_style.h"
#include "markup/rich_text.h"
#include "markup/snap_shape.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

// What an annotation is. Five kinds carry a payload in the annotation's fields: text (text),
// counter (number), emoji (emoji), image (image) and shape (shape).
enum class AnnotationKind {
    text,
    counter,
    emoji,
    image,
    shape,
    pen,
    highlighter,
    arrow,
    rectangle,
    ellipse,
    blur,
    spotlight,
    magnifier,
};

// One drawing over the picture, a value. Geometry is in picture pixels, origin at the top-left
// corner, y growing downward; the rotation is in radians about the centre of frame(), positive
// turning clockwise on screen.
//
// The points by kind: text, image, rectangle, ellipse, blur, spotlight and non-freehand shapes:
// first and last are opposite corners; counter: first is the centre; emoji: first is the
// top-left corner; pen, highlighter and freehand shapes: the stroke; arrow: tail then head;
// magnifier: the centre, then a point on the rim.
struct Annotation {
    AnnotationKind kind = AnnotationKind::rectangle;
    QList<QPointF> points;
    QColor color;
    // Line width; a counter's badge scale, an emoji's font size / 10, a blur's block size.
    double width = 4;
    AnnotationStyle style;
    bool hidden = false;
    double rotation = 0;
    // A library shape's adjustment values; empty for the defaults and for other kinds.
    QList<double> adjustments;

    // Payloads (implicitly shared, so copies of an annotation share them).
    RichText text; // text: its characters and attribute runs, sizes in picture pixels
    qint64 number = 0;
    QString emoji;
    QImage image;
    SnapShape shape = SnapShape::rightArrow;

    // The rectangle spanned by the first and last point (zero without points).
    QRectF rect() const;
    // The rectangle that handles and the rotation refer to.
    QRectF frame() const;
    // The rectangle the annotation paints, unrotated.
    QRectF bounds() const;
    // bounds() after the rotation about the centre of frame().
    QRectF turnedBounds() const;
    // A picture point in the annotation's unrotated space, and back.
    QPointF local(QPointF point) const;
    QPointF world(QPointF point) const;
    // A library shape's outline from its points, rect() and adjustments (empty for other kinds).
    QPainterPath shapeOutline() const;
    // The counter badge's radius.
    double counterRadius() const;
};

// The text box being typed in.
struct TextEditState {
    // This edit's identity: a new one for each edit started.
    QUuid id = QUuid::createUuid();
    // The index of the text annotation being edited; nothing for a new text box.
    std::optional<qsizetype> index;
    // The box, in picture pixels.
    QRectF rect;
    RichText text;
    // What the text annotation will carry.
    QColor color;
    double width = 4;
};
