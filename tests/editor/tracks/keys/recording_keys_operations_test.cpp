// The editor's key overlay operations on a loaded project: making, settings, trims, the look's
// stay, the track's removal, each one undo step.
#include "editor/tracks/keys/recording_keys_operations.h"

#include "editor/editor_packages.h"
#include "editor/recording_key_looks.h"
#include "platform/key_codes.h"
#include "support/test_support.h"

#include "key_packages.h"
#include "key_values.h"

#include <gtest/gtest.h>

namespace ops = RecordingKeysOperations;
namespace key = platform::key_code;
using key_values::Spans;
using Edge = RecordingClipEdits::Edge;

namespace {

RecordingKeysTrack::Press keyPress(double t, qint64 code, std::uint64_t modifiers, bool down = true)
{
    RecordingKeysTrack::Press press;
    press.t = t;
    press.code = code;
    press.modifiers = modifiers;
    press.down = down;
    return press;
}

} // namespace

// Runs the operations on projects loaded from real packages and reads the outcome back from the
// editor's track, so each check sees what the operation stored.
class KeysOperations : public testing_support::SimDesktopTest {
protected:
    // The naming is set through a static call and would carry over into the next test, so it goes
    // back to pc here.
    void TearDown() override
    {
        RecordingKeyNames::setNaming(RecordingKeyNames::Naming::pc);
        testing_support::SimDesktopTest::TearDown();
    }
    // A six-second project whose keys file holds `presses`.
    std::unique_ptr<RecordingEditorModel> open(const std::vector<RecordingKeysTrack::Press>& presses,
                                               const QJsonObject& edits = {})
    {
        // The counter gives each package its own name, as one test may open several under the same
        // root. The six seconds are the limit that trims and moves run into below.
        const QString package = key_packages::withKeys(root(), QStringLiteral("Keys %1").arg(++opened_), 6, presses, edits);
        return editor_testing::loadedModel(package);
    }
    // Returns the track by value: a copy taken before an operation keeps the old state, and the
    // track has to be read again afterwards.
    static RecordingKeysEdits keys(const RecordingEditorModel& editor) { return ops::track(editor); }
    static Spans spans(const RecordingEditorModel& editor) { return key_values::spans(keys(editor).segments); }

    // Cmd+S at 1, Return at 3.
    const std::vector<RecordingKeysTrack::Press> typing{keyPress(1, key::s, key_values::command),
                                                        keyPress(1.1, key::s, key_values::command, false),
                                                        keyPress(3, key::returnKey, 0)};

private:
    int opened_ = 0;
};

TEST_F(KeysOperations, makingTheTrack)
{
    // A recording with nothing but a release gives no segments, so making must leave the undo
    // stack and the sidebar as they were.
    auto ups = open({keyPress(1, key::s, key_values::command, false)});
    ASSERT_TRUE(ups->isLoaded());
    const RecordingEditorSidebar before = ups->sidebar();
    ops::makeKeys(*ups);
    EXPECT_TRUE(keys(*ups).segments.empty());
    EXPECT_FALSE(ups->canUndo());
    EXPECT_EQ(ups->sidebar(), before);

    auto editor = open(typing);
    ASSERT_TRUE(editor->isLoaded());
    ops::makeKeys(*editor);
    // The two-second pause parts the presses, and each segment ends 1.5 s after its stroke: 1 +
    // 1.5 and 3 + 1.5.
    EXPECT_EQ(spans(*editor), (Spans{{1, 2.5}, {3, 4.5}}));
    EXPECT_TRUE(keys(*editor).shown);
    EXPECT_FALSE(keys(*editor).edited);
    EXPECT_EQ(editor->sidebar(), RecordingEditorSidebar::keys);
    EXPECT_EQ(keys(*editor).segments[0].keys[0].text, "S");

    // Hand edits, then making again replaces them; undo brings them back.
    ops::trimKeySegment(*editor, keys(*editor).segments[0].id, Edge::end, -1);
    // The trim takes the first end from 2.5 to 1.5 and marks the track as edited by hand.
    EXPECT_EQ(spans(*editor), (Spans{{1, 1.5}, {3, 4.5}}));
    EXPECT_TRUE(keys(*editor).edited);
    ops::makeKeys(*editor);
    EXPECT_EQ(spans(*editor), (Spans{{1, 2.5}, {3, 4.5}}));
    EXPECT_FALSE(keys(*editor).edited);
    editor->undo();
    EXPECT_EQ(spans(*editor), (Spans{{1, 1.5}, {3, 4.5}}));
    // The edited mark is undone together with the segments, so it keeps matching them.
    EXPECT_TRUE(keys(*editor).edited);
}

