// The zoom row of the timeline with its header, the zoom's popover and menu, and the frame that
// places a fixed-point zoom on the preview.
#include "editor/tracks/zoom/ui/recording_zoom_editor.h"
#include "editor/tracks/zoom/ui/recording_zoom_frame_overlay.h"
#include "editor/tracks/zoom/ui/recording_zoom_track_view.h"

#include "editor/editor_packages.h"
#include "editor/tracks/captions/ui/recording_caption_handles.h"
#include "editor/tracks/text/recording_text_operations.h"
#include "editor/tracks/text/ui/recording_text_handles.h"
#include "editor/tracks/zoom/recording_zoom_operations.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace Ops = RecordingZoomOperations;
using Selection = RecordingEditorModel::Selection;
using View = RecordingZoomTrackView;
using Mode = RecordingZoom::Mode;

// Shorthand that lets a test write a zoom as one brace list; editsOf turns it into a real one with
// an id. The defaults match those of a fresh RecordingZoom.
struct Zoom {
    double start, end;
    double amount = 2;
    Mode mode = Mode::followPointer;
    double x = 0.5, y = 0.5;
};

// The zoom track is written as shown even when the list is empty, so editsOf({}) still gives a
// project with a zoom entry, unlike open({}), which has none. Clips are left out when none are
// given.
QJsonObject editsOf(const std::vector<Zoom>& zooms, const QJsonArray& clips = {}, const QJsonObject& more = {})
{
    RecordingZooms list;
    for (const Zoom& zoom : zooms) {
        RecordingZoom made;
        made.start = zoom.start;
        made.end = zoom.end;
        made.amount = zoom.amount;
        made.mode = zoom.mode;
        made.x = zoom.x;
        made.y = zoom.y;
        list.push_back(made);
    }
    QJsonObject edits = more;
    edits.insert("zoom", RecordingZoomTrack{list, true, false}.toJson());
    if (!clips.isEmpty())
        edits.insert("clips", clips);
    return edits;
}

QJsonObject clipJson(double start, double end, double speed = 1)
{
    return {{"start", start}, {"end", end}, {"speed", speed}};
}

// Makes the folder first, since saving a picture does not create missing folders.
QString screenshot(const char* name)
{
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    return testing_support::buildPath(u"screenshots/") + QLatin1String(name);
}

} // namespace

// Fixture for the row, its menus and the popover. A test calls open() first, which writes a 10 s
// project to disk and loads it into model_; row(), zooms() and steps() all need that model. Input
// then goes through the widgets and the outcome is read from the model, with steps() counting undo
// entries.
class ZoomViews : public testing_support::SimDesktopTest {
protected:
    // A pointer track is written only on request or when there are clicks. By default the project
    // has none, which locks the follow mode and the search for zooms. The counter gives each
    // project opened in one test its own name.
    RecordingEditorModel& open(const QJsonObject& edits, const std::vector<double>& clicks = {}, bool pointer = false)
    {
        const QString package = editor_testing::makePackage(root(), QStringLiteral("Zoom views %1").arg(++opened_), 10, edits);
        if (pointer || !clicks.empty()) {
            RecordingPointerTrack track;
            track.moves.push_back({0, 40, 30, 1});
            for (const double t : clicks)
                track.clicks.push_back({t, 0, true, 40, 30});
            editor_testing::writePointerTrack(package, track, {}, 1);
        }
        model_ = editor_testing::loadedModel(package);
        return *model_;
    }
    // At 50 points a second, with time 0 at x = 14, output time t sits at 14 + 50 t, so 1 s is at
    // 64. The positions in the tests below build on this.
    View& row()
    {
        view_ = std::make_unique<View>(*model_);
        view_->resize(700, View::rowHeight);
        view_->setScale(50);
        return *view_;
    }
    RecordingZooms zooms() const { return Ops::track(*model_).zooms; }
    std::size_t steps() const { return model_->history().undoStack.size(); }
    // Moves in two parts, so the widget sees the pointer on the way as in a real drag; a press and
    // a release alone would be no drag to it.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view_.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view_.get(), (from + to) / 2);
        QTest::mouseMove(view_.get(), to);
        QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, to);
    }

    std::unique_ptr<RecordingEditorModel> model_;
    // Declared after the model so that it is destroyed before it; the view is built on that model.
    std::unique_ptr<View> view_;
    int opened_ = 0;
};

