// One press-and-drag on a timeline row, and the row's scale.
#include "editor/ui/rows/recording_row_gesture.h"
#include "editor/ui/rows/recording_row_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Drag = RecordingRowDrag;
using Zone = Drag::Zone;
using Step = Drag::Step;
using Edge = Drag::Edge;
using Gesture = RecordingRowGesture<std::string>;

// One id for the pressed span throughout, so that what a release gives can be compared with it.
const QUuid span = QUuid::createUuid();

} // namespace

// From a press at (100, 10) through some movements to a release: what the last movement did and
// what the release gives.
TEST(RowGesture, ThresholdsZonesAndWhatTheReleaseGives)
{
    enum class Kind { click, move, trim, draw };
    // One press: where it lands, how its travel is measured, the points it passes, and what must
    // come of it.
    struct Case {
        const char* name;
        Zone zone;
        Drag::Travel travel;
        std::vector<QPointF> path;
        Step last;
        Kind kind;
        double dx; // the drag's dx, or a drawn span's end
    };
    // The two ways to measure travel against the threshold: distance counts movement in both
    // directions, across only the movement along x.
    const auto distance = Drag::Travel::distance;
    const auto across = Drag::Travel::across;
    // The thresholds themselves count as reached: 4 points for a body or the empty row, 1 for an
    // end. In the first case (102, 12) lies 2.83 points from the press and stays a click, though
    // its 2 across and 2 down add up to 4.
    const std::vector<Case> cases{
        {"a body under 4 points is a click", Zone::body, distance, {{103, 10}, {102, 12}}, Step::none, Kind::click, 0},
        {"a body at 4 points moves", Zone::body, distance, {{104, 10}}, Step::started, Kind::move, 4},
        {"4 points up and down count too", Zone::body, distance, {{100, 14}}, Step::started, Kind::move, 0},
        {"along the row alone they do not", Zone::body, across, {{100, 30}}, Step::none, Kind::click, 0},
        {"along the row, 4 points across move", Zone::body, across, {{96, 30}}, Step::started, Kind::move, -4},
        {"a started move follows back under 4", Zone::body, distance, {{110, 10}, {101, 10}}, Step::followed,
         Kind::move, 1},
        {"an end trims at 1 point", Zone::start, distance, {{99, 10}}, Step::started, Kind::trim, -1},
        {"the other end too", Zone::end, distance, {{101, 10}, {130, 10}}, Step::followed, Kind::trim, 30},
        {"an end under 1 point is a click", Zone::end, distance, {{100.5, 10.5}}, Step::none, Kind::click, 0},
        {"the empty row draws at 4 points", Zone::empty, distance, {{103, 10}, {60, 11}}, Step::started, Kind::draw,
         60},
        {"the empty row under 4 is a click", Zone::empty, distance, {{102, 12}}, Step::none, Kind::click, 0},
        {"a part for clicks never drags", Zone::still, distance, {{300, 40}}, Step::none, Kind::click, 0},
    };
    for (const Case& c : cases) {
        Gesture gesture(c.travel);
        // A press on the empty row has no span under it, hence the null id. The case's name serves
        // as the hit, which must come back unchanged.
        gesture.press(c.zone, c.zone == Zone::empty ? QUuid() : span, {100, 10}, c.name);
        ASSERT_TRUE(gesture.pressed()) << c.name;
        EXPECT_EQ(gesture.zone(), c.zone) << c.name;
        EXPECT_EQ(*gesture.hit(), c.name);
        Step step = Step::none;
        // Only the last step is kept: a path of two points past the threshold gives started, then
        // followed, and followed is compared.
        for (const QPointF& at : c.path)
            step = gesture.moveTo(at);
        EXPECT_EQ(step, c.last) << c.name;
        // Only the drag the press became shows.
        EXPECT_EQ(bool(gesture.moving()), c.kind == Kind::move) << c.name;
        EXPECT_EQ(bool(gesture.trimming()), c.kind == Kind::trim) << c.name;
        EXPECT_EQ(bool(gesture.drawing()), c.kind == Kind::draw) << c.name;

        // Released only after the checks above, because the release clears the running drag they
        // look at.
        const std::optional<Gesture::Done> done = gesture.release();
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(done->hit, c.name);
        EXPECT_EQ(done->zone, c.zone) << c.name;
        EXPECT_EQ(done->click(), c.kind == Kind::click) << c.name;
        switch (c.kind) {
        case Kind::click:
            break;
        case Kind::move:
            EXPECT_EQ(done->move, (Drag::Move{span, c.dx})) << c.name;
            break;
        case Kind::trim:
            // The pressed zone decides which edge is trimmed, and dx keeps its sign: from 100 to
            // 99 is -1.
            EXPECT_EQ(done->trim, (Drag::Trim{span, c.zone == Zone::start ? Edge::start : Edge::end, c.dx})) << c.name;
            break;
        case Kind::draw:
            // A draw holds two positions, not a change: pressed at 100 and let go at 60 it is
            // {100, 60}, left in the order drawn.
            EXPECT_EQ(done->draw, (Drag::Draw{100, c.dx})) << c.name;
            break;
        }
        // The release ends the press: nothing shows, a second release gives nothing.
        EXPECT_FALSE(gesture.pressed() || gesture.moving() || gesture.trimming() || gesture.drawing()) << c.name;
        EXPECT_FALSE(gesture.hit());
        EXPECT_FALSE(gesture.release()) << c.name;
    }
}

