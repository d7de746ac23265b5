/*
 * Checks the stores of user settings and the property-list format beneath them. PlistUserDefaults
 * keeps one file per domain, and its writes reach the disk through FileWriter, so a test that
 * looks at the file itself calls flushAll first. A second group damages the domain file behind the
 * store's back and checks that the bytes are set aside or left in place, not lost. The remaining
 * tests cover refused names and values, the in-memory store and both encodings, with everyKind()
 * as the common sample and expectSameTree() as the strict comparison.
 */
#include "platform/clock.h"
#include "platform/file_writer.h"
#include "platform/linux/plist_user_defaults.h"
#include "platform/property_list.h"
#include "platform/sim/memory_user_defaults.h"
#include "platform/sim/sim_system_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using platform::MemoryUserDefaults;
using platform::PlistUserDefaults;

// One value of every property-list kind, nested ones included.
QVariantMap everyKind()
{
    QVariantMap nested;
    // Whole numbers are written as qint64 on purpose: decoding gives LongLong, and a plain int
    // would fail the comparison of kinds.
    nested.insert(QStringLiteral("inner"), QVariantList{qint64(1), QStringLiteral("two"), 3.5});
    nested.insert(QStringLiteral("empty"), QVariantMap());
    QVariantMap values;
    values.insert(QStringLiteral("string"), QStringLiteral("Crème brûlée ✓"));
    values.insert(QStringLiteral("emptyString"), QString());
    values.insert(QStringLiteral("integer"), qint64(42));
    values.insert(QStringLiteral("negative"), qint64(-7));
    // Too large for 32 bits, whose unsigned limit is 4,294,967,295.
    values.insert(QStringLiteral("large"), qint64(9'000'000'000'000LL));
    values.insert(QStringLiteral("real"), 0.4);
    // A real without a fraction must come back as a double, not as the integer 2.
    values.insert(QStringLiteral("wholeReal"), 2.0);
    values.insert(QStringLiteral("true"), true);
    values.insert(QStringLiteral("false"), false);
    values.insert(QStringLiteral("date"),
                  QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 250), QTimeZone::utc()));
    // Property lists count time from the start of 2001, so this date is stored as a negative
    // number.
    values.insert(QStringLiteral("oldDate"),
                  QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), QTimeZone::utc()));
    // The length is given because the data has zero bytes at its start and in its middle; without
    // it the array would end before the first byte.
    values.insert(QStringLiteral("data"), QByteArray("\x00\x01\xff\x00zz", 6));
    values.insert(QStringLiteral("array"),
                  QVariantList{QStringLiteral("fr"), QStringLiteral("en")});
    values.insert(QStringLiteral("dictionary"), nested);
    return values;
}

