/*
 * Checks the stay-awake rules as plain function calls, with no daemon, bus or real battery
 * involved. The path followed is that of the data: a cutoff is rounded, a request is encoded and
 * decoded, a power source description becomes a `Power`, and `keepsAwake` decides from the
 * request, the shell's state and that power. An empty optional carries "no usable request" or "no
 * battery" from one step to the next. Most tests walk a table of rows and print the row's input or
 * name on a mismatch.
 */
#include "core/stayawake/stay_awake.h"
#include "platform/folders.h"
#include "platform/sim/sim_power_sources.h"

#include <gtest/gtest.h>

namespace {

using StayAwake::Power;
using StayAwake::Request;

TEST(StayAwakeModel, RoundsTheCutoffToFivesWithinFiveToAHundred)
{
    // The nearest multiple of five wins, so 7 goes down to 5 and 8 up to 10. The two 64-bit
    // extremes guard the arithmetic: adding a rounding step to the largest value before limiting
    // it would overflow.
    const std::pair<qint64, qint64> cases[] = {
        {0, 5},
        {2, 5},
        {7, 5},
        {8, 10},
        {12, 10},
        {13, 15},
        {22, 20},
        {97, 95},
        {98, 100},
        {250, 100},
        {-7, 5},
        {std::numeric_limits<qint64>::max(), 100},
        {std::numeric_limits<qint64>::min(), 5},
    };
    for (const auto& [value, cutoff] : cases)
        EXPECT_EQ(StayAwake::clampedCutoff(value), cutoff) << value;
}

TEST(StayAwakeModel, WritesTheRequestInItsFixedForm)
{
    // Compared as exact text, so member order and the absence of spaces count too. Qt's own JSON
    // objects sort their keys and would put "cutoff" first.
    EXPECT_EQ(StayAwake::encode({true, 20, 5}), R"({"on":true,"cutoff":20,"pid":5})");
    EXPECT_EQ(StayAwake::encode({false, 100, 2147483647}),
              R"({"on":false,"cutoff":100,"pid":2147483647})");
    // The cutoff here must already be a multiple of five from 5 to 100: 22 would come back as 20
    // and the round trip would not compare equal.
    const Request request{true, 35, 4242};
    EXPECT_EQ(StayAwake::decode(StayAwake::encode(request)), request);
}

// Only a whole request of the right types is read: strict types, a pid above 0 in 32 bits,
// at most 4,095 bytes; members beyond the three are ignored and the cutoff is clamped.
TEST(StayAwakeModel, ReadsOnlyAWellFormedRequest)
{
    struct Case {
        QByteArray bytes;
        std::optional<Request> request;
    };
    // A pid of 2147483648 is one past the 32-bit maximum and must be refused, not wrapped to a
    // negative number. Likewise 1e300 is a whole number but fits no integer type, so the range has
    // to be checked before converting. A fractional cutoff is refused, whereas a whole one out of
    // range, such as 3, is moved to 5.
    const Case cases[] = {
        {R"({"on":true,"cutoff":22,"pid":5})", Request{true, 20, 5}},
        {R"({"pid":7,"on":false,"cutoff":3})", Request{false, 5, 7}},
        {R"({"on":true,"cutoff":50,"pid":5,"more":[1,2]})", Request{true, 50, 5}},
        {R"({"on":true,"cutoff":50,"pid":2147483647})", Request{true, 50, 2147483647}},
        {R"({"on":true,"cutoff":50,"pid":2147483648})", std::nullopt},
        {R"({"on":true,"cutoff":50,"pid":0})", std::nullopt},
        {R"({"on":true,"cutoff":50,"pid":-12})", std::nullopt},
        {R"({"on":true,"cutoff":50,"pid":5.5})", std::nullopt},
        {R"({"on":true,"cutoff":50,"pid":"5"})", std::nullopt},
        {R"({"on":true,"pid":5})", std::nullopt},
        {R"({"on":true,"cutoff":null,"pid":5})", std::nullopt},
        {R"({"on":true,"cutoff":20.5,"pid":5})", std::nullopt},
        {R"({"on":true,"cutoff":1e300,"pid":5})", std::nullopt},
        {R"({"on":1,"cutoff":20,"pid":5})", std::nullopt},
        {R"({"on":"true","cutoff":20,"pid":5})", std::nullopt},
        {R"({"cutoff":20,"pid":5})", std::nullopt},
        {R"([true,20,5])", std::nullopt},
        {R"({"on":true,"cutoff":20,"pid":5)", std::nullopt},
        {"", std::nullopt},
        {QByteArray("\xff\xfe{}", 4), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StayAwake::decode(c.bytes), c.request) << c.bytes.toStdString();
}

TEST(StayAwakeModel, ReadsUpTo4095BytesAndNoMore)
{
    QByteArray request = R"({"on":true,"cutoff":20,"pid":5})";
    // Trailing spaces are valid JSON, so only the length separates the two checks: 31 bytes of
    // request plus 4,064 spaces are read, and one space more is refused.
    request += QByteArray(4095 - request.size(), ' ');
    EXPECT_EQ(StayAwake::decode(request), (Request{true, 20, 5}));
    EXPECT_EQ(StayAwake::decode(request + ' '), std::nullopt);
}

// Awake only while the shell runs with the request on, and on battery only above the cutoff.
TEST(StayAwakeModel, KeepsAwakeByTheRule)
{
    struct Case {
        const char* name;
        std::optional<Request> request;
        bool shellRunning;
        std::optional<Power> power;
        bool keeps;
    };
    // On mains the charge plays no part: 3 % under a cutoff of 50 still keeps awake. On battery
    // the comparison is strict, so a cutoff of 100 refuses even a full battery. These requests
    // skip `decode`, so 22 arrives unrounded; 20 % is refused against 22 and against 20 alike.
    const Case cases[] = {
        {"no request", std::nullopt, true, std::nullopt, false},
        {"off", Request{false, 20, 5}, true, std::nullopt, false},
        {"shell gone", Request{true, 20, 5}, false, std::nullopt, false},
        {"no battery", Request{true, 20, 5}, true, std::nullopt, true},
        {"mains at 3 %", Request{true, 50, 5}, true, Power{false, 3}, true},
        {"battery 21 % cutoff 20", Request{true, 20, 5}, true, Power{true, 21}, true},
        {"battery 20 % cutoff 20", Request{true, 20, 5}, true, Power{true, 20}, false},
        {"battery 20 % cutoff 22", Request{true, 22, 5}, true, Power{true, 20}, false},
        {"battery 100 % cutoff 100", Request{true, 100, 5}, true, Power{true, 100}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StayAwake::keepsAwake(c.request, c.shellRunning, c.power), c.keeps) << c.name;
}

// An invalid QVariant, passed as `{}`, leaves its key out altogether, which keeps "absent" apart
// from "present with the wrong type". "Is Charging" stays false in every description, so the mains
// rows depend on the power source state alone.
QVariantMap batteryDescription(QVariant current, QVariant maximum, QVariant state)
{
    QVariantMap description{{"Type", "InternalBattery"}, {"Is Charging", false}};
    if (current.isValid())
        description.insert("Current Capacity", current);
    if (maximum.isValid())
        description.insert("Max Capacity", maximum);
    if (state.isValid())
        description.insert("Power Source State", state);
    return description;
}

TEST(StayAwakeModel, ReadsTheInternalBatteryOfAPowerSource)
{
    struct Case {
        const char* name;
        QVariantMap description;
        std::optional<Power> power;
    };
    // The percentage is current over maximum with the fraction dropped: 50 of 80 is 62.5, read as
    // 62. It is not capped, so 120 of 100 stays 120. An absent or non-text state counts as mains,
    // but a bad capacity or a maximum of 0, which can't be divided by, gives no power at all.
    const Case cases[] = {
        {"on battery", batteryDescription(50, 80, "Battery Power"), Power{true, 62}},
        {"on mains", batteryDescription(40, 100, "AC Power"), Power{false, 40}},
        {"no state", batteryDescription(40, 100, {}), Power{false, 40}},
        {"state not text", batteryDescription(40, 100, 1), Power{false, 40}},
        {"above its maximum", batteryDescription(120, 100, "Battery Power"), Power{true, 120}},
        {"maximum 0", batteryDescription(50, 0, "Battery Power"), std::nullopt},
        {"no maximum", batteryDescription(50, {}, "Battery Power"), std::nullopt},
        {"capacity not a number", batteryDescription("50", 100, "Battery Power"), std::nullopt},
        {"capacity a fraction", batteryDescription(50.5, 100, "Battery Power"), std::nullopt},
        {"another type",
         QVariantMap{{"Type", "UPS"}, {"Current Capacity", 5}, {"Max Capacity", 10}}, std::nullopt},
        {"no type", QVariantMap{{"Current Capacity", 5}, {"Max Capacity", 10}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StayAwake::power(c.description), c.power) << c.name;
}

TEST(StayAwakeModel, TakesTheFirstInternalBatteryAmongTheSources)
{
    platform::SimPowerSources sources;
    EXPECT_EQ(StayAwake::currentPower(sources), std::nullopt);
    // The UPS comes first yet is passed over for its type. The next entry gives 30 of 60, 50 % on
    // battery, and the full battery on mains after it must not replace that result.
    sources.setDescriptions(
        {QVariantMap{{"Type", "UPS"}, {"Current Capacity", 9}, {"Max Capacity", 10}},
         batteryDescription(30, 60, "Battery Power"), batteryDescription(10, 10, "AC Power")});
    EXPECT_EQ(StayAwake::currentPower(sources), (Power{true, 50}));
}

TEST(StayAwakeModel, TheRequestLiesInTheSettingsFolder)
{
    const platform::RootedFolders folders("/root-of-test");
    EXPECT_EQ(StayAwake::requestPath(folders),
              "/root-of-test/Application Support/Ostrevin/stay-awake.json");
    // The autostart entry that the process test looks for carries this same text before its
    // ".desktop" ending.
    EXPECT_EQ(StayAwake::label(), "app.tavelin.stayawake");
}

} // namespace
