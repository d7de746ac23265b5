#include "platform/linux/pactl_output_volume.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_output_volume.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

namespace {

const QString pactl = QStringLiteral("/usr/bin/pactl");

TEST(PactlOutputVolume, ReadsTheMeanOfTheSinksChannels)
{
    const struct {
        const char* output;
        std::optional<double> level;
    } cases[] = {
        {"Volume: front-left: 34734 /  53% / -16.54 dB,   front-right: 34734 /  53% / -16.54 dB\n"
         "        balance 0.00\n",
         34734 / 65536.0},
        {"Volume: mono: 65536 / 100% / 0.00 dB\n", 1.0},
        {"Volume: front-left: 0 /   0% / -inf dB,   front-right: 32768 /  50% / -18.06 dB\n", 0.25},
        // Above the normal volume (the server allows up to 150 %) reads as full.
        {"Volume: front-left: 98304 / 150% / 10.57 dB,   front-right: 98304 / 150% / 10.57 dB\n",
         1.0},
        {"", std::nullopt},
        {"Failure: No such entity\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(PactlOutputVolume::parseLevel(c.output), c.level);
    }
}

TEST(PactlOutputVolume, WritesTheDefaultSinkAndUnmutesAboveZero)
{
    auto commands = std::make_shared<SimCommandRunner>();
    commands->scriptResult(pactl, 0,
                           "Volume: front-left: 32768 /  50% / -18.06 dB,   front-right: 32768 "
                           "/  50% / -18.06 dB\n");
    PactlOutputVolume volume(commands, pactl);
    EXPECT_DOUBLE_EQ(volume.level(), 0.5);

    commands->clearCalls();
    volume.setLevel(0.5625);
    volume.setLevel(1.7);
    volume.setLevel(-0.2);
    volume.toggleMute();
    QStringList calls;
    for (const SimCommandRunner::Call& call : commands->calls()) {
        EXPECT_EQ(call.path, pactl);
        calls << call.arguments.join(u' ');
    }
    EXPECT_EQ(calls, (QStringList{
                         "set-sink-volume @DEFAULT_SINK@ 36864",
                         "set-sink-mute @DEFAULT_SINK@ 0",
                         "set-sink-volume @DEFAULT_SINK@ 65536",
                         "set-sink-mute @DEFAULT_SINK@ 0",
                         "set-sink-volume @DEFAULT_SINK@ 0",
                         "set-sink-mute @DEFAULT_SINK@ toggle",
                     }));
}

TEST(PactlOutputVolume, WithoutTheToolOrAServerNothingHappens)
{
    auto commands = std::make_shared<SimCommandRunner>();
    PactlOutputVolume absent(commands, QString());
    absent.setLevel(0.5);
    absent.toggleMute();
    EXPECT_EQ(absent.level(), 0);
    EXPECT_FALSE(absent.isMuted());
    EXPECT_TRUE(commands->calls().isEmpty());

    // The tool is there but the server is not: it fails, and the level reads 0.
    commands->scriptResult(pactl, 1, "Connection failure: Connection refused\n");
    PactlOutputVolume serverless(commands, pactl);
    EXPECT_EQ(serverless.level(), 0);
    EXPECT_FALSE(serverless.isMuted());
    serverless.setLevel(0.5);
    // A failed write is not followed by an unmute.
    EXPECT_EQ(commands->calls().size(), 3);
}

TEST(SimOutputVolume, ClampsAndUnmutesAboveZero)
{
    SimOutputVolume volume;
    volume.setState(0.4, true);
    volume.setLevel(0);
    EXPECT_TRUE(volume.isMuted());
    volume.setLevel(std::nan(""));
    EXPECT_EQ(volume.level(), 0);
    volume.setLevel(2);
    EXPECT_EQ(volume.level(), 1);
    EXPECT_FALSE(volume.isMuted());
}

} // namespace
