// The scenes row, its header and menu, and the scene editor on a loaded project with a camera;
// with pictures of them and of a frame of each layout kept to look at.
#include "brand/brand.h"
#include "editor/tracks/scenes/recording_scene_operations.h"
#include "editor/tracks/scenes/ui/recording_scene_editor.h"
#include "editor/tracks/scenes/ui/recording_scene_track_view.h"

#include "editor/composition/recording_scene.h"
#include "editor/editor_packages.h"
#include "editor/tracks/camera/recording_camera_painter.h"
#include "editor/tracks/canvas/recording_canvas_render.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include "../scene_packages.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace scene_views_test {

namespace ops = RecordingSceneOperations;
using Layout = RecordingSceneLayout;
using Selection = RecordingEditorModel::Selection;
using Transition = RecordingSceneSegment::Transition;

namespace {

// Where a picture is kept to look at: the build's screenshots folder.
QString shot(const char* name)
{
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    return QDir(testing_support::buildPath(u"screenshots")).filePath(QLatin1String(name) + QStringLiteral(".png"));
}

QJsonObject stored(double start, double end, const char* layout = "cameraOnly", const char* transition = "smooth")
{
    return {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {"start", start},
            {"end", end},
            {"layout", layout},
            {"transition", transition}};
}

// A drag as the window delivers it: through the window, to whatever lies under the pointer.
void drag(QWidget& widget, QPoint from, QPoint to)
{
    QWindow* window = widget.window()->windowHandle();
    ASSERT_TRUE(window) << "the widget is shown";
    const auto at = [&](QPoint p) { return widget.mapTo(widget.window(), p); };
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(from));
    QTest::mouseMove(window, at((from + to) / 2));
    QTest::mouseMove(window, at(to));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(to));
}

} // namespace

class SceneViews : public testing_support::SimDesktopTest {
protected:
    // A 20 s recording with a camera and `scenes` on its track.
    RecordingEditorModel& open(const QJsonArray& scenes, bool camera = true)
    {
        model_ = editor_testing::loadedModel(scene_packages::make(
            root(), QStringLiteral("Views %1").arg(++opened_), 20, camera,
            QJsonObject{{"scenes", QJsonObject{{"scenes", scenes}, {"shown", true}}}}));
        EXPECT_TRUE(model_->isLoaded());
        return *model_;
    }
    RecordingSceneList scenes() const { return ops::track(*model_).scenes; }
    std::size_t steps() const { return model_->history().undoStack.size(); }

    std::unique_ptr<RecordingEditorModel> model_;

private:
    int opened_ = 0;
};

TEST_F(SceneViews, theRowShowsPiecesAtTheirSizes)
{
    // At 10 points a second: 0.5 s is 5 points (drawn 6), 2.2 s is 22, 4 s is 40, 4.01 s 40.1.
    RecordingEditorModel& m = open(QJsonArray{stored(1, 1.5), stored(3, 5.2), stored(7, 11), stored(12, 16.01)});
    RecordingSceneTrackView row(m);
    row.resize(400, 30);
    row.setScale(10);
    row.show();
    const std::vector<RecordingScenePiece> pieces = row.pieces();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(row.frameOf(pieces[0]), QRectF(24, 3, 6, 24));
    EXPECT_DOUBLE_EQ(row.frameOf(pieces[1]).width(), 22);
    EXPECT_TRUE(RecordingSceneTrackView::shownFor(m));
    // Each piece is one element to assistive tools, named by its layout and transition.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&row);
    ASSERT_TRUE(spoken);
    ASSERT_EQ(spoken->childCount(), 4);
    EXPECT_EQ(spoken->child(2)->text(QAccessible::Name), "Scene: Camera only, Smooth");
    EXPECT_EQ(spoken->indexOfChild(spoken->child(2)), 2);
    EXPECT_EQ(spoken->child(2)->childCount(), 0);
    EXPECT_FALSE(spoken->child(2)->state().selected);

    // A 22-point piece has handles: a drag at its left edge trims its start by 2 s.
    drag(row, QPoint(46, 15), QPoint(66, 15));
    EXPECT_NEAR(scenes()[1].start, 4.7, 1e-9); // half a second of it is kept
    EXPECT_EQ(steps(), 1u);

    // Less than 4 points on a body is a click: it selects and opens the popover.
    drag(row, QPoint(100, 15), QPoint(102, 15));
    EXPECT_EQ(m.selected(Selection::scene), pieces[2].scene.id);
    EXPECT_EQ(m.scenePopover(), pieces[2].key());
    EXPECT_TRUE(spoken->child(2)->state().selected);
    EXPECT_TRUE(row.popover());
    EXPECT_EQ(steps(), 1u);
    row.popover()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m.scenePopover());
}

