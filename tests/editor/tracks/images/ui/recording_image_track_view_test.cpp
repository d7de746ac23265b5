// The image overlays' row on the timeline, its header and an overlay's menu.
#include "brand/elided_line.h"
#include "core/capture_toast.h"
#include "editor/tracks/images/ui/image_view_values.h"
#include "editor/tracks/images/ui/recording_image_track_view.h"
#include "support/test_support.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace image_track_view_test {

using image_view_values::clip;
using image_view_values::imageFrom;
using image_view_values::shotPath;

namespace Ops = RecordingImageOperations;
using Edge = RecordingClipEdits::Edge;
using Selection = RecordingEditorModel::Selection;
using View = RecordingImageTrackView;

// Timeline points per second. At this scale one second is 50 points, which the distances below are
// worked out from.
constexpr double pps = 50;
const QString refused = "This picture can't be used: choose a PNG, JPEG, HEIC or GIF file.";

// Builds the timeline row on a loaded model and drives it with mouse, drop and menu actions.
// Results are read from the model, while blocks and running gestures are read from the view. A
// test can call open() again to start afresh; `asked_` alone carries on counting.
class ImageTrackViewTest : public testing_support::SimDesktopTest {
protected:
    // A 20 s recording; `edits` over the defaults; `images` laid down first.
    void open(const RecordingImageList& images, const QJsonObject& edits = {})
    {
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Row", 20, edits, 10));
        image_view_values::storePicture(model_->url());
        // Without images no edit is made, so the model stays as it was loaded.
        if (!images.empty())
            Ops::changeImages(*model_, false, [&](const RecordingImageList&) { return images; });
        base_ = model_->history().undoStack.size();
        // Every test starts with no image selected, whatever laying down the images did.
        model_->select(Selection::image, std::nullopt);
        // The toast is shared by the whole process; an earlier refusal left in it would satisfy a
        // later wait at once.
        CaptureToast::shared().clearLastMessage();
        view_ = std::make_unique<View>(*model_);
        view_->setScale(pps);
        // Reaches one second past the 20 s recording. The height follows from the number of lanes,
        // so it is asked for after the images are in.
        view_->resize(int(View::inset + 21 * pps), View::heightFor(*model_));
    }
    RecordingImageList images() const { return Ops::track(*model_).images; }
    std::size_t steps() const { return model_->history().undoStack.size() - base_; }
    static double x(double seconds) { return View::inset + seconds * pps; }
    void drag(QPointF from, QPointF to)
    {
        QTest::mousePress(view_.get(), Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(view_.get(), ((from + to) / 2).toPoint());
        QTest::mouseMove(view_.get(), to.toPoint());
        QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, to.toPoint());
    }
    QRectF blockOf(std::size_t piece) const
    {
        // `piece` counts blocks, not images: an image that spans two clips has two. All blocks of
        // an image lie in the lane found by its identifier.
        const auto pieces = view_->pieces();
        return view_->blockOf(pieces[piece], View::lanes(pieces).value(pieces[piece].image.id));
    }
    // The picture chooser gives `file` (none: cancelled) and tells what it was asked.
    void choosing(const std::optional<QString>& file)
    {
        // Answers within the call instead of opening a dialog. Cancelling means that `chosen` is
        // never called.
        model_->setPictureChooser([this, file](const QString&, RecordingEditorModel::PictureKinds,
                                               std::function<void(const QString&)> chosen) {
            ++asked_;
            if (file)
                chosen(*file);
        });
    }
    QString picture(const char* name)
    {
        // Written beside the package, not into it, like a file the user picks from elsewhere.
        const QString path = QDir(root()).filePath(QString::fromLatin1(name));
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::green);
        EXPECT_TRUE(image.save(path, "png"));
        return path;
    }
    // Drops `urls` (with `text` when given) on the row at `x`; whether the row took the drag.
    bool drop(const QList<QUrl>& urls, double at, const QString& text = {})
    {
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);
        // 15 is half the height of a row with one lane.
        const QPoint point(int(at), 15);
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starts out as refused, so an accepted event afterwards means that the row itself took
        // the drag.
        enter.setAccepted(false);
        QCoreApplication::sendEvent(view_.get(), &enter);
        // A refused drag never leads to a drop, so none is sent.
        if (!enter.isAccepted())
            return false;
        // The row shows that it is a target from the drag's entry until the drop, and no longer.
        EXPECT_TRUE(view_->dropping());
        QDropEvent dropped(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view_.get(), &dropped);
        EXPECT_FALSE(view_->dropping());
        return dropped.isAccepted();
    }

    std::unique_ptr<RecordingEditorModel> model_;
    std::unique_ptr<View> view_;
    std::size_t base_ = 0;
    int asked_ = 0;
};

