/*
 * Tests the inline text editor that MarkupCanvas puts over the picture while a MarkupModel edits a
 * text. Sizes are multiplied by the view scale on the way into the editor and divided by it on the
 * way back, so the model keeps picture pixels at each zoom tested. Typing goes from the editor
 * into the model's open edit, and only a commit turns that edit into an annotation with an undo
 * step. Restyling runs the other way, from the model to the editor.
 */
#include "markup/markup_model.h"
#include "markup/ui/markup_canvas.h"
#include "markup/ui/markup_text_editor.h"
#include "markup/ui/markup_ui_pictures.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class MarkupTextEditorTest : public ::testing::Test {
protected:
    // Call this first in a test, as the other members are null until then. The canvas is built on
    // the model, so the model is made first and, by its place among the fields, destroyed last.
    void make(double scale)
    {
        model_ = std::make_unique<MarkupModel>(markupUiPicture());
        canvas_ = std::make_unique<MarkupCanvas>(*model_);
        canvas_->setScale(scale);
        canvas_->show();
    }
    // Opens a new text box with the text tool at a picture point.
    MarkupTextEditor* openBox(QPointF at)
    {
        model_->setTool(MarkupTool::text);
        // The canvas takes view coordinates: picture point (100, 100) at scale 1.5 is (150, 150).
        // A drag that starts and ends at one point is a click. The result can be null, so the
        // tests assert it before use.
        const QPointF view = at * canvas_->scale();
        canvas_->changed(view, view);
        canvas_->ended(view, view);
        return canvas_->textEditor();
    }

    std::unique_ptr<MarkupModel> model_;
    std::unique_ptr<MarkupCanvas> canvas_;
};

TEST_F(MarkupTextEditorTest, FontsAreShownAtTheZoomAndStoredInPicturePixels)
{
    make(2);
    Annotation text;
    text.kind = AnnotationKind::text;
    text.points = {{100, 100}, {300, 140}};
    text.color = Qt::red;
    text.text = RichText::plain(QStringLiteral("Hi"), markupUiRedText());
    model_->add(text);
    model_->startEditing(0);
    MarkupTextEditor* editor = canvas_->textEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(model_->textView(), editor);
    EXPECT_DOUBLE_EQ(model_->viewScale(), 2);
    // value(0) gives an empty run when there are none, so a missing run fails this check and does
    // not index past the end.
    ASSERT_TRUE(editor->text().runs.value(0).attributes.font.has_value());
    // The stored size of 20 is shown at scale 2 as 40; the checks after typing expect 20 again in
    // the model.
    EXPECT_DOUBLE_EQ(editor->text().runs.value(0).attributes.font->size, 40);

    EXPECT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 1000));
    QTest::keyClicks(editor, QStringLiteral(" there"));
    const RichText& typed = model_->editing()->text;
    EXPECT_EQ(typed.text, QStringLiteral("Hi there"));
    // The typed characters take the attributes of the text before them, so they join its run and
    // do not start a second one.
    ASSERT_EQ(typed.runs.size(), 1);
    EXPECT_DOUBLE_EQ(typed.runs.front().attributes.font->size, 20);
    // The stored font name and colour survive typing.
    EXPECT_EQ(typed.runs.front().attributes.font->name, TextFont::system(20).name);
    EXPECT_EQ(typed.runs.front().attributes.foreground, QColor(Qt::red));
}

TEST_F(MarkupTextEditorTest, ANewBoxTypesInTheDefaultFontAtTheViewScale)
{
    make(1.5);
    MarkupTextEditor* editor = openBox({100, 100});
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 1000));
    const TextAttributes defaults = model_->defaultTextAttributes();
    ASSERT_TRUE(defaults.font.has_value());
    EXPECT_DOUBLE_EQ(editor->typingAttributes().font->size, defaults.font->size * 1.5);
    QTest::keyClicks(editor, QStringLiteral("A"));
    ASSERT_TRUE(model_->editing().has_value());
    const TextAttributes* first = model_->editing()->text.attributesAt(0);
    ASSERT_NE(first, nullptr);
    // Compares the whole font, so the size has to come back from the scaled one exactly, not just
    // nearly.
    EXPECT_EQ(first->font, defaults.font);
    // QFont reports a pixel size of -1 when its size was set in points, so a positive value shows
    // that one of the two fonts is sized in pixels.
    EXPECT_EQ(editor->font().pixelSize() > 0 || editor->currentFont().pixelSize() > 0, true);
}

