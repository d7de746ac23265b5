/*
 * Plays pointer gestures on a MarkupCanvas and checks what they leave in the MarkupModel behind
 * it. A gesture here is a call to changed with the start point given twice, further calls as the
 * pointer moves, and one call to ended; a few tests send real mouse events instead. Positions are
 * in view points, which the canvas scale turns into picture pixels. The model's current tool
 * decides what a gesture means, and its result shows in the annotations, selection, text being
 * edited, crop frame or undo count.
 */
#include "markup/markup_model.h"
#include "markup/ui/markup_canvas.h"
#include "markup/ui/markup_text_editor.h"
#include "markup/ui/markup_ui_pictures.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

Annotation canvasText(QRectF box, const QString& words = QStringLiteral("Hello"))
{
    Annotation text;
    text.kind = AnnotationKind::text;
    // Kept as two opposite corners. QRectF gives the true bottom right, so a box at 100 that is
    // 200 wide ends at 300, not at 299 as QRect would say.
    text.points = {box.topLeft(), box.bottomRight()};
    text.color = Qt::red;
    text.text = RichText::plain(words, markupUiRedText());
    return text;
}

Annotation canvasBox(QRectF box)
{
    Annotation a;
    a.kind = AnnotationKind::rectangle;
    a.points = {box.topLeft(), box.bottomRight()};
    a.color = Qt::blue;
    return a;
}

} // namespace

// Owns one model, one canvas on it and the time the canvas reads. Both pointers are null until
// make is called, so a test calls it first. The canvas is declared after the model and is
// therefore destroyed before it.
class MarkupCanvasTest : public ::testing::Test {
protected:
    // Can be called again within a test, so that a loop gives each case a fresh model and canvas.
    // The time in now_ carries on from case to case.
    void make(const QImage& picture = markupUiPicture(), double scale = 1)
    {
        // The canvas was built on a reference to the old model, so it has to go before that model
        // is replaced.
        canvas_.reset();
        model_ = std::make_unique<MarkupModel>(picture);
        canvas_ = std::make_unique<MarkupCanvas>(*model_);
        canvas_->setScale(scale);
        // The canvas reads now_ at the moment it asks, so a test moves time on by changing the
        // field, without sleeping.
        canvas_->setClock([this] { return now_; });
    }
    // The first call, with both points equal, is the press. The moves then split the way evenly:
    // four steps from (0, 0) to (40, 20) pass (10, 5), (20, 10) and (30, 15) before the end. With
    // no steps the loop is skipped and the gesture is a press and a release.
    void drag(QPointF from, QPointF to, int steps = 4, Qt::KeyboardModifiers modifiers = {})
    {
        canvas_->changed(from, from, modifiers);
        for (int i = 1; i <= steps; ++i)
            canvas_->changed(from, from + (to - from) * (double(i) / steps), modifiers);
        canvas_->ended(from, to);
    }
    void click(QPointF at) { drag(at, at, 0); }

    // Stands still unless a test advances it, so gestures in a row happen at the same instant.
    std::chrono::milliseconds now_{1000};
    std::unique_ptr<MarkupModel> model_;
    std::unique_ptr<MarkupCanvas> canvas_;
};

TEST_F(MarkupCanvasTest, APenClickThroughThePointerMakesATwoPointStroke)
{
    make();
    canvas_->show();
    // Sent as real mouse events, so the widget's own event handling is covered too. At scale 1 a
    // view point and a picture pixel have the same coordinates.
    QTest::mouseClick(canvas_.get(), Qt::LeftButton, {}, QPoint(120, 80));
    ASSERT_EQ(model_->annotations().size(), 1);
    const Annotation& stroke = model_->annotations().front();
    EXPECT_EQ(stroke.kind, AnnotationKind::pen);
    // The pointer does not move, yet the stroke gets its single place twice.
    ASSERT_EQ(stroke.points.size(), 2);
    EXPECT_EQ(stroke.points[0], QPointF(120, 80));
    EXPECT_EQ(stroke.points[1], QPointF(120, 80));
    EXPECT_FALSE(model_->draft().has_value());
    EXPECT_FALSE(canvas_->gestureActive());
}

