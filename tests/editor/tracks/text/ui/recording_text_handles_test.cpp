/*
 * Sends mouse events to the handles widget and checks what comes of them in the editor model, the
 * widget's mask and its accessible children. The fixture puts one unselected text in a model and
 * lays an 800 by 600 handles widget over it. A test then performs a gesture and reads back both
 * the stored text and the box the handles report. Undo steps are compared with a count taken
 * earlier in the same test, so steps left by the setup do not matter.
 */
#include "editor/editor_packages.h"
#include "editor/tracks/text/recording_text_operations.h"
#include "editor/tracks/text/ui/recording_text_handles.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace text_handles_test {

namespace Ops = RecordingTextOperations;

class TextHandlesTest : public testing_support::SimDesktopTest {
protected:
    TextHandlesTest()
    {
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Handles", 10, {}, 5));
        model_->seek(1);
        Ops::addText(*model_);
        // Tests start with nothing selected; the first drag below relies on that to move nothing.
        model_->select(RecordingEditorModel::Selection::text, std::nullopt);
        handles_ = std::make_unique<RecordingTextHandles>(*model_);
        handles_->resize(800, 600);
    }
    // Reads the model anew on each call and returns a copy, so a value taken before a gesture can
    // be compared with one taken after it.
    RecordingText text() const { return Ops::track(*model_).texts.front(); }
    // Needs a text that is on show, as front() of an empty list is undefined. Rounding to whole
    // pixels is one reason the comparisons allow a few pixels.
    QRect box() const { return handles_->shown().front().second.toRect(); }

    std::unique_ptr<RecordingEditorModel> model_;
    std::unique_ptr<RecordingTextHandles> handles_;
};

TEST_F(TextHandlesTest, APressSelectsADragMovesAndACornerScalesEachOneStep)
{
    ASSERT_EQ(handles_->shown().size(), 1u);
    const QRectF frame = handles_->frameRect();
    EXPECT_NEAR(frame.center().x(), 400, 1);
    // The box sits where the layout puts it, scaled into the view.
    EXPECT_NEAR(box().center().x(), frame.center().x(), 1.5);

    const std::size_t steps = model_->history().undoStack.size();
    const QPoint middle = box().center();
    // A click selects; a drag of a text not selected moves nothing.
    QTest::mousePress(handles_.get(), Qt::LeftButton, {}, middle);
    QTest::mouseMove(handles_.get(), middle + QPoint(50, 20));
    // The pointer travelled 50 by 20 between press and release, so this counts as no click and
    // selects nothing.
    QTest::mouseRelease(handles_.get(), Qt::LeftButton, {}, middle + QPoint(50, 20));
    EXPECT_FALSE(model_->selected(RecordingEditorModel::Selection::text));
    EXPECT_NEAR(text().x, 0.5, 1e-9);
    QTest::mouseClick(handles_.get(), Qt::LeftButton, {}, middle);
    EXPECT_EQ(model_->selected(RecordingEditorModel::Selection::text), text().id);
    EXPECT_EQ(handles_->helpAt(middle), "Drag to move the text");
    QTest::mousePress(handles_.get(), Qt::LeftButton, {}, middle);
    QTest::mouseMove(handles_.get(), middle + QPoint(50, 20));
    // The second move shows that a drag is one undo step however many moves it has.
    QTest::mouseMove(handles_.get(), middle + QPoint(100, 40));
    QTest::mouseRelease(handles_.get(), Qt::LeftButton, {}, middle + QPoint(100, 40));
    // Positions are fractions of the frame: were it 800 wide, 100 points would take x from 0.5 to
    // 0.625.
    EXPECT_NEAR(text().x, 0.5 + 100 / frame.width(), 0.01);
    EXPECT_NEAR(text().y, 0.5 + 40 / frame.height(), 0.01);
    EXPECT_EQ(model_->history().undoStack.size(), steps + 1);

    // The bottom right corner dragged out doubles the size; the top left corner stays.
    const QRect before = box();
    const double size = text().look.size;
    // QRect::bottomRight() lies one pixel inside the true edge: with left 100 and width 50 it
    // gives 149. QRectF gives 150, where the corner is.
    const QPoint corner = QRectF(before).bottomRight().toPoint();
    QTest::mousePress(handles_.get(), Qt::LeftButton, {}, corner);
    QTest::mouseMove(handles_.get(), corner + QPoint(before.width(), before.height()));
    QTest::mouseRelease(handles_.get(), Qt::LeftButton, {}, corner + QPoint(before.width(), before.height()));
    EXPECT_NEAR(text().look.size, 2 * size, 0.1 * size);
    EXPECT_NEAR(box().left(), before.left(), 3);
    EXPECT_NEAR(box().top(), before.top(), 3);
    EXPECT_EQ(model_->history().undoStack.size(), steps + 2);
}

