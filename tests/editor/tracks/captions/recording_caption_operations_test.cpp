// The editor's caption operations on a loaded project: each change one undo step.
#include "editor/tracks/captions/recording_caption_operations.h"

#include "core/capture_toast.h"
#include "editor/editor_packages.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

namespace ops = RecordingCaptionOperations;
using Selection = RecordingEditorModel::Selection;

// The words share the caption's time evenly: two words over 1–3 get 1–2 and 2–3. The id is new on
// each call, so tests read it back from the editor.
QJsonObject captionJson(double start, double end, const QStringList& words)
{
    QJsonArray list;
    const double step = (end - start) / double(words.size());
    for (qsizetype i = 0; i < words.size(); ++i)
        list.append(QJsonObject{{"text", words.at(i)}, {"start", start + double(i) * step},
                                {"end", start + double(i + 1) * step}});
    return {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"start", start}, {"end", end}, {"words", list}};
}

// The name "captions" appears twice: the outer one is the track's object, the inner one its list.
// `more` adds fields beside the list, such as "shown"; a list of its own would be replaced.
QJsonObject editsWith(const QJsonArray& captions, const QJsonObject& more = {})
{
    QJsonObject part = more;
    part.insert("captions", captions);
    return {{"captions", part}};
}

} // namespace

class CaptionOperations : public testing_support::SimDesktopTest {
protected:
    // The package name carries a counter because one test may open several projects under the same
    // root.
    std::unique_ptr<RecordingEditorModel> open(const QJsonObject& edits = {}, double seconds = 6)
    {
        const QString name = QStringLiteral("Captions %1").arg(++opened_);
        return editor_testing::loadedModel(editor_testing::makePackage(root(), name, seconds, edits));
    }
    // Returns a copy, so a list taken before an operation doesn't show its result; the tests ask
    // again after each change.
    static RecordingCaptions captions(const RecordingEditorModel& editor) { return ops::track(editor).captions; }
    // The toast is shared by the whole process, so reading also clears it. A bare call throws away
    // what was said so far, and a later check sees only newer messages.
    static std::optional<QString> toast()
    {
        std::optional<QString> said = CaptureToast::shared().lastMessage();
        CaptureToast::shared().clearLastMessage();
        return said;
    }

private:
    int opened_ = 0;
};