TEST_F(MarkupCanvasTest, ClicksAndShortDragsByTool)
{
    struct Case {
        MarkupTool tool;
        QPointF to; // from (100, 100), in view points at scale 2
        qsizetype added;
        std::optional<AnnotationKind> kind;
    };
    // The first three cases move two view points or less and must add nothing, while a
    // highlighter, counter or emoji needs no movement at all. The drags to (160, 140) cover 30 by
    // 20 picture pixels at scale 2.
    const Case cases[] = {
        {MarkupTool::rectangle, {101, 101}, 0, std::nullopt},
        {MarkupTool::line, {100, 100}, 0, std::nullopt},
        {MarkupTool::blur, {102, 100}, 0, std::nullopt},
        {MarkupTool::highlighter, {100, 100}, 1, AnnotationKind::highlighter},
        {MarkupTool::rectangle, {160, 140}, 1, AnnotationKind::rectangle},
        {MarkupTool::ellipse, {160, 140}, 1, AnnotationKind::ellipse},
        {MarkupTool::arrow, {160, 140}, 1, AnnotationKind::shape},
        {MarkupTool::spotlight, {160, 140}, 1, AnnotationKind::spotlight},
        {MarkupTool::magnifier, {160, 140}, 1, AnnotationKind::magnifier},
        {MarkupTool::counter, {100, 100}, 1, AnnotationKind::counter},
        {MarkupTool::emoji, {100, 100}, 1, AnnotationKind::emoji},
    };
    for (const Case& c : cases) {
        make(markupUiPicture(), 2);
        model_->add(canvasBox({300, 200, 40, 40}));
        model_->setTool(MarkupTool::select);
        model_->setSelection(0);
        model_->setTool(c.tool);
        // Selected again after the tool change, so the case starts with a selection whatever
        // setTool does to it.
        model_->setSelection(0);
        drag({100, 100}, c.to);
        const std::string name = MarkupTools::id(c.tool).toStdString();
        // The one is the box added above, there to be selected.
        ASSERT_EQ(model_->annotations().size(), 1 + c.added) << name;
        if (c.kind) {
            EXPECT_EQ(model_->annotations().back().kind, *c.kind) << name;
        }
        if (!c.added && c.tool != MarkupTool::counter) {
            EXPECT_FALSE(model_->selection().has_value()) << name << ": a click clears it";
        }
        // The press at (100, 100) is (50, 50) in the picture at scale 2. Where a counter or an
        // emoji is placed is not compared here.
        if (c.added && c.tool != MarkupTool::counter && c.tool != MarkupTool::emoji) {
            // Points reach the model in picture pixels.
            EXPECT_EQ(model_->annotations().back().points.front(), QPointF(50, 50)) << name;
        }
    }
}

TEST_F(MarkupCanvasTest, BlurWidthFollowsThePictureAndTheLevel)
{
    make(markupUiPicture(2000, 600));
    model_->setTool(MarkupTool::blur);
    drag({10, 10}, {200, 100});
    ASSERT_EQ(model_->annotations().size(), 1);
    // Comes to 24, worked out from the picture's 2000 pixel side and not from the size of the
    // drag. The 600 side would give 10 instead.
    EXPECT_DOUBLE_EQ(model_->annotations().front().width, 2000 / 40.0 * 0.4 + 4);
}

TEST_F(MarkupCanvasTest, AFreehandShapeMovedLittleIsAddedWithEnoughPoints)
{
    make();
    model_->setTool(MarkupTool::shapes);
    model_->pickShape(SnapShape::scribble);
    model_->setTool(MarkupTool::shapes);
    // Moves little more than two points in all, about as far as the short drags that add no
    // rectangle or blur.
    drag({100, 100}, {102, 101}, 4);
    ASSERT_EQ(model_->annotations().size(), 1);
    EXPECT_EQ(model_->annotations().front().shape, SnapShape::scribble);
    // The helper sends five changes, the press and four moves, which with the start makes six.
    EXPECT_EQ(model_->annotations().front().points.size(), 6) << "the start, then one a change";
}

