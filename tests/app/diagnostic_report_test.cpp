#include "app/diagnostic_report.h"
#include "app/log.h"
#include "platform/fixed_keyboard_layouts.h"
#include "platform/keyboard_tables.h"
#include "platform/sim/sim_system_info.h"
#include "platform/suite.h"
#include "shared_prefs.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <optional>
#include <vector>

namespace {

QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

TEST(DiagnosticReportTest, RedactionRules)
{
    const std::vector<std::tuple<const char*, const char*, const char*>> table{
        // Anything that looks like a path or an address is hidden; other scalars stay.
        {"", R"({"a": "https://x.org", "b": 3, "c": true, "d": null, "e": "~x", "f": "plain"})",
         R"({"a": "<hidden>", "b": 3, "c": true, "d": null, "e": "<hidden>", "f": "plain"})"},
        // Keys whose texts are personal.
        {"",
         R"({"name": "Anna", "folder": "x", "saveFolder": "x", "fileNamePattern": "x", "fileNameTemplate": "x"})",
         R"({"name": "<hidden>", "folder": "<hidden>", "saveFolder": "<hidden>", "fileNamePattern": "<hidden>", "fileNameTemplate": "<hidden>"})"},
        // Lists of strings show their length; a shortcut's modifiers stay readable.
        {"",
         R"({"hidden": [], "apps": ["a", "b"], "hotKey": {"key": "k", "with": ["ctrl", "alt"]}})",
         R"({"hidden": "<0 items>", "apps": "<2 items>", "hotKey": {"key": "k", "with": ["ctrl", "alt"]}})"},
        {"", R"({"appRules": [{"x": 1}], "other": [{"x": 1}]})",
         R"({"appRules": "<1 items>", "other": [{"x": 1}]})"},
        {"", R"({"perMouse": {"a": {}, "b": {}}, "pinned": {"a": 1}})",
         R"({"perMouse": "<2 mice>", "pinned": "<1 apps>"})"},
        // A mouse action's command is hidden unless empty; a modifier mapping named
        // "command" (no "kind") stays readable.
        {"", R"({"kind": "run", "command": "open x"})",
         R"({"kind": "run", "command": "<hidden>"})"},
        {"", R"({"kind": "run", "command": ""})", R"({"kind": "run", "command": ""})"},
        {"", R"({"command": "system", "control": "zoom"})",
         R"({"command": "system", "control": "zoom"})"},
        {"command", R"("x")", R"("<hidden>")"},
    };
    for (const auto& [key, input, expected] : table) {
        SCOPED_TRACE(input);
        EXPECT_EQ(DiagnosticReport::redact(json(input), QString::fromLatin1(key)), json(expected));
    }
}

TEST(DiagnosticReportTest, JournalLinesLoseHomePathsAddressesAndTheUserName)
{
    const QString home = QStringLiteral("/home/ann");
    const std::vector<std::pair<const char*, const char*>> table{
        {"saved /home/ann/Movies/a.mov", "saved <path>"},
        {"home is /home/ann", "home is ~"},
        {"opened https://x.org/ann?q=1 fine", "opened <url> fine"},
        {"URL: tavelin://record/stop", "URL: <url>"},
        {"ann logged in; annual report by joann", "<user> logged in; annual report by joann"},
        {"plain line", "plain line"},
    };
    for (const auto& [line, expected] : table) {
        SCOPED_TRACE(line);
        EXPECT_EQ(DiagnosticReport::cleanJournalLine(QString::fromUtf8(line), home,
                                                     QStringLiteral("ann")),
                  QString::fromUtf8(expected));
    }
}

TEST(DiagnosticReportTest, ReportLinesInOrder)
{
    DiagnosticReport::Facts facts;
    facts.build = QStringLiteral("42");
    facts.systemVersion = QStringLiteral("14.2");
    facts.language = QStringLiteral("fr-FR");
    facts.keyboardLayout = QStringLiteral("com.apple.keylayout.French");
    facts.displays = {{1, {1512, 982}, 2}, {2, {1920.7, 1080}, 1}};
    facts.permissions = {"accessibility yes", "inputMonitoring no", "screenRecording no"};
    facts.settingsSummary = QStringLiteral("{}");
    const QString report =
        DiagnosticReport::format(facts, QStringLiteral("/home/ann"), QStringLiteral("ann"));
    EXPECT_EQ(report, QStringLiteral(
                          "Tavelin ? (42)\n"
                          "macOS 14.2\n"
                          "Mac: ?, Intel\n"
                          "Language: fr-FR, keyboard layout: com.apple.keylayout.French\n"
                          "Displays: 1512×982 @2x, 1920×1080 @1x\n"
                          "Permissions: accessibility yes, inputMonitoring no, screenRecording no\n"
                          "Event tap running: no\n"
                          "\n"
                          "Settings (personal values removed):\n"
                          "{}\n"
                          "\n"
                          "Recent events:"));
    facts.journalLines = {QStringLiteral("one"), QStringLiteral("two")};
    EXPECT_TRUE(DiagnosticReport::format(facts, {}, {})
                    .endsWith(QStringLiteral("Recent events:\none\ntwo")));
}

class DiagnosticReportSettingsTest : public testing_support::SimDesktopTest {};

TEST_F(DiagnosticReportSettingsTest, SettingsSummaryIsSortedRedactedJson)
{
    sharedPrefs().setConfig(AppPrefs());
    const QString summary = DiagnosticReport::settingsSummary();
    const QJsonDocument parsed = QJsonDocument::fromJson(summary.toUtf8());
    ASSERT_TRUE(parsed.isObject()) << summary.toStdString();
    EXPECT_EQ(parsed.object().value(QStringLiteral("pcMode")), QJsonValue(true));
    EXPECT_LT(summary.indexOf(QStringLiteral("\"finder\"")),
              summary.indexOf(QStringLiteral("\"pcMode\"")));
    EXPECT_FALSE(summary.contains(QStringLiteral("/")));

    const QString report = DiagnosticReport::make();
    EXPECT_TRUE(report.startsWith(QStringLiteral("Tavelin ")));
    EXPECT_TRUE(report.contains(QStringLiteral("\nRecent events:")));
}

// The report as a program with its own bundle on the simulated desktop makes it.
class DiagnosticReportFactsTest : public testing_support::SimDesktopTest {
protected:
    DiagnosticReportFactsTest() { sharedPrefs().setConfig(AppPrefs()); }