TEST_F(ZoomViews, BarsSitAtTheirOutputTimesWithLabelsAndHandlesWhenWideEnough)
{
    open(editsOf({{1, 3}, {5, 5.8}, {7, 7.4}}));
    const std::vector<View::Bar> bars = row().bars();
    ASSERT_EQ(bars.size(), 3u);
    // The zooms last 2 s, 0.8 s and 0.4 s, which makes 100, 40 and 20 points at this scale. Those
    // widths fall on different sides of what a label and the handles need.
    EXPECT_EQ(bars[0].rect, QRectF(64, 3, 100, 24));
    EXPECT_TRUE(bars[0].labelled);
    EXPECT_TRUE(bars[0].handles);
    EXPECT_EQ(bars[1].rect.width(), 40) << "handles, no label";
    EXPECT_FALSE(bars[1].labelled);
    EXPECT_TRUE(bars[1].handles);
    EXPECT_EQ(bars[2].rect.width(), 20) << "neither";
    EXPECT_FALSE(bars[2].handles);
    EXPECT_FALSE(view_->prompting());
    view_->setScale(10);
    // 0.4 s at 10 points a second would be 4 points; the width is held at 6.
    EXPECT_EQ(view_->bars()[2].rect.width(), 6) << "never narrower";
    view_->setScale(50);

    model_->select(Selection::zoom, zooms()[0].id);
    // The selected bar goes last although its zoom is the first in time. The accessible children
    // follow the same order, so below it is child 2 that is selected, not child 0.
    EXPECT_TRUE(view_->bars().back().selected) << "the selected bars above the others";

    // Each bar is one element for assistive technologies, selected with its zoom.
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(view_.get());
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->childCount(), 3);
    QAccessibleInterface* last = shown->child(2);
    EXPECT_EQ(last->text(QAccessible::Name), QStringLiteral("Zoom 2×, Follow the pointer"));
    EXPECT_TRUE(last->state().selected);
    EXPECT_FALSE(shown->child(0)->state().selected);
}

TEST_F(ZoomViews, AmountTextsAndTheBarsAccessibleLabel)
{
    EXPECT_EQ(View::amountText(2), QStringLiteral("2×"));
    EXPECT_EQ(View::amountText(1.5), QStringLiteral("1.5×"));
    // 1.25 is exact in binary, so this is a real tie, and it rounds up.
    EXPECT_EQ(View::amountText(1.25), QStringLiteral("1.3×"));
    RecordingZoom zoom;
    EXPECT_EQ(View::accessibleText(zoom), QStringLiteral("Zoom 2×, Follow the pointer"));
}

