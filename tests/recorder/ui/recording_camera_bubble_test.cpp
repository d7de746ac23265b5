#include "brand/symbols.h"
// The live camera bubble: its pictures, its window and the controller that shows, places and
// hides it.
#include "camera_test_pictures.h"
#include "platform/sim/sim_cameras.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_windows.h"
#include "platform/user_defaults.h"
#include "recorder/recording_bubble_geometry.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/recording_privacy.h"
#include "recorder/ui/recording_camera_bubble.h"
#include "recorder/ui/recording_camera_preview.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using State = RecordingCameraBubbleRules::State;

QDir bubblePictureFolder()
{
    QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    return folder;
}


// The widget drawn over a mid-grey desktop, as it would show.
QImage bubbleOnDesktop(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(QColor(120, 130, 140));
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool bubbleDesktopGrey(QColor colour)
{
    return std::abs(colour.red() - 120) < 8 && std::abs(colour.green() - 130) < 8 &&
           std::abs(colour.blue() - 140) < 8;
}

// The square preview of the bubble in each shape, mirrored and not, with its background
// removed by a person mask, and its placeholder before the first picture and after the end.
TEST(RecordingCameraPreviewTest, TheBubblesPictureInEachShapeAndItsPlaceholder)
{
    // Only the pictures handed over here: a picture of the camera's own pattern drawn meanwhile
    // would take the place of the one looked at.
    platform::SimCameras cameras;
    RecordingCameraFeed feed(cameras);
    RecordingCameraPreview preview(feed, "sim-camera-0", nullptr, true);
    preview.resize(200, 200);
    ASSERT_TRUE(preview.running());
    const QDir folder = bubblePictureFolder();

    QImage waiting = bubbleOnDesktop(preview);
    EXPECT_TRUE(waiting.save(folder.filePath(QStringLiteral("recording_bubble_waiting.png"))));
    EXPECT_LT(qGray(waiting.pixel(100, 40)), 60) << "the dark face";
    EXPECT_GT(qGray(waiting.pixel(95, 100)), 90) << "the camera symbol in the middle";
    EXPECT_TRUE(bubbleDesktopGrey(waiting.pixelColor(3, 3))) << "a circle leaves its corners";

    feed.settle();
    cameras.feedDevice("sim-camera-0", camera_test_pictures::redAndBlue(1280, 720));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !preview.picture().isNull(); }, 30s));
    // Made at the view's pixels (twice its points outside a window), square.
    EXPECT_EQ(preview.picture().size(), QSize(400, 400));
    EXPECT_EQ(preview.cameraSize(), QSize(1280, 720));
    struct Case {
        RecordingCameraShape shape;
        double share;
        bool mirror;
        const char* picture;
        bool cornerShowsDesktop;
    };
    const std::vector<Case> cases{
        {RecordingCameraShape::circle, 0.5, true, "recording_bubble_circle.png", true},
        {RecordingCameraShape::roundedSquare, 0.22, true, "recording_bubble_rounded.png", true},
        {RecordingCameraShape::square, 0, false, "recording_bubble_square.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        preview.setCornerShare(c.share);
        preview.setMirror(c.mirror);
        const QImage picture = bubbleOnDesktop(preview);
        EXPECT_TRUE(picture.save(folder.filePath(QString::fromLatin1(c.picture))));
        const QColor left = picture.pixelColor(60, 100);
        const QColor right = picture.pixelColor(140, 100);
        // Mirrored, the camera's blue right half shows on the left.
        EXPECT_EQ(left.blue() > left.red(), c.mirror) << left.name().toStdString();
        EXPECT_EQ(right.red() > right.blue(), c.mirror) << right.name().toStdString();
        EXPECT_EQ(bubbleDesktopGrey(picture.pixelColor(4, 4)), c.cornerShowsDesktop);
        // The thin light border along the edge.
        EXPECT_GT(qGray(picture.pixel(100, 0)), qGray(picture.pixel(100, 3)) - 1);
    }

    // The person (the mask's white left half) kept, the background removed.
    QImage mask(64, 36, QImage::Format_Grayscale8);
    mask.fill(0);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 32; ++x)
            mask.setPixel(x, y, 0xffffffff);
    preview.setEffect(RecordingCameraEffect::remove, [mask] { return mask; });
    preview.setMirror(false);
    const QImage before = preview.picture();
    cameras.feedDevice("sim-camera-0", camera_test_pictures::redAndBlue(1280, 720));
    ASSERT_TRUE(testing_support::waitUntil([&] { return preview.picture().cacheKey() != before.cacheKey(); }, 30s));
    const QImage removed = bubbleOnDesktop(preview);
    EXPECT_TRUE(removed.save(folder.filePath(QStringLiteral("recording_bubble_removed.png"))));
    EXPECT_GT(removed.pixelColor(60, 100).red(), 150) << "the person stays";
    EXPECT_TRUE(bubbleDesktopGrey(removed.pixelColor(140, 100))) << "the background goes";

    // The camera ends: the placeholder again.
    cameras.removeDevice("sim-camera-0");
    ASSERT_TRUE(testing_support::waitUntil([&] { return !preview.running(); }, 30s));
    EXPECT_TRUE(preview.picture().isNull());
    EXPECT_LT(qGray(bubbleOnDesktop(preview).pixel(100, 40)), 60);
}

