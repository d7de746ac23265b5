/*
 * Runs the area editor through presses, drags and releases within fixed bounds and checks the
 * selection that results, then checks what stands around it: hit testing, clamping, pixel sizes,
 * the remembered area and the pick of a display. A gesture goes mouseDown, optional mouseDragged
 * calls, then mouseUp, whose point counts as a last movement and whose result says whether the
 * area changed. Bounds and selection are set directly, so each case can start from a fresh editor.
 * The remembered area goes through the user defaults, where damaged entries must read as no area.
 */
#include "platform/platform.h"
#include "platform/user_defaults.h"
#include "recorder/recording_area_editor.h"
#include "support/test_support.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

using Release = RecordingAreaEditor::Release;

// No selection stands for an overlay on which nothing has been drawn yet.
RecordingAreaEditor editorWith(std::optional<QRectF> selection)
{
    RecordingAreaEditor editor;
    editor.bounds = QRectF(0, 0, 1000, 800);
    editor.selection = selection;
    return editor;
}

TEST(RecordingAreaEditorTest, PressDragAndReleaseDrawMoveAndResize)
{
    // Spans x 100 to 300 and y 100 to 200, with handles at its corners and at the middles of its
    // edges; the presses below are chosen by their distance from those.
    const QRectF area(100, 100, 200, 100);
    struct Case {
        const char* name;
        std::optional<QRectF> before;
        QPointF press;
        std::vector<QPointF> drags;
        QPointF release;
        Release result;
        std::optional<QRectF> after;
    };
    // Distances count per axis: 7 by 7 is almost 10 points in a straight line and still does not
    // draw, while 8 by 5 does. Moving and resizing add the pointer's travel to the old edges, so a
    // press at 93 released at 83 takes the left edge from 100 to 90, not to 83. A resize stops 16
    // points short of the opposite edges: 300 - 16 = 284 and 200 - 16 = 184.
    const std::vector<Case> cases{
        {"a click on an empty overlay", std::nullopt, {500, 500}, {}, {500, 500},
         Release::clickWithoutArea, std::nullopt},
        {"7 points do not draw", std::nullopt, {500, 500}, {{507, 507}}, {507, 493},
         Release::clickWithoutArea, std::nullopt},
        {"8 points draw, backwards too", std::nullopt, {500, 500}, {}, {492, 505},
         Release::areaChanged, QRectF(492, 500, 8, 5)},
        {"a drawing that began stays begun when it comes back", std::nullopt, {500, 500},
         {{520, 520}}, {503, 503}, Release::areaChanged, QRectF(500, 500, 3, 3)},
        {"a click outside the area keeps it", area, {600, 600}, {}, {600, 600}, Release::noChange,
         area},
        {"a drag outside the area replaces it", area, {600, 600}, {}, {700, 650},
         Release::areaChanged, QRectF(600, 600, 100, 50)},
        {"moving", area, {200, 150}, {}, {230, 170}, Release::areaChanged, QRectF(130, 120, 200, 100)},
        {"moving against an edge slides along it", area, {200, 150}, {}, {-500, 160},
         Release::areaChanged, QRectF(0, 110, 200, 100)},
        {"the min corner past the opposite one stops at 16 points", area, {100, 100}, {},
         {900, 700}, Release::areaChanged, QRectF(284, 184, 16, 16)},
        {"the max corner grows to the bounds", area, {300, 200}, {}, {2000, 2000},
         Release::areaChanged, QRectF(100, 100, 900, 700)},
        {"the top middle handle moves only y", area, {200, 100}, {}, {260, 60}, Release::areaChanged,
         QRectF(100, 60, 200, 140)},
        {"the right middle handle moves only x", area, {300, 150}, {}, {350, 10},
         Release::areaChanged, QRectF(100, 100, 250, 100)},
        {"7 points from a corner still resize", area, {93, 93}, {}, {83, 93}, Release::areaChanged,
         QRectF(90, 100, 210, 100)},
        {"7.5 points from a corner draws", area, {92.5, 92.5}, {}, {92.5, 92.5}, Release::noChange,
         area},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RecordingAreaEditor editor = editorWith(testCase.before);
        editor.mouseDown(testCase.press);
        for (const QPointF& point : testCase.drags)
            editor.mouseDragged(point);
        EXPECT_EQ(editor.mouseUp(testCase.release), testCase.result);
        EXPECT_EQ(editor.selection, testCase.after);
        // The release must end the drag whatever its result, a mere click included.
        EXPECT_FALSE(editor.drag);
    }
}