TEST_F(ZoomViews, AZoomOverACutIsTwoBarsThatMoveTogetherAndOpenTheirOwnPopover)
{
    open(editsOf({{4, 8}}, {clipJson(0, 5), clipJson(6, 10, 2)}));
    std::vector<View::Bar> bars = row().bars();
    ASSERT_EQ(bars.size(), 2u);
    // The clips play at output 0 to 5 and 5 to 7. The zoom's second part, 6 to 8 of the recording
    // at speed 2, lasts 1 s and is therefore as wide as the first.
    EXPECT_EQ(bars[0].rect, QRectF(14 + 4 * 50, 3, 50, 24));
    EXPECT_EQ(bars[1].rect, QRectF(14 + 5 * 50, 3, 50, 24));

    QTest::mousePress(view_.get(), Qt::LeftButton, {}, QPoint(289, 15));
    QTest::mouseMove(view_.get(), QPoint(291, 15));
    EXPECT_FALSE(view_->moving()) << "under 4 points";
    // Distance counts from the press at 289, not from the last move, so this is 10 points to the
    // left.
    QTest::mouseMove(view_.get(), QPoint(279, 15));
    ASSERT_TRUE(view_->moving());
    EXPECT_EQ(view_->bars()[0].rect.left(), 14 + 4 * 50 - 10) << "both bars follow";
    EXPECT_EQ(view_->bars()[1].rect.left(), 14 + 5 * 50 - 10);
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, QPoint(279, 15));
    // 10 points at 50 a second on the clip at speed 2: 0.4 s of recording.
    ASSERT_EQ(zooms().size(), 1u);
    EXPECT_NEAR(zooms()[0].start, 3.6, 1e-9);
    EXPECT_EQ(steps(), 1u);

    // A click on the second bar opens the popover on that bar only, under it where the screen
    // has room both over and under the row.
    view_->move(20, 350);
    view_->show();
    // The drag changed the zoom, so the bars fetched earlier no longer fit the row: the second now
    // covers 6 to 7.6 at speed 2 and is 40 points wide.
    bars = view_->bars();
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, bars[1].rect.center().toPoint());
    EXPECT_EQ(model_->selected(Selection::zoom), zooms()[0].id);
    // The popover is remembered by the piece's key. The zoom's id is shared by both bars and could
    // not tell which of them it belongs to.
    EXPECT_EQ(model_->zoomPopover(), bars[1].piece.key());
    ASSERT_TRUE(view_->popover());
    EXPECT_TRUE(view_->popover()->findChild<RecordingZoomEditor*>());
    EXPECT_GT(view_->popover()->y(), view_->mapToGlobal(bars[1].rect.bottomLeft().toPoint()).y())
        << "it opens under its bar";
    view_->popover()->close();
    // An object given to deleteLater() is freed only when its deferred delete event is delivered,
    // and no event loop is running here to do that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(model_->zoomPopover()) << "closing it forgets it";
}

TEST_F(ZoomViews, ARowTakenAwayWithItsPopoverOpenClosesItAndForgetsIt)
{
    open(editsOf({{2, 4}}));
    row().show();
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, view_->bars()[0].rect.center().toPoint());
    ASSERT_TRUE(view_->popover());
    // A QPointer turns null when its object is destroyed, so it can still be asked once the row is
    // gone.
    const QPointer<QWidget> popover = view_->popover();
    view_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popover);
    EXPECT_FALSE(model_->zoomPopover());
}

TEST_F(ZoomViews, DraggingABarOnASpedUpClipMovesByItsSpeed)
{
    open(editsOf({{2, 3}}, {clipJson(0, 10, 2)}));
    row();
    // Output 1…1.5 s: x 64…89. 100 points at 50 a second on speed 2 moves 4 s.
    drag(QPoint(76, 15), QPoint(176, 15));
    ASSERT_EQ(zooms().size(), 1u);
    EXPECT_NEAR(zooms()[0].start, 6, 1e-9);
    // The bar now lies at output 3 to 3.5, x 164 to 189, and is pressed at 176. 200 points would
    // add 8 s and end the zoom at 15, so it is stopped with its end at 10.
    drag(QPoint(14 + 3 * 50 + 12, 15), QPoint(14 + 3 * 50 + 212, 15));
    EXPECT_NEAR(zooms()[0].end, 10, 1e-9) << "no further than the recording's end";
}

