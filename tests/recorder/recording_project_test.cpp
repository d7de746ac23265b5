/*
 * Checks how a recording project and its package folder are stored, read back and refused when
 * malformed, and how the raw pointer log becomes the pointer and key tracks. The document tests
 * start from completeProject(), change its JSON or its fields, and look at what decode() and
 * isComplete() make of it. The package tests work on a real folder inside a temporary directory,
 * so that links, locks and disk blocks are those of the file system. The log tests feed entries
 * through decoding and then through a time line of two parts, and the last tests look up positions
 * in the finished track.
 */
#include "recorder/recording_package.h"
#include "recorder/recording_pointer_log.h"
#include "recorder/recording_pointer_tracks.h"
#include "recorder/recording_project.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A complete project as the builder makes one.
RecordingProject completeProject()
{
    // The screen track must stay first: other tests erase tracks.begin() to get a project without
    // a screen, or rename tracks[0].file. The 250 ms in the creation time make a format that keeps
    // only whole seconds fail the round trips.
    RecordingProject project;
    project.created = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 250), Qt::UTC);
    project.source = QStringLiteral("Display 1");
    project.width = 1920;
    project.height = 1080;
    project.duration = 12.5;
    project.tracks = {{RecordingProject::Track::Kind::screen, "recording.mov", 0, 0, {}},
                      {RecordingProject::Track::Kind::sound, "recording.mov", 0, 0, {}}};
    return project;
}

QJsonObject storedObject(const RecordingProject& project)
{
    // The optional is dereferenced unchecked, so this is only for projects that convert, such as
    // completeProject(), whose numbers are all finite.
    return *project.toJson();
}

QByteArray projectBytesOf(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// How a stored project.json is changed before it is read, and what the reading gives.
struct StoredCase {
    // Becomes the end of the test's name, where GoogleTest takes only letters, digits and
    // underscores, and it must be unique within the suite.
    const char* name;
    std::function<void(QJsonObject&)> change;
    bool loads;
    // Left empty by the cases that are expected not to load, as there is no project to look at.
    std::function<void(const RecordingProject&)> check;
};

class StoredProjectTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredProjectTest, DecodesOverTheDefaults)
{
    // The starting point is a document that loads, so the outcome of a case comes down to its one
    // change.
    QJsonObject stored = storedObject(completeProject());
    GetParam().change(stored);
    const std::optional<RecordingProject> project = RecordingProject::decode(projectBytesOf(stored));
    ASSERT_EQ(project.has_value(), GetParam().loads);
    // Calling an empty std::function throws, hence the test for a check as well as for a project.
    if (project && GetParam().check)
        GetParam().check(*project);
}

QJsonObject withEditPart(QJsonObject stored, const QString& part, const QJsonValue& value)
{
    // toObject() gives a copy, so the changed edits have to be put back into the stored object;
    // changing the copy alone would leave the document as it was.
    QJsonObject edits = stored.value("edits").toObject();
    edits.insert(part, value);
    stored.insert("edits", edits);
    return stored;
}

