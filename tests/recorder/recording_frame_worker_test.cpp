#include "recorder/recording_frame_worker.h"
#include "support/test_support.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A worker with nothing of its own to draw.
class PlainWorker final : public RecordingFrameWorker {
public:
    explicit PlainWorker(bool waits) : RecordingFrameWorker(waits) {}
    ~PlainWorker() override { finishWork(); }
};

// Three pieces of work may wait; a fourth is dropped and counted, unless the caller waits for
// room, which it gets as soon as the queue moves.
TEST(RecordingFrameWorkerTest, AFourthFrameIsDroppedOrWaitsForRoom)
{
    for (const bool waits : {false, true}) {
        SCOPED_TRACE(waits ? "waiting" : "dropping");
        PlainWorker worker(waits);
        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();
        std::atomic<int> ran = 0;
        for (int i = 0; i < 3; ++i)
            worker.perform([&, opened] {
                opened.wait();
                ++ran;
            });
        std::thread fourth([&] { worker.perform([&] { ++ran; }); });
        if (waits) {
            // Held back until room is made.
            gate.set_value();
            fourth.join();
        } else {
            fourth.join();
            gate.set_value();
        }
        ASSERT_TRUE(testing_support::waitUntil([&] { return ran == (waits ? 4 : 3); }));
        EXPECT_EQ(worker.dropped(), waits ? 0 : 1);
    }
}

TEST(RecordingFrameWorkerTest, BuffersComeFromAtMostThreePoolsBySize)
{
    PlainWorker worker(false);
    std::promise<void> done;
    worker.behind([&] {
        EXPECT_FALSE(worker.newBuffer(QSize(0, 10)));
        EXPECT_FALSE(worker.newBuffer(QSize(10, -1)));
        media::FramePtr first = worker.newBuffer(QSize(33, 20));
        if (!first) {
            ADD_FAILURE() << "no buffer";
            done.set_value();
            return;
        }
        EXPECT_EQ(first->width, 33);
        EXPECT_EQ(first->height, 20);
        EXPECT_EQ(first->format, AV_PIX_FMT_BGRA);
        EXPECT_GE(first->linesize[0], 33 * 4);
        const uchar* memory = first->data[0];
        first.reset();
        media::FramePtr again = worker.newBuffer(QSize(33, 20));
        EXPECT_EQ(again->data[0], memory) << "the pool's buffer comes back";
        for (const QSize size : {QSize(10, 10), QSize(20, 20), QSize(30, 30)})
            EXPECT_TRUE(worker.newBuffer(size));
        EXPECT_EQ(worker.poolCount(), 3) << "the oldest size's pool was dropped";
        // A picture lent by a dropped pool stays good.
        std::memset(again->data[0], 7, std::size_t(again->linesize[0]) * 20);
        EXPECT_EQ(again->data[0][100], 7);
        done.set_value();
    });
    done.get_future().wait();

    const std::optional<media::VideoSample> made =
        RecordingFrameWorker::sample(media::share(media::makeVideoFrame(4, 4, AV_PIX_FMT_BGRA)), 2.5);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->hostNanos, 2'500'000'000);
    EXPECT_FALSE(RecordingFrameWorker::sample(nullptr, 1));
}

// Work queued after a delay runs on the queue; the scheduled result goes to the output.
TEST(RecordingFrameWorkerTest, ScheduledPicturesReachTheOutput)
{
    PlainWorker worker(false);
    std::atomic<int> outputs = 0;
    worker.setWorkerOutput([&](const media::VideoSample&) { ++outputs; });
    worker.schedule([] {
        return RecordingFrameWorker::sample(media::share(media::makeVideoFrame(2, 2, AV_PIX_FMT_BGRA)), 1);
    });
    worker.schedule([] { return std::optional<media::VideoSample>(); });
    std::atomic<bool> later = false;
    worker.after(0.01, [&] { later = true; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return outputs == 1 && later; }));
}

} // namespace