TEST_F(ZoomViews, TrimmingPastTheOtherEndKeepsSixPointsThenThreeTenths)
{
    open(editsOf({{2, 4}}));
    row();
    const QRectF bar = view_->bars()[0].rect;
    const QPoint end(int(bar.right()) - 3, 15);
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, end);
    QTest::mouseMove(view_.get(), end + QPoint(-1, 0));
    ASSERT_TRUE(view_->trimming()) << "1 point starts a trim";
    QTest::mouseMove(view_.get(), end + QPoint(-300, 0));
    EXPECT_EQ(view_->bars()[0].rect.width(), 6);
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, end + QPoint(-300, 0));
    // Two limits apply: the bar keeps 6 points while it is dragged, and the stored zoom keeps 0.3
    // s, so its end is 2 + 0.3. At this scale 0.3 s is 15 points, wider than the bar was during
    // the drag.
    EXPECT_NEAR(zooms()[0].end, 2.3, 1e-9);
    EXPECT_EQ(steps(), 1u);
}

TEST_F(ZoomViews, DrawingOnTheEmptyLaneAddsAZoomAndHidesTheHintMeanwhile)
{
    open({});
    row();
    EXPECT_TRUE(view_->prompting());
    EXPECT_FALSE(view_->findButton()->isEnabled());
    EXPECT_EQ(view_->findButton()->toolTip(), QStringLiteral("This video has no pointer track: its clicks aren't known."));

    QTest::mousePress(view_.get(), Qt::LeftButton, {}, QPoint(214, 15));
    QTest::mouseMove(view_.get(), QPoint(212, 15));
    EXPECT_FALSE(view_->drawing()) << "under 4 points";
    QTest::mouseMove(view_.get(), QPoint(114, 15));
    ASSERT_TRUE(view_->drawing());
    // Draw keeps the press first and the current place second, even when drawn leftwards; the ends
    // are put in order for the stored zoom. (214 - 14) ÷ 50 = 4 s and (114 - 14) ÷ 50 = 2 s.
    EXPECT_EQ(*view_->drawing(), (View::Draw{214, 114}));
    EXPECT_FALSE(view_->prompting());
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, QPoint(114, 15));
    ASSERT_EQ(zooms().size(), 1u);
    EXPECT_DOUBLE_EQ(zooms()[0].start, 2);
    EXPECT_DOUBLE_EQ(zooms()[0].end, 4);
    EXPECT_EQ(zooms()[0].mode, Mode::fixedPoint) << "no pointer track";
    EXPECT_EQ(model_->selected(Selection::zoom), zooms()[0].id);

    // A range too short adds nothing, and the hint would come back on an empty row.
    drag(QPoint(500, 15), QPoint(508, 15));
    // 8 points are past the 4 that start a drawing, but make only 0.16 s.
    EXPECT_EQ(zooms().size(), 1u);
    EXPECT_FALSE(view_->drawing());

    // A click on the empty lane unselects.
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(600, 15));
    EXPECT_FALSE(model_->selected(Selection::zoom));
}

TEST_F(ZoomViews, ClickMarksAndFindingZoomsFromTheRow)
{
    open({}, {2, 2.5, 7});
    row();
    EXPECT_EQ(view_->marks(), (std::vector<double>{2, 2.5, 7}));
    EXPECT_TRUE(view_->findButton()->isEnabled());
    EXPECT_EQ(view_->findButton()->toolTip(), QStringLiteral("Zooms around the clicks"));
    view_->findButton()->click();
    // Three clicks give two zooms: clicks close together share one.
    EXPECT_EQ(zooms().size(), 2u);
    EXPECT_FALSE(view_->prompting());
    EXPECT_EQ(view_->bars().size(), 2u);
}

