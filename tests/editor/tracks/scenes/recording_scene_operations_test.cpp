// The editor's scene operations on a loaded project: adding at the playhead and over a span,
// selecting, trimming, moving, changing and removing, each one undo step, and nothing at all
// for a recording without a camera.
#include "editor/tracks/scenes/recording_scene_operations.h"

#include "core/capture_toast.h"
#include "editor/editor_packages.h"
#include "support/test_support.h"

#include "scene_packages.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace scene_operations_test {

namespace ops = RecordingSceneOperations;
using Edge = RecordingClipEdits::Edge;
using Layout = RecordingSceneLayout;
using Selection = RecordingEditorModel::Selection;
using Spans = std::vector<std::pair<double, double>>;
using Transition = RecordingSceneSegment::Transition;

namespace {

QJsonObject clip(double start, double end, double speed = 1)
{
    return {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"start", start}, {"end", end}, {"speed", speed}};
}

QJsonObject stored(double start, double end, const char* layout = "cameraOnly")
{
    return {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"start", start}, {"end", end}, {"layout", layout}};
}

QJsonObject withScenes(const QJsonArray& scenes, const QJsonArray& clips = {})
{
    QJsonObject edits{{"scenes", QJsonObject{{"scenes", scenes}}}};
    if (!clips.isEmpty())
        edits.insert("clips", clips);
    return edits;
}

} // namespace

class SceneOperations : public testing_support::SimDesktopTest {
protected:
    // A 20 s recording with a camera unless told otherwise; `edits` over the defaults.
    RecordingEditorModel& open(const QJsonObject& edits = {}, bool camera = true)
    {
        model_ = editor_testing::loadedModel(
            scene_packages::make(root(), QStringLiteral("Scenes %1").arg(++opened_), 20, camera, edits));
        EXPECT_TRUE(model_->isLoaded());
        EXPECT_EQ(model_->hasCameraTrack(), camera);
        CaptureToast::shared().clearLastMessage();
        return *model_;
    }
    RecordingSceneList scenes() const { return ops::track(*model_).scenes; }
    Spans spans() const
    {
        Spans list;
        for (const RecordingSceneSegment& scene : scenes())
            list.emplace_back(scene.start, scene.end);
        return list;
    }
    std::size_t steps() const { return model_->history().undoStack.size(); }
    std::optional<QUuid> selected() const { return model_->selected(Selection::scene); }

    std::unique_ptr<RecordingEditorModel> model_;

private:
    int opened_ = 0;
};

TEST_F(SceneOperations, aRecordingWithoutACameraTakesNoScenes)
{
    RecordingEditorModel& m = open({}, false);
    m.seek(5);
    ops::addScene(m);
    ops::addScene(m, 2, 6);
    m.addTrack(RecordingEffects::Family::scenes);
    EXPECT_TRUE(scenes().empty());
    EXPECT_FALSE(m.effects().scenes.shown);
    EXPECT_EQ(steps(), 0u);
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
}

TEST_F(SceneOperations, addingAtThePlayheadFitsTheSceneIntoItsRoom)
{
    // A clip at double speed from 10 s: three seconds of output are six of the recording.
    RecordingEditorModel& m = open(withScenes(QJsonArray{stored(16.5, 18)}, QJsonArray{clip(0, 10), clip(10, 20, 2)}));
    m.seek(2);
    ops::addScene(m);
    ASSERT_EQ(spans(), (Spans{{2, 5}, {16.5, 18}}));
    const RecordingSceneSegment added = scenes()[0];
    EXPECT_EQ(added.layout, Layout::cameraOnly);
    EXPECT_EQ(added.transition, Transition::smooth);
    EXPECT_EQ(selected(), added.id);
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(m.effects().scenes.shown);

    // The playhead inside a scene selects it and adds nothing.
    m.select(Selection::scene, std::nullopt);
    m.seek(3);
    ops::addScene(m);
    EXPECT_EQ(selected(), added.id);
    EXPECT_EQ(steps(), 1u);

    // At output 10.5 s (recording 11 s) the next scene leaves 5.5 s, so the scene starts half a
    // second earlier to last its six; at 8 s the clip's end pulls the start back.
    m.seek(10.5);
    ops::addScene(m);
    m.seek(8);
    ops::addScene(m);
    EXPECT_EQ(spans(), (Spans{{2, 5}, {7, 10}, {10.5, 16.5}, {16.5, 18}}));
    EXPECT_EQ(steps(), 3u);
    EXPECT_FALSE(CaptureToast::shared().lastMessage());

    // A gap of 0.4 s is no room.
    RecordingEditorModel& tight = open(withScenes(QJsonArray{stored(2, 5), stored(5.4, 8)}));
    tight.seek(5.2);
    ops::addScene(tight);
    EXPECT_EQ(spans(), (Spans{{2, 5}, {5.4, 8}}));
    EXPECT_EQ(CaptureToast::shared().lastMessage(), "There's no room for a scene here.");
    EXPECT_EQ(steps(), 0u);
}

