/*
 * Drives the text row with synthetic mouse events, menu actions and accessibility queries, and
 * checks what reaches the model. The fixture's open() builds a package, a model and a view
 * together and notes the length of the undo stack, so that later checks count only the steps a
 * gesture added. Positions are worked out from seconds through x(), at a fixed scale of 50 points
 * per second. A gesture first shows in the view's own state and in placed(), and is written to the
 * model on release, so the tests look at both sides. The last tests compare pixels, painted
 * regions and accessible elements with the model's state.
 */
#include "editor/editor_packages.h"
#include "editor/recording_editor_time.h"
#include "editor/tracks/text/recording_text_operations.h"
#include "editor/tracks/text/ui/recording_text_menu.h"
#include "editor/tracks/text/ui/recording_text_track_view.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace text_track_view_test {

namespace Ops = RecordingTextOperations;
using Edge = RecordingClipEdits::Edge;
using Selection = RecordingEditorModel::Selection;
using View = RecordingTextTrackView;

// One point is 0.02 s, so the tolerance of 0.03 s used after most gestures covers a pointer
// position rounded to whole points.
constexpr double pps = 50;

// Start and end are recording seconds, and each call makes a new id, so two clips in one list
// never share one.
QJsonObject clip(double start, double end, double speed = 1)
{
    return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {"start", start},
                       {"end", end},
                       {"speed", speed}};
}

// Each test calls open() first; the helpers below work on the model and view it leaves behind.
class TextTrackViewTest : public testing_support::SimDesktopTest {
protected:
    // A 20 s recording; `edits` over the defaults; the texts given over recording seconds.
    void open(const std::vector<std::pair<double, double>>& spans, const QJsonObject& edits = {})
    {
        // A second call replaces package, model and view, which lets a table of cases start each
        // row from the same state.
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Row", 20, edits, 5));
        RecordingTexts list;
        for (const auto& [start, end] : spans)
            list.push_back(Ops::newText(start, end));
        if (!list.empty())
            Ops::changeTexts(*model_, false, std::nullopt, [&](const RecordingTexts&) { return list; });
        // Taken after the texts are in place, so steps() starts at 0 however many steps the setup
        // needed.
        base_ = model_->history().undoStack.size();
        // Starts with no text selected, so a selection seen later comes from the gesture under
        // test.
        model_->select(Selection::text, std::nullopt);
        view_ = std::make_unique<View>(*model_);
        view_->setScale(pps);
        // One second wider than the 20 s recording, and as tall as the lanes of the texts just
        // laid down; the height is not updated when a test adds more.
        view_->resize(int(View::inset + 21 * pps), View::heightFor(*model_));
    }
    // Returns a copy of the list, so a value kept by a test does not follow later changes and has
    // to be read again.
    RecordingTexts texts() const { return Ops::track(*model_).texts; }
    // The undo steps since the texts were laid down.
    std::size_t steps() const { return model_->history().undoStack.size() - base_; }
    // Takes seconds of the output, which are the recording's own seconds as long as there is one
    // clip at speed 1.
    static double x(double seconds) { return View::inset + seconds * pps; }
    // Goes to the end by way of the midpoint, so the row gets two moves between press and release.
    // With equal points it is a plain click.
    void drag(QPointF from, QPointF to)
    {
        QTest::mousePress(view_.get(), Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(view_.get(), ((from + to) / 2).toPoint());
        QTest::mouseMove(view_.get(), to.toPoint());
        QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, to.toPoint());
    }

    std::unique_ptr<RecordingEditorModel> model_;
    // Declared after model_, on which it is built, so the fixture's destruction takes the view
    // down first.
    std::unique_ptr<View> view_;
    std::size_t base_ = 0;
};