// Also covers movements and releases that come with no press before them, which must do nothing.
TEST(RowGesture, ACancelForgetsThePressAndItsDrag)
{
    Gesture gesture;
    EXPECT_EQ(gesture.moveTo({50, 50}), Step::none) << "no press, nothing to follow";
    EXPECT_FALSE(gesture.release());
    gesture.press(Zone::body, span, {100, 10}, "body");
    gesture.moveTo({140, 10});
    ASSERT_TRUE(gesture.moving());
    gesture.cancel();
    EXPECT_FALSE(gesture.pressed() || gesture.moving());
    EXPECT_EQ(gesture.moveTo({150, 10}), Step::none);
    EXPECT_FALSE(gesture.release());

    // A new press starts afresh, whatever the last one left.
    gesture.press(Zone::empty, {}, {10, 10}, "row");
    gesture.moveTo({40, 10});
    // Pressed again with no release or cancel between, so the press itself has to drop the draw
    // that was running.
    gesture.press(Zone::body, span, {100, 10}, "again");
    EXPECT_FALSE(gesture.drawing());
    // 2 points from the new press at 100, so still under 4; measured from the old press at 10 it
    // would be 92 and start a drag.
    EXPECT_EQ(gesture.moveTo({102, 10}), Step::none);
}

TEST(RowGesture, SpansShowTheRunningDrag)
{
    const QUuid other = QUuid::createUuid();
    // `to` is the pointer's x after the press, and `spanShown` the left and right end the span is
    // then drawn with.
    struct Case {
        const char* name;
        Zone zone;
        double to;
        std::pair<double, double> spanShown;
    };
    // A span over 100–200 pressed at x 150 (an end at its end), dragged to `to`.
    const std::vector<Case> cases{
        {"moved", Zone::body, 180, {130, 230}},
        {"start trimmed", Zone::start, 120, {70, 200}},
        {"start trimmed up to 6 points short of the end", Zone::start, 400, {194, 200}},
        {"end trimmed", Zone::end, 130, {100, 180}},
        {"end trimmed down to 6 points past the start", Zone::end, -100, {100, 106}},
        {"still under the threshold", Zone::body, 152, {100, 200}},
    };
    for (const Case& c : cases) {
        Gesture gesture;
        gesture.press(c.zone, span, {150, 10}, c.name);
        gesture.moveTo({c.to, 10});
        // Both ends move by the drag's dx, or only the trimmed one: 180 is 30 past the press, so
        // 100–200 shows at 130–230. Pulling the start to 400 would put it at 350, past the end, so
        // it stops at 200 - 6 = 194. At 152 the drag has not begun and nothing shifts.
        EXPECT_EQ(gesture.shown(span, 100, 200), c.spanShown) << c.name;
        // Only the pressed span follows the drag; another id gets back the ends it passed in.
        EXPECT_EQ(gesture.shown(other, 300, 400), (std::pair<double, double>{300, 400})) << c.name;
        EXPECT_FALSE(gesture.drawnSpan(3, 24)) << c.name;
    }

    // A span drawn backwards lies from the pointer to the press; a tiny one is 2 points wide.
    Gesture drawing;
    drawing.press(Zone::empty, {}, {300, 10}, "row");
    drawing.moveTo({240, 12});
    // The 3 and 24 passed in become the top and height; the pointer's own y of 12 plays no part.
    EXPECT_EQ(drawing.drawnSpan(3, 24), QRectF(240, 3, 60, 24));
    drawing.moveTo({300.5, 12});
    // The draw goes on although the pointer is back within 4 points of the press: once begun, it
    // is not measured against the threshold again.
    EXPECT_EQ(drawing.drawnSpan(3, 24), QRectF(300, 3, 2, 24));
}