TEST_F(ImageTrackViewTest, OverlappingImagesLieInLanes)
{
    open({imageFrom(1, 6), imageFrom(2, 7), imageFrom(3, 8), imageFrom(9, 10)});
    // The first three images all overlap at 3 s and need three lanes; the fourth starts after they
    // end and goes back to the first. Lanes are 24 high and 26 apart, so their tops are 3, 29 and
    // 55, and the last ends at 79 with 3 below it.
    EXPECT_EQ(View::heightFor(*model_), 82);
    EXPECT_DOUBLE_EQ(blockOf(0).top(), 3);
    EXPECT_DOUBLE_EQ(blockOf(1).top(), 29);
    EXPECT_DOUBLE_EQ(blockOf(2).top(), 55);
    EXPECT_DOUBLE_EQ(blockOf(3).top(), 3);
    EXPECT_DOUBLE_EQ(blockOf(0).height(), 24);
    EXPECT_DOUBLE_EQ(blockOf(0).left(), x(1));
    EXPECT_FALSE(view_->hinting());
    // An image shorter than 6 points is drawn 6 wide.
    open({imageFrom(1, 1.05)});
    // 0.05 s would be just 2.5 points.
    EXPECT_DOUBLE_EQ(blockOf(0).width(), 6);
    // An image in no clip has no block: the hint shows.
    open({imageFrom(12, 14)}, QJsonObject{{"clips", QJsonArray{clip(0, 10)}}});
    EXPECT_TRUE(view_->pieces().empty());
    EXPECT_TRUE(view_->hinting());
    // An empty row keeps the height of one lane: 3 + 24 + 3.
    EXPECT_EQ(View::heightFor(*model_), 30);
}

TEST_F(ImageTrackViewTest, GesturesOnTheRowAreOneEditEach)
{
    struct Case {
        const char* name;
        QPointF from, to;
        double start, end;
        std::size_t count, steps;
        bool selectedBefore, selected;
    };
    // `start` and `end` are those of the image already there, also where a second one is drawn.
    // Moving by 50 points is one second, so 4 to 8 becomes 5 to 9. The trims press 2 points inside
    // an edge and keep that offset to the end, so the edge moves by a whole second. The last drag
    // covers 2 points, or 0.04 s: too little for a new image, so it acts as a click on the empty
    // row.
    const Case cases[] = {
        {"a click selects", {x(6), 15}, {x(6), 15}, 4, 8, 1, 0, false, true},
        {"a drag moves", {x(6), 15}, {x(7), 15}, 5, 9, 1, 1, false, false},
        {"the start trimmed", {x(4) + 2, 15}, {x(5) + 2, 15}, 5, 8, 1, 1, false, false},
        {"the end trimmed", {x(8) - 2, 15}, {x(9) - 2, 15}, 4, 9, 1, 1, false, false},
        {"a drag on the row asks for a picture", {x(12), 15}, {x(14), 15}, 4, 8, 2, 1, false, true},
        {"backwards too", {x(14), 15}, {x(12), 15}, 4, 8, 2, 1, false, true},
        {"a tiny drag on the row clears", {x(12), 15}, {x(12) + 2, 15}, 4, 8, 1, 0, true, false},
    };
    for (const Case& c : cases) {
        open({imageFrom(4, 8)});
        if (c.selectedBefore)
            model_->select(Selection::image, images()[0].id);
        model_->seek(1);
        choosing(picture("Drawn.png"));
        drag(c.from, c.to);
        if (c.count == 2) {
            // The new image may arrive after the mouse release has returned, so it is waited for.
            ASSERT_TRUE(testing_support::waitUntil([&] { return images().size() == 2; })) << c.name;
        }
        ASSERT_EQ(images().size(), c.count) << c.name;
        EXPECT_NEAR(images()[0].start, c.start, 1e-6) << c.name;
        EXPECT_NEAR(images()[0].end, c.end, 1e-6) << c.name;
        EXPECT_EQ(steps(), c.steps) << c.name;
        EXPECT_EQ(model_->selected(Selection::image).has_value(), c.selected) << c.name;
        if (c.count == 2) {
            // The same range for both directions of drawing: the earlier end becomes the start.
            EXPECT_NEAR(images()[1].start, 12, 1e-6) << c.name;
            EXPECT_NEAR(images()[1].end, 14, 1e-6) << c.name;
        }
        // Each gesture must be over after the release, or the next press would carry it on.
        EXPECT_FALSE(view_->moving() || view_->trimming() || view_->drawing()) << c.name;
    }
}