TEST_F(ZoomViews, TheHeadersMenuAndHiddenZooms)
{
    open(editsOf({{2, 4}}));
    RecordingZoomTrackHeader header(*model_);
    QMenu menu;
    header.fillMenu(menu);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The actions are reached by position below, separators included: 1 finds zooms, 3 hides and 4
    // deletes. A change of order here has to be carried over to those indexes.
    EXPECT_EQ(texts, (QStringList{"Add a zoom at the playhead", "Find zooms", "-", "Hide", "Delete track"}));
    EXPECT_FALSE(menu.actions()[1]->isEnabled()) << "no pointer track";
    EXPECT_EQ(header.opacity(), 1);
    menu.actions()[3]->toggle();
    EXPECT_TRUE(model_->effects().zoom.hidden);
    EXPECT_EQ(header.opacity(), 0.5);
    // Filled anew, because toggle() itself checked the action in the first menu, which says
    // nothing about what a menu reads from the model.
    QMenu again;
    header.fillMenu(again);
    EXPECT_TRUE(again.actions()[3]->isChecked());
    again.actions()[4]->trigger();
    EXPECT_FALSE(model_->effects().zoom.present());
}

TEST_F(ZoomViews, TheBarsMenu)
{
    open(editsOf({{2, 4}}));
    QMenu menu;
    RecordingZoomMenu::fill(menu, *model_, zooms()[0].id);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << (action->isSeparator() && action->text().isEmpty() ? QStringLiteral("-") : action->text());
    // A section title in a QMenu is a separator with text, so the loop turns only separators
    // without text into a dash and "Mode" keeps its name.
    EXPECT_EQ(texts, (QStringList{"Mode", "Follow the pointer", "Fixed point", "Smooth zoom in and out", "-", "Delete"}));
    EXPECT_FALSE(menu.actions()[1]->isEnabled()) << "no pointer track of its own";
    // Disabled but checked: the mark tells the zoom's stored mode, even where that mode cannot be
    // chosen.
    EXPECT_TRUE(menu.actions()[1]->isChecked());
    menu.actions()[3]->toggle();
    EXPECT_FALSE(zooms()[0].smooth);
    menu.actions()[5]->trigger();
    EXPECT_TRUE(zooms().empty());
    QMenu gone;
    RecordingZoomMenu::fill(gone, *model_, QUuid::createUuid());
    EXPECT_TRUE(gone.isEmpty());
}

TEST_F(ZoomViews, ThePopoversAmountIsOneDecimalAndOneStepADrag)
{
    open(editsOf({{2, 4}}), {}, true);
    RecordingZoomEditor editor(*model_, zooms()[0].id);
    EXPECT_EQ(editor.amountLabel()->text(), QStringLiteral("2×"));
    QSlider* slider = editor.slider();
    // While the slider is held, each value is stored at once but all of them share one undo step,
    // which letting go closes. The slider counts in hundredths, so 347 is 3.47 and is stored as
    // 3.5.
    slider->setSliderDown(true);
    slider->setValue(RecordingZoomEditor::sliderValue(3.0));
    slider->setValue(347);
    EXPECT_EQ(editor.amountLabel()->text(), QStringLiteral("3.5×"));
    EXPECT_EQ(zooms()[0].amount, 3.5);
    slider->setSliderDown(false);
    EXPECT_EQ(steps(), 1u) << "the whole slide";
    for (const auto& [value, stored] : {std::pair{114, 1.1}, std::pair{396, 4.0}}) {
        slider->setValue(value);
        EXPECT_EQ(zooms()[0].amount, stored);
    }
    EXPECT_EQ(slider->minimum(), 110);
    EXPECT_EQ(slider->maximum(), 400);
}

