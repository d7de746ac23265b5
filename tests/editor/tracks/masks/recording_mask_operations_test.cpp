// The editor's mask operations on a loaded project: adding, trimming, moving, placing and key
// points, each change one undo step.
#include "editor/tracks/masks/mask_values.h"
#include "core/capture_toast.h"
#include "editor/editor_packages.h"
#include "editor/tracks/masks/recording_mask_operations.h"
#include "editor/composition/recording_scene.h"
#include "editor/composition/recording_scene_families.h"
#include "editor/recording_canvas_layout.h"
#include "editor/tracks/camera/camera_packages.h"
#include "editor/tracks/zoom/recording_zoom_track.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace mask_operations_test {

using mask_values::maskFrom;
using mask_values::clip;

namespace Ops = RecordingMaskOperations;
using Edge = RecordingClipEdits::Edge;
using Selection = RecordingEditorModel::Selection;

// The project's edits holding `masks` on a shown track.
QJsonObject stored(const RecordingMaskList& masks)
{
    return QJsonObject{{"masks", QJsonObject{{"masks", RecordingMaskTrack{masks}.toTrack().items}, {"shown", true}}}};
}

class MaskOperationsTest : public testing_support::SimDesktopTest {
protected:
    // A 20 s recording of 160 × 96 at ten pictures a second; `edits` over the defaults.
    RecordingEditorModel& open(const QJsonObject& edits = {})
    {
        CaptureToast::shared().clearLastMessage();
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Masks", 20, edits, 10));
        return *model_;
    }
    RecordingMaskList masks() const { return Ops::track(*model_).masks; }
    std::size_t steps() const { return model_->history().undoStack.size(); }
    std::unique_ptr<RecordingEditorModel> model_;
};

TEST_F(MaskOperationsTest, AddingFitsTheMaskIntoTheClipUnderThePlayhead)
{
    RecordingEditorModel& m = open(QJsonObject{{"clips", QJsonArray{clip(0, 10), clip(10, 20, 2), clip(12, 12.25)}}});
    m.seek(9);
    Ops::addMask(m);
    ASSERT_EQ(masks().size(), 1u);
    EXPECT_NEAR(masks()[0].start, 7, 1e-9);
    EXPECT_NEAR(masks()[0].end, 10, 1e-9);
    EXPECT_EQ(masks()[0].kind, RecordingMaskKind::blur);
    // A quarter of the picture in its middle.
    EXPECT_NEAR(masks()[0].place.x, 0.375, 1e-9);
    EXPECT_NEAR(masks()[0].place.height, 0.25, 1e-9);
    EXPECT_EQ(m.selected(Selection::mask), masks()[0].id);
    EXPECT_EQ(m.playhead(), 9);
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(m.effects().masks.shown);

    // Speed 2: six recording seconds, three on screen.
    m.seek(10.5);
    Ops::addMask(m);
    ASSERT_EQ(masks().size(), 2u);
    EXPECT_NEAR(masks()[1].end - masks()[1].start, 6, 1e-9);

    // A clip a quarter of a second long has no room.
    m.seek(15.1);
    Ops::addMask(m);
    EXPECT_EQ(masks().size(), 2u);
    EXPECT_EQ(CaptureToast::shared().lastMessage(), "There's no room for a mask here.");
    EXPECT_EQ(steps(), 2u);
}