TEST_F(MarkupCanvasTest, ShiftPressTogglesTheSelectionAndNeitherMovesNorMarquees)
{
    make();
    model_->add(canvasBox({100, 100, 50, 50}));
    model_->add(canvasBox({300, 100, 50, 50}));
    model_->setTool(MarkupTool::select);
    model_->setSelection(0);
    canvas_->show();
    const QList<QPointF> before = model_->annotations().at(1).points;
    // QTest::mouseMove takes no modifiers, so Shift comes with the press and the release alone.
    // What the press decided has to hold for the whole gesture.
    QTest::mousePress(canvas_.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(320, 120));
    QTest::mouseMove(canvas_.get(), QPoint(380, 200));
    QTest::mouseRelease(canvas_.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(380, 200));
    EXPECT_EQ(model_->allSelected(), (QList<qsizetype>{0, 1}));
    EXPECT_EQ(model_->annotations().at(1).points, before);
    EXPECT_FALSE(model_->marquee().has_value());

    // The same box a second time, now selected, so the toggle takes it out and leaves the first.
    drag({320, 120}, {320, 120}, 0, Qt::ShiftModifier);
    EXPECT_EQ(model_->allSelected(), (QList<qsizetype>{0}));
}

TEST_F(MarkupCanvasTest, SelectDragsMoveAndMarqueesSelect)
{
    make();
    model_->add(canvasBox({100, 100, 50, 50}));
    model_->add(canvasBox({300, 100, 50, 50}));
    model_->setTool(MarkupTool::select);
    // Starts inside the first box and moves it by (20, 30), from (100, 100) to (120, 130).
    drag({120, 120}, {140, 150});
    EXPECT_EQ(model_->annotations().at(0).points.front(), QPointF(120, 130));
    EXPECT_TRUE(model_->moveOrigins().isEmpty());
    // Two for the boxes and one for the move: the whole drag is a single undo step although it
    // sent several changes.
    EXPECT_EQ(model_->history().undoCount(), 3);

    // Starts on empty ground, so it draws a marquee, and one large enough to take in both boxes.
    drag({10, 10}, {500, 400});
    EXPECT_FALSE(model_->marquee().has_value());
    EXPECT_EQ(model_->allSelected(), (QList<qsizetype>{0, 1}));
}

TEST_F(MarkupCanvasTest, TwoClicksOnATextOpenItOnlyWhenCloseInTimeAndPlace)
{
    struct Case {
        std::chrono::milliseconds gap;
        QPointF second;
        bool opens;
    };
    // Each limit is tried from both sides. A gap of 399 ms opens the text and 400 does not; a
    // second click 5 points away opens it and one 6 away does not.
    const Case cases[] = {
        {std::chrono::milliseconds(399), {152, 121}, true},
        {std::chrono::milliseconds(400), {152, 121}, false},
        {std::chrono::milliseconds(100), {156, 121}, true},
        {std::chrono::milliseconds(100), {157, 121}, false},
    };
    for (const Case& c : cases) {
        make();
        model_->add(canvasText({100, 100, 200, 40}));
        model_->setTool(MarkupTool::select);
        // The canvas is new in every case, so this click cannot pair up with the last click of the
        // case before.
        click({151, 121});
        EXPECT_FALSE(model_->editing().has_value());
        now_ += c.gap;
        click(c.second);
        EXPECT_EQ(model_->editing().has_value(), c.opens) << c.gap.count();
        if (c.opens) {
            EXPECT_EQ(model_->editing()->index, 0);
        } else {
            // A second click that comes too late or too far away still acts as a single click and
            // leaves the text selected.
            EXPECT_EQ(model_->selection(), 0);
        }
    }
}

