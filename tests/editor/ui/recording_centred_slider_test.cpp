/*
 * Drives the slider with synthetic mouse, key and accessibility input and checks what it tells its
 * listeners. Input runs inside told(), which listens to changed and ended just for that stretch,
 * so the values of one edit are kept apart from those of the next. The mouse tests rest on a fixed
 * geometry: a width of 214 leaves a 200-point track that starts at x = 7 and maps onto −1 to 1.
 */
#include "editor/ui/controls/recording_centred_slider.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace centred_slider_test {

struct Told {
    std::vector<double> values;
    int ends = 0;
};

// The values and ends `slider` tells while `act` runs.
Told told(RecordingCentredSlider& slider, const std::function<void()>& act)
{
    Told seen;
    const auto changed = QObject::connect(&slider, &RecordingCentredSlider::changed,
                                          [&seen](double value) { seen.values.push_back(value); });
    const auto ended = QObject::connect(&slider, &RecordingCentredSlider::ended, [&seen] { ++seen.ends; });
    act();
    // Both handlers hold a reference to the local `seen`, so they must be cut before it goes out
    // of scope; a later signal would write to a dead object.
    QObject::disconnect(changed);
    QObject::disconnect(ended);
    return seen;
}

TEST(CentredSlider, ClicksDragsAndStepsTellSnappedValuesThenOneEnd)
{
    RecordingCentredSlider slider(-1, 1, 0.01);
    slider.resize(214, 22); // 200 points of track
    const int y = 11;
    // x = 57 is 50 points into the track, a quarter of 200: −1 + 2 × 0.25 = −0.5. x = 0 and x =
    // 213 lie outside the track and give the bounds.
    const struct {
        const char* what;
        int x;
        double value;
    } clicks[] = {{"far left", 0, -1}, {"far right", 213, 1}, {"the middle", 107, 0}, {"a quarter", 57, -0.5}};
    for (const auto& c : clicks) {
        const Told seen = told(slider, [&] { QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(c.x, y)); });
        ASSERT_EQ(seen.values.size(), 1u) << c.what;
        EXPECT_NEAR(seen.values[0], c.value, 1e-9) << c.what;
        EXPECT_EQ(seen.ends, 1) << c.what;
    }

    // Beyond either end the bound; every position told, then one end.
    const Told dragged = told(slider, [&] {
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(107, y));
        QTest::mouseMove(&slider, QPoint(400, y));
        QTest::mouseMove(&slider, QPoint(-50, y));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(-50, y));
    });
    EXPECT_EQ(dragged.values, (std::vector<double>{0, 1, -1}));
    EXPECT_EQ(dragged.ends, 1);

    // A step from the value shown, held at the bounds, each one a whole edit.
    slider.setValue(1);
    // Already at the bound, the step still tells 1 and an end, although the value stays the same.
    Told stepped = told(slider, [&] { slider.increment(); });
    EXPECT_EQ(stepped.values, (std::vector<double>{1}));
    EXPECT_EQ(stepped.ends, 1);
    slider.setValue(0.5);
    stepped = told(slider, [&] { slider.decrement(); });
    ASSERT_EQ(stepped.values.size(), 1u);
    EXPECT_NEAR(stepped.values[0], 0.49, 1e-9);
    EXPECT_EQ(stepped.ends, 1);

    // It takes no keys: the arrows neither focus it nor step it.
    EXPECT_EQ(slider.focusPolicy(), Qt::NoFocus);
    // QTest sends the key straight to the slider, so the check does not depend on focus.
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        stepped = told(slider, [&] { QTest::keyClick(&slider, key); });
        EXPECT_TRUE(stepped.values.empty()) << key;
        EXPECT_EQ(stepped.ends, 0) << key;
    }
}

TEST(CentredSlider, PlacesValuesOnItsTrackAndRoundsHalvesAwayFromZero)
{
    RecordingCentredSlider halves(-1, 1, 0.5);
    halves.resize(214, 22);
    // 0.25 lies at 7 + 200 × 0.625 and −0.25 at 7 + 200 × 0.375.
    EXPECT_EQ(halves.valueAt(132), 0.5);
    // The result fits steps counted from zero: −0.25 / 0.5 = −0.5, rounded to −1 step. Counted
    // from the minimum, 0.75 / 0.5 = 1.5 would round to 2 and land on 0.
    EXPECT_EQ(halves.valueAt(82), -0.5);
    EXPECT_EQ(halves.position(-0.5), 57);
    EXPECT_EQ(halves.position(0.5), 157);

    // Ten points less 7 at either end leaves no track, yet it counts as one point long, so the
    // bounds stay apart at 7 and 8.
    RecordingCentredSlider narrow(-1, 1, 0.01);
    narrow.resize(10, 22);
    EXPECT_EQ(narrow.position(-1), 7);
    EXPECT_EQ(narrow.position(1), 8);
    // NaN has no place on the track and must not come through as a value: it gives the minimum.
    EXPECT_EQ(narrow.valueAt(std::nan("")), -1);
}

TEST(CentredSlider, AssistiveToolsReadItsSpokenValueAndStepIt)
{
    RecordingCentredSlider slider(-1, 1, 0.01);
    slider.setSpoken([](double value) { return QStringLiteral("%1 percent").arg(qRound(value * 100)); });
    slider.setValue(0.25);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&slider);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Slider);
    EXPECT_EQ(element->childCount(), 0);
    EXPECT_EQ(element->text(QAccessible::Value), "25 percent");
    QAccessibleActionInterface* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    const Told raised = told(slider, [&] { actions->doAction(QAccessibleActionInterface::increaseAction()); });
    ASSERT_EQ(raised.values.size(), 1u);
    EXPECT_NEAR(raised.values[0], 0.26, 1e-9);
    EXPECT_EQ(raised.ends, 1);
}

} // namespace centred_slider_test
