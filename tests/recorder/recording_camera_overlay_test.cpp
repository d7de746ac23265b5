/*
 * Drives the camera overlay with plain coloured pictures and a clock the tests move by hand, then
 * reads single pixels and times of what comes out. Screen pictures go in through main(), camera
 * pictures through camera(), and the results reach Outputs, possibly from another thread, so a
 * test waits for a count before it reads a picture. That nothing came out is checked after
 * settle(), since waiting for a count cannot show it. The last test sends camera pictures through
 * RecordingCameraOnlyFrames with the same helpers.
 */
#include "recorder/recording_camera_overlay.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QScopeGuard>

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace {

using Placement = RecordingCameraOverlay::Placement;

// A BGRA picture: `left` on its left half, `right` on its right half.
media::VideoSample halves(QSize size, QColor left, QColor right, double time)
{
    media::FramePtr frame = media::makeVideoFrame(size.width(), size.height(), AV_PIX_FMT_BGRA);
    // The image works on the frame's own memory: nothing is copied back, so the colours have to be
    // in before the frame is moved into the sample.
    QImage image = RecordingFrameWorker::imageOf(*frame);
    image.fill(left);
    // Overwrites the right half of the fill: for a width of 320, columns 160 to 319.
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixel(x, y, right.rgba());
    media::VideoSample sample;
    sample.frame = media::share(std::move(frame));
    // Rounded, not cut off, so that a time such as 1.05 gives exactly 1'050'000'000 and tests can
    // compare nanoseconds for equality.
    sample.hostNanos = qint64(std::llround(time * 1e9));
    return sample;
}

media::VideoSample solidSample(QSize size, QColor colour, double time)
{
    return halves(size, colour, colour, time);
}

// Collects what a processor puts out. The lock covers the list because pictures may arrive while
// the test thread reads. The sink keeps a pointer to this object, so an Outputs has to outlive the
// processor it is given to; the tests declare it first for that reason.
struct Outputs {
    std::mutex mutex;
    std::vector<media::VideoSample> samples;

    RecordingFrameProcessor::Output sink()
    {
        return [this](const media::VideoSample& sample) {
            std::lock_guard guard(mutex);
            samples.push_back(sample);
        };
    }
    std::size_t count()
    {
        std::lock_guard guard(mutex);
        return samples.size();
    }
    // Waits for at least n pictures, so a surplus does not show here; tests that care compare
    // count() as well.
    bool waitFor(std::size_t n) { return testing_support::waitUntil([&] { return count() >= n; }); }
    media::VideoSample at(std::size_t i)
    {
        // Returns a copy, so the lock is not held while the test looks at the picture. An index
        // past the end throws.
        std::lock_guard guard(mutex);
        return samples.at(i);
    }
    // The deep copy is needed: the image from imageOf() refers to the frame's memory, and the
    // sample holding that frame here is gone when the statement ends.
    QImage picture(std::size_t i) { return RecordingFrameWorker::imageOf(*at(i).frame).copy(); }
};

// Each channel may be off by up to 39, which leaves room for scaling and blending but still tells
// the colours used here apart: gray and white differ by more than 90 in each.
bool near(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 &&
           std::abs(qBlue(a) - b.blue()) < 40;
}

const QSize screenSize(640, 360);
const QSize cameraSize(320, 240);

class RecordingCameraOverlayTest : public ::testing::Test {
protected:
    // The order of these members matters. The overlay's initialiser calls make(), which uses the
    // clock and the outputs, so both come before it; they are also destroyed after it. The clock
    // is atomic because the overlay may read it on another thread while a test moves it.
    std::atomic<double> clock{100};
    Outputs outputs;
    std::unique_ptr<RecordingCameraOverlay> overlay = make();

    std::unique_ptr<RecordingCameraOverlay> make(RecordingCameraOverlay::Mask mask = {})
    {
        auto made = std::make_unique<RecordingCameraOverlay>(30, false, std::move(mask),
                                                             [this] { return clock.load(); });
        made->setOutput(outputs.sink());
        return made;
    }
    void settle()
    {
        std::promise<void> flushed;
        // A time before every picture lets the work already queued finish without forcing out a
        // held picture: the hold limit test counts on the picture of 1.1 still being held after
        // this. The wait also keeps the promise alive until the callback has run.
        overlay->flush(-std::numeric_limits<double>::infinity(), [&] { flushed.set_value(); });
        flushed.get_future().wait();
    }
    static Placement bubble(RecordingCameraShape shape = RecordingCameraShape::circle)
    {
        Placement placement;
        // Covers columns 400 to 599 and rows 100 to 299, so (500, 200), the pixel most tests read,
        // lies in the middle of the bubble in whatever shape.
        placement.rect = QRect(400, 100, 200, 200);
        placement.shape = shape;
        return placement;
    }
};

TEST_F(RecordingCameraOverlayTest, WithoutPlacementScreenPicturesPassAtOnceAndUnchanged)
{
    const media::VideoSample screen = solidSample(screenSize, Qt::gray, 1.0);
    overlay->camera(solidSample(cameraSize, Qt::red, 1.0));
    overlay->main(screen);
    ASSERT_TRUE(outputs.waitFor(1));
    EXPECT_EQ(outputs.at(0).frame, screen.frame) << "the very picture";
    EXPECT_EQ(outputs.at(0).hostNanos, screen.hostNanos);
    // Older than the 1.0 already put out, so it has to be discarded. Only after settle() does an
    // unchanged count prove that.
    overlay->main(solidSample(screenSize, Qt::gray, 0.5));
    settle();
    EXPECT_EQ(outputs.count(), 1u) << "output times only grow";
}

// The camera is drawn in the placement's shape, mirror and border; outside the shape the
// screen shows through.
TEST_F(RecordingCameraOverlayTest, TheCameraIsDrawnInItsShapeMirrorAndBorder)
{
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    const struct {
        RecordingCameraShape shape;
        bool cornerIsScreen;
        const char* name;
    } shapes[] = {{RecordingCameraShape::circle, true, "circle"},
                  {RecordingCameraShape::roundedSquare, true, "roundedSquare"},
                  {RecordingCameraShape::square, false, "square"}};
    // The very first picture is never held.
    overlay->main(solidSample(screenSize, Qt::gray, 0.5));
    ASSERT_TRUE(outputs.waitFor(1));
    double time = 1.0;
    for (const auto& c : shapes) {
        for (const bool mirror : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (mirror ? " mirrored" : ""));
            Placement placement = bubble(c.shape);
            placement.mirror = mirror;
            // Mirror and border change together: the mirrored rounds have the border, the others
            // have none.
            placement.borderWidth = mirror ? 6 : 0;
            placement.borderColour = Qt::yellow;
            overlay->setPlacement(placement);
            // Taken before the pictures go in, so it is the index this round's single output will
            // get.
            const std::size_t index = outputs.count();
            // The screen picture goes in first and is held until the camera picture of the same
            // time lets it go, so the output shows this round's camera and placement.
            overlay->main(solidSample(screenSize, Qt::gray, time));
            overlay->camera(halves(cameraSize, Qt::red, Qt::blue, time));
            ASSERT_TRUE(outputs.waitFor(index + 1)) << overlay->dropped();
            const QImage out = outputs.picture(index);
            out.save(testing_support::buildPath(u"screenshots/camera-overlay-%1%2.png")
                         .arg(QLatin1String(c.name), mirror ? QStringLiteral("-mirrored") : QString()));
            const QRect r = placement.rect;
            // Reads columns 450 and 549, one in each half of the bubble. Unmirrored, red stays on
            // the left; mirrored, the two colours change places.
            EXPECT_TRUE(near(out.pixel(r.left() + 50, r.center().y()), mirror ? Qt::blue : Qt::red));
            EXPECT_TRUE(near(out.pixel(r.right() - 50, r.center().y()), mirror ? Qt::red : Qt::blue));
            // The pixel (402, 102) is about 138 from the bubble's centre. The circle's radius is
            // 100, so the screen shows there; in the square the same pixel is camera, or border
            // when that is 6 wide.
            EXPECT_TRUE(near(out.pixel(r.left() + 2, r.top() + 2), c.cornerIsScreen ? QColor(Qt::gray) : (mirror ? QColor(Qt::yellow) : QColor(Qt::red))));
            EXPECT_TRUE(near(out.pixel(100, 100), Qt::gray)) << "the screen elsewhere";
            if (mirror)
                EXPECT_TRUE(near(out.pixel(r.center().x(), r.top() + 3), Qt::yellow)) << "the border";
            else
                EXPECT_FALSE(near(out.pixel(r.center().x(), r.top() + 3), Qt::yellow));
            // One second on keeps the output times growing, while the last camera picture is not
            // yet more than a second behind and the camera does not count as stalled.
            time += 1;
        }
    }
}

