// Pictures dropped on the editor's preview: where they land on the canvas, what is taken, and
// the window's frame while a drag is over it.
#include "core/capture_toast.h"
#include "editor/editor_packages.h"
#include "editor/tracks/images/recording_image_drops.h"
#include "editor/tracks/images/recording_image_operations.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_panels.h"
#include "editor/ui/recording_editor_window.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace image_drops_test {

// The canvas is scaled by the smaller of the two box-to-canvas ratios and centred; a point then
// loses the margin and is divided by that scale. For 400 x 300 and 1920 x 1080 the scale is 400 /
// 1920 and the top margin 37.5, so (-16, 0) becomes -16 * 4.8 = -76.8 across and -37.5 * 4.8 =
// -180 down.
TEST(RecordingImageDropPoint, theCanvasIsFittedAndCentredInTheBox)
{
    const struct {
        QPointF at;
        QSizeF box;
        QSizeF canvas;
        QPointF point;
    } cases[] = {
        // 400 x 300 shows a 1920 x 1080 canvas 400 x 225, from 37.5 down.
        {{200, 150}, {400, 300}, {1920, 1080}, {960, 540}},
        {{0, 37.5}, {400, 300}, {1920, 1080}, {0, 0}},
        {{400, 262.5}, {400, 300}, {1920, 1080}, {1920, 1080}},
        // In the margin: outside the canvas, not held to it.
        {{-16, 0}, {400, 300}, {1920, 1080}, {-76.8, -180}},
        // A tall canvas is centred across.
        {{200, 150}, {400, 300}, {1080, 1920}, {540, 960}},
        // No box and no canvas: measured from the middle of a one-pixel box, nothing divided
        // by zero.
        {{10, 10}, {0, 0}, {0, 0}, {9.5, 9.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << ", " << c.at.y());
        const QPointF point = RecordingImageDrops::canvasPoint(c.at, c.box, c.canvas);
        EXPECT_NEAR(point.x(), c.point.x(), 1e-9);
        EXPECT_NEAR(point.y(), c.point.y(), 1e-9);
    }
}

class ImageDropsTest : public testing_support::SimDesktopTest {
protected:
    // The destructor's body runs before the members are destroyed, so the panels are reset while
    // the controller is still there.
    ~ImageDropsTest() override { RecordingEditorPanels::reset(); }

    // Checks the save with EXPECT because an ASSERT can't be used in a function that returns a
    // value.
    QString picture(const QString& name, QColor colour)
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QDir(root()).filePath(name);
        EXPECT_TRUE(image.save(path, "png"));
        return path;
    }

    RecordingEditorController controller_;
};

// The refusals come first, so the one picture found at the end can't have come from an earlier
// call.
TEST_F(ImageDropsTest, OnlyTheFirstLocalFileOfALoadedProjectIsTaken)
{
    const QString package = editor_testing::makePackage(root(), "Dropped", 10);
    // Built straight from the package and never loaded here. The same files are taken further
    // down, so it is the state of the model that refuses them.
    RecordingEditorModel unloaded(package);
    const QList<QUrl> files{QUrl::fromLocalFile(picture("first.png", Qt::red)),
                            QUrl::fromLocalFile(picture("second.png", Qt::blue))};
    EXPECT_FALSE(RecordingImageDrops::take(unloaded, files, {10, 10}, {100, 100}));

    std::unique_ptr<RecordingEditorModel> model = editor_testing::loadedModel(package);
    EXPECT_FALSE(RecordingImageDrops::take(*model, {QUrl("https://example.com/a.png")}, {10, 10}, {100, 100}));
    EXPECT_FALSE(RecordingImageDrops::take(*model, {}, {10, 10}, {100, 100}));
    // The middle of a square box is the middle of the canvas whatever the canvas's shape, which
    // gives the 0.5 and 0.5 below. True means no more than that the drop was taken: the picture
    // arrives later, so the test has to wait for it.
    EXPECT_TRUE(RecordingImageDrops::take(*model, files, {50, 50}, {100, 100}));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !RecordingImageOperations::track(*model).images.empty(); }));
    const RecordingImageList images = RecordingImageOperations::track(*model).images;
    // Stops the test before the list is indexed if the count is wrong.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].name, "first.png");
    EXPECT_NEAR(images[0].x, 0.5, 1e-9);
    EXPECT_NEAR(images[0].y, 0.5, 1e-9);
}

TEST_F(ImageDropsTest, ThePreviewFramesADragAndDrawsTheDroppedPicture)
{
    const QString package = editor_testing::makePackage(root(), "Framed", 10);
    controller_.open(QUrl::fromLocalFile(package), false);
    RecordingEditorWindow* window = controller_.window(package);
    ASSERT_TRUE(window);
    // A model that isn't loaded refuses drops, so the drag can't start before this.
    ASSERT_TRUE(testing_support::waitUntil([&] { return window->model().isLoaded(); }));
    window->resize(1120, 780);
    // A child of a hidden window is never visible. Without this the frame would count as hidden
    // for the wrong reason, and could not be seen to appear.
    window->show();
    auto* area = window->findChild<QWidget*>(QStringLiteral("previewArea"));
    auto* frame = window->findChild<QWidget*>(QStringLiteral("dropFrame"));
    ASSERT_TRUE(area);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->isVisible());

    // Drag events keep a pointer to this data and don't own it, so it has to outlive the events
    // made below.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(picture("Logo.png", QColor(250, 200, 0)))});
    const QPoint middle(area->width() / 2, area->height() / 2);
    QDragEnterEvent enter(middle, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the answer and the frame can be checked at once.
    QCoreApplication::sendEvent(area, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), area->rect());
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    window->grab().save(testing_support::buildPath(u"screenshots/image-drop-frame.png"));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(area, &leave);
    EXPECT_FALSE(frame->isVisible());

    // Brings the frame back after the leave, so that the check after the drop shows that the drop
    // itself takes it down.
    QCoreApplication::sendEvent(area, &enter);
    QDropEvent dropped(QPointF(middle), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &dropped);
    EXPECT_TRUE(dropped.isAccepted());
    EXPECT_FALSE(frame->isVisible());
    RecordingEditorModel& model = window->model();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !RecordingImageOperations::track(model).images.empty(); }));
    const RecordingImage image = RecordingImageOperations::track(model).images.front();
    // The middle was cut to whole pixels, up to half a pixel off, hence the wide tolerance.
    EXPECT_NEAR(image.x, 0.5, 0.01);
    EXPECT_NEAR(image.y, 0.5, 0.01);
    EXPECT_EQ(model.selected(RecordingEditorModel::Selection::image), image.id);
    // The playhead goes 0.4 s past the start, as long as a new overlay's fade-in, to where the
    // picture is fully drawn.
    EXPECT_NEAR(model.playhead(), image.start + 0.4, 1e-6);
    model.undo();
    EXPECT_TRUE(RecordingImageOperations::track(model).images.empty());
    model.redo();
    // Lets the window handle what the redo set off before it is grabbed.
    QCoreApplication::processEvents();
    window->grab().save(testing_support::buildPath(u"screenshots/image-dropped.png"));
}

} // namespace image_drops_test
