/*
 * Checks the manifest that describes a recording take and the folder that keeps it on disk. The
 * manifest tests work in memory: a full JSON object is decoded, compared and encoded again, or
 * spoiled in one place to see the reason given. The folder tests create real takes under a test
 * root, then damage, replace or race the manifest file and look at what readers, writers and the
 * error log report. They share one starting manifest, so what is read back can be compared with
 * what was handed in. A last test, with a temporary folder of its own, covers the sweep of old
 * leftovers.
 */
#include "platform/sim/sim_system_log.h"
#include "recorder/recording_recovery.h"
#include "recorder/recording_take_folder.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

// A manifest that decodes, with every optional key, as a JSON object to spoil.
QJsonObject fullManifestObject()
{
    // The values are tied to the assertions of the round-trip test. "created" counts seconds from
    // the start of 2001 in UTC, so 787708800.5 is half a second into 18 December 2025. The second
    // part has no "end", which is how a part that is still open looks, and its "outputStart" of
    // 9.5 is the length of the first part, 20 - 10.5.
    return QJsonDocument::fromJson(R"({
        "version": 1, "state": "recording", "created": 787708800.5, "kind": "area",
        "source": "Built-in display", "format": "gif", "gifMaxWidth": 640,
        "timeline": {"parts": [{"start": 10.5, "end": 20, "outputStart": 0},
                               {"start": 30, "outputStart": 9.5}]},
        "length": 12.25, "style": "edit", "pointerTrack": true, "keys": false,
        "showCursor": true, "scale": 2, "fps": 60, "joinedSounds": ["sound", "microphone"],
        "camera": {"shape": "circle"}, "joinedCamera": 3.5,
        "pieces": ["video-00001-0.mov"], "savedTo": "/home/someone/Movies/Clip.mp4"
    })")
        .object();
}

// The permission bits of a file or folder.
unsigned modeOf(const QString& path)
{
    // The struct starts zeroed and the check does not end the test, so a path that cannot be
    // looked up gives mode 0, which also fails the caller's comparison. The mask drops the file
    // type bits and keeps the nine permission bits, so a private folder compares equal to plain
    // 0700.
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 0777U;
}

