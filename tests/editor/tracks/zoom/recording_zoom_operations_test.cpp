// The editor's zoom operations on a loaded project: each change one undo step.
#include "editor/tracks/zoom/recording_zoom_operations.h"

#include "core/capture_toast.h"
#include "editor/editor_packages.h"
#include "support/test_support.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

namespace ops = RecordingZoomOperations;
using Selection = RecordingEditorModel::Selection;
using Edge = RecordingClipEdits::Edge;
using Span = std::pair<double, double>;

// One clip in short form, with start and end in recording seconds; zoomEdits turns it into the
// stored kind.
struct Clip {
    double start, end, speed;
};

// Builds the edits of a project file from plain numbers. Zooms keep their default mode, following
// the pointer, unless fixed is set, and the clips key is written only when clips are given.
QJsonObject zoomEdits(const std::vector<Span>& zooms, const std::vector<Clip>& clips, bool fixed)
{
    RecordingZooms list;
    for (const auto& [start, end] : zooms) {
        RecordingZoom zoom;
        zoom.start = start;
        zoom.end = end;
        if (fixed)
            zoom.mode = RecordingZoom::Mode::fixedPoint;
        list.push_back(zoom);
    }
    // Both flags of the track start as false, which lets EditsTable see that a change turns shown
    // on.
    QJsonObject edits{{"zoom", RecordingZoomTrack{list, false, false}.toJson()}};
    if (!clips.empty()) {
        QJsonArray stored;
        for (const Clip& clip : clips) {
            RecordingClip made;
            made.start = clip.start;
            made.end = clip.end;
            made.speed = clip.speed;
            stored.append(made.toJson());
        }
        edits.insert("clips", stored);
    }
    return edits;
}

// Drops ids and settings, so a table can give its expected result as pairs. They are compared
// exactly, without a tolerance.
std::vector<Span> spansOf(const RecordingZooms& zooms)
{
    std::vector<Span> spans;
    for (const RecordingZoom& zoom : zooms)
        spans.emplace_back(zoom.start, zoom.end);
    return spans;
}

constexpr int unchanged = -2;
constexpr int none = -1;

struct EditCase {
    const char* name;
    std::vector<Span> zooms;
    std::vector<Clip> clips; // the whole 10 s recording at speed 1 when empty
    double playhead;
    // Gets the zooms as they were loaded, because the ids it needs exist only once the project is
    // open.
    std::function<void(RecordingEditorModel&, const RecordingZooms&)> edit;
    std::vector<Span> after;
    int selected = unchanged; // the index selected after, none, or left as it was
    // The message the user should see; null means that there must be none.
    const char* told = nullptr;
};

// Refers into the list passed in, so that list has to outlive the result. An index past the end
// throws instead of reading beyond it.
const QUuid& idOf(const RecordingZooms& zooms, std::size_t at)
{
    return zooms.at(at).id;
}

} // namespace

// Opens projects with chosen zooms, clips and pointer data, and supplies the default amount for
// new zooms from a member that a test can change.
class ZoomOperations : public testing_support::SimDesktopTest {
protected:
    void SetUp() override
    {
        testing_support::SimDesktopTest::SetUp();
        // The function is kept outside the fixture and reads amount_ when it is called, so a test
        // can change the value between two zooms.
        ops::setDefaultAmount([this] { return amount_; });
    }
    void TearDown() override
    {
        // The function set above holds this, so it is taken out before the fixture is destroyed; a
        // later call would otherwise use a dead object.
        ops::setDefaultAmount({});
        testing_support::SimDesktopTest::TearDown();
    }
    std::unique_ptr<RecordingEditorModel> open(const QJsonObject& edits, double seconds = 10,
                                               const std::vector<double>& clicks = {}, bool pointer = false)
    {
        // The counter gives each package its own name, since a test may open many under the same
        // root.
        const QString package =
            editor_testing::makePackage(root(), QStringLiteral("Zooms %1").arg(++opened_), seconds, edits);
        // Clicks need a pointer track, so giving some is enough to get one; the flag asks for a
        // track without clicks.
        if (pointer || !clicks.empty()) {
            RecordingPointerTrack track;
            track.moves.push_back({0, 40, 30, 1});
            track.moves.push_back({5, 120, 60, 1});
            for (const double t : clicks)
                track.clicks.push_back({t, 0, true, 80, 40});
            // Written before the model loads the package, so that the model finds it there.
            editor_testing::writePointerTrack(package, track, {}, 1);
        }
        return editor_testing::loadedModel(package);
    }
    static RecordingZooms zooms(const RecordingEditorModel& editor) { return ops::track(editor).zooms; }
    // Reads the last message and clears it. Called with its result unused, it drops what an
    // earlier step left, so the next call reports only what happened in between.
    static std::optional<QString> toast()
    {
        std::optional<QString> said = CaptureToast::shared().lastMessage();
        CaptureToast::shared().clearLastMessage();
        return said;
    }

