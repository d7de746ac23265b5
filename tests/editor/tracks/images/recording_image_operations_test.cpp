// The editor's image overlay operations on a real project: adding a picture in time and on the
// canvas, refusing files that can't be used, replacing, timing, the nine places and the drags.
#include "core/capture_toast.h"
#include "editor/editor_packages.h"
#include "editor/tracks/images/recording_image_drops.h"
#include "editor/tracks/images/recording_image_files.h"
#include "editor/tracks/images/recording_image_operations.h"
#include "platform/sim/sim_system_log.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace image_operations_test {

namespace Ops = RecordingImageOperations;
using Edge = RecordingClipEdits::Edge;
using Selection = RecordingEditorModel::Selection;

// Compared with the whole toast, so a change of wording in the editor has to be made here as well.
const QString noRoom = "There's no room for an image here.";
const QString refused = "This picture can't be used: choose a PNG, JPEG, HEIC or GIF file.";

// Start and end are seconds of the recording, and the clip lasts (end - start) / speed in the
// output: 10 to 20 at speed 2 plays for 5 s.
QJsonObject clip(double start, double end, double speed = 1)
{
    return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {"start", start},
                       {"end", end},
                       {"speed", speed}};
}

class ImageOperationsTest : public testing_support::SimDesktopTest {
protected:
    // A 20 s recording; `edits` over the defaults.
    RecordingEditorModel& open(const QJsonObject& edits = {})
    {
        // Replaces the model of an earlier call, so a reference from that call is no longer valid.
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Images", 20, edits, 5));
        // The toast is shared by the whole process, and a message from before would be taken for
        // this test's.
        CaptureToast::shared().clearLastMessage();
        return *model_;
    }