TEST_F(ImageTrackViewTest, ACancelledChooserAddsNothing)
{
    open({});
    choosing(std::nullopt);
    drag({x(2), 15}, {x(5), 15});
    // The chooser was asked, so the empty track is due to cancelling and not to a drag that went
    // unnoticed.
    EXPECT_EQ(asked_, 1);
    EXPECT_TRUE(images().empty());
    EXPECT_EQ(steps(), 0u);
    // The hint's button asks too.
    auto* button = view_->findChild<QPushButton*>("hintAdd");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Add one at the playhead");
    button->click();
    EXPECT_EQ(asked_, 2);
}

TEST_F(ImageTrackViewTest, ADragFollowsThePointerAndEndsInOneMove)
{
    // An image over two clips of speed 2: two blocks that move together, 100 points at 50
    // points a second moving it by four recording seconds.
    open({imageFrom(2, 12)}, QJsonObject{{"clips", QJsonArray{clip(0, 8, 2), clip(8, 20, 2)}}});
    // The image runs from 2 to 12 s and the clips meet at 8 s, so it is cut into 2 to 8 and 8 to
    // 12. At double speed these take 3 s and 2 s on the timeline.
    const auto pieces = view_->pieces();
    ASSERT_EQ(pieces.size(), 2u);
    // The image's identifier is the same for both blocks; the number at the end tells them apart.
    EXPECT_TRUE(pieces[0].key().endsWith("-0"));
    EXPECT_TRUE(pieces[1].key().endsWith("-1"));
    const QRectF first = blockOf(0), second = blockOf(1);
    const QPointF from = first.center();
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, from.toPoint());
    QTest::mouseMove(view_.get(), (from + QPointF(100, 0)).toPoint());
    ASSERT_TRUE(view_->moving());
    EXPECT_DOUBLE_EQ(blockOf(0).left(), first.left() + 100);
    EXPECT_DOUBLE_EQ(blockOf(1).left(), second.left() + 100);
    // While the button is down the view alone shifts its blocks; the model gets its edit at the
    // release.
    EXPECT_EQ(steps(), 0u);
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, (from + QPointF(100, 0)).toPoint());
    EXPECT_NEAR(images()[0].start, 6, 1e-6);
    EXPECT_NEAR(images()[0].end, 16, 1e-6);
    EXPECT_EQ(steps(), 1u);

    // A start trimmed past the end stops 6 points before it; the model keeps 0.3 s.
    open({imageFrom(2, 6)});
    // Kept from before the trim, because blockOf() follows the running gesture.
    const QRectF block = blockOf(0);
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, QPoint(int(block.left() + 2), 15));
    QTest::mouseMove(view_.get(), QPoint(int(block.left() + 400), 15));
    ASSERT_TRUE(view_->trimming());
    // 6 points are 0.12 s, a limit of the drawing alone. At the release the model applies its own
    // minimum of 0.3 s, or 15 points.
    EXPECT_DOUBLE_EQ(blockOf(0).left(), block.right() - 6);
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, QPoint(int(block.left() + 400), 15));
    EXPECT_NEAR(images()[0].end - images()[0].start, 0.3, 1e-6);
}