TEST_F(KeysOperations, makingSettings)
{
    // Cmd+S at 1, Return at 2.5.
    auto editor = open({keyPress(1, key::s, key_values::command), keyPress(2.5, key::returnKey, 0)});
    ASSERT_TRUE(editor->isLoaded());
    // Off the timeline only the setting changes.
    ops::changeKeysMaking(*editor, false, [](RecordingKeysEdits& track) { track.grouping = 2; });
    // The setting is stored even with no segments to make again, and it must not put the track on
    // the timeline.
    EXPECT_EQ(keys(*editor).grouping, 2);
    EXPECT_TRUE(keys(*editor).segments.empty());

    // On it the segments are made again, one undo step.
    ops::changeKeysMaking(*editor, false, [](RecordingKeysEdits& track) { track.grouping = 0.6; });
    ops::makeKeys(*editor);
    ops::changeKeysMaking(*editor, false, [](RecordingKeysEdits& track) { track.grouping = 2.0; });
    // The pause of 1.5 s is under the new grouping of 2, so both strokes share one segment that
    // ends at 2.5 + 1.5 = 4.
    EXPECT_EQ(spans(*editor), (Spans{{1, 4}}));
    editor->undo();
    EXPECT_EQ(spans(*editor), (Spans{{1, 2.5}, {2.5, 4}}));

    ops::changeKeysMaking(*editor, false, [](RecordingKeysEdits& track) { track.mode = RecordingKeysMode::all; });
    EXPECT_EQ(keys(*editor).mode, RecordingKeysMode::all);
    // Both presses already counted as shortcuts, so the wider mode adds none; the undo above had
    // put the grouping back to 0.6, which keeps them apart.
    EXPECT_EQ(keys(*editor).segments.size(), 2u);
}