TEST_F(TextTrackViewTest, GesturesOnTheRowAreOneEditEach)
{
    // One text over recording seconds 4…8 on a single clip, the row's middle at y = 15.
    struct Case {
        const char* name;
        // Pointer positions on the row. The start and end below are what the first text should
        // have afterwards, in recording seconds.
        QPointF from;
        QPointF to;
        double start;
        double end;
        // Texts on the track afterwards: 2 when the gesture drew a new one.
        std::size_t count;
        std::size_t steps;
        bool selected;
    };
    // 50 points are one second, so a drag from x(6) to x(7) turns 4…8 into 5…9. The edges are
    // gripped 3 points inside the piece; 100 points on the end edge take the end from 8 to 10. The
    // two gestures that add nothing cover 5 and 2 points, 0.1 s and 0.04 s. Moving and trimming
    // leave the selection empty, while a click or a drawn text sets it.
    const Case cases[] = {
        {"a click selects", {x(6), 15}, {x(6), 15}, 4, 8, 1, 0, true},
        {"a drag moves", {x(6), 15}, {x(7), 15}, 5, 9, 1, 1, false},
        {"vertical movement is ignored", {x(6), 15}, {x(6) + 50, 60}, 5, 9, 1, 1, false},
        {"the end edge trims the end", {x(8) - 3, 15}, {x(10) - 3, 15}, 4, 10, 1, 1, false},
        {"the start edge trims the start", {x(4) + 3, 15}, {x(3) + 3, 15}, 3, 8, 1, 1, false},
        {"a drag on the row draws", {x(12), 15}, {x(14), 15}, 4, 8, 2, 1, true},
        {"drawn backwards", {x(14), 15}, {x(12), 15}, 4, 8, 2, 1, true},
        {"a drag too short to draw", {x(12), 15}, {x(12.1), 15}, 4, 8, 1, 0, false},
        {"a tiny drag is a click", {x(12), 15}, {x(12) + 2, 15}, 4, 8, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({{4, 8}});
        drag(c.from, c.to);
        ASSERT_EQ(texts().size(), c.count);
        EXPECT_NEAR(texts()[0].start, c.start, 0.03);
        EXPECT_NEAR(texts()[0].end, c.end, 0.03);
        EXPECT_EQ(steps(), c.steps);
        EXPECT_EQ(model_->selected(Selection::text).has_value(), c.selected);
        // Both drawing directions must give the same text, 12…14, placed after the old one in the
        // list and selected.
        if (c.count == 2) {
            EXPECT_NEAR(texts()[1].start, 12, 0.03);
            EXPECT_NEAR(texts()[1].end, 14, 0.03);
            EXPECT_EQ(model_->selected(Selection::text), texts()[1].id);
        }
        // The release has to end the gesture's state even when nothing was changed.
        EXPECT_FALSE(view_->moving() || view_->trimming() || view_->drawing());
    }
}

TEST_F(TextTrackViewTest, ADragShowsOnTheRowOnlyAndEscapeLeavesTheTextAlone)
{
    open({{4, 8}});
    const QPoint from(int(x(6)), 15);
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, from);
    // 30 points are 0.6 s: the placed rectangle follows the pointer while the stored text and the
    // undo stack stay as they were.
    QTest::mouseMove(view_.get(), from + QPoint(30, 0));
    ASSERT_TRUE(view_->moving());
    EXPECT_EQ(view_->moving()->dx, 30);
    EXPECT_NEAR(view_->placed().front().rect.left(), x(4) + 30, 0.5);
    EXPECT_EQ(steps(), 0u);
    QTest::keyClick(view_.get(), Qt::Key_Escape);
    // The button is still down when Escape comes, so the release that follows must not bring the
    // move back.
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, from + QPoint(30, 0));
    EXPECT_FALSE(view_->moving());
    EXPECT_NEAR(texts()[0].start, 4, 1e-9);
    EXPECT_EQ(steps(), 0u);

    // An end dragged past the other keeps the piece 6 points wide.
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, QPoint(int(x(8)) - 3, 15));
    QTest::mouseMove(view_.get(), QPoint(int(x(1)), 15));
    ASSERT_TRUE(view_->trimming());
    EXPECT_EQ(view_->trimming()->edge, Edge::end);
    EXPECT_NEAR(view_->placed().front().rect.width(), 6, 1e-9);
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, QPoint(int(x(1)), 15));
    // The two limits differ: the drawing stops at 6 points, 0.12 s at this scale, but the text
    // written on release is 0.3 s long.
    EXPECT_NEAR(texts()[0].end - texts()[0].start, 0.3, 1e-9);
}

