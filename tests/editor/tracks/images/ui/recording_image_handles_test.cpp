// The image overlays' handles over the preview.
#include "editor/tracks/images/recording_image_painter.h"
#include "editor/tracks/images/ui/image_view_values.h"
#include "editor/tracks/images/ui/recording_image_handles.h"
#include "support/test_support.h"

#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace image_handles_test {

using image_view_values::imageFrom;
using image_view_values::shotPath;

namespace Ops = RecordingImageOperations;
using Selection = RecordingEditorModel::Selection;
using Corner = RecordingImageHandles::Corner;

// Checks each side within 1e-6 rather than for equality, since the sizes come out of
// floating-point turning and scaling; `what` names the table row in a failure.
void expectSize(QSizeF got, QSizeF expected, const char* what)
{
    EXPECT_NEAR(got.width(), expected.width(), 1e-6) << what;
    EXPECT_NEAR(got.height(), expected.height(), 1e-6) << what;
}

TEST(ImageHandlesResize, TheOppositeCornerStaysAlongTheImagesOwnAxes)
{
    const QPointF centre(100, 100);
    const QSizeF size(40, 20);
    struct Case {
        const char* what;
        double angle;
        bool keepRatio;
        Corner corner;
        QPointF by;
        double fit;
        QSizeF expected;
    };
    // `by` is in widget points and is divided by `fit`: at 0.5 a drag of {10, 4} counts as {20,
    // 8}, so 40 × 20 becomes 60 × 28. At 90° the image's own width runs downwards, so {0, 10}
    // widens it to 50. With the ratio kept, only the part of the drag along the diagonal counts:
    // {10, -20} against {40, 20} gives 400 - 400 = 0, so nothing changes. No side goes below 4: a
    // free width stops there by itself, while a kept ratio stops at 8 × 4.
    const Case cases[] = {
        {"free, right and down", 0, false, Corner::bottomRight, {10, 4}, 1, {50, 24}},
        {"free, at half the scale", 0, false, Corner::bottomRight, {10, 4}, 0.5, {60, 28}},
        {"free, top left outwards", 0, false, Corner::topLeft, {-10, -4}, 1, {50, 24}},
        {"free, past the fixed corner", 0, false, Corner::bottomRight, {-100, 0}, 1, {4, 20}},
        {"turned 90°, straight down widens", 90, false, Corner::bottomRight, {0, 10}, 1, {50, 20}},
        {"keeping the ratio, along the diagonal", 0, true, Corner::bottomRight, {40, 20}, 1, {80, 40}},
        {"keeping the ratio, across it", 0, true, Corner::bottomRight, {10, -20}, 1, {40, 20}},
        {"keeping the ratio, the smaller side held", 0, true, Corner::bottomRight, {-200, -100}, 1, {8, 4}},
    };
    for (const Case& c : cases) {
        const auto got = RecordingImageHandles::resized(centre, size, c.angle, c.keepRatio, c.corner, c.by, c.fit);
        // The result is optional, so it must be present before it is dereferenced below.
        ASSERT_TRUE(got) << c.what;
        expectSize(got->first, c.expected, c.what);
        // The corner opposite the dragged one stays where it was.
        const Corner fixed = c.corner == Corner::bottomRight ? Corner::topLeft : Corner::bottomRight;
        // Resizing has to move the centre too. In the first case the size becomes 50 × 24, so the
        // centre must go from (100, 100) to (105, 102) for the top left to stay at (80, 90).
        const RecordingImageHandles::Box before{centre, size, c.angle};
        const RecordingImageHandles::Box after{got->second, got->first, c.angle};
        EXPECT_NEAR(QLineF(before.corner(fixed), after.corner(fixed)).length(), 0, 1e-6) << c.what;
    }
    // A diagonal of a canvas unit or shorter keeps its size.
    EXPECT_FALSE(RecordingImageHandles::resized(centre, {0.6, 0.6}, 0, true, Corner::bottomRight, {10, 10}, 1));
}

