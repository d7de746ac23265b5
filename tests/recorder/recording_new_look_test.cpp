// The look given to new recordings: which saved look it is, where its pictures come from, and
// what it changes in a new project.
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_screen_capture.h"
#include "recorder/recording_new_look.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The looks below spell these two ids out again in their JSON text. An id changed here has to
// change there too, or the mark would match no saved look.
const QUuid firstLookId = QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
const QUuid secondLookId = QUuid::fromString(QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427"));

// Text that doesn't parse gives an empty object and no failure, because `fromJson` then returns a
// null document whose `object()` is empty. A slip in a test's JSON therefore shows up as a look
// full of defaults, not as a parse error.
QJsonObject lookJson(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The mark is stored as given, without a check that a saved look has it, which lets a case set up
// a mark that points at nothing. Values that aren't objects are skipped here and don't reach the
// code under test.
RecordingPrefs prefsWithLooks(const QList<QJsonValue>& saved, std::optional<QUuid> mark)
{
    RecordingPrefs prefs;
    for (const QJsonValue& look : saved)
        if (look.isObject())
            prefs.looks.saved.append(look.toObject());
    prefs.looks.forNewRecordings = mark;
    return prefs;
}

class NewLookCurrentTest : public testing_support::SimDesktopTest {};

TEST_F(NewLookCurrentTest, GivesTheMarkedLookWithTheDesktopPictureOnlyForAWallpaperBackground)
{
    QImage desktopPicture(40, 30, QImage::Format_RGB32);
    desktopPicture.fill(Qt::darkCyan);
    const QJsonObject colourLook = lookJson(
        R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Blue",
            "canvas": {"background": "colour"}})");
    const QJsonObject wallpaperLook = lookJson(
        R"({"id": "1B4E28BA-2FA1-11D2-883F-0016D3CCA427", "name": "Desk",
            "canvas": {"background": "wallpaper"}})");
    // An empty `name` means that no look is to be given at all; `wallpaper` says whether the given
    // look must carry the desktop's picture.
    struct Case {
        const char* what;
        QList<QJsonValue> saved;
        std::optional<QUuid> mark;
        bool desktopHasPicture;
        std::optional<QString> name;
        bool wallpaper;
    };
    // A missing or unmatched mark isn't made good by taking the first saved look. The desktop's
    // picture needs two things together: a look with the wallpaper background and a desktop that
    // has a picture. Where two looks share an id, the earlier one in the list is given.
    const Case cases[] = {
        {"no look marked", {colourLook, wallpaperLook}, std::nullopt, true, std::nullopt, false},
        {"a mark that no saved look has", {colourLook}, secondLookId, true, std::nullopt, false},
        {"a colour background", {colourLook, wallpaperLook}, firstLookId, true, "Blue", false},
        {"a desktop-picture background", {colourLook, wallpaperLook}, secondLookId, true, "Desk",
         true},
        {"a desktop without a picture", {wallpaperLook}, secondLookId, false, "Desk", false},
        {"the first of two looks with one id",
         {lookJson(R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "First"})"),
          lookJson(R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Second"})")},
         firstLookId, true, "First", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null image stands for a desktop without a picture. It is set anew in each case because
        // one simulated desktop lives through the whole loop.
        desktop().screenCapture().setDesktopPicture(c.desktopHasPicture ? desktopPicture : QImage());
        // Asking takes only what names the desktop's picture: reading it waits for the look
        // to be given, away from the caller's thread.
        const int reads = desktop().screenCapture().desktopPictureReads();
        const std::optional<RecordingNewLook> look =
            RecordingNewLook::current(prefsWithLooks(c.saved, c.mark));
        // The count is compared with the one taken just before in the same case, so reads made by
        // an earlier case through `read()` don't matter.
        EXPECT_EQ(desktop().screenCapture().desktopPictureReads(), reads);
        // A mismatch ends the whole test here, so past this line a missing look is an expected one
        // and the checks on its contents can be skipped.
        ASSERT_EQ(look.has_value(), c.name.has_value());
        if (!look)
            continue;
        EXPECT_EQ(look->look.name, *c.name);
        EXPECT_EQ(look->pictures, RecordingLookPictures::standard());
        ASSERT_EQ(look->wallpaper.has_value(), c.wallpaper);
        if (c.wallpaper) {
            EXPECT_EQ(look->wallpaper->source, desktop().screenCapture().desktopPictureSource());
            // The picture is fetched here, by calling `read()`. Comparing whole images shows that
            // it is the one set on the desktop above.
            EXPECT_EQ(look->wallpaper->read(), desktopPicture);
        }
    }
}