TEST_F(CaptionOperations, AddingAtThePlayheadMakesATypeableCaption)
{
    auto editor = open({}, 6);
    ASSERT_TRUE(editor->project());
    toast();
    editor->seek(1);
    ops::addCaption(*editor);
    ASSERT_EQ(captions(*editor).size(), 1u);
    const RecordingCaption added = captions(*editor)[0];
    EXPECT_EQ(added.start, 1);
    // Without a range, a caption gets 2 s from the playhead where there is room.
    EXPECT_EQ(added.end, 3);
    EXPECT_EQ(added.text(), "Your caption");
    EXPECT_EQ(editor->selected(Selection::caption), added.id);
    EXPECT_EQ(editor->captionToType(), added.id);
    // The playhead moves 0.2 s into the new caption, so it is on show while it is typed.
    EXPECT_DOUBLE_EQ(editor->playhead(), 1.2);
    // Both flags are off in an empty track; adding the first caption turns them on within the same
    // undo step.
    EXPECT_TRUE(ops::track(*editor).shown);
    EXPECT_TRUE(ops::track(*editor).edited);
    EXPECT_EQ(editor->history().undoStack.size(), 1u);

    // Inside a caption: only selected.
    editor->select(Selection::caption, std::nullopt);
    // 2 s lies within the caption at 1–3. The selection was cleared first, so finding it set again
    // proves this call did it.
    editor->seek(2);
    ops::addCaption(*editor);
    EXPECT_EQ(captions(*editor).size(), 1u);
    EXPECT_EQ(editor->selected(Selection::caption), added.id);
    EXPECT_EQ(editor->history().undoStack.size(), 1u);
    EXPECT_FALSE(toast());

    // Before the next caption: it ends there and keeps its 2 s when the room allows.
    editor->seek(0.5);
    ops::addCaption(*editor);
    ASSERT_EQ(captions(*editor).size(), 2u);
    // From 0.5 s only half a second is left before the caption at 1, so the start moves back as
    // well and the new one fills the free 0–1.
    EXPECT_EQ(captions(*editor)[0].start, 0);
    EXPECT_EQ(captions(*editor)[0].end, 1);

    // A range dragged either way round, cut at the end of the recording.
    ops::addCaption(*editor, 5.5, 3.2);
    ASSERT_EQ(captions(*editor).size(), 3u);
    EXPECT_DOUBLE_EQ(captions(*editor)[2].start, 3.2);
    EXPECT_DOUBLE_EQ(captions(*editor)[2].end, 5.5);

    // No room: told, nothing changed.
    const std::size_t steps = editor->history().undoStack.size();
    // The range is 0.1 s long, in the 0.2 s gap between the captions ending at 3 and starting at
    // 3.2.
    ops::addCaption(*editor, 3.05, 3.15);
    editor->seek(3.1);
    EXPECT_EQ(editor->history().undoStack.size(), steps);
    ops::addCaption(*editor, 5.6, 5.9);
    ASSERT_EQ(captions(*editor).size(), 4u); // 0.3 s fits
    // Only 0.1 s is free here, between the captions ending at 5.5 and starting at 5.6.
    editor->seek(5.52);
    ops::addCaption(*editor);
    EXPECT_EQ(toast(), QStringLiteral("There's no room for a caption here."));
    EXPECT_EQ(captions(*editor).size(), 4u);

    // The two undos take back the captions at 5.6 and 3.2. A refused add that had left a step
    // would use up one of them.
    editor->undo();
    editor->undo();
    EXPECT_EQ(captions(*editor).size(), 2u);
}