    QString picture(const QString& name, QSize size, QColor colour = Qt::red)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QDir(root()).filePath(name);
        EXPECT_TRUE(image.save(path, "png"));
        return path;
    }

    // Writes raw content, for files that are no picture or a broken one.
    QString bytes(const QString& name, const QByteArray& content)
    {
        const QString path = QDir(root()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Waits for the picture to be stored and the overlay made.
    std::optional<QUuid> add(const QString& file, std::optional<double> at = std::nullopt,
                             std::optional<std::pair<double, double>> range = std::nullopt,
                             std::optional<QPointF> centre = std::nullopt)
    {
        // The result comes through a callback, so these locals are filled in while the wait below
        // runs the event loop. An empty id means that nothing was added.
        bool finished = false;
        std::optional<QUuid> made;
        Ops::addImage(*model_, file, at, range, centre, [&](std::optional<QUuid> id) {
            made = id;
            finished = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 20000));
        return made;
    }

    bool replace(const QUuid& id, const QString& file)
    {
        // The callback reports a refusal too, with false, so finished and changed are kept apart.
        bool finished = false;
        bool changed = false;
        Ops::replaceImage(*model_, id, file, [&](bool result) {
            changed = result;
            finished = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 20000));
        return changed;
    }

    RecordingImageList images() const { return Ops::track(*model_).images; }
    RecordingImage only() const
    {
        // With an empty list the count check fails and a default image is returned, so front() is
        // never called on nothing.
        const RecordingImageList list = images();
        EXPECT_EQ(list.size(), 1u);
        return list.empty() ? RecordingImage() : list.front();
    }
    // The number of steps that can be undone, used to check that an edit counts as one step or
    // none.
    std::size_t steps() const { return model_->history().undoStack.size(); }
    // Needs a model with a canvas layout, so open() comes first.
    QSizeF canvas() const { return model_->canvasLayout()->size; }
    std::optional<QString> toast() const { return CaptureToast::shared().lastMessage(); }

    std::unique_ptr<RecordingEditorModel> model_;
};

TEST_F(ImageOperationsTest, APictureAtThePlayheadFitsItsClipAndIsSelected)
{
    // The second clip runs at double speed, so from 10 s on, output time and recording time
    // differ.
    RecordingEditorModel& m = open(QJsonObject{{"clips", QJsonArray{clip(0, 10), clip(10, 20, 2)}}});
    const QString file = picture("Logo.png", {100, 100});
    // One second is left in the clip and a new overlay lasts three, so it is moved back to 7 to 10
    // instead of being cut short.
    m.seek(9);
    const std::size_t before = steps();
    const std::optional<QUuid> id = add(file);
    ASSERT_TRUE(id);
    const RecordingImage image = only();
    EXPECT_EQ(image.id, *id);
    // One second before the end of the clip: its last three seconds.
    EXPECT_NEAR(image.start, 7, 1e-9);
    EXPECT_NEAR(image.end, 10, 1e-9);
    EXPECT_EQ(image.name, "Logo.png");
    EXPECT_TRUE(image.packageFile());
    EXPECT_TRUE(QFile::exists(QDir(m.url()).filePath(image.file)));
    EXPECT_EQ(image.pixelWidth, 100);
    // A share of the canvas's shorter side, not of its width.
    EXPECT_NEAR(image.width, 0.15, 1e-12);
    EXPECT_TRUE(image.keepRatio);
    EXPECT_EQ(image.fadeIn, 0.4);
    EXPECT_EQ(image.opacity, 1);
    // Without a centre, the top right corner.
    const QPointF corner = RecordingImageLayout::aligned(image, 1, -1, canvas());
    EXPECT_NEAR(image.x, corner.x(), 1e-12);
    EXPECT_NEAR(image.y, corner.y(), 1e-12);
    EXPECT_EQ(m.selected(Selection::image), id);
    // The start at 7 plus the fade-in of 0.4, where the picture is fully visible.
    EXPECT_NEAR(m.playhead(), 7.4, 1e-6);
    EXPECT_TRUE(m.effects().images.shown);
    // Adding also selects the overlay and moves the playhead, yet it is one step to undo.
    EXPECT_EQ(steps(), before + 1);
    m.undo();
    EXPECT_TRUE(images().empty());

    // A clip at twice the speed: six recording seconds for three of output.
    ASSERT_TRUE(add(file, 12));
    // Output second 12 is 2 s into the second clip, so at double speed the recording is at 10 + 2
    // * 2 = 14. Three seconds of output take six of the recording, which ends at 20, the end of
    // the clip.
    EXPECT_NEAR(images().back().start, 14, 1e-9);
    EXPECT_NEAR(images().back().end, 20, 1e-9);
}

TEST_F(ImageOperationsTest, ASpanDrawnOnTheRowStaysInsideTheClipUnderItsFirstEnd)
{
    // In the output the clips take 0 to 10, 10 to 20 and 20 to 20.2.
    open(QJsonObject{{"clips", QJsonArray{clip(0, 10), clip(10, 20), clip(15, 15.2)}}});
    const QString file = picture("Logo.png", {40, 20});
    // A span drawn backwards is the same as one drawn forwards. 8 to 13 crosses into the second
    // clip and is cut at 10, where the first ends. A span of 0.1 s is too short to make an
    // overlay.
    const struct {
        double from, to;
        bool made;
        double start, end;
    } cases[] = {
        {2, 5, true, 2, 5},
        {5, 2, true, 2, 5},
        {8, 13, true, 8, 10},
        {4, 4.1, false, 0, 0},
        // The clip of 0.2 s, from 20 s of output.
        {20.05, 20.15, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        CaptureToast::shared().clearLastMessage();
        // Overlays of earlier rows stay in the project, so the count is compared with the one
        // before this row, and the newest overlay is looked for at the back.
        const std::size_t before = images().size();
        const std::optional<QUuid> id = add(file, std::nullopt, std::pair{c.from, c.to});
        ASSERT_EQ(id.has_value(), c.made);
        if (c.made) {
            EXPECT_NEAR(images().back().start, c.start, 1e-9);
            EXPECT_NEAR(images().back().end, c.end, 1e-9);
        } else {
            EXPECT_EQ(images().size(), before);
            EXPECT_EQ(toast(), noRoom);
        }
    }
}

TEST_F(ImageOperationsTest, ADroppedPictureIsCentredOnItsPointAndKeptOnTheCanvas)
{
    open();
    const QString file = picture("Logo.png", {100, 100});
    const double w = canvas().width();
    const double h = canvas().height();
    // Half the side of a new square overlay, the nearest its centre may come to an edge. On a
    // canvas of 1920 x 1080 the side would be 162 and this 81.
    const double half = 0.15 * std::min(w, h) / 2;
    const struct {
        QPointF centre;
        QPointF expected;
    } cases[] = {
        {{w / 2, h / 2}, {w / 2, h / 2}},
        {{0, 0}, {half, half}},
        {{w + 50, h + 50}, {w - half, h - half}},
        {{w / 3, -20}, {w / 3, half}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x() << ", " << c.centre.y());
        ASSERT_TRUE(add(file, std::nullopt, std::nullopt, c.centre));
        // Positions are stored as shares of the canvas, so they are multiplied back to compare
        // with points. In the last row just y is moved; x stays at a third.
        EXPECT_NEAR(images().back().x * w, c.expected.x(), 1e-6);
        EXPECT_NEAR(images().back().y * h, c.expected.y(), 1e-6);
    }
}

TEST_F(ImageOperationsTest, FilesThatCannotBeUsedAreToldAndAddNothing)
{
    RecordingEditorModel& m = open();
    QByteArray png;
    {
        // A noisy picture compresses badly, so half of its bytes really is half of the picture and
        // not just its closing part.
        QImage noise(200, 200, QImage::Format_RGB32);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 251, (x ^ y) % 256));
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(noise);
    }
    // Words, a picture cut in half, an empty file and one that doesn't exist: the same message is
    // expected for all four.
    const QStringList files{bytes("notes.txt", "words"), bytes("cut.png", png.left(png.size() / 2)),
                            bytes("empty.gif", QByteArray()), QDir(root()).filePath("missing.png")};
    // Compared after the last file, so a copy left behind by any of the four would show.
    const QStringList before = QDir(m.url()).entryList(QDir::Files);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        CaptureToast::shared().clearLastMessage();
        EXPECT_FALSE(add(file));
        EXPECT_EQ(toast(), refused);
        EXPECT_TRUE(images().empty());
        // A refusal must leave nothing to undo.
        EXPECT_EQ(steps(), 0u);
    }
    EXPECT_EQ(QDir(m.url()).entryList(QDir::Files), before);
}

