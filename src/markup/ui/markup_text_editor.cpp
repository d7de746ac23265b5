/*
 * Edits the model's current text in place inside a QTextEdit, holding it at the view's scale. The
 * model's text comes in through setText, multiplied by the scale, and each edit goes back through
 * textEdited, which rebuilds it with text() and divides the scale out again. Between the two,
 * every inserted character carries its full attributes in a custom format property, so nothing is
 * read back from the visible formatting. The loading_ flag holds back these write-backs while the
 * document is being filled. The editor registers itself as the model's text view when built and
 * withdraws when destroyed.
 */
#include "markup/ui/markup_text_editor.h"

#include <QKeyEvent>
#include <QMetaType>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <cmath>

Q_DECLARE_METATYPE(TextAttributes)

namespace {

// Every character carries its attributes whole in this property, so the ones the view cannot
// show (outline, vertical alignment, background) and the stored font names survive typing.
constexpr int textAttributesProperty = QTextFormat::UserProperty + 1;

// Left and right are absolute, so they stay put in right-to-left text; natural or unset alignment
// follows the text direction.
Qt::Alignment qtAlignment(std::optional<TextAlignment> alignment)
{
    switch (alignment.value_or(TextAlignment::natural)) {
    case TextAlignment::left: return Qt::AlignLeft | Qt::AlignAbsolute;
    case TextAlignment::right: return Qt::AlignRight | Qt::AlignAbsolute;
    case TextAlignment::center: return Qt::AlignHCenter;
    case TextAlignment::justified: return Qt::AlignJustify;
    case TextAlignment::natural: break;
    }
    return Qt::AlignLeading;
}

// The font, colour and underline set here are only for display. attributesOf reads back the
// property alone, so a change made only to the visible formatting would be lost in text().
QTextCharFormat charFormatFor(const TextAttributes& attributes)
{
    QTextCharFormat format;
    const TextFont font = attributes.font.value_or(RichTextLayout::defaultFont());
    format.setFont(font.qfont());
    format.setForeground(attributes.foreground.value_or(QColor(Qt::black)));
    format.setFontUnderline(attributes.underline.value_or(0) != 0);
    format.setProperty(textAttributesProperty, QVariant::fromValue(attributes));
    return format;
}

TextAttributes attributesOf(const QTextCharFormat& format, const TextAttributes& fallback)
{
    const QVariant stored = format.property(textAttributesProperty);
    return stored.canConvert<TextAttributes>() ? stored.value<TextAttributes>() : fallback;
}

} // namespace

// Works in view coordinates. With a rect height of 100, a scale of 2 and a text height of 56, t is
// 60 and boxH is 204, so text centred at v = 0.5 starts 72 down and text at v = 1 starts 144 down.
// Text taller than the rect makes the box grow instead.
MarkupTextEditor::Placement MarkupTextEditor::placement(const MarkupModel& model,
                                                        const TextEditState& state, double scale)
{
    Placement p;
    const RichText shown =
        MarkupModel::scaled(model.editing() ? model.editing()->text : RichText{}, scale);
    const double w = state.rect.width() * scale;
    const double t = RichTextLayout::height(shown, std::max(1.0, w)) + 4;
    const double boxH = std::max(state.rect.height() * scale + 4, t);
    const double v = model.currentVertical();
    const QPointF origin = state.rect.topLeft() * scale;
    p.box = QRectF(origin, QSizeF(w, boxH));
    const double top = v > 0.75 ? boxH - t : v > 0.25 ? (boxH - t) / 2 : 0;
    p.text = QRectF(origin + QPointF(0, top), QSizeF(w, t));
    if (const auto background = MarkupModel::textBackground(shown)) {
        const TextAttributes* first = shown.attributesAt(0);
        const double size = first && first->font ? first->font->size : 14;
        const QRectF around(origin.x(), origin.y() + v * (boxH - t), w, t - 4);
        p.background = MarkupModel::backgroundPath(background->first, around, 0.35 * size);
        p.backgroundColor = background->second;
    }
    return p;
}