TEST_F(MarkupCanvasTest, TextToolBoxes)
{
    struct Case {
        int pictureWidth;
        QPointF from;
        QPointF to;
        QRectF box;
    };
    // A click, or a drag of just ten points each way, gives a box of no height and a default
    // width: 240 in the wide picture, 200 in the one 400 wide, and 100 where that is all the room
    // right of x = 300. The long drag keeps the size it drew.
    const Case cases[] = {
        {800, {100, 50}, {100, 50}, {100, 50, 240, 0}},
        {400, {100, 50}, {110, 60}, {100, 50, 200, 0}},
        {400, {300, 50}, {300, 50}, {300, 50, 100, 0}},
        {800, {100, 50}, {300, 150}, {100, 50, 200, 100}},
    };
    for (const Case& c : cases) {
        make(markupUiPicture(c.pictureWidth, 600));
        model_->setTool(MarkupTool::text);
        drag(c.from, c.to);
        ASSERT_TRUE(model_->editing().has_value()) << c.pictureWidth;
        EXPECT_EQ(model_->editing()->rect, c.box) << c.pictureWidth << " " << c.from.x();
        EXPECT_FALSE(canvas_->textBox().has_value());
    }
}

TEST_F(MarkupCanvasTest, TextToolOnAnExistingText)
{
    make();
    model_->add(canvasText({100, 100, 200, 40}));
    model_->setTool(MarkupTool::text);
    click({150, 120});
    ASSERT_TRUE(model_->editing().has_value());
    EXPECT_EQ(model_->editing()->index, 0);
    // Has to come before the next gesture, since a press during editing only commits and would not
    // start a box.
    model_->commitEditing();

    // A drag that starts on it makes a new box, without a preview while dragging.
    canvas_->changed({150, 120}, {150, 120});
    canvas_->changed({150, 120}, {260, 200});
    EXPECT_FALSE(canvas_->textBox().has_value());
    canvas_->ended({150, 120}, {260, 200});
    ASSERT_TRUE(model_->editing().has_value());
    // An index names the existing annotation being edited; without one the text is new.
    EXPECT_FALSE(model_->editing()->index.has_value());
    EXPECT_EQ(model_->editing()->rect, QRectF(150, 120, 110, 80));
}

TEST_F(MarkupCanvasTest, APressWhileEditingOnlyCommits)
{
    for (MarkupTool tool : {MarkupTool::pen, MarkupTool::select, MarkupTool::rectangle}) {
        make();
        model_->setTool(MarkupTool::text);
        click({100, 100});
        ASSERT_TRUE(model_->editing().has_value());
        model_->setEditingText(RichText::plain(QStringLiteral("typed")));
        // A tool chosen without committing (the press is what commits here).
        drag({300, 300}, {400, 400});
        EXPECT_FALSE(model_->editing().has_value());
        // The single annotation is the typed text. The drag that committed it must not also have
        // drawn something.
        ASSERT_EQ(model_->annotations().size(), 1) << MarkupTools::id(tool).toStdString();
        EXPECT_EQ(model_->annotations().front().kind, AnnotationKind::text);
        // The next gesture acts again.
        model_->setTool(tool);
        drag({300, 300}, {400, 400});
        // The select drag runs over empty ground and adds nothing, while the pen and the rectangle
        // each add one annotation to the text.
        EXPECT_EQ(model_->annotations().size(), tool == MarkupTool::select ? 1 : 2);
    }
}

TEST_F(MarkupCanvasTest, CropWithAFixedRatioStaysInThePicture)
{
    make(markupUiPicture(800, 600));
    model_->setTool(MarkupTool::crop);
    model_->setCropRatio(1);
    model_->setTool(MarkupTool::crop);
    // The drag is 200 by 80, but from (700, 550) there are only 100 pixels to the right edge and
    // 50 to the bottom. The largest square that fits is 50 by 50.
    drag({700, 550}, {900, 630});
    ASSERT_TRUE(model_->cropRect().has_value());
    EXPECT_EQ(*model_->cropRect(), QRectF(700, 550, 50, 50));
    // A click forgets the frame.
    click({10, 10});
    EXPECT_FALSE(model_->cropRect().has_value());
}