TEST_F(NewLookCurrentTest, DamagedLooksReadWithDefaultsAndNeverLoseTheRest)
{
    // Parts of the wrong kind read as missing ones; the look stays.
    const RecordingPrefs prefs = prefsWithLooks(
        {lookJson(R"({"id": "not an id", "name": "Lost"})"),
         lookJson(R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": 7, "canvas": [1],
                      "camera": null, "pointer": "big", "captions": 3,
                      "keys": {"stay": 1}})")},
        firstLookId);
    // The first saved look has no readable id, so the search has to get past it to find the
    // second.
    const std::optional<RecordingNewLook> look = RecordingNewLook::current(prefs);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->look.name, "My look");
    // A canvas or captions value of the wrong kind comes out as an empty object, while a camera or
    // pointer of the wrong kind comes out as absent. Code using a look must therefore test the
    // optional parts before reading them.
    EXPECT_EQ(look->look.canvas, QJsonObject());
    EXPECT_FALSE(look->look.camera);
    EXPECT_FALSE(look->look.pointer);
    EXPECT_EQ(look->look.captions, QJsonObject());
    EXPECT_EQ(look->look.keys, lookJson(R"({"stay": 1})"));
    // `keys()` returns the names sorted, so this list has to stay alphabetical. The absent camera
    // and pointer aren't written back, but the empty canvas and captions are.
    EXPECT_EQ(look->look.toJson().keys(), (QStringList{"canvas", "captions", "id", "keys", "name"}));

    // A look stored without a readable id can never be the marked one: it gets a new id.
    const std::vector<RecordingLook> saved = RecordingLook::saved(prefs.looks);
    // Fatal because the lines below index into the list. The look with the unreadable id is
    // counted too: it isn't dropped.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_FALSE(saved[0].id.isNull());
    EXPECT_NE(saved[0].id, firstLookId);
    // A look has to be an object. A number or a null gives no look at all, unlike a wrong part
    // inside an object, which costs just that part.
    EXPECT_FALSE(RecordingLook::fromJson(QJsonValue(3)));
    EXPECT_FALSE(RecordingLook::fromJson(QJsonValue()));
}

// While this holds, a test that reaches the pictures through `standard()` works in the system's
// temporary directory and leaves the folder beside the real settings alone.
TEST(RecordingLookPictures, AreKeptApartFromTheSettingsUnderATestRun)
{
    EXPECT_EQ(RecordingLookPictures::standard().folder,
              QDir(QDir::tempPath()).filePath("Tavelin look pictures (tests)"));
}

// Gives each test a fresh temporary root with a folder of look pictures and an empty project
// folder side by side. `QTemporaryDir` deletes the root with everything in it when the fixture
// goes, so tests needn't clean up.
class LookPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in `SetUp` keeps the test body from running, so the tests can count on
        // both folders being there.
        ASSERT_TRUE(root_.isValid());
        pictures_.folder = root_.filePath("Look pictures");
        project_ = root_.filePath("project");
        ASSERT_TRUE(QDir().mkpath(pictures_.folder));
        ASSERT_TRUE(QDir().mkpath(project_));
    }
    // The format is passed explicitly, so the file holds PNG data whatever its name says; tests
    // use this for names without a suffix and for names ending in JPG. A failed assertion returns
    // from this helper only, and the calling test runs on.
    void writePicture(const QString& path) const
    {
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(path, "png"));
    }
    // Gives bare file names without folders, sorted by name, so they can be compared directly with
    // the names that the placing and copying calls return.
    QStringList projectFiles() const { return QDir(project_).entryList(QDir::Files); }

    QTemporaryDir root_;
    RecordingLookPictures pictures_;
    QString project_;
};