TEST_F(MaskOperationsTest, ADrawnRangeGivesOneMaskEitherWayRound)
{
    RecordingEditorModel& m = open(QJsonObject{{"clips", QJsonArray{clip(0, 10), clip(12, 20)}}});
    m.seek(0);
    Ops::addMask(m, 4, 2);
    Ops::addMask(m, 2, 4);
    ASSERT_EQ(masks().size(), 2u);
    for (const RecordingMask& mask : masks()) {
        EXPECT_NEAR(mask.start, 2, 1e-9);
        EXPECT_NEAR(mask.end, 4, 1e-9);
    }
    // The playhead went into the new mask.
    EXPECT_NEAR(m.playhead(), 2, 1e-9);
    EXPECT_EQ(m.selected(Selection::mask), masks()[1].id);

    // Into the next clip: cut at the first clip's end; back from the later one: its start.
    Ops::addMask(m, 8, 11);
    EXPECT_NEAR(masks()[2].end, 10, 1e-9);
    Ops::addMask(m, 11, 9);
    EXPECT_NEAR(masks()[3].start, 12, 1e-9);
    EXPECT_NEAR(masks()[3].end, 13, 1e-9);

    // Too short, or not a number: nothing, no toast.
    Ops::addMask(m, 5, 5.2);
    Ops::addMask(m, std::nan(""), 5);
    EXPECT_EQ(masks().size(), 4u);
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
}

TEST_F(MaskOperationsTest, TrimsMovesAndDeletesAreHeldAndOneStepEach)
{
    const RecordingMask mask = maskFrom(2, 5);
    RecordingEditorModel& m = open(stored({mask}));
    Ops::trimMask(m, mask.id, Edge::end, 100);
    EXPECT_NEAR(masks()[0].end, 20, 1e-9);
    Ops::trimMask(m, mask.id, Edge::end, -100);
    EXPECT_NEAR(masks()[0].end, 2.3, 1e-9);
    Ops::trimMask(m, mask.id, Edge::start, -100);
    EXPECT_NEAR(masks()[0].start, 0, 1e-9);
    Ops::trimMask(m, mask.id, Edge::start, 100);
    EXPECT_NEAR(masks()[0].start, 2, 1e-9);
    EXPECT_EQ(steps(), 4u);
    // Nothing changes: no step.
    Ops::trimMask(m, mask.id, Edge::start, 5);
    Ops::trimMask(m, mask.id, Edge::start, std::nan(""));
    Ops::trimMask(m, QUuid::createUuid(), Edge::start, -1);
    EXPECT_EQ(steps(), 4u);

    Ops::moveMask(m, mask.id, 100);
    EXPECT_NEAR(masks()[0].end, 20, 1e-9);
    EXPECT_EQ(steps(), 5u);

    m.select(Selection::mask, mask.id);
    Ops::deleteMask(m, mask.id);
    EXPECT_TRUE(masks().empty());
    EXPECT_FALSE(m.selected(Selection::mask));
    EXPECT_EQ(steps(), 6u);
}

TEST_F(MaskOperationsTest, HidingAndDeletingTheTrack)
{
    const RecordingMask mask = maskFrom(0, 5);
    RecordingEditorModel& m = open(stored({mask}));
    m.seek(1);
    EXPECT_EQ(Ops::maskBoxes(m, 1).size(), 1u);
    Ops::hideMasks(m, true);
    EXPECT_TRUE(m.effects().masks.hidden);
    EXPECT_TRUE(Ops::maskBoxes(m, 1).empty());
    Ops::hideMasks(m, true);
    EXPECT_EQ(steps(), 1u);

    m.select(Selection::mask, mask.id);
    Ops::deleteMaskTrack(m);
    EXPECT_FALSE(m.selected(Selection::mask));
    EXPECT_TRUE(masks().empty());
    EXPECT_FALSE(m.effects().masks.present());
    EXPECT_FALSE(m.effects().masks.hidden);
    EXPECT_EQ(steps(), 2u);
}

TEST_F(MaskOperationsTest, BoxesLieOnTheCanvasWhileTheMaskShows)
{
    const RecordingMask mask = maskFrom(1, 3);
    RecordingEditorModel& m = open(stored({mask}));
    // In effect from its start, no longer at its end.
    EXPECT_EQ(Ops::maskBoxes(m, 1).size(), 1u);
    EXPECT_TRUE(Ops::maskBoxes(m, 3).empty());
    const auto boxes = Ops::maskBoxes(m, 2);
    ASSERT_EQ(boxes.size(), 1u);
    const QRectF back = boxes[0].mapping.recording(boxes[0].box);
    EXPECT_NEAR(back.x(), 0.375 * 160, 1e-6);
    EXPECT_NEAR(back.height(), 0.25 * 96, 1e-6);
}

