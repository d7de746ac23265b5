#include "markup/markup_model.h"
#include "markup/markup_render.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage textPicture(int width = 1000, int height = 800)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    return picture;
}

TextAttributes fontOf(double size, bool bold = false)
{
    TextAttributes attributes;
    attributes.font = TextFont::system(size, bold);
    attributes.foreground = QColor(Qt::black);
    return attributes;
}

Annotation textAt(QRectF box, const RichText& text)
{
    Annotation a;
    a.kind = AnnotationKind::text;
    a.points = {box.topLeft(), box.bottomRight()};
    a.text = text;
    a.color = Qt::red;
    a.width = 6;
    return a;
}

// The inline editor's view as the model sees it.
struct FakeTextView final : MarkupTextView {
    RichText value;
    std::pair<qsizetype, qsizetype> range{0, 0};
    TextAttributes typing;
    RichText text() const override { return value; }
    void setText(const RichText& text) override { value = text; }
    std::pair<qsizetype, qsizetype> selectedRange() const override { return range; }
    TextAttributes typingAttributes() const override { return typing; }
    void setTypingAttributes(const TextAttributes& attributes) override { typing = attributes; }
};

const QString manyWords = QStringLiteral(
    "Enough words in this text to wrap over several lines when the box is three hundred wide");

} // namespace

TEST(MarkupText, CommittingNewBoxes)
{
    MarkupModel model(textPicture());
    model.setTool(MarkupTool::text);
    // Only spaces and line breaks: nothing added, no step.
    model.startNewText({10, 10, 300, 20});
    model.setEditingText(RichText::plain(QStringLiteral("  \n "), fontOf(20)));
    model.commitEditing();
    EXPECT_FALSE(model.editing());
    EXPECT_TRUE(model.annotations().isEmpty());
    EXPECT_FALSE(model.canUndo());

    // A box grows down to its text, never below the height dragged.
    const RichText text = RichText::plain(manyWords, fontOf(20));
    const double h = RichTextLayout::height(text, 300);
    ASSERT_GT(h, 20);
    ASSERT_LT(h, 100);
    model.startNewText({10, 10, 300, 20});
    model.setEditingText(text);
    model.startNewText({10, 200, 300, 100}); // commits the first
    model.setEditingText(text);
    model.commitEditing();
    ASSERT_EQ(model.annotations().size(), 2);
    EXPECT_EQ(model.annotations()[0].points, (QList<QPointF>{{10, 10}, {310, 10 + h}}));
    EXPECT_EQ(model.annotations()[1].points, (QList<QPointF>{{10, 200}, {310, 300}}));
    EXPECT_EQ(model.annotations()[0].text, text);
    EXPECT_EQ(model.annotations()[0].color, model.color());
    EXPECT_EQ(model.history().undoCount(), 2);
    // With the text tool the selection stays as it was.
    EXPECT_FALSE(model.selection());
}

TEST(MarkupText, EditingExistingTexts)
{
    MarkupModel model(textPicture());
    const RichText text = RichText::plain(QStringLiteral("Hello"), fontOf(20));
    model.loadDocument({textAt({10, 10, 300, 100}, text), textAt({50, 500, 2, 2}, text)});

    // Unchanged: no step.
    model.startEditing(0);
    ASSERT_TRUE(model.editing());
    EXPECT_EQ(model.editing()->rect, QRectF(10, 10, 300, 100));
    model.commitEditing();
    EXPECT_FALSE(model.canUndo());

    // A text without a box opens 40 wider than its natural width, at least 200, and its
    // first commit gives it that box: one step.
    model.startEditing(1);
    const double natural = RichTextLayout::naturalSize(text).width();
    EXPECT_EQ(model.editing()->rect.width(), std::max(200.0, natural + 40));
    model.commitEditing();
    EXPECT_EQ(model.history().undoCount(), 1);
    EXPECT_GT(model.annotations()[1].rect().width(), 4);

    // Emptied: removed in one step, and undo brings it back.
    model.startEditing(0);
    model.setEditingText(RichText::plain(QStringLiteral(" "), fontOf(20)));
    model.commitEditing();
    EXPECT_EQ(model.annotations().size(), 1);
    EXPECT_EQ(model.history().undoCount(), 2);
    model.undo();
    EXPECT_EQ(model.annotations().size(), 2);
    EXPECT_EQ(model.annotations()[0].text, text);

    // Out of range, or not a text: nothing.
    model.startEditing(7);
    EXPECT_FALSE(model.editing());
    // An index gone by the commit adds the text anew.
    model.startEditing(1);
    model.setEditingText(RichText::plain(QStringLiteral("again"), fontOf(20)));
    model.loadDocument({});
    model.commitEditing();
    ASSERT_EQ(model.annotations().size(), 1);
    EXPECT_EQ(model.annotations()[0].text.text, QStringLiteral("again"));
}