TEST(RowGesture, EndsAreSevenPointsOfSpansFrom22PointsWide)
{
    struct Case {
        QRectF span;
        double x;
        Zone zone;
    };
    // For the span from 100 to 130 the start zone runs up to but not including 107, and the end
    // zone begins at 130 - 7 = 123. At 22 wide the two ends leave 8 points of body between them;
    // at 21.9 the whole span is body, so a narrow one can still be moved.
    const std::vector<Case> cases{
        {{100, 3, 30, 24}, 100, Zone::start},  {{100, 3, 30, 24}, 106.9, Zone::start},
        {{100, 3, 30, 24}, 107, Zone::body},   {{100, 3, 30, 24}, 122.9, Zone::body},
        {{100, 3, 30, 24}, 123, Zone::end},    {{100, 3, 30, 24}, 129.9, Zone::end},
        {{100, 3, 22, 24}, 101, Zone::start},  {{100, 3, 22, 24}, 121, Zone::end},
        {{100, 3, 21.9, 24}, 101, Zone::body}, {{100, 3, 21.9, 24}, 121, Zone::body},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Drag::zoneIn(c.span, c.x), c.zone) << c.span.width() << " wide at " << c.x;
    EXPECT_TRUE(Drag::isEnd(Zone::start) && Drag::isEnd(Zone::end));
    EXPECT_FALSE(Drag::isEnd(Zone::body) || Drag::isEnd(Zone::empty) || Drag::isEnd(Zone::still));
}

// set() answers whether the scale changed, so a value that is no scale and the present value are
// both refused.
TEST(RowScale, TakesOnlyAScaleAndPlacesTimeAfterTheInset)
{
    RecordingRowScale scale;
    EXPECT_EQ(scale.pps(), 50);
    // 50 is a good scale but already the one in use, hence false as well.
    for (const double none : {0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity(), 50.0})
        EXPECT_FALSE(scale.set(none)) << none;
    EXPECT_EQ(scale.pps(), 50);
    EXPECT_TRUE(scale.set(80));
    // Points per second times seconds, after an inset of 14: 2 s at 80 is 160. time() goes the
    // other way, taking the inset off first: 40 / 80 = 0.5.
    EXPECT_EQ(scale.x(2), 14 + 160);
    EXPECT_EQ(scale.time(14 + 40), 0.5);
    // A width rather than a position, so no inset comes off, and a drag to the left gives negative
    // seconds.
    EXPECT_EQ(scale.seconds(-40), -0.5);
    // The row must place a time where the timeline's own scale does, or the two would not line up.
    EXPECT_EQ(RecordingRowScale(100).x(1), RecordingTimelineScale::x(1, 100));
}