// Compares kinds as well as values: an integer must not come back as a real.
void expectSameTree(const QVariant& expected, const QVariant& actual, const QString& path,
                    qint64 dateResolutionMs = 1)
{
    // The path grows with each level, so a failure deep inside names its place, for example
    // "domain.dictionary.inner[1]".
    SCOPED_TRACE(path.toStdString());
    switch (expected.typeId()) {
    case QMetaType::QVariantMap: {
        ASSERT_EQ(actual.typeId(), QMetaType::QVariantMap);
        const QVariantMap e = expected.toMap();
        const QVariantMap a = actual.toMap();
        // Keys come sorted from a QVariantMap, so order in the file plays no part. The ASSERT ends
        // only this call; the callers go on with their other entries.
        ASSERT_EQ(e.keys(), a.keys());
        for (auto it = e.begin(); it != e.end(); ++it)
            expectSameTree(it.value(), a.value(it.key()), path + QLatin1Char('.') + it.key(),
                           dateResolutionMs);
        return;
    }
    case QMetaType::QVariantList: {
        ASSERT_EQ(actual.typeId(), QMetaType::QVariantList);
        const QVariantList e = expected.toList();
        const QVariantList a = actual.toList();
        ASSERT_EQ(e.size(), a.size());
        for (qsizetype i = 0; i < e.size(); ++i)
            expectSameTree(e[i], a[i], path + QStringLiteral("[%1]").arg(i), dateResolutionMs);
        return;
    }
    case QMetaType::LongLong:
        ASSERT_EQ(actual.typeId(), QMetaType::LongLong);
        EXPECT_EQ(expected.toLongLong(), actual.toLongLong());
        return;
    case QMetaType::Double:
        ASSERT_EQ(actual.typeId(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(expected.toDouble(), actual.toDouble());
        return;
    case QMetaType::QDateTime:
        ASSERT_EQ(actual.typeId(), QMetaType::QDateTime);
        // Dividing whole numbers drops what the format cannot hold: at 1000 ms, 09:26:53.250 and
        // 09:26:53.000 fall in the same second, and at 1 ms nothing is dropped.
        EXPECT_EQ(expected.toDateTime().toMSecsSinceEpoch() / dateResolutionMs,
                  actual.toDateTime().toMSecsSinceEpoch() / dateResolutionMs);
        return;
    // Strings, Booleans and byte arrays arrive here. The kinds are compared first, because
    // QVariant's own comparison may convert one kind into another.
    default:
        EXPECT_EQ(expected.typeId(), actual.typeId());
        EXPECT_EQ(expected, actual);
    }
}

class PlistUserDefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Nothing in the fixture creates this subfolder, so the first write of a test has to.
    QString preferences() const { return folder.path() + QStringLiteral("/prefs"); }
};

TEST_F(PlistUserDefaultsTest, DomainWithEveryValueKindSurvivesAWriteAndAFreshRead)
{
    {
        PlistUserDefaults writer(preferences(), QStringLiteral("app.tavelin.tavelin"));
        ASSERT_TRUE(writer.setPersistentDomain(everyKind(), QStringLiteral("app.tavelin.tavelin")));
    }
    // No flushAll comes before this: a second object must see the domain even if its write is
    // still on the way. The reader's own domain is another one, so the data can only come from the
    // name asked for.
    PlistUserDefaults reader(preferences(), QStringLiteral("other"));
    const auto domain = reader.persistentDomain(QStringLiteral("app.tavelin.tavelin"));
    ASSERT_TRUE(domain.has_value());
    expectSameTree(everyKind(), *domain, QStringLiteral("domain"));
}

TEST_F(PlistUserDefaultsTest, KeysOfTheStandardDomainAreReadWrittenAndRemoved)
{
    PlistUserDefaults defaults(preferences(), QStringLiteral("app.tavelin.capture"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("AppleLanguages")));
    EXPECT_FALSE(defaults.value(QStringLiteral("AppleLanguages")).isValid());
    ASSERT_TRUE(
        defaults.setValue(QStringLiteral("AppleLanguages"), QVariantList{QStringLiteral("fr")}));
    ASSERT_TRUE(defaults.setValue(QStringLiteral("count"), 3));
    // Another program sees a change once it is on the disk.
    platform::FileWriter::flushAll();

    PlistUserDefaults again(preferences(), QStringLiteral("app.tavelin.capture"));
    EXPECT_EQ(again.value(QStringLiteral("AppleLanguages")).toStringList(), QStringList{"fr"});
    EXPECT_EQ(again.value(QStringLiteral("count")).toLongLong(), 3);
    ASSERT_TRUE(again.removeValue(QStringLiteral("AppleLanguages")));
    platform::FileWriter::flushAll();
    // The removal went through the other object, so `defaults` must notice the changed file here
    // instead of trusting what it wrote itself.
    EXPECT_FALSE(defaults.contains(QStringLiteral("AppleLanguages")));
    EXPECT_TRUE(defaults.contains(QStringLiteral("count")));
    // Removing a key that is not there counts as success: the wanted state already holds.
    EXPECT_TRUE(again.removeValue(QStringLiteral("never-there")));
}

TEST_F(PlistUserDefaultsTest, MissingAndRemovedDomainsReadAsNothing)
{
    PlistUserDefaults defaults(preferences(), QStringLiteral("d"));
    EXPECT_FALSE(defaults.persistentDomain(QStringLiteral("absent")).has_value());
    ASSERT_TRUE(defaults.setPersistentDomain({}, QStringLiteral("empty")));
    // An empty domain is not the same as a missing one: it reads as an empty map, while a missing
    // or removed one has no value.
    EXPECT_EQ(defaults.persistentDomain(QStringLiteral("empty")), QVariantMap());
    EXPECT_TRUE(defaults.removePersistentDomain(QStringLiteral("empty")));
    EXPECT_FALSE(defaults.persistentDomain(QStringLiteral("empty")).has_value());
    EXPECT_TRUE(defaults.removePersistentDomain(QStringLiteral("empty")));
}

TEST_F(PlistUserDefaultsTest, AProgramReadsItsOwnChangesWhileTheyAreOnTheirWayToTheDisk)
{
    PlistUserDefaults defaults(preferences(), QStringLiteral("d"));
    // There is no flush within the loop, so a read or rewrite may meet the previous change at any
    // stage of its way to the disk.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(defaults.setValue(QStringLiteral("n"), i));
        ASSERT_EQ(defaults.value(QStringLiteral("n")).toInt(), i);
        // A rewrite keeps the other keys of the change still waiting.
        ASSERT_TRUE(defaults.setValue(QStringLiteral("m"), -i));
        ASSERT_EQ(defaults.value(QStringLiteral("n")).toInt(), i);
    }
    platform::FileWriter::flushAll();
    PlistUserDefaults other(preferences(), QStringLiteral("other"));
    // The last round has i = 199, and both keys must be in the file: no older write may land after
    // a newer one.
    EXPECT_EQ(other.persistentDomain(QStringLiteral("d")),
              (QVariantMap{{QStringLiteral("n"), 199}, {QStringLiteral("m"), -199}}));
}

