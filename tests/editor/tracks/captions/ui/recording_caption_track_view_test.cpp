// The caption row of the timeline: its bars, its gestures (each one undo step), its menus.
#include "editor/tracks/captions/ui/recording_caption_track_view.h"

#include "caption_json.h"
#include "core/capture_toast.h"
#include "editor/editor_packages.h"
#include "editor/tracks/captions/recording_caption_operations.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace caption_row_test {

namespace Ops = RecordingCaptionOperations;
using Selection = RecordingEditorModel::Selection;
using View = RecordingCaptionTrackView;

using caption_testing::captionJson;

// Exercises the timeline's caption row: how captions become bars, how mouse gestures become edits,
// and what the row's and header's menus do. `open` loads a fresh 10 s recording with given clips
// and captions and builds a row of 50 points a second on it, so output time t lies at x = 14 +
// 50t. A test then presses, moves and releases at such positions, reads the running gesture from
// the row, and checks the stored captions and the undo count after it ends. With a cut or a
// changed speed, output time and recording time differ: bars follow the first, stored captions the
// second.
QJsonObject clipJson(double start, double end, double speed = 1)
{
    return {{"start", start}, {"end", end}, {"speed", speed}};
}

class CaptionRow : public testing_support::SimDesktopTest {
protected:
    // Two captions: 1…3 s ("one two three four") and 5…7 s ("five six") on a 10 s recording.
    void open(const QJsonArray& clips = {}, std::optional<QJsonArray> captions = std::nullopt)
    {
        // Leaving the argument out gives the two default captions, while an empty array means a
        // track without any; that is why it is optional.
        if (!captions)
            captions = QJsonArray{captionJson(1, 3, {"one", "two", "three", "four"}), captionJson(5, 7, {"five", "six"})};
        QJsonObject edits{{"captions", QJsonObject{{"captions", *captions}}}};
        // With no clips given, the key is left out of the edits altogether rather than stored as
        // an empty list.
        if (!clips.isEmpty())
            edits.insert("clips", clips);
        // The counter gives each package its own name, since a test may open several under the
        // same root.
        model_ = editor_testing::loadedModel(
            editor_testing::makePackage(root(), QStringLiteral("Row %1").arg(++opened_), 10, edits));
        view_ = std::make_unique<View>(*model_);
        view_->resize(700, View::rowHeight);
        view_->setScale(50);
    }
    RecordingCaptions captions() const { return Ops::track(*model_).captions; }
    std::size_t steps() const { return model_->history().undoStack.size(); }
    // Passes through the halfway point, so the row sees motion before the end position, as with a
    // real drag. With equal ends it amounts to a plain click.
    void drag(QPointF from, QPointF to)
    {
        QTest::mousePress(view_.get(), Qt::LeftButton, {}, from.toPoint());
        const QPointF half = (from + to) / 2;
        QTest::mouseMove(view_.get(), half.toPoint());
        QTest::mouseMove(view_.get(), to.toPoint());
        QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, to.toPoint());
    }

    std::unique_ptr<RecordingEditorModel> model_;
    std::unique_ptr<View> view_;
    int opened_ = 0;
};

TEST_F(CaptionRow, BarsSitAtTheirOutputTimesWithLabelsAndHandlesWhenWideEnough)
{
    open();
    std::vector<View::Bar> bars = view_->bars();
    ASSERT_EQ(bars.size(), 2u);
    // Starts at 14 + 1 × 50 = 64 and is 2 s × 50 = 100 wide.
    EXPECT_EQ(bars[0].rect, QRectF(64, 3, 100, 24));
    EXPECT_EQ(bars[0].label, "one two three four");
    EXPECT_TRUE(bars[0].labelled);
    EXPECT_TRUE(bars[0].handles);
    EXPECT_FALSE(view_->prompting());

    // At 10 points a second a 2 s caption is 20 points: no label, no handles; at 1 point a
    // second it is still 4 points wide.
    view_->setScale(10);
    bars = view_->bars();
    EXPECT_EQ(bars[0].rect.width(), 20);
    EXPECT_FALSE(bars[0].labelled);
    EXPECT_FALSE(bars[0].handles);
    view_->setScale(1);
    // At this scale 2 s would be 2 points; the bar is widened to the minimum of 4.
    EXPECT_EQ(view_->bars()[0].rect.width(), 4);

    // The selected caption's bars come last, drawn above the others.
    model_->select(Selection::caption, captions()[0].id);
    bars = view_->bars();
    EXPECT_TRUE(bars.back().selected);
    EXPECT_EQ(bars.back().piece.caption.id, captions()[0].id);

    // Each bar is one element for assistive technologies, named by its words and selected with
    // its caption.
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(view_.get());
    ASSERT_TRUE(row);
    // The elements follow the order of the bars, so the selected first caption is now child 1 and
    // the other one child 0.
    ASSERT_EQ(row->childCount(), 2);
    EXPECT_EQ(row->child(1)->text(QAccessible::Name), QStringLiteral("Caption: one two three four"));
    EXPECT_TRUE(row->child(1)->state().selected);
    EXPECT_EQ(row->child(0)->text(QAccessible::Name), QStringLiteral("Caption: five six"));
    EXPECT_FALSE(row->child(0)->state().selected);
}

