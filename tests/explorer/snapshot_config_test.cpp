/*
 * Checks how a snapshot rule decides that it is due, names its snapshots, is stored as JSON and
 * read back, and turns down a bad destination. The due checks run against one fixed moment, so no
 * result depends on the real clock. Decoding is tested as all or nothing: a whole list comes back,
 * or nullopt. Only the refusal test at the end needs real folders and a link, so it alone uses the
 * explorer fixture; the rest work on values in memory.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/tools/snapshot_config.h"
#include "explorer/tools/snapshot_frequency.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <gtest/gtest.h>

namespace {

using explorer_testing::ExplorerTest;

// Fixed and in UTC, so adding or subtracting seconds never crosses a daylight saving change.
const QDateTime ruleNow(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::UTC);

// Builds a rule whose last run lies secondsAgo before ruleNow. A negative value puts the last run
// in the future: -100 gives ruleNow plus 100 seconds.
SnapshotConfig ruleWith(SnapshotFrequency::Value frequency, std::optional<double> secondsAgo)
{
    SnapshotConfig rule;
    rule.source = QStringLiteral("/home/ada/Documents");
    rule.destination = QStringLiteral("/backups");
    rule.frequency = frequency;
    // nullopt leaves lastRun unset, which stands for a rule that never ran. That is different from
    // 0, which means it ran at ruleNow itself.
    if (secondsAgo)
        rule.lastRun = ruleNow.addMSecs(-qint64(*secondsAgo * 1000));
    return rule;
}

TEST(SnapshotFrequency, RawValuesAndIntervals)
{
    EXPECT_EQ(SnapshotFrequency::all.size(), 4U);
    // Every value must survive the trip to its raw text and back, because that text is what the
    // stored rules hold.
    for (SnapshotFrequency::Value frequency : SnapshotFrequency::all)
        EXPECT_EQ(SnapshotFrequency::fromRawValue(SnapshotFrequency::rawValue(frequency)),
                  frequency);
    EXPECT_EQ(SnapshotFrequency::rawValue(SnapshotFrequency::weekly), "weekly");
    // Raw values are matched with their exact case, so a capital letter makes the text unknown.
    EXPECT_EQ(SnapshotFrequency::fromRawValue("Daily"), std::nullopt);
    // No interval at all, rather than 0: an interval of zero seconds would count as already
    // passed.
    EXPECT_EQ(SnapshotFrequency::interval(SnapshotFrequency::manual), std::nullopt);
    EXPECT_EQ(SnapshotFrequency::interval(SnapshotFrequency::hourly), 3600);
    EXPECT_EQ(SnapshotFrequency::interval(SnapshotFrequency::daily), 86400);
    EXPECT_EQ(SnapshotFrequency::interval(SnapshotFrequency::weekly), 604800);
}

TEST(SnapshotConfig, IsDueOnceItsIntervalHasPassedSinceTheLastRun)
{
    struct Case {
        const char* what;
        SnapshotFrequency::Value frequency;
        std::optional<double> secondsAgo;
        bool due;
    };
    // The rows sit on both sides of each limit. An elapsed time equal to the interval is due,
    // while 86399.5 of 86400 seconds is not, so elapsed time must not be rounded up to whole
    // seconds. A rule that never ran is due at once unless it is manual.
    const Case cases[] = {
        {"daily, exactly a day", SnapshotFrequency::daily, 86400, true},
        {"daily, a second short", SnapshotFrequency::daily, 86399, false},
        {"daily, half a second short", SnapshotFrequency::daily, 86399.5, false},
        {"daily, never ran", SnapshotFrequency::daily, std::nullopt, true},
        {"hourly, an hour", SnapshotFrequency::hourly, 3600, true},
        {"hourly, 59 minutes", SnapshotFrequency::hourly, 3540, false},
        {"hourly, never ran", SnapshotFrequency::hourly, std::nullopt, true},
        {"weekly, a week", SnapshotFrequency::weekly, 604800, true},
        {"weekly, six days", SnapshotFrequency::weekly, 6 * 86400, false},
        {"weekly, never ran", SnapshotFrequency::weekly, std::nullopt, true},
        {"manual, never ran", SnapshotFrequency::manual, std::nullopt, false},
        {"manual, a year ago", SnapshotFrequency::manual, 365 * 86400, false},
        // The clock was set back: not due before the last run plus the interval.
        {"daily, last run ahead", SnapshotFrequency::daily, -100, false},
        {"daily, a day before the run ahead", SnapshotFrequency::daily, 86400 - 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ruleWith(c.frequency, c.secondsAgo).isDue(ruleNow), c.due) << c.what;

    const SnapshotConfig ahead = ruleWith(SnapshotFrequency::daily, -100);
    // The last run is ruleNow + 100 s, so the first due moment is ruleNow + 86500 s, which is
    // exactly the time asked about.
    EXPECT_TRUE(ahead.isDue(ruleNow.addSecs(86400 + 100)));
}

TEST(SnapshotConfig, NamesItsSnapshotsAfterTheSourceAndTheLocalTime)
{
    SnapshotConfig rule;
    rule.source = QStringLiteral("/home/ada/Documents");
    EXPECT_EQ(rule.snapshotPrefix(), QStringLiteral("Documents \u2013 "));
    // A QDateTime built without a time spec is local time, so the expected text holds in whatever
    // zone the test runs.
    EXPECT_EQ(rule.snapshotName(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
              QStringLiteral("Documents \u2013 2024-03-05 14.07.09"));
    // The year is padded to four digits, which keeps names in date order when sorted as text.
    EXPECT_EQ(rule.snapshotName(QDateTime(QDate(987, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("Documents \u2013 0987-12-31 23.59.59"));
}

TEST(SnapshotConfig, WritesTheStoredFormCompactWithEscapedSlashes)
{
    SnapshotConfig rule;
    rule.id = QUuid::fromString(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
    rule.source = QStringLiteral("/home/ada/My Files/été");
    rule.destination = QStringLiteral("/backups");
    rule.frequency = SnapshotFrequency::hourly;
    rule.keep = 3;
    const QByteArray stored = SnapshotConfig::encode({rule});

    // Holds although the source has a space in "My Files": the URL form turns it into %20, and
    // compact JSON puts none between tokens. It is checked before lastError is set, since that
    // text has plain spaces.
    EXPECT_FALSE(stored.contains(' ')) << stored.toStdString();
    // Unset optional fields are left out of the output, not written as null.
    EXPECT_FALSE(stored.contains("lastRun"));
    EXPECT_FALSE(stored.contains("lastError"));
    // The id was given in lower case and is written in upper case, without the braces that QUuid
    // adds by default.
    EXPECT_TRUE(stored.contains(R"("id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8")"));
    EXPECT_TRUE(stored.contains(R"("source":"file:\/\/\/home\/ada\/My%20Files\/%C3%A9t%C3%A9")"))
        << stored.toStdString();
    EXPECT_TRUE(stored.contains(R"("destination":"file:\/\/\/backups")"));
    EXPECT_TRUE(stored.contains(R"("frequency":"hourly")"));
    EXPECT_TRUE(stored.contains(R"("keep":3)"));
    // Equal counts mean that no slash is left without its backslash, in any field.
    EXPECT_EQ(stored.count('/'), stored.count("\\/"));

    // Stored as seconds since the start of 2001 in UTC: 1 minute 40.250 seconds gives 100.25.
    // Reading it with the Unix epoch would shift every stored run by 31 years.
    rule.lastRun = QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40, 250), Qt::UTC);
    rule.lastError = QStringLiteral("No such file / directory");
    const QByteArray withRun = SnapshotConfig::encode({rule});
    EXPECT_TRUE(withRun.contains(R"("lastRun":100.25)")) << withRun.toStdString();
    EXPECT_TRUE(withRun.contains(R"("lastError":"No such file \/ directory")"));

    const auto back = SnapshotConfig::decode(withRun);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1);
    EXPECT_EQ(back->first(), rule);
    // An empty list is a valid stored form and decodes to an empty list, not to nullopt.
    EXPECT_EQ(SnapshotConfig::decode(SnapshotConfig::encode({})), QList<SnapshotConfig>());
}

// One stored member as JSON, from a complete rule with `change` made to it.
QByteArray storedWith(const std::function<void(QJsonObject&)>& change)
{
    QJsonObject member{
        {"id", "6BA7B810-9DAD-11D1-80B4-00C04FD430C8"},
        {"source", "file:///home/ada/Documents"},
        {"destination", "file:///backups/"},
        {"frequency", "daily"},
        {"keep", 10},
    };
    change(member);
    // A valid rule placed ahead of the changed one, so a decoder that merely skipped bad members
    // would return one rule and fail the tests.
    const QJsonObject other{{"id", "00000000-0000-0000-0000-000000000001"},
                            {"source", "file:///a"},
                            {"destination", "file:///b"},
                            {"frequency", "manual"},
                            {"keep", 0}};
    // toJson indents by default, so these inputs also show that decoding accepts whitespace that
    // encode does not write.
    return QJsonDocument(QJsonArray{other, member}).toJson();
}

TEST(SnapshotConfig, OneMemberThatIsNotARuleMakesTheWholeListUnreadable)
{
    struct Case {
        const char* what;
        std::function<void(QJsonObject&)> change;
    };
    // Each row breaks one field and leaves the others valid, so a failure points at that field's
    // check. Some rows need more than Qt's own parsing: QUuid::fromString accepts braces, and a
    // path starting with a colon names a Qt resource instead of a file on disk.
    const Case cases[] = {
        {"unknown frequency", [](QJsonObject& o) { o["frequency"] = "monthly"; }},
        {"frequency not a text", [](QJsonObject& o) { o["frequency"] = 1; }},
        {"no keep", [](QJsonObject& o) { o.remove("keep"); }},
        {"keep with a fraction", [](QJsonObject& o) { o["keep"] = 2.5; }},
        {"keep as text", [](QJsonObject& o) { o["keep"] = "10"; }},
        {"keep null", [](QJsonObject& o) { o["keep"] = QJsonValue::Null; }},
        {"no id", [](QJsonObject& o) { o.remove("id"); }},
        {"id not a UUID", [](QJsonObject& o) { o["id"] = "rule-1"; }},
        {"id in braces",
         [](QJsonObject& o) { o["id"] = "{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"; }},
        {"no source", [](QJsonObject& o) { o.remove("source"); }},
        {"source not a file URL", [](QJsonObject& o) { o["source"] = "https://example.org/x"; }},
        {"source not a URL", [](QJsonObject& o) { o["source"] = "file://%zz"; }},
        {"relative file URL", [](QJsonObject& o) { o["destination"] = "file:backups"; }},
        {"path of a resource", [](QJsonObject& o) { o["source"] = "file::a"; }},
        {"resource path after the root", [](QJsonObject& o) { o["destination"] = "file:::/a"; }},
        {"lastRun as text", [](QJsonObject& o) { o["lastRun"] = "yesterday"; }},
        {"lastError as number", [](QJsonObject& o) { o["lastError"] = 5; }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapshotConfig::decode(storedWith(c.change)), std::nullopt) << c.what;

    // Here the outer shape is wrong: an object in place of the array, an element that is not an
    // object, cut-off JSON, and no bytes at all.
    EXPECT_EQ(SnapshotConfig::decode(R"({"rules":[]})"), std::nullopt);
    EXPECT_EQ(SnapshotConfig::decode(R"([1])"), std::nullopt);
    EXPECT_EQ(SnapshotConfig::decode(R"([)"), std::nullopt);
    EXPECT_EQ(SnapshotConfig::decode(QByteArray()), std::nullopt);
}

TEST(SnapshotConfig, ReadsNullsUnknownKeysAndEitherSlash)
{
    const auto nulls = SnapshotConfig::decode(storedWith([](QJsonObject& o) {
        // Null counts as absent for these two optional fields, whereas a null keep makes the list
        // unreadable.
        o["lastRun"] = QJsonValue::Null;
        o["lastError"] = QJsonValue::Null;
        o["colour"] = "blue";
        o["id"] = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";
    }));
    ASSERT_TRUE(nulls);
    ASSERT_EQ(nulls->size(), 2);
    // Index 1, because storedWith writes its fixed rule first.
    const SnapshotConfig& rule = nulls->at(1);
    EXPECT_EQ(rule.id, QUuid::fromString(QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8")));
    EXPECT_EQ(rule.source, "/home/ada/Documents");
    EXPECT_EQ(rule.destination, "/backups");
    EXPECT_EQ(rule.frequency, SnapshotFrequency::daily);
    EXPECT_EQ(rule.keep, 10);
    EXPECT_EQ(rule.lastRun, std::nullopt);
    EXPECT_EQ(rule.lastError, std::nullopt);

    // Escaped slashes and a different key order must read the same as the plain form. A negative
    // keep is accepted as it stands.
    const auto escaped = SnapshotConfig::decode(
        R"([{"keep":-1,"frequency":"weekly","destination":"file:\/\/\/b","source":"file:\/\/\/a%20b","id":"00000000-0000-0000-0000-000000000000","lastRun":-86400.5}])");
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->first().source, "/a b");
    EXPECT_EQ(escaped->first().keep, -1);
    EXPECT_EQ(escaped->first().id, QUuid());
    // Times before 2001 are negative: -86400.5 goes back one day to 2000-12-31 00:00:00, then half
    // a second more.
    EXPECT_EQ(escaped->first().lastRun,
              QDateTime(QDate(2000, 12, 30), QTime(23, 59, 59, 500), Qt::UTC));
}

class SnapshotRefusalTest : public ExplorerTest {};

TEST_F(SnapshotRefusalTest, RefusesADestinationThatIsTheSourceOrInsideIt)
{
    makeFolder("Documents/Inner");
    makeFolder("Elsewhere");
    makeLink("Shortcut", path("Documents"));
    struct Case {
        QString destination;
        bool refused;
    };
    // Paths must be compared by the folder they lead to, not by their text: dots, a trailing slash
    // and the link all resolve into Documents. "Documents2" shares the leading letters yet is a
    // sibling, so a bare prefix test would refuse it wrongly. Several destinations, such as
    // "Documents/Not there yet/Deeper", do not exist, so the check cannot depend on the whole path
    // being on disk.
    const Case cases[] = {
        {path("Documents"), true},
        {path("Documents/"), true},
        {path("Documents/."), true},
        {path("Elsewhere/../Documents"), true},
        {path("Documents/Inner"), true},
        {path("Documents/Not there yet/Deeper"), true},
        // Through a link that leads into the source.
        {path("Shortcut/Backups"), true},
        {path(""), false},
        {path("Documents2"), false},
        {path("Documents copy/Backups"), false},
        {path("Elsewhere"), false},
    };
    for (const Case& c : cases) {
        SnapshotConfig rule;
        rule.source = path("Documents");
        rule.destination = c.destination;
        const std::optional<FileOpError> refusal = rule.refusal();
        EXPECT_EQ(refusal.has_value(), c.refused) << c.destination.toStdString();
        // The message is read only when there is a refusal; a wrong verdict has already been
        // reported by the line above.
        if (refusal) {
            EXPECT_EQ(refusal->message,
                      "Choose where to save snapshots outside the folder you are backing up.");
        }
    }
    // A source written with a trailing slash is the same folder.
    SnapshotConfig rule;
    rule.source = path("Documents/");
    rule.destination = path("Documents");
    EXPECT_TRUE(rule.refusal());
}

} // namespace