TEST_F(TextTrackViewTest, MovesCountTheClipsSpeedForTextsButNotForCards)
{
    // Output 0…10 plays recording 0…10; output 10…15 plays recording 10…20 at double speed.
    open({{12, 14}}, QJsonObject{{"clips", QJsonArray{clip(0, 10), clip(10, 20, 2)}}});
    // Recording second 12 lies 2 s into the fast clip, so it plays at 10 + 2 / 2 = 11; the text
    // covers 11…12 on the row.
    ASSERT_EQ(view_->placed().size(), 1u);
    EXPECT_NEAR(view_->placed().front().rect.left(), x(11), 0.5);
    // One second on the row is two of the recording in this clip, so the start goes from 12 to 14.
    drag({x(11.5), 15}, {x(12.5), 15});
    EXPECT_NEAR(texts()[0].start, 14, 0.03);

    model_->seek(2);
    Ops::addCard(*model_);
    ASSERT_EQ(texts().size(), 2u);
    // The card is expected at index 1 although the playhead stood at 2, before the text: a new
    // item goes to the end of the list.
    const QUuid card = texts()[1].id;
    // Looks the piece up again on each call, because placed() gives other rectangles after the
    // drag. An empty Placed comes back when the card has no piece.
    const auto piece = [&] {
        for (const View::Placed& p : view_->placed())
            if (p.piece.text.id == card)
                return p;
        return View::Placed{};
    };
    const double before = piece().piece.start;
    const QPointF middle = piece().rect.center();
    // pps points are one second of the row, and a card's piece moves by just that.
    drag(middle, middle + QPointF(pps, 0));
    EXPECT_NEAR(piece().piece.start, before + 1, 0.05);
}

TEST_F(TextTrackViewTest, OverlappingTextsTakeLanesAndTheSelectedOneIsDrawnOnTop)
{
    open({{2, 6}, {4, 8}, {7, 9}});
    // The third text starts at 7, after the first has ended at 6, so it fits into lane 0 again and
    // two lanes are enough: 2 × 26 + 4 = 56 points.
    EXPECT_EQ(View::heightFor(*model_), 2 * 26 + 4);
    std::vector<View::Placed> pieces = view_->placed();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].lane, 0);
    EXPECT_EQ(pieces[1].lane, 1);
    // Lane 1 begins one lane's 26 points under the top margin of 3.
    EXPECT_NEAR(pieces[1].rect.top(), 29, 1e-9);

    // Clicking the second lane's piece selects it and draws it last.
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(int(x(5)), 40));
    EXPECT_EQ(model_->selected(Selection::text), texts()[1].id);
    // Read again, since the order of placed() is the drawing order and changes with the selection.
    pieces = view_->placed();
    EXPECT_TRUE(pieces.back().selected);
    EXPECT_EQ(pieces.back().piece.text.id, texts()[1].id);
    // The playhead stood outside and went where the text shows in full; a second click leaves it.
    const double playhead = model_->playhead();
    EXPECT_GE(playhead, 4);
    // 7.5 is inside 4…8 but not where the first click put the playhead, so a second jump would
    // show.
    model_->seek(7.5);
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(int(x(5)), 40));
    EXPECT_NEAR(model_->playhead(), 7.5, 1e-6);

    // A click on the empty row clears the selection.
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(int(x(15)), 15));
    EXPECT_FALSE(model_->selected(Selection::text));
}