MarkupTextEditor::MarkupTextEditor(MarkupModel& model, const TextEditState& state, double scale,
                                   QWidget* parent)
    : QTextEdit(parent), model_(model), id_(state.id), scale_(scale)
{
    setFrameStyle(QFrame::NoFrame);
    // Pasted text comes in plain and so takes the current format, including the attributes
    // property.
    setAcceptRichText(false);
    setUndoRedoEnabled(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    document()->setDocumentMargin(0);

    loading_ = true;
    setText(MarkupModel::scaled(state.text, scale));
    // New typing continues the last character's attributes, or the model's defaults when there is
    // no text. They are wrapped in a single space because scaling works on whole rich texts.
    const TextAttributes* last =
        state.text.isEmpty() ? nullptr : state.text.attributesAt(state.text.length() - 1);
    RichText typing = RichText::plain(QStringLiteral(" "),
                                      last ? *last : model.defaultTextAttributes());
    typing = MarkupModel::scaled(typing, scale);
    const TextAttributes start = typing.runs.value(0).attributes;
    // An empty document has no character to hold a format, so the block itself must.
    if (state.text.isEmpty())
        QTextCursor(document()).setBlockCharFormat(charFormatFor(start));
    setTypingAttributes(start);
    // Without this, undo could take the user back past the initial fill to an empty document.
    document()->clearUndoRedoStacks();
    loading_ = false;

    connect(this, &QTextEdit::textChanged, this, &MarkupTextEditor::textEdited);
    connect(this, &QTextEdit::cursorPositionChanged, &model_, &MarkupModel::textChanged);
    model_.setTextView(this, scale);
    // Runs once control returns to the event loop, and not at all if the editor is gone by then.
    // The typing attributes are set again because moving the cursor can reset the current format.
    QTimer::singleShot(0, this, [this, start] {
        setFocus(Qt::OtherFocusReason);
        QTextCursor cursor = textCursor();
        cursor.movePosition(QTextCursor::End);
        setTextCursor(cursor);
        if (document()->isEmpty())
            setTypingAttributes(start);
    });
}

MarkupTextEditor::~MarkupTextEditor()
{
    // Another editor may have registered since, and its registration must stay.
    if (model_.textView() == this)
        model_.setTextView(nullptr);
}

// Paragraphs are joined with a newline, so blocks "a" and "b" give "a\nb". Line separators inside
// a paragraph also become newlines.
RichText MarkupTextEditor::text() const
{
    RichText out;
    const TextAttributes typing = typingAttributes();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            // The break takes the attributes of the character before it.
            const TextAttributes* before =
                out.isEmpty() ? nullptr : out.attributesAt(out.length() - 1);
            out.append(QStringLiteral("\n"), before ? *before : typing);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QString piece = fragment.text();
            piece.replace(QChar::LineSeparator, u'\n');
            out.append(piece, attributesOf(fragment.charFormat(), typing));
        }
    }
    out.normalise();
    return out;
}

// Replaces the whole document as one undo step and keeps the selection where the new length
// allows. The model hears of it once, from the final textEdited, unless the caller had already set
// loading_.
void MarkupTextEditor::setText(const RichText& text)
{
    const auto [start, length] = selectedRange();
    const bool wasLoading = loading_;
    loading_ = true;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    qsizetype at = 0;
    for (const TextRun& run : text.runs) {
        const QTextCharFormat format = charFormatFor(run.attributes);
        const QString piece = text.text.mid(at, run.length);
        qsizetype from = 0;
        // For "a\nb" this inserts "a", opens a block, moves to 2, inserts "b" and stops. A
        // trailing newline leaves an empty last paragraph.
        while (from <= piece.size()) {
            const qsizetype end = piece.indexOf(u'\n', from);
            const QString line = piece.mid(from, end < 0 ? -1 : end - from);
            if (!line.isEmpty())
                cursor.insertText(line, format);
            if (end < 0)
                break;
            QTextBlockFormat block;
            cursor.insertBlock(block, format);
            from = end + 1;
        }
        at += run.length;
    }
    // Each paragraph takes the alignment of its first character.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextCursor paragraph(block);
        // A block break counts as one position, just like the newline it replaced, so document
        // positions index the rich text directly.
        const qsizetype first = block.position();
        const TextAttributes* attributes = text.attributesAt(first);
        QTextBlockFormat format = paragraph.blockFormat();
        format.setAlignment(qtAlignment(attributes ? attributes->alignment : std::nullopt));
        paragraph.setBlockFormat(format);
    }
    cursor.endEditBlock();
    // The count includes the document's closing paragraph mark: "abc" counts 4, and 3 is the last
    // valid cursor position.
    const qsizetype size = document()->characterCount() - 1;
    QTextCursor selection = textCursor();
    selection.setPosition(int(std::clamp<qsizetype>(start, 0, size)));
    selection.setPosition(int(std::clamp<qsizetype>(start + length, 0, size)),
                          QTextCursor::KeepAnchor);
    setTextCursor(selection);
    loading_ = wasLoading;
    textEdited();
}

std::pair<qsizetype, qsizetype> MarkupTextEditor::selectedRange() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// The fallback is scaled too, since everything in the document is at view scale.
TextAttributes MarkupTextEditor::typingAttributes() const
{
    return attributesOf(currentCharFormat(),
                        MarkupModel::scaled(RichText::plain(QStringLiteral(" "),
                                                            model_.defaultTextAttributes()),
                                            scale_)
                            .runs.value(0)
                            .attributes);
}

void MarkupTextEditor::setTypingAttributes(const TextAttributes& attributes)
{
    setCurrentCharFormat(charFormatFor(attributes));
}

void MarkupTextEditor::keyPressEvent(QKeyEvent* event)
{
    // Escape keeps the text by committing it, and the key does not reach QTextEdit.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        model_.commitEditing();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void MarkupTextEditor::textEdited()
{
    if (loading_ || !model_.editing())
        return;
    model_.setEditingText(MarkupModel::scaled(text(), 1 / scale_));
}
