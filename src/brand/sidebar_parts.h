#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
class QRectF;

class QLabel;
class QWidget;

// The pieces the editor's sidebar panels are laid out with: sections under a small upper-case
// heading, captions and labelled rows in the secondary ink, and the value text beside a slider.
namespace SidebarParts {

// The secondary text colour of the widget's palette.
QColor secondaryInk(const QWidget* widget);
// A wrapping text in the caption style of its font, in the secondary ink.
QLabel* caption(const QString& text, QWidget* parent);
// A column 8 apart headed by `title` in upper case, 11 pixels, semibold, secondary ink; the
// section's content is added to its layout.
QWidget* section(const QString& title, QWidget* parent);
// `content` under a caption `title`, 2 apart.
QWidget* labelled(const QString& title, QWidget* content, QWidget* parent);
// A slider's value text: 44 wide, right-aligned, 11 pixels in digits of one width, in the
// secondary ink of `inked` (of `parent` when none is given).
QLabel* valueText(QWidget* parent, const QWidget* inked = nullptr);

// A control in the small size: its font a point smaller.
void smallControl(QWidget* control);
// A text field on the text background in a box of corner radius 6, ringed in the window's text
// colour at 15 %.
void roundedField(QWidget* field);

// A choice tile's face: a rounded box in `ink` at 6 %, or in the accent at 22 % with an accent
// outline when it is the one chosen.
void paintTileFace(QPainter& painter, const QRectF& rect, bool chosen, const QColor& ink);
// `font` at 10 pixels, shrunk so that `text` fits `room` down to `lowest` of that size.
QFont tileLabelFont(QFont font, const QString& text, double room, double lowest);
// Sets `font` to `pixels` high, a size between whole pixels too.
void setPixels(QFont& font, double pixels);
// The size of `font` in pixels, however it was set.
double pixelsOf(const QFont& font);

} // namespace SidebarParts