TEST_F(LookPicturesTest, PlacesOnlyPlainNamesOfPicturesThatAreThere)
{
    // This file and the next really exist, so refusing their names below shows that the name
    // itself is judged. "look-missing.png" is the opposite case: an acceptable name without a
    // file.
    writePicture(QDir(pictures_.folder).filePath(".hidden.png"));
    writePicture(root_.filePath("outside.png"));
    for (const char* name : {"", "../outside.png", "sub/look.png", ".hidden.png", "look-missing.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(pictures_.place(QString::fromUtf8(name), project_));
    }
    // A refusal must leave nothing behind in the project, not even an empty file.
    EXPECT_TRUE(projectFiles().isEmpty());

    writePicture(QDir(pictures_.folder).filePath("look-0A1B2C3D.JPG"));
    const std::optional<QString> placed = pictures_.place("look-0A1B2C3D.JPG", project_);
    ASSERT_TRUE(placed);
    // The new name keeps the suffix of the old one in lower case: "look-0A1B2C3D.JPG" becomes
    // "background-", eight hexadecimal digits and ".jpg". The data is PNG, so the suffix comes
    // from the name and not from the contents.
    EXPECT_TRUE(QRegularExpression("^background-[0-9A-F]{8}\\.jpg$").match(*placed).hasMatch()) << placed->toStdString();
    EXPECT_EQ(projectFiles(), QStringList{*placed});
    // The picture is copied, not moved, since the saved look still names it for later recordings.
    EXPECT_TRUE(QFileInfo::exists(QDir(pictures_.folder).filePath("look-0A1B2C3D.JPG")));
}

TEST_F(LookPicturesTest, CopiesAndWritesPicturesUnderNewNamesOrFailsClearly)
{
    // A source file without a suffix, for which the copy has to fall back to ".png".
    const QString bare = root_.filePath("bare");
    writePicture(bare);
    const std::optional<QString> copied = RecordingLookApply::copy(bare, project_, "wallpaper");
    ASSERT_TRUE(copied);
    EXPECT_TRUE(QRegularExpression("^wallpaper-[0-9A-F]{8}\\.png$").match(*copied).hasMatch());

    QImage desktop(8, 8, QImage::Format_RGB32);
    desktop.fill(Qt::green);
    const std::optional<QString> written = RecordingLookApply::write(desktop, project_, "wallpaper");
    ASSERT_TRUE(written);
    // Reading the file back shows that it holds the given pixels. The exact comparison works
    // because the picture is stored without loss.
    EXPECT_EQ(QImage(QDir(project_).filePath(*written)).pixelColor(3, 3), QColor(Qt::green));

    // This folder is never made. Both calls must fail on it, and the check further down shows that
    // they don't create it on the way.
    const QString missingProject = root_.filePath("gone");
    EXPECT_FALSE(RecordingLookApply::copy(bare, missingProject, "background"));
    EXPECT_FALSE(RecordingLookApply::write(desktop, missingProject, "wallpaper"));
    // A null image has nothing to save, so it gives no name instead of naming an empty file.
    EXPECT_FALSE(RecordingLookApply::write(QImage(), project_, "wallpaper"));
    EXPECT_FALSE(RecordingLookApply::copy(root_.filePath("none.png"), project_, "background"));
    EXPECT_FALSE(QFileInfo::exists(missingProject));
    // One file from the good copy and one from the good write; the failed calls added none.
    EXPECT_EQ(projectFiles().size(), 2);
}

TEST_F(LookPicturesTest, KeepsCopiesUnderLookNamesAndRemovesOnlyPlainNames)
{
    // Neither "settings" nor the folder inside it exists yet, so the first `keep` has to make the
    // whole path.
    RecordingLookPictures deeper{root_.filePath("settings/Look pictures")};
    const QString jpeg = root_.filePath("holiday.JPG"), bare = root_.filePath("bare");
    writePicture(jpeg);
    writePicture(bare);
    const std::optional<QString> kept = deeper.keep(jpeg);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(QRegularExpression("^look-[0-9A-F]{8}\\.jpg$").match(*kept).hasMatch()) << kept->toStdString();
    EXPECT_TRUE(QFileInfo::exists(deeper.pathOf(*kept)));
    EXPECT_TRUE(RecordingLookPictures::isPlain(*kept));
    const std::optional<QString> plain = deeper.keep(bare);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->endsWith(".png"));
    EXPECT_FALSE(deeper.keep(root_.filePath("missing.png")));

    // Lies one level above the folder of pictures, exactly where "../outside.png" leads, so a
    // removal that followed the name would really delete it. The "settings" folder is there by now
    // because `keep` made it.
    writePicture(root_.filePath("settings/outside.png"));
    for (const char* name : {"", "../outside.png", ".hidden", "look-gone.png"})
        deeper.remove(QString::fromUtf8(name));
    EXPECT_TRUE(QFileInfo::exists(root_.filePath("settings/outside.png")));
    // A name that isn't plain gives an empty path, so a caller can't be led out of the folder by
    // it.
    EXPECT_TRUE(deeper.pathOf("../outside.png").isEmpty());
    deeper.remove(*kept);
    // The same path was seen to exist above, so its absence now is the work of `remove`. The other
    // kept picture must survive.
    EXPECT_FALSE(QFileInfo::exists(deeper.pathOf(*kept)));
    EXPECT_TRUE(QFileInfo::exists(deeper.pathOf(*plain)));
}