TEST_F(TextTrackViewTest, NarrowPiecesHaveNoEdgesAndTheHelpFollowsThePointer)
{
    open({{4, 4.3}, {10, 14}});
    // 0.3 s is 15 points: a press at its start moves it instead of trimming.
    EXPECT_EQ(view_->helpAt({x(4) + 2, 15}), QString());
    // 50 points move both ends by one second and keep the length of 0.3 s; a trim would have
    // changed the start alone.
    drag({x(4) + 2, 15}, {x(5) + 2, 15});
    EXPECT_NEAR(texts()[0].start, 5, 0.03);
    EXPECT_NEAR(texts()[0].end, 5.3, 0.03);
    // This piece is 200 points wide and has edges, so 2 points inside either end is enough to get
    // the trimming help.
    EXPECT_EQ(view_->helpAt({x(10) + 2, 15}), "Drag to change when the text starts");
    EXPECT_EQ(view_->helpAt({x(14) - 2, 15}), "Drag to change when the text ends");
    EXPECT_EQ(view_->helpAt({x(18), 15}), "Drag here to add a text");
}

TEST_F(TextTrackViewTest, TheHintShowsOnAnEmptyRowExceptWhileDrawing)
{
    open({});
    // isVisible() is false for children of a widget that is not shown, so the checks on the button
    // need this.
    view_->show();
    auto* add = view_->findChild<QPushButton*>("addAtPlayhead");
    ASSERT_TRUE(add);
    EXPECT_TRUE(view_->hinting());
    EXPECT_TRUE(add->isVisible());
    // A press on the hint's words reaches the row itself, so it can draw from there.
    EXPECT_EQ(view_->childAt(int(View::inset + 20), 15), nullptr);
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, QPoint(int(x(14)), 15));
    // Two moves of a single point come first; the state is looked at after the pointer has gone 10
    // points.
    QTest::mouseMove(view_.get(), QPoint(int(x(14)) + 1, 15));
    QTest::mouseMove(view_.get(), QPoint(int(x(14)) + 1, 15));
    QTest::mouseMove(view_.get(), QPoint(int(x(14)) + 10, 15));
    ASSERT_TRUE(view_->drawing());
    EXPECT_FALSE(add->isVisible());
    // 10 points are 0.2 s, too short to become a text, so the row is empty again and the hint
    // returns.
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, QPoint(int(x(14)) + 10, 15));
    EXPECT_TRUE(add->isVisible());
    EXPECT_TRUE(texts().empty());
    // A hidden track's hint is dimmed with the rest of the row.
    EXPECT_FALSE(add->graphicsEffect());
    model_->hide(RecordingEffects::Family::texts, true);
    // The dimming is a graphics effect on the button, present only while the track is hidden.
    EXPECT_TRUE(add->graphicsEffect());
    model_->hide(RecordingEffects::Family::texts, false);
    EXPECT_FALSE(add->graphicsEffect());

    model_->seek(3);
    add->click();
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_FALSE(add->isVisible());
    // A text added with the button is also named as the one to type into, not just put on the
    // track.
    EXPECT_EQ(model_->textToType(), texts()[0].id);
}

