// The camera edited as a person does on a real X server (Xvfb with openbox): in an editor window
// of its own program, the bubble dragged on the preview from its corner to the top-left one, the
// square shape chosen and the background softly blurred; the screen pictured after each, and a
// frame of the saved project exported and looked at.
#include "editor/editor_packages.h"
#include "editor/export/x11_editor_test.h"
#include "editor/export/recording_composition_export.h"
#include "editor/export/recording_exporter.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include "camera_packages.h"

#include <QDir>
#include <QImageReader>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using editor_testing::EditorPeer;



// The mean brightness of a square of the picture.
double brightness(const QImage& picture, QRect area)
{
    double sum = 0;
    area = area.intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += qGray(picture.pixel(x, y));
    return area.isEmpty() ? 0 : sum / (area.width() * area.height());
}

} // namespace

class X11CameraRound : public editor_testing::X11EditorTest<1280, 1024> {};

TEST_F(X11CameraRound, TheBubbleDraggedReshapedAndBlurredShowsInTheExport)
{
    RecordingCameraStyle style;
    style.position = RecordingCameraStyle::Position::bottomRight;
    style.size = 0.3;
    const QJsonObject canvas{{"background", "colour"},
                             {"backgroundChosen", true},
                             {"padding", 0},
                             {"colour", QJsonObject{{"red", 0.1}, {"green", 0.1}, {"blue", 0.1}, {"alpha", 1}}}};
    const QString package = camera_testing::makeCameraPackage(
        folder_.path(), "Camera round", 3, QJsonObject{{"camera", style.toJson()}, {"canvas", canvas}});
    const QString desk = QDir(folder_.path()).filePath(QStringLiteral("peer"));
    QDir().mkpath(desk);
    EditorPeer peer(*session(), testing_support::buildPath(u"bin/x11_camera_peer"), desk, package);

    const std::optional<QStringList> preview = peer.told(QStringLiteral("preview"));
    const std::optional<QStringList> bubble = peer.told(QStringLiteral("bubble"));
    ASSERT_TRUE(preview && bubble) << "the preview shows no camera handle";
    picture("x11-camera-1-corner");

    // Dragged to the preview's top left: into that corner.
    const QPoint centre = EditorPeer::at(*bubble, 0), corner = EditorPeer::at(*bubble, 1);
    const QPoint half = centre - corner;
    const QPoint area = EditorPeer::at(*preview, 0);
    const std::optional<QStringList> before = peer.told(QStringLiteral("state"));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->value(0), "bottomRight");
    drag(peer, centre, area + half + QPoint(30, 30));
    const std::optional<QStringList> moved =
        peer.told(QStringLiteral("state"), [](const QStringList& w) { return w.value(0) == "topLeft"; });
    ASSERT_TRUE(moved) << "the bubble did not go into the top-left corner: " << peer.told("state")->join(' ').toStdString();
    EXPECT_EQ(moved->value(3), "1") << "the drag is one undo step";
    picture("x11-camera-2-dragged");

    // The square shape.
    const std::optional<QStringList> square = peer.told(QStringLiteral("square"));
    ASSERT_TRUE(square);
    click(EditorPeer::at(*square));
    ASSERT_TRUE(peer.told(QStringLiteral("state"), [](const QStringList& w) { return w.value(1) == "square"; }))
        << "the shape did not change";

    // The soft blur, from the effect menu.
    const std::optional<QStringList> effect = peer.told(QStringLiteral("effect"));
    ASSERT_TRUE(effect);
    click(EditorPeer::at(*effect));
    const std::optional<QStringList> soft = peer.told(QStringLiteral("softBlur"));
    ASSERT_TRUE(soft) << "the effect menu did not open";
    picture("x11-camera-3-menu");
    click(EditorPeer::at(*soft));
    ASSERT_TRUE(peer.told(QStringLiteral("state"), [](const QStringList& w) { return w.value(2) == "softBlur"; }))
        << "the effect did not change";
    picture("x11-camera-4-blurred");

    // The project as saved, exported.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const RecordingCameraStyle stored = RecordingCameraStyle::fromJson(
                editor_testing::readProject(package).edits.value("camera")).value_or(RecordingCameraStyle());
            return stored.effect == RecordingCameraEffect::softBlur && stored.shape == RecordingCameraShape::square;
        },
        std::chrono::seconds(10)))
        << "the project was not saved";
    auto model = editor_testing::loadedModel(package);
    const QImage frame = exportedGif(*model, QStringLiteral("exported"), 320, QStringLiteral("x11-camera-"));
    ASSERT_FALSE(frame.isNull());
    // The camera in the top-left corner of the dark canvas, nothing where it was.
    const int side = int(std::min(frame.width(), frame.height()) * 0.3);
    const QRect topLeft(side / 4, side / 4, side / 2, side / 2);
    const QRect bottomRight(frame.width() - side * 3 / 4, frame.height() - side * 3 / 4, side / 2, side / 2);
    QImage bare;
    {
        std::unique_ptr<RecordingEditorModel> hidden = editor_testing::loadedModel(package);
        hidden->changeCamera(false, [](RecordingCameraStyle& s) { s.shown = false; });
        bare = exportedGif(*hidden, QStringLiteral("exported-without-camera"), 320, QStringLiteral("x11-camera-"));
        hidden->undo();
    }
    EXPECT_GT(std::abs(brightness(frame, topLeft) - brightness(bare, topLeft)), 10);
    EXPECT_LT(std::abs(brightness(frame, bottomRight) - brightness(bare, bottomRight)), 3);
}