TEST_F(MarkupCanvasTest, HandlesResizeInsteadOfDrawing)
{
    make();
    model_->add(canvasBox({100, 100, 100, 100}));
    model_->setSelection(0);
    // With a drawing tool chosen, a press elsewhere would start a new rectangle; on a handle of
    // the selected box it must resize that box.
    model_->setTool(MarkupTool::rectangle);
    model_->setSelection(0);
    const QPointF corner = model_->handles(0).at(2);
    EXPECT_EQ(canvas_->hoverCursor(corner), Qt::PointingHandCursor);
    // This handle is the bottom right corner: the top left stays put and 100 by 100 grows to 150
    // by 130.
    drag(corner, corner + QPointF(50, 30));
    ASSERT_EQ(model_->annotations().size(), 1);
    EXPECT_EQ(model_->annotations().front().rect(), QRectF(100, 100, 150, 130));
    EXPECT_FALSE(model_->resizeOrigin().has_value());
}

TEST_F(MarkupCanvasTest, TheRotateHandleTurnsInStepsWhileShiftIsHeld)
{
    make();
    model_->add(canvasBox({100, 100, 100, 100}));
    model_->setTool(MarkupTool::select);
    model_->setSelection(0);
    // Angles count clockwise from straight up around the box's centre at (150, 150). Right is then
    // 90 degrees, and 10 degrees further down makes 100. The multiple of 15 nearest to that is
    // 105.
    const QPointF handle = *model_->rotateHandle(0, 26);
    // To the right of the centre and a little below: 100° unsnapped, 105° with Shift.
    const QPointF to(150 + 100 * std::cos(10 * std::numbers::pi / 180),
                     150 + 100 * std::sin(10 * std::numbers::pi / 180));
    drag(handle, to);
    EXPECT_NEAR(model_->annotations().front().rotation, 100 * std::numbers::pi / 180, 1e-9);
    // Takes the box back to no rotation, so the handle position found above is right for the
    // second drag as well.
    model_->undo();
    model_->setSelection(0);
    // Calls changed directly, because the drag helper holds the same modifiers throughout and here
    // Shift has to change midway.
    canvas_->changed(handle, handle);
    canvas_->changed(handle, to, Qt::ShiftModifier);
    EXPECT_NEAR(model_->annotations().front().rotation, 105 * std::numbers::pi / 180, 1e-9);
    // Letting go of Shift during the drag turns freely again.
    canvas_->changed(handle, to);
    EXPECT_NEAR(model_->annotations().front().rotation, 100 * std::numbers::pi / 180, 1e-9);
    canvas_->ended(handle, to);
}

TEST_F(MarkupCanvasTest, CursorsByToolAndPlace)
{
    make();
    model_->add(canvasBox({100, 100, 100, 100}));
    struct Case {
        MarkupTool tool;
        QPointF at;
        Qt::CursorShape cursor;
    };
    // The box spans 100 to 200 both ways, so (150, 150) is on it and (500, 500) is clear of it.
    // The pen keeps its cross even over an annotation.
    const Case cases[] = {
        {MarkupTool::select, {150, 150}, Qt::OpenHandCursor},
        {MarkupTool::select, {500, 500}, Qt::ArrowCursor},
        {MarkupTool::text, {500, 500}, Qt::IBeamCursor},
        {MarkupTool::pen, {150, 150}, Qt::CrossCursor},
    };
    for (const Case& c : cases) {
        model_->setTool(c.tool);
        EXPECT_EQ(canvas_->hoverCursor(c.at), c.cursor) << MarkupTools::id(c.tool).toStdString();
    }
    model_->setTool(MarkupTool::text);
    click({400, 400});
    ASSERT_TRUE(model_->editing().has_value());
    // Over the box while a text is being edited, and then at a position that is not a number: both
    // still give the text cursor.
    EXPECT_EQ(canvas_->hoverCursor({150, 150}), Qt::IBeamCursor);
    EXPECT_EQ(canvas_->hoverCursor({std::nan(""), 0}), Qt::IBeamCursor);
}

