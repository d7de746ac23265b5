#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// A font as a text names it: the name it is stored under ("Family-Style", the style one of
// Regular, Bold, Italic, BoldItalic, Semibold, SemiboldItalic...; a name starting with "." is the
// system font) and its size in picture pixels. The name is kept as read, so a font this system
// lacks still round-trips; drawing matches it through Qt's font matching.
struct TextFont {
    QString name;
    double size = 12;

    friend bool operator==(const TextFont&, const TextFont&) = default;

    bool isSystem() const { return name.startsWith(u'.'); }
    // The family part of the name (empty for the system font).
    QString family() const;
    bool bold() const;
    bool italic() const;
    bool semibold() const;
    // The font Qt matches to the name, at the size rounded to whole pixels (at least 1).
    QFont qfont() const;

    static TextFont system(double size, bool bold = false, bool italic = false,
                           bool semibold = false);
    static TextFont named(const QString& family, double size, bool bold, bool italic);
};

// Horizontal alignment of a paragraph, numbered as stored in a text archive.
enum class TextAlignment { left = 0, right = 1, center = 2, justified = 3, natural = 4 };

// The attributes of a run of text; an absent attribute is not set on that run.
struct TextAttributes {
    std::optional<TextFont> font;
    std::optional<QColor> foreground;
    std::optional<TextAlignment> alignment; // the paragraph style
    std::optional<qint64> underline;        // 1 a single line, 0 none
    std::optional<QColor> strokeColor;      // an outline around the glyphs...
    std::optional<double> strokeWidth;      // ... in percent of the font size, negative: filled too
    std::optional<double> vertical;         // 0 top to 1 bottom, read at character 0
    std::optional<qint64> background;       // 1 label, 2 speech bubble, read at character 0
    std::optional<QColor> backgroundColor;

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

struct TextRun {
    qsizetype length = 0;
    TextAttributes attributes;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Rich text: characters (UTF-16 units) and runs of attributes covering them in order. Runs are
// kept whole: no empty run, no two neighbours alike, their lengths adding up to the text's.
struct RichText {
    QString text;
    QList<TextRun> runs;

    friend bool operator==(const RichText&, const RichText&) = default;

    static RichText plain(const QString& text, const TextAttributes& attributes = {});
    qsizetype length() const { return text.size(); }
    bool isEmpty() const { return text.isEmpty(); }
    // The attributes at a character; nothing out of range.
    const TextAttributes* attributesAt(qsizetype index) const;
    // Appends text with its attributes.
    void append(const QString& more, const TextAttributes& attributes);
    // Changes the attributes over [start, start + count), clipped to the text.
    void apply(qsizetype start, qsizetype count,
               const std::function<void(TextAttributes&)>& change);
    // The text with white space and line breaks trimmed from both ends is empty.
    bool isBlank() const { return text.trimmed().isEmpty(); }
    // Joins equal neighbours and drops empty runs.
    void normalise();
};

// Laying rich text out with Qt's text engine, in picture pixels. Each line break starts a
// paragraph with the alignment of its first character. Needs a graphical application; without
// one every size is empty and nothing is drawn.
namespace RichTextLayout {

// The font of runs that carry none.
TextFont defaultFont();
// The height wrapped at `width` (at least 1), rounded up; an empty text measures one line of
// the 20-pixel semibold system font, and a trailing line break counts as a line.
double height(const RichText& text, double width);
// The size laid out without a width limit.
QSizeF naturalSize(const RichText& text);
// Draws the text from `origin`, wrapped at `width` when given.
void draw(QPainter& painter, const RichText& text, QPointF origin, std::optional<double> width);

} // namespace RichTextLayout