TEST_F(SceneOperations, drawingASpanKeepsToTheClipAndTheRoomAroundItsStart)
{
    RecordingEditorModel& m = open(withScenes(QJsonArray{stored(12, 14)}, QJsonArray{clip(0, 10), clip(10, 20)}));
    struct Case {
        double from, to;
        Spans expected;
    };
    const Case cases[] = {
        {3, 1, {{1, 3}, {12, 14}}},                    // leftwards
        {8, 11, {{1, 3}, {8, 10}, {12, 14}}},          // cut at the clip's end
        {15, 13, {{1, 3}, {8, 10}, {12, 14}, {14, 15}}}, // from the room after a scene
        {5, 5.4, {{1, 3}, {8, 10}, {12, 14}, {14, 15}}}, // under half a second
        {13, 16, {{1, 3}, {8, 10}, {12, 14}, {14, 15}}}, // starting inside a scene
    };
    for (const Case& c : cases) {
        ops::addScene(m, c.from, c.to);
        EXPECT_EQ(spans(), c.expected) << c.from << " to " << c.to;
    }
    EXPECT_EQ(selected(), scenes()[3].id);
    EXPECT_EQ(steps(), 3u);
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
    ops::addScene(m, qQNaN(), 4);
    EXPECT_EQ(steps(), 3u);
}

TEST_F(SceneOperations, selectingAPieceBringsThePlayheadIntoIt)
{
    // The clips split the first scene into a piece of 0.4 s and one of 1.6 s.
    RecordingEditorModel& m =
        open(withScenes(QJsonArray{stored(4, 6), stored(10, 12)}, QJsonArray{clip(0, 4.4), clip(4.4, 20)}));
    const std::vector<RecordingScenePiece> pieces = RecordingScenePiece::pieces(scenes(), m.cut());
    ASSERT_EQ(pieces.size(), 3u);
    m.seek(1);
    ops::selectScene(m, pieces[0].scene.id, pieces[0]);
    EXPECT_EQ(selected(), pieces[0].scene.id);
    EXPECT_NEAR(m.playhead(), 4.2, 1e-6);
    ops::selectScene(m, pieces[2].scene.id, pieces[2]);
    EXPECT_EQ(selected(), pieces[2].scene.id);
    EXPECT_NEAR(m.playhead(), 10.3, 1e-6);
    m.seek(11.5);
    ops::selectScene(m, pieces[2].scene.id, pieces[2]);
    EXPECT_NEAR(m.playhead(), 11.5, 1e-6);
    EXPECT_EQ(steps(), 0u);
}

TEST_F(SceneOperations, trimsAndMovesStopAtNeighboursAndKeepHalfASecond)
{
    RecordingEditorModel& m = open(withScenes(QJsonArray{stored(2, 4), stored(6, 9)}));
    const QUuid first = scenes()[0].id, second = scenes()[1].id;
    struct Case {
        QUuid id;
        std::optional<Edge> edge; // none: a move
        double shift;
        Spans expected;
    };
    const Case cases[] = {
        {first, Edge::end, 5, {{2, 6}, {6, 9}}},
        {first, Edge::start, 10, {{5.5, 6}, {6, 9}}},
        {first, Edge::start, -10, {{0, 6}, {6, 9}}},
        {second, Edge::end, 20, {{0, 6}, {6, 20}}},
        {second, Edge::start, -3, {{0, 6}, {6, 20}}}, // nothing changes
        {second, Edge::end, -20, {{0, 6}, {6, 6.5}}},
        {second, std::nullopt, 30, {{0, 6}, {19.5, 20}}},
        {second, std::nullopt, -30, {{0, 6}, {6, 6.5}}},
        {second, std::nullopt, 0, {{0, 6}, {6, 6.5}}},
    };
    std::size_t expectedSteps = 0;
    Spans before = spans();
    for (const Case& c : cases) {
        if (c.edge)
            ops::trimScene(m, c.id, *c.edge, c.shift);
        else
            ops::moveScene(m, c.id, c.shift);
        EXPECT_EQ(spans(), c.expected) << c.shift;
        if (spans() != before)
            ++expectedSteps;
        EXPECT_EQ(steps(), expectedSteps) << c.shift;
        before = spans();
    }
    ops::trimScene(m, first, Edge::end, qInf());
    ops::trimScene(m, QUuid::createUuid(), Edge::end, 1);
    EXPECT_EQ(steps(), expectedSteps);
    m.undo();
    EXPECT_EQ(spans(), (Spans{{0, 6}, {19.5, 20}}));
}