TEST_F(MaskOperationsTest, PlacingAStillMaskMovesItWhole)
{
    const RecordingMask mask = maskFrom(0, 5);
    RecordingEditorModel& m = open(stored({mask}));
    m.seek(1);
    Ops::placeMask(m, mask.id, {0.1, 0.2, 0.3, 0.4});
    Ops::placeMask(m, mask.id, {0.2, 0.2, 0.3, 0.4});
    EXPECT_EQ(masks()[0].place, (RecordingMaskPlace{0.2, 0.2, 0.3, 0.4}));
    EXPECT_TRUE(masks()[0].keys.empty());
    // Live: one step once the gesture ends.
    EXPECT_EQ(steps(), 0u);
    m.endChange();
    EXPECT_EQ(steps(), 1u);
    // Held on the picture.
    Ops::placeMask(m, mask.id, {5, 5, 3, 0.1});
    m.endChange();
    EXPECT_EQ(masks()[0].place, (RecordingMaskPlace{0.995, 0.995, 1, 0.1}));
}

TEST_F(MaskOperationsTest, PlacingAMovingMaskKeysItAtThePlayhead)
{
    RecordingMask mask = maskFrom(2, 8);
    mask.keys = {{3, {0.1, 0.1, 0.25, 0.25}}};
    RecordingEditorModel& m = open(stored({mask}));

    // Within half a frame of the key: its place changes, its time stays.
    m.seek(3.04);
    Ops::placeMask(m, mask.id, {0.5, 0.5, 0.25, 0.25});
    m.endChange();
    ASSERT_EQ(masks()[0].keys.size(), 1u);
    EXPECT_EQ(masks()[0].keys[0].time, 3);
    // One key: the mask's own place follows it.
    EXPECT_EQ(masks()[0].place, masks()[0].keys[0].place);

    // Before the mask: a key at its start, in time order.
    m.seek(1);
    Ops::placeMask(m, mask.id, {0.2, 0.2, 0.25, 0.25});
    m.endChange();
    ASSERT_EQ(masks()[0].keys.size(), 2u);
    EXPECT_EQ(masks()[0].keys[0].time, 2);
    EXPECT_NEAR(masks()[0].place.x, 0.5, 1e-9);

    m.seek(6);
    Ops::placeMask(m, mask.id, {0.6, 0.2, 0.25, 0.25});
    m.endChange();
    ASSERT_EQ(masks()[0].keys.size(), 3u);
    EXPECT_EQ(steps(), 3u);

    // The key points at the playhead, and stepping between them.
    m.seek(2.98);
    EXPECT_EQ(Ops::maskKeyAtPlayhead(m, mask.id), 1u);
    Ops::seekMaskKey(m, mask.id, true);
    EXPECT_NEAR(m.playhead(), 6, 1e-9);
    Ops::seekMaskKey(m, mask.id, true);
    EXPECT_NEAR(m.playhead(), 6, 1e-9);
    Ops::seekMaskKey(m, mask.id, false);
    EXPECT_NEAR(m.playhead(), 3, 1e-9);
    EXPECT_FALSE(Ops::maskKeyAtPlayhead(m, QUuid::createUuid()));

    // Deleting them one by one: the last leaves the mask still where it was.
    Ops::deleteMaskKey(m, mask.id);
    m.seek(2);
    Ops::deleteMaskKey(m, mask.id);
    ASSERT_EQ(masks()[0].keys.size(), 1u);
    m.seek(4);
    Ops::deleteMaskKey(m, mask.id);
    EXPECT_EQ(masks()[0].keys.size(), 1u);
    m.seek(6);
    Ops::deleteMaskKey(m, mask.id);
    EXPECT_TRUE(masks()[0].keys.empty());
    EXPECT_NEAR(masks()[0].place.x, 0.6, 1e-9);
    EXPECT_EQ(steps(), 6u);
}

