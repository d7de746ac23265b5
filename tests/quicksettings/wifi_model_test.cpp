/*
 * Checks the Wi-Fi model without a page: first the static functions that merge, sort and name
 * networks and convert signal strengths, then a live model over a simulated service. Scans there
 * finish within the call unless hold() keeps them back until release(). Power changes and joins
 * are followed by a reread that comes due when the test advances the scheduler's clock, so checks
 * before and after advance() see different states.
 */
#include "platform/scheduler.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_wifi.h"
#include "quicksettings/wifi_model.h"
#include "support/test_support.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Network = WiFiModel::Network;

namespace {

// The parameters end in known, secure but the Network fields in secure, known, so they swap places
// here. Arguments of false, true make an unknown, secured network.
Network wifiRecord(const char* name, int rssi, bool known = false, bool secure = true)
{
    return {QString::fromUtf8(name), QByteArray(name), rssi, secure, known};
}

QStringList wifiNames(const QList<Network>& networks)
{
    // Gives texts such as "Home -50". Security and knowledge don't appear, so a difference in
    // those needs its own check.
    QStringList names;
    for (const Network& network : networks)
        names.append(QStringLiteral("%1 %2").arg(network.ssid).arg(network.rssi));
    return names;
}

TEST(WiFiListTest, KeepsTheStrongestOfEachNameAndOrdersKnownStrongerThenByCodePoint)
{
    struct Case {
        const char* what;
        QList<Network> records;
        QStringList expected;
    };
    // The last case tells code points from UTF-16 units: the emoji's first unit, D83D, is below
    // FF21, so comparing units would put it before the full-width A.
    const Case cases[] = {
        {"one name twice: the stronger stays",
         {wifiRecord("Home", -70), wifiRecord("Home", -50)},
         {"Home -50"}},
        {"equal strength: the first met stays",
         {wifiRecord("Home", -60, false, true), wifiRecord("Home", -60, false, false)},
         {"Home -60"}},
        {"known first even when weaker",
         {wifiRecord("Cafe", -40), wifiRecord("Home", -80, true)},
         {"Home -80", "Cafe -40"}},
        {"then stronger first",
         {wifiRecord("B", -70), wifiRecord("A", -50), wifiRecord("C", -60)},
         {"A -50", "C -60", "B -70"}},
        {"then capitals before small letters",
         {wifiRecord("alpha", -60), wifiRecord("Zulu", -60), wifiRecord("beta", -60)},
         {"Zulu -60", "alpha -60", "beta -60"}},
        // U+FF21 (a full-width A) before U+1F600 (an emoji, two UTF-16 units from D83D).
        {"by code points beyond U+FFFF",
         {wifiRecord("\xf0\x9f\x98\x80", -60), wifiRecord("\xef\xbc\xa1", -60),
          wifiRecord("Cafe", -60), wifiRecord("Caf", -60)},
         {"Caf -60", "Cafe -60", QString::fromUtf8("\xef\xbc\xa1 -60"),
          QString::fromUtf8("\xf0\x9f\x98\x80 -60")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wifiNames(WiFiModel::list(c.records)), c.expected) << c.what;
    // The first of equal records is the one kept, open or not.
    EXPECT_TRUE(WiFiModel::list(
                    {wifiRecord("Home", -60, false, true), wifiRecord("Home", -60, false, false)})
                    .first()
                    .secure);
}

TEST(WiFiListTest, SignalLevelsAndStrengths)
{
    // The pairs straddle both limits, between -59 and -60 and between -71 and -72. Even -100 gives
    // 1, not 0.
    const std::pair<int, int> levels[] = {{-40, 3}, {-59, 3}, {-60, 2},
                                          {-71, 2}, {-72, 1}, {-100, 1}};
    for (const auto& [rssi, level] : levels)
        EXPECT_EQ(WiFiModel::level(rssi), level) << rssi;
    // The values fit percent times 0.6 minus 100, rounded: 69 gives 41.4 - 100 = -58.6, so -59.
    // Input outside 0 to 100 is clamped, so 255 counts as 100.
    const std::pair<int, int> strengths[] = {{100, -40}, {0, -100},  {50, -70},  {48, -71},
                                             {46, -72},  {-5, -100}, {255, -40}, {69, -59}};
    for (const auto& [percent, rssi] : strengths)
        EXPECT_EQ(WiFiModel::rssiForStrength(percent), rssi) << percent;
}

TEST(WiFiListTest, HiddenNamesAreEmptyAndBadBytesShowReplacements)
{
    EXPECT_EQ(WiFiModel::displayName(QByteArray()), QString());
    // Eight zero bytes are not an empty array, so a check of the length alone would take them for
    // a name.
    EXPECT_EQ(WiFiModel::displayName(QByteArray(8, '\0')), QString());
    EXPECT_EQ(WiFiModel::displayName("Caf\xc3\xa9"), QString::fromUtf8("Café"));
    const QString bad = WiFiModel::displayName(QByteArray("A\xff\xfe", 3));
    EXPECT_TRUE(bad.startsWith('A'));
    EXPECT_TRUE(bad.contains(QChar::ReplacementCharacter)) << bad.toStdString();
}

// wifi is declared before model, whose constructor takes it. The device becomes available after
// the model is built, so the model must follow the service and not keep what it saw at
// construction.
class WiFiModelTest : public testing_support::SimDesktopTest {
protected:
    WiFiModelTest() : wifi(desktop().wifi()), model(wifi, platform().scheduler())
    {
        wifi.setAvailable(true);
        wifi.setRadio(true);
    }

    platform::SimWiFi& wifi;
    WiFiModel model;
};

TEST_F(WiFiModelTest, AScanListsNamedNetworksOnceWithTheirSignalSecurityAndKnowledge)
{
    QByteArray thirtyTwo;
    for (int i = 0; i < 32; ++i)
        thirtyTwo.append(char(0x80 + i * 3));
    wifi.setKnown({"Home"});
    wifi.setAccessPoints({{"Home", 40, false, 2412},
                          {"Home", 90, false, 5180},
                          {"Cafe", 70, true, 2437},
                          {"", 99, false, 2412},
                          {QByteArray(6, '\0'), 99, false, 2412},
                          {thirtyTwo, 300, false, 2412}});
    model.open();
    EXPECT_FALSE(model.scanning());
    // Six records leave three: the two Homes merge and two records without a name are dropped. The
    // strength of 300 is clamped to -40 dBm, yet Home at -46 comes first because it is known.
    ASSERT_EQ(model.networks().size(), 3);
    // 90 percent gives -46 and beats the 40 percent record. The access point's open flag is false,
    // so secure is true.
    EXPECT_EQ(model.networks()[0], (Network{"Home", "Home", -46, true, true}));
    EXPECT_EQ(model.networks()[1].bytes, thirtyTwo);
    EXPECT_EQ(model.networks()[1].rssi, -40);
    EXPECT_FALSE(model.networks()[1].ssid.isEmpty());
    EXPECT_EQ(model.networks()[2], (Network{"Cafe", "Cafe", -58, false, false}));
}

// The device going while a scan runs ends the scan and leaves the list as it was.
TEST_F(WiFiModelTest, ADeviceGoneMidScanLeavesTheListAsItWas)
{
    wifi.setAccessPoints({{"Home", 80, false, 2412}, {"Cafe", 60, true, 2437}});
    model.open();
    ASSERT_EQ(model.networks().size(), 2);
    wifi.hold();
    model.scan();
    ASSERT_TRUE(model.scanning());
    wifi.setAvailable(false);
    wifi.release();
    EXPECT_FALSE(model.scanning());
    EXPECT_EQ(model.networks().size(), 2);
    EXPECT_FALSE(model.powered());
}

// Linux reveals network names without a permission.
TEST_F(WiFiModelTest, NamesAreAllowedWithoutAskingForAPermission)
{
    EXPECT_EQ(model.location(), WiFiModel::Location::authorized);
    EXPECT_TRUE(model.nameAllowed());
}

TEST_F(WiFiModelTest, ScansOnlyWhenOnAndNotScanning)
{
    wifi.hold();
    model.open();
    EXPECT_TRUE(model.scanning());
    // Dropped because a scan is running; the later request is dropped because the radio is off.
    // The count stays at 1.
    model.scan();
    EXPECT_EQ(wifi.scans(), 1);
    wifi.release();
    EXPECT_FALSE(model.scanning());
    wifi.setRadio(false);
    model.scan();
    EXPECT_EQ(wifi.scans(), 1);
}

TEST_F(WiFiModelTest, PowerOffEmptiesTheListLaterEvenWhenRefused)
{
    wifi.setAccessPoints({{"Cafe", 70, true, 2437}});
    model.open();
    ASSERT_EQ(model.networks().size(), 1);
    wifi.setPowerRefused(true);
    model.setPower(false);
    EXPECT_EQ(model.message(), "Your computer refused to turn Wi-Fi off.");
    EXPECT_TRUE(model.powered());
    EXPECT_EQ(model.networks().size(), 1);
    // The reread empties the list whether or not the radio obeyed, so powered() can be true beside
    // an empty list.
    advance(std::chrono::milliseconds(WiFiModel::powerRereadMs));
    EXPECT_TRUE(model.networks().isEmpty());
    EXPECT_TRUE(model.powered());
    // A later power change clears the message at once.
    wifi.setPowerRefused(false);
    // Holds back the radio's answer, so the message is seen to go with the request itself.
    wifi.hold();
    model.setPower(true);
    EXPECT_FALSE(model.message());
}

TEST_F(WiFiModelTest, PowerOnScansAfterTheReread)
{
    wifi.setRadio(false);
    wifi.setAccessPoints({{"Cafe", 70, true, 2437}});
    model.setPower(true);
    EXPECT_EQ(wifi.scans(), 0);
    advance(std::chrono::milliseconds(WiFiModel::powerRereadMs));
    EXPECT_EQ(wifi.scans(), 1);
    EXPECT_EQ(model.networks().size(), 1);
}

TEST_F(WiFiModelTest, JoinTakesTheStoredProfileOnlyForAKnownNetworkWithoutPassword)
{
    wifi.setKnown({"Home"});
    wifi.setAccessPoints(
        {{"Home", 80, false, 2412}, {"Cafe", 70, true, 2437}, {"Office", 60, false, 5180}});
    model.open();
    // A name that isn't listed gives a default Network instead of a failure, so the names below
    // must match the access points.
    const auto network = [&](const QString& name) {
        for (const Network& n : model.networks())
            if (n.ssid == name)
                return n;
        return Network{};
    };
    // A typed password takes precedence over the stored profile, so of the two joins to Home just
    // the first is marked known.
    model.join(network("Home"), std::nullopt);
    model.join(network("Home"), QStringLiteral("again"));
    model.join(network("Cafe"), std::nullopt);
    model.join(network("Office"), QStringLiteral("secret"));
    ASSERT_EQ(wifi.joins().size(), 4);
    EXPECT_TRUE(wifi.joins()[0].known);
    EXPECT_FALSE(wifi.joins()[1].known);
    EXPECT_EQ(wifi.joins()[1].password, "again");
    EXPECT_FALSE(wifi.joins()[2].known);
    EXPECT_FALSE(wifi.joins()[2].password);
    EXPECT_EQ(wifi.joins()[3].password, "secret");
}

TEST_F(WiFiModelTest, AJoinShowsItsProgressThenItsOutcome)
{
    wifi.setAccessPoints({{"Cafe", 70, false, 2437}});
    model.open();
    const Network cafe = model.networks().first();
    // setJoinsFail(), not the password's text, decides the outcome, so this join succeeds.
    // current() names Cafe at once, while joining() lasts until the reread.
    model.join(cafe, QStringLiteral("wrong"));
    EXPECT_EQ(model.joining(), "Cafe");
    EXPECT_EQ(model.current(), "Cafe");
    advance(std::chrono::milliseconds(WiFiModel::joinRereadMs));
    EXPECT_FALSE(model.joining());
    EXPECT_FALSE(model.message());

    wifi.setJoinsFail(true);
    // Clears the network left by the first join, so it can't pass for a success of the second.
    wifi.setCurrent(std::nullopt);
    model.join(cafe, QStringLiteral("wrong"));
    advance(std::chrono::milliseconds(WiFiModel::joinRereadMs) - 1ms);
    EXPECT_EQ(model.joining(), "Cafe");
    advance(1ms);
    EXPECT_FALSE(model.joining());
    EXPECT_EQ(model.message(), "Couldn't join Cafe. Check the password and try again.");
    // The failure stays across scans.
    model.scan();
    EXPECT_TRUE(model.message());
}

TEST_F(WiFiModelTest, WithoutADeviceNothingIsOnAndJoinsDoNothing)
{
    wifi.setAvailable(false);
    EXPECT_FALSE(model.isAvailable());
    EXPECT_FALSE(model.powered());
    model.join(wifiRecord("Cafe", -50), std::nullopt);
    EXPECT_FALSE(model.joining());
    EXPECT_TRUE(wifi.joins().isEmpty());
}

TEST_F(WiFiModelTest, AMeteredConnectionIsAHotspot)
{
    wifi.setCurrent("Phone");
    EXPECT_EQ(model.current(), "Phone");
    EXPECT_FALSE(model.onHotspot());
    // Metered counts only together with a current network: clearing the network below ends the
    // hotspot although the metered flag is still set.
    wifi.setMetered(true);
    EXPECT_TRUE(model.onHotspot());
    wifi.setCurrent(std::nullopt);
    EXPECT_FALSE(model.onHotspot());
}

} // namespace
