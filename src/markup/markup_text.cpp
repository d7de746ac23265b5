// The markup model's text: typing a text box, writing it back, and restyling text.
#include "markup/markup_model.h"
#include "markup/markup_render.h"
#include "markup/text_measure.h"
#include "markup/text_recognizer.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace {

// Where runs have no font, styling starts from this one.
TextFont textFallbackFont()
{
    return TextFont::system(20, false, false, true);
}

// Rounds to the nearest whole number with halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
// A value that is not finite gives 0.
qint64 roundedHalfAway(double value)
{
    return std::isfinite(value) ? qint64(std::lround(std::clamp(value, -1e15, 1e15))) : 0;
}

// The character a reader looks at in the view's text: the selection's start when something
// is selected, else the first character; never past the last.
qsizetype viewReadIndex(const MarkupTextView& view, qsizetype length)
{
    const auto [start, count] = view.selectedRange();
    // `length` must be at least 1, since 0 would give -1; callers handle empty text first. With a
    // bare caret at 3 the answer is 0, with characters 3 to 5 selected it is 3.
    return std::min(length - 1, count >= 1 ? std::max<qsizetype>(start, 0) : 0);
}

} // namespace

void MarkupModel::setTextView(MarkupTextView* view, double viewScale)
{
    // A null view detaches the current one. The scale is view size per picture size; restyle() and
    // currentTextSize() divide by it, so zero, negative and non-finite values are ignored and the
    // previous scale stays.
    m_textView = view;
    if (std::isfinite(viewScale) && viewScale > 0)
        m_viewScale = viewScale;
    emit textChanged();
}

void MarkupModel::setEditingText(const RichText& text)
{
    // Equal text returns early, so listeners that write the same text back do not set off another
    // textChanged().
    if (!m_editing || m_editing->text == text)
        return;
    m_editing->text = text;
    emit textChanged();
}

void MarkupModel::startNewText(const QRectF& rect)
{
    // Text still open elsewhere is written back first, as the new state replaces m_editing. The
    // state gets no index, which is how commitEditing() knows to add an annotation instead of
    // changing one.
    commitEditing();
    TextEditState state;
    state.rect = rect;
    state.color = m_color;
    state.width = m_width;
    m_editing = state;
    emit textChanged();
}

void MarkupModel::startEditing(qsizetype index)
{
    commitEditing();
    // Checked after the commit, because committing emptied text removes its annotation and can
    // shorten the list.
    if (!validIndex(index) || m_annotations.at(index).kind != AnnotationKind::text)
        return;
    const Annotation& a = m_annotations.at(index);
    const QRectF b = a.bounds();
    // Text without a usable box gets a frame with room to type: bounds 100 wide give max(200, 140)
    // = 200, bounds 300 wide give 340. Boxed text keeps its width, so its lines wrap as before.
    const bool boxless = a.points.size() < 2 || a.rect().width() <= 4;
    const double w = boxless ? std::max(200.0, b.width() + 40) : b.width();
    clearSelection();
    TextEditState state;
    state.index = index;
    state.rect = QRectF(b.left(), b.top(), w, b.height());
    state.text = a.text;
    state.color = a.color;
    state.width = a.width;
    m_editing = state;
    emit textChanged();
}

// Ends the typing and turns its state into an annotation change. Does nothing when no text is
// open, so other methods can call it unconditionally.
void MarkupModel::commitEditing()
{
    if (!m_editing)
        return;
    // The state is copied and cleared before the signal, so a listener that calls back in finds no
    // open text and cannot commit it twice.
    const TextEditState e = *m_editing;
    m_editing.reset();
    m_textView = nullptr;
    emit textChanged();

    // Text that is only blank counts as empty, which deletes an existing annotation and adds
    // nothing for a new one.
    const RichText t = e.text.isBlank() ? RichText() : e.text;
    const QRectF r = e.rect;
    const double h = RichTextLayout::height(t, r.width());
    // The box keeps its top left corner and width and grows downwards to hold the text; it does
    // not shrink below the edited frame. A frame 40 high with text 65 high becomes 65, with text
    // 25 high it stays 40.
    const QList<QPointF> points{r.topLeft(), QPointF(r.right(), r.top() + std::max(r.height(), h))};
    if (e.index && validIndex(*e.index)) {
        const Annotation& old = m_annotations.at(*e.index);
        // Opening a text and closing it unchanged must not leave a checkpoint behind.
        if (old.kind == AnnotationKind::text && old.text == t && old.points == points)
            return;
        checkpoint();
        QList<Annotation> list = m_annotations;
        if (t.isEmpty()) {
            list.removeAt(*e.index);
        } else {
            // Only kind, text and points are replaced; the annotation's own colour and width stay
            // as they were.
            Annotation& a = list[*e.index];
            a.kind = AnnotationKind::text;
            a.text = t;
            a.points = points;
        }
        setAnnotations(std::move(list));
        return;
    }
    if (t.isEmpty())
        return;
    Annotation a;
    a.kind = AnnotationKind::text;
    a.text = t;
    a.points = points;
    a.color = e.color;
    a.width = e.width;
    add(a);
}

