#include "editor/editor_packages.h"
#include "editor/tracks/text/recording_text_operations.h"
#include "editor/tracks/text/ui/recording_text_handles.h"
#include "support/test_support.h"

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
        model_->select(RecordingEditorModel::Selection::text, std::nullopt);
        handles_ = std::make_unique<RecordingTextHandles>(*model_);
        handles_->resize(800, 600);
    }
    RecordingText text() const { return Ops::track(*model_).texts.front(); }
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
    QTest::mousePress(handles_.get(), Qt::LeftButton, {}, middle);
    EXPECT_EQ(model_->selected(RecordingEditorModel::Selection::text), text().id);
    QTest::mouseMove(handles_.get(), middle + QPoint(50, 20));
    QTest::mouseMove(handles_.get(), middle + QPoint(100, 40));
    QTest::mouseRelease(handles_.get(), Qt::LeftButton, {}, middle + QPoint(100, 40));
    EXPECT_NEAR(text().x, 0.5 + 100 / frame.width(), 0.01);
    EXPECT_NEAR(text().y, 0.5 + 40 / frame.height(), 0.01);
    EXPECT_EQ(model_->history().undoStack.size(), steps + 1);

    // The bottom right corner dragged out doubles the size; the top left corner stays.
    const QRect before = box();
    const double size = text().look.size;
    const QPoint corner = before.bottomRight() + QPoint(2, 2);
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
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handles_.get(), &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_FALSE(model_->selected(RecordingEditorModel::Selection::text));
    model_->seek(9.5);
    EXPECT_TRUE(handles_->shown().empty());
}

} // namespace text_handles_test
