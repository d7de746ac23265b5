// The canvas edited as a person does on a real X server (Xvfb with openbox): in an editor window
// of its own program, the crop sheet's corner handle dragged and "Done" pressed, the padding and
// corner sliders dragged, the last drag undone by the undo button, then a window frame chosen;
// the screen pictured after each, and a frame of the saved project exported and looked at.
#include "editor/editor_packages.h"
#include "editor/export/x11_editor_test.h"
#include "editor/export/recording_composition_export.h"
#include "editor/export/recording_exporter.h"
#include "editor/recording_canvas_layout.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QImageReader>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using namespace std::chrono_literals;

using editor_testing::EditorPeer;

class X11CanvasRound : public editor_testing::X11EditorTest<1280, 1024> {
protected:
    // The first picture of the saved project exported as a GIF, kept to be looked at as `name`;
    // the project's model in `model`.
    QImage exported(const QString& package, const char* name, std::unique_ptr<RecordingEditorModel>& model)
    {
        model = editor_testing::loadedModel(package);
        return exportedGif(*model, QString::fromLatin1(name), 320, QStringLiteral("x11-canvas-"));
    }
};

QString cropOf(const QStringList& state)
{
    return state.value(0);
}
double paddingOf(const QStringList& state)
{
    return state.value(1).toDouble();
}
double radiusOf(const QStringList& state)
{
    return state.value(2).toDouble();
}
int stepsOf(const QStringList& state)
{
    return state.value(3).toInt();
}