TEST_F(MaskOperationsTest, SwitchingMotionKeepsWhereTheMaskIs)
{
    RecordingMask mask = maskFrom(2, 8);
    mask.place.x = 0.05;
    RecordingEditorModel& m = open(stored({mask}));
    m.seek(5);
    Ops::setMaskMoves(m, mask.id, true);
    ASSERT_EQ(masks()[0].keys.size(), 1u);
    EXPECT_NEAR(masks()[0].keys[0].time, 5, 1e-9);
    EXPECT_NEAR(masks()[0].keys[0].place.x, 0.05, 1e-9);
    Ops::setMaskMoves(m, mask.id, true);
    EXPECT_EQ(steps(), 1u);

    m.seek(7);
    Ops::placeMask(m, mask.id, {0.45, 0.375, 0.25, 0.25});
    m.endChange();
    m.seek(6);
    Ops::setMaskMoves(m, mask.id, false);
    EXPECT_TRUE(masks()[0].keys.empty());
    EXPECT_NEAR(masks()[0].place.x, 0.25, 1e-9);
    EXPECT_EQ(steps(), 3u);
}

TEST_F(MaskOperationsTest, ClickingAKeyPointSelectsAndSeeks)
{
    const RecordingMask mask = maskFrom(2, 8);
    RecordingEditorModel& m = open(stored({mask}));
    Ops::selectMaskKey(m, mask.id, 4.5);
    EXPECT_EQ(m.selected(Selection::mask), mask.id);
    EXPECT_NEAR(m.playhead(), 4.5, 1e-9);
    EXPECT_FALSE(m.playing());

    // A piece clicked: the playhead to its start unless inside it already.
    const auto pieces = RecordingMaskPiece::pieces(masks(), m.cut());
    ASSERT_EQ(pieces.size(), 1u);
    Ops::selectMask(m, mask.id, pieces[0]);
    EXPECT_NEAR(m.playhead(), 4.5, 1e-9);
    m.seek(9);
    Ops::selectMask(m, mask.id, pieces[0]);
    EXPECT_NEAR(m.playhead(), 2, 1e-9);
}

TEST_F(MaskOperationsTest, TimelineTimesOfRecordingTimes)
{
    RecordingEditorModel& m = open(QJsonObject{{"clips", QJsonArray{clip(0, 5), clip(7, 10, 2)}}});
    EXPECT_NEAR(*Ops::timelineTime(m, 5 + 1e-10), 5, 1e-9);
    EXPECT_FALSE(Ops::timelineTime(m, 5.001));
    EXPECT_NEAR(*Ops::timelineTime(m, 9), 6, 1e-9);
}

// A zoom of `amount` at the recording's fraction (x, y) over [start, end) recording seconds.
QJsonObject zoomOver(double start, double end, double amount, double x, double y)
{
    RecordingZoom zoom;
    zoom.start = start;
    zoom.end = end;
    zoom.amount = amount;
    zoom.x = x;
    zoom.y = y;
    zoom.mode = RecordingZoom::Mode::fixedPoint;
    return RecordingZoomTrack{{zoom}, true, false}.toJson();
}

void expectRect(const QRectF& got, const QRectF& want, const char* what)
{
    EXPECT_NEAR(got.x(), want.x(), 1e-6) << what;
    EXPECT_NEAR(got.y(), want.y(), 1e-6) << what;
    EXPECT_NEAR(got.width(), want.width(), 1e-6) << what;
    EXPECT_NEAR(got.height(), want.height(), 1e-6) << what;
}