// Sets the mark without checking it against the looks, so a test can start from any combination.
RecordingLookLibrary libraryOf(const QList<QJsonObject>& looks, std::optional<QUuid> mark = std::nullopt)
{
    RecordingLookLibrary library;
    library.saved = looks;
    library.forNewRecordings = mark;
    return library;
}

// Without a picture the canvas has no "imageFile" member at all, which differs from one holding an
// empty name.
QJsonObject namedLook(const QUuid& id, const QString& name, const QString& picture = {})
{
    QJsonObject canvas{{"background", "image"}};
    if (!picture.isEmpty())
        canvas.insert("imageFile", picture);
    return QJsonObject{{"id", id.toString(QUuid::WithoutBraces)}, {"name", name}, {"canvas", canvas}};
}

TEST_F(LookPicturesTest, DeletingALookTakesItsMarkAndItsPictureUnlessAnotherLookNamesIt)
{
    const QUuid third = QUuid::createUuid();
    for (const char* name : {"look-11111111.png", "look-22222222.png"})
        writePicture(QDir(pictures_.folder).filePath(name));
    // A and B share one picture while C has its own, so deleting A must spare the file and
    // deleting C must take it.
    const RecordingLookLibrary library = libraryOf({namedLook(firstLookId, "A", "look-11111111.png"),
                                                    namedLook(secondLookId, "B", "look-11111111.png"),
                                                    namedLook(third, "C", "look-22222222.png")},
                                                   firstLookId);
    // The edit returns a new library and leaves the one passed in as it was, but the removal of a
    // picture file happens on disk at once. Here the mark goes with A, and B becomes the first
    // look.
    const RecordingLookLibrary first = RecordingLookEdits::deleted(library, firstLookId, pictures_);
    ASSERT_EQ(first.saved.size(), 2);
    EXPECT_EQ(first.saved.front().value("name").toString(), "B");
    EXPECT_FALSE(first.forNewRecordings);
    EXPECT_TRUE(QFileInfo::exists(pictures_.pathOf("look-11111111.png")));

    // Starts again from the three original looks, this time with B marked, so that deleting the
    // unmarked C shows the mark staying.
    const RecordingLookLibrary last = RecordingLookEdits::deleted(libraryOf(library.saved, secondLookId), third, pictures_);
    EXPECT_EQ(last.saved.size(), 2);
    EXPECT_EQ(last.forNewRecordings, secondLookId);
    EXPECT_FALSE(QFileInfo::exists(pictures_.pathOf("look-22222222.png")));

    // An id that no look has changes nothing: the library comes back equal, and the one picture
    // still in the folder stays there.
    EXPECT_EQ(RecordingLookEdits::deleted(library, QUuid::createUuid(), pictures_), library);
    EXPECT_EQ(QDir(pictures_.folder).entryList(QDir::Files).size(), 1);
}

TEST(RecordingLookEdits, TheMarkNamesOnlyASavedLook)
{
    const RecordingLookLibrary library = libraryOf({namedLook(firstLookId, "A"), namedLook(secondLookId, "B")});
    EXPECT_EQ(RecordingLookEdits::useForNewRecordings(library, secondLookId).forNewRecordings, secondLookId);
    EXPECT_FALSE(RecordingLookEdits::useForNewRecordings(libraryOf(library.saved, firstLookId), std::nullopt)
                     .forNewRecordings);
    // An unknown id doesn't leave the earlier mark in place: it clears it, just as an empty one
    // does.
    EXPECT_FALSE(RecordingLookEdits::useForNewRecordings(libraryOf(library.saved, firstLookId), QUuid::createUuid())
                     .forNewRecordings);
    EXPECT_EQ(RecordingLookEdits::useForNewRecordings(library, firstLookId).saved, library.saved);
}

