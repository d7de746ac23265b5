/*
 * Picks the icon name and the short label that represent an annotation in a list. Both entry
 * points switch on the annotation's kind, and some kinds look further, at the shape, the arrow
 * style or the redact flag. Fixed labels go through one translation helper, while text annotations
 * are trimmed and shortened to make their own label. Nothing is stored between calls.
 */
#include "markup/layer_labels.h"

#include "markup/annotation.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace LayerLabels {

namespace {

// Named shapes get their own icon. The rest are split by section: the remaining ones in the arrows
// section show a block arrow, and everything else, such as brackets and braces, a diagonal line. A
// newly added shape therefore gets an icon without a change here.
QString shapeSymbol(SnapShape shape)
{
    switch (shape) {
    case SnapShape::arrow:
    case SnapShape::doubleArrow:
    case SnapShape::elbowArrow:
    case SnapShape::elbowDoubleArrow:
    case SnapShape::curvedArrow:
    case SnapShape::curvedDoubleArrow:
    case SnapShape::markerArrow:
        return QStringLiteral("arrow.up.right");
    case SnapShape::freeform:
    case SnapShape::scribble:
        return QStringLiteral("scribble");
    case SnapShape::speechBubble:
    case SnapShape::ovalBubble:
        return QStringLiteral("bubble.left");
    case SnapShape::roundedBox:
        return QStringLiteral("rectangle");
    case SnapShape::triangle:
        return QStringLiteral("triangle");
    case SnapShape::star:
        return QStringLiteral("star");
    case SnapShape::check:
        return QStringLiteral("checkmark");
    case SnapShape::cross:
        return QStringLiteral("xmark");
    default:
        return SnapShapes::section(shape) == ShapeSection::arrows
                   ? QStringLiteral("arrowshape.right.fill")
                   : QStringLiteral("line.diagonal");
    }
}

// The context must match the one in the QT_TRANSLATE_NOOP marks at the callers. Those marks let
// the translation tools find the literals, which can't be extracted from a variable passed here.
QString layerText(const char* text)
{
    return QCoreApplication::translate("LayerLabels", text);
}

// The first `count` characters as the reader sees them (an emoji or an accented letter made
// of several code points counts once and is never cut apart).
QString firstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    // The count goes up only when a boundary was found. With count 2, "abc" stops at position 2
    // and gives "ab"; with count 30 the finder runs out after three, seen stays below count and
    // the text is returned whole.
    while (seen < count && finder.toNextBoundary() != -1)
        ++seen;
    return seen < count ? text : text.left(finder.position());
}

// Outer white space goes first, so leading blank lines don't use up the limit. Each inner newline
// then becomes one space: " Buy\nmilk " gives "Buy milk". Text of nothing but white space falls
// back to the translated word "Text". A cut label gets no ellipsis.
QString textLabel(const QString& text)
{
    QString line = text.trimmed();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (line.isEmpty())
        return layerText(QT_TRANSLATE_NOOP("LayerLabels", "Text"));
    return firstCharacters(line, 30);
}

} // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// kind added later.
QString symbol(const Annotation& annotation)
{
    switch (annotation.kind) {
    case AnnotationKind::text:
        return QStringLiteral("textformat");
    case AnnotationKind::counter:
        return QStringLiteral("1.circle");
    case AnnotationKind::emoji:
        return QStringLiteral("face.smiling");
    case AnnotationKind::image:
        return QStringLiteral("photo");
    case AnnotationKind::shape:
        return shapeSymbol(annotation.shape);
    case AnnotationKind::pen:
        return QStringLiteral("pencil.tip");
    case AnnotationKind::highlighter:
        return QStringLiteral("highlighter");
    // A plain line is an arrow annotation with the line style, not a kind of its own. The label
    // below tests the same field, so icon and label must change together.
    case AnnotationKind::arrow:
        return annotation.style.arrow == AnnotationStyle::Arrow::line
                   ? QStringLiteral("line.diagonal")
                   : QStringLiteral("arrow.up.right");
    case AnnotationKind::rectangle:
        return QStringLiteral("rectangle");
    case AnnotationKind::ellipse:
        return QStringLiteral("circle");
    // One kind covers both effects; the redact flag alone decides between a solid box and a blur
    // grid.
    case AnnotationKind::blur:
        return annotation.style.redact ? QStringLiteral("rectangle.fill")
                                       : QStringLiteral("square.grid.3x3.fill");
    case AnnotationKind::spotlight:
        return QStringLiteral("flashlight.on.fill");
    case AnnotationKind::magnifier:
        return QStringLiteral("plus.magnifyingglass");
    }
    // Only a kind value outside the cases above gets here.
    return QStringLiteral("line.diagonal");
}

QString name(const Annotation& annotation)
{
    switch (annotation.kind) {
    case AnnotationKind::text:
        return textLabel(annotation.text.text);
    case AnnotationKind::counter:
        // The number is filled in after translation, so a translation can place %1 wherever its
        // grammar needs it.
        return QCoreApplication::translate("LayerLabels", "Number %1").arg(annotation.number);
    case AnnotationKind::emoji:
        // Used as it is, without the trimming or the length limit that text gets; an empty emoji
        // gives an empty label.
        return annotation.emoji;
    case AnnotationKind::image:
        return layerText(QT_TRANSLATE_NOOP("LayerLabels", "Image"));
    case AnnotationKind::shape:
        return SnapShapes::title(annotation.shape);
    case AnnotationKind::pen:
        return layerText(QT_TRANSLATE_NOOP("LayerLabels", "Pen"));
    case AnnotationKind::highlighter:
        return layerText(QT_TRANSLATE_NOOP("LayerLabels", "Highlighter"));
    case AnnotationKind::arrow:
        return annotation.style.arrow == AnnotationStyle::Arrow::line
                   ? layerText(QT_TRANSLATE_NOOP("LayerLabels", "Line"))
                   : layerText(QT_TRANSLATE_NOOP("LayerLabels", "Arrow"));
    case AnnotationKind::rectangle:
        return layerText(QT_TRANSLATE_NOOP("LayerLabels", "Box"));
    case AnnotationKind::ellipse:
        return layerText(QT_TRANSLATE_NOOP("LayerLabels", "Circle"));
    case AnnotationKind::blur:
        return annotation.style.redact ? layerText(QT_TRANSLATE_NOOP("LayerLabels", "Black box"))
                                       : layerText(QT_TRANSLATE_NOOP("LayerLabels", "Blur"));
    case AnnotationKind::spotlight:
        return layerText(QT_TRANSLATE_NOOP("LayerLabels", "Spotlight"));
    case AnnotationKind::magnifier:
        return layerText(QT_TRANSLATE_NOOP("LayerLabels", "Magnify"));
    }
    // An unlisted kind gets an empty label, though it still has an icon.
    return {};
}

} // namespace LayerLabels
