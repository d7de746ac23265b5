/*
 * Keeps rich text as a string plus runs of attributes, reads font styles out of stored font names,
 * and lays the text out for measuring and drawing. Edits go through append and apply, which both
 * end in normalise so that the runs keep covering the text in order. height, naturalSize and draw
 * share layParagraphs, which cuts the text at line breaks and builds one QTextLayout per
 * paragraph; the callers then stack the paragraphs by height. That sharing is what keeps measured
 * and drawn text in agreement.
 */
#include "markup/rich_text.h"

#include "markup/text_measure.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The style words a font name may end with after its last hyphen.
struct FontStyleName {
    const char* name;
    bool bold;
    bool semibold;
    bool italic;
};

constexpr FontStyleName fontStyleNames[] = {
    {"Regular", false, false, false}, {"Bold", true, false, false},
    {"Italic", false, false, true},   {"BoldItalic", true, false, true},
    {"Oblique", false, false, true},  {"BoldOblique", true, false, true},
    {"Semibold", false, true, false}, {"SemiboldItalic", false, true, true},
    {"Medium", false, false, false},  {"Light", false, false, false},
};

// Compares what follows the last hyphen, exactly and case-sensitively. "My-Font-Bold" finds Bold;
// "My-Font" finds nothing, because "Font" is no style word, and then counts as a family name as a
// whole. The result points into the constant table, so it never dangles.
const FontStyleName* fontStyleOf(const QString& name)
{
    const qsizetype dash = name.lastIndexOf(u'-');
    if (dash < 0)
        return nullptr;
    const QStringView style = QStringView(name).mid(dash + 1);
    for (const FontStyleName& entry : fontStyleNames) {
        if (style == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

// Bold wins when both bold and semibold are asked for. The words returned must all be in
// fontStyleNames, or a font built with them would not read back as styled.
QString fontStyleSuffix(bool bold, bool italic, bool semibold)
{
    if (bold)
        return italic ? QStringLiteral("BoldItalic") : QStringLiteral("Bold");
    if (semibold)
        return italic ? QStringLiteral("SemiboldItalic") : QStringLiteral("Semibold");
    return italic ? QStringLiteral("Italic") : QStringLiteral("Regular");
}

} // namespace

QString TextFont::family() const
{
    if (isSystem())
        return {};
    const qsizetype dash = name.lastIndexOf(u'-');
    // A style is found only in a name with a hyphen, so dash is a real position whenever it is
    // used here.
    return fontStyleOf(name) ? name.left(dash) : name;
}

bool TextFont::bold() const
{
    const FontStyleName* style = fontStyleOf(name);
    return style && style->bold;
}

bool TextFont::italic() const
{
    const FontStyleName* style = fontStyleOf(name);
    return style && style->italic;
}

bool TextFont::semibold() const
{
    const FontStyleName* style = fontStyleOf(name);
    return style && style->semibold;
}

QFont TextFont::qfont() const
{
    QFont font =
        isSystem() || !TextMeasure::available() ? TextMeasure::systemFont(size) : QFont(family());
    // A system font got its size from TextMeasure already. For others the cap at 1e5 keeps the
    // rounded value within int, and the floor of 1 covers small sizes: 0.3 rounds to 0 and becomes
    // 1. A size that is not finite or not positive leaves Qt's default.
    if (!isSystem() && std::isfinite(size) && size > 0)
        font.setPixelSize(std::max(1, int(std::lround(std::min(size, 1e5)))));
    // family() has cut the style word off, so weight and slant must be set from the name again.
    font.setWeight(bold() ? QFont::Bold : semibold() ? QFont::DemiBold : QFont::Normal);
    font.setItalic(italic());
    return font;
}

TextFont TextFont::system(double size, bool bold, bool italic, bool semibold)
{
    // The leading dot is what isSystem() tests. A plain call with size 12 gives
    // ".SystemFont-Regular".
    return {QStringLiteral(".SystemFont-") + fontStyleSuffix(bold, italic, semibold), size};
}

TextFont TextFont::named(const QString& family, double size, bool bold, bool italic)
{
    return {family + u'-' + fontStyleSuffix(bold, italic, false), size};
}

// --- RichText ---

RichText RichText::plain(const QString& text, const TextAttributes& attributes)
{
    RichText rich;
    rich.append(text, attributes);
    return rich;
}

// Walks the runs, taking each length off the index until it falls inside one: with runs of 3 and
// 5, index 4 becomes 1 in the second run. The pointer leads into runs, so it must not be used
// after the runs change.
const TextAttributes* RichText::attributesAt(qsizetype index) const
{
    if (index < 0)
        return nullptr;
    for (const TextRun& run : runs) {
        if (index < run.length)
            return &run.attributes;
        index -= run.length;
    }
    return nullptr;
}

void RichText::append(const QString& more, const TextAttributes& attributes)
{
    if (more.isEmpty())
        return;
    text += more;
    runs.append({more.size(), attributes});
    normalise();
}

void RichText::apply(qsizetype start, qsizetype count,
                     const std::function<void(TextAttributes&)>& change)
{
    // The start is clipped before the end is worked out from it, and a negative count is taken as
    // 0, so such a range changes nothing.
    start = std::clamp<qsizetype>(start, 0, text.size());
    const qsizetype end =
        std::clamp<qsizetype>(start + std::max<qsizetype>(count, 0), start, text.size());
    if (start == end)
        return;
    QList<TextRun> split;
    qsizetype at = 0;
    for (const TextRun& run : runs) {
        const qsizetype runEnd = at + run.length;
        // The parts before, inside and after the range.
        const qsizetype a = std::clamp(start, at, runEnd);
        // Clamping both ends into the run covers all cases. For one run of 10 and the range 3 to
        // 7, a is 3 and b is 7, giving pieces of 3, 4 and 3. A run before the range has a and b at
        // its end and is copied whole by the first branch; a run after it has both at its start
        // and is copied by the last.
        const qsizetype b = std::clamp(end, at, runEnd);
        if (a > at)
            split.append({a - at, run.attributes});
        if (b > a) {
            TextRun inside{b - a, run.attributes};
            // Called once for each run the range touches, on a copy of that run's attributes, so
            // the callback may see different attributes each time.
            change(inside.attributes);
            split.append(inside);
        }
        if (runEnd > b)
            split.append({runEnd - b, run.attributes});
        at = runEnd;
    }
    runs = std::move(split);
    // The cuts at the range's ends can leave equal neighbours, for instance when the change set a
    // value that was already there.
    normalise();
}

void RichText::normalise()
{
    QList<TextRun> joined;
    for (const TextRun& run : runs) {
        // Skipping empty runs before comparing lets two equal runs that had an empty one between
        // them join.
        if (run.length <= 0)
            continue;
        if (!joined.isEmpty() && joined.last().attributes == run.attributes)
            joined.last().length += run.length;
        else
            joined.append(run);
    }
    runs = std::move(joined);
}

// --- layout ---

namespace {

QTextCharFormat charFormatOf(const TextAttributes& attributes)
{
    QTextCharFormat format;
    const TextFont font = attributes.font.value_or(RichTextLayout::defaultFont());
    format.setFont(font.qfont(), QTextCharFormat::FontPropertiesAll);
    format.setForeground(attributes.foreground.value_or(QColor(Qt::black)));
    if (attributes.underline.value_or(0) != 0)
        format.setFontUnderline(true);
    if (attributes.strokeColor && attributes.strokeWidth && *attributes.strokeWidth != 0 &&
        std::isfinite(*attributes.strokeWidth)) {
        // The stored width is a percentage of the font size, taken by magnitude and capped at 100:
        // 3 at a 20-pixel font gives a pen of 0.6 pixels.
        const double width = std::min(std::abs(*attributes.strokeWidth), 100.0) / 100 * font.size;
        format.setTextOutline(QPen(*attributes.strokeColor, width));
    }
    return format;
}

Qt::Alignment qtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::right:
        return Qt::AlignRight;
    case TextAlignment::center:
        return Qt::AlignHCenter;
    case TextAlignment::justified:
        return Qt::AlignJustify;
    case TextAlignment::left:
    // Natural alignment is laid out as left, whatever the direction of the text.
    case TextAlignment::natural:
        break;
    }
    return Qt::AlignLeft;
}

// One paragraph laid out: its layout and its height.
struct LaidParagraph {
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
    double width = 0; // the widest line's natural width
};

// The paragraphs of the text, each laid out at `width` (unwrapped without one).
std::vector<LaidParagraph> layParagraphs(const RichText& text, std::optional<double> width)
{
    std::vector<LaidParagraph> paragraphs;
    qsizetype start = 0;
    // Runs once more than there are line breaks: "a\n" gives "a" and an empty paragraph, and an
    // empty text gives one empty paragraph.
    while (true) {
        const qsizetype breakAt = text.text.indexOf(u'\n', start);
        const qsizetype end = breakAt < 0 ? text.length() : breakAt;
        // An empty paragraph takes the font of the line break that ends it, else the one before.
        const TextAttributes* first = text.attributesAt(start);
        if (!first && start > 0)
            first = text.attributesAt(start - 1);
        const TextAttributes none;
        const TextAttributes& lead = first ? *first : none;

        LaidParagraph laid;
        // The layout's own font matters for an empty paragraph, which has no format ranges to take
        // a height from.
        laid.layout = std::make_unique<QTextLayout>(text.text.mid(start, end - start),
                                                    charFormatOf(lead).font());
        QList<QTextLayout::FormatRange> formats;
        qsizetype at = 0;
        for (const TextRun& run : text.runs) {
            // Runs are counted over the whole text but format ranges from the paragraph's start. A
            // run over 0 to 6 and a paragraph over 4 to 9 meet in 4 to 6, which becomes start 0,
            // length 2.
            const qsizetype a = std::max(at, start);
            const qsizetype b = std::min(at + run.length, end);
            if (b > a)
                formats.append({int(a - start), int(b - a), charFormatOf(run.attributes)});
            at += run.length;
        }
        laid.layout->setFormats(formats);
        // Unwrapped text has no box to align in.
        QTextOption option(width ? qtAlignment(lead.alignment.value_or(TextAlignment::natural))
                                 : Qt::AlignLeft);
        option.setWrapMode(width ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        laid.layout->setTextOption(option);
        laid.layout->beginLayout();
        double y = 0;
        while (true) {
            QTextLine line = laid.layout->createLine();
            // Qt returns an invalid line once the text is used up, though an empty layout still
            // yields one line, which gives empty paragraphs their height.
            if (!line.isValid())
                break;
            // Without a limit the line gets a width far beyond real text, and naturalTextWidth()
            // below tells the space really used.
            line.setLineWidth(width ? std::max(*width, 1.0) : 1e7);
            line.setPosition(QPointF(0, y));
            y += line.height();
            laid.width = std::max(laid.width, line.naturalTextWidth());
        }
        laid.layout->endLayout();
        laid.height = y;
        paragraphs.push_back(std::move(laid));
        if (breakAt < 0)
            break;
        start = breakAt + 1;
    }
    return paragraphs;
}

} // namespace

namespace RichTextLayout {

TextFont defaultFont()
{
    return TextFont::system(12);
}

double height(const RichText& text, double width)
{
    if (!TextMeasure::available() || !std::isfinite(width))
        return 0;
    RichText measured = text;
    if (measured.isEmpty()) {
        TextAttributes fallback;
        fallback.font = TextFont::system(20, false, false, true);
        measured.append(QStringLiteral("X"), fallback);
    } else if (measured.text.endsWith(u'\n')) {
        // The letter takes the attributes of the line break itself, so the open last line is
        // measured in the font that the break carries.
        const TextAttributes* last = measured.attributesAt(measured.length() - 1);
        measured.append(QStringLiteral("X"), last ? *last : TextAttributes());
    }
    double total = 0;
    for (const LaidParagraph& paragraph : layParagraphs(measured, std::max(width, 1.0)))
        total += paragraph.height;
    return std::ceil(total);
}

QSizeF naturalSize(const RichText& text)
{
    if (!TextMeasure::available() || text.isEmpty())
        return {};
    double width = 0;
    double total = 0;
    for (const LaidParagraph& paragraph : layParagraphs(text, std::nullopt)) {
        width = std::max(width, paragraph.width);
        total += paragraph.height;
    }
    // Unlike height(), this is not rounded up, so fractions of a pixel reach the caller.
    return {width, total};
}

void draw(QPainter& painter, const RichText& text, QPointF origin, std::optional<double> width)
{
    if (!TextMeasure::available() || text.isEmpty())
        return;
    // A width that is zero, negative or not finite draws nothing, whereas height() raises a small
    // width to 1.
    if (width && !(std::isfinite(*width) && *width > 0))
        return;
    double y = origin.y();
    for (const LaidParagraph& paragraph : layParagraphs(text, width)) {
        paragraph.layout->draw(&painter, QPointF(origin.x(), y));
        y += paragraph.height;
    }
}

} // namespace RichTextLayout