// A picture past the size limit says the limit, whether it is too wide, too tall or too many
// pixels in all, and so does a dropped one.
TEST_F(ImageOperationsTest, APictureTooLargeSaysTheLimit)
{
    RecordingEditorModel& m = open();
    const QString limit = QStringLiteral("This picture is too large: at most 16,384 pixels a side and 64 megapixels.");
    // 16385 is one pixel past the limit for a side. 9000 x 9000 keeps to that limit but makes 81
    // million pixels, so the total has to be checked as well.
    for (const QSize size : {QSize(20000, 20000), QSize(20000, 100), QSize(100, 16385), QSize(9000, 9000)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        const QString file = QDir(root()).filePath(QStringLiteral("huge-%1x%2.png").arg(size.width()).arg(size.height()));
        editor_testing::writeHugePng(file, size);
        CaptureToast::shared().clearLastMessage();
        EXPECT_FALSE(add(file));
        EXPECT_EQ(toast(), limit);
        EXPECT_TRUE(images().empty());
    }
    CaptureToast::shared().clearLastMessage();
    const QString dropped = QDir(root()).filePath(QStringLiteral("dropped.png"));
    editor_testing::writeHugePng(dropped, QSize(30000, 30000));
    // The drop is taken before the picture is judged, so this is true even though nothing will be
    // added.
    EXPECT_TRUE(RecordingImageDrops::take(m, {QUrl::fromLocalFile(dropped)}, {50, 50}, {100, 100}));
    // No overlay will appear to wait for, so the toast is what tells that the work is done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }, 20000));
    EXPECT_EQ(toast(), limit);
    EXPECT_TRUE(images().empty());
}

// A picture past the limit that is in the package all the same (put there by other means) is
// not drawn, and the editor says why, once.
TEST_F(ImageOperationsTest, AStoredPictureTooLargeToDrawIsNotDroppedInSilence)
{
    RecordingEditorModel& m = open();
    // Written straight into the package, past the checks that adding a picture makes.
    editor_testing::writeHugePng(QDir(m.url()).filePath(QStringLiteral("image-0badf00d.png")), QSize(30000, 30000));
    CaptureToast::shared().clearLastMessage();
    // The null picture comes back at once, while the toast may follow later and is waited for.
    EXPECT_TRUE(RecordingImagePictures::picture(m.url(), QStringLiteral("image-0badf00d.png"), 500).isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }, 20000));
    EXPECT_EQ(toast(), QStringLiteral("This picture is too large: at most 16,384 pixels a side and 64 megapixels."));
    bool logged = false;
    // One entry has to hold both the size and the file's name, so two unrelated entries can't pass
    // together.
    for (const auto& entry : desktop().systemLog().entries())
        logged = logged || (entry.message.contains(QStringLiteral("too large (30000 x 30000)")) &&
                            entry.message.contains(QStringLiteral("image-0badf00d.png")));
    EXPECT_TRUE(logged);
    CaptureToast::shared().clearLastMessage();
    // Asks for another size, so the silence has to hold for the file and not just for the size
    // first asked for.
    EXPECT_TRUE(RecordingImagePictures::picture(m.url(), QStringLiteral("image-0badf00d.png"), 900).isNull());
    // Gives a toast that is still queued the chance to appear before it is said not to be there.
    QCoreApplication::processEvents();
    EXPECT_FALSE(toast());
}

