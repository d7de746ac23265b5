/*
 * Checks how the simulated volume clamps levels and ends a mute, and how often it emits changed as
 * outputs are listed and chosen.
 */
#include "platform/sim/sim_output_volume.h"

#include <QSignalSpy>

#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(SimOutputVolume, ClampsAndUnmutesAboveZero)
{
    SimOutputVolume volume;
    volume.setState(0.4, true);
    // Zero is not above zero, so the mute set through setState stays.
    volume.setLevel(0);
    EXPECT_TRUE(volume.isMuted());
    // Not a number is ignored: the level remains 0.
    volume.setLevel(std::nan(""));
    EXPECT_EQ(volume.level(), 0);
    volume.setLevel(2);
    EXPECT_EQ(volume.level(), 1);
    EXPECT_FALSE(volume.isMuted());
}

TEST(SimOutputVolume, ChoosesOnlyAListedOutputAndTellsEachChange)
{
    SimOutputVolume volume;
    QSignalSpy changes(&volume, &OutputVolume::changed);
    volume.setOutputs({{1, "Speakers"}, {4, "Headphones"}}, 1);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(volume.setDefaultOutput(4));
    EXPECT_EQ(volume.defaultOutput(), 4u);
    EXPECT_EQ(changes.size(), 2);
    // Choosing the default again changes nothing.
    EXPECT_TRUE(volume.setDefaultOutput(4));
    EXPECT_EQ(changes.size(), 2);
    // Output 9 is not listed, so 4 stays the default and no signal is sent.
    EXPECT_FALSE(volume.setDefaultOutput(9));
    EXPECT_EQ(volume.defaultOutput(), 4u);
    EXPECT_EQ(changes.size(), 2);
}

} // namespace