TEST(ImageHandlesBox, ATurnedBoxTakesPointsInsideItsTurnedShape)
{
    // Turned by 90°, the 60 × 10 box covers x from 45 to 55 and y from 20 to 80. So (50, 78) is
    // inside and (78, 50) is not, the reverse of the unturned box. The top left offset (-30, -5)
    // turns to (5, -30), which puts that corner at (55, 20).
    const RecordingImageHandles::Box box{{50, 50}, {60, 10}, 90};
    EXPECT_TRUE(box.contains({50, 78}));
    EXPECT_FALSE(box.contains({78, 50}));
    EXPECT_NEAR(box.corner(Corner::topLeft).x(), 55, 1e-9);
    EXPECT_NEAR(box.corner(Corner::topLeft).y(), 20, 1e-9);
}

// Puts one overlay in a loaded model and lays the handles over it at twice the canvas size. Tests
// send real mouse events to the handles and read the outcome back from the model, so a test must
// call open() before any other helper.
class ImageHandlesTest : public testing_support::SimDesktopTest {
protected:
    void open(const RecordingImage& image)
    {
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Handles", 20, {}, 10));
        image_view_values::storePicture(model_->url());
        Ops::changeImages(*model_, false, [&](const RecordingImageList&) { return RecordingImageList{image}; });
        // Taken after the overlay is laid down, so steps() counts just what the test itself does.
        base_ = model_->history().undoStack.size();
        id_ = image.id;
        // The overlays here run from 1 to 5 s; at 2 s the image is on screen and has a box.
        model_->seek(2);
        handles_ = std::make_unique<RecordingImageHandles>(*model_);
        canvas_ = model_->canvasLayout()->size;
        // Twice the canvas in both directions makes two widget points one canvas unit, which the
        // expected distances below rely on.
        handles_->resize(int(canvas_.width() * 2), int(canvas_.height() * 2));
    }
    RecordingImage shown() const { return Ops::track(*model_).images.front(); }
    std::size_t steps() const { return model_->history().undoStack.size() - base_; }
    RecordingImageHandles::Box box() const
    {
        // With no image on screen this gives a default box instead of reading the front of an
        // empty list.
        const auto boxes = handles_->shown();
        return boxes.empty() ? RecordingImageHandles::Box{} : boxes.front().second;
    }
    void drag(QPointF from, QPointF to)
    {
        // Goes by way of the halfway point, so one gesture brings two moves; an edit that recorded
        // each move would show up as more than one step. Positions are rounded to whole points.
        QTest::mousePress(handles_.get(), Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(handles_.get(), ((from + to) / 2).toPoint());
        QTest::mouseMove(handles_.get(), to.toPoint());
        QTest::mouseRelease(handles_.get(), Qt::LeftButton, {}, to.toPoint());
    }

    // The handles are built on the model, so the model is declared first and destroyed last.
    std::unique_ptr<RecordingEditorModel> model_;
    std::unique_ptr<RecordingImageHandles> handles_;
    QSizeF canvas_;
    QUuid id_;
    std::size_t base_ = 0;
};

TEST_F(ImageHandlesTest, AClickSelectsAndADragMovesInOneStep)
{
    RecordingImage image = imageFrom(1, 5);
    image.x = 0.5;
    image.y = 0.5;
    open(image);
    // Stops here if there is no usable box, as every position below is taken from it.
    ASSERT_GT(box().size.width(), 6);
    EXPECT_NEAR(handles_->fit(), 2, 1e-9);
    // Still valid for the second drag, because the first one leaves the image where it is.
    const QPointF middle = box().centre;
    // Unselected: a drag only selects.
    drag(middle, middle + QPointF(20, 0));
    EXPECT_EQ(model_->selected(Selection::image), id_);
    EXPECT_EQ(steps(), 0u);
    EXPECT_NEAR(shown().x, 0.5, 1e-9);

    // At a fit of 2, {20, 10} widget points are 10 canvas units across and 5 down.
    drag(middle, middle + QPointF(20, 10));
    EXPECT_EQ(steps(), 1u);
    EXPECT_NEAR(shown().x * canvas_.width(), canvas_.width() / 2 + 10, 1e-6);
    EXPECT_NEAR(shown().y * canvas_.height(), canvas_.height() / 2 + 5, 1e-6);
    // A single undo must bring back the starting place, so both moves of the drag lie in the one
    // step.
    model_->undo();
    EXPECT_NEAR(shown().x, 0.5, 1e-9);
}

TEST_F(ImageHandlesTest, ACornerResizesKeepingTheRatioInOneStep)
{
    RecordingImage image = imageFrom(1, 5);
    open(image);
    // A press on an unselected image would just select it, so the corner could not be dragged yet.
    model_->select(Selection::image, id_);
    const RecordingImageHandles::Box before = box();
    const QPointF corner = before.corner(Corner::bottomRight);
    // The drag follows the diagonal of a 2 : 1 box, so nearly all of it turns into growth. The
    // bound of 30 leaves room for the rounding of the pointer's position.
    drag(corner, corner + QPointF(40, 20));
    EXPECT_EQ(steps(), 1u);
    EXPECT_NEAR(box().size.width() / box().size.height(), 2, 1e-6);
    EXPECT_GT(box().size.width(), before.size.width() + 30);
    EXPECT_NEAR(QLineF(box().corner(Corner::topLeft), before.corner(Corner::topLeft)).length(), 0, 1e-3);
    EXPECT_EQ(handles_->helpAt(box().corner(Corner::topRight)), "Drag to resize the image");
    EXPECT_EQ(handles_->helpAt(box().centre), "Drag to move the image");
}

TEST_F(ImageHandlesTest, ALayerThatGoesMidDragEndsTheChange)
{
    open(imageFrom(1, 5));
    model_->select(Selection::image, id_);
    // Qt sends a hide event only to a widget that was shown, so without this the hide() below
    // would go unnoticed.
    handles_->show();
    const QPointF middle = box().centre;
    QTest::mousePress(handles_.get(), Qt::LeftButton, {}, middle.toPoint());
    QTest::mouseMove(handles_.get(), (middle + QPointF(30, 0)).toPoint());
    EXPECT_TRUE(model_->canUndo());
    // Comes in place of the mouse release. The move made so far must be closed as one step,
    // neither lost nor left open.
    handles_->hide();
    EXPECT_EQ(steps(), 1u);
}

TEST_F(ImageHandlesTest, NothingShowsWhenTheImageIsNotOnScreen)
{
    open(imageFrom(1, 5));
    EXPECT_EQ(handles_->shown().size(), 1u);
    EXPECT_EQ(handles_->accessibleParts().front().name, "Image: Logo.png");
    EXPECT_EQ(handles_->helpAt(box().centre), "Click to change this image");
    // Past the overlay's end at 5 s.
    model_->seek(6);
    EXPECT_TRUE(handles_->shown().empty());
    // Back inside the overlay's time, so the next empty result can only come from hiding the
    // images.
    model_->seek(2);
    Ops::hideImages(*model_, true);
    EXPECT_TRUE(handles_->shown().empty());
    // Presses then go on below.
    EXPECT_FALSE(handles_->mask().contains(QPoint(handles_->width() / 2, handles_->height() / 2)));
}

TEST_F(ImageHandlesTest, PictureOfTheHandles)
{
    RecordingImage image = imageFrom(1, 5);
    image.rotation = 20;
    image.width = 0.6;
    image.height = 0.3;
    open(image);
    model_->select(Selection::image, id_);
    // Over the frame as the painter draws it, as over the preview.
    QImage frame(canvas_.toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(40, 40, 48));
    RecordingImagesPainter(Ops::track(*model_).images, canvas_, model_->url()).draw(frame, 2, 1);
    QLabel preview;
    // Scaled to the handles' size, so the painted image lies exactly under its box.
    preview.setPixmap(QPixmap::fromImage(frame.scaled(handles_->size())));
    preview.resize(handles_->size());
    // As a child of the label, the layer is painted over the frame by the same grab.
    handles_->setParent(&preview);
    const QImage picture = preview.grab().toImage();
    // Must come before `preview` goes out of scope: the label would delete its child, which
    // `handles_` also owns.
    handles_->setParent(nullptr);
    // Nothing is compared; the test leaves the picture for a person to look at.
    picture.save(shotPath("image_handles"));
}

} // namespace image_handles_test
