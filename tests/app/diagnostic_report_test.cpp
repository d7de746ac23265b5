/*
 * Pins down the diagnostic report from its single steps up to the finished text. The first tests
 * pass literal input to the steps that need no desktop: redacting a settings value, cleaning a
 * journal line and laying out a filled Facts. The later ones use the simulated desktop, mostly by
 * installing a platform made for a chosen bundle and then gathering facts or making the whole
 * report through it. System values, preferences and the journal file are shared state, so a test
 * sets them before it asks for the report.
 */
#include "app/diagnostic_report.h"
#include "core/app_language.h"
#include "core/log.h"
#include "platform/fixed_keyboard_layouts.h"
#include "platform/keyboard_tables.h"
#include "platform/sim/sim_system_info.h"
#include "platform/suite.h"
#include "settings/shared_prefs.h"
#include "support/test_support.h"
#include "windows/screens.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <optional>
#include <vector>

namespace {

// Wraps the text in an array because QJsonDocument::fromJson takes an object or an array at the
// top level, and the table also holds a bare string. Text that does not parse gives an undefined
// value instead of an error, so keep the rows valid JSON.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

TEST(DiagnosticReportTest, RedactionRules)
{
    // Columns are the key under which the value stands, the input and the expected result; an
    // empty key means a value with no name above it. The last row passes a key to show that a bare
    // string under "command" is hidden, while in the row before it the same member stays readable
    // because it sits in an object without "kind".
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
        // Both sides are compared as parsed values, so spacing and the order of members in the
        // table have no effect.
        EXPECT_EQ(DiagnosticReport::redact(json(input), QString::fromLatin1(key)), json(expected));
    }
}

TEST(DiagnosticReportTest, JournalLinesLoseTheHomeFolderThenTheUserNameAndQueryValues)
{
    struct Case {
        const char* home;
        const char* line;
        const char* expected;
    };
    // The order of the steps shows in the first row: were the name replaced first, the line would
    // hold "/home/<user>/Movies" and the home folder would no longer match. Another account's home
    // keeps its shape and loses just the name, as in "/home/<user>/y". In a query, "flag" has no
    // "=" and is hidden whole, while "empty=" has nothing to hide. The query ends at a space or
    // "#", and a "?" outside an address starts none. A home of "/" must not be shortened, or the
    // slashes of other paths would turn into "~".
    const std::vector<Case> table{
        // The home folder first, so a path keeps its shape.
        {"/home/ann", "saved /home/ann/Movies/a.mov", "saved ~/Movies/a.mov"},
        {"/home/ann", "home is /home/ann", "home is ~"},
        // Then the name, wherever it stands.
        {"/home/ann", "ann_laptop joined; /media/ann_usb mounted; mail ann2@example.org",
         "<user>_laptop joined; /media/<user>_usb mounted; mail <user>2@example.org"},
        {"/home/ann", "ann logged in; annual report by joann",
         "<user> logged in; <user>ual report by jo<user>"},
        {"/Users/ann", "/Users/ann/x and /home/ann/y", "~/x and /home/<user>/y"},
        // The values of addresses' queries are hidden; their names, paths and fragments stay.
        {"/home/ann", "opened https://x.org/ann?q=1&token=abc&flag&empty= fine",
         "opened https://x.org/<user>?q=<hidden>&token=<hidden>&<hidden>&empty= fine"},
        {"/home/ann", "two https://a.org/p?k=v#part and ftp://b.org?x=y",
         "two https://a.org/p?k=<hidden>#part and ftp://b.org?x=<hidden>"},
        {"/home/ann", "URL: tavelin://record/stop", "URL: tavelin://record/stop"},
        {"/home/ann", "a question? yes=no", "a question? yes=no"},
        // A home at the root is not a name.
        {"/", "saved /tmp/ann.mov", "saved /tmp/<user>.mov"},
        {"", "plain line", "plain line"},
    };
    for (const Case& test : table) {
        SCOPED_TRACE(test.line);
        // The user name is the same for the whole table; the home folder varies by row, so the two
        // replacements can be told apart.
        EXPECT_EQ(DiagnosticReport::cleanJournalLine(QString::fromUtf8(test.line),
                                                     QString::fromUtf8(test.home),
                                                     QStringLiteral("ann")),
                  QString::fromUtf8(test.expected));
    }
    // With an empty user name just the home step has an effect: the first word stays, although it
    // equals the last part of the home path. No name is derived from the path at this level.
    EXPECT_EQ(DiagnosticReport::cleanJournalLine(QStringLiteral("ann at /home/ann"),
                                                 QStringLiteral("/home/ann"), QString()),
              QStringLiteral("ann at ~"));
}

