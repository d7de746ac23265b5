/*
 * Checks how a program identifier becomes a role: the capture role needs an exact, case-sensitive
 * match, and the other inputs tried here, a missing identifier included, fall back to the shell.
 */
#include "app/app_role.h"
#include "platform/suite.h"

#include <gtest/gtest.h>

namespace {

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
        // value_or gives the nullopt row a readable label; the null QString row is traced as empty
        // text.
        SCOPED_TRACE(c.identifier.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(AppRole::forIdentifier(c.identifier), c.role);
    }
}

TEST(AppRole, TestExecutableRunsAsTheShell)
{
    EXPECT_EQ(AppRole::current(), AppRole::shell);
}

} // namespace
