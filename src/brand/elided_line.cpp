/*
 * Keeps the full text and works out the visible line at each paint from the width of that moment,
 * so resizing needs no stored result. Setting a text also renews the tooltip and the size hint.
 */
#include "brand/elided_line.h"

#include <QPainter>
#include <QTextDocument>

namespace {

// Past this many characters a text is cut before it is measured: no room shows more.
constexpr qsizetype longestShown = 1000;

} // namespace

ElidedLine::ElidedLine(Qt::TextElideMode mode, QWidget* parent) : QWidget(parent), mode_(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLine::setText(const QString& text)
{
    if (text_ == text)
        return;
    text_ = text;
    // The conversion escapes markup, so a text containing tags shows them literally in the tooltip
    // too.
    setToolTip(text_.isEmpty() ? QString()
                               : Qt::convertFromPlainText(text_.left(longestShown),
                                                          Qt::WhiteSpaceNormal));
    updateGeometry();
    update();
}

void ElidedLine::setColor(const QColor& color)
{
    color_ = color;
    update();
}

QString ElidedLine::shownText() const
{
    // Line breaks and tabs would draw as nothing: they show as spaces.
    QString line = text_;
    if (line.size() > longestShown) {
        // Keeps the first and last 500 characters, so that the end of a long path survives the
        // cut.
        line = mode_ == Qt::ElideMiddle
                   ? line.left(longestShown / 2) + QChar(0x2026) + line.right(longestShown / 2)
                   : line.left(longestShown);
    }
    // Each such character becomes one space, so the length stays the same.
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return fontMetrics().elidedText(line, mode_, width());
}

QSize ElidedLine::sizeHint() const
{
    const int wanted = fontMetrics().horizontalAdvance(text_.left(longestShown)) + 2;
    // A text 600 wide asks for 480; it shows more if the layout grants more.
    return {qMin(wanted, 480), fontMetrics().height()};
}

QSize ElidedLine::minimumSizeHint() const
{
    return {24, fontMetrics().height()};
}

void ElidedLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(color_.isValid() ? color_ : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}