TEST_F(X11CanvasRound, ACropPaddingAndCornersDraggedAndUndoneShowInTheExport)
{
    // An orange backdrop, so the padding shows round the recording.
    const QJsonObject canvas{{"background", "colour"},
                             {"backgroundChosen", true},
                             {"colour", QJsonObject{{"red", 1}, {"green", 0.5}, {"blue", 0}, {"alpha", 1}}}};
    const QString package =
        editor_testing::makePackage(folder_.path(), "Round", 3, QJsonObject{{"canvas", canvas}});
    const QString desk = QDir(folder_.path()).filePath(QStringLiteral("peer"));
    QDir().mkpath(desk);
    EditorPeer peer(*session(), testing_support::buildPath(u"bin/editor_canvas_peer"), desk, package);

    // The crop sheet's bottom-right handle pulled to the middle of the picture.
    const std::optional<QStringList> crop = peer.told(QStringLiteral("crop"));
    ASSERT_TRUE(crop);
    click(peer.at(*crop, 0));
    const std::optional<QStringList> sheet =
        peer.told(QStringLiteral("sheet"), [](const QStringList& w) { return w.value(8) == "pictured"; });
    ASSERT_TRUE(sheet) << "the crop sheet shows no picture";
    const QPoint topLeft = peer.at(*sheet, 0), bottomRight = peer.at(*sheet, 1);
    picture("x11-canvas-crop-sheet");
    drag(peer, peer.at(*sheet, 2), topLeft + (bottomRight - topLeft) / 2);
    const std::optional<QStringList> pulled =
        peer.told(QStringLiteral("sheet"), [&](const QStringList& w) { return w.value(4) != sheet->value(4); });
    picture("x11-canvas-crop-pulled");
    ASSERT_TRUE(pulled) << sheet->join(' ').toStdString() << " | " << peer.told("sheet")->join(' ').toStdString();
    click(peer.at(*pulled, 3));
    std::optional<QStringList> state =
        peer.told(QStringLiteral("state"), [](const QStringList& w) { return cropOf(w) != "none"; });
    ASSERT_TRUE(state);
    const QStringList cropped = cropOf(*state).split(QLatin1Char(','));
    ASSERT_EQ(cropped.size(), 4);
    // Half the 160 × 96 recording, within the pixel or two the pointer's points make.
    EXPECT_EQ(cropped[0].toInt(), 0);
    EXPECT_EQ(cropped[1].toInt(), 0);
    EXPECT_NEAR(cropped[2].toDouble(), 80, 3);
    EXPECT_NEAR(cropped[3].toDouble(), 48, 3);
    EXPECT_EQ(stepsOf(*state), 1);

    // The padding dragged to about half its range, then the corners to about half theirs.
    for (const char* name : {"slider-padding", "slider-radius"}) {
        const std::optional<QStringList> slider = peer.told(QString::fromLatin1(name));
        ASSERT_TRUE(slider) << name;
        const QPoint handle = peer.at(*slider, 0), left = peer.at(*slider, 1), right = peer.at(*slider, 2);
        drag(peer, handle, QPoint((left.x() + right.x()) / 2, handle.y()));
    }
    state = peer.told(QStringLiteral("state"), [](const QStringList& w) { return stepsOf(w) == 3; });
    picture("x11-canvas-dragged");
    ASSERT_TRUE(state) << "each drag is one step: " << peer.told(QStringLiteral("state"))->join(' ').toStdString();
    EXPECT_NEAR(paddingOf(*state), 0.2, 0.03);
    EXPECT_NEAR(radiusOf(*state), 20, 3);

    // Undone: the corners go back, the padding and the crop stay.
    const std::optional<QStringList> undo = peer.told(QStringLiteral("undo"));
    ASSERT_TRUE(undo);
    const double padding = paddingOf(*state);
    click(peer.at(*undo, 0));
    state = peer.told(QStringLiteral("state"), [](const QStringList& w) { return stepsOf(w) == 2; });
    ASSERT_TRUE(state);
    EXPECT_EQ(radiusOf(*state), 0);
    EXPECT_EQ(paddingOf(*state), padding);
    EXPECT_NE(cropOf(*state), "none");
    picture("x11-canvas-undone");

    // The saved project, exported: the cropped recording on its orange padding.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const RecordingCanvas saved =
                RecordingCanvas::fromJson(editor_testing::readProject(package).edits.value("canvas"));
            return saved.crop && std::abs(saved.padding - padding) < 1e-4 && saved.radius == 0;
        },
        30s));
    std::unique_ptr<RecordingEditorModel> model;
    const QImage frame = exported(package, "exported", model);
    ASSERT_FALSE(frame.isNull());
    // The output has the shape of the cropped part with its padding.
    const RecordingCanvasLayout layout(model->canvas(), QSizeF(160, 96), 1);
    EXPECT_NEAR(double(frame.width()) / frame.height(), layout.size.width() / layout.size.height(), 0.03);
    const QColor corner = frame.pixelColor(2, 2);
    EXPECT_GT(corner.red(), 200);
    EXPECT_NEAR(corner.green(), 128, 40);
    EXPECT_LT(corner.blue(), 60);
    // The recording's first block lies at the top left of the cropped part: not orange.
    const QRectF content = layout.content;
    const double scale = frame.width() / layout.size.width();
    const QColor inside = frame.pixelColor(int((content.center().x()) * scale), int(content.center().y() * scale));
    EXPECT_FALSE(inside.red() > 200 && std::abs(inside.green() - 128) < 40 && inside.blue() < 60);

    // A window frame chosen from its tile: its bar is drawn above the recording, in the preview
    // and in the export.
    const std::optional<QStringList> tile = peer.told(QStringLiteral("frame-macWindow"));
    ASSERT_TRUE(tile);
    click(peer.at(*tile, 0));
    ASSERT_TRUE(peer.told(QStringLiteral("state"), [](const QStringList& w) { return w.value(4) == "macWindow"; }));
    // The preview's picture is drawn off the main thread: a few reports later it shows.
    const int reports = peer.count(QStringLiteral("state"));
    peer.told(QStringLiteral("state"), [&](const QStringList&) { return peer.count(QStringLiteral("state")) >= reports + 3; });
    picture("x11-canvas-framed");
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            return RecordingCanvas::fromJson(editor_testing::readProject(package).edits.value("canvas")).frame.kind ==
                   RecordingFrameStyle::Kind::macWindow;
        },
        30s));
    const QImage framedFrame = exported(package, "exported-framed", model);
    ASSERT_FALSE(framedFrame.isNull());
    // The light bar's grey covers a good part of the picture, where none was before.
    const auto barShare = [](const QImage& picture) {
        int grey = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                grey += std::abs(c.red() - 236) < 20 && std::abs(c.green() - 236) < 20 && std::abs(c.blue() - 236) < 20;
            }
        return double(grey) / (picture.width() * picture.height());
    };
    EXPECT_EQ(barShare(frame), 0);
    EXPECT_GT(barShare(framedFrame), 0.05);
}

} // namespace