TEST_F(MaskOperationsTest, TheVisiblePartFollowsTheCropAndTheZooms)
{
    const QJsonObject crop{{"crop", QJsonObject{{"x", 40}, {"y", 24}, {"width", 80}, {"height", 48}}}};
    const struct {
        const char* what;
        QJsonObject edits;
        double time;
        QRectF view;
    } cases[] = {
        {"the whole recording", {}, 1, QRectF(0, 0, 160, 96)},
        {"a crop", {{"canvas", crop}}, 1, QRectF(40, 24, 80, 48)},
        {"twice in on the middle", {{"zoom", zoomOver(2, 8, 2, 0.5, 0.5)}}, 5, QRectF(40, 24, 80, 48)},
        {"before the zoom starts", {{"zoom", zoomOver(2, 8, 2, 0.5, 0.5)}}, 1, QRectF(0, 0, 160, 96)},
        {"after the zoom ends", {{"zoom", zoomOver(2, 8, 2, 0.5, 0.5)}}, 12, QRectF(0, 0, 160, 96)},
        {"into a corner of the crop", {{"canvas", crop}, {"zoom", zoomOver(2, 8, 4, 0, 0)}}, 5, QRectF(40, 24, 20, 12)},
        {"hidden zooms", {{"zoom", QJsonObject{{"zooms", zoomOver(2, 8, 2, 0.5, 0.5)["zooms"]}, {"hidden", true}}}},
         5, QRectF(0, 0, 160, 96)},
    };
    for (const auto& c : cases) {
        RecordingEditorModel& m = open(c.edits);
        const auto mapping = Ops::recordingMapping(m, c.time);
        ASSERT_TRUE(mapping) << c.what;
        expectRect(mapping->view, c.view, c.what);
        // Wherever the view is, the recording keeps its window on the canvas.
        expectRect(mapping->place, m.canvasLayout()->content, c.what);
    }
}

TEST_F(MaskOperationsTest, AZoomedMaskBoxCoversWhatTheFrameShowsOfIt)
{
    // A mask over the middle quarter of the recording, twice in on the middle: on the canvas it
    // fills the middle half of the content.
    RecordingMask mask = maskFrom(0, 10);
    mask.place = {0.375, 0.375, 0.25, 0.25};
    QJsonObject edits = stored({mask});
    edits.insert("zoom", zoomOver(2, 8, 2, 0.5, 0.5));
    RecordingEditorModel& m = open(edits);
    const QRectF content = m.canvasLayout()->content;
    const auto boxes = Ops::maskBoxes(m, 5);
    ASSERT_EQ(boxes.size(), 1u);
    expectRect(boxes[0].box,
               QRectF(content.x() + content.width() / 4, content.y() + content.height() / 4, content.width() / 2,
                      content.height() / 2),
               "zoomed box");
    // Out of the zoom it is a quarter of the content again.
    const auto before = Ops::maskBoxes(m, 1);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_NEAR(before[0].box.width(), content.width() / 4, 1e-6);
}

TEST_F(MaskOperationsTest, ScenesMoveTheRecordingOnTheCanvas)
{
    const auto scene = [](double start, double end, const char* layout) {
        return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"start", start},
                           {"end", end},
                           {"layout", layout},
                           {"transition", "cut"}};
    };
    std::unique_ptr<RecordingEditorModel> model =
        camera_testing::openCamera(root(), "Scenes", QJsonObject{{"shown", true}},
                                   QJsonArray{scene(0, 1, "sideBySide"), scene(1, 2, "cameraOnly")});
    RecordingEditorModel& m = *model;
    const RecordingCanvasLayout layout = *m.canvasLayout();

    // The composition's own arrangement of a scene built at the canvas layout's size.
    const RecordingEffects effects = m.previewEffects();
    RecordingScene built;
    const QSize size = layout.size.toSize();
    const RecordingSceneBuild build{m.canvas(), effects, layout.crop.size(), m.project()->scale, m.url(), size,
                                    true, true, &m.cut(), nullptr};
    for (const auto& family : RecordingSceneFamilies::all())
        family->install(built, build);
    ASSERT_TRUE(built.canvas && built.camera);
    const QRectF window = built.arrangement(RecordingSceneLayout::sideBySide, *built.camera, 0.5).screen;

    const auto side = Ops::recordingMapping(m, 0.5);
    ASSERT_TRUE(side);
    expectRect(side->place, layout.contentInWindow(window), "side by side");
    EXPECT_LT(side->place.width(), layout.content.width() - 1);
    expectRect(side->view, layout.crop, "side by side view");
    // A camera-only scene shows no recording to place a mask on; after the scenes it is back.
    EXPECT_FALSE(Ops::recordingMapping(m, 1.5));
    const auto after = Ops::recordingMapping(m, 2.5);
    ASSERT_TRUE(after);
    expectRect(after->place, layout.content, "after the scenes");
}

