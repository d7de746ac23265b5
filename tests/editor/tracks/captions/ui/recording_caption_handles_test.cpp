// The caption handle over the preview: a click selects, a drag free-places the block as one
// undo step, its centre snapping to the frame's middle.
#include "editor/tracks/captions/ui/recording_caption_handles.h"

#include "editor/editor_packages.h"
#include "editor/tracks/captions/recording_caption_operations.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

namespace caption_handles_test {

namespace Ops = RecordingCaptionOperations;
using Selection = RecordingEditorModel::Selection;
using Place = RecordingCaptionLook::Place;

// Plays mouse gestures on the handle that lies over the shown caption and checks where the block
// ends up and what the undo stack holds. The fixture loads one caption of 1…3 s, puts the playhead
// at 1.5 s so that it is on show, and gives the handle widget a view of 800 × 600. A press, moves
// and a release form one live edit: the model holds the state from before it in `liveBefore` while
// the drag runs, and ending the drag turns it into a single undo step.
class CaptionHandles : public testing_support::SimDesktopTest {
protected:
    CaptionHandles()
    {
        const QJsonObject caption{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"start", 1}, {"end", 3},
                                  {"words", QJsonArray{QJsonObject{{"text", "Hello"}, {"start", 1}, {"end", 2}},
                                                       QJsonObject{{"text", "there"}, {"start", 2}, {"end", 3}}}}};
        model_ = editor_testing::loadedModel(editor_testing::makePackage(
            root(), "Handles", 6, {{"captions", QJsonObject{{"captions", QJsonArray{caption}}}}}));
        model_->seek(1.5);
        handles_ = std::make_unique<RecordingCaptionHandles>(*model_);
        handles_->resize(800, 600);
    }
    RecordingCaptionLook look() const { return Ops::track(*model_).look; }

    std::unique_ptr<RecordingEditorModel> model_;
    // Declared after the model, so it is destroyed first: its destruction can still close a drag
    // on the model.
    std::unique_ptr<RecordingCaptionHandles> handles_;
};

TEST_F(CaptionHandles, TheTargetCoversTheShownBlockAndOnlyThen)
{
    const std::optional<QRectF> at = handles_->target();
    ASSERT_TRUE(at);
    const std::optional<Ops::Shown> shown = Ops::captionBox(*model_, 1.5);
    ASSERT_TRUE(shown);
    const double k = handles_->scale();
    // The block's box is scaled to the view, with a floor of 6 points on the width: a block 4
    // points wide would still get a target of 6.
    EXPECT_NEAR(at->width(), std::max(shown->box.width() * k, 6.0), 1e-6);
    // Bottom centre by default: centred across the view.
    EXPECT_NEAR(at->center().x(), 400, 1);
    // One second after the caption's end, so nothing is shown to take hold of.
    model_->seek(4);
    EXPECT_FALSE(handles_->target());
}

TEST_F(CaptionHandles, AClickSelectsAndADragFreePlacesAsOneStep)
{
    const QPoint middle = handles_->target()->center().toPoint();
    QTest::mouseClick(handles_.get(), Qt::LeftButton, {}, middle);
    EXPECT_EQ(model_->selected(Selection::caption), Ops::track(*model_).captions[0].id);

    // Counted after the click, so the difference below belongs to the drag alone.
    const std::size_t before = model_->history().undoStack.size();
    const QRectF start = *handles_->target();
    QTest::mousePress(handles_.get(), Qt::LeftButton, {}, middle);
    QTest::mouseMove(handles_.get(), middle + QPoint(40, -30));
    QTest::mouseMove(handles_.get(), middle + QPoint(80, -60));
    QTest::mouseRelease(handles_.get(), Qt::LeftButton, {}, middle + QPoint(80, -60));
    EXPECT_EQ(look().place, Place::free);
    EXPECT_EQ(model_->history().undoStack.size(), before + 1);
    EXPECT_FALSE(model_->liveBefore());
    // The block follows the pointer point for point; the tolerance leaves room for rounding to
    // whole pixels.
    EXPECT_NEAR(handles_->target()->left(), start.left() + 80, 1.5);
    EXPECT_NEAR(handles_->target()->top(), start.top() - 60, 1.5);

    // Back within 6 points of the middle line: centred exactly.
    const QPoint moved = handles_->target()->center().toPoint();
    QTest::mousePress(handles_.get(), Qt::LeftButton, {}, moved);
    QTest::mouseMove(handles_.get(), moved - QPoint(40, 0));
    // The centre stands near 480 after the first drag. Moving by 40 leaves it at 440, too far to
    // snap; by 77 it comes to about 403, 3 points from the middle line at 400, and is pulled onto
    // it.
    QTest::mouseMove(handles_.get(), moved - QPoint(77, 0));
    QTest::mouseRelease(handles_.get(), Qt::LeftButton, {}, moved - QPoint(77, 0));
    EXPECT_NEAR(look().x, 0.5, 1e-9);
}

TEST_F(CaptionHandles, TakingTheHandleAwayMidDragStillClosesTheStep)
{
    const QPoint middle = handles_->target()->center().toPoint();
    const std::size_t before = model_->history().undoStack.size();
    QTest::mousePress(handles_.get(), Qt::LeftButton, {}, middle);
    QTest::mouseMove(handles_.get(), middle + QPoint(30, 0));
    EXPECT_TRUE(model_->liveBefore());
    // No release event comes after this, so the destructor is what has to end the live edit and
    // record its step.
    handles_.reset();
    EXPECT_FALSE(model_->liveBefore());
    EXPECT_EQ(model_->history().undoStack.size(), before + 1);
}

} // namespace caption_handles_test