TEST_F(SceneViews, dragsMoveScenesAndDrawNewOnes)
{
    RecordingEditorModel& m = open(QJsonArray{stored(2, 4), stored(6, 9)});
    RecordingSceneTrackView row(m);
    row.resize(800, 30);
    row.setScale(20);
    row.show();
    // The first piece spans x 54…94; dragged 60 points right it stops against the second.
    drag(row, QPoint(74, 15), QPoint(134, 15));
    EXPECT_DOUBLE_EQ(scenes()[0].start, 4);
    EXPECT_DOUBLE_EQ(scenes()[0].end, 6);
    EXPECT_EQ(steps(), 1u);
    // Dragged back and forth to where it was records nothing.
    QTest::mousePress(&row, Qt::LeftButton, Qt::NoModifier, QPoint(114, 15));
    QTest::mouseMove(&row, QPoint(150, 15));
    QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, QPoint(114, 15));
    EXPECT_EQ(steps(), 1u);

    // A leftward drag on the track draws from 14 s back to 11 s.
    drag(row, QPoint(294, 15), QPoint(234, 15));
    ASSERT_EQ(scenes().size(), 3u);
    EXPECT_DOUBLE_EQ(scenes()[2].start, 11);
    EXPECT_DOUBLE_EQ(scenes()[2].end, 14);
    EXPECT_EQ(m.selected(Selection::scene), scenes()[2].id);
    // Three points is no drawing, and a click on the track clears the selection.
    drag(row, QPoint(400, 15), QPoint(403, 15));
    EXPECT_EQ(scenes().size(), 3u);
    EXPECT_FALSE(m.selected(Selection::scene));
    EXPECT_EQ(steps(), 2u);

    // On an empty row the drag starts over its hint's words.
    RecordingEditorModel& empty = open({});
    RecordingSceneTrackView bare(empty);
    bare.resize(800, 30);
    bare.setScale(20);
    bare.show();
    drag(bare, QPoint(34, 15), QPoint(74, 15));
    ASSERT_EQ(scenes().size(), 1u);
    EXPECT_DOUBLE_EQ(scenes()[0].start, 1);
    EXPECT_DOUBLE_EQ(scenes()[0].end, 3);
}

TEST_F(SceneViews, theMenuAndTheEditorChangeAScene)
{
    RecordingEditorModel& m = open(QJsonArray{stored(2, 4, "sideBySide", "cut")});
    const QUuid id = scenes()[0].id;
    RecordingSceneEditor editor(m, id);
    EXPECT_TRUE(editor.layoutButton(Layout::sideBySide)->isChecked());
    EXPECT_FALSE(editor.layoutButton(Layout::cameraOnly)->isChecked());
    EXPECT_EQ(editor.layoutCaption()->text(), RecordingSceneEditor::caption(Layout::sideBySide));
    EXPECT_TRUE(editor.transitionButton(Transition::cut)->isChecked());
    // Each layout button is as high as its symbol, label and padding, at least 44; the chosen one
    // shows itself by its face and outline, its symbol in the text colour as on the others.
    for (const Layout layout : RecordingSceneLayouts::all)
        EXPECT_EQ(editor.layoutButton(layout)->height(), 44);
    RecordingSceneLayoutButton* chosen = editor.layoutButton(Layout::sideBySide);
    chosen->resize(130, chosen->height());
    const QImage face = chosen->grab().toImage();
    const QColor accent = Brand::accent();
    int accented = 0;
    const int top = (face.height() - 30) / 2;
    for (int y = top; y < top + 15; ++y)
        for (int x = face.width() / 2 - 7; x <= face.width() / 2 + 7; ++x) {
            const QColor c = face.pixelColor(x, y);
            accented += std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                            std::abs(c.blue() - accent.blue()) <
                        40;
        }
    EXPECT_EQ(accented, 0);

    // The layout already chosen records nothing and stays chosen.
    editor.layoutButton(Layout::sideBySide)->click();
    EXPECT_TRUE(editor.layoutButton(Layout::sideBySide)->isChecked());
    EXPECT_EQ(steps(), 0u);
    editor.transitionButton(Transition::smooth)->click();
    EXPECT_EQ(scenes()[0].transition, Transition::smooth);
    EXPECT_EQ(editor.transitionCaption()->text(), RecordingSceneEditor::caption(Transition::smooth));
    EXPECT_EQ(steps(), 1u);
    m.undo();
    EXPECT_TRUE(editor.transitionButton(Transition::cut)->isChecked());
    EXPECT_EQ(editor.transitionCaption()->text(), "The layout changes at once, coming in and going back.");

    // The menu lists the layouts and transitions, the scene's marked.
    QMenu menu;
    RecordingSceneMenu::fill(menu, m, id);
    QStringList items, checked;
    for (QAction* action : menu.actions()) {
        items << (action->isSeparator() && action->text().isEmpty() ? QStringLiteral("-") : action->text());
        if (action->isChecked())
            checked << action->text();
    }
    EXPECT_EQ(items, (QStringList{"Layout", "Screen + camera", "Screen only", "Camera only", "Side by side",
                                  "Transition", "Cut", "Smooth", "-", "Delete"}));
    EXPECT_EQ(checked, (QStringList{"Side by side", "Cut"}));
    menu.actions()[3]->trigger();
    EXPECT_EQ(scenes()[0].layout, Layout::cameraOnly);
    EXPECT_TRUE(editor.layoutButton(Layout::cameraOnly)->isChecked());
    menu.actions().back()->trigger();
    EXPECT_TRUE(scenes().empty());
    EXPECT_FALSE(editor.showing());
    QMenu gone;
    RecordingSceneMenu::fill(gone, m, id);
    EXPECT_TRUE(gone.actions().isEmpty());
}

