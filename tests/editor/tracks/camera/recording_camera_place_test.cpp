// The camera bubble's geometry and drop rule, and the editor's camera operations on a loaded
// project: dragged, dropped, placed, each gesture one undo step, and where the preview may
// grab it.
#include "editor/recording_camera_frame.h"
#include "editor/tracks/camera/recording_camera_operations.h"

#include "editor/editor_packages.h"
#include "support/test_support.h"

#include "camera_packages.h"

#include <QJsonArray>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using P = RecordingCameraStyle::Position;

RecordingCameraStyle at(P position, double size = 0.2)
{
    RecordingCameraStyle style;
    style.position = position;
    style.size = size;
    return style;
}

} // namespace

TEST(RecordingCameraFrame, DropsIntoTheNearestCornerWithinItsSnapDistance)
{
    const QSizeF frame(1920, 1080);
    // The bottom-left corner square at 1 pixel a point: (24, 840, 216, 216), centred at (132, 948).
    const QPointF bottomLeft(132, 948);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        QPointF centre;
        double ppp;
        P expected;
    } cases[] = {
        {"90 points from the corner's centre", bottomLeft + QPointF(90, 0), 1, P::bottomLeft},
        {"100 points away stays free", bottomLeft + QPointF(0, -100), 1, P::free},
        {"the snap distance in pixels", bottomLeft + QPointF(150, 0), 2, P::bottomLeft},
        {"no snap distance at a negative scale", QPointF(110, 972), -1, P::free},
        {"the snap distance of 96 without a finite scale", bottomLeft + QPointF(95, 0), inf, P::bottomLeft},
        {"the top right", QPointF(1800, 130), 1, P::topRight},
        {"the middle stays free", QPointF(960, 540), 1, P::free},
    };
    for (const Case& c : cases) {
        const RecordingCameraStyle dropped = RecordingCameraFrame::dropped(at(P::free), c.centre, frame, c.ppp);
        EXPECT_EQ(dropped.position, c.expected) << c.name;
        // The centre is the dropped one in every case.
        EXPECT_NEAR(dropped.centreX * 1920, c.centre.x(), 1e-9) << c.name;
        EXPECT_NEAR(dropped.centreY * 1080, c.centre.y(), 1e-9) << c.name;
    }
    // Equally near two corners: the earlier one in the order top left, top right, bottom
    // left, bottom right. A square frame with a bubble as high as half of it touches all four.
    const RecordingCameraStyle tie = RecordingCameraFrame::dropped(at(P::free, 0.5), QPointF(500, 250), QSizeF(1000, 1000), 4);
    EXPECT_EQ(tie.position, P::topLeft);
    // A drop past the edge is held on the frame.
    const RecordingCameraStyle past = RecordingCameraFrame::dropped(at(P::free), QPointF(-500, 540), frame, 0);
    EXPECT_DOUBLE_EQ(past.centreX * 1920, 108);
    // No frame, or a centre not finite: nothing changes.
    EXPECT_EQ(RecordingCameraFrame::moved(at(P::topLeft), QPointF(5, 5), QSizeF(0, 100)), at(P::topLeft));
    EXPECT_EQ(RecordingCameraFrame::moved(at(P::topLeft), QPointF(inf, 5), frame), at(P::topLeft));
}

class CameraPlace : public testing_support::SimDesktopTest {
protected:
    std::unique_ptr<RecordingEditorModel> open(const QJsonObject& camera, const QJsonArray& scenes = {})
    {
        return camera_testing::openCamera(root(), QStringLiteral("Camera %1").arg(++opened_), camera, scenes);
    }
    static QSizeF canvas(const RecordingEditorModel& model) { return model.canvasLayout()->size; }
    static QRectF bubble(const RecordingEditorModel& model)
    {
        return RecordingCameraOperations::cameraRect(model, 1).value_or(QRectF());
    }

private:
    int opened_ = 0;
};

TEST_F(CameraPlace, DraggedThenDroppedIsOneStep)
{
    auto model = open(at(P::bottomRight).toJson());
    const QSizeF size = canvas(*model);
    const RecordingCameraStyle before = model->cameraStyle();
    const QRectF start = bubble(*model);

    // Dragged past the left edge: free, the whole bubble on the canvas.
    model->moveCamera(start.center() - QPointF(size.width() / 2, 0));
    model->moveCamera(QPointF(-1000, start.center().y()));
    EXPECT_EQ(model->cameraStyle().position, P::free);
    EXPECT_DOUBLE_EQ(bubble(*model).left(), 0);
    // Dropped in the middle: free where it lies, the whole drag one step.
    model->moveCamera(QPointF(size.width() / 2, size.height() / 2));
    model->dropCamera();
    EXPECT_EQ(model->cameraStyle().position, P::free);
    EXPECT_EQ(bubble(*model).center(), QPointF(size.width() / 2, size.height() / 2));
    model->undo();
    EXPECT_EQ(model->cameraStyle(), before);
    EXPECT_FALSE(model->canUndo());

    // Dropped near the top-left corner: into it.
    model->moveCamera(QPointF(start.width() / 2 + 3, start.width() / 2 + 3));
    model->dropCamera();
    EXPECT_EQ(model->cameraStyle().position, P::topLeft);
    model->undo();
    EXPECT_EQ(model->cameraStyle(), before);

    // A click without a drag records nothing; nor do moves without a project.
    model->dropCamera();
    EXPECT_FALSE(model->canUndo());
    model->moveCamera(QPointF(std::nan(""), 3));
    EXPECT_FALSE(model->canUndo());
}