// --- readers ---

TextAttributes MarkupModel::defaultTextAttributes() const
{
    TextAttributes attributes;
    // The size follows the stroke width: a width of 4 gives 20.
    attributes.font = TextFont::system(double(roundedHalfAway(m_width * 5)));
    attributes.foreground = m_color;
    return attributes;
}

std::optional<qsizetype> MarkupModel::selectedText() const
{
    if (m_selection && validIndex(*m_selection) &&
        m_annotations.at(*m_selection).kind == AnnotationKind::text)
        return m_selection;
    return std::nullopt;
}

bool MarkupModel::showsTextControls() const
{
    return m_editing || m_tool == MarkupTool::text || selectedText();
}

std::optional<RichText> MarkupModel::currentText() const
{
    // An attached view wins over the selection. Its font sizes are in view scale, while an
    // annotation's are in picture scale.
    if (const MarkupTextView* view = textView())
        return view->text();
    if (const std::optional<qsizetype> index = selectedText())
        return m_annotations.at(*index).text;
    return std::nullopt;
}

std::optional<TextFont> MarkupModel::currentFont() const
{
    if (const MarkupTextView* view = textView()) {
        const RichText text = view->text();
        // Empty text has no character to read, so the font that the next typed character would get
        // is reported.
        if (text.isEmpty())
            return view->typingAttributes().font;
        const TextAttributes* at = text.attributesAt(viewReadIndex(*view, text.length()));
        return at ? at->font : std::nullopt;
    }
    if (const std::optional<qsizetype> index = selectedText()) {
        const TextAttributes* at = m_annotations.at(*index).text.attributesAt(0);
        return at ? at->font : std::nullopt;
    }
    return std::nullopt;
}

qint64 MarkupModel::currentTextSize() const
{
    // Sizes read from a view are brought back to picture scale: 40 in a view at scale 2 is
    // reported as 20. Without a font the size derived from the stroke width is used, as in
    // defaultTextAttributes().
    if (const std::optional<TextFont> font = currentFont())
        return roundedHalfAway(textView() ? font->size / m_viewScale : font->size);
    return roundedHalfAway(m_width * 5);
}

TextAlignment MarkupModel::currentAlignment() const
{
    const MarkupTextView* view = textView();
    if (view && view->text().isEmpty()) {
        if (const std::optional<TextAlignment> typing = view->typingAttributes().alignment)
            return *typing;
    }
    const std::optional<RichText> text = currentText();
    if (text && !text->isEmpty()) {
        // Unlike viewReadIndex(), a bare caret counts here, so the alignment is that of the place
        // being edited. A caret at the end of three characters, index 3, reads the last one, index
        // 2.
        const qsizetype i =
            view ? std::min(text->length() - 1, std::max<qsizetype>(view->selectedRange().first, 0))
                 : 0;
        const TextAttributes* at = text->attributesAt(i);
        return at && at->alignment ? *at->alignment : TextAlignment::natural;
    }
    // Reached when there is no text to ask, or an empty one without a typing alignment;
    // setAlignment() stores this value.
    return m_pendingAlignment;
}

double MarkupModel::currentVertical() const
{
    const MarkupTextView* view = textView();
    if (view && view->text().isEmpty())
        return view->typingAttributes().vertical.value_or(0.0);
    const std::optional<RichText> text = currentText();
    return text ? MarkupRender::verticalAlignment(*text) : 0.0;
}

std::optional<QString> MarkupModel::currentFamily() const
{
    const std::optional<TextFont> font = currentFont();
    // No value stands both for the system font and for no font at all.
    if (!font || font->isSystem())
        return std::nullopt;
    return font->family();
}

// --- restyling ---

