/*
 * Checks the symbol and the name that LayerLabels gives an annotation. Both tests start from
 * layerOf(), change the fields that decide the label, and compare the result with a table row. The
 * first covers the kinds and their variants, and the second how the text of a text layer is
 * shortened to a name.
 */
#include "markup/annotation.h"
#include "markup/layer_labels.h"

#include <gtest/gtest.h>

namespace {

// The two points span a 10 x 10 area. Everything else keeps its default, so a kind passed on
// without changes shows its default label.
Annotation layerOf(AnnotationKind kind)
{
    Annotation a;
    a.kind = kind;
    a.points = {{0, 0}, {10, 10}};
    return a;
}

} // namespace

TEST(LayerLabels, EachKindHasItsSymbolAndName)
{
    struct Case {
        // Used only in failure messages, to tell apart rows that share a symbol or a label.
        const char* name;
        Annotation annotation;
        const char* symbol;
        QString label;
    };
    // Builds the annotation inside the table row, so each row shows the one field its label
    // depends on. The change is applied to a fresh annotation, and nothing carries over between
    // rows.
    const auto with = [](AnnotationKind kind, auto change) {
        Annotation a = layerOf(kind);
        change(a);
        return a;
    };
    const auto shape = [&](SnapShape s) {
        return with(AnnotationKind::shape, [s](Annotation& a) { a.shape = s; });
    };
    // Kind alone does not settle the label. An arrow whose style is line becomes "Line" with
    // another symbol, while a bold one is still "Arrow", and a blur set to redact becomes "Black
    // box". Shapes each have their own name but share symbols by family: curve, elbow, brace and
    // arc all use line.diagonal. A counter's number goes into the name, sign included, and its
    // symbol stays 1.circle whatever the number.
    const Case cases[] = {
        {"text",
         with(AnnotationKind::text, [](Annotation& a) { a.text = RichText::plain("Hello"); }),
         "textformat", "Hello"},
        {"counter", with(AnnotationKind::counter, [](Annotation& a) { a.number = 7; }), "1.circle",
         "Number 7"},
        {"negative counter", with(AnnotationKind::counter, [](Annotation& a) { a.number = -2; }),
         "1.circle", "Number -2"},
        {"emoji", with(AnnotationKind::emoji, [](Annotation& a) { a.emoji = "\U0001F600"; }),
         "face.smiling", QStringLiteral("\U0001F600")},
        {"image", layerOf(AnnotationKind::image), "photo", "Image"},
        {"pen", layerOf(AnnotationKind::pen), "pencil.tip", "Pen"},
        {"highlighter", layerOf(AnnotationKind::highlighter), "highlighter", "Highlighter"},
        {"arrow", layerOf(AnnotationKind::arrow), "arrow.up.right", "Arrow"},
        {"bold arrow",
         with(AnnotationKind::arrow,
              [](Annotation& a) { a.style.arrow = AnnotationStyle::Arrow::bold; }),
         "arrow.up.right", "Arrow"},
        {"plain line",
         with(AnnotationKind::arrow,
              [](Annotation& a) { a.style.arrow = AnnotationStyle::Arrow::line; }),
         "line.diagonal", "Line"},
        {"rectangle", layerOf(AnnotationKind::rectangle), "rectangle", "Box"},
        {"ellipse", layerOf(AnnotationKind::ellipse), "circle", "Circle"},
        {"blur", layerOf(AnnotationKind::blur), "square.grid.3x3.fill", "Blur"},
        {"black box", with(AnnotationKind::blur, [](Annotation& a) { a.style.redact = true; }),
         "rectangle.fill", "Black box"},
        {"spotlight", layerOf(AnnotationKind::spotlight), "flashlight.on.fill", "Spotlight"},
        {"magnifier", layerOf(AnnotationKind::magnifier), "plus.magnifyingglass", "Magnify"},
        {"notched arrow", shape(SnapShape::notchedArrow), "arrowshape.right.fill", "Notched arrow"},
        {"circular arrow", shape(SnapShape::circularArrow), "arrowshape.right.fill",
         "Circular arrow"},
        {"marker arrow", shape(SnapShape::markerArrow), "arrow.up.right", "Marker arrow"},
        {"elbow arrow", shape(SnapShape::elbowDoubleArrow), "arrow.up.right", "Elbow double arrow"},
        {"curve", shape(SnapShape::curve), "line.diagonal", "Curve"},
        {"elbow", shape(SnapShape::elbow), "line.diagonal", "Elbow connector"},
        {"brace", shape(SnapShape::leftBrace), "line.diagonal", "Left brace"},
        {"arc", shape(SnapShape::arc), "line.diagonal", "Arc"},
        {"scribble", shape(SnapShape::scribble), "scribble", "Scribble"},
        {"freeform", shape(SnapShape::freeform), "scribble", "Freeform shape"},
        {"bubble", shape(SnapShape::ovalBubble), "bubble.left", "Oval speech bubble"},
        {"rounded box", shape(SnapShape::roundedBox), "rectangle", "Rounded box"},
        {"triangle", shape(SnapShape::triangle), "triangle", "Triangle"},
        {"star", shape(SnapShape::star), "star", "Star"},
        {"tick", shape(SnapShape::check), "checkmark", "Tick"},
        {"cross", shape(SnapShape::cross), "xmark", "Cross"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayerLabels::symbol(c.annotation), QLatin1String(c.symbol)) << c.name;
        EXPECT_EQ(LayerLabels::name(c.annotation), c.label) << c.name;
    }
}

TEST(LayerLabels, TextIsOneTrimmedLineOfAtMostThirtyCharacters)
{
    struct Case {
        QString text;
        QString label;
    };
    const QString emoji = QStringLiteral("\U0001F44D\U0001F3FD"); // one character, four units
    // Line breaks inside the text become spaces, and blank space at the ends is dropped. Text with
    // nothing left falls back to "Text", so a layer never has an empty name.
    const Case cases[] = {
        {"  Hello\nworld  ", "Hello world"},
        {" \n\t  \n ", "Text"},
        {"", "Text"},
        {"\n\nfirst\nsecond\nthird\n", "first second third"},
        {QString(40, QLatin1Char('x')), QString(30, QLatin1Char('x'))},
        {QString(30, QLatin1Char('y')), QString(30, QLatin1Char('y'))},
        {QString(29, QLatin1Char('z')) + emoji + "tail", QString(29, QLatin1Char('z')) + emoji},
        {emoji.repeated(31), emoji.repeated(30)},
    };
    for (const Case& c : cases) {
        Annotation a = layerOf(AnnotationKind::text);
        a.text = RichText::plain(c.text);
        EXPECT_EQ(LayerLabels::name(a), c.label) << c.text.toStdString();
    }
}