    static platform::Bundle bundle(const QString& version, const QString& build)
    {
        return platform::Bundle(platform::Suite::shellIdentifier(), QStringLiteral("Tavelin"),
                                version, QStringLiteral("/opt/tavelin/tavelin"), build);
    }

    DiagnosticReport::Facts gatherAs(const platform::Bundle& program)
    {
        const std::unique_ptr<platform::Platform> platform = desktop().makePlatform(program);
        platform::ScopedPlatform installation(*platform);
        return DiagnosticReport::gather();
    }

    QString reportAs(const platform::Bundle& program)
    {
        const std::unique_ptr<platform::Platform> platform = desktop().makePlatform(program);
        platform::ScopedPlatform installation(*platform);
        return DiagnosticReport::make();
    }
};

TEST_F(DiagnosticReportFactsTest, FactsComeFromTheBundleAndTheSystem)
{
    struct Case {
        const char* what;
        QString version;
        QString build;
        std::optional<QString> model;
        QString systemVersion;
        QStringList languages;
        const char* layout;
        // Expected: version, build, model, system version, language, keyboard layout.
        std::array<const char*, 6> facts;
    };
    const std::vector<Case> cases{
        {"all known",
         QStringLiteral("2.3"),
         QStringLiteral("417"),
         QStringLiteral("MacBookPro18,3"),
         QStringLiteral("14.2.1"),
         {QStringLiteral("fr-FR"), QStringLiteral("en-US")},
         platform::keyboard_tables::french,
         {"2.3", "417", "MacBookPro18,3", "14.2.1", "fr-FR", "com.apple.keylayout.French"}},
        {"none known",
         QString(),
         QString(),
         std::nullopt,
         QString(),
         {},
         "",
         {"?", "?", "?", "?", "?", "?"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        platform::SimSystemInfo& system = desktop().systemInfo();
        system.setModel(test.model);
        system.setSystemVersion(test.systemVersion);
        system.setPreferredLanguages(test.languages);
        desktop().keyboardLayouts().setCurrentLayout(QString::fromLatin1(test.layout));
        const DiagnosticReport::Facts facts = gatherAs(bundle(test.version, test.build));
        const std::array<QString, 6> actual{facts.shortVersion, facts.build,
                                            facts.model,        facts.systemVersion,
                                            facts.language,     facts.keyboardLayout};
        for (size_t index = 0; index < actual.size(); ++index)
            EXPECT_EQ(actual[index], QString::fromLatin1(test.facts[index])) << index;
    }
}

TEST_F(DiagnosticReportFactsTest, AProgramsBundleCarriesThisBuildsNumber)
{
    const platform::Bundle program = platform::Bundle::forProgramName(QStringLiteral("tavelin"));
    EXPECT_EQ(gatherAs(program).build, platform::Bundle::compiledBuild());
    const QString report = reportAs(program);
    EXPECT_TRUE(report.startsWith(QStringLiteral("Tavelin %1 (%2)\n")
                                      .arg(program.version(), platform::Bundle::compiledBuild())))
        << report.toStdString();
}

TEST_F(DiagnosticReportFactsTest, JournalLinesLoseTheLoginNameElseTheHomeFoldersName)
{
    const QString homeName = QDir(QDir::homePath()).dirName();
    ASSERT_FALSE(homeName.isEmpty());
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("anna"), QStringLiteral("anna signed in")},
        {QString(), homeName + QStringLiteral(" signed in")},
    };
    for (const auto& [loginName, line] : cases) {
        SCOPED_TRACE(line.toStdString());
        desktop().systemInfo().setLoginName(loginName);
        QFile journal(Log::journalPath());
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
        journal.write(line.toUtf8() + '\n');
        journal.close();
        EXPECT_TRUE(reportAs(bundle(QStringLiteral("1"), QStringLiteral("1")))
                        .endsWith(QStringLiteral("Recent events:\n<user> signed in")));
    }
}

} // namespace