TEST_F(MarkupCanvasTest, BadGesturesChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (MarkupTool tool : {MarkupTool::pen, MarkupTool::rectangle, MarkupTool::select,
                            MarkupTool::text, MarkupTool::crop, MarkupTool::counter,
                            MarkupTool::eraser}) {
        make();
        model_->add(canvasBox({100, 100, 100, 100}));
        // Taken after the box is added, so that its own undo step is part of the count compared
        // below.
        const qsizetype steps = model_->history().undoCount();
        model_->setTool(tool);
        // A start that is not a number spoils the gesture from its first call, so no later call
        // may act on it or leave it marked as active.
        canvas_->changed({nan, 10}, {nan, 10});
        canvas_->changed({nan, 10}, {20, inf});
        canvas_->ended({nan, 10}, {20, inf});
        const std::string name = MarkupTools::id(tool).toStdString();
        EXPECT_EQ(model_->annotations().size(), 1) << name;
        EXPECT_EQ(model_->history().undoCount(), steps) << name;
        EXPECT_FALSE(model_->editing().has_value()) << name;
        EXPECT_FALSE(model_->cropRect().has_value()) << name;
        EXPECT_FALSE(canvas_->gestureActive()) << name;
        // A drag whose end alone is not a number adds nothing of what it drew.
        canvas_->changed({10, 10}, {10, 10});
        canvas_->changed({10, 10}, {300, 300});
        // The gesture was good until here, so a draft or marquee may already be showing; the bad
        // end must clear it as well as add nothing.
        canvas_->ended({10, 10}, {nan, nan});
        EXPECT_EQ(model_->annotations().size(), 1) << name;
        EXPECT_FALSE(model_->draft().has_value()) << name;
        EXPECT_FALSE(model_->marquee().has_value()) << name;
    }
}

TEST_F(MarkupCanvasTest, ACancelledGestureAddsNothing)
{
    make();
    model_->setTool(MarkupTool::pen);
    canvas_->changed({10, 10}, {10, 10});
    canvas_->changed({10, 10}, {200, 200});
    ASSERT_TRUE(model_->draft().has_value());
    canvas_->cancelGesture();
    EXPECT_FALSE(model_->draft().has_value());
    // The release still arrives after a cancel. It must find no gesture to finish, or the stroke
    // would be added after all.
    canvas_->ended({10, 10}, {200, 200});
    EXPECT_TRUE(model_->annotations().isEmpty());
    EXPECT_EQ(model_->history().undoCount(), 0);
}

TEST_F(MarkupCanvasTest, TinyAndHugePicturesDrawAndPaint)
{
    struct Case {
        QSize size;
        double scale;
    };
    // On screen these are 1, 40 and about 819 points wide. At one byte a pixel the huge picture
    // takes 256 MiB, where a four byte format would need 1 GiB.
    const Case cases[] = {{{1, 1}, 1}, {{1, 1}, 40}, {{16384, 16384}, 0.05}};
    for (const Case& c : cases) {
        // The huge one in one byte a pixel, so the test stays small.
        make(markupUiPicture(c.size.width(), c.size.height(), Qt::white,
                             c.size.width() > 1 ? QImage::Format_Grayscale8
                                                : QImage::Format_ARGB32_Premultiplied),
             c.scale);
        // A widget of no width would give a null image below, and nothing could be painted on it.
        EXPECT_GE(canvas_->width(), 1);
        model_->setTool(MarkupTool::pen);
        click({0.2, 0.2});
        model_->setTool(MarkupTool::rectangle);
        drag({0, 0}, {canvas_->width() * 0.8, canvas_->height() * 0.8});
        model_->setTool(MarkupTool::text);
        // Left open on purpose, so that the render below also runs with a text being edited.
        click({0.5, 0.5});
        QImage out(canvas_->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&out);
        canvas_->render(painter);
        painter.end();
        // At least one, not two: on the single pixel picture the rectangle drag is under one point
        // long, too short to count on, while a pen click adds its stroke without moving.
        EXPECT_GE(model_->annotations().size(), 1) << c.size.width();
        EXPECT_TRUE(model_->editing().has_value()) << c.size.width();
    }
}