    double amount_ = 2;

private:
    int opened_ = 0;
};

// Runs each row through the same checks: resulting spans, undo steps, selection, message, and a
// full return by undo.
TEST_F(ZoomOperations, EditsTable)
{
    const auto trim = [](std::size_t at, Edge edge, double delta) {
        // Copies at, edge and delta, because the returned function runs long after trim() itself
        // has ended.
        return [=](RecordingEditorModel& editor, const RecordingZooms& zooms) {
            ops::trimZoom(editor, idOf(zooms, at), edge, delta);
        };
    };
    const auto addHere = [](RecordingEditorModel& editor, const RecordingZooms&) { ops::addZoom(editor); };
    const auto draw = [](double from, double to) {
        return [=](RecordingEditorModel& editor, const RecordingZooms&) { ops::addZoom(editor, from, to); };
    };
    // At 9.5 two seconds would reach 11.5, so the zoom moves back to 8…10, or takes just the 1.5 s
    // left after a zoom ending at 8.5. At speed 2 the playhead's 1 s is recording second 2, and
    // two seconds of output are four of the recording: 2…6. Trims stop at a neighbour or the
    // recording's ends, so an end at 3 moved by 5 stops at 4; a start pushed past its own end
    // stops 0.3 s before it.
    const std::vector<EditCase> cases{
        {"at the playhead: two seconds", {}, {}, 1, addHere, {{1, 3}}, 0},
        {"inside a zoom: selected instead", {{2, 5}}, {}, 3, addHere, {{2, 5}}, 0},
        {"at a zoom's end: starts there", {{2, 5}}, {}, 5, addHere, {{2, 5}, {5, 7}}, 1},
        {"near the clip's end: moved back", {}, {}, 9.5, addHere, {{8, 10}}, 0},
        {"near the clip's end after a zoom", {{7, 8.5}}, {}, 9.5, addHere, {{7, 8.5}, {8.5, 10}}, 1},
        {"at speed 2: four recording seconds", {}, {{0, 10, 2}}, 1, addHere, {{2, 6}}, 0},
        {"no room between two zooms", {{2, 4}, {4.2, 6}}, {}, 4.1, addHere, {{2, 4}, {4.2, 6}}, unchanged,
         "There's no room for a zoom here."},
        {"drawn left to right", {}, {}, 0, draw(2, 4.5), {{2, 4.5}}, 0},
        {"drawn right to left", {}, {}, 0, draw(4.5, 2), {{2, 4.5}}, 0},
        {"drawn into the next clip: cut at the edge", {}, {{0, 5, 1}, {6, 10, 1}}, 0, draw(3, 7), {{3, 5}}, 0},
        {"drawn up to the next zoom", {{5, 6}}, {}, 0, draw(3, 8), {{3, 5}, {5, 6}}, 0},
        {"drawn too short", {}, {}, 0, draw(3, 3.2), {}, unchanged},
        {"drawn from inside a zoom", {{2, 5}}, {}, 0, draw(3, 8), {{2, 5}}, unchanged},
        {"drawn not a number", {}, {}, 0, draw(std::numeric_limits<double>::quiet_NaN(), 2), {}, unchanged},
        {"end trimmed past the next start", {{1, 3}, {4, 6}}, {}, 0, trim(0, Edge::end, 5), {{1, 4}, {4, 6}}},
        {"start trimmed past the end", {{1, 3}}, {}, 0, trim(0, Edge::start, 5), {{2.7, 3}}},
        {"start trimmed below 0", {{1, 3}}, {}, 0, trim(0, Edge::start, -5), {{0, 3}}},
        {"start trimmed to the zoom before", {{1, 3}, {4, 6}}, {}, 0, trim(1, Edge::start, -5), {{1, 3}, {3, 6}}},
        {"end trimmed past the recording", {{8, 9}}, {}, 0, trim(0, Edge::end, 5), {{8, 10}}},
        {"deleted",
         {{1, 3}, {4, 6}},
         {},
         0,
         [](RecordingEditorModel& editor, const RecordingZooms& zooms) { ops::deleteZoom(editor, idOf(zooms, 0)); },
         {{4, 6}}},
        {"moved between its neighbours",
         {{1, 3}, {4, 6}},
         {},
         0,
         [](RecordingEditorModel& editor, const RecordingZooms& zooms) {
             // A move by 4 s would put 1…3 at 5…7, over the second zoom. It stops where it touches
             // that zoom and keeps its length: 2…4.
             ops::changeZooms(editor, false, [&](const RecordingZooms& now) {
                 return RecordingZoomEdits::move(now, idOf(zooms, 0), 4, ops::recording(editor));
             });
         },
         {{2, 4}, {4, 6}}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = open(zoomEdits(c.zooms, c.clips, false));
        ASSERT_TRUE(editor->project());
        editor->seek(c.playhead);
        // Drops a message left by the row before, which would otherwise be taken for this one's.
        toast();
        const RecordingZooms before = zooms(*editor);
        const std::size_t steps = editor->history().undoStack.size();
        c.edit(*editor, before);
        const RecordingZooms after = zooms(*editor);
        EXPECT_EQ(spansOf(after), c.after);
        // Compares whole zooms, not only their spans, so any changed field calls for an undo step.
        const bool changed = after != before;
        EXPECT_EQ(editor->history().undoStack.size(), steps + (changed ? 1 : 0)) << "one undo step, or none";
        if (changed) {
            // The flag was stored as false, so the edit itself must have turned it on.
            EXPECT_TRUE(ops::track(*editor).shown);
        }
        if (c.selected == none) {
            EXPECT_FALSE(editor->selected(Selection::zoom));
        } else if (c.selected >= 0) {
            EXPECT_EQ(editor->selected(Selection::zoom), after.at(std::size_t(c.selected)).id);
        }
        EXPECT_EQ(toast(), c.told ? std::optional<QString>(QString::fromUtf8(c.told)) : std::nullopt);
        if (changed) {
            // One undo has to restore everything, ids and settings included.
            editor->undo();
            EXPECT_EQ(zooms(*editor), before) << "undone whole";
        }
    }
}

TEST_F(ZoomOperations, NewZoomsTakeTheClampedSettingAndFollowThePointerOnlyWithItsTrack)
{
    struct Case {
        double setting;
        bool pointer;
        double amount;
        RecordingZoom::Mode mode;
    };
    // Settings outside 1.1 to 4 are brought to the nearer limit: 9 becomes 4 and 0.5 becomes 1.1.
    // Infinity is not clamped to 4 but replaced by 2.
    for (const Case& c : {Case{3, true, 3, RecordingZoom::Mode::followPointer},
                          Case{9, false, 4, RecordingZoom::Mode::fixedPoint},
                          Case{std::numeric_limits<double>::infinity(), false, 2, RecordingZoom::Mode::fixedPoint},
                          Case{0.5, true, 1.1, RecordingZoom::Mode::followPointer}}) {
        amount_ = c.setting;
        auto editor = open({}, 10, {}, c.pointer);
        ASSERT_EQ(editor->hasPointerTrack(), c.pointer);
        editor->seek(1);
        ops::addZoom(*editor);
        // The package came without edits, so the only zoom is the one just added.
        ASSERT_EQ(zooms(*editor).size(), 1u);
        const RecordingZoom zoom = zooms(*editor)[0];
        EXPECT_EQ(zoom.amount, c.amount);
        EXPECT_EQ(zoom.mode, c.mode);
        EXPECT_EQ(zoom.x, 0.5);
        EXPECT_TRUE(zoom.smooth);
    }
}

TEST_F(ZoomOperations, FindingZoomsAroundTheClicks)
{
    // Without a pointer track nothing happens.
    auto plain = open({});
    toast();
    // Without pointer data the call also stays silent; the messages checked further down need a
    // track.
    ops::findZooms(*plain);
    EXPECT_TRUE(zooms(*plain).empty());
    EXPECT_EQ(toast(), std::nullopt);

    auto clicked = open({}, 10, {2.0, 3.5, 8.0});
    ASSERT_EQ(clicked->pressTimes(), (std::vector<double>{2.0, 3.5, 8.0}));
    // A clip is selected first, to show that zooms found this way do not take the selection as a
    // zoom added by hand does.
    clicked->select(Selection::clip, clicked->clips().front().id);
    ops::findZooms(*clicked);
    // A zoom runs from 0.6 s before its first click to 1 s after its last. The clicks at 2 and 3.5
    // share one, 2 − 0.6 = 1.4 to 3.5 + 1 = 4.5, and the click at 8 gets its own, 7.4…9.
    EXPECT_EQ(spansOf(zooms(*clicked)), (std::vector<Span>{{1.4, 4.5}, {7.4, 9.0}}));
    EXPECT_EQ(clicked->history().undoStack.size(), 1u);
    EXPECT_EQ(clicked->selected(Selection::clip), clicked->clips().front().id) << "the selection stays";
    EXPECT_EQ(toast(), std::nullopt);
    // A second search finds each click covered, so it says so and adds neither zooms nor an undo
    // step.
    ops::findZooms(*clicked);
    EXPECT_EQ(toast(), QStringLiteral("Every click already has its zoom."));
    EXPECT_EQ(clicked->history().undoStack.size(), 1u);

    // The only clip ends at 5, so the click at 7 is not in the video and counts as none at all.
    auto outside = open(zoomEdits({}, {{0, 5, 1}}, false), 10, {7.0}, true);
    ops::findZooms(*outside);
    EXPECT_EQ(toast(), QStringLiteral("There are no clicks in this video."));
    EXPECT_TRUE(zooms(*outside).empty());
}

TEST_F(ZoomOperations, SelectingAPieceMovesThePlayheadIntoIt)
{
    auto editor = open(zoomEdits({{2, 6}, {7, 7.6}}, {}, false));
    const RecordingZooms list = zooms(*editor);
    const std::vector<RecordingZoomPiece> pieces = RecordingZoomPiece::pieces(list, editor->cut());
    ASSERT_EQ(pieces.size(), 2u);
    editor->seek(3);
    ops::selectZoom(*editor, list[0].id, pieces[0]);
    EXPECT_EQ(editor->selected(Selection::zoom), list[0].id);
    EXPECT_DOUBLE_EQ(editor->playhead(), 3) << "already inside";
    ops::selectZoom(*editor, list[1].id, pieces[1]);
    // The piece lasts 0.6 s, from 7 to 7.6, so its middle is 7.3.
    EXPECT_DOUBLE_EQ(editor->playhead(), 7.3) << "the middle of a piece under 1 s";
    ops::selectZoom(*editor, list[0].id, pieces[0]);
    // The playhead came from 7.3, outside this zoom, and lands half a second after its start at 2.
    EXPECT_DOUBLE_EQ(editor->playhead(), 2.5);
}

TEST_F(ZoomOperations, PlacingTheFixedPointKeepsTheViewInsideTheCrop)
{
    auto editor = open(zoomEdits({{2, 6}}, {}, true));
    const QUuid id = zooms(*editor)[0].id;
    // At amount 2 the view is half as wide and high as the frame, so its centre can lie between
    // 0.25 and 0.75; 0 is brought to 0.25.
    ops::placeZoom(*editor, id, 0, 0.5);
    EXPECT_DOUBLE_EQ(zooms(*editor)[0].x, 0.25) << "half the view's width at amount 2";
    EXPECT_DOUBLE_EQ(zooms(*editor)[0].y, 0.5);
    EXPECT_EQ(editor->history().undoStack.size(), 1u);
    // 0.1 is brought to 0.25 as well. The comparison is made with the limited point, not the one
    // asked for, so nothing changes.
    ops::placeZoom(*editor, id, 0.1, 0.5);
    EXPECT_EQ(editor->history().undoStack.size(), 1u) << "the same point: no step";
    ops::placeZoom(*editor, id, 1, 1);
    EXPECT_DOUBLE_EQ(zooms(*editor)[0].x, 0.75);
    EXPECT_DOUBLE_EQ(zooms(*editor)[0].y, 0.75);
    // A coordinate that is not a number leaves the zoom alone: the count stays at the two steps
    // made before.
    ops::placeZoom(*editor, id, std::numeric_limits<double>::quiet_NaN(), 0.5);
    EXPECT_EQ(editor->history().undoStack.size(), 2u);
}

TEST_F(ZoomOperations, ModesAndThePlacingState)
{
    auto editor = open(zoomEdits({{2, 6}}, {}, false), 10, {}, true);
    const QUuid id = zooms(*editor)[0].id;
    editor->select(Selection::zoom, id);
    // Placing needs both a selected zoom and a fixed point; here only the selection is there.
    EXPECT_FALSE(editor->placingZoom()) << "a following zoom";
    ops::setZoomMode(*editor, id, RecordingZoom::Mode::followPointer);
    EXPECT_EQ(editor->history().undoStack.size(), 0u) << "the mode it has";

    // It keeps what it showed in its middle: the pointer, at rest from 5 s at (120, 60) of the
    // 160 × 96 recording, held inside the frame.
    ops::setZoomMode(*editor, id, RecordingZoom::Mode::fixedPoint);
    const RecordingZoom fixed = zooms(*editor)[0];
    EXPECT_EQ(fixed.mode, RecordingZoom::Mode::fixedPoint);
    EXPECT_NE(fixed.x, 0.5);
    // The range a centre can have at amount 2. The pointer's 120 of 160 is 0.75, right at its
    // upper end.
    EXPECT_GE(fixed.x, 0.25);
    EXPECT_LE(fixed.x, 0.75);
    // The zoom was still selected, so the change of mode alone starts the placing, and clearing
    // the selection ends it.
    EXPECT_EQ(editor->placingZoom(), id);
    editor->select(Selection::zoom, std::nullopt);
    EXPECT_FALSE(editor->placingZoom());

    ops::setZoomMode(*editor, id, RecordingZoom::Mode::followPointer);
    EXPECT_EQ(zooms(*editor)[0].x, fixed.x) << "following keeps the point";

    // Without pointer data the point stays.
    auto plain = open(zoomEdits({{2, 6}}, {}, false));
    // There is no pointer position to take over, so the mode changes and the centre stays at 0.5.
    ops::setZoomMode(*plain, zooms(*plain)[0].id, RecordingZoom::Mode::fixedPoint);
    EXPECT_EQ(zooms(*plain)[0].x, 0.5);
    EXPECT_EQ(zooms(*plain)[0].mode, RecordingZoom::Mode::fixedPoint);
}

TEST_F(ZoomOperations, HidingAndDeletingTheTrack)
{
    auto editor = open(zoomEdits({{2, 6}}, {}, false));
    const QUuid id = zooms(*editor)[0].id;
    ops::hideZooms(*editor, true);
    EXPECT_TRUE(editor->effects().zoom.hidden);
    // Hiding a hidden track changes nothing, so the stack stays at one step.
    ops::hideZooms(*editor, true);
    EXPECT_EQ(editor->history().undoStack.size(), 1u);
    editor->select(Selection::zoom, id);
    ops::deleteZoomTrack(*editor);
    // Deleting resets the whole track to its defaults, the hidden flag included, and not only the
    // list of zooms.
    EXPECT_EQ(ops::track(*editor), RecordingZoomTrack());
    EXPECT_FALSE(editor->selected(Selection::zoom));
    EXPECT_EQ(editor->history().undoStack.size(), 2u);
    editor->undo();
    EXPECT_EQ(zooms(*editor).size(), 1u);
    // The undo brings back the track as it was, still hidden, and not just its zoom.
    EXPECT_TRUE(editor->effects().zoom.hidden);

    // The editor's Delete key takes the selected zoom, one step.
    editor->select(Selection::zoom, id);
    EXPECT_TRUE(editor->handle(RecordingEditorKey::remove));
    EXPECT_TRUE(zooms(*editor).empty());
}