TEST_F(TextTrackViewTest, TheHeaderAddsHidesAndDeletesTheTrack)
{
    open({{4, 8}});
    // The header and the row share only the model; what one changes reaches the other through it.
    RecordingTextTrackHeader header(*model_);
    model_->seek(12);
    header.addButton()->click();
    EXPECT_EQ(texts().size(), 2u);
    QMenu* menu = header.menuButton()->menu();
    // Fetched once and used by position for the rest of the test: 3 hides the track and 4 deletes
    // it, and the same actions stay in use through every change.
    QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0]->text(), "Add a text at the playhead");
    EXPECT_EQ(items[1]->text(), "Add a full-screen card at the playhead");
    EXPECT_TRUE(items[2]->isSeparator());
    items[1]->trigger();
    EXPECT_EQ(texts().size(), 3u);
    EXPECT_TRUE(texts()[2].isCard());

    items[3]->trigger();
    EXPECT_TRUE(model_->effects().texts.hidden);
    EXPECT_TRUE(items[3]->isChecked());
    // The first text covers second 6, so an empty result comes from the hiding and not from the
    // time asked for.
    EXPECT_TRUE(Ops::textBoxes(*model_, 6).empty());
    EXPECT_TRUE(header.graphicsEffect());
    // Still drawn and still working.
    drag({x(6), 15}, {x(7), 15});
    EXPECT_NEAR(texts()[0].start, 5, 0.03);
    items[3]->trigger();
    EXPECT_FALSE(model_->effects().texts.hidden);
    EXPECT_FALSE(header.graphicsEffect());

    // Counted anew here, because adding and hiding have put steps on the stack too.
    const std::size_t before = steps();
    items[4]->trigger();
    EXPECT_TRUE(texts().empty());
    EXPECT_FALSE(View::shownFor(*model_));
    EXPECT_EQ(steps(), before + 1);
    // One undo brings back all three texts, the card included, and with them the row.
    model_->undo();
    EXPECT_EQ(texts().size(), 3u);
    EXPECT_TRUE(View::shownFor(*model_));
}

TEST_F(TextTrackViewTest, ThePiecesMenuChangesLayoutStyleAnimationsAndDeletes)
{
    open({{4, 8}});
    const QUuid id = texts()[0].id;
    // Finds an action by its exact title and returns null when there is none, which pick() checks
    // before it goes on.
    const auto item = [](QMenu& menu, const QString& title) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->text() == title)
                return action;
        return nullptr;
    };
    // Fills a new menu for each choice, so its items reflect the text as it is now. A failed
    // ASSERT leaves only this lambda; the test itself runs on.
    const auto pick = [&](const QString& sub, const QString& title) {
        QMenu menu;
        RecordingTextMenu::fill(menu, *model_, id);
        QAction* submenu = item(menu, sub);
        ASSERT_TRUE(submenu && submenu->menu()) << sub.toStdString();
        QAction* chosen = item(*submenu->menu(), title);
        ASSERT_TRUE(chosen) << title.toStdString();
        chosen->trigger();
    };
    {
        QMenu menu;
        RecordingTextMenu::fill(menu, *model_, id);
        QStringList titles;
        for (QAction* action : menu.actions())
            titles << (action->isSeparator() ? "-" : action->text());
        EXPECT_EQ(titles, QStringList({"Layout", "Style", "Entrance", "Exit", "-", "Delete"}));
        // Fade is ticked on a text whose entrance nobody has changed, so the menu reads the text's
        // current value.
        EXPECT_TRUE(item(*item(menu, "Entrance")->menu(), "Fade")->isChecked());
    }
    pick("Layout", "Full-screen card");
    EXPECT_TRUE(texts()[0].isCard());
    const std::size_t before = steps();
    // Choosing the layout the text already has must not add an undo step.
    pick("Layout", "Full-screen card");
    EXPECT_EQ(steps(), before);
    pick("Layout", "On the video");

    // An unusual duration is set first, to show that going to None and back to Fade changes the
    // kind and keeps the 0.9 s.
    Ops::changeText(*model_, id, false, [](RecordingText& t) { t.entrance.duration = 0.9; });
    pick("Entrance", "None");
    EXPECT_EQ(texts()[0].entrance.kind, RecordingTextAnimationKind::none);
    pick("Entrance", "Fade");
    EXPECT_EQ(texts()[0].entrance.kind, RecordingTextAnimationKind::fade);
    EXPECT_NEAR(texts()[0].entrance.duration, 0.9, 1e-9);
    pick("Exit", "Pop");
    EXPECT_EQ(texts()[0].exit.kind, RecordingTextAnimationKind::pop);

    // The same preset as the inspector's.
    pick("Style", "Title");
    // The menu's result is kept, taken back with undo and made again by the operation itself.
    // Comparing whole texts catches any field in which the two would differ.
    RecordingText styled = texts()[0];
    model_->undo();
    Ops::applyTextStyle(*model_, id, RecordingTextStyle::title);
    EXPECT_EQ(texts()[0], styled);

    // Selected first, so that the check after the deletion can see the selection being cleared.
    model_->select(Selection::text, id);
    QMenu menu;
    RecordingTextMenu::fill(menu, *model_, id);
    item(menu, "Delete")->trigger();
    EXPECT_TRUE(texts().empty());
    EXPECT_FALSE(model_->selected(Selection::text));
    // The id no longer names a text, and fill() then adds nothing.
    QMenu gone;
    RecordingTextMenu::fill(gone, *model_, id);
    EXPECT_TRUE(gone.isEmpty());
}

