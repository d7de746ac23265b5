#include "core/app_role.h"
#include "core/app_startup.h"
#include "platform/sim/memory_user_defaults.h"
#include "platform/suite.h"
#include "support/test_support.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

using platform::MemoryUserDefaults;
const QString marker = QStringLiteral("tookOverOldDefaults");
const QString languages = QStringLiteral("AppleLanguages");

TEST(AppRole, OnlyTheExactCaptureIdentifierGivesTheCaptureRole)
{
    struct Case {
        std::optional<QString> identifier;
        AppRole::Value role;
    };
    const std::vector<Case> cases = {
        {platform::Suite::captureIdentifier(), AppRole::capture},
        {platform::Suite::shellIdentifier(), AppRole::shell},
        {platform::Suite::captureIdentifier().toUpper(), AppRole::shell},
        {platform::Suite::prefix() + QStringLiteral(".Capture"), AppRole::shell},
        {QString(), AppRole::shell},
        {std::nullopt, AppRole::shell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(AppRole::forIdentifier(c.identifier), c.role);
    }
}

TEST(AppRole, TestExecutableRunsAsTheShell)
{
    EXPECT_EQ(AppRole::current(), AppRole::shell);
}

TEST(AppRoleMerged, CurrentValuesWinAndOnlyTopLevelKeysAreCompared)
{
    const QVariantMap current = {
        {QStringLiteral("same"), QStringLiteral("mine")},
        {QStringLiteral("typed"), 7},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("a"), 1}}},
    };
    const QVariantMap old = {
        {QStringLiteral("same"), QStringLiteral("old")},
        {QStringLiteral("typed"), QStringLiteral("a string")},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("a"), 2}, {QStringLiteral("b"), 3}}},
        {QStringLiteral("onlyOld"), QVariantList{1, 2}},
    };
    const auto result = AppRole::merged(current, old);
    ASSERT_TRUE(result);
    const QVariantMap expected = {
        {QStringLiteral("same"), QStringLiteral("mine")},
        {QStringLiteral("typed"), 7},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("a"), 1}}},
        {QStringLiteral("onlyOld"), QVariantList{1, 2}},
        {marker, true},
    };
    EXPECT_EQ(*result, expected);
}

TEST(AppRoleMerged, TheMarkersPresenceAloneEndsTheTakeover)
{
    for (const QVariant& value : {QVariant(false), QVariant(true), QVariant(QStringLiteral("x"))}) {
        const QVariantMap current = {{marker, value}};
        EXPECT_FALSE(AppRole::merged(current, QVariantMap{{QStringLiteral("k"), 1}}));
    }
    // Without an old domain the marker is still written.
    const auto first = AppRole::merged({{QStringLiteral("k"), 1}}, std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (QVariantMap{{QStringLiteral("k"), 1}, {marker, true}}));
}

TEST(AppRoleTakeover, RunsOnceAndOnlyForTheSuitesTwoIdentifiers)
{
    const QVariantMap old = {{QStringLiteral("fromOld"), 1}};
    const QString shell = platform::Suite::shellIdentifier();
    const QString capture = platform::Suite::captureIdentifier();

    for (const QString& identifier : {shell, capture}) {
        SCOPED_TRACE(identifier.toStdString());
        MemoryUserDefaults defaults(identifier);
        AppRole::takeOverOldDefaults(defaults, identifier, old);
        EXPECT_EQ(defaults.persistentDomain(identifier),
                  (QVariantMap{{QStringLiteral("fromOld"), 1}, {marker, true}}));
        // A second start takes nothing over, even from a changed old domain.
        AppRole::takeOverOldDefaults(defaults, identifier, QVariantMap{{QStringLiteral("new"), 2}});
        EXPECT_FALSE(defaults.persistentDomain(identifier)->contains(QStringLiteral("new")));
    }

    for (const std::optional<QString>& other :
         {std::optional<QString>(), std::optional<QString>(platform::Suite::explorerIdentifier()),
          std::optional<QString>(capture.toUpper())}) {
        MemoryUserDefaults defaults(QStringLiteral("standard"));
        AppRole::takeOverOldDefaults(defaults, other, old);
        EXPECT_TRUE(defaults.store()->domains.isEmpty());
    }
}

