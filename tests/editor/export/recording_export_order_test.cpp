#include "editor/block_pictures.h"
#include "editor/composition/recording_video_composition.h"
#include "editor/export/recording_export_order.h"
#include "editor/recording_cut.h"
#include "editor/tracks/recording_track_families.h"

#include <QPainter>

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int fps = 30;
constexpr int numberBits = 8;
constexpr QSize pictureSize(8 * numberBits, 16);

QImage numbered(int frame) { return editor_testing::blockPicture(frame, numberBits); }
int numberOf(const QImage& picture) { return editor_testing::blockNumber(picture, numberBits); }

int frameAt(double time) { return int(std::lround(time * fps)); }

// The pictures of one screen lane, numbered by their frame; it notes the order they are asked
// for in.
class NotedFrames final : public RecordingFrameSource {
public:
    std::optional<QImage> picture(qint32, double time, quint64) override
    {
        const std::lock_guard guard(lock_);
        asked.push_back(frameAt(time));
        return numbered(frameAt(time));
    }
    void cancel(quint64) override {}
    std::vector<int> asked; // read once the requests are over

private:
    std::mutex lock_;
};

class ExportOrderTest : public testing::Test {
protected:
    ExportOrderTest()
    {
        RecordingTrackFamilies::install();
        RecordingClip clip;
        clip.end = 4;
        const RecordingCut cut({clip}, {});
        RecordingVideoComposition::Recording recording;
        recording.size = QSizeF(pictureSize);
        recording.pixelsPerPoint = 1;
        recording.fps = fps;
        composition = RecordingVideoComposition::make(cut, {1, 2}, std::nullopt, RecordingCanvas{}, RecordingEffects{},
                                                      recording, cut.duration, {});
    }

    RecordingCompositor::Frame render(RecordingCompositor& compositor, int frame, std::atomic<bool>& gaveUp)
    {
        return order.render(compositor, composition, double(frame) / fps, [&] { return gaveUp.load(); });
    }

    std::shared_ptr<const RecordingVideoComposition> composition;
    RecordingExportOrder order;
    std::shared_ptr<NotedFrames> frames = std::make_shared<NotedFrames>();
};

// Frames announced in order and then asked for by several threads, the later ones first, read
// their pictures in the order of the output, and each gets its own picture.
TEST_F(ExportOrderTest, PicturesAreReadInTheOrderOfTheOutputWhoeverAsksFirst)
{
    RecordingCompositor compositor(std::make_shared<RecordingOrderedFrames>(frames, order));
    constexpr int batch = 6;
    constexpr int batches = 8;
    std::atomic<bool> gaveUp = false;
    std::vector<int> drawn(batch * batches, -1);
    for (int first = 0; first < batch * batches; first += batch) {
        for (int frame = first; frame < first + batch; ++frame)
            order.coming(double(frame) / fps);
        std::vector<std::thread> askers;
        for (int frame = first + batch - 1; frame >= first; --frame)
            askers.emplace_back([&, frame] {
                const RecordingCompositor::Frame made = render(compositor, frame, gaveUp);
                if (made.status == RecordingCompositor::Frame::Status::done)
                    drawn[std::size_t(frame)] = numberOf(made.picture);
            });
        for (std::thread& asker : askers)
            asker.join();
    }
    std::vector<int> inOrder;
    for (int frame = 0; frame < batch * batches; ++frame)
        inOrder.push_back(frame);
    EXPECT_EQ(frames->asked, inOrder);
    EXPECT_EQ(drawn, inOrder);
}

// A frame waiting for its turn gives up once the export is cancelled (waiting to start behind a
// frame not yet asked for, or for a picture behind a frame not yet read), and a frame that was
// not announced waits for nothing.
TEST_F(ExportOrderTest, ACancelEndsTheWaitsAndAFrameNotAnnouncedGoesAhead)
{
    RecordingCompositor compositor(std::make_shared<RecordingOrderedFrames>(frames, order));
    std::atomic<bool> gaveUp = false;
    for (int frame = 0; frame < 3; ++frame)
        order.coming(double(frame) / fps);

    // Frame 2 waits to start behind frame 1, which nobody asks for.
    std::optional<RecordingCompositor::Frame> second;
    std::thread waitingToStart([&] { second = render(compositor, 2, gaveUp); });
    // A frame not announced is drawn at once.
    const RecordingCompositor::Frame unannounced = render(compositor, 50, gaveUp);
    EXPECT_EQ(unannounced.status, RecordingCompositor::Frame::Status::done);
    EXPECT_EQ(numberOf(unannounced.picture), 50);
    gaveUp = true;
    order.wake();
    waitingToStart.join();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, RecordingCompositor::Frame::Status::cancelled);

    // Frame 11 waits for its picture behind frame 10, announced and never read; a cancel of
    // the compositor's requests ends the wait.
    order.coming(10.0 / fps);
    order.coming(11.0 / fps);
    RecordingOrderedFrames ordered(frames, order);
    std::optional<std::optional<QImage>> behind;
    std::thread waitingForPicture([&] { behind = ordered.picture(1, 11.0 / fps, 0); });
    ordered.cancel(1);
    waitingForPicture.join();
    ASSERT_TRUE(behind);
    EXPECT_FALSE(*behind);
    EXPECT_EQ(frames->asked, std::vector<int>{50});
}

} // namespace