// The cases follow one rule: a key that is absent takes its default, while a key that is present
// with the wrong type or an unknown kind fails the whole document instead of falling back. An
// unknown extra key does no harm.
INSTANTIATE_TEST_SUITE_P(
    Keys, StoredProjectTest,
    ::testing::Values(
        StoredCase{"missingEdits", [](QJsonObject& o) { o.remove("edits"); }, true,
                   [](const RecordingProject& p) { EXPECT_EQ(p.edits, RecordingProject::defaultEdits()); }},
        StoredCase{"missingOneEditPart",
                   [](QJsonObject& o) {
                       // One part gets a value that is not the default and another is removed.
                       // This tells filling in the missing part apart from replacing all the edits
                       // with the defaults, which would lose the one zoom.
                       o = withEditPart(o, "zoom", QJsonObject{{"zooms", QJsonArray{1}}});
                       QJsonObject edits = o.value("edits").toObject();
                       edits.remove("captions");
                       o.insert("edits", edits);
                   },
                   true,
                   [](const RecordingProject& p) {
                       EXPECT_EQ(p.edits.value("zoom").toObject().value("zooms").toArray().size(), 1);
                       EXPECT_EQ(p.edits.value("captions"), QJsonObject());
                   }},
        StoredCase{"otherVersionKept", [](QJsonObject& o) { o.insert("version", 7); }, true,
                   [](const RecordingProject& p) {
                       // The number read is kept and written again, so loading and saving doesn't
                       // relabel a document that carries another version.
                       EXPECT_EQ(p.version, 7);
                       EXPECT_EQ(p.toJson()->value("version").toInt(), 7);
                   }},
        StoredCase{"nullPointerFile", [](QJsonObject& o) { o.insert("pointerFile", QJsonValue::Null); },
                   true,
                   [](const RecordingProject& p) {
                       // Null counts as unset here, unlike null for "edits" or "duration", which
                       // fails the reading. When written again the key is left out, not stored as
                       // null.
                       EXPECT_FALSE(p.pointerFile);
                       EXPECT_FALSE(p.toJson()->contains("pointerFile"));
                   }},
        StoredCase{"unknownKeyDropped", [](QJsonObject& o) { o.insert("later", 1); }, true,
                   [](const RecordingProject& p) { EXPECT_FALSE(p.toJson()->contains("later")); }},
        StoredCase{"trackWithoutIndexAndStart",
                   [](QJsonObject& o) { o.insert("tracks", QJsonArray{QJsonObject{{"kind", "screen"}, {"file", "a.mov"}}}); },
                   true,
                   [](const RecordingProject& p) {
                       // The size is asserted because tracks[0] on an empty list would be
                       // undefined behaviour. ASSERT returns from this lambda only, which is
                       // enough to skip the two lines below.
                       ASSERT_EQ(p.tracks.size(), 1u);
                       EXPECT_EQ(p.tracks[0].index, 0);
                       EXPECT_EQ(p.tracks[0].start, 0);
                   }},
        StoredCase{"widthAsText", [](QJsonObject& o) { o.insert("width", "1920"); }, false, {}},
        StoredCase{"widthAsFraction", [](QJsonObject& o) { o.insert("width", 1920.5); }, false, {}},
        StoredCase{"editsNull", [](QJsonObject& o) { o.insert("edits", QJsonValue::Null); }, false, {}},
        StoredCase{"durationNull", [](QJsonObject& o) { o.insert("duration", QJsonValue::Null); }, false, {}},
        StoredCase{"tracksAsObject", [](QJsonObject& o) { o.insert("tracks", QJsonObject()); }, false, {}},
        StoredCase{"trackOfUnknownKind",
                   [](QJsonObject& o) { o.insert("tracks", QJsonArray{QJsonObject{{"kind", "video"}, {"file", "a.mov"}}}); },
                   false, {}},
        StoredCase{"trackWithoutFile",
                   [](QJsonObject& o) { o.insert("tracks", QJsonArray{QJsonObject{{"kind", "screen"}}}); }, false, {}},
        StoredCase{"unknownRecordingKind", [](QJsonObject& o) { o.insert("kind", "printer"); }, false, {}},
        StoredCase{"editPartAsNumber", [](QJsonObject& o) { o = withEditPart(o, "canvas", 3); }, false, {}},
        StoredCase{"clipsAsObject", [](QJsonObject& o) { o = withEditPart(o, "clips", QJsonObject()); }, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordingProjectDocument, AnEmptyObjectIsTheDefaultMadeAtLoading)
{
    // QDateTime counts whole milliseconds; one millisecond of slack keeps the comparison from
    // failing on rounding between the two readings of the clock.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    const std::optional<RecordingProject> project = RecordingProject::decode("{}");
    ASSERT_TRUE(project);
    EXPECT_GE(project->created, before);
    // Loading and being complete are separate questions: "{}" decodes, yet without size, duration
    // and screen track it is no finished recording.
    EXPECT_FALSE(project->isComplete());
    EXPECT_EQ(project->edits, RecordingProject::defaultEdits());
}

TEST(RecordingProjectDocument, WhatIsNotAnObjectYieldsNothing)
{
    // Two are valid JSON but no object, one is cut short and one has no bytes at all; decode()
    // answers them alike with an empty optional.
    for (const QByteArray& bytes : {QByteArray("[]"), QByteArray("3"), QByteArray("{"), QByteArray("")})
        EXPECT_FALSE(RecordingProject::decode(bytes)) << bytes.toStdString();
}

TEST(RecordingProjectDocument, CompletenessBounds)
{
    // The rows sit on both sides of the limits: a width of 32768 passes and 32769 doesn't, a
    // duration of 9,999,999.5 passes and 10,000,000 doesn't. Zero fails for either, so both ranges
    // leave out their lower end.
    const struct {
        qint64 width;
        double duration;
        bool screen;
        bool complete;
    } cases[] = {
        {32768, 10, true, true},          {32769, 10, true, false},
        {0, 10, true, false},             {1920, 10'000'000, true, false},
        {1920, 9'999'999.5, true, true},  {1920, 0, true, false},
        {1920, std::nan(""), true, false}, {1920, 10, false, false},
    };
    for (const auto& c : cases) {
        RecordingProject project = completeProject();
        project.width = c.width;
        project.duration = c.duration;
        // Takes away the screen track, which completeProject() puts first, and leaves the sound
        // track alone in the list.
        if (!c.screen)
            project.tracks.erase(project.tracks.begin());
        EXPECT_EQ(project.isComplete(), c.complete) << c.width << " " << c.duration;
    }
}

TEST(RecordingProjectDocument, TrackViews)
{
    RecordingProject project;
    using Kind = RecordingProject::Track::Kind;
    // The order is mixed on purpose. sounds() has to pick microphone, sound and audio in list
    // order and pass over the camera between them, and with two screen tracks screen() has to give
    // the first, "a", not "b".
    project.tracks = {{Kind::screen, "a", 0, 0, {}}, {Kind::microphone, "a", 0, 0, {}},
                      {Kind::camera, "c", 0, 2, {}}, {Kind::sound, "a", 1, 0, {}},
                      {Kind::audio, "a", 2, 0, {}},  {Kind::screen, "b", 0, 0, {}}};
    std::vector<Kind> kinds;
    for (const auto& track : project.sounds())
        kinds.push_back(track.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::microphone, Kind::sound, Kind::audio}));
    EXPECT_EQ(project.camera()->file, "c");
    EXPECT_EQ(project.screen()->file, "a");
}