TEST(RecordingAreaEditorTest, HitsTheFirstHandleInReachElseInside)
{
    RecordingAreaEditor editor = editorWith(QRectF(100, 100, 10, 10));
    // On a small area several handles are in reach: the first in table order wins.
    EXPECT_EQ(editor.hit({105, 100}).handle, RecordingAreaHandle::minXminY);
    // The handle at (105, 100) is 5 and 6 points away and the corner at (110, 100) only 6 in y, so
    // order decides, not distance. The first corner is 10 points off in x and out of reach.
    EXPECT_EQ(editor.hit({110, 106}).handle, RecordingAreaHandle::midXminY);
    editor.selection = QRectF(100, 100, 200, 100);
    EXPECT_EQ(editor.hit({200, 150}), (RecordingAreaEditor::Hit{std::nullopt, true}));
    // Min edges belong to the area, max edges do not.
    EXPECT_EQ(editor.hit({150, 100}), (RecordingAreaEditor::Hit{std::nullopt, true}));
    // The point is 50 points from the nearest handle, so the open max edge gives neither a handle
    // nor inside.
    EXPECT_EQ(editor.hit({150, 200}), RecordingAreaEditor::Hit{});
    EXPECT_EQ(editor.hit({250, 200}).handle, std::nullopt);
    EXPECT_FALSE(editor.hit({250, 200}).inside);
    EXPECT_EQ(editorWith(std::nullopt).hit({1, 1}), RecordingAreaEditor::Hit{});

    const auto handles = editor.handleRects();
    ASSERT_EQ(handles.size(), 8u);
    // The handle is centred on (300, 150), so its square of 8 points begins 4 points before that
    // on both axes.
    EXPECT_EQ(handles[3], std::pair(RecordingAreaHandle::maxXmidY, QRectF(296, 146, 8, 8)));
    EXPECT_TRUE(editorWith(std::nullopt).handleRects().empty());
}

TEST(RecordingAreaEditorTest, ClampAndPixelSizes)
{
    const QRectF bounds(0, 0, 100, 50);
    // Sticking out by 10 points on both axes, the rectangle is moved back with its size kept. One
    // larger than the bounds is cut to them, and a negative size is turned round: x 50 with width
    // -20 becomes 30 to 50.
    EXPECT_EQ(RecordingAreaEditor::clamp(QRectF(90, 40, 20, 20), bounds), QRectF(80, 30, 20, 20));
    EXPECT_EQ(RecordingAreaEditor::clamp(QRectF(-10, -10, 500, 500), bounds), bounds);
    EXPECT_EQ(RecordingAreaEditor::clamp(QRectF(50, 30, -20, -10), bounds), QRectF(30, 20, 20, 10));

    // Points times scale are cut down to even pixels, at least 2 a side: 101.6 becomes 101 and
    // then 100, and 1.4 at scale 2 is 2.8, so 2.
    const std::vector<std::tuple<QSizeF, double, std::pair<int, int>>> sizes{
        {{1.4, 1.4}, 2, {2, 2}},       {{640.7, 360.4}, 1, {640, 360}}, {{641, 361}, 1, {640, 360}},
        {{101.6, 2.9}, 1, {100, 2}},   {{0, 0}, 2, {2, 2}},             {{960, 540}, 2, {1920, 1080}},
    };
    for (const auto& [size, scale, pixels] : sizes)
        EXPECT_EQ(RecordingAreaEditor::pixelSize(size, scale), pixels)
            << size.width() << " x " << size.height() << " at " << scale;
}

class RecordingLastAreaTest : public testing_support::SimDesktopTest {};

TEST_F(RecordingLastAreaTest, OneAreaIsRememberedForOneDisplay)
{
    platform::UserDefaults& defaults = platform().defaults();
    RecordingLastArea last(defaults);
    EXPECT_EQ(last.area(QStringLiteral("display-1")), std::nullopt);
    last.save(QRectF(10.5, 20, 300, 200), QStringLiteral("display-1"));
    EXPECT_EQ(last.area(QStringLiteral("display-1")), QRectF(10.5, 20, 300, 200));
    EXPECT_EQ(last.area(QStringLiteral("display-2")), std::nullopt);
    // One entry holds both the rectangle and its display, so this save replaces the area of
    // display-1.
    last.save(QRectF(0, 0, 50, 60), QStringLiteral("display-2"));
    EXPECT_EQ(last.area(QStringLiteral("display-1")), std::nullopt);
    EXPECT_EQ(last.area(QStringLiteral("display-2")), QRectF(0, 0, 50, 60));

    // The first two entries name the display asked for, so they are refused for their rectangle
    // alone.
    const std::vector<std::pair<QVariant, const char*>> broken{
        {QVariantMap{{"display", "display-2"}, {"rect", "{{0, 0}, {0, 60}}"}}, "no width"},
        {QVariantMap{{"display", "display-2"}, {"rect", "nonsense"}}, "no rectangle"},
        {QVariantMap{{"display", 2}, {"rect", "{{0, 0}, {5, 5}}"}}, "a number for a display"},
        {QString("display-2"), "not a dictionary"},
    };
    for (const auto& [stored, name] : broken) {
        // The entry is written past the existing object, which must therefore look at the defaults
        // at every call and not at what it saved itself.
        defaults.setValue(QStringLiteral("recordingLastArea"), stored);
        EXPECT_EQ(last.area(QStringLiteral("display-2")), std::nullopt) << name;
    }
}

TEST(RecordingDisplaysTest, TheDisplayUnderThePointerElseTheMainOne)
{
    platform::Display left;
    left.frame = QRectF(0, 0, 1000, 800);
    left.number = 1;
    platform::Display right;
    right.frame = QRectF(1000, 0, 1000, 800);
    right.number = 2;
    const QList<platform::Display> screens{left, right};
    EXPECT_EQ(RecordingDisplays::underPointer(screens, left, {1500, 10}), right);
    // No display holds this pointer, so the main one passed in wins over the first of the list.
    // Without a main one the first is taken, and an empty list gives none.
    EXPECT_EQ(RecordingDisplays::underPointer(screens, right, {5000, 10}), right);
    EXPECT_EQ(RecordingDisplays::underPointer(screens, std::nullopt, {5000, 10}), left);
    EXPECT_EQ(RecordingDisplays::underPointer({}, std::nullopt, {0, 0}), std::nullopt);
}

} // namespace
