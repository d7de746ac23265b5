#pragma once

#include <QFont>

// The suite's text sizes. The layouts give their spacings, insets and text sizes in the same
// unit, a pixel at the screen's scale, so a text size is a pixel size here: measured in
// typographic points it would grow by the screen's dots per inch over 72 against the insets
// around it. The sizes the layouts give by number are these; a view that names a style of its own
// body font takes it from `TextStyles`.
namespace BrandFonts {

// `base` (the application's font when none is given) `size` pixels high in `weight`.
QFont system(double size, QFont::Weight weight = QFont::Normal, QFont base = QFont());
// The headline style over a body of 13: 13, bold.
QFont headline(QFont base = QFont());
// The caption style over a body of 13: 11.
QFont caption(QFont base = QFont());
// The monospaced variant of `font`: the system's fixed font at its size and weight.
QFont monospaced(const QFont& font);
// `font`, or the fixed font at its size and weight where its digits are not all of one width,
// so that figures keep their places as they change and line up in columns.
QFont equalDigits(const QFont& font);

} // namespace BrandFonts