TEST(AppStartup, TakesOverTheOldDomainFromTheDefaultsSystem)
{
    const QString shell = platform::Suite::shellIdentifier();
    MemoryUserDefaults defaults(shell);
    defaults.setPersistentDomain({{QStringLiteral("fromOld"), true}}, AppRole::oldDefaultsDomain());
    defaults.setPersistentDomain({{QStringLiteral("mine"), 1}}, shell);
    AppStartup::prepareDefaults(defaults, shell);
    EXPECT_EQ(defaults.persistentDomain(shell),
              (QVariantMap{
                  {QStringLiteral("mine"), 1}, {QStringLiteral("fromOld"), true}, {marker, true}}));
}

TEST(AppStartup, CaptureRoleFollowsTheShellsLanguage)
{
    const QString shell = platform::Suite::shellIdentifier();
    const QString capture = platform::Suite::captureIdentifier();
    const QVariantList french{QStringLiteral("fr")};
    const QVariantList english{QStringLiteral("en")};
    struct Case {
        const char* name;
        std::optional<QVariantMap> shellDomain;
        std::optional<QVariantList> expected; // the capture domain's AppleLanguages afterwards
    };
    const std::vector<Case> cases = {
        {"shell chose French", QVariantMap{{languages, french}}, french},
        {"shell follows the system", QVariantMap{{QStringLiteral("other"), 1}}, std::nullopt},
        {"shell never started", std::nullopt, english},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryUserDefaults defaults(capture);
        defaults.setPersistentDomain({{languages, english}, {marker, true}}, capture);
        if (c.shellDomain)
            defaults.setPersistentDomain(*c.shellDomain, shell);
        AppStartup::prepareDefaults(defaults, capture);
        const auto domain = defaults.persistentDomain(capture);
        ASSERT_TRUE(domain);
        if (c.expected)
            EXPECT_EQ(domain->value(languages).toList(), *c.expected);
        else
            EXPECT_FALSE(domain->contains(languages));
        if (c.shellDomain) {
            EXPECT_EQ(defaults.persistentDomain(shell), c.shellDomain); // only read
        }
    }
}

TEST(AppStartup, OtherRolesNeverTouchTheCaptureDomainOrTheLanguage)
{
    const QString shell = platform::Suite::shellIdentifier();
    const QString capture = platform::Suite::captureIdentifier();
    for (const std::optional<QString>& identifier :
         {std::optional<QString>(shell), std::optional<QString>()}) {
        MemoryUserDefaults defaults(identifier.value_or(QStringLiteral("tests")));
        const QVariantMap captureDomain = {{languages, QVariantList{QStringLiteral("fr")}}};
        defaults.setPersistentDomain(captureDomain, capture);
        defaults.setPersistentDomain(
            {{languages, QVariantList{QStringLiteral("en")}}, {marker, true}}, shell);
        AppStartup::prepareDefaults(defaults, identifier);
        EXPECT_EQ(defaults.persistentDomain(capture), captureDomain);
        EXPECT_EQ(defaults.persistentDomain(shell)->value(languages).toList(),
                  QVariantList{QStringLiteral("en")});
    }
}

TEST(AppStartup, TheShellIsAnAccessoryAndTheCaptureRoleAnOrdinaryApplication)
{
    EXPECT_EQ(AppStartup::activationPolicy(AppRole::shell), platform::ActivationPolicy::accessory);
    EXPECT_EQ(AppStartup::activationPolicy(AppRole::capture), platform::ActivationPolicy::regular);
}

class AppStartupDesktop : public testing_support::SimDesktopTest {};

TEST_F(AppStartupDesktop, TheCaptureRoleGoesOnRunningWithNoWindowOpen)
{
    const bool before = QGuiApplication::quitOnLastWindowClosed();
    for (const AppRole::Value role : {AppRole::shell, AppRole::capture}) {
        QGuiApplication::setQuitOnLastWindowClosed(true);
        AppStartup::applyRole(platform().applicationPolicy(), role);
        EXPECT_EQ(platform().applicationPolicy().activationPolicy(),
                  AppStartup::activationPolicy(role));
        if (role == AppRole::capture) {
            EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
        }
    }
    QGuiApplication::setQuitOnLastWindowClosed(before);
}

} // namespace