TEST_F(KeysOperations, trimmingMovingAndDeleting)
{
    auto editor = open(typing);
    ASSERT_TRUE(editor->isLoaded());
    ops::makeKeys(*editor);
    const QUuid first = keys(*editor).segments[0].id;
    const QUuid last = keys(*editor).segments[1].id;

    // The oversized trims find each limit in turn: the recording's end at 6, its start at 0, the
    // shortest length of 0.2 s and the next segment's start at 3.
    ops::trimKeySegment(*editor, last, Edge::end, 100);
    EXPECT_EQ(spans(*editor).back(), (std::pair<double, double>{3, 6}));
    ops::trimKeySegment(*editor, first, Edge::start, -100);
    EXPECT_EQ(spans(*editor).front(), (std::pair<double, double>{0, 2.5}));
    ops::trimKeySegment(*editor, first, Edge::end, -100);
    EXPECT_EQ(spans(*editor).front(), (std::pair<double, double>{0, 0.2}));
    ops::trimKeySegment(*editor, first, Edge::end, 100);
    EXPECT_EQ(spans(*editor).front(), (std::pair<double, double>{0, 3}));

    // A trim or a move that changes nothing records nothing.
    editor->endChange();
    // The first segment now fills 0…3 right up to its neighbour, so it can neither grow nor move
    // later. The unknown id and the NaN must leave the track alone as well.
    const RecordingKeysEdits before = keys(*editor);
    ops::trimKeySegment(*editor, first, Edge::end, 1);
    ops::trimKeySegment(*editor, QUuid::createUuid(), Edge::end, 1);
    ops::trimKeySegment(*editor, first, Edge::end, std::nan(""));
    ops::moveKeySegment(*editor, first, 5);
    EXPECT_EQ(keys(*editor), before);

    // The first segment ends at 3, where this one starts, so there is no room to move earlier.
    ops::moveKeySegment(*editor, last, -0.5);
    EXPECT_EQ(spans(*editor).back(), (std::pair<double, double>{3, 6}));
    // Shortened to 3…4, the segment has room to move a second later, and its stroke goes along
    // from 3 to 4.
    ops::trimKeySegment(*editor, last, Edge::end, -2);
    ops::moveKeySegment(*editor, last, 1);
    EXPECT_EQ(spans(*editor).back(), (std::pair<double, double>{4, 5}));
    EXPECT_EQ(keys(*editor).segments.back().keys[0].t, 4);

    // Deleting the selected segment has to clear the selection too, or it would point at an id
    // that is gone.
    editor->select(RecordingEditorModel::Selection::key, last);
    ops::deleteKeySegment(*editor, last);
    EXPECT_EQ(keys(*editor).segments.size(), 1u);
    EXPECT_FALSE(editor->selected(RecordingEditorModel::Selection::key));
    editor->undo();
    EXPECT_EQ(keys(*editor).segments.size(), 2u);

    ops::hideKeys(*editor, true);
    EXPECT_TRUE(keys(*editor).hidden);
    ops::changeKeysLook(*editor, false, [](RecordingKeysLook& look) { look.size = 60; });
    // Removing the track empties the segments and takes it off the timeline, but the hidden flag
    // and the look survive for the next time it is made.
    ops::deleteKeysTrack(*editor);
    EXPECT_TRUE(keys(*editor).segments.empty());
    EXPECT_FALSE(keys(*editor).shown);
    EXPECT_TRUE(keys(*editor).hidden);
    EXPECT_EQ(keys(*editor).look.size, 60);
}

TEST_F(KeysOperations, theStayEndsSegmentsAgain)
{
    auto editor = open(typing);
    ASSERT_TRUE(editor->isLoaded());
    ops::makeKeys(*editor);
    // The ends are worked out again from the strokes: 1 + 0.5 and 3 + 0.5.
    ops::changeKeysLook(*editor, false, [](RecordingKeysLook& look) { look.stay = 0.5; });
    EXPECT_EQ(spans(*editor), (Spans{{1, 1.5}, {3, 3.5}}));
    // Size has no part in the timing, so the ends stay put.
    ops::changeKeysLook(*editor, false, [](RecordingKeysLook& look) { look.size = 90; });
    EXPECT_EQ(spans(*editor), (Spans{{1, 1.5}, {3, 3.5}}));
    // Two steps back, the size and then the stay, which brings the old ends with it.
    editor->undo();
    editor->undo();
    EXPECT_EQ(spans(*editor), (Spans{{1, 2.5}, {3, 4.5}}));

    // A saved look with another stay does the same.
    RecordingTrack stored = editor->effects().keys;
    // The look is given to a copy of the track, so the editor's own stays as it is; the ends
    // become 1 + 1 and 3 + 1.
    RecordingKeysLook saved;
    saved.stay = 1;
    RecordingKeyLooks::give(stored, saved.toJson(), 6);
    EXPECT_EQ(key_values::spans(RecordingKeysEdits::fromTrack(stored).segments), (Spans{{1, 2}, {3, 4}}));
}

TEST_F(KeysOperations, aStoredTrackOpensCleaned)
{
    // The stored segment runs to 80 in a six-second recording and the grouping is 9; opening
    // brings them down to 6 and 2. The segments come from the stored edits, not from the presses
    // in the keys file.
    QJsonObject segment = key_values::segment(5, 80).toJson();
    const QJsonObject edits{{"keys", QJsonObject{{"segments", QJsonArray{segment}}, {"grouping", 9}, {"shown", true}}}};
    auto editor = open(typing, edits);
    ASSERT_TRUE(editor->isLoaded());
    EXPECT_EQ(spans(*editor), (Spans{{5, 6}}));
    EXPECT_EQ(keys(*editor).grouping, 2);
    EXPECT_TRUE(keys(*editor).shown);
}