TEST_F(ImageOperationsTest, ReplacingThePictureRefitsABoxThatKeepsItsRatio)
{
    RecordingEditorModel& m = open();
    const std::optional<QUuid> id = add(picture("Logo.png", {300, 200}));
    ASSERT_TRUE(id);
    // Gives the 300 x 200 picture a box of 0.3 x 0.2 of the shorter side, in the middle of the
    // canvas.
    Ops::resizeImage(m, *id, QSizeF(0.3, 0.2) * std::min(canvas().width(), canvas().height()),
                     QPointF(canvas().width() / 2, canvas().height() / 2));
    // Closes the resizing as a step of its own, so the replacing doesn't become part of it.
    m.endChange();
    const RecordingImage before = only();
    EXPECT_TRUE(replace(*id, picture("Square.png", {50, 50}, Qt::blue)));
    // The square picture is fitted into the old box of 0.3 x 0.2, where the shorter side decides:
    // 0.2 x 0.2. Centre and timing stay.
    EXPECT_NEAR(only().width, 0.2, 1e-9);
    EXPECT_NEAR(only().height, 0.2, 1e-9);
    EXPECT_EQ(only().name, "Square.png");
    EXPECT_NE(only().file, before.file);
    EXPECT_EQ(only().start, before.start);
    EXPECT_EQ(only().x, before.x);

    const std::size_t steps_ = steps();
    EXPECT_FALSE(replace(*id, bytes("notes.txt", "words")));
    // No picture is stored for an overlay that is not there.
    const QStringList stored = QDir(m.url()).entryList(QDir::Files);
    EXPECT_FALSE(replace(QUuid::createUuid(), picture("Other.png", {4, 4})));
    EXPECT_EQ(QDir(m.url()).entryList(QDir::Files), stored);
    // Neither the refused file nor the unknown id leaves a step to undo.
    EXPECT_EQ(steps(), steps_);
}