TEST(RecordingProjectDocument, AffineTransformOnlyForSixFiniteNumbersOtherThanTheIdentity)
{
    const double inf = std::numeric_limits<double>::infinity();
    // In order: one number too few, one too many, the identity, an infinite number and one that is
    // NaN. The identity is refused because it changes nothing, so a caller that gets a transform
    // knows there is something to apply.
    const std::vector<std::vector<double>> refused{
        {1, 0, 0, 1, 0}, {1, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {0, 1, -1, 0, inf, 0}, {0, 1, -1, 0, std::nan(""), 0}};
    for (const auto& numbers : refused) {
        RecordingProject::Track track;
        track.transform = numbers;
        EXPECT_FALSE(track.affineTransform());
    }
    RecordingProject::Track turned;
    turned.transform = std::vector<double>{0, 1, -1, 0, 1080, 0};
    EXPECT_EQ(turned.affineTransform(), (std::array<double, 6>{0, 1, -1, 0, 1080, 0}));
}

TEST(RecordingProjectDocument, CreatedDiffersByAFractionOfASecond)
{
    RecordingProject a = completeProject();
    RecordingProject b = a;
    // Moves b from 7.250 s to 7.500 s within the same second, so a comparison by whole seconds
    // would take the two for equal.
    b.created = a.created.addMSecs(250);
    EXPECT_NE(a, b);
    // The way through the bytes must keep the milliseconds too: a creation time cut to 7 s would
    // come back unequal to a.
    const std::optional<RecordingProject> back = RecordingProject::decode(*a.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, a);
}

// Gives each test a temporary directory of its own with an empty package folder in it. Whatever
// lies in root_ beside package_ is outside the package, which the tests on links and escaping
// names build on.
class RecordingPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no test works with an
        // unusable folder.
        ASSERT_TRUE(root_.isValid());
        package_ = root_.filePath("Demo.tavelincapture");
        ASSERT_TRUE(QDir().mkpath(package_));
    }
    QString inPackage(const QString& name) const { return QDir(package_).filePath(name); }
    // ASSERT needs a function that returns void, and it leaves only this helper, not the test that
    // calls it. The bytes reach the disk when the QFile goes out of scope and closes.
    static void put(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that can't be opened reads as empty, so an expected text must not be empty if the
    // comparison is to prove that the file exists.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir root_;
    QString package_;
};

TEST_F(RecordingPackageTest, UniqueNamesCountFromTwo)
{
    const QString folder = root_.filePath("names");
    QDir().mkpath(folder);
    // Asks again at each use, since the answer depends on what is in the folder at that moment.
    // Asking creates nothing: the name stays free until a file is put there.
    const auto name = [&] { return QFileInfo(RecordingPackage::uniqueURL(folder, "Demo")).fileName(); };
    EXPECT_EQ(name(), "Demo.tavelincapture");
    // A taken "Demo 2" doesn't matter while the plain name is free. Once "Demo" is taken as well,
    // counting starts at 2, finds that in use and ends at 3.
    put(QDir(folder).filePath("Demo 2.tavelincapture"), "x");
    EXPECT_EQ(name(), "Demo.tavelincapture");
    put(QDir(folder).filePath("Demo.tavelincapture"), "a plain file counts");
    EXPECT_EQ(name(), "Demo 3.tavelincapture");
}

TEST_F(RecordingPackageTest, ClaimNeverReplacesAndTakesTheNextName)
{
    const QString folder = root_.filePath("dest");
    // The name is already held by a folder with contents, so claiming must neither replace it nor
    // move the package into it.
    QDir().mkpath(QDir(folder).filePath("Demo.tavelincapture/inside"));
    put(QDir(folder).filePath("Demo.tavelincapture/inside/kept"), "kept");
    QString error;
    const std::optional<QString> placed = RecordingPackage::claim(package_, folder, "Demo", &error);
    ASSERT_TRUE(placed) << error.toStdString();
    EXPECT_EQ(QFileInfo(*placed).fileName(), "Demo 2.tavelincapture");
    EXPECT_EQ(contents(QDir(folder).filePath("Demo.tavelincapture/inside/kept")), "kept");
    // Claiming moves the package rather than copying it, so the old path is gone and only the
    // returned one may be used afterwards.
    EXPECT_FALSE(QFileInfo::exists(package_));
}