// The pictures are drawn on a queue of their own: the camera's thread, which also feeds the
// recording, only hands them over, and those coming while one is in work are dropped.
TEST(RecordingCameraPreviewTest, DrawingHoldsNeitherTheCameraNorLaterPictures)
{
    platform::SimCameras cameras;
    RecordingCameraFeed feed(cameras);
    RecordingCameraPreview preview(feed, "sim-camera-0", nullptr, true);
    preview.resize(100, 100);
    feed.settle();
    // The mask is read while a picture is drawn: it holds the drawing until let go.
    std::mutex mutex;
    std::condition_variable letGo;
    bool released = false;
    std::atomic<int> drawings = 0;
    std::thread::id drawnOn;
    preview.setEffect(RecordingCameraEffect::softBlur, [&] {
        std::unique_lock lock(mutex);
        drawnOn = std::this_thread::get_id();
        ++drawings;
        // Bounded, so that drawing on the camera's thread fails rather than hangs.
        letGo.wait_for(lock, 20s, [&] { return released; });
        return QImage();
    });
    // The simulated camera hands its pictures over on the thread that feeds it: this one.
    for (int i = 0; i < 3; ++i)
        cameras.feedDevice("sim-camera-0", camera_test_pictures::redAndBlue(320, 240));
    ASSERT_TRUE(testing_support::waitUntil([&] { return drawings == 1; }, 30s));
    {
        std::lock_guard lock(mutex);
        EXPECT_NE(drawnOn, std::this_thread::get_id()) << "drawn on the camera's thread";
        released = true;
    }
    letGo.notify_all();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !preview.picture().isNull(); }, 30s));
    EXPECT_EQ(drawings, 1) << "the pictures that came meanwhile were dropped";
    // Once on screen, the next picture is drawn again.
    const qint64 first = preview.picture().cacheKey();
    cameras.feedDevice("sim-camera-0", camera_test_pictures::redAndBlue(320, 240));
    ASSERT_TRUE(testing_support::waitUntil([&] { return preview.picture().cacheKey() != first; }, 30s));
    EXPECT_EQ(drawings, 2);
}