void MarkupModel::restyle(bool whole, const TextApply& apply, const TypingApply& typing)
{
    // The one path for style changes. `apply` changes a range of text and `typing` the attributes
    // for the next typed characters; both get the scale by which picture sizes must be multiplied.
    // With neither a view nor a selected text, only the signal is sent.
    if (MarkupTextView* view = textView()) {
        RichText text = view->text();
        const auto [start, count] = view->selectedRange();
        // A bare caret restyles the whole text. A selection is clamped to the text: start 2 and
        // count 10 in 5 characters gives from 2 and length 3.
        const bool all = whole || count <= 0;
        const qsizetype from = all ? 0 : std::clamp<qsizetype>(start, 0, text.length());
        const qsizetype length =
            all ? text.length() : std::clamp<qsizetype>(count, 0, text.length() - from);
        if (length > 0) {
            apply(text, from, length, m_viewScale);
            view->setText(text);
        }
        // Done for empty text as well, so a style chosen before the first character takes effect.
        // The attributes are fetched after setText() and written last.
        TextAttributes attributes = view->typingAttributes();
        typing(attributes, m_viewScale);
        view->setTypingAttributes(attributes);
        // The editing state is held in picture scale, so the view's sizes are divided by the scale
        // before commitEditing() can store them.
        if (m_editing)
            m_editing->text = scaled(view->text(), 1 / m_viewScale);
        emit textChanged();
        return;
    }
    if (const std::optional<qsizetype> index = selectedText()) {
        RichText text = m_annotations.at(*index).text;
        apply(text, 0, text.length(), 1);
        // Taken before the list is replaced, so it records the text as it was before the restyle.
        checkpoint();
        QList<Annotation> list = m_annotations;
        Annotation& a = list[*index];
        a.kind = AnnotationKind::text;
        a.text = text;
        if (a.points.size() >= 2) {
            const QRectF box = a.rect();
            // A new style can change the wrapped height, so the box is fitted to the text at its
            // present width. Here it may also get shorter, unlike in commitEditing(). Point text
            // has no second point and is left alone.
            a.points[1].setY(a.points[0].y() + RichTextLayout::height(text, box.width()));
        }
        setAnnotations(std::move(list));
    }
    emit textChanged();
}

void MarkupModel::mapFonts(RichText& text, qsizetype start, qsizetype length,
                           const std::function<TextFont(const TextFont&)>& transform)
{
    text.apply(start, length, [&](TextAttributes& attributes) {
        // Runs without a font get one based on the fallback, so a change of size or weight reaches
        // them too.
        attributes.font = transform(attributes.font.value_or(textFallbackFont()));
    });
}

RichText MarkupModel::scaled(const RichText& text, double factor)
{
    RichText copy = text;
    for (TextRun& run : copy.runs) {
        // Only font sizes are scaled; other attributes are copied unchanged. A size whose product
        // would not be finite keeps its old value.
        if (run.attributes.font && std::isfinite(run.attributes.font->size * factor))
            run.attributes.font->size *= factor;
    }
    copy.normalise();
    return copy;
}

TextFont MarkupModel::rebuiltFont(const std::optional<QString>& family, double size, bool bold,
                                  bool italic)
{
    // Missing, empty and dot-prefixed families, and those not installed, fall back to the system
    // font with the same size and traits. Availability is asked before QFontDatabase, which needs
    // a running QGuiApplication.
    if (family && !family->isEmpty() && !family->startsWith(u'.') && TextMeasure::available() &&
        QFontDatabase::hasFamily(*family))
        return TextFont::named(*family, size, bold, italic);
    return TextFont::system(size, bold, italic);
}

namespace {

std::optional<QString> familyOf(const TextFont& font)
{
    return font.isSystem() ? std::nullopt : std::optional(font.family());
}

} // namespace

void MarkupModel::restyleFonts(const std::function<TextFont(const TextFont&)>& rebuild)
{
    // Each run's font is rebuilt from itself, so runs of different sizes or families in one
    // selection keep what `rebuild` does not change.
    restyle(
        false,
        [&](RichText& text, qsizetype start, qsizetype length, double) {
            mapFonts(text, start, length, rebuild);
        },
        [&](TextAttributes& typing, double) {
            typing.font = rebuild(typing.font.value_or(textFallbackFont()));
        });
}

void MarkupModel::toggleBold()
{
    const std::optional<TextFont> font = currentFont();
    // One font decides for the whole range: a selection that starts bold and goes on regular
    // becomes regular throughout. Without a font, bold is switched on.
    const bool bold = !font || !font->bold();
    restyleFonts(
        [bold](const TextFont& f) { return rebuiltFont(familyOf(f), f.size, bold, f.italic()); });
}

void MarkupModel::toggleItalic()
{
    const std::optional<TextFont> font = currentFont();
    const bool italic = !font || !font->italic();
    restyleFonts(
        [italic](const TextFont& f) { return rebuiltFont(familyOf(f), f.size, f.bold(), italic); });
}