TEST_F(RecordingPackageTest, WrittenProjectIsCompactAndSorted)
{
    RecordingProject project = completeProject();
    project.source = "Display 1/Left";
    QString error;
    ASSERT_TRUE(RecordingPackage::write(project, package_, &error)) << error.toStdString();
    const QByteArray bytes = contents(inPackage("project.json"));
    // No blank outside the texts: the bytes are the compact form with sorted keys.
    QByteArray outside;
    // Follows whether the loop is between quotes. A quote after a backslash belongs to the text
    // and doesn't switch; the switching quotes themselves are not collected. From {"a b":1} what
    // stays is {:1}, without the blank that is inside the text.
    bool inText = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '"' && (i == 0 || bytes[i - 1] != '\\'))
            inText = !inText;
        else if (!inText)
            outside += bytes[i];
    }
    EXPECT_FALSE(outside.contains(' ')) << outside.toStdString();
    EXPECT_FALSE(bytes.contains('\n'));
    // Blanks inside texts stay; "/" is written escaped.
    EXPECT_TRUE(bytes.contains("\"Display 1\\/Left\"")) << bytes.toStdString();
    // An unset pointer file has no key at all in the stored form.
    EXPECT_FALSE(bytes.contains("pointerFile"));
    // Two pairs stand for the sorting: "sc" comes before "sh", and "c" before "d".
    EXPECT_LT(bytes.indexOf("\"scenes\""), bytes.indexOf("\"showPointer\""));
    EXPECT_LT(bytes.indexOf("\"created\""), bytes.indexOf("\"duration\""));
    // The package holds nothing but project.json at this point, so reading doesn't depend on the
    // media files named by the tracks being there.
    EXPECT_EQ(RecordingPackage::read(package_), project);
}

TEST_F(RecordingPackageTest, ANumberThatIsNotFiniteLeavesTheOldFile)
{
    QString error;
    ASSERT_TRUE(RecordingPackage::write(completeProject(), package_, &error));
    const QByteArray before = contents(inPackage("project.json"));
    // JSON has no form for NaN or infinity. The value is tried in a field of the project and then
    // deep inside the edits, because a check of the project's own fields alone would miss the
    // second.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        RecordingProject project = completeProject();
        project.duration = bad;
        EXPECT_FALSE(RecordingPackage::write(project, package_, &error));
        RecordingProject nested = completeProject();
        nested.edits.insert("zoom", QJsonObject{{"amount", bad}});
        EXPECT_FALSE(RecordingPackage::write(nested, package_, &error));
    }
    EXPECT_EQ(contents(inPackage("project.json")), before);
    // Hidden files are listed too, so a temporary file left behind by a refused write would show
    // up here.
    EXPECT_EQ(QDir(package_).entryList(QDir::Files | QDir::Hidden), QStringList{"project.json"});
}

TEST_F(RecordingPackageTest, NamesThatLeadOutOfThePackageAreRefused)
{
    const QString outside = root_.filePath("secret");
    put(outside, "secret");
    // The link has an ordinary name and leads outside, so a check of the name alone can't catch
    // it. The linked "cursors" folder does the same one level up, where the last part of the path
    // is a real file.
    ASSERT_TRUE(QFile::link(outside, inPackage("recording.mov")));
    QDir().mkpath(root_.filePath("elsewhere"));
    ASSERT_TRUE(QFile::link(root_.filePath("elsewhere"), inPackage("cursors")));
    put(root_.filePath("elsewhere/1.png"), "png");

    // isSafeName() judges the text and not the disk: "recording.mov" passes although it is a link
    // here. Refused are an absolute path, a step up even in the middle, a leading dot, a backslash
    // and the empty name.
    const struct {
        const char* name;
        bool safe;
    } names[] = {{"recording.mov", true}, {"../secret", false},     {"/etc/passwd", false},
                 {".hidden", false},       {"a/../../secret", false}, {"", false},
                 {"a\\b", false}};
    for (const auto& c : names)
        EXPECT_EQ(RecordingPackage::isSafeName(QString::fromUtf8(c.name)), c.safe) << c.name;
    // Tested apart from the table because a const char* ends at its first zero character, which
    // would cut the name to a harmless "nul".
    EXPECT_FALSE(RecordingPackage::isSafeName(QStringLiteral("nul") + QChar(0) + "x"));

    // A link inside the package is never followed, for reading or writing.
    EXPECT_FALSE(RecordingPackage::readMember(package_, "recording.mov"));
    EXPECT_FALSE(RecordingPackage::readMember(package_, "../secret"));
    EXPECT_FALSE(RecordingPackage::readMember(package_, "cursors/1.png"));
    QString error;
    // The refusal has to come before anything is created, so the next line looks in the link's
    // target for the file.
    EXPECT_FALSE(RecordingPackage::writeMember(package_, "cursors/2.png", "x", 0600, &error));
    EXPECT_FALSE(QFileInfo::exists(root_.filePath("elsewhere/2.png")));
    // An existing link to a folder doesn't count as the folder already being there.
    EXPECT_FALSE(RecordingPackage::makeFolder(package_, "cursors", &error));
    RecordingPointerTrack track;
    track.cursors = {{1, "cursors/1.png", 0, 0, 0, 0}, {2, "../secret", 0, 0, 0, 0}};
    EXPECT_TRUE(RecordingPackage::cursorImages(track, package_).empty());

    // A project naming a file outside is refused as a whole.
    for (const char* file : {"../secret", "/tmp/x.mov", "sub/../../x.mov"}) {
        RecordingProject project = completeProject();
        project.tracks[0].file = QString::fromUtf8(file);
        // Writing succeeds with such a name; it is read() that refuses it. Code that opens a
        // track's file therefore relies on the project having come through read().
        ASSERT_TRUE(RecordingPackage::write(project, package_, &error));
        EXPECT_FALSE(RecordingPackage::read(package_)) << file;
    }
    RecordingProject project = completeProject();
    // The pointer file's name is held to the same rule as the names in the tracks.
    project.pointerFile = QStringLiteral("../pointer.json");
    ASSERT_TRUE(RecordingPackage::write(project, package_, &error));
    EXPECT_FALSE(RecordingPackage::read(package_));
    EXPECT_EQ(contents(outside), "secret");
}

