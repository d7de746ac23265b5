// Pooled frames and the simulated desktop's screen stream: what the frames show, the windows
// kept out, a window source's end, and a consumer that holds its frames.
#include "platform/frame_pool.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_screen_capture.h"
#include "platform/sim/sim_screen_stream.h"
#include "platform/sim/sim_windows.h"
#include "support/test_support.h"

#include <deque>

using platform::FramePool;
using platform::PrivacyAccess;
using platform::ScreenFrame;
using platform::ScreenStreamOptions;
using platform::ScreenStreamSource;
using platform::SimScreenCapture;
using platform::SimWindow;

namespace {

TEST(FramePoolTest, LendsEachBufferOnceUntilItsLastFrameGoes)
{
    // A buffer takes 16 rows of 64 bytes, 1024 in all, so a 16 by 16 RGB32 picture at four bytes a
    // pixel fills it exactly.
    auto pool = FramePool::onHeap(2, 16 * 16 * 4);
    QImage first = pool->lend(*pool->acquire(), 16, 16, 64, QImage::Format_RGB32);
    QImage second = pool->lend(*pool->acquire(), 16, 16, 64, QImage::Format_RGB32);
    EXPECT_FALSE(pool->acquire()) << "both buffers are out";
    EXPECT_NE(first.constBits(), second.constBits());

    // QImage copies share their pixels, so the buffer counts as lent until the last of them goes,
    // not when the image first handed out does. constBits reads the address without making the
    // image take a copy of its own.
    const uchar* firstBuffer = first.constBits();
    QImage copy = first;
    first = QImage();
    EXPECT_FALSE(pool->acquire()) << "a copy still holds the first buffer";
    copy = QImage();
    // The second image is still out, so the only buffer that can come back is the first, and its
    // address has to be the one noted above.
    const std::optional<int> again = pool->acquire();
    ASSERT_TRUE(again);
    EXPECT_EQ(pool->data(*again), firstBuffer);
}

TEST(FramePoolTest, RefusesAPictureLargerThanABufferAndKeepsTheBuffer)
{
    // With a single buffer, the acquire at the end can succeed only if the refused lend gave the
    // slot back. Nine rows of 32 bytes need 288 bytes and the buffer has 256. The caller gets a
    // null image and has nothing to return itself.
    auto pool = FramePool::onHeap(1, 8 * 8 * 4);
    const int slot = *pool->acquire();
    EXPECT_TRUE(pool->lend(slot, 8, 9, 32, QImage::Format_RGB32).isNull());
    EXPECT_TRUE(pool->acquire()) << "the refused buffer came back";
}

TEST(FramePoolTest, FreesItsMemoryOnceAfterTheLastFrameOutlivesIt)
{
    // The test owns the memory and the pool only borrows it, so the callback does nothing but
    // count. The vector is declared before the pool and the frame, and so outlives both.
    int releases = 0;
    std::vector<uchar> memory(4 * 4 * 4);
    auto pool = FramePool::make({memory.data()}, memory.size(), [&releases] { ++releases; });
    QImage frame = pool->lend(*pool->acquire(), 4, 4, 16, QImage::Format_RGB32);
    // Dropping the pool's handle while a frame is out must not release the memory; the last frame
    // does that, and the count of one shows that it happens a single time.
    pool.reset();
    EXPECT_EQ(releases, 0) << "a frame still reads the memory";
    frame.fill(Qt::red);
    frame = QImage();
    EXPECT_EQ(releases, 1);
}

class SimScreenStreamTest : public testing_support::SimDesktopTest {
protected:
    SimScreenStreamTest()
    {
        // Without this access a start is refused, as the test of refusals shows at its end.
        desktop().privacy().setGranted(PrivacyAccess::screenRecording, true);
        platform::SimApplication editor;
        editor.pid = 42;
        editor.name = QStringLiteral("Editor");
        desktop().windows().addApplication(editor);
    }
    platform::SimScreenStream& stream() { return desktop().screenStream(); }
    quint32 addWindow(QRectF frame)
    {
        SimWindow window;
        window.pid = 42;
        window.title = QStringLiteral("Window");
        window.frame = frame;
        return desktop().windows().addWindow(window);
    }
    // Hands the result back so that a test can assert on it and stop before it reads frames that
    // never came.
    bool start(ScreenStreamOptions options)
    {
        QString error;
        const bool started = stream().start(
            options, [this](const ScreenFrame& frame) { frames.push_back(frame); },
            [this](const QString& reason) { endings.append(reason); }, &error);
        EXPECT_TRUE(started) << error.toStdString();
        return started;
    }