TEST_F(CaptionRow, ACaptionSplitByTheCutIsTwoBarsThatMoveTogether)
{
    // Clips 0…2 and 2.5…10: the first caption plays in both; words of 4.5…5 are cut.
    open({clipJson(0, 2), clipJson(2.5, 10)}, QJsonArray{captionJson(1, 3, {"one", "two", "three", "four"}),
                                                captionJson(8, 8.4, {"gone"})});
    std::vector<View::Bar> bars = view_->bars();
    // The first caption gives 1…2 s and, after the removed half second, 2.5…3 s, which plays at
    // 2…2.5 s. The third bar is the caption at 8 s.
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].piece.caption.id, bars[1].piece.caption.id);
    EXPECT_EQ(bars[0].label, bars[1].label);

    // Takes hold of the first piece, which spans x 64 to 114.
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, QPoint(100, 15));
    QTest::mouseMove(view_.get(), QPoint(120, 15));
    ASSERT_TRUE(view_->moving());
    EXPECT_EQ(*view_->moving(), (View::Move{bars[0].piece.caption.id, 20}));
    bars = view_->bars();
    EXPECT_EQ(bars[0].rect.left(), 84);
    // The second piece starts at output time 2 s, x = 114, and shifts by the same 20 points
    // although the pointer is on the other piece.
    EXPECT_EQ(bars[1].rect.left(), 14 + 2 * 50 + 20);
    const std::size_t before = steps();
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, QPoint(120, 15));
    EXPECT_FALSE(view_->moving());
    EXPECT_EQ(steps(), before + 1);
    // 20 points at 50 a second are 0.4 s, added to the start at 1 s.
    EXPECT_NEAR(captions()[0].start, 1.4, 1e-9);
}

TEST_F(CaptionRow, ACaptionWhoseWordsAreAllCutAwayKeepsItsBarLabelledCaption)
{
    open({clipJson(0, 2.2), clipJson(2.8, 10)}, QJsonArray{captionJson(2.3, 2.9, {"gone"})});
    // Only 2.8…2.9 s of the caption still plays. That is enough for a bar, but its one word loses
    // 0.5 of its 0.6 s and counts as cut, so the label falls back to a fixed text.
    const std::vector<View::Bar> bars = view_->bars();
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars[0].label, "Caption");
}

