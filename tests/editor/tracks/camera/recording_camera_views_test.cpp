// The camera's handle on the preview (grab, drag freely, drop free or into a corner) and the
// camera panel, on a loaded project.
#include "brand/sidebar_parts.h"
#include "editor/tracks/camera/recording_camera_operations.h"
#include "editor/tracks/camera/ui/recording_camera_handle.h"
#include "editor/tracks/camera/ui/recording_camera_panel.h"
#include "editor/ui/sidebar_fit.h"

#include "editor/editor_packages.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include "camera_packages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using P = RecordingCameraStyle::Position;

QJsonObject cameraAt(P position, RecordingCameraShape shape = RecordingCameraShape::circle)
{
    RecordingCameraStyle style;
    style.position = position;
    style.shape = shape;
    style.size = 0.3;
    return style.toJson();
}

void mouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// A press at `from`, moves by `by` in four steps, and the release there (view points).
void drag(QWidget& widget, QPointF from, QPointF by)
{
    mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        mouse(widget, QEvent::MouseMove, from + by * step / 4, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, from + by, Qt::NoButton);
}

} // namespace

class CameraViews : public testing_support::SimDesktopTest {
protected:
    std::unique_ptr<RecordingEditorModel> open(const QJsonObject& camera, const QJsonArray& scenes = {})
    {
        auto model = camera_testing::openCamera(root(), QStringLiteral("Camera %1").arg(++opened_), camera, scenes);
        model->setSidebar(RecordingEditorSidebar::camera);
        return model;
    }
    static QRectF bubble(const RecordingEditorModel& model)
    {
        return RecordingCameraOperations::cameraRect(model, model.clock().time()).value_or(QRectF());
    }

private:
    int opened_ = 0;
};

TEST_F(CameraViews, TheHandleDragsTheBubbleFreelyOrIntoACorner)
{
    struct Case {
        const char* name;
        // Where the bubble's centre is dragged, as a share of the canvas; none: a move of
        // half a point.
        std::optional<QPointF> to;
        P expected;
        bool step;
    } cases[] = {
        {"to the middle: free there", QPointF(0.5, 0.5), P::free, true},
        {"near the top left: into it", QPointF(0.2, 0.3), P::topLeft, true},
        {"near the bottom left: into it", QPointF(0.22, 0.7), P::bottomLeft, true},
        {"far past the right edge: free, held on the canvas", QPointF(3, 0.5), P::free, true},
        {"half a point: no drag", std::nullopt, P::bottomRight, false},
    };
    for (const Case& c : cases) {
        auto model = open(cameraAt(P::bottomRight));
        const QSizeF canvas = model->canvasLayout()->size;
        RecordingCameraHandle handle(*model);
        // Twice the canvas's size, with room to spare across: the canvas is centred.
        handle.resize(int(canvas.width() * 2 + 60), int(canvas.height() * 2));
        ASSERT_DOUBLE_EQ(handle.scale(), 2) << c.name;
        const std::optional<QRectF> target = handle.target();
        ASSERT_TRUE(target) << c.name;
        EXPECT_EQ(target->center(), QPointF(30, 0) + bubble(*model).center() * 2) << c.name;
        const QPointF to = c.to ? QPointF(c.to->x() * canvas.width(), c.to->y() * canvas.height()) : QPointF();
        drag(handle, target->center(), c.to ? (to - bubble(*model).center()) * 2 : QPointF(0.5, 0));
        EXPECT_EQ(model->cameraStyle().position, c.expected) << c.name;
        EXPECT_EQ(model->canUndo(), c.step) << c.name;
        if (c.expected == P::free) {
            const double half = bubble(*model).width() / 2;
            EXPECT_NEAR(bubble(*model).center().x(), std::clamp(to.x(), half, canvas.width() - half), 1e-6) << c.name;
        }
        if (c.step) {
            model->undo();
            EXPECT_EQ(model->cameraStyle().position, P::bottomRight) << c.name;
        }
    }
}

TEST_F(CameraViews, TheHandleTakesPressesOnTheShapeAloneAndOnlyOnTheCameraTab)
{
    auto model = open(cameraAt(P::bottomRight));
    RecordingCameraHandle handle(*model);
    handle.resize(400, 300);
    const QRectF target = *handle.target();
    // The circle's bounding square's corner is beside the circle: the press goes on.
    EXPECT_FALSE(handle.shape(target).contains(target.topLeft() + QPointF(2, 2)));
    EXPECT_TRUE(handle.shape(target).contains(target.center()));
    drag(handle, target.topLeft() + QPointF(2, 2), QPointF(-60, -40));
    EXPECT_FALSE(model->canUndo());

    // A drag under way when the tab changes is dropped at once, once.
    mouse(handle, QEvent::MouseButtonPress, target.center(), Qt::LeftButton);
    mouse(handle, QEvent::MouseMove, target.center() - QPointF(target.width() * 2, 0), Qt::LeftButton);
    model->setSidebar(RecordingEditorSidebar::canvas);
    EXPECT_FALSE(handle.target());
    ASSERT_TRUE(model->canUndo());
    mouse(handle, QEvent::MouseButtonRelease, target.center(), Qt::NoButton);
    model->undo();
    EXPECT_FALSE(model->canUndo());
    EXPECT_EQ(model->cameraStyle().position, P::bottomRight);

    // A square's hit area is the whole square.
    auto square = open(cameraAt(P::topLeft, RecordingCameraShape::square));
    RecordingCameraHandle squareHandle(*square);
    squareHandle.resize(400, 300);
    EXPECT_TRUE(squareHandle.shape(*squareHandle.target()).contains(squareHandle.target()->topLeft() + QPointF(1, 1)));
}