TEST_F(ImageOperationsTest, TimingStaysInsideTheRecording)
{
    RecordingEditorModel& m = open();
    ASSERT_TRUE(add(picture("Logo.png", {100, 100}), 2));
    const QUuid id = only().id;
    // Puts the overlay back to a known span, so that each case starts from 2 to 5 and not from
    // where the last one ended.
    const auto setSpan = [&](double start, double end) {
        Ops::changeImages(m, false, [&](const RecordingImageList& list) {
            RecordingImageList next = list;
            next[0].start = start;
            next[0].end = end;
            return std::optional(next);
        });
    };
    // A move keeps the length of 3 s and stops at the ends of the recording, at 0 to 3 or 17 to
    // 20. A trim keeps the other end where it is and leaves at least 0.3 s: 2 to 2.3, or 4.7 to 5.
    const struct {
        const char* what;
        std::function<void()> edit;
        double start, end;
    } cases[] = {
        {"move back far", [&] { Ops::moveImage(m, id, -10); }, 0, 3},
        {"move on far", [&] { Ops::moveImage(m, id, 100); }, 17, 20},
        {"trim the end back", [&] { Ops::trimImage(m, id, Edge::end, -10); }, 2, 2.3},
        {"trim the start on", [&] { Ops::trimImage(m, id, Edge::start, 10); }, 4.7, 5},
        {"trim the start back", [&] { Ops::trimImage(m, id, Edge::start, -10); }, 0, 5},
        {"trim the end on", [&] { Ops::trimImage(m, id, Edge::end, 100); }, 2, 20},
        {"whole video", [&] { Ops::showImageForWholeVideo(m, id); }, 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setSpan(2, 5);
        // Counted after setSpan, which is an edit itself.
        const std::size_t before = steps();
        c.edit();
        EXPECT_NEAR(only().start, c.start, 1e-9);
        EXPECT_NEAR(only().end, c.end, 1e-9);
        EXPECT_EQ(steps(), before + 1);
    }
    setSpan(2, 5);
    const std::size_t before = steps();
    // None of these counts as an edit: a move too small to matter, amounts that aren't finite
    // numbers, and an overlay that doesn't exist.
    Ops::moveImage(m, id, 1e-10);
    Ops::moveImage(m, id, std::nan(""));
    Ops::trimImage(m, id, Edge::end, std::numeric_limits<double>::infinity());
    Ops::moveImage(m, QUuid::createUuid(), 1);
    EXPECT_EQ(steps(), before);
}

TEST_F(ImageOperationsTest, NinePlacesTheRatioAndDragsOnThePreview)
{
    RecordingEditorModel& m = open();
    ASSERT_TRUE(add(picture("Wide.png", {1000, 500}), 2));
    const QUuid id = only().id;
    const QSizeF frame = canvas();
    for (int across = -1; across <= 1; ++across)
        for (int down = -1; down <= 1; ++down) {
            Ops::alignImage(m, id, across, down);
            EXPECT_EQ(QPointF(only().x, only().y), RecordingImageLayout::aligned(only(), across, down, frame))
                << across << ", " << down;
        }
    // Without the ratio, the wide picture can be given a square box of 0.3 x 0.3. Turning the
    // ratio back on keeps the width and sets the height to 0.3 * 500 / 1000 = 0.15.
    Ops::keepImageRatio(m, id, false);
    EXPECT_FALSE(only().keepRatio);
    Ops::resizeImage(m, id, QSizeF(0.3, 0.3) * std::min(frame.width(), frame.height()), {frame.width() / 2, frame.height() / 2});
    m.endChange();
    Ops::keepImageRatio(m, id, true);
    EXPECT_NEAR(only().height, 0.15, 1e-9);

    // A drag is live, closed as one step; the box is kept on the canvas.
    const std::size_t before = steps();
    // The centre is held half a box from the edges, so a point far outside puts the box in the
    // corner.
    Ops::placeImage(m, id, {-500, -500});
    const QSizeF size = RecordingImageLayout::size(only(), frame);
    EXPECT_NEAR(only().x * frame.width(), size.width() / 2, 1e-6);
    EXPECT_NEAR(only().y * frame.height(), size.height() / 2, 1e-6);
    Ops::placeImage(m, id, {frame.width() * 9, frame.height() * 9});
    EXPECT_NEAR(only().x * frame.width(), frame.width() - size.width() / 2, 1e-6);
    // A box can't vanish: both sides are held at 0.01 or more. The next call meets the upper limit
    // of 4, where the box is too large for the canvas and is centred on it, not put at (10, 10).
    Ops::resizeImage(m, id, {0, 0}, {10, 10});
    EXPECT_EQ(only().width, 0.01);
    EXPECT_EQ(only().height, 0.01);
    Ops::resizeImage(m, id, {1e5, 1e5}, {10, 10});
    EXPECT_EQ(only().width, 4);
    EXPECT_EQ(QPointF(only().x, only().y), QPointF(0.5, 0.5));
    m.endChange();
    // Two placings and two resizings, and a single step for all four.
    EXPECT_EQ(steps(), before + 1);
    // A position that isn't a number changes nothing, so closing the drag has no step to add.
    Ops::placeImage(m, id, {std::nan(""), 3});
    m.endChange();
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(ImageOperationsTest, BoxesShowTheOverlaysAtAMoment)
{
    RecordingEditorModel& m = open();
    ASSERT_TRUE(add(picture("Logo.png", {100, 100}), 2));
    const RecordingImage image = only();
    const std::vector<RecordingImagePlacement> boxes = Ops::imageBoxes(m, image.start);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].image, image);
    EXPECT_EQ(boxes[0].centre, RecordingImageLayout::centre(image, canvas()));
    EXPECT_EQ(boxes[0].size, RecordingImageLayout::size(image, canvas()));
    // The end doesn't belong to the overlay and the start does, so of two overlays that meet, one
    // is shown at that moment.
    EXPECT_TRUE(Ops::imageBoxes(m, image.end).empty());
    EXPECT_TRUE(Ops::imageBoxes(m, image.start - 0.01).empty());
    // Hiding takes the boxes away but keeps the overlays, which show again afterwards.
    m.hide(RecordingEffects::Family::images, true);
    EXPECT_TRUE(Ops::imageBoxes(m, image.start).empty());
    m.hide(RecordingEffects::Family::images, false);

    Ops::deleteImage(m, image.id);
    EXPECT_TRUE(images().empty());
    EXPECT_FALSE(m.selected(Selection::image));
    // Brings the overlay back, so that deleting the whole track has something to remove.
    m.undo();
    Ops::deleteImageTrack(m);
    EXPECT_TRUE(images().empty());
    EXPECT_FALSE(m.effects().images.present());
}