TEST(MarkupText, DefaultsAndReaders)
{
    MarkupModel model(textPicture(1800, 600));
    EXPECT_EQ(model.width(), 6);
    const TextAttributes defaults = model.defaultTextAttributes();
    EXPECT_EQ(defaults.font, TextFont::system(30));
    EXPECT_EQ(defaults.foreground, model.color());
    EXPECT_EQ(model.currentTextSize(), 30);
    EXPECT_FALSE(model.showsTextControls());
    model.setTool(MarkupTool::text);
    EXPECT_TRUE(model.showsTextControls());
    EXPECT_EQ(model.currentAlignment(), TextAlignment::natural);

    // A bare insertion point reads the first character's font.
    RichText mixed = RichText::plain(QStringLiteral("big "), fontOf(40));
    mixed.append(QStringLiteral("small"), fontOf(10));
    model.startNewText({0, 0, 300, 50});
    FakeTextView view;
    view.value = mixed;
    view.range = {6, 0};
    model.setTextView(&view, 0.5);
    EXPECT_EQ(model.currentFont(), fontOf(40).font);
    EXPECT_EQ(model.currentTextSize(), 80); // 40 view points at half scale
    view.range = {6, 2};
    EXPECT_EQ(model.currentFont(), fontOf(10).font);
    model.commitEditing();
    EXPECT_FALSE(model.textView());
}

TEST(MarkupText, RestylingWhileTyping)
{
    MarkupModel model(textPicture());
    model.startNewText({0, 0, 300, 50});
    FakeTextView view;
    RichText text = RichText::plain(QStringLiteral("bold "), fontOf(20, true));
    text.append(QStringLiteral("plain"), fontOf(20));
    view.value = text;
    view.range = {0, 10};
    model.setTextView(&view, 0.5);

    // The first character is bold: the whole selection becomes not bold.
    model.toggleBold();
    for (const TextRun& run : view.value.runs)
        EXPECT_FALSE(run.attributes.font->bold());
    EXPECT_FALSE(view.typing.font->bold());
    EXPECT_FALSE(model.canUndo());

    // The vertical position belongs to the whole box, even with a word selected.
    view.range = {0, 4};
    model.setVertical(0.5);
    for (const TextRun& run : view.value.runs)
        EXPECT_EQ(run.attributes.vertical, 0.5);
    EXPECT_EQ(model.currentVertical(), 0.5);

    // Size 40 at a view scale of 0.5 sets 20-point fonts in the view, 40 pixels in the model.
    view.range = {0, 0};
    model.setTextSize(40);
    for (const TextRun& run : view.value.runs)
        EXPECT_EQ(run.attributes.font->size, 20);
    EXPECT_EQ(model.editing()->text.runs.first().attributes.font->size, 40);
    EXPECT_EQ(model.currentTextSize(), 40);

    model.setAlignment(TextAlignment::center);
    EXPECT_EQ(model.currentAlignment(), TextAlignment::center);
    model.setTextOutline(QColor(Qt::blue));
    EXPECT_EQ(view.typing.strokeWidth, -4);
    model.setTextOutline(std::nullopt);
    EXPECT_FALSE(view.typing.strokeColor);
    EXPECT_FALSE(view.typing.strokeWidth);
}

TEST(MarkupText, UnderliningAnEmptyBoxNeverReadsTheTypingAttributes)
{
    MarkupModel model(textPicture());
    model.startNewText({0, 0, 300, 50});
    FakeTextView view;
    model.setTextView(&view);
    model.toggleUnderline();
    EXPECT_EQ(view.typing.underline, 1);
    model.toggleUnderline();
    EXPECT_EQ(view.typing.underline, 1);
}