TEST_F(CameraViews, ThePanelShowsAndChangesTheStyle)
{
    RecordingCameraStyle hidden;
    hidden.shown = false;
    const QJsonArray withCamera{QJsonObject{{"start", 0}, {"end", 1}, {"layout", "cameraOnly"}}};
    const QJsonArray screenOnly{QJsonObject{{"start", 0}, {"end", 1}, {"layout", "screenOnly"}}};
    struct Case {
        const char* name;
        QJsonArray scenes;
        bool note, enabled;
    } cases[] = {
        {"hidden, no scenes", {}, false, false},
        {"hidden, a scene shows the camera", withCamera, true, true},
        {"hidden, scenes of the screen only", screenOnly, false, false},
    };
    for (const Case& c : cases) {
        auto model = open(hidden.toJson(), c.scenes);
        RecordingCameraPanel panel(*model);
        EXPECT_EQ(!panel.findChild<QLabel*>("sceneNote")->isHidden(), c.note) << c.name;
        EXPECT_EQ(panel.findChild<QWidget*>("sections")->isEnabled(), c.enabled) << c.name;
    }

    auto model = open(cameraAt(P::bottomRight));
    RecordingCameraPanel panel(*model);
    EXPECT_TRUE(panel.findChild<QLabel*>("sceneNote")->isHidden());
    EXPECT_TRUE(panel.findChild<QWidget*>("sections")->isEnabled());
    EXPECT_TRUE(panel.findChild<QToolButton*>("position-bottomRight")->isChecked());
    // The corner radius for the rounded square, the border's rows while it is on.
    EXPECT_TRUE(panel.findChild<QWidget*>("cornerRow")->isHidden());
    // Tiles are 40 high at least and no higher than their face asks; a label in 10 pixels.
    EXPECT_EQ(panel.findChild<QToolButton*>("position-free")->minimumHeight(), 40);
    EXPECT_LE(panel.findChild<QToolButton*>("shape-roundedSquare")->minimumHeight(), 44);
    EXPECT_EQ(SidebarParts::tileLabelFont(QFont(), "Square", 1000, 0.7).pixelSize(), 10);
    panel.findChild<QToolButton*>("shape-roundedSquare")->click();
    EXPECT_EQ(model->cameraStyle().shape, RecordingCameraShape::roundedSquare);
    EXPECT_FALSE(panel.findChild<QWidget*>("cornerRow")->isHidden());
    EXPECT_TRUE(panel.findChild<QWidget*>("borderRows")->isHidden());
    panel.findChild<QCheckBox*>("border")->click();
    EXPECT_TRUE(model->cameraStyle().border);
    EXPECT_FALSE(panel.findChild<QWidget*>("borderRows")->isHidden());
    // The effect menu, one step.
    auto* effect = panel.findChild<QComboBox*>("effect");
    effect->setCurrentIndex(2);
    emit effect->activated(2);
    EXPECT_EQ(model->cameraStyle().effect, RecordingCameraEffect::strongBlur);
    // The simulated desktop is the Mac: the effect's note names it.
    bool named = false;
    for (const QLabel* label : panel.findChildren<QLabel*>())
        named = named || label->text() == QStringLiteral("Worked out on this Mac: nothing leaves it.");
    EXPECT_TRUE(named);
    // Free from a corner keeps the bubble where it is.
    const QRectF corner = bubble(*model);
    panel.findChild<QToolButton*>("position-free")->click();
    EXPECT_EQ(model->cameraStyle().position, P::free);
    EXPECT_NEAR(bubble(*model).x(), corner.x(), 1e-6);
    EXPECT_TRUE(panel.findChild<QToolButton*>("position-free")->isChecked());

    // A slider's drag is one step, at its end.
    while (model->canUndo())
        model->undo();
    auto* size = panel.findChild<QSlider*>("slider-size");
    size->setSliderDown(true);
    for (int at = 250; at <= 625; at += 125)
        size->setValue(at);
    EXPECT_NEAR(model->cameraStyle().size, 0.35, 1e-9);
    size->setSliderDown(false);
    model->undo();
    EXPECT_FALSE(model->canUndo());
    EXPECT_DOUBLE_EQ(model->cameraStyle().size, 0.3);

    // A stored value beyond the slider's range is shown as it is.
    model->changeCamera(false, [](RecordingCameraStyle& s) { s.size = 0.8; });
    EXPECT_EQ(panel.findChild<QLabel*>("value-size")->text(), QStringLiteral("80 %"));
    EXPECT_EQ(size->value(), size->maximum());

    panel.resize(286, 900);
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    panel.widget()->resize(286, panel.widget()->sizeHint().height());
    EXPECT_TRUE(panel.widget()->grab().save(testing_support::buildPath(u"screenshots/camera-panel.png")));
}

// At the sidebar's width and the editor's smallest height, in English and French.
TEST_F(CameraViews, ThePanelFitsTheSidebarInEnglishAndFrench)
{
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "in French" : "in English");
        const editor_testing::InFrench language(french);
        auto model = open(cameraAt(P::bottomRight));
        RecordingCameraPanel panel(*model);
        panel.resize(286, 480);
        panel.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(editor_testing::sidebarCuts(panel), QStringList());
    }
}
