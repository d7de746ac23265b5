/*
 * Runs the static Volume functions against the simulated sound output: a test puts the output into
 * a state, calls Volume and reads the result back through it. The simulated output is the shared
 * state, so a test sets it before acting.
 */
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_output_volume.h"
#include "support/test_support.h"
#include "tray/volume.h"

#include <QSignalSpy>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

class VolumeTest : public testing_support::SimDesktopTest {};

TEST_F(VolumeTest, WritesAreClampedAndALevelAboveZeroUnmutes)
{
    struct Case {
        double level;
        bool mutedBefore;
        double stored;
        bool mutedAfter;
    };
    // NaN is stored as 0 and infinity as 1. Infinity also unmutes, since the stored level is above
    // zero.
    const Case cases[] = {
        {1.7, false, 1.0, false},
        {-0.2, true, 0.0, true}, // 0 leaves the mute state as it was
        {0.4, true, 0.4, false},
        {std::nan(""), false, 0.0, false},
        {std::numeric_limits<double>::infinity(), true, 1.0, false},
    };
    for (const Case& c : cases) {
        // No row stores 0.5, so a write that had no effect would show.
        desktop().outputVolume().setState(0.5, c.mutedBefore);
        Volume::setLevel(c.level);
        EXPECT_EQ(Volume::level(), c.stored) << c.level;
        EXPECT_EQ(Volume::isMuted(), c.mutedAfter) << c.level;
    }
}

TEST_F(VolumeTest, TogglingMuteTwiceRestoresTheFirstState)
{
    for (const bool muted : {false, true}) {
        desktop().outputVolume().setState(0.3, muted);
        Volume::toggleMute();
        EXPECT_EQ(Volume::isMuted(), !muted);
        Volume::toggleMute();
        EXPECT_EQ(Volume::isMuted(), muted);
    }
}

TEST_F(VolumeTest, AnOutputThatWentAwayIsNotChosenAndNothingChanges)
{
    platform::SimOutputVolume& sound = desktop().outputVolume();
    sound.setOutputs({{1, "Speakers"}, {7, "Headphones"}}, 1);
    const QList<Volume::Output> listed = Volume::outputs();
    ASSERT_EQ(listed.size(), 2);
    // The headphones are unplugged between the listing and the choice.
    sound.setOutputs({{1, "Speakers"}}, 1);
    // The spy starts after the unplugging, so that signals from setOutputs itself are not counted.
    QSignalSpy changes(&Volume::changes(), &platform::OutputVolume::changed);
    EXPECT_FALSE(Volume::setDefaultOutput(listed[1].id));
    EXPECT_EQ(Volume::defaultOutput(), 1u);
    EXPECT_TRUE(changes.isEmpty());
}

} // namespace