TEST(DiagnosticReportTest, ReportLinesInOrder)
{
    // The short version, the model and the machine kind are left unset on purpose: the first two
    // must print as "?", and the third line then begins with the general word "Machine". The event
    // tap, also unset, reads "no".
    DiagnosticReport::Facts facts;
    facts.build = QStringLiteral("42");
    facts.systemName = QStringLiteral("Debian GNU/Linux");
    facts.systemVersion = QStringLiteral("12 (bookworm)");
    facts.processorKind = QStringLiteral("AMD (x86_64)");
    facts.language = QStringLiteral("fr-FR");
    facts.keyboardLayout = QStringLiteral("com.apple.keylayout.French");
    // The width 1920.7 is there to fix the rounding: the fraction is cut off, giving 1920 and not
    // 1921. Whole scales print without decimals, as "@2x".
    facts.displays = {{1, {1512, 982}, 2}, {2, {1920.7, 1080}, 1}};
    facts.permissions = {"accessibility yes", "inputMonitoring no", "screenRecording no"};
    facts.settingsSummary = QStringLiteral("{}");
    const QString report =
        DiagnosticReport::format(facts, QStringLiteral("/home/ann"), QStringLiteral("ann"));
    // Compared as one string, so blank lines and line order count too. Without journal lines the
    // text stops right after "Recent events:", with no newline at the end.
    EXPECT_EQ(report, QStringLiteral(
                          "Tavelin ? (42)\n"
                          "Debian GNU/Linux 12 (bookworm)\n"
                          "Machine: ?, AMD (x86_64)\n"
                          "Language: fr-FR, keyboard layout: com.apple.keylayout.French\n"
                          "Displays: 1512×982 @2x, 1920×1080 @1x\n"
                          "Permissions: accessibility yes, inputMonitoring no, screenRecording no\n"
                          "Event tap running: no\n"
                          "\n"
                          "Settings (personal values removed):\n"
                          "{}\n"
                          "\n"
                          "Recent events:"));
    // Journal lines follow their heading one to a line, again with no newline after the last. The
    // empty home and name leave them unchanged.
    facts.journalLines = {QStringLiteral("one"), QStringLiteral("two")};
    EXPECT_TRUE(DiagnosticReport::format(facts, {}, {})
                    .endsWith(QStringLiteral("Recent events:\none\ntwo")));
}

class DiagnosticReportSettingsTest : public testing_support::SimDesktopTest {};

TEST_F(DiagnosticReportSettingsTest, SettingsSummaryIsSortedRedactedJson)
{
    // Default preferences, so the values looked up below don't depend on what was set before.
    sharedPrefs().setConfig(AppPrefs());
    const QString summary = DiagnosticReport::settingsSummary();
    const QJsonDocument parsed = QJsonDocument::fromJson(summary.toUtf8());
    ASSERT_TRUE(parsed.isObject()) << summary.toStdString();
    EXPECT_EQ(parsed.object().value(QStringLiteral("pcMode")), QJsonValue(true));
    // The order is read off the text, because a parsed QJsonObject keeps its keys sorted whatever
    // order the text had.
    EXPECT_LT(summary.indexOf(QStringLiteral("\"finder\"")),
              summary.indexOf(QStringLiteral("\"pcMode\"")));
    // With default preferences, no path or address may show up in the summary.
    EXPECT_FALSE(summary.contains(QStringLiteral("/")));

    const QString report = DiagnosticReport::make();
    EXPECT_TRUE(report.startsWith(QStringLiteral("Tavelin ")));
    EXPECT_TRUE(report.contains(QStringLiteral("\nRecent events:")));
}

// The report as a program with its own bundle on the simulated desktop makes it.
class DiagnosticReportFactsTest : public testing_support::SimDesktopTest {
protected:
    // GoogleTest builds a new fixture for each test, so each one here starts from default
    // preferences.
    DiagnosticReportFactsTest() { sharedPrefs().setConfig(AppPrefs()); }

    // The identity stays fixed, and a test varies just the version and the build. An empty string
    // for either stands for an unknown value, which the report shows as "?".
    static platform::Bundle bundle(const QString& version, const QString& build)
    {
        return platform::Bundle(platform::Suite::shellIdentifier(), QStringLiteral("Tavelin"),
                                version, QStringLiteral("/opt/tavelin/tavelin"), build);
    }