TEST_F(SceneOperations, layoutTransitionAndDeletionAreOneStepEachAndOnlyWhenTheyChange)
{
    RecordingEditorModel& m = open(withScenes(QJsonArray{stored(2, 4), stored(6, 9)}));
    const QUuid id = scenes()[0].id;
    ops::setLayout(m, id, Layout::cameraOnly);
    ops::setTransition(m, id, Transition::smooth);
    EXPECT_EQ(steps(), 0u);
    ops::setLayout(m, id, Layout::sideBySide);
    ops::setTransition(m, id, Transition::cut);
    EXPECT_EQ(scenes()[0].layout, Layout::sideBySide);
    EXPECT_EQ(scenes()[0].transition, Transition::cut);
    EXPECT_EQ(steps(), 2u);
    m.undo();
    EXPECT_EQ(scenes()[0].transition, Transition::smooth);

    ops::deleteScene(m, QUuid::createUuid());
    EXPECT_EQ(steps(), 1u);
    ops::deleteScene(m, id);
    EXPECT_EQ(scenes().size(), 1u);

    // The Delete key removes the selected scene.
    m.select(Selection::scene, scenes()[0].id);
    EXPECT_TRUE(m.handle(RecordingEditorKey::remove));
    EXPECT_TRUE(scenes().empty());
    EXPECT_TRUE(m.effects().scenes.shown);
    EXPECT_EQ(steps(), 3u);
}

TEST_F(SceneOperations, hidingAndDeletingTheTrack)
{
    RecordingEditorModel& m = open(withScenes(QJsonArray{stored(2, 4)}));
    ops::hideScenes(m, true);
    EXPECT_TRUE(ops::track(m).hidden);
    EXPECT_EQ(scenes().size(), 1u);
    m.select(Selection::scene, scenes()[0].id);
    ops::deleteSceneTrack(m);
    EXPECT_FALSE(selected());
    EXPECT_EQ(ops::track(m), RecordingSceneTrack());
    EXPECT_EQ(steps(), 2u);
    m.undo();
    EXPECT_EQ(scenes().size(), 1u);
    EXPECT_TRUE(ops::track(m).hidden);
}

TEST_F(SceneOperations, aStoredTrackOpensCleanedWithItsIdsKept)
{
    QJsonArray stored{QJsonObject{{"start", 8}, {"end", 12}}, QJsonObject{{"start", 5}, {"end", 10}, {"layout", "sideBySide"}},
                      QJsonObject{{"start", 19.8}, {"end", 30}}};
    RecordingEditorModel& m = open(QJsonObject{{"scenes", QJsonObject{{"scenes", stored}, {"shown", true}}}});
    EXPECT_EQ(spans(), (Spans{{5, 10}, {10, 12}}));
    EXPECT_EQ(scenes()[0].layout, Layout::sideBySide);
    EXPECT_EQ(scenes()[1].layout, Layout::screenAndCamera);
    // Read again, the scenes are the same ones: their ids were written in.
    EXPECT_EQ(scenes(), scenes());
    EXPECT_EQ(steps(), 0u);
    EXPECT_TRUE(ops::track(m).shown);

    // An old list with a scene missing its end opens with no scenes.
    stored.append(QJsonObject{{"start", 14}});
    open(QJsonObject{{"scenes", QJsonObject{{"scenes", stored}}}});
    EXPECT_TRUE(scenes().empty());
}

} // namespace scene_operations_test
