/*
 * Takes a look through its life with two editor models: saved from one project, applied to
 * another, renamed, deleted and read back from JSON. The models meet through the four callbacks
 * that open() hands them, so what one saves lands in the fixture and the other reads it from
 * there. Tests also change that shared library directly, to play a second editor or settings with
 * values out of range. Messages for the user are gathered in a list that the tests compare whole.
 */
#include "editor/editor_packages.h"
#include "editor/recording_editor_model.h"
#include "platform/sim/sim_desktop.h"
#include "settings/json_coding.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

using editor_testing::makePackage;
using Background = RecordingCanvas::Background;

namespace editor_looks_test {

// Two loaded projects sharing one library of looks kept in memory and one pictures folder.
class EditorLooksTest : public testing_support::SimDesktopTest {
protected:
    EditorLooksTest()
    {
        pictures_.folder = QDir(root()).filePath("Look pictures");
        // Sets both what a look carries (background, padding, frame kind, colour look, caption
        // look) and what stays with the recording (crop, frame title and address), so the tests
        // can tell which of them travel.
        const QJsonObject own{
            {"canvas", QJsonObject{{"background", "image"},
                                   {"imageFile", "background-0000AAAA.png"},
                                   {"padding", 0.1},
                                   {"crop", QJsonObject{{"x", 10}, {"y", 10}, {"width", 100}, {"height", 60}}},
                                   {"frame", QJsonObject{{"kind", "browser"}, {"title", "Mine"}, {"address", "a.example"}}},
                                   {"colourLook", QJsonObject{{"kind", "film"}, {"vignette", 0.3}}}}},
            {"captions", QJsonObject{{"look", QJsonObject{{"size", 40}}}}}};
        from_ = open(makePackage(root(), "From", 1, own));
        // The picture goes in after loading; it has to be there by the first saveLook(), which
        // makes the look's own copy of it.
        writePicture(QDir(from_->url()).filePath("background-0000AAAA.png"));
        // The target has a crop and a title of its own, so a look that overwrote them would show.
        to_ = open(makePackage(root(), "To", 1,
                               QJsonObject{{"canvas", QJsonObject{{"crop", QJsonObject{{"x", 0}, {"y", 0}, {"width", 50}, {"height", 50}}},
                                                                  {"frame", QJsonObject{{"title", "Theirs"}}}}}}));
    }
    std::unique_ptr<RecordingEditorModel> open(const QString& package)
    {
        auto model = std::make_unique<RecordingEditorModel>(package);
        // Made before load(), so that an end signalled during the call itself is counted too.
        QSignalSpy ended(model.get(), &RecordingEditorModel::loadEnded);
        model->load();
        // EXPECT, as ASSERT leaves with a bare return, which a function that gives a result can't
        // have.
        EXPECT_TRUE(testing_support::waitUntil([&] { return ended.count() > 0; }));
        // The order counts: read the library, write it, give the pictures, tell the user. The
        // callbacks hold the fixture and look at its members when called, so a test that assigns
        // stored_ is heard at the next read.
        model->lookServices() = {[this] { return stored_; },
                                 [this](const RecordingLookLibrary& library) { stored_ = library; },
                                 [this] { return pictures_; },
                                 [this](const QString& message) { notices_.append(message); }};
        return model;
    }
    static void writePicture(const QString& path)
    {
        QImage image(32, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        // A failure here ends only this function; the constructor that called it goes on.
        ASSERT_TRUE(QImageWriter(path, "png").write(image));
    }
    // Gives a copy: a change to it has no effect until it is put back into stored_.
    QJsonObject storedLook(int i) const { return stored_.saved.at(i); }
    QStringList keptPictures() const { return QDir(pictures_.folder).entryList(QDir::Files); }

    RecordingLookLibrary stored_;
    RecordingLookPictures pictures_;
    QStringList notices_;
    // Both models are declared after the members their callbacks use, so they are destroyed before
    // them.
    std::unique_ptr<RecordingEditorModel> from_;
    std::unique_ptr<RecordingEditorModel> to_;
};

TEST_F(EditorLooksTest, ALookSavedInOneProjectIsAppliedToAnotherWithItsPictureAsOneStep)
{
    QSignalSpy published(from_.get(), &RecordingEditorModel::looksChanged);
    const std::optional<QUuid> id = from_->saveLook("  Bright\nday ");
    ASSERT_TRUE(id);
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(from_->looks(), stored_);
    ASSERT_EQ(stored_.saved.size(), 1);
    // The line break inside the name became a space and the spaces at its ends are gone.
    EXPECT_EQ(storedLook(0).value("name").toString(), "Bright day");
    // Saving a look writes to the library and leaves the project as it was, so there is nothing to
    // undo.
    EXPECT_FALSE(from_->canUndo());

    // The look keeps its own copy of the picture and nothing of this recording alone.
    const RecordingCanvas saved = RecordingCanvas::fromJson(storedLook(0).value("canvas"));
    ASSERT_TRUE(saved.imageFile);
    // The copy has a name of its own, "look-" and eight hex digits, and not the project's
    // "background-0000AAAA.png".
    EXPECT_TRUE(QRegularExpression("^look-[0-9A-F]{8}\\.png$").match(*saved.imageFile).hasMatch());
    EXPECT_EQ(keptPictures(), QStringList{*saved.imageFile});
    EXPECT_FALSE(saved.crop);
    EXPECT_TRUE(saved.frame.title.isEmpty() && saved.frame.address.isEmpty());
    EXPECT_EQ(saved.frame.kind, RecordingFrameStyle::Kind::browser);
    EXPECT_EQ(saved.colourLook.kind, RecordingColourLook::Kind::film);
    // The chosen flags are off in the stored look and on in the project once the look is applied,
    // as checked further down.
    EXPECT_FALSE(saved.backgroundChosen || saved.frameChosen);
    EXPECT_EQ(storedLook(0).value("captions").toObject().value("size").toInt(), 40);
    EXPECT_FALSE(storedLook(0).contains("camera"));

    // A copy, since applyLook() and undo() both change the model's canvas.
    const RecordingCanvas before = to_->canvas();
    to_->applyLook(*id);
    EXPECT_TRUE(notices_.isEmpty());
    const RecordingCanvas& now = to_->canvas();
    EXPECT_EQ(now.background, Background::image);
    ASSERT_TRUE(now.imageFile);
    EXPECT_TRUE(now.imageFile->startsWith("background-"));
    // The picture was copied into the target's own package, so the project does not lean on the
    // library's folder.
    EXPECT_TRUE(QFile::exists(QDir(to_->url()).filePath(*now.imageFile)));
    EXPECT_EQ(now.crop, before.crop);
    EXPECT_EQ(now.frame.title, "Theirs");
    EXPECT_EQ(now.frame.kind, RecordingFrameStyle::Kind::browser);
    EXPECT_EQ(now.colourLook.vignette, 0.3);
    EXPECT_TRUE(now.backgroundChosen && now.frameChosen);
    EXPECT_EQ(to_->effects().captions.more.value("look").toObject().value("size").toInt(), 40);
    // Canvas and captions changed together in one step, so a single undo has to bring the whole
    // canvas back.
    EXPECT_EQ(to_->history().undoStack.size(), 1u);
    to_->undo();
    EXPECT_EQ(to_->canvas(), before);

    // Nothing happens without the look or without a project.
    to_->applyLook(QUuid::createUuid());
    EXPECT_TRUE(to_->history().undoStack.empty());
    EXPECT_EQ(to_->canvas(), before);
    // load() is not called on this one. It gets working services, so the refusal comes from the
    // missing project and not from missing callbacks.
    RecordingEditorModel unloaded(makePackage(root(), "Unloaded"));
    unloaded.lookServices() = to_->lookServices();
    EXPECT_FALSE(unloaded.saveLook("Never"));
    EXPECT_EQ(stored_.saved.size(), 1);
}

// The ranges are held at two doors: when a project's own style is loaded, and when a stored look
// is applied.
TEST_F(EditorLooksTest, APointerStyleOutOfItsRangesIsPutToUseHeldToThem)
{
    const QString package =
        makePackage(root(), "Pointer", 1, QJsonObject{{"pointer", QJsonObject{{"size", 7}, {"tilt", 1}}}});
    RecordingPointerTrack pointer;
    pointer.moves = {{0, 20, 20, 0}, {1, 80, 40, 0}};
    // The track has to be in the package before open(), as the model is asked for it right after
    // loading.
    editor_testing::writePointerTrack(package, pointer, {}, 1);
    const std::unique_ptr<RecordingEditorModel> model = open(package);
    ASSERT_TRUE(model->hasPointerTrack());
    EXPECT_EQ(model->pointerStyle().size, 3);
    EXPECT_EQ(model->pointerStyle().tilt, 0.3);

    const std::optional<QUuid> id = model->saveLook("Pointer");
    ASSERT_TRUE(id);
    QJsonObject look = storedLook(0);
    QJsonObject style = look.value("pointer").toObject();
    EXPECT_EQ(style.value("size").toDouble(), 3);

    // A look stored with a size of 7 and a still delay of 60 s gives 3 and 10 s.
    style.insert("size", 7);
    style.insert("stillDelay", 60);
    // JSON objects are values: the changed style has to go back into the look, and the look into
    // the library, before the model can read it. This goes round saveLook(), which stored a size
    // already held to 3.
    look.insert("pointer", style);
    stored_.saved[0] = look;
    model->applyLook(*id);
    EXPECT_EQ(model->pointerStyle().size, 3);
    EXPECT_EQ(model->pointerStyle().stillDelay, 10);
}

TEST_F(EditorLooksTest, ABackgroundThatCannotBeGivenIsNoneAndSaidOnce)
{
    const QUuid id = *from_->saveLook("Pictured");
    const QString kept = *RecordingCanvas::fromJson(storedLook(0).value("canvas")).imageFile;
    const QString path = pictures_.pathOf(kept);

    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"a damaged picture",
         [&] {
             // The file is closed as the lambda ends, so its new content is on disk before the
             // look is applied.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a picture at all");
         }},
        {"a missing picture", [&] { QFile::remove(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so the comparison below proves exactly one message for one
        // applyLook().
        notices_.clear();
        c.damage();
        to_->applyLook(id);
        EXPECT_EQ(to_->canvas().background, Background::none);
        EXPECT_FALSE(to_->canvas().backgroundChosen);
        EXPECT_EQ(notices_, QStringList{"This look's picture is missing: it was applied without a background."});
        // No half-made copy of the picture is left behind in the project.
        EXPECT_TRUE(QDir(to_->url()).entryList({"background-*"}, QDir::Files).isEmpty());
        // The rest of the look is given.
        EXPECT_EQ(to_->canvas().frame.kind, RecordingFrameStyle::Kind::browser);
    }

    // The desktop's picture, when it can be read.
    from_->changeCanvas(false, [](RecordingCanvas& c) { c.background = Background::wallpaper; });
    const QUuid desk = *from_->saveLook("Desk");
    // The unreadable turn comes first and leaves the background at none, so the second turn has a
    // change to show.
    for (const bool readable : {false, true}) {
        notices_.clear();
        to_->setWallpaperNow([readable] {
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            // A null image stands for a wallpaper that can't be read.
            return readable ? picture : QImage();
        });
        to_->applyLook(desk);
        EXPECT_EQ(to_->canvas().background, readable ? Background::wallpaper : Background::none) << readable;
        EXPECT_EQ(notices_.isEmpty(), readable);
        if (readable)
            EXPECT_TRUE(to_->canvas().wallpaperFile->startsWith("wallpaper-"));
        else
            EXPECT_EQ(notices_, QStringList{"Your wallpaper can't be read: the look was applied without a background."});
    }
}

TEST_F(EditorLooksTest, LooksAreNamedApartRenamedAndDeletedWithTheirPictures)
{
    const QUuid first = *from_->saveLook("Mine");
    const QUuid second = *from_->saveLook("Mine");
    const QUuid blank = *from_->saveLook("   ");
    EXPECT_EQ(storedLook(1).value("name").toString(), "Mine 2");
    EXPECT_EQ(storedLook(2).value("name").toString(), "My look 1");
    // Three looks from the same background have three files: pictures are not shared between
    // looks, so each can be deleted with its own look.
    EXPECT_EQ(keptPictures().size(), 3);

    // Another editor saved meanwhile: the settings are read afresh, so its look stays.
    RecordingLookLibrary elsewhere = stored_;
    elsewhere.saved.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"name", "Theirs"}});
    stored_ = elsewhere;
    // The look's own name does not count against it. "Mine" is held by the first look, so the next
    // free name is "Mine 2", which this look already has; counting itself would give "Mine 3".
    to_->renameLook(second, "Mine");
    EXPECT_EQ(storedLook(1).value("name").toString(), "Mine 2");
    to_->renameLook(second, "Theirs");
    EXPECT_EQ(storedLook(1).value("name").toString(), "Theirs 2");
    EXPECT_EQ(stored_.saved.size(), 4);
    EXPECT_EQ(to_->looks(), stored_);