TEST_F(RecordingPackageTest, ThePackageLockShutsOutAnotherWriter)
{
    // flock() locks belong to the open file description, so a second open() in the same process
    // competes for the lock just as another process would.
    const int other = ::open(QFile::encodeName(package_).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    {
        // The lock lives as long as this object: the inner block ends it, and the same call that
        // failed inside must then succeed. LOCK_NB makes the call fail at once where it would
        // otherwise wait forever for a lock held by this very thread.
        const RecordingPackage::Lock lock(package_);
        ASSERT_TRUE(lock.isHeld());
        EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    }
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

TEST_F(RecordingPackageTest, CursorPicturesByIdTheLaterEntryWinning)
{
    QString error;
    ASSERT_TRUE(RecordingPackage::makeFolder(package_, "cursors", &error)) << error.toStdString();
    for (const int side : {4, 6}) {
        // A new QImage has undefined pixels until it is filled. The side length, 4 or 6, serves as
        // the file's name and later tells which picture was loaded.
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(inPackage(QStringLiteral("cursors/%1.png").arg(side))));
    }
    RecordingPointerTrack track;
    // Id 1 appears twice and ends up with the 6 pixel picture of its later entry. Id 2 names a
    // file that doesn't exist and gets no entry in the map, so callers must expect ids without a
    // picture.
    track.cursors = {{1, "cursors/4.png", 0, 0, 0, 0}, {1, "cursors/6.png", 0, 0, 0, 0}, {2, "cursors/9.png", 0, 0, 0, 0}};
    const std::map<qint64, QImage> images = RecordingPackage::cursorImages(track, package_);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images.at(1).width(), 6);
}

TEST_F(RecordingPackageTest, SizeCountsAllocatedBlocksOfHiddenAndNestedFiles)
{
    EXPECT_EQ(RecordingPackage::size(root_.filePath("missing")), 0);
    put(inPackage("one"), "x");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(inPackage("one")).constData(), &info), 0);
    // st_blocks counts units of 512 bytes, whatever the block size of the file system. A file of
    // one byte that takes 8 units counts as 4096 bytes, not as 1.
    const qint64 block = qint64(info.st_blocks) * 512;
    EXPECT_EQ(RecordingPackage::size(inPackage("one")), block);
    QDir().mkpath(inPackage("nested/deeper"));
    put(inPackage(".hidden"), "x");
    put(inPackage("nested/deeper/two"), "x");
    // Three files of one byte each, at the top, hidden and two folders down. The expected sum has
    // no share for the folders themselves.
    EXPECT_EQ(RecordingPackage::size(package_), 3 * block);
    // Links are not followed, to a file or to a folder outside.
    QDir().mkpath(root_.filePath("outside"));
    // At 64 KiB the target is far larger than the small files, so following either link would
    // clearly change the sum.
    put(root_.filePath("outside/big"), QByteArray(1 << 16, 'x'));
    ASSERT_TRUE(QFile::link(root_.filePath("outside/big"), inPackage("link")));
    ASSERT_TRUE(QFile::link(root_.filePath("outside"), inPackage("nested/folder-link")));
    EXPECT_EQ(RecordingPackage::size(package_), 3 * block);
}