TEST_F(CaptionRow, GesturesEndInOneUndoStepEach)
{
    struct Case {
        const char* name;
        QPointF from;
        QPointF to;
        double speed;        // of the one clip
        std::size_t added;   // undo steps
        double start;        // of the first caption after
        double end;
        std::size_t count;   // captions after
        bool selected;       // the first caption selected after
    };
    // Positions follow x = 14 + 50t: the first bar spans 64 to 164 at speed 1, and x = 214 is 4 s
    // on the empty row. The move of 200 points asks for 4 s, but the next caption begins at 5 s,
    // so the caption keeps its 2 s and ends there. At speed 2 the 25 points are 0.5 s of output
    // and so 1 s of recording. A handle has no click tolerance: a single point trims 0.02 s.
    const Case cases[] = {
        {"a click on a bar selects it", {114, 15}, {114, 15}, 1, 0, 1, 3, 2, true},
        {"3 points on a bar is still a click", {114, 15}, {117, 15}, 1, 0, 1, 3, 2, true},
        {"a drag moves by translation / pps", {114, 15}, {164, 15}, 1, 1, 2, 4, 2, false},
        {"at speed 2 the same drag is 2 s of recording", {64, 15}, {89, 15}, 2, 1, 2, 4, 2, false},
        {"a move into the next caption stops at it", {114, 15}, {314, 15}, 1, 1, 3, 5, 2, false},
        {"the start handle trims the start", {66, 15}, {91, 15}, 1, 1, 1.5, 3, 2, false},
        {"one point on the end handle already trims", {161, 15}, {162, 15}, 1, 1, 1, 3.02, 2, false},
        {"the end dragged far left leaves 0.2 s", {161, 15}, {0, 15}, 1, 1, 1, 1.2, 2, false},
        {"a drag on the empty row draws a caption", {214, 15}, {239, 15}, 1, 1, 1, 3, 3, false},
        {"drawn backwards it is the same caption", {239, 15}, {214, 15}, 1, 1, 1, 3, 3, false},
        {"3 points on the empty row is a click", {214, 15}, {217, 15}, 1, 0, 1, 3, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.speed == 1 ? QJsonArray{} : QJsonArray{clipJson(0, 10, c.speed)});
        // Selecting the other caption first makes the `selected` column meaningful: a click moves
        // the selection to the first caption, a drag of its bar does not.
        model_->select(Selection::caption, captions()[1].id);
        const std::size_t before = steps();
        drag(c.from, c.to);
        EXPECT_EQ(steps(), before + c.added);
        // Whatever the gesture was, the release must leave none of the three states behind, a mere
        // click included.
        EXPECT_FALSE(view_->moving() || view_->trimming() || view_->drawing());
        const RecordingCaptions now = captions();
        ASSERT_EQ(now.size(), c.count);
        EXPECT_NEAR(now[0].start, c.start, 1e-6);
        EXPECT_NEAR(now[0].end, c.end, 1e-6);
        EXPECT_EQ(model_->selected(Selection::caption) == now[0].id, c.selected);
        // Only the drawn cases reach three captions. The new one sits between the two others: x
        // 214 to 239 is 4…4.5 s, whichever end the drag began at.
        if (c.count == 3) {
            EXPECT_NEAR(now[1].start, 4, 1e-6);
            EXPECT_NEAR(now[1].end, 4.5, 1e-6);
        }
    }
}

TEST_F(CaptionRow, DragsShowFreelyWhileTheyRun)
{
    open();
    // The start handle dragged past the end stops 6 points before it.
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, QPoint(66, 15));
    // Far beyond the bar's right edge at 164. The preview keeps 6 points of the bar, so its left
    // edge stops at 158.
    QTest::mouseMove(view_.get(), QPoint(400, 15));
    ASSERT_TRUE(view_->trimming());
    EXPECT_EQ(view_->trimming()->edge, RecordingClipEdits::Edge::start);
    EXPECT_EQ(view_->bars()[0].rect.left(), 164 - 6);
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, QPoint(400, 15));

    // Drawing hides the empty row's prompt; the preview spans the drag.
    open({}, QJsonArray{});
    EXPECT_TRUE(view_->prompting());
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, QPoint(200, 15));
    QTest::mouseMove(view_.get(), QPoint(150, 15));
    ASSERT_TRUE(view_->drawing());
    // The drawing keeps the pressed and the current position in that order, unsorted; the lesser
    // one becomes the start only in the stored caption.
    EXPECT_EQ(*view_->drawing(), (View::Draw{200, 150}));
    EXPECT_FALSE(view_->prompting());
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, QPoint(150, 15));
    ASSERT_EQ(captions().size(), 1u);
    // The start comes from the release at x = 150: 136 / 50 = 2.72 s.
    EXPECT_NEAR(captions()[0].start, (150 - 14) / 50.0, 1e-6);
}

TEST_F(CaptionRow, CreateCaptionsShowsTheTabOrTheTabAfterExport)
{
    open({}, QJsonArray{});
    auto* create = view_->findChild<QPushButton*>();
    ASSERT_TRUE(create);
    model_->showExport();
    create->click();
    // With the export panel open the click must not close it; the captions tab is only noted as
    // the one to return to.
    EXPECT_EQ(model_->sidebar(), RecordingEditorSidebar::exportPanel);
    EXPECT_EQ(model_->lastTab(), RecordingEditorSidebar::captions);
    model_->closeExport();
    // Another tab is chosen first, so that the second click has something to change.
    model_->setSidebar(RecordingEditorSidebar::canvas);
    create->click();
    EXPECT_EQ(model_->sidebar(), RecordingEditorSidebar::captions);
}