TEST_F(TextTrackViewTest, TheKeptDrawingShowsEveryChangeAsAFreshRowWould)
{
    open({{2, 6}, {4, 8}, {11, 14}});
    const QUuid first = texts()[0].id;
    const QUuid last = texts()[2].id;
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The changes build on one another: undo takes back the move just before it, and the scale
    // stays at 31 for the cases after it.
    const Case cases[] = {
        {"select", [&] { model_->select(Selection::text, first); }},
        {"select another", [&] { model_->select(Selection::text, last); }},
        {"new words", [&] { Ops::changeText(*model_, first, false, [](RecordingText& t) { t.content = "Hello"; }); }},
        {"move", [&] { Ops::moveText(*model_, last, 2); }},
        {"undo", [&] { model_->undo(); }},
        {"hide", [&] { model_->hide(RecordingEffects::Family::texts, true); }},
        {"show", [&] { model_->hide(RecordingEffects::Family::texts, false); }},
        {"scale", [&] { view_->setScale(31); }},
        {"delete", [&] { Ops::deleteText(*model_, first); }},
        {"clear", [&] { model_->select(Selection::text, std::nullopt); }},
    };
    view_->show();
    // The grab that follows makes the row draw once before the first change, so each case starts
    // from a drawing already made.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    (void)view_->grab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // A view made after the change has nothing to reuse. With the scale and size of the old
        // one it must give the same image, pixel for pixel.
        View fresh(*model_);
        fresh.setScale(view_->pps());
        fresh.resize(view_->size());
        EXPECT_EQ(view_->grab().toImage(), fresh.grab().toImage());
    }
}