TEST_F(ImageTrackViewTest, TrimHandlesFromTwentyTwoPointsWide)
{
    // 21 points: the whole block moves; 22: its edge trims.
    for (const double width : {21.0, 22.0}) {
        // Divided by the scale, so the block is exactly 21 or 22 points wide; 21 is 0.42 s.
        open({imageFrom(2, 2 + width / pps)});
        const QRectF block = blockOf(0);
        // The same spot in both cases, one point in from the left edge, so the width alone decides
        // the answer.
        EXPECT_EQ(view_->helpAt(QPointF(block.left() + 1, 15)),
                  width < 22 ? QString("Image: Logo.png") : QString("Drag to change when the image starts"))
            << width;
    }
    EXPECT_EQ(view_->helpAt(QPointF(x(15), 15)), "Drag here to choose a picture for that time, or drop a picture file here");
}

TEST_F(ImageTrackViewTest, APictureDroppedOnTheRowIsAddedWhereItLands)
{
    open({});
    // Puts the playhead away from the landing place, so a start at 5 s can only come from the
    // pointer.
    model_->seek(0);
    const QString first = picture("First.png");
    const QString second = picture("Second.png");
    // Only the first file is taken.
    ASSERT_TRUE(drop({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}, x(5)));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !images().empty(); }));
    ASSERT_EQ(images().size(), 1u);
    EXPECT_EQ(images()[0].name, "First.png");
    EXPECT_NEAR(images()[0].start, 5, 1e-6);
    // A dropped picture is shown for three seconds.
    EXPECT_NEAR(images()[0].end, 8, 1e-6);
    EXPECT_EQ(model_->selected(Selection::image), images()[0].id);

    // A text file is taken by the row and refused by the model; a drag without files is not.
    const QString words = QDir(root()).filePath("words.txt");
    {
        QFile file(words);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    // The row goes by there being a local file and does not judge its content; the model finds
    // that out when it adds the picture, and answers with the toast.
    ASSERT_TRUE(drop({QUrl::fromLocalFile(words)}, x(12)));
    ASSERT_TRUE(testing_support::waitUntil([&] { return CaptureToast::shared().lastMessage() == refused; }));
    EXPECT_EQ(images().size(), 1u);
    EXPECT_FALSE(drop({}, x(12), QStringLiteral("some words")));
    // An address on the web is no local file, so it is turned away on entry just as plain text is.
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.invalid/a.png"))}, x(12)));
}

TEST_F(ImageTrackViewTest, TheMenuEditsTheImage)
{
    open({imageFrom(2, 6)});
    // Kept for the end, when the image it names is gone.
    const QUuid id = images()[0].id;
    QMenu menu;
    RecordingImageMenu::fill(menu, *model_, id);
    const QList<QAction*> items = menu.actions();
    // The separator counts as an action, so deleting is number 3 below.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), "Show for the whole video");
    EXPECT_EQ(items[1]->text(), "Replace…");
    EXPECT_TRUE(items[2]->isSeparator());
    items[0]->trigger();
    EXPECT_NEAR(images()[0].start, 0, 1e-9);
    EXPECT_NEAR(images()[0].end, 20, 1e-6);
    // The image already spans the recording, so the second time adds no step.
    items[0]->trigger();
    EXPECT_EQ(steps(), 1u);
    choosing(std::nullopt);
    items[1]->trigger();
    EXPECT_EQ(asked_, 1);
    // A cancelled replacement leaves the image and the history alone.
    EXPECT_EQ(steps(), 1u);
    items[3]->trigger();
    EXPECT_TRUE(images().empty());
    EXPECT_EQ(steps(), 2u);

    QMenu gone;
    // With no image of that identifier the menu stays empty, instead of offering actions that have
    // nothing to act on.
    RecordingImageMenu::fill(gone, *model_, id);
    EXPECT_TRUE(gone.actions().isEmpty());
}

