/*
 * Pins the suite's identity tables: from a program's file name to its identifier and display name,
 * from an identifier back to the file name, and from a URL scheme to the identifier of its
 * handler. Full identifiers are written out in the first test. The later tests mostly compare one
 * table with another, so they would still pass if the shared prefix changed everywhere at once.
 */
#include "platform/bundle.h"
#include "platform/suite.h"
#include "platform/workspace.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using platform::Bundle;

TEST(Bundle, ProgramNameDecidesTheIdentity)
{
    struct Case {
        const char* program;
        std::optional<QString> identifier;
        const char* name;
    };
    // A leading folder is dropped before the lookup, and what remains must match whole and in the
    // same case. A trailing "2" or a capital "T" therefore makes the name unknown: it gets no
    // identifier and serves as its own display name.
    const std::vector<Case> cases = {
        {"tavelin", QStringLiteral("app.tavelin.tavelin"), "Tavelin"},
        {"/opt/bin/tavelin-capture", QStringLiteral("app.tavelin.capture"), "Tavelin Capture"},
        {"tavelin-explorer", QStringLiteral("app.tavelin.explorer"), "Tavelin Explorer"},
        {"./tavelin-stayawake", QStringLiteral("app.tavelin.stayawake"), "TavelinStayAwake"},
        {"Tavelin-Capture", std::nullopt, "Tavelin-Capture"},
        {"tavelin-capture2", std::nullopt, "tavelin-capture2"},
        {"platform_tests", std::nullopt, "platform_tests"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const Bundle bundle = Bundle::forProgramName(QString::fromLatin1(c.program));
        EXPECT_EQ(bundle.identifier(), c.identifier);
        EXPECT_EQ(bundle.name(), QString::fromLatin1(c.name));
        EXPECT_FALSE(bundle.version().isEmpty());
        // The build number is a count of commits ("0" when it was unknown).
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+$")).match(bundle.build()).hasMatch())
            << bundle.build().toStdString();
    }
}

TEST(Bundle, IdentifiersMapBackToProgramNames)
{
    for (const QString& program : Bundle::knownProgramNames()) {
        const auto identifier = Bundle::forProgramName(program).identifier();
        // An assertion that stops the test, since the next line dereferences the optional.
        ASSERT_TRUE(identifier.has_value());
        // Two programs sharing one identifier would fail here, as the way back can name just one
        // of them.
        EXPECT_EQ(Bundle::programNameForIdentifier(*identifier), program);
    }
    EXPECT_TRUE(Bundle::programNameForIdentifier(QStringLiteral("com.example.other")).isEmpty());
}

TEST(Suite, IdentifiersShareThePrefix)
{
    EXPECT_EQ(platform::Suite::shellIdentifier(),
              platform::Suite::prefix() + QStringLiteral(".tavelin"));
    EXPECT_EQ(platform::Suite::captureIdentifier(),
              platform::Suite::prefix() + QStringLiteral(".capture"));
    EXPECT_EQ(platform::Suite::snapIdentifier(),
              platform::Suite::prefix() + QStringLiteral(".snap"));
}

TEST(Workspace, SuiteSchemesHaveTheirHandlers)
{
    using platform::Workspace;
    EXPECT_EQ(Workspace::handlerForScheme(QStringLiteral("tavelin")),
              platform::Suite::shellIdentifier());
    // Two schemes lead to the same program, so a handler can't be mapped back to a single scheme.
    EXPECT_EQ(Workspace::handlerForScheme(QStringLiteral("ostrevin")),
              platform::Suite::shellIdentifier());
    EXPECT_EQ(Workspace::handlerForScheme(QStringLiteral("tavelin-capture")),
              platform::Suite::captureIdentifier());
    EXPECT_FALSE(Workspace::handlerForScheme(QStringLiteral("https")).has_value());
}

} // namespace