TEST_F(TextTrackViewTest, AChangeRepaintsOnlyThePiecesItTouches)
{
    open({{2, 4}, {8, 10}, {15, 18}});
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    QRegion painted;
    struct Painted : QObject {
        QRegion* into = nullptr;
        // Collects the region of each paint event and returns false, so the row still gets the
        // event and paints as usual.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                *into += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } watch;
    watch.into = &painted;
    view_->installEventFilter(&watch);
    // The piece's rectangle with 3 points added on each side, rounded outwards to whole points. It
    // is read from placed(), so during a drag it is the place the piece has then.
    const auto rectOf = [&](const QUuid& id) {
        for (const View::Placed& p : view_->placed())
            if (p.piece.text.id == id)
                return p.rect.adjusted(-3, -3, 3, 3).toAlignedRect();
        return QRect();
    };
    // The order matters: waiting paints are handled first, then the region is emptied, then the
    // change is made. Otherwise paints from an earlier step would count as this one's. The wait
    // ends with the first paint, or fails after 5 s.
    const auto paintedAfter = [&](const std::function<void()>& change) {
        QCoreApplication::processEvents();
        painted = QRegion();
        change();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !painted.isEmpty(); }, 5000));
        return painted;
    };
    const RecordingTexts list = texts();
    QRegion region = paintedAfter([&] { model_->select(Selection::text, list[0].id); });
    // Nothing was selected before, so only the newly selected piece may be painted.
    EXPECT_TRUE(QRegion(rectOf(list[0].id)).contains(region.boundingRect()));
    region = paintedAfter([&] { model_->select(Selection::text, list[2].id); });
    // Moving the selection touches two pieces, the one that loses it and the one that gains it;
    // the piece between them must be left out.
    EXPECT_TRUE(region.subtracted(QRegion(rectOf(list[0].id)) + rectOf(list[2].id)).isEmpty());
    EXPECT_TRUE(region.contains(rectOf(list[0].id).center()) && region.contains(rectOf(list[2].id).center()));
    EXPECT_FALSE(region.intersects(rectOf(list[1].id)));
    // A drag repaints where the piece was and where it is.
    const QPoint middle = rectOf(list[1].id).center();
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, middle);
    // The press and these 3 points come before the measuring, so the region below belongs to the
    // next move alone.
    QTest::mouseMove(view_.get(), middle + QPoint(3, 0));
    region = paintedAfter([&] { QTest::mouseMove(view_.get(), middle + QPoint(30, 0)); });
    EXPECT_FALSE(region.intersects(rectOf(list[0].id)));
    EXPECT_FALSE(region.intersects(rectOf(list[2].id)));
    EXPECT_TRUE(region.contains(rectOf(list[1].id).center()));
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, middle + QPoint(30, 0));
}

TEST_F(TextTrackViewTest, EachPieceIsAnElementForAssistiveTechnologies)
{
    open({{2, 6}, {4, 8}});
    RecordingTexts list = texts();
    Ops::changeText(*model_, list[0].id, false, [](RecordingText& t) { t.content = "Welcome\nto the show"; });
    model_->seek(12);
    Ops::addCard(*model_);
    // Read again to get the new words and the card's id; the earlier copy has neither.
    list = texts();
    model_->select(Selection::text, list[1].id);
    view_->show();
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(view_.get());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->role(), QAccessible::List);
    ASSERT_EQ(row->childCount(), 3);
    const std::vector<RecordingTextPiece> pieces = RecordingTextPiece::pieces(list, model_->cut());
    ASSERT_EQ(pieces.size(), 3u);
    // Hides the fixture's texts() from here on, so the rest of the test uses list. Of the words
    // set above only the first line is expected in the name.
    const QString texts[] = {"Text: Welcome, ", "Text: Your text, ", "Card: Your title, "};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* element = row->child(i);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->text(QAccessible::Name),
                  texts[i] + RecordingEditorTime::text(pieces[size_t(i)].end - pieces[size_t(i)].start));
        EXPECT_EQ(element->role(), QAccessible::ListItem);
        EXPECT_EQ(element->state().selected, i == 1);
        EXPECT_EQ(row->indexOfChild(element), i);
        // childAt takes screen coordinates, as rect() gives them; asking for an element's own
        // centre must lead back to it.
        EXPECT_EQ(row->childAt(element->rect().center().x(), element->rect().center().y()), element);
    }
    // The rectangle is widened to whole points, hence the floor, and begins under the row's top
    // margin of 3.
    EXPECT_EQ(row->child(0)->rect().topLeft(),
              view_->mapToGlobal(QPoint(int(std::floor(x(pieces[0].start))), 3)));

    // The elements follow the selection and the track.
    model_->select(Selection::text, list[0].id);
    EXPECT_TRUE(row->child(0)->state().selected);
    EXPECT_FALSE(row->child(1)->state().selected);
    // Taken before the deletion: an assistive tool may still hold the element, so the object has
    // to answer isValid() with false after its card is gone.
    QAccessibleInterface* card = row->child(2);
    Ops::deleteText(*model_, list[2].id);
    EXPECT_EQ(row->childCount(), 2);
    EXPECT_FALSE(card->isValid());
    EXPECT_FALSE(row->child(2));
}

} // namespace text_track_view_test