    // Gathers the facts while a platform made for the given program is installed. The platform is
    // declared before the installation that refers to it, so it is destroyed after it; keep that
    // order. Values set on desktop() beforehand are what the new platform reports.
    DiagnosticReport::Facts gatherAs(const platform::Bundle& program)
    {
        const std::unique_ptr<platform::Platform> platform = desktop().makePlatform(program);
        platform::ScopedPlatform installation(*platform);
        return DiagnosticReport::gather();
    }

    // Same arrangement as gatherAs, but through make(), so the layout and the cleaning of journal
    // lines are covered as well. The returned text stays valid after the platform is gone.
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
        QString systemName;
        QString systemVersion;
        std::optional<QString> model;
        QString processorKind;
        QStringList languages;
        const char* layout;
        // Expected: version, build, system name and version, machine kind, model, processor
        // kind, language, keyboard layout.
        std::array<const char*, 9> facts;
    };
    // In the first row the language is "fr-FR", the first of the two preferred ones. In the second
    // row the unknown values become "?", except the machine kind: the loop never sets it, so it is
    // "Mac" both times.
    const std::vector<Case> cases{
        {"all known",
         QStringLiteral("2.3"),
         QStringLiteral("417"),
         QStringLiteral("macOS"),
         QStringLiteral("14.2.1"),
         QStringLiteral("MacBookPro18,3"),
         QStringLiteral("Apple Silicon"),
         {QStringLiteral("fr-FR"), QStringLiteral("en-US")},
         platform::keyboard_tables::french,
         {"2.3", "417", "macOS", "14.2.1", "Mac", "MacBookPro18,3", "Apple Silicon", "fr-FR",
          "com.apple.keylayout.French"}},
        {"none known",
         QString(),
         QString(),
         QString(),
         QString(),
         std::nullopt,
         QString(),
         {},
         "",
         {"?", "?", "?", "?", "Mac", "?", "?", "?", "?"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The desktop lives on from row to row, so a row has to set these values even when they
        // are empty; otherwise the second row would still see those of the first.
        platform::SimSystemInfo& system = desktop().systemInfo();
        system.setSystemName(test.systemName);
        system.setSystemVersion(test.systemVersion);
        system.setModel(test.model);
        system.setProcessorKind(test.processorKind);
        system.setPreferredLanguages(test.languages);
        desktop().keyboardLayouts().setCurrentLayout(QString::fromLatin1(test.layout));
        const DiagnosticReport::Facts facts = gatherAs(bundle(test.version, test.build));
        // Must list the fields in the same order as the expected column of Case, since the two are
        // compared by index. The index is printed on failure to tell which fact differs.
        const std::array<QString, 9> actual{
            facts.shortVersion,  facts.build,       facts.systemName,
            facts.systemVersion, facts.machineKind, facts.model,
            facts.processorKind, facts.language,    facts.keyboardLayout};
        for (size_t index = 0; index < actual.size(); ++index)
            EXPECT_EQ(actual[index], QString::fromLatin1(test.facts[index])) << index;
    }
}

TEST_F(DiagnosticReportFactsTest, TheLanguageIsTheOneChosenForTheProgramElseTheSystems)
{
    struct Case {
        AppLanguage::Value chosen;
        QStringList system;
        const char* language;
    };
    // A chosen language wins over the system's list and is written without a region: "fr", even
    // over "de-DE". Automatic takes the first system language as it stands, region included, and
    // an empty list gives "?".
    const std::vector<Case> cases{
        {AppLanguage::french, {}, "fr"},
        {AppLanguage::french, {QStringLiteral("de-DE")}, "fr"},
        {AppLanguage::english, {QStringLiteral("fr-FR")}, "en"},
        {AppLanguage::automatic, {QStringLiteral("de-DE"), QStringLiteral("fr")}, "de-DE"},
        {AppLanguage::automatic, {}, "?"},
    };
    const platform::Bundle program = bundle(QStringLiteral("1"), QStringLiteral("1"));
    for (const Case& test : cases) {
        SCOPED_TRACE(AppLanguage::rawValue(test.chosen).toStdString() + " over " +
                     test.system.join(',').toStdString());
        desktop().systemInfo().setPreferredLanguages(test.system);
        // Installed here instead of through gatherAs, so that the language is chosen and the facts
        // are gathered under the same platform.
        const std::unique_ptr<platform::Platform> platform = desktop().makePlatform(program);
        platform::ScopedPlatform installation(*platform);
        AppLanguage::setCurrent(test.chosen);
        // Stops the test if the choice did not take effect, as the comparison below would then say
        // nothing about the report.
        ASSERT_EQ(AppLanguage::current(), test.chosen);
        EXPECT_EQ(DiagnosticReport::gather().language, QString::fromLatin1(test.language));
    }
}

TEST_F(DiagnosticReportFactsTest, DisplaysComeFromTheInstalledScreensService)
{
    // The identifiers 1 and 7 are not consecutive and don't appear in the report; the entries
    // follow the order of the list.
    class TwoScreens final : public Screens {
    public:
        QList<ScreenInfo> list() override { return {{1, {1512, 982}, 2}, {7, {2560, 1440}, 1}}; }
    } screens;
    // install() is given the address of a local object, so it is taken back before the test ends.
    // Doing it right after the report is made also lets the second report below use the platform's
    // own screens.
    Screens::install(&screens);
    const QString report = reportAs(bundle(QStringLiteral("1"), QStringLiteral("1")));
    Screens::install(nullptr);
    EXPECT_TRUE(report.contains(QStringLiteral("\nDisplays: 1512×982 @2x, 2560×1440 @1x\n")))
        << report.toStdString();
    // Without a fake, the platform's screens: the simulated desktop's one 1440 x 900 display.
    EXPECT_TRUE(reportAs(bundle(QStringLiteral("1"), QStringLiteral("1")))
                    .contains(QStringLiteral("\nDisplays: 1440×900 @2x\n")));
    // A fractional scale is written as it is.
    EXPECT_EQ(DiagnosticReport::displayEntry({1, {1280, 800}, 1.5}),
              QStringLiteral("1280×800 @1.5x"));
}

TEST_F(DiagnosticReportFactsTest, TheFirstLinesTellTheSystemAndTheMachine)
{
    platform::SimSystemInfo& system = desktop().systemInfo();
    system.setSystemName(QStringLiteral("macOS"));
    system.setSystemVersion(QStringLiteral("14.2"));
    system.setModel(QStringLiteral("Mac14,2"));
    system.setProcessorKind(QStringLiteral("Apple Silicon"));
    // With the model and system known, the third line begins with the machine kind, "Mac:", in
    // place of the general "Machine:" seen in the format test.
    const QStringList lines =
        reportAs(bundle(QStringLiteral("2.3"), QStringLiteral("9"))).split('\n');
    // Ends the test early if the report is too short to have the three lines compared next.
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList{QStringLiteral("Tavelin 2.3 (9)"), QStringLiteral("macOS 14.2"),
                           QStringLiteral("Mac: Mac14,2, Apple Silicon")}));
}

