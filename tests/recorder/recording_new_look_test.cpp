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

const QUuid firstLookId = QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
const QUuid secondLookId = QUuid::fromString(QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427"));

QJsonObject lookJson(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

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
    struct Case {
        const char* what;
        QList<QJsonValue> saved;
        std::optional<QUuid> mark;
        bool desktopHasPicture;
        std::optional<QString> name;
        bool wallpaper;
    };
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
        desktop().screenCapture().setDesktopPicture(c.desktopHasPicture ? desktopPicture : QImage());
        const std::optional<RecordingNewLook> look =
            RecordingNewLook::current(prefsWithLooks(c.saved, c.mark));
        ASSERT_EQ(look.has_value(), c.name.has_value());
        if (!look)
            continue;
        EXPECT_EQ(look->look.name, *c.name);
        EXPECT_EQ(look->pictures, RecordingLookPictures::standard());
        EXPECT_EQ(look->wallpaper.isNull(), !c.wallpaper);
        if (c.wallpaper) {
            EXPECT_EQ(look->wallpaper, desktopPicture);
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
    const std::optional<RecordingNewLook> look = RecordingNewLook::current(prefs);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->look.name, "My look");
    EXPECT_EQ(look->look.canvas, QJsonObject());
    EXPECT_FALSE(look->look.camera);
    EXPECT_FALSE(look->look.pointer);
    EXPECT_EQ(look->look.captions, QJsonObject());
    EXPECT_EQ(look->look.keys, lookJson(R"({"stay": 1})"));
    EXPECT_EQ(look->look.toJson().keys(), (QStringList{"canvas", "captions", "id", "keys", "name"}));

    // A look stored without a readable id can never be the marked one: it gets a new id.
    const std::vector<RecordingLook> saved = RecordingLook::saved(prefs.looks);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_FALSE(saved[0].id.isNull());
    EXPECT_NE(saved[0].id, firstLookId);
    EXPECT_FALSE(RecordingLook::fromJson(QJsonValue(3)));
    EXPECT_FALSE(RecordingLook::fromJson(QJsonValue()));
}

TEST(RecordingLookPictures, AreKeptApartFromTheSettingsUnderATestRun)
{
    EXPECT_EQ(RecordingLookPictures::standard().folder,
              QDir(QDir::tempPath()).filePath("Tavelin look pictures (tests)"));
}

class LookPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        pictures_.folder = root_.filePath("Look pictures");
        project_ = root_.filePath("project");
        ASSERT_TRUE(QDir().mkpath(pictures_.folder));
        ASSERT_TRUE(QDir().mkpath(project_));
    }
    void writePicture(const QString& path) const
    {
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(path, "png"));
    }
    QStringList projectFiles() const { return QDir(project_).entryList(QDir::Files); }

    QTemporaryDir root_;
    RecordingLookPictures pictures_;
    QString project_;
};