TEST_F(MaskOperationsTest, BeforeTheCameraStartsTheRecordingKeepsItsPlace)
{
    // A side-by-side scene over the whole video, and a camera that starts a second in: until
    // then the frames show the recording in its own place, and so do the masks' handles.
    const QJsonObject scene{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {"start", 0},
                            {"end", 3},
                            {"layout", "sideBySide"},
                            {"transition", "cut"}};
    const QJsonObject edits{{"camera", QJsonObject{{"shown", true}}}, {"scenes", QJsonObject{{"scenes", QJsonArray{scene}}}}};
    std::unique_ptr<RecordingEditorModel> model =
        editor_testing::loadedModel(camera_testing::makeCameraPackage(root(), "Late", 3, edits, 1));
    RecordingEditorModel& m = *model;
    ASSERT_TRUE(m.hasCameraTrack());
    const RecordingCanvasLayout layout = *m.canvasLayout();
    const auto before = Ops::recordingMapping(m, 0.5);
    ASSERT_TRUE(before);
    expectRect(before->place, layout.content, "before the camera");
    const auto during = Ops::recordingMapping(m, 1.5);
    ASSERT_TRUE(during);
    EXPECT_LT(during->place.width(), layout.content.width() - 1);
}

// A scene of `layout` from 0.8 to 2.4 s that eases in and out.
QJsonObject easedScene(const char* layout)
{
    return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {"start", 0.8},
                       {"end", 2.4},
                       {"layout", layout},
                       {"transition", "smooth"}};
}

TEST_F(MaskOperationsTest, NoMaskHandlesWhileAScenesLayoutChanges)
{
    // A side-by-side scene from 0.8 to 2.4 s that eases in and out (0.3 s each way), with a mask
    // over the whole recording.
    const QJsonObject scene = easedScene("sideBySide");
    std::unique_ptr<RecordingEditorModel> model =
        camera_testing::openCamera(root(), "Eased", QJsonObject{{"shown", true}}, QJsonArray{scene});
    RecordingEditorModel& m = *model;
    Ops::addMask(m, 0, 3);
    ASSERT_EQ(Ops::track(m).masks.size(), 1u);
    const struct {
        double time;
        bool handles;
    } cases[] = {{0.5, true}, {0.9, false}, {1.0, false}, {1.6, true}, {2.3, false}, {2.7, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(Ops::recordingMapping(m, c.time).has_value(), c.handles) << c.time;
        EXPECT_EQ(Ops::maskBoxes(m, c.time).size(), c.handles ? 1u : 0u) << c.time;
    }
}

TEST_F(MaskOperationsTest, ScreenOnlyScenesWithoutTheBubbleLeaveTheHandlesInPlace)
{
    // With the bubble hidden and no scene that uses the camera, the frames draw no camera and play
    // no layout: easing into a screen-only scene moves nothing, so the handles stay.
    const QJsonObject scene = easedScene("screenOnly");
    std::unique_ptr<RecordingEditorModel> model =
        camera_testing::openCamera(root(), "Plain", QJsonObject{{"shown", false}}, QJsonArray{scene});
    RecordingEditorModel& m = *model;
    ASSERT_FALSE(m.previewEffects().usesCamera());
    Ops::addMask(m, 0, 3);
    const RecordingCanvasLayout layout = *m.canvasLayout();
    for (const double time : {0.5, 0.9, 1.6, 2.3}) {
        const auto mapping = Ops::recordingMapping(m, time);
        ASSERT_TRUE(mapping) << time;
        expectRect(mapping->place, layout.content, "no layout plays");
        EXPECT_EQ(Ops::maskBoxes(m, time).size(), 1u) << time;
    }
}

} // namespace mask_operations_test