TEST_F(ZoomViews, ThePopoversModeNoteAndOnePointForAll)
{
    open(editsOf({{2, 4}}), {}, true);
    RecordingZoomEditor editor(*model_, zooms()[0].id);
    // isVisible() is false for each child of a window that is not shown, so without this the
    // checks for hidden parts would pass for the wrong reason and those for visible ones would
    // fail.
    editor.show();
    EXPECT_FALSE(editor.pointForAll()->isVisible());
    EXPECT_FALSE(editor.note()->isVisible());
    editor.modeButton(Mode::fixedPoint)->click();
    EXPECT_EQ(zooms()[0].mode, Mode::fixedPoint);
    EXPECT_TRUE(editor.pointForAll()->isVisible());
    EXPECT_FALSE(editor.pointForAll()->isEnabled()) << "a single zoom";
    EXPECT_TRUE(editor.note()->isVisible());
    EXPECT_EQ(editor.note()->text(), QStringLiteral("Drag the frame on the preview to choose what it shows."));
    editor.modeButton(Mode::followPointer)->click();
    EXPECT_FALSE(editor.pointForAll()->isVisible());
    EXPECT_FALSE(editor.note()->isVisible());

    editor.smooth()->click();
    EXPECT_FALSE(zooms()[0].smooth);
    const RecordingZoom before = zooms()[0];
    editor.deleteButton()->click();
    EXPECT_TRUE(zooms().empty());
    // The editor outlives the zoom it was opened for and shows nothing meanwhile. Undo brings the
    // zoom back under the same id, so the editor finds it again and its controls return.
    EXPECT_FALSE(editor.zoom());
    EXPECT_FALSE(editor.slider()->isVisible()) << "nothing shown once the zoom is gone";
    model_->undo();
    EXPECT_EQ(zooms(), RecordingZooms{before}) << "back whole, with its id";
    EXPECT_TRUE(editor.slider()->isVisible());
}

TEST_F(ZoomViews, WithoutAPointerTrackTheModeCannotBeChosen)
{
    open(editsOf({{2, 4}, {5, 7, 2, Mode::fixedPoint, 0.2, 0.3}}));
    RecordingZoomEditor editor(*model_, zooms()[1].id);
    editor.show();
    EXPECT_FALSE(editor.modeButton(Mode::followPointer)->isEnabled());
    EXPECT_TRUE(editor.note()->text().startsWith(QStringLiteral("Following the pointer needs it on its own track")));
    EXPECT_TRUE(editor.pointForAll()->isEnabled());
    // Gives the first zoom, which still followed the pointer, the second one's fixed mode and
    // point. With two zooms that differ the button has something to do, unlike with the single
    // zoom above.
    editor.pointForAll()->click();
    EXPECT_EQ(zooms()[0].mode, Mode::fixedPoint);
    EXPECT_EQ(zooms()[0].x, 0.2);
    editor.grab().save(screenshot("zoom-popover.png"));
}

// Adds the frame over the preview. overlay() opens a project with one zoom and selects it, because
// the frame shows only for a selected fixed-point zoom, then sizes the overlay to 320 × 240. As a
// member of the derived class the overlay is destroyed before the model it was built on.
class ZoomFrame : public ZoomViews {
protected:
    RecordingZoomFrameOverlay& overlay(const Zoom& zoom)
    {
        open(editsOf({zoom}));
        model_->select(Selection::zoom, zooms()[0].id);
        overlay_ = std::make_unique<RecordingZoomFrameOverlay>(*model_);
        overlay_->resize(320, 240);
        return *overlay_;
    }
    std::unique_ptr<RecordingZoomFrameOverlay> overlay_;
};