TEST_F(PlistUserDefaultsTest, DomainFileIsPrivateToTheUser)
{
    PlistUserDefaults defaults(preferences(), QStringLiteral("d"));
    ASSERT_TRUE(defaults.setValue(QStringLiteral("k"), true));
    platform::FileWriter::flushAll();
    // Checked first because a file that is not there has no permission bits, and the comparison
    // below would pass for the wrong reason.
    ASSERT_TRUE(QFileInfo::exists(defaults.fileForDomain(QStringLiteral("d"))));
    const auto permissions = QFile::permissions(defaults.fileForDomain(QStringLiteral("d")));
    EXPECT_EQ(permissions &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(PlistUserDefaultsTest, DamagedFileReadsAsNoDomain)
{
    PlistUserDefaults defaults(preferences(), QStringLiteral("d"));
    // A valid write first, so that the file exists and the store has already seen it whole before
    // it is overwritten from outside.
    ASSERT_TRUE(defaults.setValue(QStringLiteral("k"), true));
    platform::FileWriter::flushAll();
    QFile file(defaults.fileForDomain(QStringLiteral("d")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a property list");
    file.close();
    EXPECT_FALSE(defaults.persistentDomain(QStringLiteral("d")).has_value());
}

// A domain file that cannot be read, in a folder whose set-aside files tests look at. The
// clock's wall time is 2025-03-14 09:26:53 UTC, stamped in local time.
class DamagedDomainTest : public ::testing::Test {
protected:
    static constexpr auto domain = "app.tavelin.tavelin";

    QTemporaryDir folder;
    platform::ManualClock clock;
    std::shared_ptr<platform::SimSystemLog> log = std::make_shared<platform::SimSystemLog>();
    // Read at each move, so a test can switch failure on and off while the same `defaults` lives
    // on.
    bool moveFails = false;
    // Declared last because its environment takes `log`, the address of `clock` and a function
    // that reads `moveFails`; they must be built before it and outlive it.
    PlistUserDefaults defaults{
        folder.path(), QString::fromLatin1(domain),
        PlistUserDefaults::Environment{
            .log = log,
            .clock = &clock,
            .moveFile = [this](const QString& from, const QString& to, QString* error) {
                if (moveFails) {
                    *error = QStringLiteral("Permission denied");
                    return false;
                }
                // QFile::rename does not replace an existing file, so a name already taken makes
                // the move fail instead of losing what was set aside earlier.
                return QFile::rename(from, to);
            }}};

    QString file() const { return defaults.fileForDomain(QString::fromLatin1(domain)); }
    // Builds the name from the fixture's clock. Where local time is UTC it ends in
    // ".plist.broken-2025-03-14-092653", and `suffix` adds the "-2" of a second file in the same
    // second.
    QString setAsideName(const QString& suffix = {}) const
    {
        return QString::fromLatin1(domain) + QStringLiteral(".plist.broken-") +
               clock.wallNow().toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + suffix;
    }
    // Writes past the store and does not flush. A write of the store's that is still waiting could
    // land on top of these bytes, so call contents() or files() first.
    void store(const QByteArray& bytes) const
    {
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    // Flushes so that the file is up to date. One that cannot be opened reads as empty, so for
    // empty contents only files() tells whether it exists.
    QByteArray contents(const QString& name) const
    {
        platform::FileWriter::flushAll();
        QFile in(folder.path() + QLatin1Char('/') + name);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Hidden files are listed too, so a temporary file left behind would show up in the exact
    // comparisons.
    QStringList files() const
    {
        platform::FileWriter::flushAll();
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// A domain that held the user's language, damaged.
const QByteArray damagedDomain = [] {
    QByteArray data = *platform::PropertyList::encode(
        {{QStringLiteral("AppleLanguages"), QVariantList{QStringLiteral("fr")}}});
    // The trailer is the last 32 bytes of a binary property list, so 40 reach past it into what
    // comes before. The header stays, so the file still looks like a property list at its start.
    data.chop(40); // the offset table and trailer are gone
    return data;
}();

TEST_F(DamagedDomainTest, ReadingSetsTheFileAsideLogsItAndReadsAsNoDomain)
{
    // Damaged, not a property list, empty, and a property list whose root is not a dictionary.
    for (const QByteArray& bytes :
         {damagedDomain, QByteArray("not a property list"), QByteArray(),
          QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>")}) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        // The log runs on through all four rounds, so each one counts from here.
        const qsizetype errorsBefore = log->errors().size();
        store(bytes);
        EXPECT_FALSE(defaults.persistentDomain(QString::fromLatin1(domain)).has_value());
        EXPECT_FALSE(QFile::exists(file()));
        // The bytes must be kept exactly as found, for they may be all that is left of the
        // settings.
        EXPECT_EQ(contents(setAsideName()), bytes);
        ASSERT_EQ(log->errors().size(), errorsBefore + 1);
        EXPECT_EQ(
            log->errors().last(),
            QStringLiteral("Defaults domain app.tavelin.tavelin could not be read; kept as ") +
                setAsideName());
        EXPECT_EQ(log->entries().last().category, QStringLiteral("defaults"));
        // Read again: no domain, nothing more set aside.
        EXPECT_FALSE(defaults.contains(QStringLiteral("AppleLanguages")));
        // The exact list also covers the empty file, for which the comparison of contents above
        // would pass even if nothing had been kept.
        EXPECT_EQ(files(), QStringList{setAsideName()});
        EXPECT_EQ(log->errors().size(), errorsBefore + 1);
        // The clock stands still, so the next round needs this same name; left in place, the file
        // would push it on to "-2".
        QFile::remove(folder.path() + QLatin1Char('/') + setAsideName());
    }
}

TEST_F(DamagedDomainTest, WritingSetsTheFileAsideFirstAndNeverReplacesAnEarlierOne)
{
    store(damagedDomain);
    ASSERT_TRUE(defaults.setValue(QStringLiteral("tookOverOldDefaults"), true));
    // The write starts from an empty domain: only the new key is there, and nothing of the damaged
    // file is mixed in.
    EXPECT_EQ(defaults.persistentDomain(QString::fromLatin1(domain)),
              (QVariantMap{{QStringLiteral("tookOverOldDefaults"), true}}));
    EXPECT_EQ(contents(setAsideName()), damagedDomain);

    // Damaged again within the same second: a second name, the first file untouched.
    const QByteArray again = damagedDomain.left(20);
    // The call to contents() above has flushed the first write, so it cannot land over these
    // bytes.
    store(again);
    ASSERT_TRUE(
        defaults.setPersistentDomain({{QStringLiteral("k"), 1}}, QString::fromLatin1(domain)));
    EXPECT_EQ(contents(setAsideName()), damagedDomain);
    EXPECT_EQ(contents(setAsideName(QStringLiteral("-2"))), again);
    EXPECT_EQ(files(), (QStringList{QString::fromLatin1(domain) + QStringLiteral(".plist"),
                                    setAsideName(), setAsideName(QStringLiteral("-2"))}));
}

TEST_F(DamagedDomainTest, AFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    store(damagedDomain);
    moveFails = true;
    // Reading still answers "no domain" although the file stays where it is. The writes that
    // follow must report failure, since success would mean that the only copy had been replaced.
    EXPECT_FALSE(defaults.persistentDomain(QString::fromLatin1(domain)).has_value());
    EXPECT_FALSE(defaults.setValue(QStringLiteral("tookOverOldDefaults"), true));
    EXPECT_FALSE(defaults.setPersistentDomain({}, QString::fromLatin1(domain)));
    // The key may well stay in the file left in place: removing it is no success.
    EXPECT_FALSE(defaults.removeValue(QStringLiteral("AppleLanguages")));
    EXPECT_EQ(contents(QString::fromLatin1(domain) + QStringLiteral(".plist")), damagedDomain);
    ASSERT_FALSE(log->errors().isEmpty());
    // The text set by moveFile must reach the log, where it tells why the file is still in its
    // place.
    EXPECT_TRUE(log->errors().first().contains(QStringLiteral("Permission denied")));

    // Once it can be moved, the next read sets it aside.
    moveFails = false;
    EXPECT_TRUE(defaults.setValue(QStringLiteral("k"), 1));
    EXPECT_EQ(contents(setAsideName()), damagedDomain);
}

// {"a": "keep", "u": UID 1}, as found by fuzzing.
const QByteArray domainWithUid = QByteArray::fromHex(
    "62706c6973743030d20102030451615175546b6565708001080d0f111600000000000001010000000000000005"
    "00000000000000000000000000000018");

TEST_F(DamagedDomainTest, ValuesWithoutAQVariantFormAreKeptThroughKeyWrites)
{
    // The next write used to drop every key.
    store(domainWithUid);
    EXPECT_EQ(defaults.value(QStringLiteral("a")), QVariant(QStringLiteral("keep")));
    // The UID has no QVariant form, so reads act as if the key were absent, although the file
    // holds it.
    EXPECT_FALSE(defaults.contains(QStringLiteral("u")));
    ASSERT_TRUE(defaults.setValue(QStringLiteral("b"), QStringLiteral("new")));
    EXPECT_EQ(defaults.persistentDomain(QString::fromLatin1(domain)),
              (QVariantMap{{QStringLiteral("a"), QStringLiteral("keep")},
                           {QStringLiteral("b"), QStringLiteral("new")}}));
    const auto document = platform::PropertyList::decodeDocument(
        contents(QString::fromLatin1(domain) + QStringLiteral(".plist")));
    ASSERT_TRUE(document.has_value());
    EXPECT_TRUE(document->hasSkippedValues());
    // The bytes 80 01 are the UID as it stands in domainWithUid. Finding them shows that the value
    // itself came through the rewrite, not just a note that something was skipped.
    EXPECT_TRUE(contents(QString::fromLatin1(domain) + QStringLiteral(".plist"))
                    .contains(QByteArray::fromHex("8001")));
    // A value that reads skip is no damage: nothing is logged and nothing is set aside.
    EXPECT_TRUE(log->errors().isEmpty());
    EXPECT_EQ(files(), QStringList{QString::fromLatin1(domain) + QStringLiteral(".plist")});
}

TEST_F(DamagedDomainTest, RemovingAValueWithoutAQVariantFormRemovesItFromTheFile)
{
    store(domainWithUid);
    const QString file = QString::fromLatin1(domain) + QStringLiteral(".plist");
    // An absent key: nothing to do, the file stays as it is.
    EXPECT_TRUE(defaults.removeValue(QStringLiteral("never-there")));
    // Compared byte for byte: encoding the same values anew could already change the file.
    EXPECT_EQ(contents(file), domainWithUid);

    // The key the QVariant form skips: removed for real, the rest kept.
    ASSERT_TRUE(defaults.removeValue(QStringLiteral("u")));
    const auto document = platform::PropertyList::decodeDocument(contents(file));
    ASSERT_TRUE(document.has_value());
    EXPECT_FALSE(document->storesKey(QStringLiteral("u")));
    EXPECT_FALSE(document->hasSkippedValues());
    EXPECT_EQ(document->values(), (QVariantMap{{QStringLiteral("a"), QStringLiteral("keep")}}));
    EXPECT_TRUE(log->errors().isEmpty());
}

// Keys whose values reads show only in part (a dictionary or an array holding a UID, a UID as
// an XML file writes it, a key stored twice) go from the file as a whole.
TEST_F(DamagedDomainTest, RemovingAKeyReadOnlyInPartRemovesAllOfIt)
{
    // The dictionary is left open here; each XML case below adds its entries and then closes it.
    const QString xmlHead = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        "<key>a</key><string>keep</string>");
    // In each case "a" is an ordinary value that must survive, and the second member names the key
    // to remove. In the last case that key occurs twice, and removing just one entry would bring
    // the other to light.
    const std::pair<QByteArray, QString> cases[] = {
        // {"a": "keep", "d": {"x": UID 1}}
        {QByteArray::fromHex("62706c6973743030d20102030451615164546b656570d105065178800108"
                             "0d0f1116191b000000000000010100000000000000070000000000000000"
                             "000000000000001d"),
         QStringLiteral("d")},
        // {"a": "keep", "l": [UID 1]}
        {QByteArray::fromHex("62706c6973743030d2010203045161516c546b656570a1058001080d0f11"
                             "1618000000000000010100000000000000060000000000000000000000000000"
                             "001a"),
         QStringLiteral("l")},
        {(xmlHead + QStringLiteral("<key>u</key><dict><key>CF$UID</key><integer>1</integer>"
                                   "</dict></dict></plist>"))
             .toUtf8(),
         QStringLiteral("u")},
        {(xmlHead + QStringLiteral("<key>u</key><integer>1</integer><key>u</key>"
                                   "<string>x</string></dict></plist>"))
             .toUtf8(),
         QStringLiteral("u")},
    };
    const QString file = QString::fromLatin1(domain) + QStringLiteral(".plist");
    for (const auto& [bytes, key] : cases) {
        SCOPED_TRACE(key.toStdString());
        store(bytes);
        ASSERT_TRUE(defaults.removeValue(key));
        // contents() flushes, which also has to happen before the next round stores its bytes over
        // this file.
        const auto document = platform::PropertyList::decodeDocument(contents(file));
        ASSERT_TRUE(document.has_value());
        EXPECT_FALSE(document->storesKey(key));
        EXPECT_EQ(document->values(), (QVariantMap{{QStringLiteral("a"), QStringLiteral("keep")}}));
    }
    EXPECT_TRUE(log->errors().isEmpty());
}

TEST_F(PlistUserDefaultsTest, DatesKeepTheirValueThroughRepeatedKeyWrites)
{
    // Every key write rewrites the domain; a date must not move with it.
    PlistUserDefaults defaults(preferences(), QStringLiteral("d"));
    // The first two lie before 2001 and are stored as negative seconds, -86399.996 and -0.001; the
    // others are positive. Cutting off instead of rounding to the nearest millisecond could shift
    // a date on either side.
    const QList<QDateTime> dates{
        QDateTime(QDate(2000, 12, 31), QTime(0, 0, 0, 4), QTimeZone::utc()),
        QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()),
        QDateTime(QDate(2024, 2, 29), QTime(12, 0, 0, 7), QTimeZone::utc()),
        QDateTime(QDate(2024, 2, 29), QTime(12, 0, 0, 999), QTimeZone::utc())};
    for (qsizetype i = 0; i < dates.size(); ++i)
        ASSERT_TRUE(defaults.setValue(QStringLiteral("date%1").arg(i), dates[i]));
    // With these six writes and those of the three later dates, the first date has gone through
    // nine rewrites when it is compared.
    for (int write = 0; write < 6; ++write)
        ASSERT_TRUE(defaults.setValue(QStringLiteral("counter"), write));
    for (qsizetype i = 0; i < dates.size(); ++i)
        EXPECT_EQ(defaults.value(QStringLiteral("date%1").arg(i)).toDateTime(), dates[i]);
}

// A domain read once is kept; each way another program can change its file after that read
// must show on the next one.
TEST_F(PlistUserDefaultsTest, ChangesByAnotherProgramAfterAReadShowOnTheNextRead)
{
    const QString domain = QStringLiteral("NSGlobalDomain");
    const QVariantMap before{{QStringLiteral("flag"), true}};
    // Only a Boolean differs, so both maps encode to the same size and a change cannot be told
    // from the file's length.
    const QVariantMap after{{QStringLiteral("flag"), false}};
    // Writes `values` over the file in place (same file, same size), its time a second later.
    const auto writeInPlace = [](const QString& path, const QVariantMap& values) {
        const std::optional<QByteArray> data = platform::PropertyList::encode(values);
        QFile file(path);
        // ReadWrite does not truncate, so the old bytes are written over within the same file.
        if (!data || !file.open(QIODevice::ReadWrite))
            return false;
        const QDateTime modified = QFileInfo(path).lastModified();
        if (file.write(*data) != data->size())
            return false;
        file.resize(data->size());
        // Set after the writing, which would itself move the time to now. One second more than
        // before differs even where the file system keeps coarse times.
        return file.setFileTime(modified.addSecs(1), QFileDevice::FileModificationTime);
    };
    struct Case {
        const char* name;
        // Makes the change and tells whether it worked, so that a failed setup is not taken for a
        // change gone unnoticed. Each case uses the path or the other store as it needs.
        std::function<bool(const QString& path, PlistUserDefaults& other)> change;
        std::optional<QVariantMap> expected;
    };
    const Case cases[] = {
        {"written by another program",
         [&](const QString&, PlistUserDefaults& other) {
             return other.setPersistentDomain(after, domain);
         },
         after},
        {"rewritten in place",
         [&](const QString& path, PlistUserDefaults&) { return writeInPlace(path, after); },
         after},
        {"removed", [](const QString& path, PlistUserDefaults&) { return QFile::remove(path); },
         std::nullopt},
        {"damaged in place",
         [](const QString& path, PlistUserDefaults&) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    file.write("not a property list") > 0;
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that a removed or damaged file does not reach the next one.
        QTemporaryDir own;
        const QString folderPath = own.path() + QStringLiteral("/prefs");
        PlistUserDefaults reader(folderPath, QStringLiteral("reader"));
        PlistUserDefaults other(folderPath, QStringLiteral("other"));
        ASSERT_TRUE(other.setPersistentDomain(before, domain));
        platform::FileWriter::flushAll();
        ASSERT_EQ(reader.persistentDomain(domain), before);
        // The second read repeats the first with nothing changed, so a kept copy must give the
        // same answer before the change puts it to the test.
        ASSERT_EQ(reader.persistentDomain(domain), before);
        ASSERT_TRUE(c.change(reader.fileForDomain(domain), other));
        // Needed for the case that writes through `other`, whose change may still be waiting; the
        // other cases touch the file directly.
        platform::FileWriter::flushAll();
        EXPECT_EQ(reader.persistentDomain(domain), c.expected);
    }
}

TEST(UserDefaults, DomainNamesThatWouldLeaveTheFolderAreRefused)
{
    QTemporaryDir folder;
    PlistUserDefaults defaults(folder.path(), QStringLiteral("d"));
    // The name becomes part of a file name, so an empty one, one with a slash or one that starts
    // with a dot is refused, for reading as well as writing.
    for (const QString& name : {QString(), QStringLiteral("../escape"), QStringLiteral("a/b"),
                                QStringLiteral(".hidden")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(defaults.setPersistentDomain({{QStringLiteral("k"), 1}}, name));
        EXPECT_FALSE(defaults.persistentDomain(name).has_value());
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(UserDefaults, ValuesOutsideThePropertyListKindsAreRefused)
{
    MemoryUserDefaults defaults(QStringLiteral("d"));
    EXPECT_FALSE(defaults.setValue(QStringLiteral("point"), QPoint(1, 2)));
    // The list itself is a permitted kind, but it holds an invalid QVariant, so the check has to
    // go down into containers.
    EXPECT_FALSE(defaults.setValue(QStringLiteral("nested"), QVariantList{QVariant()}));
    EXPECT_FALSE(
        defaults.setPersistentDomain({{QStringLiteral("bad"), QPoint()}}, QStringLiteral("x")));
    EXPECT_FALSE(platform::PropertyList::encode({{QStringLiteral("bad"), QPoint()}}).has_value());
    // A refused value must leave no trace of its key.
    EXPECT_FALSE(defaults.contains(QStringLiteral("point")));
}

TEST(UserDefaults, MemoryDomainsAreSharedBetweenProgramsOfOneStore)
{
    // Both objects hold this one store, as two programs share one preferences folder, but each has
    // a standard domain of its own.
    auto store = std::make_shared<MemoryUserDefaults::DomainStore>();
    MemoryUserDefaults shell(QStringLiteral("app.tavelin.tavelin"), store);
    MemoryUserDefaults capture(QStringLiteral("app.tavelin.capture"), store);
    ASSERT_TRUE(
        shell.setValue(QStringLiteral("AppleLanguages"), QVariantList{QStringLiteral("fr")}));
    const auto shellDomain = capture.persistentDomain(QStringLiteral("app.tavelin.tavelin"));
    ASSERT_TRUE(shellDomain.has_value());
    EXPECT_EQ(shellDomain->value(QStringLiteral("AppleLanguages")).toStringList(),
              QStringList{"fr"});
    // Sharing the store does not merge the domains: a key set in the shell's domain does not show
    // among the capture program's own.
    EXPECT_FALSE(capture.contains(QStringLiteral("AppleLanguages")));
}

TEST(PropertyList, XmlAndBinaryFormsDecodeAlike)
{
    using platform::PropertyList::Format;
    // The XML form writes dates in whole seconds; the binary form (the one stored) keeps them.
    for (const auto& [format, dateResolutionMs] :
         {std::pair{Format::binary, 1}, std::pair{Format::xml, 1000}}) {
        const auto data = platform::PropertyList::encode(everyKind(), format);
        ASSERT_TRUE(data.has_value());
        const auto decoded = platform::PropertyList::decode(*data);
        ASSERT_TRUE(decoded.has_value());
        expectSameTree(everyKind(), *decoded, QStringLiteral("root"), dateResolutionMs);
    }
    // Empty input is no property list, which is not the same as an empty dictionary.
    EXPECT_FALSE(platform::PropertyList::decode(QByteArray()).has_value());
}

} // namespace
