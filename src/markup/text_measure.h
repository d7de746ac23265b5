#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// How much room text takes, in pixels, laid out by Qt's text engine. Measuring needs the
// fonts of a graphical application; without one every size is empty.
namespace TextMeasure {

// Whether text can be measured and drawn here (a graphical application is running).
bool available();
// The text's own size, laid out without a width limit (lines broken only at line breaks).
QSizeF naturalSize(const QString& text, const QFont& font);
// The system font at that pixel size (an emoji's font).
QFont systemFont(double size);

} // namespace TextMeasure