TEST_F(ZoomFrame, HalfThePictureAtAmountTwoCentredWithTheRestDimmed)
{
    RecordingZoomFrameOverlay& shown = overlay({2, 4, 2, Mode::fixedPoint});
    ASSERT_EQ(model_->placingZoom(), zooms()[0].id);
    const std::optional<RecordingZoomFrameOverlay::Layout> laid = shown.layout();
    ASSERT_TRUE(laid);
    const RecordingCanvasLayout canvas = *model_->canvasLayout();
    // Overlay points per canvas unit. The recording fills the canvas's content area, so its place
    // on the overlay is that area scaled by s and shifted by the canvas's corner.
    const double s = laid->canvas.width() / canvas.size.width();
    const QRectF picture(laid->canvas.topLeft() + canvas.content.topLeft() * s, canvas.content.size() * s);
    EXPECT_NEAR(laid->frame.width(), picture.width() / 2, 1e-6);
    EXPECT_NEAR(laid->frame.height(), picture.height() / 2, 1e-6);
    EXPECT_NEAR(laid->frame.center().x(), picture.center().x(), 1e-6);
    EXPECT_NEAR(laid->frame.center().y(), picture.center().y(), 1e-6);

    // The dimming covers the canvas outside the frame only.
    const QImage drawn = shown.grab().toImage();
    const QPoint inside = laid->frame.center().toPoint() + QPoint(int(laid->frame.width() / 4), 0);
    const QPoint outside = (laid->canvas.topLeft() + QPointF(3, 3)).toPoint();
    EXPECT_LT(qAlpha(drawn.pixel(inside)), 10);
    EXPECT_GT(qAlpha(drawn.pixel(outside)), 60);
}

TEST_F(ZoomFrame, ACornerPointStaysOnThePictureAndADragMovesTheCentreByPixels)
{
    RecordingZoomFrameOverlay& shown = overlay({2, 4, 2, Mode::fixedPoint, 1, 1});
    // Kept as a copy, since layout() gives other values once the zoom has moved, and the drag is
    // judged by the scale and view it started from.
    const RecordingZoomFrameOverlay::Layout laid = *shown.layout();
    const RecordingCanvasLayout canvas = *model_->canvasLayout();
    const double s = laid.canvas.width() / canvas.size.width();
    const QPointF pictureEnd = laid.canvas.topLeft() + canvas.content.bottomRight() * s;
    EXPECT_NEAR(laid.frame.right(), pictureEnd.x(), 1e-6);
    EXPECT_NEAR(laid.frame.bottom(), pictureEnd.y(), 1e-6);

    // Drag 10 points left: the centre moves by 10 ÷ (points a pixel) recording pixels.
    const QPoint from = laid.frame.center().toPoint();
    QTest::mousePress(&shown, Qt::LeftButton, {}, from);
    QTest::mouseMove(&shown, from + QPoint(-5, 0));
    QTest::mouseMove(&shown, from + QPoint(-10, 0));
    EXPECT_EQ(shown.drag(), QPointF(-10, 0));
    QTest::mouseRelease(&shown, Qt::LeftButton, {}, from + QPoint(-10, 0));
    const double moved = 10 / laid.pointsPerPixel;
    // 160 is the recording's width in pixels. The stored point was 1, but the drag counts from the
    // centre that was shown, 0.75 × 160 = 120. Counted from 1, these 10 points could be lost in
    // bringing the point back inside.
    EXPECT_NEAR(zooms()[0].x * 160, laid.view.center().x() - moved, 1e-6);
    EXPECT_EQ(model_->history().undoStack.size(), 1u);
    EXPECT_EQ(shown.drag(), QPointF());

    // Past the picture's edge the stored point is held inside.
    const QPoint again = shown.layout()->frame.center().toPoint();
    QTest::mousePress(&shown, Qt::LeftButton, {}, again);
    QTest::mouseMove(&shown, again + QPoint(300, 300));
    QTest::mouseRelease(&shown, Qt::LeftButton, {}, again + QPoint(300, 300));
    // At amount 2 the view is half as wide and high as the picture, so its centre can reach 1 -
    // 0.25 = 0.75 at most.
    EXPECT_DOUBLE_EQ(zooms()[0].x, 0.75);
    EXPECT_DOUBLE_EQ(zooms()[0].y, 0.75);
}

TEST_F(ZoomFrame, NothingShowsForAFollowingZoomOrWhileUnselected)
{
    RecordingZoomFrameOverlay& shown = overlay({2, 4, 2, Mode::followPointer});
    EXPECT_FALSE(shown.layout());
    Ops::setZoomMode(*model_, zooms()[0].id, Mode::fixedPoint);
    EXPECT_TRUE(shown.layout());
    model_->select(Selection::zoom, std::nullopt);
    EXPECT_FALSE(shown.layout());
}