TEST(MarkupText, RestylingASelectedText)
{
    MarkupModel model(textPicture());
    const RichText text = RichText::plain(manyWords, fontOf(20));
    Annotation drawing;
    drawing.kind = AnnotationKind::rectangle;
    drawing.points = {{0, 0}, {10, 10}};
    drawing.color = Qt::green;
    model.loadDocument({textAt({10, 10, 300, 400}, text), drawing, textAt({0, 0, 50, 50}, text)});
    model.setTool(MarkupTool::select);

    // Size 40: 40-pixel fonts, the box refitted to the text, one step.
    model.setSelection(0);
    model.setTextSize(40);
    const Annotation& sized = model.annotations()[0];
    EXPECT_EQ(sized.text.runs.first().attributes.font->size, 40);
    EXPECT_EQ(sized.points[1].y(), 10 + RichTextLayout::height(sized.text, 300));
    EXPECT_EQ(model.history().undoCount(), 1);

    // A colour with further drawings selected: the drawings first, then the text, two steps;
    // a text selected only as a further one keeps its colour.
    model.setSelection(0, {1, 2});
    model.applyColor(QColor(Qt::blue));
    EXPECT_EQ(model.history().undoCount(), 3);
    EXPECT_EQ(model.annotations()[1].color, QColor(Qt::blue));
    EXPECT_EQ(model.annotations()[0].text.runs.first().attributes.foreground, QColor(Qt::blue));
    EXPECT_EQ(model.annotations()[2].text, text);

    // Nothing edited and no text selected: only the colour and the drawings.
    model.setSelection(1);
    model.applyColor(QColor(Qt::yellow));
    EXPECT_EQ(model.color(), QColor(Qt::yellow));
    EXPECT_EQ(model.history().undoCount(), 4);

    // The system font has no family to name.
    model.setSelection(2);
    EXPECT_FALSE(model.currentFamily());
    model.setTextBackground(MarkupModel::TextBackground::bubble, Qt::yellow);
    const auto background = MarkupModel::textBackground(model.annotations()[2].text);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->first, MarkupModel::TextBackground::bubble);
}

TEST(MarkupText, MeasuringAndBackgrounds)
{
    // An empty text measures one line of the 20-pixel semibold system font; a trailing line
    // break adds a line.
    const RichText one = RichText::plain(QStringLiteral("X"), [] {
        TextAttributes a;
        a.font = TextFont::system(20, false, false, true);
        return a;
    }());
    EXPECT_EQ(RichTextLayout::height(RichText(), 100), RichTextLayout::height(one, 100));
    const RichText word = RichText::plain(QStringLiteral("word"), fontOf(20));
    const RichText twoLines = RichText::plain(QStringLiteral("word\n"), fontOf(20));
    EXPECT_GT(RichTextLayout::height(twoLines, 300), 1.8 * RichTextLayout::height(word, 300));

    // Backgrounds from the first character only: 1 and 2 draw, 0 and 3 do not, white unless
    // a colour is stored.
    struct Case {
        qint64 kind;
        bool drawn;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}}) {
        TextAttributes a = fontOf(20);
        a.background = c.kind;
        RichText text = RichText::plain(QStringLiteral("a"), a);
        text.append(QStringLiteral("b"), fontOf(20));
        const auto background = MarkupModel::textBackground(text);
        EXPECT_EQ(bool(background), c.drawn) << c.kind;
        if (background) {
            EXPECT_EQ(background->second, QColor(Qt::white));
        }
    }
}

TEST(MarkupText, BoxAndPointTextArePaintedWhereTheyBelong)
{
    // A box 4 pixels wide is point text at its first point, unwrapped; 4.01 wraps at its width.
    const RichText text = RichText::plain(QStringLiteral("WWW WWW"), fontOf(30));
    auto inked = [&](const Annotation& a) {
        QImage picture = textPicture(400, 300);
        QPainter painter(&picture);
        MarkupRender::draw(painter, a, QImage());
        painter.end();
        QRect ink;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    };
    const QRect point = inked(textAt({20, 20, 4, 10}, text));
    const QRect wrapped = inked(textAt({20, 20, 4.01, 10}, text));
    ASSERT_FALSE(point.isEmpty());
    ASSERT_FALSE(wrapped.isEmpty());
    EXPECT_GT(point.width(), 2 * wrapped.width());
    EXPECT_GT(wrapped.height(), 2 * point.height());
    EXPECT_GE(point.left(), 20);
    // Centred vertically in a tall box.
    TextAttributes centred = fontOf(30);
    centred.vertical = 0.5;
    const QRect middle = inked(textAt({20, 0, 300, 300}, RichText::plain("WWW", centred)));
    EXPECT_NEAR(middle.center().y(), 150, 20);
    // Hidden text paints nothing.
    Annotation hidden = textAt({20, 20, 300, 100}, text);
    hidden.hidden = true;
    EXPECT_TRUE(inked(hidden).isEmpty());
}
