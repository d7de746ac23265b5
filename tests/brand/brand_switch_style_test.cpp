/*
 * Checks the BrandSwitchStyle look and behaviour on a real QCheckBox by geometry, pixels and
 * clicks. Each test gets a fresh box from the fixture, and positions are measured against the
 * track rectangle the style reports, so they hold wherever the label puts it. Knob moves are
 * animated, so a test that changes the state polls until the knob has reached its resting place
 * before it samples pixels or saves a picture.
 */
#include "brand/brand.h"
#include "brand/brand_switch_style.h"
#include "screenshot.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using brand_testing::render;
using brand_testing::save;

class BrandSwitchTest : public ::testing::Test {
protected:
    BrandSwitchTest() : box_(QStringLiteral("Open Tavelin at login"))
    {
        // The style goes on first because sizeHint() is answered through it; resizing earlier
        // would give the box, and so the track, another style's measurements.
        style_ = BrandSwitchStyle::apply(&box_);
        box_.setPalette(brand_testing::lightPalette());
        box_.resize(box_.sizeHint());
    }

    // Asks the style for the indicator rectangle, in the box's own coordinates. initFrom() copies
    // the general widget state such as rectangle and layout direction but not the label, so the
    // text is set by hand. It is worked out anew on each call and so follows a change of
    // direction.
    QRect track() const
    {
        QStyleOptionButton option;
        option.initFrom(&box_);
        option.text = box_.text();
        return style_->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box_);
    }

    QCheckBox box_;
    BrandSwitchStyle* style_ = nullptr;
};

TEST_F(BrandSwitchTest, LabelThenTrackWithTheKnobAtTheLeadingEndWhenOff)
{
    const int label = box_.fontMetrics().horizontalAdvance(box_.text());
    EXPECT_EQ(track().size(), QSize(50, 24));
    // The gap between label and track is 8 pixels, with up to 4 more allowed for differences in
    // how the style measures text.
    EXPECT_GE(track().left(), label + 8);
    EXPECT_LE(track().left(), label + 8 + 4);
    EXPECT_EQ(box_.sizeHint().width(), track().left() + 50);
    EXPECT_GE(box_.sizeHint().height(), 24);

    const QRectF knob = style_->knobRect(&box_);
    EXPECT_EQ(knob.size(), QSizeF(30, 20));
    EXPECT_EQ(knob.left() - track().left(), 2);
    EXPECT_EQ(knob.top() - track().top(), 2);
}

TEST_F(BrandSwitchTest, TurningOnMovesTheKnobToTheTrailingEndWithinTheAnimation)
{
    box_.setChecked(true);
    const QRectF trackRect(track());
    // Read before any event loop runs, so the knob must still stand at its off position.
    EXPECT_EQ(style_->knobRect(&box_).left() - trackRect.left(), 2) << "it moves, not jumps";
    // With a 50 wide track and a 30 wide knob, the left edge travels from 2 to 18, which leaves 2
    // free on the right.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return trackRect.right() - style_->knobRect(&box_).right() == 2; }, 2s));

    box_.setChecked(false);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return style_->knobRect(&box_).left() - trackRect.left() == 2; }, 2s));
}

TEST_F(BrandSwitchTest, OnlyTheTrackTakesClicks)
{
    box_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box_));
    QSignalSpy toggled(&box_, &QCheckBox::toggled);
    // Four pixels from the left lies in the label, since the track starts after the text.
    QTest::mouseClick(&box_, Qt::LeftButton, {}, QPoint(4, box_.height() / 2));
    EXPECT_EQ(toggled.count(), 0);
    QTest::mouseClick(&box_, Qt::LeftButton, {}, track().center());
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_TRUE(box_.isChecked());
}

TEST_F(BrandSwitchTest, TrackColoursAndRightToLeft)
{
    box_.setChecked(true);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return qFuzzyCompare(style_->knobRect(&box_).right() + 2, track().left() + 50.0); },
        2s));
    // With the knob at rest from 18 to 48, an offset of 3 hits bare track, and 12 is half its
    // height.
    const QPoint trackLeadingEnd = track().topLeft() + QPoint(3, 12);
    EXPECT_EQ(render(box_).pixel(trackLeadingEnd), Brand::accent().rgb());

    box_.setChecked(false);
    box_.setLayoutDirection(Qt::RightToLeft);
    // Mirrored, off rests at the right end: the same place in the track as on has in left-to-right
    // rows.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return style_->knobRect(&box_).right() == track().left() + 48.0; }, 2s));
    EXPECT_EQ(track().left(), 0) << "the track leads in right-to-left rows";
}

TEST_F(BrandSwitchTest, ADisabledSwitchKeepsItsTrackAndKnob)
{
    // The switch has no look of its own for a disabled toggle: track and knob are drawn as
    // they are when it can be turned.
    for (bool on : {true, false}) {
        // The first pass leaves the box disabled, so without this the second pass would compare
        // two disabled pictures.
        box_.setEnabled(true);
        box_.setChecked(on);
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                const QRectF knob = style_->knobRect(&box_);
                return on ? knob.right() == track().left() + 48.0
                          : knob.left() == track().left() + 2.0;
            },
            2s));
        // The sample is taken at the end the knob has left. Off, the knob covers 2 to 32 and the
        // sample falls at 45, as QRect's right edge is its last pixel, 49.
        const QPoint trackEnd = on ? track().topLeft() + QPoint(3, 12)
                                   : track().topRight() + QPoint(-4, 12);
        const QPoint knobMiddle = style_->knobRect(&box_).center().toPoint();
        const QImage enabled = render(box_);
        box_.setEnabled(false);
        const QImage disabled = render(box_);
        EXPECT_EQ(disabled.pixel(trackEnd), enabled.pixel(trackEnd)) << "on " << on;
        EXPECT_EQ(disabled.pixel(knobMiddle), enabled.pixel(knobMiddle)) << "on " << on;
        if (on)
            EXPECT_EQ(disabled.pixel(trackEnd), Brand::accent().rgb());
    }
    box_.setEnabled(true);
}

TEST_F(BrandSwitchTest, Screenshots)
{
    for (bool dark : {false, true}) {
        box_.setPalette(dark ? brand_testing::darkPalette() : brand_testing::lightPalette());
        for (bool on : {false, true}) {
            box_.setChecked(on);
            // The very first round starts at rest in the off state; later ones wait for the knob,
            // or the picture would catch it halfway.
            ASSERT_TRUE(testing_support::waitUntil(
                [&] {
                    const QRectF knob = style_->knobRect(&box_);
                    return on ? knob.right() == track().left() + 48.0
                              : knob.left() == track().left() + 2.0;
                },
                2s));
            save(render(box_, 4),
                 QStringLiteral("switch-%1-%2").arg(dark ? "dark" : "light", on ? "on" : "off"));
        }
    }
}

} // namespace