TEST_F(TextHandlesTest, PressesBesideEveryTextGoOnAndTextsOutOfTheirTimeHaveNoBox)
{
    // Built by hand because the test must look at the event afterwards. A QEvent starts out
    // accepted, so false means the handles ignored it and Qt may offer it to a parent widget.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handles_.get(), &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_FALSE(model_->selected(RecordingEditorModel::Selection::text));
    model_->seek(9.5);
    EXPECT_TRUE(handles_->shown().empty());
}

TEST_F(TextHandlesTest, OnlyTheTextsAndTheSelectedOnesCornersTakePressesAndEachTextIsAnElement)
{
    handles_->show();
    QAccessibleInterface* layer = QAccessible::queryAccessibleInterface(handles_.get());
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->childCount(), 1);
    EXPECT_EQ(layer->child(0)->text(QAccessible::Name), "Text: Your text");
    EXPECT_FALSE(layer->child(0)->state().selected);
    const QRect b = box();
    // Outside its mask a widget gets no mouse events, and they reach whatever lies below it.
    EXPECT_TRUE(handles_->mask().contains(b.center()));
    EXPECT_FALSE(handles_->mask().contains(QPoint(5, 5)));
    // Selected, its corners reach out of its box.
    const QPoint corner = b.bottomRight() + QPoint(6, 6);
    EXPECT_FALSE(handles_->mask().contains(corner));
    model_->select(RecordingEditorModel::Selection::text, text().id);
    EXPECT_TRUE(handles_->mask().contains(corner));
    EXPECT_TRUE(layer->child(0)->state().selected);
    // The element's rectangle is the box grown outwards to whole pixels, in screen coordinates;
    // toRect() in box() rounds instead and could differ by a pixel.
    const QRect shown = handles_->shown().front().second.toAlignedRect();
    EXPECT_EQ(layer->child(0)->rect(), QRect(handles_->mapToGlobal(shown.topLeft()), shown.size()));
    // Out of its time, nothing takes presses and there is no element.
    model_->seek(9.5);
    // Uses the box taken before the seek, since box() has nothing to read now.
    EXPECT_FALSE(handles_->mask().contains(b.center()));
    EXPECT_EQ(layer->childCount(), 0);
}