class RecordingCameraBubbleTest : public testing_support::SimDesktopTest {
protected:
    RecordingCameraBubbleTest()
    {
        platform::Display left;
        left.frame = QRectF(0, 0, 1440, 900);
        left.visibleFrame = QRectF(0, 0, 1440, 875);
        left.number = 1;
        platform::Display right;
        right.frame = QRectF(1440, 0, 1920, 1080);
        right.visibleFrame = right.frame;
        right.number = 2;
        screens = {left, right};
        desktop().displays().setScreens(screens);
        prefs.camera = true;
        state.cameraOn = true;
        state.setUpShowing = true;
        taskbar.enabled = false;

        RecordingCameraBubbleController::Services services;
        services.scheduler = &platform().scheduler();
        services.defaults = &platform().defaults();
        services.prefs = [this] { return prefs; };
        services.editPrefs = [this](const std::function<void(RecordingPrefs&)>& change) {
            change(prefs);
        };
        services.taskbar = [this] { return taskbar; };
        services.state = [this] {
            State now = state;
            now.cameraOn = prefs.camera;
            return now;
        };
        services.recordedDisplay = [this] { return recorded; };
        services.nearScreen = [this] { return screens.first(); };
        services.screens = [this] { return screens; };
        services.cameras = &feed;
        services.device = [] { return QByteArray("sim-camera-0"); };
        services.bubbleChanged = [this](std::optional<QRectF> frame, const RecordingCameraLook&) {
            reported.push_back(frame);
        };
        services.cameraOff = [this] { ++camerasTurnedOff; };
        controller = std::make_unique<RecordingCameraBubbleController>(std::move(services));
    }

    QRectF shown() const { return controller->frame().value_or(QRectF()); }
    // Drags the bubble with the pointer, in the window's own points.
    void drag(QPoint from, QPoint to)
    {
        QWidget* window = controller->window();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    }

    platform::SimCameras cameras{true};
    RecordingCameraFeed feed{cameras};
    QList<platform::Display> screens;
    RecordingPrefs prefs;
    BarPrefs taskbar;
    State state;
    std::optional<quint32> recorded;
    std::vector<std::optional<QRectF>> reported;
    int camerasTurnedOff = 0;
    std::unique_ptr<RecordingCameraBubbleController> controller;
};

TEST_F(RecordingCameraBubbleTest, ItShowsBesideTheSetUpAndHidesOnceNothingOfTheRecorderShows)
{
    controller->refresh();
    ASSERT_TRUE(controller->frame());
    // First in the bottom-left corner of the area, 24 points from its edges.
    EXPECT_EQ(shown(), QRectF(24, 24, 200, 200));
    EXPECT_EQ(reported.back(), QRectF(24, 24, 200, 200));
    EXPECT_TRUE(RecordingPrivacy::hiddenWindows().contains(
        quint32(controller->window()->windowHandle()->winId())));
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 1) << "the bubble reads the camera";

    // One panel closing just before the next opens: the bubble stays throughout.
    state.setUpShowing = false;
    controller->refresh();
    EXPECT_TRUE(controller->hidePending());
    advance(300ms);
    state.setUpShowing = true;
    controller->refresh();
    EXPECT_FALSE(controller->hidePending());
    advance(1s);
    EXPECT_TRUE(controller->frame());

    // The camera's own overlay shows its own preview.
    state.cameraOverlay = true;
    controller->refresh();
    advance(399ms);
    EXPECT_TRUE(controller->frame());
    advance(1ms);
    EXPECT_FALSE(controller->frame());
    EXPECT_EQ(reported.back(), std::nullopt);
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 0) << "the hidden bubble lets the camera go";
    EXPECT_TRUE(RecordingPrivacy::hiddenWindows().isEmpty());

    // Denied access and the camera switch off hide at once.
    state.cameraOverlay = false;
    controller->refresh();
    ASSERT_TRUE(controller->frame());
    state.accessDenied = true;
    controller->refresh();
    EXPECT_FALSE(controller->frame());
    state.accessDenied = false;
    controller->refresh();
    prefs.camera = false;
    controller->refresh();
    EXPECT_FALSE(controller->frame());
}