TEST_F(MarkupTextEditorTest, TypingCommitsAsOneStepThatUndoRestores)
{
    make(1);
    MarkupTextEditor* editor = openBox({100, 100});
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 1000));
    QTest::keyClicks(editor, QStringLiteral("Hello"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("world"));
    EXPECT_EQ(model_->history().undoCount(), 0) << "no step while typing";
    // A new box lives only in the model's open edit until it is committed.
    EXPECT_TRUE(model_->annotations().isEmpty());

    // Escape keeps the text and commits it, while Return, pressed earlier, only starts a new line.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(model_->editing().has_value());
    ASSERT_EQ(model_->annotations().size(), 1);
    EXPECT_EQ(model_->annotations().front().text.text, QStringLiteral("Hello\nworld"));
    EXPECT_EQ(model_->history().undoCount(), 1);
    // The editor may go away a little after the commit, so the event loop is given up to a second
    // to remove it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return canvas_->textEditor() == nullptr; }, 1000));
    EXPECT_EQ(canvas_->textEditor(), nullptr);

    // Editing it again and changing it is one more step; undo brings the first text back.
    model_->startEditing(0);
    MarkupTextEditor* again = canvas_->textEditor();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([again] { return again->hasFocus(); }, 1000));
    // The mark lands at the end of the text, so reopening has to leave the caret there.
    QTest::keyClicks(again, QStringLiteral("!"));
    model_->commitEditing();
    EXPECT_EQ(model_->annotations().front().text.text, QStringLiteral("Hello\nworld!"));
    EXPECT_EQ(model_->history().undoCount(), 2);
    model_->undo();
    EXPECT_EQ(model_->annotations().front().text.text, QStringLiteral("Hello\nworld"));
    model_->undo();
    EXPECT_TRUE(model_->annotations().isEmpty());
}

TEST_F(MarkupTextEditorTest, ModelRestylesReachTheView)
{
    make(2);
    MarkupTextEditor* editor = openBox({100, 100});
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 1000));
    QTest::keyClicks(editor, QStringLiteral("Bold"));
    editor->selectAll();
    model_->toggleBold();
    EXPECT_TRUE(model_->editing()->text.runs.front().attributes.font->bold());
    EXPECT_TRUE(editor->text().runs.front().attributes.font->bold());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Bold"));
}

TEST_F(MarkupTextEditorTest, ATallBoxPlacesTheTextByItsVerticalAlignment)
{
    make(1);
    struct Case {
        double vertical;
        double expectedTop; // as a share of the free room
    };
    // The position falls into three places, not a sliding share: 0.25 still sits at the top and
    // 0.75 still in the middle. With 160 of free room, 0.75 gives an offset of 80, not 120.
    const Case cases[] = {{0, 0}, {0.25, 0}, {0.5, 0.5}, {0.75, 0.5}, {1, 1}};
    for (const Case& c : cases) {
        model_->startNewText(QRectF(100, 100, 300, 200));
        model_->setVertical(c.vertical);
        const auto placement = MarkupTextEditor::placement(*model_, *model_->editing(), 1);
        const double room = placement.box.height() - placement.text.height();
        // Without free room each case would expect an offset of 0 and the alignment would go
        // untested.
        ASSERT_GT(room, 0);
        EXPECT_NEAR(placement.text.top() - placement.box.top(), c.expectedTop * room, 0.01)
            << c.vertical;
        EXPECT_EQ(placement.box.topLeft(), QPointF(100, 100));
        model_->commitEditing();
    }
}