QByteArray bytesOf(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Decodes the full object, spot-checks the typed fields, then encodes it again. The comparison
// with the source object at the end also covers the keys that have no check of their own here,
// such as "camera" and "savedTo", so a new key belongs in fullManifestObject() too.
TEST(RecordingManifestTest, EveryFieldSurvivesARoundTrip)
{
    QString error;
    const std::optional<RecordingManifest> read =
        RecordingManifest::decode(bytesOf(fullManifestObject()), &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->state, RecordingManifest::State::recording);
    EXPECT_EQ(read->kind, RecordingKind::area);
    EXPECT_EQ(read->format, RecordingFormat::gif);
    EXPECT_EQ(read->created, QDateTime(QDate(2025, 12, 18), QTime(0, 0, 0, 500), Qt::UTC));
    ASSERT_EQ(read->timeline.size(), 2U);
    EXPECT_EQ(read->timeline[0], (RecordingManifest::TimelinePart{10.5, 20.0, 0}));
    // A missing "end" has to come back as no value. Read as 0 it would turn an open part into one
    // that ends before it starts.
    EXPECT_EQ(read->timeline[1], (RecordingManifest::TimelinePart{30, std::nullopt, 9.5}));
    EXPECT_EQ(read->style, RecordingStyle::edit);
    EXPECT_EQ(read->fps, 60);
    EXPECT_EQ(read->joinedSounds, (QStringList{"sound", "microphone"}));
    EXPECT_EQ(read->pieces, QStringList{"video-00001-0.mov"});

    const QByteArray written = read->encode();
    // The encoded manifest is a single line of text.
    EXPECT_FALSE(written.contains('\n'));
    // Both sides are compared as parsed objects, so neither the order of the keys nor the way a
    // number is spelled matters, only that the same keys hold the same values.
    EXPECT_EQ(QJsonDocument::fromJson(written).object(), fullManifestObject());
    // Decoding what was just written must give an equal manifest. The null argument shows that a
    // caller who does not want the reason may leave it out.
    EXPECT_EQ(RecordingManifest::decode(written, nullptr), read);
}

// Optional values that are unknown at the start, such as the length or the pieces, must be absent
// from the JSON, not written as null or zero. A reader can then tell "not known yet" from a real
// value.
TEST(RecordingManifestTest, ANewTakesManifestLeavesOutWhatItDoesNotKnow)
{
    RecordingPrefs prefs;
    prefs.format = RecordingFormat::gif;
    prefs.gifMaxWidth = 480;
    prefs.showCursor = false;
    const QDateTime created(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const RecordingManifest manifest = RecordingManifest::starting(
        prefs, RecordingKind::window, QStringLiteral("Terminal"), created);
    const QJsonObject object = QJsonDocument::fromJson(manifest.encode()).object();
    // QJsonObject gives its keys in sorted order, so the expected list is alphabetical. A new key
    // that a starting manifest writes has to be added at its sorted place.
    EXPECT_EQ(object.keys(), (QStringList{"created", "format", "gifMaxWidth", "kind", "showCursor",
                                          "source", "state", "timeline", "version"}));
    EXPECT_EQ(object.value("state").toString(), QStringLiteral("recording"));
    EXPECT_EQ(object.value("format").toString(), QStringLiteral("gif"));
    EXPECT_EQ(object.value("gifMaxWidth").toInt(), 480);
    // The fallback is true on purpose: if the key were missing, toBool would give true and the
    // check would fail, so only a written false passes.
    EXPECT_FALSE(object.value("showCursor").toBool(true));
    // The time line is a required key, so a take that has no part yet still writes it, with an
    // empty list. Without it the decode below would be refused.
    EXPECT_EQ(object.value("timeline").toObject(), (QJsonObject{{"parts", QJsonArray()}}));
    EXPECT_EQ(RecordingManifest::decode(manifest.encode(), nullptr), manifest);
}

// Each row spoils one thing in a fresh full manifest and states what the decoder must say.
// Required keys must be there with the right type and a known value; optional keys may be absent
// or null, but one that is present with a wrong type still refuses the whole manifest.
TEST(RecordingManifestTest, DecodingIsStrict)
{
    struct Case {
        const char* name;
        // Changes the object in place before it is turned into bytes. The helpers below build
        // these functions, and a row with special needs brings its own lambda.
        std::function<void(QJsonObject&)> spoil;
        // Empty: it decodes. Else a part of the reason.
        const char* error;
    };
    // The returned function keeps only the pointer to the key, which is enough because the rows
    // pass string literals, and those live as long as the program.
    const auto without = [](const char* key) {
        return [key](QJsonObject& object) { object.remove(QLatin1String(key)); };
    };
    const auto with = [](const char* key, QJsonValue value) {
        return [key, value](QJsonObject& object) { object.insert(QLatin1String(key), value); };
    };
    // Replaces the whole time line by one that has just this part, so an error can only come from
    // the part given. For example, {"start": 0} alone lacks "outputStart" and is refused for that.
    const auto part = [](QJsonObject value) {
        return [value](QJsonObject& object) {
            object.insert("timeline", QJsonObject{{"parts", QJsonArray{value}}});
        };
    };
    // Some rows mark a boundary. Null counts as missing for "state", which is required, but is
    // accepted for "length", which is not. "MP4" in capitals is an unknown value. 1.5 and 29.97
    // are numbers but not integers, and 1e300 is a number that no date can hold, so it gets a
    // reason other than "not a number".
    const std::vector<Case> cases{
        {"an extra key", with("colour", "blue"), ""},
        {"a null optional key", with("length", QJsonValue::Null), ""},
        {"no optional keys",
         [](QJsonObject& object) {
             // These are the keys a manifest may lack, removed together to show that none of them
             // is needed by another. A key that becomes required has to leave this list and get a
             // "no ..." row of its own.
             for (const char* key :
                  {"length", "style", "pointerTrack", "keys", "showCursor", "scale", "fps",
                   "joinedSounds", "camera", "joinedCamera", "pieces", "savedTo"})
                 object.remove(QLatin1String(key));
         },
         ""},
        {"no version", without("version"), "\"version\" is missing"},
        {"no state", without("state"), "\"state\" is missing"},
        {"no created", without("created"), "\"created\" is missing"},
        {"no kind", without("kind"), "\"kind\" is missing"},
        {"no source", without("source"), "\"source\" is missing"},
        {"no format", without("format"), "\"format\" is missing"},
        {"no gifMaxWidth", without("gifMaxWidth"), "\"gifMaxWidth\" is missing"},
        {"no timeline", without("timeline"), "\"timeline\" is missing"},
        {"a null state", with("state", QJsonValue::Null), "\"state\" is missing"},
        {"state paused", with("state", "paused"), "\"state\" has the unknown value \"paused\""},
        {"kind as a number", with("kind", 1), "\"kind\" is not a text"},
        {"format MP4", with("format", "MP4"), "\"format\" has the unknown value"},
        {"version 1.5", with("version", 1.5), "\"version\" is not an integer"},
        {"created as text", with("created", "today"), "\"created\" is not a number"},
        {"created past every date", with("created", 1e300), "\"created\" is not a date"},
        {"source as a list", with("source", QJsonArray()), "\"source\" is not a text"},
        {"timeline as a list", with("timeline", QJsonArray()), "\"timeline\" is not an object"},
        {"timeline without parts", with("timeline", QJsonObject()), "\"parts\" is missing"},
        {"parts as an object", with("timeline", QJsonObject{{"parts", QJsonObject()}}),
         "\"parts\" is not a list"},
        {"a part that is a number", with("timeline", QJsonObject{{"parts", QJsonArray{1}}}),
         "part 0 is not an object"},
        {"a part without start", part({{"outputStart", 0}}), "\"start\" is missing"},
        {"a part without outputStart", part({{"start", 0}}), "\"outputStart\" is missing"},
        {"a part whose end is text", part({{"start", 0}, {"end", "x"}, {"outputStart", 0}}),
         "\"end\" is not a number"},
        {"style unknown", with("style", "fancy"), "\"style\" has the unknown value"},
        {"fps 29.97", with("fps", 29.97), "\"fps\" is not an integer"},
        {"showCursor as text", with("showCursor", "yes"), "\"showCursor\" is not true or false"},
        {"joinedSounds with a number", with("joinedSounds", QJsonArray{1}),
         "\"joinedSounds\" is not a list of texts"},
        {"camera as text", with("camera", "round"), "\"camera\" is not an object"},
        {"pieces as text", with("pieces", "video-00001-0.mov"), "\"pieces\" is not a list"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Built anew for each row, so that the damage of one row does not reach the next.
        QJsonObject object = fullManifestObject();
        testCase.spoil(object);
        QString error;
        const std::optional<RecordingManifest> read =
            RecordingManifest::decode(bytesOf(object), &error);
        if (*testCase.error == '\0') {
            EXPECT_TRUE(read) << error.toStdString();
        } else {
            EXPECT_FALSE(read);
            // Only a part of the reason is compared, which leaves the wording around it free to
            // change. If the decoder accepted the bytes by mistake, the reason would be empty and
            // this check would fail as well.
            EXPECT_TRUE(error.contains(QLatin1String(testCase.error))) << error.toStdString();
        }
    }
    // Input that holds no object at all: nothing, an object cut off after its first key, a list,
    // and a bare null. Each must be refused with some reason, so that a caller has something to
    // report.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("{\"version\": 1,"), QByteArray("[1, 2]"), QByteArray("null")}) {
        QString error;
        EXPECT_FALSE(RecordingManifest::decode(bytes, &error)) << bytes.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// Supplies the folder tests with takes below the simulated desktop's root() and with the error
// lines of its system log, so a test can check both the disk and what was reported.
class RecordingTakeFolderTest : public testing_support::SimDesktopTest {
protected:
    QString parent() const { return root() + QStringLiteral("/Support/Recordings in progress"); }

    // A failed create is recorded here but does not stop the test, as a helper that returns a
    // value cannot use ASSERT. Callers therefore check the pointer themselves before they use it.
    std::unique_ptr<RecordingTakeFolder> make()
    {
        QString error;
        auto take = RecordingTakeFolder::create(parent(), manifest_, &error);
        EXPECT_TRUE(take) << error.toStdString();
        return take;
    }

    // Keeps the order of the log, so a test can tell the first failure from the second by
    // position.
    QStringList errorLines()
    {
        QStringList lines;
        for (const auto& entry : desktop().systemLog().entries()) {
            if (entry.type == platform::SystemLog::Type::error)
                lines << entry.message;
        }
        return lines;
    }

    // The values are fixed, the creation time included, so what is read back from disk can be
    // compared for full equality with this one.
    RecordingManifest manifest_ = RecordingManifest::starting(
        RecordingPrefs(), RecordingKind::screen, QStringLiteral("Display 1"),
        QDateTime(QDate(2026, 12, 17), QTime(23, 0), Qt::UTC));
};

TEST_F(RecordingTakeFolderTest, ANewTakeIsAPrivateFolderWithItsManifest)
{
    const auto take = make();
    ASSERT_TRUE(take);
    const QFileInfo folder(take->path());
    EXPECT_EQ(folder.absolutePath(), parent());
    // The name is an identifier of 8, three times 4, and 12 hexadecimal digits, in capitals and
    // without braces. The anchors make sure that nothing stands before or after it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(folder.fileName())
                    .hasMatch())
        << folder.fileName().toStdString();
    // Only the owner may enter the folder or read the manifest. The modes are compared exactly, so
    // a wider right for group or others fails, and so does a missing right for the owner.
    EXPECT_EQ(modeOf(take->path()), 0700U);
    EXPECT_EQ(modeOf(take->path() + QStringLiteral("/session.json")), 0600U);
    // Hidden entries are listed too, because the manifest's temporary files have names that start
    // with a dot. One left behind by the first write would show up here.
    EXPECT_EQ(QDir(take->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"session.json"});

    QString error;
    const std::optional<RecordingManifest> read =
        RecordingTakeFolder::readManifest(take->path(), &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(*read, manifest_);
    EXPECT_EQ(read->state, RecordingManifest::State::recording);
    EXPECT_TRUE(read->timeline.empty());
    EXPECT_FALSE(read->length);

    // Two takes never share a folder.
    const auto second = make();
    ASSERT_TRUE(second);
    // Both takes come from the same manifest with the same creation time, so the folder name
    // cannot be derived from those alone.
    EXPECT_NE(second->path(), take->path());
    // A piece name is made of the track, the number padded to five digits and the start in
    // nanoseconds: number 3 at 10 seconds gives 00003 and 10 x 1,000,000,000.
    EXPECT_EQ(second->piecePath(RecordingTakeTrack::microphone, 3, 10),
              second->path() + QStringLiteral("/microphone-00003-10000000000.mov"));
}

// A regular file stands where a parent folder would be needed, so making "file/takes" fails
// whatever rights the user has. The error must contain the path of the obstacle, and no take is
// returned.
TEST_F(RecordingTakeFolderTest, AFolderThatCannotBeMadeGivesNoTake)
{
    QFile blocker(root() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(RecordingTakeFolder::create(blocker.fileName() + QStringLiteral("/takes"),
                                             manifest_, &error));
    EXPECT_TRUE(error.contains(blocker.fileName())) << error.toStdString();
}

// Goes through the ways in which session.json can be unusable. The messages fall into two kinds
// that both start with the file's path: "is damaged" when the bytes were read but do not decode,
// and "cannot be read" when there is no acceptable file to take bytes from.
TEST_F(RecordingTakeFolderTest, ADamagedManifestIsNamedInTheError)
{
    const auto take = make();
    ASSERT_TRUE(take);
    const QString file = take->path() + QStringLiteral("/session.json");
    struct Case {
        const char* name;
        QByteArray content;
        const char* reason;
    };
    // The first row keeps 40 bytes, which ends inside the object. The second replaces the quoted
    // word, quotes included, so it hits the state's value and leaves valid JSON, which must give
    // the decoder's own reason behind the path.
    const Case cases[] = {
        {"cut short", manifest_.encode().left(40), "is damaged: it is not JSON"},
        {"state paused", manifest_.encode().replace("\"recording\"", "\"paused\""),
         "is damaged: the key \"state\" has the unknown value \"paused\""},
        {"empty", QByteArray(), "is damaged"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QFile spoilt(file);
        // Truncating matters because the new content may be shorter than the old. Without it the
        // tail of the previous manifest would stay behind the new bytes, and the empty row would
        // not be empty.
        ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        spoilt.write(testCase.content);
        spoilt.close();
        QString error;
        EXPECT_FALSE(RecordingTakeFolder::readManifest(take->path(), &error));
        EXPECT_TRUE(error.startsWith(file + QLatin1Char(' '))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(testCase.reason))) << error.toStdString();
        // Opening an existing take depends on its manifest, so a folder whose manifest is damaged
        // gives no take either.
        EXPECT_FALSE(RecordingTakeFolder::open(take->path(), nullptr));
    }

    QFile::remove(file);
    QString error;
    EXPECT_FALSE(RecordingTakeFolder::readManifest(take->path(), &error));
    EXPECT_TRUE(error.startsWith(file + QStringLiteral(" cannot be read"))) << error.toStdString();

    // What is not a regular file within the cap is refused at once: a FIFO is never waited on
    // (nor by the recovery's look at the take), a link never followed.
    const QString elsewhere = root() + QStringLiteral("/elsewhere.json");
    // The link's target holds a valid manifest. If the reader followed the link it would succeed,
    // so a refusal can only be due to the link itself.
    QFile good(elsewhere);
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(manifest_.encode());
    good.close();
    struct Place {
        const char* name;
        // Puts the odd entry at the manifest's path and tells whether that worked, so that a
        // failed setup is not mistaken for a refused read.
        std::function<bool()> make;
        const char* reason;
    };
    const Place places[] = {
        {"fifo", [&] { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; }, "not a regular file"},
        {"link", [&] { return QFile::link(elsewhere, file); }, "link"},
        {"oversized",
         [&] {
             // The padding is as long as the cap, so manifest and padding together exceed it by
             // the manifest's own length. Spaces after an object are still valid JSON, which
             // leaves the size as the only ground for refusal. The file is closed, and so written
             // out, when the lambda returns.
             QFile big(file);
             return big.open(QIODevice::WriteOnly) &&
                    big.write(manifest_.encode() + QByteArray(RecordingTakeFolder::largestManifest, ' ')) > 0;
         },
         "larger than"},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // Clears the place for the next entry. Removing a link takes away the link and not its
        // target, and in the first round there is nothing to remove, so the result is not checked.
        QFile::remove(file);
        ASSERT_TRUE(place.make());
        EXPECT_FALSE(RecordingTakeFolder::readManifest(take->path(), &error));
        EXPECT_TRUE(error.startsWith(file + QStringLiteral(" cannot be read"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(place.reason))) << error.toStdString();
        EXPECT_FALSE(RecordingRecovery::canRecover(take->path()));
    }
}

// Makes the write fail in two ways in other folders and checks three things: the caller gets an
// error, the log gets one line per failure, and neither a half-made file nor a new folder is left.
TEST_F(RecordingTakeFolderTest, AFailedWriteKeepsTheOldManifestAndSaysSo)
{
    const auto take = make();
    ASSERT_TRUE(take);
    const QString file = take->path() + QStringLiteral("/session.json");
    // The bytes are kept as they are, not decoded, so that even a rewrite with equal meaning but
    // other bytes would be noticed at the end.
    const QByteArray before = [&] {
        QFile read(file);
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        return read.readAll();
    }();

    // The folder is gone: nothing can be written, and nothing is left behind.
    const QString gone = root() + QStringLiteral("/gone");
    QString error;
    EXPECT_FALSE(RecordingTakeFolder::writeManifest(manifest_, gone, &error));
    EXPECT_FALSE(QFileInfo::exists(gone));

    // A folder in the manifest's place cannot be replaced: the temporary file goes again.
    const QString blocked = root() + QStringLiteral("/blocked");
    // The inner folder keeps "session.json" from being empty. A file cannot be renamed over a
    // folder, so the write gets as far as its temporary file and then fails at the last step.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/session.json/inside")));
    EXPECT_FALSE(RecordingTakeFolder::writeManifest(manifest_, blocked, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be replaced"))) << error.toStdString();
    EXPECT_EQ(QDir(blocked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"session.json"});
    const QStringList errors = errorLines();
    // One line for each of the two failed writes, which also means that creating the take logged
    // no error. The size is asserted first because the next line reads the second entry.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("Recording manifest not written: ")));

    // The take's own file is untouched by those.
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

// One thread reads the manifest again and again while this one rewrites it 100 times. It works
// only if a new manifest takes the old one's place in a single step, so that a reader finds either
// the old or the new text.
TEST_F(RecordingTakeFolderTest, ReadersNeverSeeAHalfWrittenManifest)
{
    const auto take = make();
    ASSERT_TRUE(take);
    const QString folder = take->path();
    std::atomic<bool> writing = true;
    std::atomic<int> reads = 0;
    std::atomic<int> damaged = 0;
    // Between this line and the join there is no ASSERT: leaving the test early would destroy a
    // thread that is still joinable, which ends the whole program. The counters are atomic because
    // both threads use them.
    std::thread reader([&] {
        // At least a few reads even when the writer ends first.
        while (writing || reads < 20) {
            QString error;
            if (!RecordingTakeFolder::readManifest(folder, &error))
                ++damaged;
            ++reads;
        }
    });
    for (int change = 1; change <= 100; ++change) {
        // Manifests of different lengths, so a torn read would not decode.
        take->updateManifest([change](RecordingManifest& manifest) {
            // The number of parts runs from 0 to 16 and the length of the source from 0 to 28. As
            // 17 and 29 have no common factor, the pair does not repeat within the 100 changes.
            manifest.timeline.assign(static_cast<std::size_t>(change % 17),
                                     RecordingManifest::TimelinePart{1.0 * change, 2.0, 0.5});
            manifest.source = QString(change % 29, QLatin1Char('x'));
        });
    }
    // Has to come before the join, as the reader goes on for as long as this is true.
    writing = false;
    reader.join();
    EXPECT_EQ(damaged, 0);
    EXPECT_GE(reads, 20);
    // Only the manifest is there: no temporary file was left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"session.json"});
    const std::optional<RecordingManifest> last =
        RecordingTakeFolder::readManifest(folder, nullptr);
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, take->manifest());
    // The last change is number 100, and 100 % 29 is 13, so the file must end with a source of 13
    // letters. This shows that the final update reached the disk and not only the copy in memory.
    EXPECT_EQ(last->source, QString(100 % 29, QLatin1Char('x')));
}

// A piece enters the manifest once it is reported as finished. The test reports good pieces, one
// of them twice, and then paths that must be refused without changing the list.
TEST_F(RecordingTakeFolderTest, FinishedPiecesAreNamedInTheManifest)
{
    const auto take = make();
    ASSERT_TRUE(take);
    const QString first = take->piecePath(RecordingTakeTrack::video, 1, 0);
    const QString second = take->piecePath(RecordingTakeTrack::sound, 1, 0);
    for (const QString& path : {first, second}) {
        QFile piece(path);
        ASSERT_TRUE(piece.open(QIODevice::WriteOnly));
        // Four bytes are enough here: the call accepts a file that is not a playable movie.
        piece.write("moov");
    }
    QString error;
    EXPECT_TRUE(take->pieceFinished(first, &error)) << error.toStdString();
    EXPECT_TRUE(take->pieceFinished(second, &error)) << error.toStdString();
    // Reporting a piece again succeeds but does not list it twice, so the names stay in the order
    // of their first report: video, then sound.
    EXPECT_TRUE(take->pieceFinished(first, &error)) << error.toStdString();
    const QStringList named{"video-00001-0.mov", "sound-00001-0.mov"};
    EXPECT_EQ(take->manifest().pieces, named);
    EXPECT_EQ(RecordingTakeFolder::readManifest(take->path(), nullptr)->pieces, named);

    // Pieces that are not on disk or not this take's are refused and never named.
    struct Case {
        const char* name;
        QString path;
    };
    const Case refused[] = {
        {"missing", take->piecePath(RecordingTakeTrack::video, 2, 10)},
        {"not a piece name", take->path() + QStringLiteral("/notes.mov")},
        {"another folder", root() + QStringLiteral("/video-00003-20000000000.mov")},
    };
    // The file in the other folder is made so that it is refused for its place and not for being
    // absent. The index 2 ties this to the order of the rows above.
    QFile outside(refused[2].path);
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    for (const Case& testCase : refused) {
        SCOPED_TRACE(testCase.name);
        error.clear();
        EXPECT_FALSE(take->pieceFinished(testCase.path, &error));
        EXPECT_TRUE(error.contains(testCase.path)) << error.toStdString();
    }
    EXPECT_EQ(RecordingTakeFolder::readManifest(take->path(), nullptr)->pieces, named);

    // pieces() groups them by track. The lookup with at() throws if a track is missing, so the
    // test fails then too, instead of reading an empty entry.
    const auto pieces = take->pieces();
    EXPECT_EQ(pieces.at(RecordingTakeTrack::video).size(), 1U);
    EXPECT_EQ(pieces.at(RecordingTakeTrack::sound).size(), 1U);

    take->remove();
    EXPECT_FALSE(QFileInfo::exists(take->path()));
}

TEST_F(RecordingTakeFolderTest, TakesGoIntoTheSupportFolder)
{
    EXPECT_EQ(RecordingTakeFolder::inProgressFolder(),
              PrefsStore::supportDirectory() + QStringLiteral("/Recordings in progress"));
    // The support folder lies below the test's root, so takes made through this path stay within
    // the test's own files.
    EXPECT_TRUE(RecordingTakeFolder::inProgressFolder().startsWith(root()));
}

} // namespace

namespace {

// The first take of a program run sweeps what takes cut off before it left: only the take
// writer's temporary files by their exact names, only those older than the program.
TEST(RecordingTakeFolderSweepTest, TheFirstTakeSweepsOnlyOldTemporaryFilesOfTheTakeWriter)
{
    QTemporaryDir root;
    const QString parent = QDir(root.path()).filePath("Recordings in progress");
    // The folder's name does not have the full form of a take's identifier, yet its leftovers are
    // swept: the names of the files decide, not the name of their folder.
    const QString take = QDir(parent).filePath("0F6C1D2A-OLD");
    ASSERT_TRUE(QDir().mkpath(take));
    const QDateTime old = RecordingTakeFolder::programStart().addSecs(-3600);
    struct Case {
        const char* name;
        bool old;
        bool swept;
    };
    // The rows pair near misses. A manifest's temporary name ends in exactly six characters, so
    // seven are left alone. Only the video and camera forms of ".next-" count, not the sound one.
    // Finished pieces and the manifest stay however old they are, and the last row has a matching
    // name but is dated 60 seconds after the program's start.
    const Case cases[] = {
        {".session.json.a1B2c3", true, true},
        {".next-video.mov", true, true},
        {".next-camera.mov", true, true},
        {".session.json.a1B2c3d", true, false},
        {".next-sound.mov", true, false},
        {"video-00001-0.mov", true, false},
        {"session.json", true, false},
        {".session.json.Zz9Zz9", false, false},
    };
    for (const Case& c : cases) {
        QFile file(QDir(take).filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left");
        // The bytes must be on disk before the time is set. A write that waited until the file is
        // closed would set the modification time to now and make an old file look new.
        ASSERT_TRUE(file.flush());
        if (c.old)
            ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        else
            ASSERT_TRUE(file.setFileTime(RecordingTakeFolder::programStart().addSecs(60), QFileDevice::FileModificationTime));
    }
    // A link of a leftover's name is not followed, and what it leads to stays.
    const QString outside = QDir(root.path()).filePath("outside.mov");
    QFile(outside).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(outside, QDir(take).filePath(".next-video.mov.link")));

    RecordingManifest manifest = RecordingManifest::starting(RecordingPrefs{}, RecordingKind::screen,
                                                             QStringLiteral("Screen"), QDateTime::currentDateTimeUtc());
    QString error;
    // This is the create that sweeps, and it does so in the parent's other take folder, not in the
    // folder it has just made. The old files must therefore all be in place before it.
    ASSERT_TRUE(RecordingTakeFolder::create(parent, manifest, &error)) << error.toStdString();
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(QDir(take).filePath(c.name)), !c.swept) << c.name;
    EXPECT_TRUE(QFileInfo::exists(outside));
    // Only the first take of the run sweeps: a later leftover is the running program's own.
    QFile(QDir(take).filePath(".next-video.mov")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(RecordingTakeFolder::create(parent, manifest, &error));
    EXPECT_TRUE(QFileInfo::exists(QDir(take).filePath(".next-video.mov")));
}

} // namespace