TEST_F(CameraPlace, PlacedIntoACornerOrFreeWhereItStands)
{
    auto model = open(at(P::bottomRight).toJson());
    const QRectF corner = bubble(*model);
    model->placeCamera(P::free);
    EXPECT_EQ(model->cameraStyle().position, P::free);
    EXPECT_NEAR(bubble(*model).x(), corner.x(), 1e-9);
    EXPECT_NEAR(bubble(*model).y(), corner.y(), 1e-9);
    ASSERT_TRUE(model->canUndo());
    // Free again, or the corner it is in: no change, no step.
    model->undo();
    model->placeCamera(P::bottomRight);
    EXPECT_FALSE(model->canUndo());
    model->redo();
    model->placeCamera(P::free);
    model->undo();
    EXPECT_EQ(model->cameraStyle().position, P::bottomRight);
    // A corner keeps the free centre stored.
    model->redo();
    const double centreX = model->cameraStyle().centreX;
    model->placeCamera(P::topLeft);
    EXPECT_EQ(model->cameraStyle().position, P::topLeft);
    EXPECT_DOUBLE_EQ(model->cameraStyle().centreX, centreX);
    // The same margin from the top left as it had from the bottom right.
    EXPECT_EQ(bubble(*model).topLeft(),
              QPointF(canvas(*model).width() - corner.right(), canvas(*model).height() - corner.bottom()));
}

TEST_F(CameraPlace, TheBubbleIsGrabbableOnlyWhereItIsDrawn)
{
    RecordingCameraStyle hidden = at(P::topLeft);
    hidden.shown = false;
    const QJsonArray scenes{QJsonObject{{"start", 0}, {"end", 1}, {"layout", "screenAndCamera"}, {"transition", "cut"}},
                            QJsonObject{{"start", 1.5}, {"end", 2.5}, {"layout", "cameraOnly"}, {"transition", "cut"}}};
    struct Case {
        const char* name;
        QJsonObject camera;
        QJsonArray scenes;
        double time;
        bool grabbable;
    } cases[] = {
        {"shown", at(P::topLeft).toJson(), {}, 1, true},
        {"hidden without scenes", hidden.toJson(), {}, 1, false},
        {"hidden but in a scene with the bubble", hidden.toJson(), scenes, 0.5, true},
        {"hidden and outside the scenes", hidden.toJson(), scenes, 1.2, false},
        {"shown in a scene of the camera alone", at(P::topLeft).toJson(), scenes, 2, false},
        {"shown outside the scenes", at(P::topLeft).toJson(), scenes, 1.2, true},
    };
    for (const Case& c : cases) {
        auto model = open(c.camera, c.scenes);
        EXPECT_EQ(RecordingCameraOperations::cameraRect(*model, c.time).has_value(), c.grabbable) << c.name;
    }
}

TEST_F(CameraPlace, TheHandleIsWantedOnTheCameraTabAlone)
{
    auto model = open(at(P::topLeft).toJson());
    EXPECT_FALSE(model->cameraHandleWanted());
    model->setSidebar(RecordingEditorSidebar::camera);
    EXPECT_TRUE(model->cameraHandleWanted());
    model->setSidebar(RecordingEditorSidebar::canvas);
    EXPECT_FALSE(model->cameraHandleWanted());
}

TEST_F(CameraPlace, ShrinksWhileZoomedInOnceZoomsAreKnown)
{
    RecordingCameraOperations::setZoomedIn([](const RecordingEditorModel&, double) { return 1.0; });
    auto model = open(at(P::bottomRight).toJson());
    const QRectF whole = bubble(*model);
    model->changeItems(RecordingEffects::Family::zoom, false, std::nullopt, [](const QJsonArray&) {
        return QJsonArray{QJsonObject{{"start", 0}, {"end", 3}}};
    });
    const QRectF shrunk = bubble(*model);
    RecordingCameraOperations::setZoomedIn({});
    EXPECT_NEAR(shrunk.width(), whole.width() * 0.7, 1e-9);
    EXPECT_NEAR(shrunk.right(), whole.right(), 1e-9);
    EXPECT_NEAR(shrunk.bottom(), whole.bottom(), 1e-9);
}