TEST_F(LookPicturesTest, PlacesOnlyPlainNamesOfPicturesThatAreThere)
{
    writePicture(QDir(pictures_.folder).filePath(".hidden.png"));
    writePicture(root_.filePath("outside.png"));
    for (const char* name : {"", "../outside.png", "sub/look.png", ".hidden.png", "look-missing.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(pictures_.place(QString::fromUtf8(name), project_));
    }
    EXPECT_TRUE(projectFiles().isEmpty());

    writePicture(QDir(pictures_.folder).filePath("look-0A1B2C3D.JPG"));
    const std::optional<QString> placed = pictures_.place("look-0A1B2C3D.JPG", project_);
    ASSERT_TRUE(placed);
    EXPECT_TRUE(QRegularExpression("^background-[0-9A-F]{8}\\.jpg$").match(*placed).hasMatch()) << placed->toStdString();
    EXPECT_EQ(projectFiles(), QStringList{*placed});
    EXPECT_TRUE(QFileInfo::exists(QDir(pictures_.folder).filePath("look-0A1B2C3D.JPG")));
}

TEST_F(LookPicturesTest, CopiesAndWritesPicturesUnderNewNamesOrFailsClearly)
{
    const QString bare = root_.filePath("bare");
    writePicture(bare);
    const std::optional<QString> copied = RecordingLookApply::copy(bare, project_, "wallpaper");
    ASSERT_TRUE(copied);
    EXPECT_TRUE(QRegularExpression("^wallpaper-[0-9A-F]{8}\\.png$").match(*copied).hasMatch());

    QImage desktop(8, 8, QImage::Format_RGB32);
    desktop.fill(Qt::green);
    const std::optional<QString> written = RecordingLookApply::write(desktop, project_, "wallpaper");
    ASSERT_TRUE(written);
    EXPECT_EQ(QImage(QDir(project_).filePath(*written)).pixelColor(3, 3), QColor(Qt::green));

    const QString missingProject = root_.filePath("gone");
    EXPECT_FALSE(RecordingLookApply::copy(bare, missingProject, "background"));
    EXPECT_FALSE(RecordingLookApply::write(desktop, missingProject, "wallpaper"));
    EXPECT_FALSE(RecordingLookApply::write(QImage(), project_, "wallpaper"));
    EXPECT_FALSE(RecordingLookApply::copy(root_.filePath("none.png"), project_, "background"));
    EXPECT_FALSE(QFileInfo::exists(missingProject));
    EXPECT_EQ(projectFiles().size(), 2);
}

// A project of a take with every side recording, and one of a plain movie.
RecordingProject lookProject(bool withEverything)
{
    RecordingProject project;
    project.tracks.push_back({RecordingProject::Track::Kind::screen, "recording.mov", 0, 0, {}});
    project.edits.insert("canvas", lookJson(R"({"crop": {"x": 1, "y": 2, "width": 30, "height": 40},
                                                 "frame": {"kind": "none", "title": "Mine",
                                                           "address": "own.example"}})"));
    if (withEverything) {
        project.tracks.push_back({RecordingProject::Track::Kind::camera, "camera.mov", 0, 0, {}});
        project.pointerInVideo = false;
        project.pointerFile = "pointer.json";
        project.keysFile = "keys.json";
        project.edits.insert("keys", lookJson(R"({"segments": [], "look": {"stay": 2}})"));
    }
    return project;
}

TEST_F(LookPicturesTest, ALookChangesWhatTheProjectHasARecordingFor)
{
    writePicture(QDir(pictures_.folder).filePath("look-00000001.png"));
    RecordingNewLook look;
    look.pictures = pictures_;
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
        EXPECT_EQ(canvas.value("frame"), lookJson(R"({"kind": "browser", "title": "Mine",
                                                      "address": "own.example"})"));
        EXPECT_EQ(canvas.value("backgroundChosen"), true);
        EXPECT_EQ(canvas.value("frameChosen"), true);
        const QString picture = canvas.value("imageFile").toString();
        EXPECT_TRUE(picture.startsWith("background-"));
        EXPECT_TRUE(QFileInfo::exists(QDir(project_).filePath(picture)));
        EXPECT_EQ(project.edits.value("captions").toObject().value("look"), lookJson(R"({"size": 40})"));

        const auto expectPart = [&](const char* part, const QJsonValue& fromLook) {
            EXPECT_EQ(project.edits.value(part), c.styles ? fromLook : before.edits.value(part)) << part;
        };
        expectPart("camera", *look.look.camera);
        expectPart("pointer", *look.look.pointer);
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
        QImage wallpaper;
        std::optional<const char*> file;
    };
    const Case cases[] = {
        {"an image background naming no picture", R"({"background": "image"})", {}, std::nullopt},
        {"an image whose picture is gone",
         R"({"background": "image", "imageFile": "look-FFFFFFFF.png"})", {}, std::nullopt},
        {"an image named outside the folder",
         R"({"background": "image", "imageFile": "../outside.png"})", {}, std::nullopt},
        {"the desktop picture, unknown", R"({"background": "wallpaper"})", {}, std::nullopt},
        {"the desktop picture", R"({"background": "wallpaper"})", desktopPicture, "wallpaperFile"},
    };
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
        EXPECT_EQ(canvas.value("backgroundChosen"), c.file.has_value());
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