TEST_F(RecordingCameraBubbleTest, DragsSnapResizeAndTheSizeButtonKeepTheCorner)
{
    controller->refresh();
    ASSERT_EQ(shown(), QRectF(24, 24, 200, 200));
    // Dragged by its middle up and right, far from any corner: it stays where dropped.
    drag(QPoint(100, 100), QPoint(600, -200));
    EXPECT_EQ(shown(), QRectF(524, 324, 200, 200));
    EXPECT_EQ(reported.back(), QRectF(524, 324, 200, 200));
    EXPECT_EQ(RecordingBubblePlaces(platform().defaults())
                  .frame(QStringLiteral("display-1"), screens[0].frame, screens[0].visibleFrame),
              QRectF(524, 324, 200, 200));
    // Dropped near the top-right corner: it snaps in.
    drag(QPoint(100, 100), QPoint(100 + 1440 - 24 - 200 - 524 - 50, 100 - (875 - 24 - 200 - 324) + 40));
    EXPECT_EQ(shown(), QRectF(1216, 651, 200, 200));
    // The size button: the bubble grows in its corner, and the place is remembered.
    controller->window()->controls()->sizeButton()->click();
    EXPECT_EQ(prefs.cameraLook.size, RecordingCameraSize::large);
    EXPECT_EQ(shown(), QRectF(1136, 571, 280, 280));
    EXPECT_EQ(RecordingBubblePlaces(platform().defaults())
                  .frame(QStringLiteral("display-1"), screens[0].frame, screens[0].visibleFrame),
              QRectF(1136, 571, 280, 280));
    // The edge band of a square bubble resizes it; its opposite corner stays.
    controller->window()->controls()->shapeButton()->click();
    controller->window()->controls()->shapeButton()->click();
    EXPECT_EQ(prefs.cameraLook.shape, RecordingCameraShape::square);
    EXPECT_EQ(controller->window()->shape(), RecordingCameraShape::square);
    drag(QPoint(5, 275), QPoint(85, 195));
    EXPECT_EQ(shown(), QRectF(1221, 656, 195, 195));
    // The mirror button turns the preview's mirroring over.
    controller->window()->controls()->mirrorButton()->click();
    EXPECT_FALSE(prefs.cameraLook.mirror);
    EXPECT_FALSE(controller->window()->preview()->mirror());
    EXPECT_EQ(controller->window()->controls()->mirrorButton()->accessibleName(),
              QStringLiteral("Mirror: off"));
}

TEST_F(RecordingCameraBubbleTest, TheArrowOverTheControlsTheCrosshairOnTheEdgeTheHandElsewhere)
{
    controller->refresh();
    RecordingCameraBubbleWindow* window = controller->window();
    RecordingBubbleControls* controls = window->controls();
    QTest::mouseMove(window, QPoint(100, 40));
    EXPECT_EQ(window->cursor().shape(), Qt::OpenHandCursor);
    QTest::mouseMove(window, QPoint(100, 4));
    EXPECT_EQ(window->cursor().shape(), Qt::CrossCursor);
    QTest::mouseMove(window, QPoint(100, 40));
    controls->show();
    // Between the first two buttons, and on a button.
    for (const QPoint at : {QPoint(5 + 20 + 1, 15), QPoint(15, 15)}) {
        QWidget* under = window->childAt(controls->mapTo(window, at));
        ASSERT_TRUE(under == controls || controls->isAncestorOf(under));
        EXPECT_EQ(under->cursor().shape(), Qt::ArrowCursor) << at.x();
    }
}

// The controls show the catalogue's symbols; the shape button shows the shape it leads to.
TEST(RecordingBubbleControlsTest, TheButtonsShowTheirSymbols)
{
    RecordingBubbleControls controls;
    for (const auto& [shape, next] :
         {std::pair{RecordingCameraShape::circle, "app"}, std::pair{RecordingCameraShape::roundedSquare, "square"},
          std::pair{RecordingCameraShape::square, "circle"}}) {
        controls.setLook(RecordingCameraSize::medium, shape, true);
        EXPECT_EQ(controls.symbols(), (QStringList{"arrow.up.left.and.arrow.down.right", next,
                                                   "arrow.left.and.right", "xmark"}));
    }
    for (const QString& name : controls.symbols())
        EXPECT_TRUE(Symbols::contains(name)) << name.toStdString();
    // Each button's circle is the same white at 0.14, pressed or not.
    QAbstractButton* button = controls.sizeButton();
    const QColor up = button->grab().toImage().pixelColor(3, 10);
    button->setDown(true);
    EXPECT_EQ(button->grab().toImage().pixelColor(3, 10), up);
    button->setDown(false);
    EXPECT_TRUE(bubbleOnDesktop(controls).save(
        bubblePictureFolder().filePath(QStringLiteral("recording_bubble_controls.png"))));
}