TEST_F(CaptionRow, TheCaptionMenuSplitsJoinsAndDeletesEachOneStep)
{
    open();
    const RecordingCaptions start = captions();
    QMenu menu;
    auto items = [&](const QUuid& id) {
        // Clearing deletes the actions the menu owns, so pointers from an earlier call are no
        // longer valid. Each result has to be used before the next call.
        menu.clear();
        RecordingCaptionMenu::fill(menu, *model_, id);
        std::vector<QAction*> named;
        for (QAction* action : menu.actions())
            if (!action->isSeparator())
                named.push_back(action);
        return named;
    };
    std::vector<QAction*> first = items(start[0].id);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0]->text(), "Split at the playhead");
    EXPECT_TRUE(first[1]->isEnabled());
    // Item 1 joins a caption with the one after it, which the last caption does not have.
    EXPECT_FALSE(items(start[1].id)[1]->isEnabled());
    // An id that belongs to no caption leaves the menu empty.
    EXPECT_TRUE(items(QUuid::createUuid()).empty());

    // The playhead outside the caption: told, nothing changed.
    CaptureToast::shared().clearLastMessage();
    model_->seek(4);
    std::size_t before = steps();
    items(start[0].id)[0]->trigger();
    EXPECT_EQ(captions(), start);
    EXPECT_EQ(steps(), before);
    // The message was cleared before the action, so this one can only come from the refused split.
    EXPECT_EQ(CaptureToast::shared().lastMessage(),
              "Put the playhead between two words of the caption to split it there.");

    // Between "two" and "three".
    model_->seek(2.01);
    // "three" starts at 2 s, so a playhead at 2.01 s splits before it and leaves two words on each
    // side.
    items(start[0].id)[0]->trigger();
    ASSERT_EQ(captions().size(), 3u);
    EXPECT_EQ(captions()[0].text(), "one two");
    EXPECT_EQ(steps(), before + 1);
    // The id is read again after the split, so the test does not rely on which half keeps the old
    // one.
    items(captions()[0].id)[1]->trigger();
    EXPECT_EQ(captions()[0].text(), "one two three four");
    items(captions()[0].id)[2]->trigger();
    EXPECT_EQ(captions().size(), 1u);
    // One step each for the split, the join and the deletion; the refused split before them added
    // none.
    EXPECT_EQ(steps(), before + 3);
}

TEST_F(CaptionRow, TheHeaderAddsHidesAndDeletesTheTrack)
{
    open();
    RecordingCaptionTrackHeader header(*model_);
    QMenu menu;
    header.fillMenu(menu);
    std::vector<QAction*> items;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            items.push_back(action);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2]->text(), "Hide");
    EXPECT_FALSE(items[2]->isChecked());
    // Hiding is an edit like the others, so a single undo shows the track again.
    items[2]->trigger();
    EXPECT_TRUE(Ops::track(*model_).hidden);
    model_->undo();
    EXPECT_FALSE(Ops::track(*model_).hidden);

    // Deleting the track drops every caption and the selection, and keeps the look.
    Ops::applyCaptionStyle(*model_, RecordingCaptionLook::Style::outline);
    model_->select(Selection::caption, captions()[0].id);
    // The style set above was chosen before the deletion, so the last check can tell a kept look
    // from one that went with the captions.
    items[3]->trigger();
    EXPECT_TRUE(captions().empty());
    EXPECT_FALSE(model_->selected(Selection::caption));
    EXPECT_EQ(Ops::track(*model_).look.style, RecordingCaptionLook::Style::outline);
}

TEST_F(CaptionRow, PicturesOfTheRowAndItsHeader)
{
    open();
    model_->select(Selection::caption, captions()[0].id);
    QWidget strip;
    strip.resize(820, View::rowHeight);
    RecordingCaptionTrackHeader header(*model_, &strip);
    header.setGeometry(4, 0, 140, View::rowHeight);
    // The row is borrowed as a child of the strip, so that one grab draws it beside its header.
    view_->setParent(&strip);
    view_->setGeometry(148, 0, 670, View::rowHeight);
    model_->seek(6);
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    EXPECT_TRUE(strip.grab().save(testing_support::buildPath(u"screenshots/caption-row.png")));
    // A widget deletes its children, so the row leaves the strip again and `view_` is its only
    // owner.
    view_->setParent(nullptr);

    open({}, QJsonArray{});
    view_->resize(700, View::rowHeight);
    EXPECT_TRUE(view_->grab().save(testing_support::buildPath(u"screenshots/caption-row-empty.png")));
}

} // namespace caption_row_test
