/*
 * Drives the recording overlay without a real screen: its layout arithmetic is called directly,
 * and its controller runs on a manual clock with two made-up displays. The fixture hands the
 * controller a set of callbacks that answer from the fixture's fields and note each start, cancel
 * and toast there. A test changes a field, advances the clock so that the controller looks again,
 * and then reads the controller and the notes. Overlay coordinates grow upwards from the display's
 * bottom-left corner, but remembered and started areas are measured from its top-left.
 */
#include "platform/clock.h"
#include "platform/manual_scheduler.h"
#include "recorder/recording_overlay.h"

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

namespace {

using std::chrono::milliseconds;

TEST(RecordingOverlayLayout, CardSitsInsideRoomyWindowsElseBelowAboveOrCentred)
{
    const QRectF bounds(0, 0, 1440, 900);
    const QSizeF card(320, 200);
    struct Case {
        const char* name;
        QRectF target;
        RecordingKind kind;
        QPointF origin;
    };
    // The card is 320 by 200 and keeps 16 points from its target: below gives y = 300 - 200 - 16 =
    // 84, above gives 20 + 300 + 16 = 336. Sideways it is centred on the target, 600 - 160 = 440,
    // but stays 12 points inside the display. A target off the display counts like none, and the
    // card is centred on the display.
    const Case cases[] = {
        {"window with room", {400, 300, 400, 300}, RecordingKind::window, {440, 350}},
        {"area of the same size goes below", {400, 300, 400, 300}, RecordingKind::area, {440, 84}},
        {"area at the bottom goes above", {400, 20, 400, 300}, RecordingKind::area, {440, 336}},
        {"area filling the height is centred on",
         {400, 0, 400, 900},
         RecordingKind::area,
         {440, 350}},
        {"window too small for the card", {400, 300, 300, 200}, RecordingKind::window, {390, 84}},
        {"area near the corner stays inside", {0, 0, 40, 40}, RecordingKind::area, {12, 56}},
        {"target off the display", {2000, 300, 100, 100}, RecordingKind::area, {560, 350}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(RecordingOverlayLayout::cardFrame(card, each.target, bounds, each.kind),
                  QRectF(each.origin, card));
    }
    EXPECT_EQ(RecordingOverlayLayout::cardFrame(card, std::nullopt, bounds, RecordingKind::area),
              QRectF(QPointF(560, 350), card));
}

TEST(RecordingOverlayLayout, CameraPreviewKeepsTheCameraShape)
{
    // Half the display's width gives 720, and 16:9 makes that 405 high. The preview sits 60 points
    // above the middle: (900 - 405) / 2 + 60 = 307.5, rounded to 308.
    EXPECT_EQ(RecordingOverlayLayout::previewRect({0, 0, 1440, 900}, QSizeF(1280, 720)),
              QRectF(360, 308, 720, 405));
    EXPECT_EQ(RecordingOverlayLayout::previewRect({0, 0, 1000, 600}, QSizeF(1280, 720)),
              QRectF(250, 220, 500, 281));
    // Without a camera size, 16:9; a tall camera on a wide display is cut by the height.
    EXPECT_EQ(RecordingOverlayLayout::previewRect({0, 0, 1000, 600}, std::nullopt),
              QRectF(250, 220, 500, 281));
    // Here half the height is the limit: 300 high makes 300 * 720 / 1280 = 168.75 wide, rounded to
    // 169.
    EXPECT_EQ(RecordingOverlayLayout::previewRect({0, 0, 1000, 600}, QSizeF(720, 1280)),
              QRectF(416, 210, 169, 300));
}

// An overlay on the manual clock with two displays side by side.
class OverlayTest : public ::testing::Test {
protected:
    OverlayTest() : scheduler(clock)
    {
        left.frame = {0, 0, 1440, 900};
        left.number = 1;
        left.name = QStringLiteral("Left");
        left.scale = 2;
        right.frame = {1440, 0, 1280, 800};
        right.number = 2;
        right.name = QStringLiteral("Right");
    }

    // The overlay opens on the left display whatever `pointerOnRight` says. The callbacks hold
    // `this` and read the fields when called, so a test can change a field after making the
    // overlay, and the overlay must not outlive the fixture.
    std::unique_ptr<RecordingOverlayController>
    make(RecordingKind kind, std::optional<RecordingOverlayController::Window> window = {})
    {
        RecordingOverlayController::Services services;
        services.scheduler = &scheduler;
        services.displayUnderPointer = [this] { return pointerOnRight ? right : left; };
        // A rectangle belongs to the display its centre is on, with the border at x = 1440.
        services.displayOf = [this](const QRectF& rect) {
            return rect.center().x() >= 1440 ? right : left;
        };
        // Answers at once unless `deferFrames` is set; then the answer is held until the test
        // gives it. An empty `windowFrame` is answered as a window that is gone.
        services.windowFrame = [this](quint32, auto done) {
            ++frameLookups;
            if (deferFrames) {
                pendingFrames.append(done);
                return;
            }
            done(windowFrame ? RecordingWindowFrame{RecordingWindowFrame::Kind::found, *windowFrame}
                             : RecordingWindowFrame{RecordingWindowFrame::Kind::gone, {}});
        };
        // There is one remembered area, and it is given back just for the display it was saved on.
        services.lastArea = [this](const QString& key) -> std::optional<QRectF> {
            if (key == rememberedOn)
                return remembered;
            return std::nullopt;
        };
        services.saveLastArea = [this](const QRectF& area, const QString& key) {
            remembered = area;
            rememberedOn = key;
        };
        services.start = [this](const platform::Display& screen, std::optional<QRectF> area) {
            // An empty area means the whole display. A display without a number is noted as 0.
            starts.push_back({screen.number.value_or(0), area});
        };
        services.cancel = [this] { ++cancels; };
        services.toast = [this](const QString& text) { toasts << text; };
        services.displayKey = [](quint32 id) { return QStringLiteral("display-%1").arg(id); };
        services.cameraSize = [this] { return cameraSize; };
        services.cameraName = [this] { return cameraName; };
        // Two process ids have icons of different colours, so a test can tell whose icon was
        // taken; other ids get a null image.
        services.applicationIcon = [](qint32 pid) {
            QImage icon(16, 16, QImage::Format_ARGB32);
            icon.fill(pid == 301 ? Qt::green : Qt::red);
            return pid == 301 || pid == 302 ? icon : QImage();
        };
        return std::make_unique<RecordingOverlayController>(kind, std::move(window), left,
                                                            services);
    }

    struct Start {
        quint32 display;
        std::optional<QRectF> area;
        bool operator==(const Start&) const = default;
    };

    // Has to be declared before the scheduler, which is built on it, because members are
    // initialised in the order of their declaration.
    platform::ManualClock clock;
    platform::ManualScheduler scheduler;
    platform::Display left;
    platform::Display right;
    bool pointerOnRight = false;
    std::optional<QRectF> windowFrame;
    // Look-ups held until a test answers them.
    bool deferFrames = false;
    int frameLookups = 0;
    QList<std::function<void(const RecordingWindowFrame&)>> pendingFrames;
    std::optional<QRectF> remembered;
    QString rememberedOn;
    std::vector<Start> starts;
    int cancels = 0;
    QStringList toasts;
    std::optional<QSizeF> cameraSize;
    QString cameraName;
};

TEST(RecordingOverlayLayout, ACameraOnlyRecordingHasAnEvenSizeWithinLimits)
{
    struct Case {
        std::optional<QSizeF> camera;
        QSize size;
    };
    // Odd sizes are rounded down to even ones, and fractions are dropped. If either side falls
    // outside 2 to 8192, the whole size is replaced by 1280 by 720, not just the bad side: 1 by
    // 720 doesn't become 2 by 720.
    const Case cases[] = {
        {QSizeF(1280, 720), {1280, 720}},  {QSizeF(641, 481), {640, 480}},
        {QSizeF(2, 2), {2, 2}},            {QSizeF(8192, 8192), {8192, 8192}},
        {QSizeF(1, 720), {1280, 720}},     {QSizeF(8194, 720), {1280, 720}},
        {QSizeF(1280, -4), {1280, 720}},   {std::nullopt, {1280, 720}},
        {QSizeF(1920.9, 1080.2), {1920, 1080}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(RecordingOverlayController::cameraOnlySize(each.camera), each.size)
            << (each.camera ? each.camera->width() : -1);
}

TEST_F(OverlayTest, AreaIsDrawnNudgedAndStartedWithReturnRememberingIt)
{
    auto overlay = make(RecordingKind::area);
    EXPECT_FALSE(overlay->canStart());
    // The key counts as handled even though there is nothing to start, so it isn't passed on.
    EXPECT_TRUE(overlay->keyPress(RecordingOverlayController::returnKey, false));
    EXPECT_TRUE(starts.empty());
    overlay->keyPress(RecordingOverlayController::right, true);
    EXPECT_FALSE(overlay->hasArea());

    overlay->mouseDown({100, 100}, false);
    overlay->mouseDragged({300, 250});
    EXPECT_TRUE(overlay->dragging());
    overlay->mouseUp({300, 250}, false);
    ASSERT_TRUE(overlay->hasArea());
    // The size is told in pixels: the area of 200 by 150 points on a display of scale 2.
    EXPECT_EQ(overlay->sizeText(), QStringLiteral("400 × 300"));
    EXPECT_EQ(overlay->targetRect(), QRectF(100, 100, 200, 150));

    // The second argument picks the step: 10 points when true, 1 when false. Moving down lowers y,
    // from 100 to 99.
    overlay->keyPress(RecordingOverlayController::right, true);
    overlay->keyPress(RecordingOverlayController::down, false);
    EXPECT_EQ(overlay->targetRect(), QRectF(110, 99, 200, 150));
    // 200 steps of 10 points would go far beyond the display; the area stops at the edge with its
    // size unchanged, so its left side is at 1440 - 200 = 1240.
    for (int i = 0; i < 200; ++i)
        overlay->keyPress(RecordingOverlayController::right, true);
    EXPECT_EQ(overlay->targetRect()->right(), 1440);

    overlay->keyPress(RecordingOverlayController::enterKey, false);
    ASSERT_EQ(starts.size(), 1U);
    // Points from the display's top-left corner: y = 900 - 249 = 651.
    const QRectF expected(1240, 651, 200, 150);
    EXPECT_EQ(starts[0], (Start{1, expected}));
    EXPECT_EQ(remembered, expected);
    EXPECT_EQ(rememberedOn, QStringLiteral("display-1"));
}

TEST_F(OverlayTest, AClickWithoutAreaRecordsTheDisplayAndKeepsTheRememberedArea)
{
    remembered = QRectF(10, 10, 50, 50);
    rememberedOn = QStringLiteral("display-1");
    auto overlay = make(RecordingKind::area);
    EXPECT_TRUE(overlay->offersSameArea());
    overlay->mouseDown({100, 100}, false);
    // A move of two points across and one up still counts as a click, so no tiny area is drawn and
    // the whole display is recorded.
    overlay->mouseUp({102, 101}, false);
    EXPECT_EQ(starts, (std::vector<Start>{{1, std::nullopt}}));
    EXPECT_EQ(remembered, QRectF(10, 10, 50, 50));
}

TEST_F(OverlayTest, SameAreaIsFlippedAndClampedIntoTheDisplay)
{
    remembered = QRectF(1400, 10, 100, 50);
    rememberedOn = QStringLiteral("display-1");
    auto overlay = make(RecordingKind::area);
    overlay->sameArea();
    // Turned over, y is 900 - 10 - 50 = 840. The area would reach x = 1500, so it is moved left to
    // 1440 - 100 = 1340 and keeps its size. It is only shown; starting takes a further step.
    EXPECT_EQ(overlay->targetRect(), QRectF(1340, 840, 100, 50));
    EXPECT_TRUE(starts.empty());
}

TEST_F(OverlayTest, EscapeAndRightClickCancelInEveryMode)
{
    for (const RecordingKind kind :
         {RecordingKind::area, RecordingKind::screen, RecordingKind::camera}) {
        cancels = 0;
        auto overlay = make(kind);
        overlay->keyPress(RecordingOverlayController::escapeKey, false);
        overlay->rightMouseDown();
        // Escape and the right click each reach the cancel callback, which here doesn't close the
        // overlay, so both are counted.
        EXPECT_EQ(cancels, 2);
        EXPECT_FALSE(overlay->keyPress(12, false));
    }
}

TEST_F(OverlayTest, ScreenModeStartsOnAClickOutsideTheCardOnly)
{
    auto overlay = make(RecordingKind::screen);
    EXPECT_EQ(overlay->sizeText(), QStringLiteral("2880 × 1800"));
    overlay->mouseDown({5, 5}, false);
    // The second argument says that the button was released on the card, and that must not start a
    // recording even though the press was outside it.
    overlay->mouseUp({600, 400}, true);
    EXPECT_TRUE(starts.empty());
    overlay->mouseDown({5, 5}, false);
    overlay->mouseUp({5, 5}, false);
    EXPECT_EQ(starts.size(), 1U);
}

TEST_F(OverlayTest, AreaModeFollowsThePointersDisplayUntilDrawingBegins)
{
    remembered = QRectF(10, 10, 50, 50);
    // The area belongs to the right display, so it is offered only once the overlay has moved
    // there.
    rememberedOn = QStringLiteral("display-2");
    auto overlay = make(RecordingKind::area);
    overlay->show();
    EXPECT_FALSE(overlay->offersSameArea());
    pointerOnRight = true;
    scheduler.advance(milliseconds(200));
    EXPECT_EQ(overlay->screen().number, 2U);
    // The bounds are local to the display and start at 0, although the right display begins at x =
    // 1440 on the desktop.
    EXPECT_EQ(overlay->bounds(), QRectF(0, 0, 1280, 800));
    EXPECT_TRUE(overlay->offersSameArea());

    overlay->mouseDown({100, 100}, false);
    overlay->mouseDragged({200, 200});
    pointerOnRight = false;
    // Time enough for another look at the pointer, which is now on the left. With drawing begun,
    // the overlay has to stay where the area is.
    scheduler.advance(milliseconds(400));
    EXPECT_EQ(overlay->screen().number, 2U);
}

TEST_F(OverlayTest, WindowModeFollowsTheWindowAndCancelsWhenItCloses)
{
    windowFrame = QRectF(100, 100, 400, 300);
    auto overlay = make(
        RecordingKind::window,
        RecordingOverlayController::Window{7, QString(), QStringLiteral("Editor"), 301, *windowFrame});
    EXPECT_EQ(overlay->title(), QStringLiteral("Editor"));
    // The window's application icon beside its title.
    EXPECT_EQ(overlay->icon().pixelColor(0, 0), QColor(Qt::green));
    overlay->show();
    windowFrame = QRectF(120, 100, 500, 300);
    scheduler.advance(milliseconds(200));
    EXPECT_EQ(overlay->targetRect(), QRectF(120, 100, 500, 300));
    EXPECT_EQ(overlay->sizeText(), QStringLiteral("1000 × 600"));
    windowFrame = QRectF(1600, 100, 500, 300);
    scheduler.advance(milliseconds(200));
    EXPECT_EQ(overlay->screen().number, 2U);
    // The window's centre is now at x = 1850, on the right display, and its left side becomes 1600
    // - 1440 = 160 there.
    EXPECT_EQ(overlay->targetRect(), QRectF(160, 100, 500, 300));
    // Unlike in screen mode, a click starts nothing here; the Return key does.
    overlay->mouseDown({5, 5}, false);
    overlay->mouseUp({5, 5}, false);
    EXPECT_TRUE(starts.empty());
    overlay->keyPress(RecordingOverlayController::returnKey, false);
    EXPECT_EQ(starts.size(), 1U);

    windowFrame.reset();
    scheduler.advance(milliseconds(200));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("The window was closed")});
    EXPECT_EQ(cancels, 1);
    // The window is still gone, but its closing must be acted on once, not again at each later
    // look.
    scheduler.advance(milliseconds(1000));
    EXPECT_EQ(cancels, 1);
}

TEST_F(OverlayTest, OneWindowLookUpAtATimeAndNoneCountsOnceTheOverlayIsClosed)
{
    windowFrame = QRectF(100, 100, 400, 300);
    deferFrames = true;
    auto overlay = make(
        RecordingKind::window,
        RecordingOverlayController::Window{7, QString(), QStringLiteral("Editor"), 301, *windowFrame});
    overlay->show();
    scheduler.advance(milliseconds(1000));
    // The ticks while the first look-up is out ask nothing more.
    EXPECT_EQ(frameLookups, 1);
    // Unreadable: the frame stays, and the next tick asks again.
    pendingFrames.takeFirst()({RecordingWindowFrame::Kind::unreadable, {}});
    EXPECT_EQ(overlay->targetRect(), QRectF(100, 100, 400, 300));
    scheduler.advance(milliseconds(200));
    EXPECT_EQ(frameLookups, 2);
    // A late answer after the overlay closed changes nothing, not even "gone".
    overlay->close();
    pendingFrames.takeFirst()({RecordingWindowFrame::Kind::gone, {}});
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(cancels, 0);
}

// Camera mode names the camera, gives the even size of its pictures once they come, and its
// follow notices when they do; the preview's place follows the camera's shape.
TEST_F(OverlayTest, CameraModeFollowsTheCamerasSizeAndName)
{
    const auto overlay = make(RecordingKind::camera);
    int changes = 0;
    QObject::connect(overlay.get(), &RecordingOverlayController::changed, [&] { ++changes; });
    overlay->show();
    EXPECT_EQ(overlay->title(), QStringLiteral("Camera"));
    EXPECT_EQ(overlay->sizeText(), QString());
    EXPECT_EQ(overlay->cameraPixelSize(), QSize(1280, 720));
    scheduler.advance(milliseconds(200));
    // The overlay did look at the camera, but nothing had changed, so nobody is told.
    EXPECT_EQ(changes, 0);
    cameraName = QStringLiteral("USB Camera");
    cameraSize = QSizeF(641, 480);
    scheduler.advance(milliseconds(200));
    // The name and the size arrived together and give one notice, not two.
    EXPECT_EQ(changes, 1);
    scheduler.advance(milliseconds(200));
    EXPECT_EQ(changes, 1) << "only a change is told";
    EXPECT_EQ(overlay->title(), QStringLiteral("USB Camera"));
    EXPECT_EQ(overlay->sizeText(), QStringLiteral("640 × 480"));
    EXPECT_EQ(overlay->cameraPixelSize(), QSize(640, 480));
    // The preview uses the camera's own 641 by 480 for its shape, not the even size that the
    // recording gets.
    EXPECT_EQ(overlay->targetRect(),
              RecordingOverlayLayout::previewRect(overlay->bounds(), QSizeF(641, 480)));
}

} // namespace