TEST_F(DiagnosticReportFactsTest, AProgramsBundleCarriesThisBuildsNumber)
{
    // The expected version and build are read from the program itself, not written out, so the
    // test still holds when either number changes.
    const platform::Bundle program = platform::Bundle::forProgramName(QStringLiteral("tavelin"));
    EXPECT_EQ(gatherAs(program).build, platform::Bundle::compiledBuild());
    const QString report = reportAs(program);
    EXPECT_TRUE(report.startsWith(QStringLiteral("Tavelin %1 (%2)\n")
                                      .arg(program.version(), platform::Bundle::compiledBuild())))
        << report.toStdString();
}

TEST_F(DiagnosticReportFactsTest, JournalLinesLoseTheLoginNameElseTheHomeFoldersName)
{
    // The fallback name is the last part of the real home path of whoever runs the test. It would
    // be empty for a home at "/", and the second row would then have no name to look for.
    const QString homeName = QDir(QDir::homePath()).dirName();
    ASSERT_FALSE(homeName.isEmpty());
    // The lines hold a bare name and no path, so "<user>" can come just from the name step. In the
    // second row the login name is empty, and the home folder's name has to take its place.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("anna"), QStringLiteral("anna signed in")},
        {QString(), homeName + QStringLiteral(" signed in")},
    };
    for (const auto& [loginName, line] : cases) {
        SCOPED_TRACE(line.toStdString());
        desktop().systemInfo().setLoginName(loginName);
        QFile journal(Log::journalPath());
        // Truncating leaves one known line in the journal, which lets the check below match the
        // report's whole ending.
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
        journal.write(line.toUtf8() + '\n');
        // Closing flushes the line to disk before the report reads the journal. The newline
        // written after it must not show up as an empty last line in the report.
        journal.close();
        EXPECT_TRUE(reportAs(bundle(QStringLiteral("1"), QStringLiteral("1")))
                        .endsWith(QStringLiteral("Recent events:\n<user> signed in")));
    }
}

} // namespace