TEST_F(RecordingCameraBubbleTest, ARecordingMovesItOnceToTheRecordedDisplay)
{
    taskbar.enabled = true;
    taskbar.height = 48;
    controller->refresh();
    // The taskbar's room is left free at the bottom.
    EXPECT_EQ(shown(), QRectF(24, 72, 200, 200));
    // The right display has a remembered place; the recording there moves the bubble once.
    RecordingBubblePlaces(platform().defaults())
        .save(QRectF(2000, 500, 140, 140), QStringLiteral("display-2"), screens[1].frame);
    state.setUpShowing = false;
    state.recorderBusy = state.starting = true;
    recorded = 2;
    controller->refresh();
    EXPECT_EQ(shown(), QRectF(2000, 500, 140, 140));
    drag(QPoint(70, 70), QPoint(170, 20));
    const QRectF moved = shown();
    EXPECT_EQ(moved, QRectF(2100, 550, 140, 140));
    state.starting = false;
    state.cameraActive = true;
    controller->refresh();
    EXPECT_EQ(shown(), moved) << "the user's move stands";

    // The camera lost: the bubble goes after its delay.
    state.cameraActive = false;
    controller->refresh();
    advance(400ms);
    EXPECT_FALSE(controller->frame());

    // Closing it during a recording turns the camera switch off for the next one too.
    state.cameraActive = true;
    controller->refresh();
    ASSERT_TRUE(controller->frame());
    controller->window()->controls()->closeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(prefs.camera);
    EXPECT_EQ(camerasTurnedOff, 1);
    EXPECT_FALSE(controller->frame());
}

TEST_F(RecordingCameraBubbleTest, ClosedDuringACameraOnlyRecordingItComesBackAtTheNext)
{
    prefs.camera = false;
    state = {};
    state.recorderBusy = state.cameraActive = state.cameraOnly = true;
    recorded = 1;
    controller->refresh();
    ASSERT_TRUE(controller->frame());
    controller->close();
    EXPECT_FALSE(controller->frame());
    EXPECT_EQ(camerasTurnedOff, 0) << "the camera goes on recording";
    controller->refresh();
    EXPECT_FALSE(controller->frame());
    // The recording ends, the next begins.
    state.recorderBusy = false;
    controller->refresh();
    state.recorderBusy = true;
    controller->refresh();
    EXPECT_TRUE(controller->frame());
}

TEST_F(RecordingCameraBubbleTest, ACameraThatGoesShowsThePlaceholderUntilItComesBack)
{
    controller->refresh();
    feed.settle();
    cameras.feedDevice("sim-camera-0", camera_test_pictures::redAndBlue(640, 480));
    RecordingCameraPreview* preview = controller->window()->preview();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !preview->picture().isNull(); }, 30s));
    const platform::CameraDevice device = cameras.devices().first();
    cameras.removeDevice(device.id);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !preview->running(); }, 30s));
    EXPECT_TRUE(controller->frame()) << "the bubble stays, with its placeholder";
    EXPECT_TRUE(preview->picture().isNull());
    const QImage placeholder = controller->window()->grab().toImage();
    EXPECT_TRUE(placeholder.save(bubblePictureFolder().filePath(QStringLiteral("recording_bubble_lost.png"))));

    cameras.addDevice(device);
    controller->camerasChanged();
    preview = controller->window()->preview();
    ASSERT_TRUE(preview && preview->running());
    feed.settle();
    cameras.feedDevice(device.id, camera_test_pictures::redAndBlue(640, 480));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !preview->picture().isNull(); }, 30s));
}

} // namespace