void MarkupModel::toggleUnderline()
{
    std::optional<qint64> read;
    if (const MarkupTextView* view = textView()) {
        const RichText text = view->text();
        if (!text.isEmpty()) {
            if (const TextAttributes* at = text.attributesAt(viewReadIndex(*view, text.length())))
                read = at->underline;
        }
    } else if (const std::optional<qsizetype> index = selectedText()) {
        if (const TextAttributes* at = m_annotations.at(*index).text.attributesAt(0))
            read = at->underline;
    }
    // Any underline value other than 0 counts as underlined and is switched off; a missing one
    // counts as 0 and becomes 1.
    const qint64 value = read.value_or(0) == 0 ? 1 : 0;
    restyle(
        false,
        [&](RichText& text, qsizetype start, qsizetype length, double) {
            text.apply(start, length, [&](TextAttributes& a) { a.underline = value; });
        },
        [&](TextAttributes& typing, double) { typing.underline = value; });
}

void MarkupModel::applyColor(const QColor& color)
{
    setColor(color);
    recolorSelection(color);
    // The colour for new annotations and the selection are already set by now; the rest concerns
    // only text being typed or selected.
    if (!m_editing && !selectedText())
        return;
    restyle(
        false,
        [&](RichText& text, qsizetype start, qsizetype length, double) {
            text.apply(start, length, [&](TextAttributes& a) { a.foreground = color; });
        },
        [&](TextAttributes& typing, double) { typing.foreground = color; });
}

void MarkupModel::setTextSize(double size)
{
    if (!std::isfinite(size) || size <= 0)
        return;
    restyle(
        false,
        [&](RichText& text, qsizetype start, qsizetype length, double scale) {
            // `size` is in picture scale. At view scale 2, a size of 20 is set as 40 in the view,
            // and restyle() stores it as 20 again.
            mapFonts(text, start, length, [&](const TextFont& f) {
                return rebuiltFont(familyOf(f), size * scale, f.bold(), f.italic());
            });
        },
        [&](TextAttributes& typing, double scale) {
            const TextFont f = typing.font.value_or(textFallbackFont());
            typing.font = rebuiltFont(familyOf(f), size * scale, f.bold(), f.italic());
        });
}

void MarkupModel::setAlignment(TextAlignment alignment)
{
    // Remembered even when there is no text to align, so that currentAlignment() can still show
    // the choice.
    m_pendingAlignment = alignment;
    restyle(
        false,
        [&](RichText& text, qsizetype start, qsizetype length, double) {
            text.apply(start, length, [&](TextAttributes& a) { a.alignment = alignment; });
        },
        [&](TextAttributes& typing, double) { typing.alignment = alignment; });
}

void MarkupModel::setVertical(double value)
{
    if (!std::isfinite(value))
        return;
    // Applied to the whole text whatever is selected, because the vertical alignment is read from
    // the first character alone.
    restyle(
        true,
        [&](RichText& text, qsizetype start, qsizetype length, double) {
            text.apply(start, length, [&](TextAttributes& a) { a.vertical = value; });
        },
        [&](TextAttributes& typing, double) { typing.vertical = value; });
}

void MarkupModel::setTextOutline(const std::optional<QColor>& color)
{
    // Stroke colour and width are set or cleared together, so no run is left with only one of
    // them.
    const auto outline = [&](TextAttributes& a) {
        a.strokeColor = color;
        a.strokeWidth = color ? std::optional(-4.0) : std::nullopt;
    };
    restyle(
        false,
        [&](RichText& text, qsizetype start, qsizetype length, double) {
            text.apply(start, length, outline);
        },
        [&](TextAttributes& typing, double) { outline(typing); });
}

void MarkupModel::setFamily(const std::optional<QString>& family)
{
    // No value selects the system font; size, bold and italic of each run are kept.
    restyleFonts(
        [&](const TextFont& f) { return rebuiltFont(family, f.size, f.bold(), f.italic()); });
}

void MarkupModel::setTextBackground(TextBackground kind, const QColor& color)
{
    const auto background = [&](TextAttributes& a) {
        a.background = qint64(kind);
        a.backgroundColor = color;
    };
    // One background lies behind the entire text, so a partial selection does not limit it.
    restyle(
        true,
        [&](RichText& text, qsizetype start, qsizetype length, double) {
            text.apply(start, length, background);
        },
        [&](TextAttributes& typing, double) { background(typing); });
}

// --- recognition ---

bool MarkupModel::canRecognizeText()
{
    return TextRecognizer::available();
}

void MarkupModel::recognizeText()
{
    if (!canRecognizeText())
        return;
    // The flattened picture is read, so text in annotations can be recognised along with the
    // picture's own.
    const std::optional<QImage> flat = flattened();
    if (!flat)
        return;
    TextRecognizer::text(*flat, this, [this](const QString& text) { setOcrText(text); });
}