TEST_F(CaptionOperations, TypingSplittingJoiningAndMoving)
{
    QJsonArray stored{captionJson(1, 3, {"Hello", "there"}), captionJson(4, 5, {"Bye"})};
    auto editor = open(editsWith(stored));
    ASSERT_EQ(captions(*editor).size(), 2u);
    toast();
    const QUuid first = captions(*editor)[0].id;
    const QUuid second = captions(*editor)[1].id;
    // Steps are counted from here, so the check doesn't depend on what opening the project put on
    // the stack.
    const std::size_t start = editor->history().undoStack.size();

    // Typing into one caption is one step; into another, a second.
    ops::typeCaption(*editor, first, "Hello");
    ops::typeCaption(*editor, first, "Hello you there");
    ops::typeCaption(*editor, second, "Goodbye");
    // Typing leaves its change open so that more typing in the same caption can join it. It is
    // closed here before the steps are counted and other operations follow.
    editor->endChange();
    EXPECT_EQ(editor->history().undoStack.size(), start + 2);
    EXPECT_EQ(captions(*editor)[0].text(), "Hello you there");
    // The new text has more words than the old one, yet the first still starts with the caption.
    EXPECT_EQ(captions(*editor)[0].words.front().start, 1);

    // Split at the playhead: refused on the first word, done between words.
    editor->seek(1.1);
    // 1.1 s falls in the first word, with no word before it to make up a front half.
    ops::splitCaption(*editor, first);
    EXPECT_EQ(toast(), QStringLiteral("Put the playhead between two words of the caption to split it there."));
    editor->seek(2);
    ops::splitCaption(*editor, first);
    ASSERT_EQ(captions(*editor).size(), 3u);
    // The front half keeps the id, so `first` stays valid for the join and the later splits.
    EXPECT_EQ(captions(*editor)[0].id, first);
    ops::joinCaption(*editor, first);
    ASSERT_EQ(captions(*editor).size(), 2u);
    ops::splitCaption(*editor, first, 1);
    ASSERT_EQ(captions(*editor).size(), 3u);
    // Back to two captions: the checks below take index 1 to be `second`.
    ops::joinCaption(*editor, first);

    // Moving stops at the neighbours and the recording's end.
    ops::moveCaption(*editor, second, 100);
    EXPECT_DOUBLE_EQ(captions(*editor)[1].end, 6);
    // It lasts 1 s, so it now lies at 3–4, against the end of the first caption. A move changes
    // the place and never the length.
    ops::moveCaption(*editor, second, -100);
    EXPECT_DOUBLE_EQ(captions(*editor)[1].start, 3);
    // The first caption goes from 1–3 to 0–2, which opens a gap from 2 to 3.
    ops::moveCaption(*editor, first, -100);
    EXPECT_DOUBLE_EQ(captions(*editor)[0].start, 0);

    // Trimming keeps 0.2 s and clamps the words.
    ops::trimCaption(*editor, second, RecordingClipEdits::Edge::end, -100);
    // The end is dragged far past the start and stops at 3.2, since the caption starts at 3.
    EXPECT_NEAR(captions(*editor)[1].end - captions(*editor)[1].start, 0.2, 1e-9);
    EXPECT_LE(captions(*editor)[1].words.back().end, captions(*editor)[1].end);
    // The start can now go back through the gap to 2, where the first caption ends.
    ops::trimCaption(*editor, second, RecordingClipEdits::Edge::start, -100);
    EXPECT_DOUBLE_EQ(captions(*editor)[1].start, captions(*editor)[0].end);

    // The panel's nudge moves them all.
    const double before = captions(*editor)[1].start;
    ops::shiftCaptions(*editor, 0.1);
    EXPECT_DOUBLE_EQ(captions(*editor)[1].start, before + 0.1);

    // Deleting one, then the track; undo brings them back and the look stays.
    ops::applyCaptionStyle(*editor, RecordingCaptionLook::Style::bold);
    ops::deleteCaption(*editor, second);
    EXPECT_EQ(captions(*editor).size(), 1u);
    ops::deleteCaptionTrack(*editor);
    EXPECT_TRUE(captions(*editor).empty());
    // Deleting the track removes the captions but not their look, so captions made later keep the
    // chosen style.
    EXPECT_EQ(ops::track(*editor).look.style, RecordingCaptionLook::Style::bold);
    EXPECT_FALSE(editor->effects().captions.present());
    // One undo brings back the list as it was before the track went: one caption, since deleting
    // `second` was a step of its own.
    editor->undo();
    EXPECT_EQ(captions(*editor).size(), 1u);
}

TEST_F(CaptionOperations, TheLookThePlaceAndTheBoxOnThePreview)
{
    auto editor = open(editsWith({captionJson(1, 3, {"On", "the", "preview"})}));
    const QUuid id = captions(*editor)[0].id;
    ops::applyCaptionStyle(*editor, RecordingCaptionLook::Style::bold);
    EXPECT_EQ(ops::track(*editor).look.size, 58);

    const std::size_t steps = editor->history().undoStack.size();
    // As in a drag, placements follow each other without a step between them until the change is
    // ended. The first lies outside the canvas, and the second replaces it.
    ops::placeCaptions(*editor, 1.5, -0.2);
    ops::placeCaptions(*editor, 0.4, 0.3);
    editor->endChange();
    EXPECT_EQ(editor->history().undoStack.size(), steps + 1);
    // Placing by hand switches from the named places to the free one, where x and y count.
    EXPECT_EQ(ops::track(*editor).look.place, RecordingCaptionLook::Place::free);
    EXPECT_EQ(ops::track(*editor).look.x, 0.4);

    const std::optional<ops::Shown> shown = ops::captionBox(*editor, 2);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->caption.id, id);
    const QSizeF canvas = editor->canvasLayout()->size;
    EXPECT_TRUE(QRectF(QPointF(), canvas).contains(shown->box));
    // x is a share of the canvas width and marks the middle of the box, here to within a pixel.
    EXPECT_NEAR(shown->box.center().x(), 0.4 * canvas.width(), 1);
    // The caption ends at 3 s, so there is no box at 4 s; hiding the captions takes it away even
    // at a time when one is due.
    EXPECT_FALSE(ops::captionBox(*editor, 4));
    editor->hide(RecordingEffects::Family::captions, true);
    EXPECT_FALSE(ops::captionBox(*editor, 2));

    // Jumping to a word; an index past the words does nothing.
    ops::seekCaptionWord(*editor, id, 2);
    // The three words share 1–3 s, so the last starts near 2.333. The extra 0.001 s puts the
    // playhead inside it and not on the border with the word before.
    EXPECT_NEAR(editor->playhead(), captions(*editor)[0].words[2].start + 0.001, 1e-9);
    editor->seek(0);
    // With three words the last index is 2, so 3 is the first one past the end.
    ops::seekCaptionWord(*editor, id, 3);
    EXPECT_EQ(editor->playhead(), 0);

    // Selecting a piece moves the playhead into it only from outside.
    const std::vector<RecordingCaptionPiece> pieces = RecordingCaptionPiece::pieces(captions(*editor), editor->cut());
    ops::selectCaption(*editor, id, pieces[0]);
    // The playhead was at 0, outside the piece, and lands 0.2 s after its start at 1.
    EXPECT_DOUBLE_EQ(editor->playhead(), 1.2);
    editor->seek(2.5);
    ops::selectCaption(*editor, id, pieces[0]);
    EXPECT_DOUBLE_EQ(editor->playhead(), 2.5);
}