    // The edit returns a changed library and the result has to be assigned. The mark is set here
    // so that deleting the look can be seen to clear it.
    stored_ = RecordingLookEdits::useForNewRecordings(stored_, first);
    // Read before the look is deleted, as its entry is gone afterwards.
    const QString firstPicture = *RecordingCanvas::fromJson(storedLook(0).value("canvas")).imageFile;
    to_->deleteLook(first);
    EXPECT_EQ(stored_.saved.size(), 3);
    EXPECT_FALSE(stored_.forNewRecordings);
    EXPECT_FALSE(keptPictures().contains(firstPicture));
    EXPECT_EQ(keptPictures().size(), 2);
    to_->deleteLook(blank);
    EXPECT_EQ(keptPictures().size(), 1);
    // Renaming and deleting change the library alone and add no undo step to the project.
    EXPECT_FALSE(to_->canUndo());
}

TEST_F(EditorLooksTest, SavedLooksComeBackFromTheSettingsFileAsTheyWere)
{
    const QUuid id = *from_->saveLook("Round");
    stored_ = RecordingLookEdits::useForNewRecordings(stored_, id);
    const QJsonValue written = encodeJson(stored_);
    // The canvas is written as a nested object and not as text.
    EXPECT_TRUE(written.toObject().value("saved").toArray().at(0).toObject().value("canvas").isObject());
    const std::optional<RecordingLookLibrary> read = decodeJson<RecordingLookLibrary>(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, stored_);
    const std::optional<RecordingLook> look = RecordingLook::fromJson(read->saved.front());
    ASSERT_TRUE(look);
    EXPECT_EQ(look->id, id);
    EXPECT_EQ(look->toJson(), stored_.saved.front());
    // The canvas reads back as it was saved, cleaned.
    RecordingCanvas saved = from_->canvas().cleaned();
    // What a look leaves out is taken off the expected canvas. The picture's name comes from the
    // look itself, because its copy was given a new one.
    saved.crop.reset();
    saved.frame.title.clear();
    saved.frame.address.clear();
    saved.wallpaperFile.reset();
    saved.imageFile = RecordingCanvas::fromJson(look->canvas).imageFile;
    EXPECT_EQ(RecordingCanvas::fromJson(look->canvas), saved);
}

} // namespace editor_looks_test