TEST_F(SceneViews, theHeaderHidesAndDeletesTheTrack)
{
    RecordingEditorModel& m = open(QJsonArray{stored(2, 4)});
    RecordingSceneTrackHeader header(m);
    QMenu* menu = header.menuButton()->menu();
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction* action : menu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"Add a scene at the playhead", "", "Hide", "Delete track"}));
    menu->actions()[2]->trigger();
    EXPECT_TRUE(ops::track(m).hidden);
    EXPECT_TRUE(header.graphicsEffect());
    m.select(Selection::scene, scenes()[0].id);
    menu->actions()[3]->trigger();
    EXPECT_EQ(ops::track(m), RecordingSceneTrack());
    EXPECT_FALSE(m.selected(Selection::scene));
    EXPECT_FALSE(RecordingSceneTrackView::shownFor(m));

    // Without a camera there is no row to show.
    RecordingEditorModel& plain = open(QJsonArray{stored(2, 4)}, false);
    EXPECT_FALSE(RecordingSceneTrackView::shownFor(plain));
}

TEST_F(SceneViews, pictures)
{
    RecordingEditorModel& m = open(QJsonArray{stored(1, 4, "screenAndCamera"), stored(4, 7, "screenOnly", "cut"),
                                              stored(8, 12, "cameraOnly"), stored(13, 17, "sideBySide"),
                                              stored(17.5, 18)});
    QWidget strip;
    auto* line = new QHBoxLayout(&strip);
    line->setContentsMargins(0, 0, 0, 0);
    auto* header = new RecordingSceneTrackHeader(m, &strip);
    header->setFixedWidth(160);
    auto* row = new RecordingSceneTrackView(m, &strip);
    row->setScale(40);
    line->addWidget(header);
    line->addWidget(row, 1);
    strip.resize(1000, 30);
    m.select(Selection::scene, scenes()[2].id);
    strip.grab().save(shot("scenes_row"));

    const std::unique_ptr<RecordingEditorModel> empty =
        editor_testing::loadedModel(scene_packages::make(root(), QStringLiteral("Empty"), 20, true));
    RecordingSceneTrackView hint(*empty);
    hint.resize(600, 30);
    hint.grab().save(shot("scenes_row_empty"));

    RecordingSceneEditor editor(m, scenes()[3].id);
    editor.show();
    editor.adjustSize();
    editor.grab().save(shot("scenes_editor"));

    // A frame of each layout: a screen of blue stripes, a camera of a face-like picture, the
    // bubble bottom right, a padded canvas.
    QImage screen(1280, 720, QImage::Format_ARGB32_Premultiplied);
    screen.fill(QColor(40, 90, 200));
    {
        QPainter paint(&screen);
        for (int y = 0; y < 720; y += 80)
            paint.fillRect(0, y, 1280, 30, QColor(90, 140, 240));
        paint.setPen(Qt::white);
        QFont big = paint.font();
        big.setPixelSize(80);
        paint.setFont(big);
        paint.drawText(screen.rect(), Qt::AlignCenter, QStringLiteral("SCREEN"));
    }
    QImage camera(640, 480, QImage::Format_ARGB32_Premultiplied);
    camera.fill(QColor(230, 120, 60));
    {
        QPainter paint(&camera);
        paint.setBrush(QColor(250, 220, 180));
        paint.drawEllipse(QPointF(320, 220), 120, 150);
    }
    RecordingScene scene;
    scene.sourceSize = QSizeF(1280, 720);
    scene.canvas = std::make_shared<const RecordingCanvasRender>(
        RecordingCanvas::fromJson(QJsonObject{{"padding", 0.06}}), QSizeF(1280, 720), QSize(1280, 720), 1, QString());
    scene.camera = std::make_shared<const RecordingCameraPainter>(
        QJsonObject{{"shown", true}, {"position", "bottomRight"}, {"size", 0.22}, {"shape", "circle"}},
        QSize(1280, 720), 1, nullptr);
    scene.bubble = true;
    scene.layouts = std::make_shared<const RecordingScenePlan>(RecordingSceneTrack::write(scenes()));
    const std::pair<double, const char*> frames[] = {{2, "scenes_frame_screen_and_camera"},
                                                     {5, "scenes_frame_screen_only"},
                                                     {10, "scenes_frame_camera_only"},
                                                     {15, "scenes_frame_side_by_side"},
                                                     {8.15, "scenes_frame_gliding_in"}};
    for (const auto& [time, name] : frames) {
        const QImage frame = scene.composed(screen, time, 1, camera);
        EXPECT_EQ(frame.size(), QSize(1280, 720)) << name;
        frame.save(shot(name));
    }
}

} // namespace scene_views_test