TEST_F(CaptionOperations, ADamagedCaptionBlockIsToldAndKept)
{
    toast();
    // The second caption has no end, which makes the whole list unreadable, the good caption
    // "Kept" included.
    QJsonArray stored{captionJson(1, 3, {"Kept"}), QJsonObject{{"start", 4}}};
    QJsonObject edits = editsWith(stored, {{"shown", true}});
    // Set to something other than what is expected by default, to show that unreadable captions
    // don't stop the rest of the edits from being read.
    edits.insert("showPointer", false);
    auto editor = open(edits);
    ASSERT_TRUE(editor->project());
    EXPECT_EQ(toast(), QStringLiteral("The captions of this project can't be read, so they're left out."));
    EXPECT_TRUE(captions(*editor).empty());
    EXPECT_FALSE(editor->effects().showPointer);
    // The stored list stays as it was beside the empty one that is shown, so leaving the captions
    // out doesn't destroy them.
    EXPECT_EQ(editor->effects().captions.items, stored);

    // A project without captions opens without a word, and whole captions are cleaned.
    auto plain = open({});
    EXPECT_FALSE(toast());
    EXPECT_TRUE(captions(*plain).empty());
    // The captions overlap by 1 s and the second runs past the 6 s recording. Cleaning moves its
    // start to 3 and its end to 6, and does so without a message.
    auto overlapping = open(editsWith({captionJson(1, 3, {"a"}), captionJson(2, 9, {"b"})}));
    ASSERT_EQ(captions(*overlapping).size(), 2u);
    EXPECT_EQ(captions(*overlapping)[1].start, 3);
    EXPECT_EQ(captions(*overlapping)[1].end, 6);
    EXPECT_FALSE(toast());

    // A caption stored without an id is given one as the project opens, and keeps it: it can
    // be selected and stays selected.
    QJsonObject unnamed = captionJson(1, 3, {"Unnamed"});
    unnamed.remove("id");
    auto named = open(editsWith({unnamed}));
    ASSERT_EQ(captions(*named).size(), 1u);
    const QUuid given = captions(*named)[0].id;
    EXPECT_FALSE(given.isNull());
    // Reading a caption without an id makes a new one each time. Were that left to each look at
    // the track, this second look would give another id, and a selection made with the first would
    // match nothing.
    EXPECT_EQ(captions(*named)[0].id, given);
    named->select(Selection::caption, given);
    EXPECT_EQ(named->selected(Selection::caption), given);
    EXPECT_EQ(captions(*named)[0].text(), "Unnamed");
    EXPECT_FALSE(toast());
}