TEST_F(ZoomFrame, TheCaptionAndTextHandlesStepAsideWhileAPointIsPlaced)
{
    const QJsonObject caption{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"start", 1}, {"end", 5},
                              {"words", QJsonArray{QJsonObject{{"text", "Hello"}, {"start", 1}, {"end", 5}}}}};
    RecordingZooms list(1);
    list[0].start = 2;
    list[0].end = 4;
    list[0].mode = Mode::fixedPoint;
    open({{"zoom", RecordingZoomTrack{list, true, false}.toJson()},
          {"captions", QJsonObject{{"captions", QJsonArray{caption}}}}});
    // The caption and the zoom both cover 3 s, and the text is added with the playhead there, so
    // all of them have something to show at this time.
    model_->seek(3);
    RecordingTextOperations::addText(*model_);
    RecordingCaptionHandles handles(*model_);
    handles.resize(320, 240);
    RecordingTextHandles texts(*model_);
    texts.resize(320, 240);
    EXPECT_TRUE(handles.target());
    EXPECT_EQ(texts.shown().size(), 1u);
    model_->select(Selection::zoom, zooms()[0].id);
    ASSERT_TRUE(model_->placingZoom());
    EXPECT_FALSE(handles.target());
    EXPECT_TRUE(texts.shown().empty());
    model_->select(Selection::zoom, std::nullopt);
    EXPECT_TRUE(handles.target());
    EXPECT_EQ(texts.shown().size(), 1u);
}

// Pictures to look at: the row with its header, and the frame over a picture.
TEST_F(ZoomFrame, Pictures)
{
    open(editsOf({{1, 3, 2}, {4, 4.8, 1.5, Mode::fixedPoint}, {6, 9, 2.5}}, {clipJson(0, 5), clipJson(5.5, 10)}),
         {1.5, 2.2, 6.5, 8}, true);
    model_->select(Selection::zoom, zooms()[2].id);
    QWidget strip;
    auto* line = new QHBoxLayout(&strip);
    line->setContentsMargins(6, 6, 6, 6);
    auto* header = new RecordingZoomTrackHeader(*model_, &strip);
    header->setFixedWidth(140);
    line->addWidget(header);
    // The strip owns the header and the view as its children and deletes them with itself.
    auto* view = new View(*model_, &strip);
    view->setScale(50);
    view->setMinimumWidth(520);
    line->addWidget(view);
    strip.resize(680, 42);
    // grab() lays out and paints a widget that was never shown. The test only checks that the file
    // could be written; how the picture looks is left to the eye.
    EXPECT_TRUE(strip.grab().save(screenshot("zoom-row.png")));

    open(editsOf({}));
    View empty(*model_);
    empty.resize(520, View::rowHeight);
    EXPECT_TRUE(empty.grab().save(screenshot("zoom-row-empty.png")));

    // The frame over a striped picture, as the preview shows it.
    open(editsOf({{2, 4, 2.5, Mode::fixedPoint, 0.3, 0.4}}));
    model_->select(Selection::zoom, zooms()[0].id);
    class Picture final : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            for (int x = 0; x < width(); x += 20)
                painter.fillRect(x, 0, 10, height(), QColor(90, 140, 200));
            painter.fillRect(QRect(x0, y0, 60, 40), QColor(240, 180, 40));
        }

    public:
        int x0 = 90, y0 = 80;
    } picture;
    picture.resize(320, 240);
    // As a child of the picture the overlay is painted on top of it when the parent is grabbed,
    // and is freed together with it.
    auto* frame = new RecordingZoomFrameOverlay(*model_, &picture);
    frame->resize(320, 240);
    EXPECT_TRUE(picture.grab().save(screenshot("zoom-frame-overlay.png")));
}
