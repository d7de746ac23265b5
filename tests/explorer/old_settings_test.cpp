#include "explorer/old_settings.h"
#include "platform/sim/memory_user_defaults.h"

#include <gtest/gtest.h>

namespace {

const QString explorerDomain = "app.tavelin.explorer";

TEST(OldSettingsTest, TakesOverMissingKeysOnce)
{
    platform::MemoryUserDefaults defaults(explorerDomain);
    defaults.setPersistentDomain({{"showHidden", false}}, explorerDomain);
    const QVariantMap old = {{"showHidden", true}, {"iconSize", 96.0}, {"anything", "kept"}};

    OldSettings::takeOver(defaults, old, explorerDomain);
    const QVariantMap taken = defaults.persistentDomain(explorerDomain).value();
    EXPECT_EQ(taken, QVariantMap({{"showHidden", false}, // the explorer's own value wins
                                  {"iconSize", 96.0},
                                  {"anything", "kept"},
                                  {"tookOverOldSettings", true}}));

    // Marked: later changes of the old domain are not taken over again.
    OldSettings::takeOver(defaults, QVariantMap{{"foldersFirst", false}}, explorerDomain);
    EXPECT_EQ(defaults.persistentDomain(explorerDomain), taken);
}

TEST(OldSettingsTest, MarksTheDomainEvenWithNothingToTakeOver)
{
    platform::MemoryUserDefaults defaults(explorerDomain);
    OldSettings::takeOver(defaults, std::nullopt, explorerDomain);
    EXPECT_EQ(defaults.persistentDomain(explorerDomain),
              QVariantMap({{"tookOverOldSettings", true}}));
}

TEST(OldSettingsTest, DoesNothingWithoutAnIdentifierOrIntoTheOldDomainItself)
{
    platform::MemoryUserDefaults defaults(explorerDomain);
    const QVariantMap old = {{"iconSize", 96.0}};
    OldSettings::takeOver(defaults, old, std::nullopt);
    OldSettings::takeOver(defaults, old, OldSettings::previousDomain());
    EXPECT_FALSE(defaults.persistentDomain(explorerDomain));
    EXPECT_FALSE(defaults.persistentDomain(OldSettings::previousDomain()));
}

} // namespace