// The inspector's Delete button hands in the id its panel holds, and dropping the selection
// closes that panel: the overlay named before the selection changed is the one deleted.
TEST_F(ImageOperationsTest, DeletingTheSelectedOverlayKeepsTheIdThatTheClosedInspectorHeld)
{
    RecordingEditorModel& m = open();
    ASSERT_TRUE(add(picture("Logo.png", {100, 100}), 2));
    ASSERT_TRUE(add(picture("Badge.png", {80, 80}), 8));
    ASSERT_EQ(images().size(), 2u);
    const QUuid kept = images()[0].id;
    // Not const, as the slot below overwrites it in the middle of the deletion.
    QUuid held = images()[1].id;
    m.select(Selection::image, held);
    // The connection ends with this object. It is declared after the ids and so destroyed before
    // them, and the slot can't run on variables that are gone.
    const QObject inspector;
    QObject::connect(&m, &RecordingEditorModel::selectionChanged, &inspector, [&] {
        if (!m.selected(Selection::image))
            held = kept;
    });
    // Clearing the selection turns held into the other overlay's id. If the id were read again
    // after that, Logo.png would be deleted and Badge.png left.
    Ops::deleteImage(m, held);
    ASSERT_EQ(images().size(), 1u);
    EXPECT_EQ(images()[0].id, kept);
    EXPECT_FALSE(m.selected(Selection::image));
}

} // namespace image_operations_test
