/*
 * Checks how power source descriptions become a battery state, in two stages. A table of
 * hand-built descriptions goes straight through the pure conversion, with no desktop involved. A
 * fixture test then sets descriptions on the simulated desktop and expects both a change signal
 * and a new current state.
 */
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_power_sources.h"
#include "support/test_support.h"
#include "tray/battery.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct BatteryCase {
    const char* what;
    QList<QVariantMap> sources;
    // Empty when the sources hold no usable battery; otherwise the expected percent and charging
    // flag.
    std::optional<Battery::State> state;
};

QVariantMap internalBattery(QVariant current, QVariant maximum, QVariant charging = {},
                            QVariant powerState = {})
{
    QVariantMap battery{{"Type", QStringLiteral("InternalBattery")},
                        {"Current Capacity", current},
                        {"Max Capacity", maximum}};
    // An argument left at its default is an invalid QVariant, so its key stays absent from the
    // map, which differs from a key holding false.
    if (charging.isValid())
        battery["Is Charging"] = charging;
    if (powerState.isValid())
        battery["Power Source State"] = powerState;
    return battery;
}

TEST(Battery, ReadsTheFirstInternalBatteryOfThePowerSources)
{
    const QVariantMap ups{
        {"Type", QStringLiteral("UPS")}, {"Current Capacity", 90}, {"Max Capacity", 100}};
    // 4999 of 10000 is 49.99 percent and must give 49, where rounding would give 50. In the row
    // with two sources, 20 of 40 gives 50, while reading the UPS would give 90.
    const BatteryCase cases[] = {
        {"no power source, as on a desktop machine", {}, std::nullopt},
        {"the percent is truncated", {internalBattery(4999, 10000)}, Battery::State{49, false}},
        {"charging by its own flag", {internalBattery(57, 100, true)}, Battery::State{57, true}},
        {"full on mains counts as charging",
         {internalBattery(100, 100, false, QStringLiteral("AC Power"))},
         Battery::State{100, true}},
        {"on battery power",
         {internalBattery(30, 100, false, QStringLiteral("Battery Power"))},
         Battery::State{30, false}},
        {"a charging flag that is not a Boolean counts as false",
         {internalBattery(30, 100, QStringLiteral("yes"))},
         Battery::State{30, false}},
        {"a maximum of 0 is no battery", {internalBattery(0, 0)}, std::nullopt},
        {"capacities that are not whole numbers",
         {internalBattery(QStringLiteral("50"), 100)},
         std::nullopt},
        {"a missing capacity",
         {QVariantMap{{"Type", QStringLiteral("InternalBattery")}}},
         std::nullopt},
        {"another type first, then the battery",
         {ups, internalBattery(20, 40)},
         Battery::State{50, false}},
        {"a source without a type",
         {QVariantMap{{"Current Capacity", 1}, {"Max Capacity", 2}}},
         std::nullopt},
    };
    for (const BatteryCase& c : cases)
        EXPECT_EQ(Battery::fromDescriptions(c.sources), c.state) << c.what;
}

class BatteryOnTheDesktop : public testing_support::SimDesktopTest {};

TEST_F(BatteryOnTheDesktop, FollowsThePowerSourcesOfThePlatform)
{
    EXPECT_EQ(Battery::state(), std::nullopt);
    // The spy records only signals emitted after its construction, so it has to exist before the
    // descriptions are set.
    QSignalSpy changes(&Battery::changes(), &platform::PowerSources::changed);
    desktop().powerSources().setDescriptions({internalBattery(80, 100, true)});
    EXPECT_EQ(changes.size(), 1);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(Battery::state(), (Battery::State{80, true}));
}

} // namespace