// A screen picture waits for the camera picture of its time; it goes out at the hold limit
// with the nearest picture within a second, and at once once the camera stalled.
TEST_F(RecordingCameraOverlayTest, ScreenPicturesWaitForTheCameraUpToTheHoldLimit)
{
    overlay->setPlacement(bubble());
    overlay->camera(solidSample(cameraSize, Qt::red, 0.9));
    overlay->main(solidSample(screenSize, Qt::gray, 1.0));
    ASSERT_TRUE(outputs.waitFor(1)) << "the very first picture is never held";

    overlay->main(solidSample(screenSize, Qt::gray, 1.1));
    // The newest camera picture is 0.2 seconds behind: too old to be of this time, too recent for
    // a stalled camera, so the screen picture waits.
    settle();
    EXPECT_EQ(outputs.count(), 1u) << "held for a camera picture of its time";
    overlay->camera(solidSample(cameraSize, Qt::green, 1.1));
    ASSERT_TRUE(outputs.waitFor(2));
    EXPECT_TRUE(near(outputs.picture(1).pixel(500, 200), Qt::green)) << "the nearest in time";

    overlay->main(solidSample(screenSize, Qt::gray, 1.2));
    settle();
    EXPECT_EQ(outputs.count(), 2u);
    // The wait is measured on the test's clock, so moving it is what lets the picture go, with no
    // camera picture newer than 1.1.
    clock = clock + RecordingCameraOverlay::holdLimit;
    ASSERT_TRUE(outputs.waitFor(3)) << "let go at the hold limit";
    EXPECT_TRUE(near(outputs.picture(2).pixel(500, 200), Qt::green));

    // The camera more than a second behind counts as stalled: no wait, no camera.
    overlay->main(solidSample(screenSize, Qt::gray, 2.5));
    // The camera is 2.5 - 1.1 = 1.4 seconds behind. The clock has not moved since the picture went
    // in, so it cannot have come out through the hold limit.
    ASSERT_TRUE(outputs.waitFor(4));
    EXPECT_TRUE(near(outputs.picture(3).pixel(500, 200), Qt::gray));
    EXPECT_EQ(outputs.at(3).hostNanos, 2'500'000'000);
}

// A still screen sends nothing: camera pictures then make new pictures of the last screen
// picture, no closer together than 0.9 of a frame; the camera drawn before is not kept in it.
TEST_F(RecordingCameraOverlayTest, AStillScreenGetsNewPicturesFromTheCamera)
{
    overlay->setPlacement(bubble());
    overlay->camera(solidSample(cameraSize, Qt::red, 1.0));
    overlay->main(halves(screenSize, Qt::gray, Qt::white, 1.0));
    ASSERT_TRUE(outputs.waitFor(1));
    // At 30 pictures a second, 0.9 of a frame is 30 ms. This one comes 10 ms after the last output
    // and makes no picture; the one at 1.05 comes 50 ms after it and does.
    overlay->camera(solidSample(cameraSize, Qt::blue, 1.01));
    settle();
    EXPECT_EQ(outputs.count(), 1u) << "too soon after the last picture";
    Placement smaller = bubble();
    smaller.rect = QRect(420, 120, 100, 100);
    overlay->setPlacement(smaller);
    overlay->camera(solidSample(cameraSize, Qt::blue, 1.05));
    ASSERT_TRUE(outputs.waitFor(2));
    const QImage again = outputs.picture(1);
    EXPECT_EQ(outputs.at(1).hostNanos, 1'050'000'000);
    EXPECT_TRUE(near(again.pixel(470, 170), Qt::blue));
    // Column 560 lies in the first bubble but right of the smaller one, which ends at 519. White
    // there shows that the new picture was made from the bare screen picture, not from the last
    // output.
    EXPECT_TRUE(near(again.pixel(560, 200), Qt::white)) << "the earlier bubble is gone";
    EXPECT_TRUE(near(again.pixel(100, 200), Qt::gray));
}

// A camera that goes silent during a recording: once its newest picture is more than a second
// behind, screen pictures go out at once without it; when it gives pictures again it is drawn
// again.
TEST_F(RecordingCameraOverlayTest, ACameraLostAndBackLeavesThenRejoinsThePictures)
{
    overlay->setPlacement(bubble());
    overlay->camera(solidSample(cameraSize, Qt::red, 1.0));
    overlay->main(solidSample(screenSize, Qt::gray, 1.0));
    ASSERT_TRUE(outputs.waitFor(1));
    overlay->main(solidSample(screenSize, Qt::gray, 2.5));
    ASSERT_TRUE(outputs.waitFor(2)) << "not held for a camera that stalled";
    EXPECT_TRUE(near(outputs.picture(1).pixel(500, 200), Qt::gray));
    // With the last screen picture at 2.5, this one may already make a new picture by itself. The
    // check below therefore reads the newest output, whichever of the two pictures made it.
    overlay->camera(solidSample(cameraSize, Qt::blue, 2.6));
    settle();
    overlay->main(solidSample(screenSize, Qt::gray, 2.6));
    ASSERT_TRUE(outputs.waitFor(3));
    EXPECT_TRUE(near(outputs.picture(outputs.count() - 1).pixel(500, 200), Qt::blue)) << "back";
}

TEST_F(RecordingCameraOverlayTest, ACameraMarkedGoneIsDrawnNoMore)
{
    overlay->setPlacement(bubble());
    overlay->camera(solidSample(cameraSize, Qt::red, 1.0));
    overlay->main(solidSample(screenSize, Qt::gray, 1.0));
    ASSERT_TRUE(outputs.waitFor(1));
    // Held, as the camera is 0.1 seconds behind. markGone() has to let it go, since neither the
    // clock nor another camera picture will.
    overlay->main(solidSample(screenSize, Qt::gray, 1.1));
    overlay->markGone();
    const media::VideoSample later = solidSample(screenSize, Qt::gray, 1.2);
    overlay->main(later);
    ASSERT_TRUE(outputs.waitFor(3));
    EXPECT_TRUE(near(outputs.picture(1).pixel(500, 200), Qt::gray)) << "a held picture goes out without camera";
    EXPECT_EQ(outputs.at(2).frame, later.frame);
}

// Removing the background without a person mask leaves nothing of the camera: the screen shows
// through in the bubble's shape; with a mask, the person stays.
TEST_F(RecordingCameraOverlayTest, RemovingTheBackgroundKeepsWhatTheMaskSays)
{
    for (const bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "masked" : "no mask yet");
        // A mask of 80 by 60, a quarter of the camera's size each way. Columns 26 to 52 are the
        // person, the rest is background.
        QImage mask(cameraSize / 4, QImage::Format_Grayscale8);
        mask.fill(0);
        for (int y = 0; y < mask.height(); ++y)
            for (int x = mask.width() / 3; x < mask.width() * 2 / 3; ++x)
                mask.scanLine(y)[x] = 255;
        // A new overlay for each round, but the same outputs: the count goes on from the first
        // round, hence the wait for 2 in the second. A null image stands for no mask yet.
        overlay = make([masked, mask] { return masked ? mask : QImage(); });
        Placement placement = bubble();
        placement.effect = RecordingCameraEffect::remove;
        overlay->setPlacement(placement);
        overlay->camera(solidSample(cameraSize, Qt::red, 1.0));
        // The first screen picture of an overlay is never held, so the camera picture has to be
        // through before it goes in.
        settle();
        overlay->main(solidSample(screenSize, Qt::gray, 1.0));
        ASSERT_TRUE(outputs.waitFor(masked ? 2 : 1));
        const QImage out = outputs.picture(outputs.count() - 1);
        EXPECT_TRUE(near(out.pixel(500, 200), masked ? QColor(Qt::red) : QColor(Qt::gray)));
        EXPECT_TRUE(near(out.pixel(420, 200), Qt::gray)) << "the background is gone";
    }
}

// A camera picture whose mask takes long (a busy machine) holds no screen picture back past the
// hold limit and costs none: the bubble lags, the recording keeps every picture.
TEST_F(RecordingCameraOverlayTest, ASlowCameraPictureCostsNoScreenPicture)
{
    std::promise<void> maskFreed;
    std::shared_future<void> freed = maskFreed.get_future().share();
    std::atomic<int> masksAsked = 0;
    // Blocks the camera's work until the test frees it. The future is shared because more than one
    // call may wait on it.
    overlay = make([freed, &masksAsked] {
        ++masksAsked;
        freed.wait();
        return QImage();
    });
    // A failed ASSERT leaves the test at once. The guard frees the waiting mask call on every way
    // out, before the fixture destroys the overlay.
    const auto freeTheMask = qScopeGuard([&] { maskFreed.set_value(); });
    Placement placement = bubble();
    placement.effect = RecordingCameraEffect::softBlur;
    overlay->setPlacement(placement);
    overlay->main(solidSample(screenSize, Qt::gray, 1.0));
    ASSERT_TRUE(outputs.waitFor(1));
    for (int i = 0; i < 5; ++i)
        overlay->camera(solidSample(cameraSize, Qt::red, 1.0 + i / 30.0));
    // The first camera picture is now stuck in its mask, and the count stays at 1 until the mask
    // is freed.
    ASSERT_TRUE(testing_support::waitUntil([&] { return masksAsked.load() == 1; }));
    // One after the other, as the screen gives them: past the hold limit each goes out without
    // waiting for the camera.
    constexpr int pictures = 20;
    for (int i = 1; i <= pictures; ++i) {
        overlay->main(solidSample(screenSize, Qt::gray, 1.0 + i / 30.0));
        ASSERT_TRUE(testing_support::waitUntil([&] {
            // Each poll moves the clock by another hold limit, so the picture is let go even if it
            // was taken in after an earlier step.
            clock = clock + RecordingCameraOverlay::holdLimit;
            return outputs.count() >= std::size_t(1 + i);
        })) << i << " " << overlay->dropped();
    }
    EXPECT_EQ(overlay->dropped(), 0);
    // Five camera pictures went in: one is stuck in the mask, one waits, and 5 - 2 = 3 were passed
    // over.
    EXPECT_EQ(overlay->cameraSkipped(), 3) << "one in work, one waiting";
}

// The first number is the side wanted, the second a limit. Small sides are raised (200 gives 256,
// 0 gives 64), large ones stop at 1280, and the limit beats even the lower bound: 48 stays 48.
TEST(RecordingCameraOverlaySideTest, CameraPicturesAreNeverEnlargedOrTooLarge)
{
    EXPECT_EQ(RecordingCameraOverlay::pictureSide(200, 1080), 256);
    EXPECT_EQ(RecordingCameraOverlay::pictureSide(1500, 1080), 1080);
    EXPECT_EQ(RecordingCameraOverlay::pictureSide(0, 1080), 64);
    EXPECT_EQ(RecordingCameraOverlay::pictureSide(1900, 2160), 1280);
    EXPECT_EQ(RecordingCameraOverlay::pictureSide(100, 48), 48);
}

} // namespace