TEST_F(ImageTrackViewTest, TheHeaderHidesAndDeletesTheTrack)
{
    open({imageFrom(2, 6)});
    // The header and the row do not know each other; both follow the same model, which is how
    // hiding from the header reaches the row.
    RecordingImageTrackHeader header(*model_);
    auto* button = header.findChild<QToolButton*>("menu");
    ASSERT_TRUE(button);
    QMenu* menu = button->menu();
    // The menu is filled when it is about to show. It is never opened here, so the signal is sent
    // by hand.
    emit menu->aboutToShow();
    QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), "Add an image at the playhead…");
    EXPECT_FALSE(items[2]->isChecked());
    items[2]->setChecked(true);
    EXPECT_TRUE(model_->effects().images.hidden);
    // Hiding is shown by a graphics effect on the row as well as on its header.
    EXPECT_TRUE(view_->graphicsEffect());
    EXPECT_TRUE(header.graphicsEffect());
    // Still usable while hidden.
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, blockOf(0).center().toPoint());
    EXPECT_EQ(model_->selected(Selection::image), images()[0].id);
    emit menu->aboutToShow();
    // Fetched again after the refill, so that the actions are those of the menu as it is now.
    items = menu->actions();
    EXPECT_TRUE(items[2]->isChecked());
    // Hiding went through the model too, so deleting is counted from here rather than from the
    // start.
    const std::size_t before = steps();
    items[3]->trigger();
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(images().empty());
    EXPECT_FALSE(model_->selected(Selection::image));
    // Without images the row is no longer wanted on the timeline at all.
    EXPECT_FALSE(View::shownFor(*model_));
}

TEST_F(ImageTrackViewTest, TheHeaderShortensItsNameInANarrowCell)
{
    open({imageFrom(2, 6)});
    RecordingImageTrackHeader header(*model_);
    auto* title = header.findChild<ElidedLine*>();
    auto* add = header.findChild<QToolButton*>("add");
    ASSERT_TRUE(title && add);
    // Whole where there is room; shortened, and never under the buttons, where there is not.
    for (const int width : {150, 75}) {
        header.resize(width, View::heightFor(*model_));
        // The header is never shown; grabbing it makes Qt lay it out and paint it, so that the
        // geometry and the shortened text read below are up to date.
        header.grab();
        EXPECT_LE(title->geometry().right(), add->geometry().left()) << width;
        if (width == 150)
            EXPECT_EQ(title->shownText(), "Image");
        else
            EXPECT_TRUE(title->shownText().endsWith(QChar(0x2026))) << title->shownText().toStdString();
    }
    // Taken at the last width of the loop, 75.
    header.grab().save(shotPath("image_track_header_narrow"));
}

TEST_F(ImageTrackViewTest, EachBlockIsAnElementNamedByItsImage)
{
    // These overlap from 2 to 3 s, so `b` lies in the second lane, which gives its element the top
    // of 29 below.
    RecordingImage a = imageFrom(1, 3), b = imageFrom(2, 4);
    b.name.clear();
    open({a, b});
    model_->select(Selection::image, b.id);
    const auto parts = view_->accessibleParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "Image: Logo.png");
    EXPECT_FALSE(parts[0].selected);
    EXPECT_EQ(parts[1].name, "Image: Image");
    EXPECT_TRUE(parts[1].selected);
    EXPECT_EQ(parts[1].rect.top(), 29);
}

TEST_F(ImageTrackViewTest, PictureOfTheRow)
{
    // open() stores just the default file, so `b` refers to a picture that is not in the package
    // and its block is drawn without one. It overlaps `a`, which gives the row two lanes.
    RecordingImage a = imageFrom(1, 6), b = imageFrom(2, 9, QStringLiteral("image-00000000.png")), c = imageFrom(10, 12);
    b.name = QStringLiteral("Missing picture.png");
    c.name = QStringLiteral("Watermark.png");
    open({a, b, c});
    model_->select(Selection::image, a.id);
    // Cut off at 14 s, past the end of the last image.
    view_->resize(int(x(14)), View::heightFor(*model_));
    view_->grab().save(shotPath("image_track_row"));
    RecordingImageTrackHeader header(*model_);
    header.resize(150, View::heightFor(*model_));
    header.grab().save(shotPath("image_track_header"));
    // Once more without images, for a picture of the hint.
    open({});
    view_->resize(int(x(14)), View::heightFor(*model_));
    view_->grab().save(shotPath("image_track_empty"));
}

} // namespace image_track_view_test