TEST(RecordingLookEdits, NamesAreCleanedAndNumberedAmongTheSavedLooks)
{
    const QString hundred = QString(100, QLatin1Char('x'));
    struct Case {
        QString given;
        QStringList saved;
        QString expected;
    };
    // An empty name becomes "My look" with the lowest free number, so 1 and 3 taken gives 2.
    // Comparison minds capitals, as "my look 1" doesn't block "My look 1", but treats the two
    // Unicode spellings of an accented letter as equal. The limit of 80 counts characters as seen:
    // "e" with its combining accent is one, leaving room for 79 more.
    const Case cases[] = {
        {"", {"My look 1", "My look 3"}, "My look 2"},
        {" \t ", {"my look 1"}, "My look 1"},
        {"Two\nlines", {}, "Two lines"},
        {"Two\r\nlines\u2028here", {}, "Two lines here"},
        {"\u00a0 Padded \t", {}, "Padded"},
        {hundred, {}, hundred.left(80)},
        {"N", {"N", "N 2"}, "N 3"},
        {"Caf\u00e9", {"Cafe\u0301"}, "Caf\u00e9 2"},
        {"e\u0301" + QString(80, QLatin1Char('y')), {}, "e\u0301" + QString(79, QLatin1Char('y'))},
    };
    for (const Case& c : cases) {
        QList<QJsonObject> looks;
        for (const QString& name : c.saved)
            looks.append(namedLook(QUuid::createUuid(), name));
        // The empty last argument means that no look is being renamed, so each saved name counts
        // as taken.
        EXPECT_EQ(RecordingLookEdits::uniqueName(c.given, libraryOf(looks), std::nullopt), c.expected)
            << c.given.toStdString();
    }
    // Renaming a look to its own name keeps it.
    const RecordingLookLibrary library = libraryOf({namedLook(firstLookId, "N"), namedLook(secondLookId, "N 2")});
    EXPECT_EQ(RecordingLookEdits::uniqueName("N", library, firstLookId), "N");
    // "N 2" belongs to the other look. The number is added to the whole name asked for, giving "N
    // 2 2"; the 2 already in it isn't counted up to 3.
    EXPECT_EQ(RecordingLookEdits::uniqueName("N 2", library, firstLookId), "N 2 2");
}

// A project of a take with every side recording, and one of a plain movie.
RecordingProject lookProject(bool withEverything)
{
    RecordingProject project;
    project.tracks.push_back({RecordingProject::Track::Kind::screen, "recording.mov", 0, 0, {}});
    // The crop, title and address belong to this recording. They differ from the values in the
    // look applied later, so a test can tell whose won.
    project.edits.insert("canvas", lookJson(R"({"crop": {"x": 1, "y": 2, "width": 30, "height": 40},
                                                 "frame": {"kind": "none", "title": "Mine",
                                                           "address": "own.example"}})"));
    if (withEverything) {
        project.tracks.push_back({RecordingProject::Track::Kind::camera, "camera.mov", 0, 0, {}});
        project.pointerInVideo = false;
        project.pointerFile = "pointer.json";
        project.keysFile = "keys.json";
        // The segments beside the look show whether applying a look replaces the whole "keys"
        // object or just its "look" member.
        project.edits.insert("keys", lookJson(R"({"segments": [], "look": {"stay": 2}})"));
    }
    return project;
}

