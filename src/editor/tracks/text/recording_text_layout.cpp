/*
 * Splits the normalised content at line breaks, measures each line, stacks the lines into a block
 * and widens that block by the background's inset into a box. The constructor does all of this in
 * one go, so a finished layout is plain numbers that place can put into a frame and anchor can
 * turn back into fractions. Measuring goes through one shared image of fixed resolution, so widths
 * don't follow the screen's scale. place and anchor undo each other for a text that isn't a card,
 * as long as the anchor lies inside the frame and the frame is at least a pixel each way.
 */
#include "editor/tracks/text/recording_text_layout.h"

#include "editor/tracks/text/recording_text_fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

// Insets are fractions of the font size, for one side: at 40 px a pill adds 28 px left and right
// and 11.2 px above and below.
QSizeF insetOf(RecordingTextLook::Background background)
{
    switch (background) {
    case RecordingTextLook::Background::none:
        break;
    case RecordingTextLook::Background::box:
        return {0.45, 0.28};
    case RecordingTextLook::Background::pill:
        return {0.7, 0.28};
    case RecordingTextLook::Background::marker:
        return {0.16, 0.06};
    }
    return {0, 0};
}

bool blank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

const QPaintDevice* RecordingTextLayout::device()
{
    // Built once on first use and kept for the whole run, so the returned pointer stays valid for
    // metrics made later.
    static const QImage measure = [] {
        QImage made(1, 1, QImage::Format_ARGB32_Premultiplied);
        made.setDotsPerMeterX(dotsPerMeter);
        made.setDotsPerMeterY(dotsPerMeter);
        return made;
    }();
    return &measure;
}

double RecordingTextLayout::measure(const QString& text, const QFont& font)
{
    qsizetype end = text.size();
    // horizontalAdvance counts trailing spaces, which would push a centred or right-aligned line
    // off its visible edge.
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    const double width = QFontMetricsF(font, const_cast<QPaintDevice*>(device())).horizontalAdvance(text.left(end));
    return std::isfinite(width) ? std::max(width, 0.0) : 0.0;
}

QString RecordingTextLayout::Line::prefix(int count) const
{
    if (count <= 0)
        return {};
    if (count >= int(ends.size()))
        return text;
    // The offsets come from grapheme boundaries, so a cut never splits a surrogate pair or a
    // letter from its combining marks.
    return text.left(ends[std::size_t(count - 1)]);
}

RecordingTextLayout::RecordingTextLayout(const QString& content, const RecordingTextLook& stored, QSizeF frame)
    : look(stored.cleaned())
{
    // A side of at least 1 keeps the font size positive for an empty frame. A look size of 54
    // gives 54 px in a 1920×1080 frame and 18 px in a 640×360 one.
    const double side = std::max(1.0, std::min(frame.width(), frame.height()));
    fontSize = std::max(1.0, side * look.size / 1080);
    const QFont mainFont = RecordingTextFonts::font(look.font, look.weight, fontSize);
    // Smaller lines after the first are never heavier than regular; a lighter main weight is kept.
    const QFont roleFont = look.roleSize < 1
                               ? RecordingTextFonts::font(look.font, std::min(0.0, look.weight), look.roleSize * fontSize)
                               : mainFont;
    const QString normal = recordingTextLines(content);
    characterCount = recordingTextCharacters(normal);

    int start = 0;
    double y = 0;
    const QStringList parts = normal.split(u'\n');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        Line line;
        line.text = parts.at(i);
        line.font = i == 0 ? mainFont : roleFont;
        line.fontSize = i == 0 ? fontSize : (look.roleSize < 1 ? look.roleSize * fontSize : fontSize);
        const RecordingColour colour = i > 0 && look.roleColour ? *look.roleColour : look.colour;
        line.colour = QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue), float(colour.alpha));
        const double kerning = line.fontSize * look.letterSpacing;
        line.font.setLetterSpacing(QFont::AbsoluteSpacing, kerning);
        line.font.setKerning(true);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line.text);
        // toNextBoundary returns -1 past the end, which stops the loop; an empty line gets no
        // offsets and so counts no characters.
        for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
            line.ends.push_back(int(at));
        line.first = start;
        line.last = start + int(line.ends.size());
        double width = measure(line.text, line.font);
        // Letter spacing also follows the last character, so one step is taken off to centre the
        // visible glyphs. A blank line measured nothing and has none to take off.
        if (!blank(line.text))
            width -= kerning;
        line.width = finiteOr(std::max(width, 0.0), 0);
        const QFontMetricsF metrics(line.font, const_cast<QPaintDevice*>(device()));
        const double step = look.lineHeight * line.fontSize;
        // Spare height is split evenly above and below the glyphs: a step of 60 with ascent 38 and
        // descent 10 puts the baseline at 6 + 38 = 44.
        line.origin.setY(y + (step - metrics.ascent() - metrics.descent()) * 0.5 + metrics.ascent());
        // The extra one steps over the line break, which belongs to no line.
        start = line.last + 1;
        y += step;
        lines.push_back(std::move(line));
    }
    double widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, line.width);
    block = QSizeF(widest, y);
    // Alignment needs the widest line, so it waits until every line has been measured.
    for (Line& line : lines) {
        switch (look.alignment) {
        case RecordingTextLook::Alignment::left:
            line.origin.setX(0);
            break;
        case RecordingTextLook::Alignment::centre:
            line.origin.setX((widest - line.width) * 0.5);
            break;
        case RecordingTextLook::Alignment::right:
            line.origin.setX(widest - line.width);
            break;
        }
    }
    const QSizeF fraction = insetOf(look.background);
    inset = QSizeF(fraction.width() * fontSize, fraction.height() * fontSize);
    box = QSizeF(block.width() + 2 * inset.width(), block.height() + 2 * inset.height());
}

QRectF RecordingTextLayout::place(const RecordingText& text, QSizeF size, QSizeF frame)
{
    const double w = size.width(), h = size.height();
    if (text.isCard())
        return {frame.width() * 0.5 - w * 0.5, frame.height() * 0.5 - h * 0.5, w, h};
    double x = frame.width() * finiteOr(text.x, 0.5);
    const double middle = frame.height() * finiteOr(text.y, 0.5);
    // The anchor is the box's left edge, centre or right edge. With x 0.5 in a frame 1920 wide, a
    // box 400 wide starts at 960, 760 or 560.
    switch (text.look.alignment) {
    case RecordingTextLook::Alignment::left:
        break;
    case RecordingTextLook::Alignment::centre:
        x -= w * 0.5;
        break;
    case RecordingTextLook::Alignment::right:
        x -= w;
        break;
    }
    return {x, middle - h * 0.5, w, h};
}

QRectF RecordingTextLayout::boxIn(const RecordingText& text, QSizeF frame)
{
    return place(text, RecordingTextLayout(text.content, text.look, frame).box, frame);
}

QPointF RecordingTextLayout::anchor(const QRectF& rect, RecordingTextLook::Alignment alignment, QSizeF frame)
{
    double x = rect.center().x();
    if (alignment == RecordingTextLook::Alignment::left)
        x = rect.left();
    else if (alignment == RecordingTextLook::Alignment::right)
        x = rect.right();
    // The floor of 1 avoids dividing by an empty frame's zero size.
    const double fx = x / std::max(frame.width(), 1.0);
    const double fy = rect.center().y() / std::max(frame.height(), 1.0);
    return {std::isfinite(fx) ? std::clamp(fx, 0.0, 1.0) : 0.0, std::isfinite(fy) ? std::clamp(fy, 0.0, 1.0) : 0.0};
}