    // A kept frame holds on to its buffer, so a test that ticks more often than the pool has
    // buffers would find later frames missing here.
    std::vector<ScreenFrame> frames;
    QStringList endings;
};

TEST_F(SimScreenStreamTest, LeavesAWindowKeptOutAwaySoWhatLiesBeneathShows)
{
    // The pixel read below, at 200,200, lies inside both windows: the lower one spans 100 to 300
    // and the one kept out 150 to 250. Comparing it with both colours also shows that the two
    // differ, so the first match is no coincidence.
    const quint32 below = addWindow({100, 100, 200, 200});
    const quint32 secret = addWindow({150, 150, 100, 100});
    ScreenStreamOptions options;
    options.excludedWindows = {secret};
    ASSERT_TRUE(start(options));
    stream().tick(1000);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].image.pixel(200, 200), SimScreenCapture::colorOf(below).rgb());
    EXPECT_NE(frames[0].image.pixel(200, 200), SimScreenCapture::colorOf(secret).rgb());
    EXPECT_EQ(frames[0].hostNanos, 1000);
}

TEST_F(SimScreenStreamTest, AreaFramesAreTheAreaClippedToTheDisplay)
{
    const quint32 window = addWindow({0, 0, 100, 100});
    ScreenStreamOptions options;
    options.source.kind = ScreenStreamSource::Kind::area;
    // The area runs from x 50 to 4050 on a display 1440 wide, so 1390 columns are left. The frame
    // has its own origin: its pixel 0,0 is the display's 50,50, which the window covers.
    options.source.area = QRect(50, 50, 4000, 100);
    ASSERT_TRUE(start(options));
    stream().tick(0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].image.size(), QSize(1440 - 50, 100));
    EXPECT_EQ(frames[0].image.pixel(0, 0), SimScreenCapture::colorOf(window).rgb());
}

TEST_F(SimScreenStreamTest, AWindowSourceEndsWhenItsWindowCloses)
{
    const quint32 window = addWindow({10, 10, 300, 200});
    ScreenStreamOptions options;
    options.source.kind = ScreenStreamSource::Kind::window;
    options.source.window = window;
    ASSERT_TRUE(start(options));
    stream().tick(0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].image.size(), QSize(300, 200));

    // The consumer never asks the stream to stop. Once the window is gone, a further tick brings
    // no second frame, the reason has been told exactly once and the stream has ended by itself.
    desktop().windows().removeWindow(window);
    stream().tick(1);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(endings, QStringList{QStringLiteral("the window was closed")});
    EXPECT_FALSE(stream().isRunning());
}

TEST_F(SimScreenStreamTest, RefusesWhatCannotBeRecorded)
{
    struct Case {
        const char* what;
        std::function<void(ScreenStreamOptions&)> set;
    };
    // A case spoils one thing in options that are otherwise the defaults, while recording is still
    // allowed, so the refusal can be put down to that one thing.
    const Case cases[] = {
        {"no such window",
         [](ScreenStreamOptions& o) {
             o.source.kind = ScreenStreamSource::Kind::window;
             o.source.window = 9999;
         }},
        {"an area off the display",
         [](ScreenStreamOptions& o) {
             o.source.kind = ScreenStreamSource::Kind::area;
             o.source.area = QRect(5000, 5000, 10, 10);
         }},
        {"no frame rate", [](ScreenStreamOptions& o) { o.framesPerSecond = 0; }},
    };
    for (const Case& c : cases) {
        ScreenStreamOptions options;
        c.set(options);
        QString error;
        EXPECT_FALSE(stream().start(options, {}, {}, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // Taken away only after the table; earlier, the cases above would have been refused for this
    // reason and proved nothing about their own.
    desktop().privacy().setGranted(PrivacyAccess::screenRecording, false);
    QString error;
    EXPECT_FALSE(stream().start({}, {}, {}, &error)) << "screen recording refused";
}

TEST_F(SimScreenStreamTest, ASlowConsumerCostsFramesNotMemory)
{
    addWindow({0, 0, 100, 100});
    std::deque<ScreenFrame> held;
    QString error;
    ASSERT_TRUE(stream().start(
        {}, [&held](const ScreenFrame& frame) { held.push_back(frame); }, {}, &error));
    // The consumer keeps what it gets, so frames go through until the pool is empty and the later
    // ticks are counted as dropped. With a pool of three, say, ticks 0 to 2 are delivered and the
    // other seven dropped.
    for (int i = 0; i < 10; ++i)
        stream().tick(i);
    EXPECT_EQ(held.size(), std::size_t(stream().poolSize()));
    EXPECT_EQ(stream().counts().delivered, quint64(stream().poolSize()));
    EXPECT_EQ(stream().counts().dropped, quint64(10 - stream().poolSize()));

    // Giving two back lets two more through, with the ticks they came at.
    held.pop_front();
    held.pop_front();
    stream().tick(10);
    stream().tick(11);
    stream().tick(12);
    ASSERT_EQ(held.size(), std::size_t(stream().poolSize()));
    // Ticks 10 and 11 took the two returned buffers and tick 12 found none, which is the one extra
    // drop. The numbers jump past the dropped ticks, so a consumer can see the gap.
    EXPECT_EQ(held[held.size() - 2].tick, 10u);
    EXPECT_EQ(held.back().tick, 11u);
    EXPECT_EQ(stream().counts().dropped, quint64(10 - stream().poolSize() + 1));
}

} // namespace