// Pointer log lines as the recorder appends them.
void writeLog(const QString& folder, const QByteArray& text)
{
    // Opening with WriteOnly alone empties an existing file, so a second call replaces the log
    // instead of adding to it.
    QFile file(QDir(folder).filePath("pointer.log"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(RecordingPointerLog, ReadsInTimeOrderSkippingWhatDoesNotDecode)
{
    QTemporaryDir folder;
    // A folder without a log and a log without bytes both give an empty list, not an error.
    EXPECT_TRUE(RecordingPointerEntry::read(folder.path()).empty());
    writeLog(folder.path(), "");
    EXPECT_TRUE(RecordingPointerEntry::read(folder.path()).empty());
    writeLog(folder.path(),
             "{\"e\":\"m\",\"t\":12.5,\"x\":1,\"y\":2,\"c\":1,\"later\":true}\n"
             "{\"e\":\"c\",\"t\":0,\"c\":1,\"hx\":3,\"hy\":4,\"w\":32,\"h\":32}\n"
             "\n"
             "{\"t\":13}\n"
             "{\"e\":\"m\",\"t\":13,\"x\":1,\"y\":2,\"c\":1.5}\n"
             "{\"e\":\"k\",\"t\":14,\"k\":0,\"m\":-1}\n"
             "{\"e\":\"d\",\"t\":12.5,\"x\":1,\"y\":2,\"b\":0}\n"
             "{\"e\":\"u\",\"t\":15,\"x\":1,\"y\":2,\"b\":0}");
    const std::vector<RecordingPointerEntry> entries = RecordingPointerEntry::read(folder.path());
    std::vector<QString> kinds;
    for (const auto& entry : entries)
        kinds.push_back(entry.e);
    // Skipped are the blank line, the one without "e", the one with a fractional "c" and the one
    // with a negative "m"; the unknown key "later" is ignored. The entry at 0 moves to the front,
    // the two at 12.5 keep the order of their lines, and the last line counts although no line
    // break ends it.
    EXPECT_EQ(kinds, (std::vector<QString>{"c", "m", "d", "u"}));
    EXPECT_EQ(entries[0].hx, 3);
    EXPECT_EQ(entries[1].c, 1);
}

TEST(RecordingPointerLog, AnEntryReadsBackAsWritten)
{
    RecordingPointerEntry move{.e = "m", .t = 2.5, .x = 10.5, .y = 20, .c = 3};
    EXPECT_EQ(RecordingPointerEntry::decode(move.encode()), move);
    const QJsonObject object = QJsonDocument::fromJson(move.encode()).object();
    // Only the fields that were set are written, so a move carries no empty click or key fields.
    // QJsonObject lists its keys sorted.
    EXPECT_EQ(object.keys(), (QStringList{"c", "e", "t", "x", "y"}));
    RecordingPointerEntry key;
    key.e = "k";
    key.t = 3;
    key.k = 12;
    key.s = "q";
    key.m = 0x100000;
    key.ch = "Q";
    key.l = "com.apple.keylayout.US";
    EXPECT_EQ(RecordingPointerEntry::decode(key.encode()), key);
    // An entry whose time or position isn't a finite number has no line of the log.
    EXPECT_EQ(move.line(), move.encode() + '\n');
    // Time, position and picture size are tried in turn. An empty line adds nothing when appended,
    // so one bad entry leaves the rest of the log readable.
    for (RecordingPointerEntry bad : {RecordingPointerEntry{.e = "m", .t = qInf(), .x = 1, .y = 2, .c = 0},
                                      RecordingPointerEntry{.e = "m", .t = 1, .x = qQNaN(), .y = 2, .c = 0},
                                      RecordingPointerEntry{.e = "c", .t = 0, .c = 1, .w = qInf()}})
        EXPECT_TRUE(bad.line().isEmpty());
}

RecordingTimeline twoParts()
{
    // Recorded from 100 to 110 s of host time, paused, then from 120 s on.
    RecordingTimeline timeline;
    // The third number is where the part begins in the recording, so a host time t falls at t -
    // start + that number: 105 gives 5, and 125 gives 125 - 120 + 10 = 15. The second part has no
    // end yet.
    timeline.parts = {{100, 110, 0}, {120, std::nullopt, 10}};
    return timeline;
}

RecordingPointerEntry moveAt(double t, double x, qint64 cursor = 1)
{
    return {.e = "m", .t = t, .x = x, .y = 0, .c = cursor};
}

TEST(RecordingPointerMappingTest, MovesFollowTheTimeLine)
{
    const std::vector<RecordingPointerEntry> entries{
        {.e = "c", .t = 0, .c = 1, .hx = 2, .hy = 3, .w = 32, .h = 32},
        {.e = "c", .t = 0, .c = 1, .hx = 9, .hy = 9, .w = 9, .h = 9},
        {.e = "c", .t = 0, .c = 7},
        moveAt(99, 1),     // before the first part: opens it
        moveAt(100, 2),    // exactly at the start: the opening move only
        moveAt(105, 3),
        moveAt(110, 4),    // at the closed part's end: dropped
        moveAt(115, 5),    // in the pause: opens the next part
        moveAt(125, 6),
        {.e = "m", .t = 126, .c = 1},  // no position
    };
    const RecordingPointerMapping::Tracks tracks = RecordingPointerMapping::tracks(entries, twoParts(), 30);
    std::vector<std::pair<double, double>> moves;
    for (const auto& move : tracks.pointer.moves)
        moves.push_back({move.t, move.x});
    // Each part opens with the latest move at or before its start: 2 replaces 1 at time 0, and 5,
    // made during the pause, is placed at 10. Moves inside a part are shifted by its offset, so
    // 105 becomes 5 and 125 becomes 15.
    EXPECT_EQ(moves, (std::vector<std::pair<double, double>>{{0, 2}, {5, 3}, {10, 5}, {15, 6}}));
    // Of the two entries for id 1 the first counts, and id 7 is dropped as it has neither hot spot
    // nor size. The picture's path is made from the id.
    ASSERT_EQ(tracks.pointer.cursors.size(), 1u);
    EXPECT_EQ(tracks.pointer.cursors[0], (RecordingPointerTrack::Cursor{1, "cursors/1.png", 2, 3, 32, 32}));
}

TEST(RecordingPointerMappingTest, TheLengthCutsEntriesAfterAMicrosecond)
{
    const std::vector<RecordingPointerEntry> entries{
        moveAt(99, 1),
        {.e = "d", .t = 105.0000004, .x = 1, .y = 1, .b = 0},
        {.e = "u", .t = 105.0000005, .x = 1, .y = 1, .b = 0},
        {.e = "u", .t = 105.5, .x = 1, .y = 1, .b = 0},
        {.e = "k", .t = 104, .k = 4, .s = "a", .m = 0, .ch = "a", .l = "A"},
        {.e = "r", .t = 104.5, .k = 4, .s = "a", .m = 0},
        {.e = "k", .t = 104.6, .k = 5, .s = "b", .m = 0, .ch = "b", .l = "B"},
        {.e = "k", .t = 104.7, .k = 6, .s = "c", .m = 0, .ch = "c", .l = "A"},
    };
    const RecordingPointerMapping::Tracks tracks = RecordingPointerMapping::tracks(entries, twoParts(), 5);
    // With a length of 5, the clicks at 5.0000004 and 5.0000005 lie less than a microsecond past
    // it; they stay and are set to exactly 5, so no entry lies beyond the end. The one at 5.5 is
    // dropped.
    ASSERT_EQ(tracks.pointer.clicks.size(), 2u);
    EXPECT_EQ(tracks.pointer.clicks[0].t, 5);
    EXPECT_EQ(tracks.pointer.clicks[1].t, 5);
    EXPECT_FALSE(tracks.pointer.clicks[1].down);
    ASSERT_EQ(tracks.keys.presses.size(), 4u);
    // The track takes the layout of the first key press, and a press names its own only where it
    // differs. So "B" is stored with the third press, while the fourth, back on "A", and the
    // release, which has no layout, store none.
    EXPECT_EQ(tracks.keys.layout, "A");
    EXPECT_FALSE(tracks.keys.presses[0].layout);
    EXPECT_FALSE(tracks.keys.presses[1].layout);
    EXPECT_EQ(tracks.keys.presses[2].layout, "B");
    EXPECT_FALSE(tracks.keys.presses[3].layout);
    // A part that starts at or after the length gets no opening move.
    const RecordingPointerMapping::Tracks shorter = RecordingPointerMapping::tracks({moveAt(99, 1)}, twoParts(), 10);
    EXPECT_EQ(shorter.pointer.moves.size(), 1u);
}

TEST(RecordingPointerMappingTest, EmptyLogOrTimeLineGivesEmptyTracks)
{
    const auto empty = RecordingPointerMapping::tracks({}, twoParts(), 10);
    EXPECT_EQ(empty.pointer, RecordingPointerTrack{});
    EXPECT_EQ(empty.keys, RecordingKeysTrack{});
    // Without a key press there is no layout, and its key is left out, while "presses" is written
    // even when empty.
    EXPECT_EQ(QJsonDocument::fromJson(empty.keys.encode()).object(), (QJsonObject{{"presses", QJsonArray()}}));
    // With no part to fall into, a move has no place in the recording and is dropped.
    const auto noParts = RecordingPointerMapping::tracks({moveAt(1, 1)}, RecordingTimeline{}, 10);
    EXPECT_TRUE(noParts.pointer.moves.empty());
}

TEST(RecordingTrackFiles, ReadBackAndRefuseWhatIsMissing)
{
    RecordingPointerTrack pointer;
    pointer.cursors = {{3, "cursors/3.png", 1, 2, 32, 32}};
    pointer.moves = {{1.25, 640, 360, 3}};
    pointer.clicks = {{1.5, 0, true, 640, 360}};
    const QByteArray bytes = pointer.encode();
    // A move is stored as a bare array of time, x, y and cursor id, without key names.
    EXPECT_TRUE(bytes.contains("[1.25,640,360,3]"));
    EXPECT_EQ(RecordingPointerTrack::decode(bytes), pointer);
    // A move is exactly four numbers: one with more, as one with fewer, fails the whole file.
    for (const QByteArray& bad :
         {QByteArray("{\"cursors\":[],\"moves\":[[1,2,3]],\"clicks\":[]}"),
          QByteArray("{\"cursors\":[],\"moves\":[[1,2,3,4,5]],\"clicks\":[]}"),
          QByteArray("{\"cursors\":[],\"moves\":[{\"t\":1}],\"clicks\":[]}"),
          QByteArray("{\"cursors\":[],\"moves\":[[1,2,3,4.5]],\"clicks\":[]}"),
          QByteArray("{\"cursors\":[],\"moves\":[]}"),
          QByteArray("{\"cursors\":[{\"id\":1}],\"moves\":[],\"clicks\":[]}")})
        EXPECT_FALSE(RecordingPointerTrack::decode(bad)) << bad.toStdString();

    RecordingKeysTrack keys;
    keys.layout = "A";
    // The two optional values at the end are each set in one press and unset in the other, so both
    // forms go through the round trip.
    keys.presses = {{1, 12, "q", 256, true, "q", std::nullopt}, {2, 12, "q", 0, false, std::nullopt, "B"}};
    EXPECT_EQ(RecordingKeysTrack::decode(keys.encode()), keys);
    // A press without modifiers is refused, and so is one with negative modifiers in the line
    // below; neither is read as zero.
    EXPECT_FALSE(RecordingKeysTrack::decode("{\"presses\":[{\"t\":1,\"code\":1,\"characters\":\"\",\"down\":true}]}"));
    EXPECT_FALSE(RecordingKeysTrack::decode("{\"presses\":[{\"t\":1,\"code\":1,\"characters\":\"\",\"modifiers\":-1,\"down\":true}]}"));

    // Past the most presses taken, the first ones are kept; a file past the largest is refused.
    RecordingKeysTrack many;
    many.presses.assign(RecordingKeysTrack::mostPresses + 5, {1, 1, "", 0, false, std::nullopt, std::nullopt});
    const QByteArray manyBytes = many.encode();
    // Makes sure that the number of presses is the limit being tested: a file that is too large
    // would be refused whole, not shortened.
    ASSERT_LE(manyBytes.size(), RecordingKeysTrack::largestFile);
    const std::optional<RecordingKeysTrack> kept = RecordingKeysTrack::decode(manyBytes);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->presses.size(), RecordingKeysTrack::mostPresses);
    QByteArray padded = keys.encode();
    // Fills up with blanks to one byte past the largest size. JSON allows blanks after the value,
    // so the content stays valid and only the size can be the reason for refusing. With one byte
    // less the file is exactly at the limit and reads normally.
    padded.append(QByteArray(RecordingKeysTrack::largestFile - padded.size() + 1, ' '));
    EXPECT_FALSE(RecordingKeysTrack::decode(padded));
    padded.chop(1);
    EXPECT_EQ(RecordingKeysTrack::decode(padded), keys);
}

struct PointerPositionCase {
    const char* name;
    double t;
    // No value means that the track has no position at that time.
    std::optional<RecordingPointerTrack::Position> expected;
};

class PointerPositionTest : public ::testing::TestWithParam<PointerPositionCase> {};

// Moves 0.05 s apart lead into each other; 0.2 s apart the earlier one holds. Two moves at
// 2 s: the later one counts.
TEST_P(PointerPositionTest, FollowsTheMovesLeadingOnlyAcrossShortGaps)
{
    RecordingPointerTrack track;
    // At 1.025, halfway between the first two moves, the position is (150, 100), but the cursor is
    // still that of the earlier move, since ids can't be blended. At 1.2 the gap around it runs
    // from 1.05 to 1.25, so the move at 1.05 holds unchanged.
    track.moves = {
        {1, 100, 50, 1}, {1.05, 200, 150, 2}, {1.25, 300, 150, 3}, {2, 0, 0, 3}, {2, 40, 20, 4}};
    const std::optional<RecordingPointerTrack::Position> at = track.position(GetParam().t);
    // Once both sides agree on whether there is a position, testing one of them is enough before
    // both are dereferenced.
    ASSERT_EQ(at.has_value(), GetParam().expected.has_value());
    if (!at)
        return;
    // 1.05 and 1.025 have no exact binary form, so the blended coordinates are compared with a
    // tolerance, while the cursor id must match exactly.
    EXPECT_NEAR(at->x, GetParam().expected->x, 1e-9);
    EXPECT_NEAR(at->y, GetParam().expected->y, 1e-9);
    EXPECT_EQ(at->cursor, GetParam().expected->cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerPositionTest,
    ::testing::Values(
        PointerPositionCase{"beforeTheFirstMove", 0.5, std::nullopt},
        PointerPositionCase{"notANumber", std::nan(""), std::nullopt},
        PointerPositionCase{"atTheFirstMove", 1, RecordingPointerTrack::Position{100, 50, 1}},
        PointerPositionCase{"leadsAcrossAShortGap", 1.025,
                            RecordingPointerTrack::Position{150, 100, 1}},
        PointerPositionCase{"holdsAcrossALongGap", 1.2,
                            RecordingPointerTrack::Position{200, 150, 2}},
        PointerPositionCase{"theLastOfEqualTimes", 2, RecordingPointerTrack::Position{40, 20, 4}},
        PointerPositionCase{"afterTheLastMove", 60, RecordingPointerTrack::Position{40, 20, 4}}),
    [](const ::testing::TestParamInfo<PointerPositionCase>& info) {
        return std::string(info.param.name);
    });

TEST(PointerPosition, NoMovesNoPosition)
{
    // A track without moves gives no position at any time, so the lookup must cope with an empty
    // list.
    EXPECT_FALSE(RecordingPointerTrack{}.position(1));
}

} // namespace
