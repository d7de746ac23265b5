#include "core/app_language.h"
#include "platform/sim/sim_system_log.h"
#include "platform/suite.h"
#include "platform/user_defaults.h"
#include "support/test_support.h"

namespace {

const QString languagesKey = QStringLiteral("AppleLanguages");

class AppLanguageTest : public testing_support::SimDesktopTest {
protected:
    // The settings program: it has an identifier, so its own domain is read.
    AppLanguageTest()
        : shell_(desktop().makePlatform(
              platform::Bundle(platform::Suite::shellIdentifier(), QStringLiteral("Tavelin"),
                               QStringLiteral("1"), QStringLiteral("/opt/tavelin/tavelin")))),
          installed_(*shell_)
    {}
    platform::UserDefaults& defaults() { return shell_->defaults(); }

    std::unique_ptr<platform::Platform> shell_;
    platform::ScopedPlatform installed_;
};

TEST_F(AppLanguageTest, CurrentReadsTheFirstPreferredLanguage)
{
    struct Case {
        const char* name;
        std::optional<QVariant> stored;
        AppLanguage::Value expected;
    };
    const std::vector<Case> cases = {
        {"absent", std::nullopt, AppLanguage::automatic},
        {"French region", QVariantList{QStringLiteral("fr-CA"), QStringLiteral("en")},
         AppLanguage::french},
        {"English", QVariantList{QStringLiteral("en")}, AppLanguage::english},
        {"another first", QVariantList{QStringLiteral("de"), QStringLiteral("fr")},
         AppLanguage::automatic},
        {"empty list", QVariantList{}, AppLanguage::automatic},
        {"not a list", QStringLiteral("fr"), AppLanguage::automatic},
        {"not all strings", QVariantList{QStringLiteral("fr"), 3}, AppLanguage::automatic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            defaults().setValue(languagesKey, *c.stored);
        else
            defaults().removeValue(languagesKey);
        EXPECT_EQ(AppLanguage::current(), c.expected);
    }
}

TEST_F(AppLanguageTest, SetCurrentStoresTheChoiceAndReadsBack)
{
    AppLanguage::setCurrent(AppLanguage::french);
    EXPECT_EQ(defaults().value(languagesKey).toList(), QVariantList{QStringLiteral("fr")});
    AppLanguage::setCurrent(AppLanguage::english);
    EXPECT_EQ(defaults().value(languagesKey).toList(), QVariantList{QStringLiteral("en")});
    EXPECT_EQ(AppLanguage::current(), AppLanguage::english);
    AppLanguage::setCurrent(AppLanguage::automatic);
    EXPECT_FALSE(defaults().contains(languagesKey));

    for (AppLanguage::Value language : AppLanguage::allCases())
        EXPECT_EQ(AppLanguage::fromRawValue(AppLanguage::rawValue(language)), language);
    EXPECT_EQ(AppLanguage::fromRawValue(QStringLiteral("French")), std::nullopt);
}

TEST_F(AppLanguageTest, RelaunchStartsTheSameProgramAfterADelayAndQuitsOnlyWhenItStarted)
{
    QString program;
    QStringList arguments;
    int quits = 0;
    const auto quit = [&] { ++quits; };

    EXPECT_TRUE(AppLanguage::relaunch(
        [&](const QString& p, const QStringList& a) {
            program = p;
            arguments = a;
            return true;
        },
        quit));
    EXPECT_EQ(program, QStringLiteral("/opt/tavelin/tavelin"));
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_EQ(arguments.first(), QStringLiteral("--start-delay=0.6"));
    EXPECT_EQ(quits, 1);

    EXPECT_FALSE(
        AppLanguage::relaunch([](const QString&, const QStringList&) { return false; }, quit));
    EXPECT_EQ(quits, 1);
    const QStringList logged = desktop().systemLog().messages();
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_TRUE(logged.last().startsWith(QStringLiteral("Language: ")));
}

TEST(AppLanguageRelaunch, KeepsTheRunsOptionsButOnlyTheNewDelay)
{
    EXPECT_EQ(AppLanguage::relaunchArguments(
                  {QStringLiteral("--simulated"), QStringLiteral("--start-delay=0.6")}),
              (QStringList{QStringLiteral("--start-delay=0.6"), QStringLiteral("--simulated")}));
}

} // namespace