namespace {

// A camera-only recording: a camera picture already of the recording's size with no look passes
// untouched; another size is filled (cut, never letterboxed) and mirrored as the look says.
TEST(RecordingCameraOnlyFramesTest, CameraPicturesAreFilledIntoTheRecordingsSize)
{
    const QSize size(160, 160);
    Outputs plainOutputs;
    RecordingCameraOnlyFrames plain(size, std::nullopt, false);
    plain.setOutput(plainOutputs.sink());
    const media::VideoSample exact = halves(size, Qt::red, Qt::blue, 1.0);
    plain.main(exact);
    ASSERT_TRUE(plainOutputs.waitFor(1));
    EXPECT_EQ(plainOutputs.at(0).frame, exact.frame) << "passed as it is";

    // Filling a square from 320 by 160 keeps the middle columns 80 to 239, so the colour change at
    // column 160 lands at 80: pixel 40 comes from column 120, pixel 120 from column 200.
    plain.main(halves(QSize(320, 160), Qt::red, Qt::blue, 2.0));
    ASSERT_TRUE(plainOutputs.waitFor(2));
    const QImage cut = plainOutputs.picture(1);
    EXPECT_EQ(cut.size(), size);
    EXPECT_TRUE(near(cut.pixel(40, 80), Qt::red)) << "the middle of the wide picture, no bars";
    EXPECT_TRUE(near(cut.pixel(120, 80), Qt::blue));
    EXPECT_EQ(plainOutputs.at(1).hostNanos, 2'000'000'000);

    Outputs mirroredOutputs;
    // The size already fits, but the mirror means the picture has to be drawn anew: column 20 now
    // shows what was at 139, in the blue half.
    RecordingCameraOnlyFrames mirrored(size, RecordingCameraOnlyFrames::Look{true, RecordingCameraEffect::none},
                                       false);
    mirrored.setOutput(mirroredOutputs.sink());
    mirrored.main(halves(size, Qt::red, Qt::blue, 1.0));
    ASSERT_TRUE(mirroredOutputs.waitFor(1));
    EXPECT_TRUE(near(mirroredOutputs.picture(0).pixel(20, 80), Qt::blue));
    std::promise<void> flushed;
    // The callback has to come even when no picture is waiting; without it the wait below would
    // never end.
    mirrored.flush(0, [&] { flushed.set_value(); });
    flushed.get_future().wait();
}

} // namespace