TEST_F(LookPicturesTest, ALookChangesWhatTheProjectHasARecordingFor)
{
    writePicture(QDir(pictures_.folder).filePath("look-00000001.png"));
    RecordingNewLook look;
    look.pictures = pictures_;
    // The crop, the title and the two false "Chosen" flags are values that must not reach the
    // project; each is checked below.
    look.look.canvas = lookJson(R"({"background": "image", "imageFile": "look-00000001.png",
                                    "padding": 0.2, "crop": {"x": 0, "y": 0, "width": 5, "height": 5},
                                    "frame": {"kind": "browser", "title": "Theirs"},
                                    "backgroundChosen": false, "frameChosen": false})");
    look.look.camera = lookJson(R"({"shape": "square"})");
    look.look.pointer = lookJson(R"({"size": 2})");
    look.look.captions = lookJson(R"({"size": 40})");
    look.look.keys = lookJson(R"({"stay": 5})");

    struct Case {
        const char* what;
        bool withEverything;
        RecordingLookApply::Parts parts;
        // Whether camera, pointer and keys are expected to come from the look. It takes both a
        // project with those recordings and `Parts::all`.
        bool styles;
    };
    const Case cases[] = {
        {"a take with every recording", true, RecordingLookApply::Parts::all, true},
        {"a take without side recordings", false, RecordingLookApply::Parts::all, false},
        {"a plain movie", true, RecordingLookApply::Parts::canvasAndCaptions, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingProject project = lookProject(c.withEverything);
        const RecordingProject before = project;
        look.applyTo(project, project_, c.parts);

        const QJsonObject canvas = project.edits.value("canvas").toObject();
        EXPECT_EQ(canvas.value("background"), "image");
        EXPECT_EQ(canvas.value("padding"), 0.2);
        EXPECT_EQ(canvas.value("crop"), before.edits.value("canvas").toObject().value("crop"));
        // The frame is merged: its kind comes from the look, while the title and address stay the
        // project's own.
        EXPECT_EQ(canvas.value("frame"), lookJson(R"({"kind": "browser", "title": "Mine",
                                                      "address": "own.example"})"));
        EXPECT_EQ(canvas.value("backgroundChosen"), true);
        EXPECT_EQ(canvas.value("frameChosen"), true);
        // The project gets its own copy under a new name, so the look's "look-00000001.png" must
        // not appear here.
        const QString picture = canvas.value("imageFile").toString();
        EXPECT_TRUE(picture.startsWith("background-"));
        EXPECT_TRUE(QFileInfo::exists(QDir(project_).filePath(picture)));
        EXPECT_EQ(project.edits.value("captions").toObject().value("look"), lookJson(R"({"size": 40})"));

        // Where the project had no such part, `value` gives an undefined value before and after,
        // so the comparison also proves that none was added.
        const auto expectPart = [&](const char* part, const QJsonValue& fromLook) {
            EXPECT_EQ(project.edits.value(part), c.styles ? fromLook : before.edits.value(part)) << part;
        };
        expectPart("camera", *look.look.camera);
        expectPart("pointer", *look.look.pointer);
        // For a full take this expects {"segments": [], "look": {"stay": 5}}: the segments stay
        // and just the inner look is replaced.
        QJsonObject keys = before.edits.value("keys").toObject();
        keys.insert("look", *look.look.keys);
        expectPart("keys", keys);
    }
}

TEST_F(LookPicturesTest, ABackgroundWhosePictureCannotBeGivenBecomesNone)
{
    QImage desktopPicture(8, 8, QImage::Format_RGB32);
    desktopPicture.fill(Qt::blue);
    struct Case {
        const char* what;
        const char* canvas;
        std::optional<RecordingDesktopPicture> wallpaper;
        // The canvas member that must name the picture in the project, or empty when the
        // background has to fall back to "none".
        std::optional<const char*> file;
    };
    const Case cases[] = {
        {"an image background naming no picture", R"({"background": "image"})", {}, std::nullopt},
        {"an image whose picture is gone",
         R"({"background": "image", "imageFile": "look-FFFFFFFF.png"})", {}, std::nullopt},
        {"an image named outside the folder",
         R"({"background": "image", "imageFile": "../outside.png"})", {}, std::nullopt},
        {"the desktop picture, unknown", R"({"background": "wallpaper"})", {}, std::nullopt},
        {"the desktop picture, gone since",
         R"({"background": "wallpaper"})",
         RecordingDesktopPicture{"gone", [] { return QImage(); }},
         std::nullopt},
        {"the desktop picture", R"({"background": "wallpaper"})",
         RecordingDesktopPicture{"desk", [desktopPicture] { return desktopPicture; }}, "wallpaperFile"},
    };
    // The file exists, so the case naming "../outside.png" fails for its name and not for want of
    // a picture.
    writePicture(root_.filePath("outside.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingNewLook look;
        look.pictures = pictures_;
        look.look.canvas = lookJson(c.canvas);
        look.wallpaper = c.wallpaper;
        RecordingProject project = lookProject(false);
        look.applyTo(project, project_, RecordingLookApply::Parts::all);
        const QJsonObject canvas = project.edits.value("canvas").toObject();
        EXPECT_EQ(canvas.value("background"), c.file ? QJsonValue(look.look.canvas.value("background"))
                                                     : QJsonValue("none"));
        // A background that fell back to "none" doesn't count as chosen, while one that got its
        // picture does.
        EXPECT_EQ(canvas.value("backgroundChosen"), c.file.has_value());
        // The name from the look must go even when its picture couldn't be placed, or the project
        // would point at a file it doesn't have.
        EXPECT_FALSE(canvas.contains("imageFile"));
        if (c.file) {
            const QString name = canvas.value(QLatin1String(*c.file)).toString();
            EXPECT_TRUE(name.startsWith("wallpaper-"));
            EXPECT_EQ(QImage(QDir(project_).filePath(name)).pixelColor(1, 1), QColor(Qt::blue));
        } else {
            EXPECT_FALSE(canvas.contains("wallpaperFile"));
        }
    }
}

} // namespace