TEST_F(TextHandlesTest, MovesSnapToTheMiddleAndSizesStayWithinBounds)
{
    const QUuid id = text().id;
    model_->select(RecordingEditorModel::Selection::text, id);
    const QRectF frame = handles_->frameRect();
    const QPoint middle = box().center();
    // Dragged 40 points right and 3 down: the vertical centre line holds it, 3 points being within 6.
    QTest::mousePress(handles_.get(), Qt::LeftButton, {}, middle);
    QTest::mouseMove(handles_.get(), middle + QPoint(20, 1));
    QTest::mouseMove(handles_.get(), middle + QPoint(40, 3));
    QTest::mouseRelease(handles_.get(), Qt::LeftButton, {}, middle + QPoint(40, 3));
    // Sideways the text ends 40 points from the centre line, well beyond the 6, so x follows the
    // pointer freely.
    EXPECT_NEAR(text().x, 0.5 + 40 / frame.width(), 0.005);
    EXPECT_NEAR(text().y, 0.5, 1e-9);

    // A corner dragged inwards past the opposite one stops at 8, far outwards at 400.
    for (const auto& [by, size] : {std::pair{QPoint(-2000, -2000), 8.0}, std::pair{QPoint(4000, 4000), 400.0}}) {
        // Read again in each pass, because the first pass leaves the text at size 8 with a much
        // smaller box.
        const QPoint corner = QRectF(box()).bottomRight().toPoint();
        QTest::mousePress(handles_.get(), Qt::LeftButton, {}, corner);
        QTest::mouseMove(handles_.get(), corner + by / 2);
        QTest::mouseMove(handles_.get(), corner + by);
        QTest::mouseRelease(handles_.get(), Qt::LeftButton, {}, corner + by);
        if (size == 8.0) {
            EXPECT_NEAR(text().look.size, 8, 1e-9);
        } else {
            // The model keeps the letters within what a picture can hold.
            EXPECT_LE(text().look.size, 400 + 1e-9);
            EXPECT_GT(text().look.size, 100);
        }
    }

    // Hidden in the middle of a drag, the drag is still one step.
    const std::size_t steps = model_->history().undoStack.size();
    const QPoint from = box().center();
    // Qt sends a hide event only to a widget that was shown. No release follows the hide, so
    // hiding alone has to close the drag's undo step.
    handles_->show();
    QTest::mousePress(handles_.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(handles_.get(), from + QPoint(30, 30));
    handles_->hide();
    EXPECT_EQ(model_->history().undoStack.size(), steps + 1);
}

TEST_F(TextHandlesTest, BlankTextsCardsAndPlaying)
{
    const QUuid id = text().id;
    Ops::typeText(*model_, id, "  \n ");
    model_->endChange();
    EXPECT_TRUE(handles_->shown().empty());
    model_->select(RecordingEditorModel::Selection::text, id);
    // A text of white space only gets a box while it is selected, at least 6 wide so that it can
    // still be grabbed.
    ASSERT_EQ(handles_->shown().size(), 1u);
    EXPECT_GE(handles_->shown().front().second.width(), 6);

    // A card's frame does not move; its corner scales its letters and it stays in the middle.
    Ops::typeText(*model_, id, "Card");
    Ops::setTextLayout(*model_, id, RecordingText::Layout::card);
    model_->endChange();
    ASSERT_EQ(handles_->shown().size(), 1u);
    const QPoint middle = box().center();
    EXPECT_EQ(handles_->helpAt(middle), "A card's words stay in the middle of the frame");
    const std::size_t steps = model_->history().undoStack.size();
    QTest::mousePress(handles_.get(), Qt::LeftButton, {}, middle);
    QTest::mouseMove(handles_.get(), middle + QPoint(60, 60));
    QTest::mouseRelease(handles_.get(), Qt::LeftButton, {}, middle + QPoint(60, 60));
    // The refused drag must not leave an empty undo step either.
    EXPECT_EQ(model_->history().undoStack.size(), steps);
    const double size = text().look.size;
    const QPoint corner = QRectF(box()).bottomRight().toPoint();
    EXPECT_EQ(handles_->helpAt(corner), "Drag to resize the text");
    // A card grows about its middle, not from the opposite corner. A corner 100 points from the
    // middle is dragged to 150, which gives the factor 1.5.
    const QPoint out = corner + (corner - middle) / 2;
    QTest::mousePress(handles_.get(), Qt::LeftButton, {}, corner);
    QTest::mouseMove(handles_.get(), out);
    QTest::mouseRelease(handles_.get(), Qt::LeftButton, {}, out);
    EXPECT_NEAR(text().look.size, 1.5 * size, 0.1 * size);
    EXPECT_NEAR(box().center().x(), handles_->frameRect().center().x(), 2);
}

} // namespace text_handles_test
