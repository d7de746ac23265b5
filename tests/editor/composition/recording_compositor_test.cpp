/*
 * These tests follow a cut of a recording from clips to finished pictures.
 * RecordingVideoComposition turns a cut into instructions, each a span of output time with the
 * layers drawn in it; a RecordingInstruction renders one moment from pictures it asks for by
 * track; RecordingCompositor does this on its own thread for queued requests. Fake frame sources
 * code a frame number into the picture, so reading the result tells which recording frame was
 * shown. The gated sources block the compositor inside a picture call, which fixes the order of
 * starts, cancels and finishes without sleeps. Callbacks gather in Finishes, where the test thread
 * waits for them.
 */
#include "editor/block_pictures.h"
#include "editor/composition/recording_compositor.h"
#include "editor/composition/recording_video_composition.h"
#include "editor/tracks/canvas/recording_canvas_render.h"

#include <QJsonObject>
#include <QPainter>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

namespace {

// Ten bits reach frame number 1023; the highest number the tests expect is 315. A test with a
// longer recording has to stay within that range or raise this, and the picture width below grows
// with it.
constexpr int blockBits = 10;
constexpr QSize blockSize(8 * blockBits, 16);

QImage blockFrame(int index) { return editor_testing::blockPicture(index, blockBits); }
int blockIndex(const QImage& picture) { return editor_testing::blockNumber(picture, blockBits); }

// Start and end are seconds of the recording, so the clip takes (end - start) / speed of output: 4
// to 6 at speed 2 lasts 1 s. The transition leads into the next clip and is 1 s long; with kind
// none that length has no effect on the expected spans.
RecordingClip composedClip(double start, double end, double speed = 1,
                     RecordingTransition::Kind into = RecordingTransition::Kind::none)
{
    RecordingClip clip;
    clip.start = start;
    clip.end = end;
    clip.speed = speed;
    clip.transition = {into, 1};
    return clip;
}

RecordingVideoComposition::Recording recordingOf(QSizeF size, int fps = 30)
{
    RecordingVideoComposition::Recording recording;
    recording.size = size;
    recording.pixelsPerPoint = 1;
    recording.fps = fps;
    return recording;
}

// The composition gets screen lanes 1 and 2, no camera, and the whole duration of the cut as its
// total. Lane numbers must agree with those CutFrames works out, or its pictures are not found.
std::shared_ptr<const RecordingVideoComposition> compositionOf(const RecordingCut& cut,
                                                               QSizeF size = blockSize,
                                                               QJsonObject canvas = {})
{
    RecordingCanvas stored;
    stored = RecordingCanvas::fromJson(canvas);
    return RecordingVideoComposition::make(cut, {1, 2}, std::nullopt, stored, RecordingEffects{},
                                           recordingOf(size), cut.duration, {});
}

std::shared_ptr<const RecordingScene> plainScene(QSize size)
{
    auto scene = std::make_shared<RecordingScene>();
    scene->sourceSize = QSizeF(size);
    scene->canvas = std::make_shared<const RecordingCanvasRender>(RecordingCanvas{}, QSizeF(size),
                                                                  size, 1, QString());
    return scene;
}

// The screen lanes of a cut as a decoder would show them: each lane shows, at an output time,
// the recording frame its clip maps that time to, block coded. Camera lanes (10, 20) show
// solid red.
class CutFrames final : public RecordingFrameSource {
public:
    explicit CutFrames(RecordingCut cut, int fps = 30) : m_cut(std::move(cut)), m_fps(fps) {}
    std::optional<QImage> picture(qint32 track, double time, quint64) override
    {
        ++calls;
        if (track >= 10) {
            QImage red(blockSize, QImage::Format_RGB32);
            red.fill(Qt::red);
            return red;
        }
        // Clips alternate between the lanes by index: 0 and 2 are on lane 1, 1 is on lane 2, so
        // two overlapping clips never share one. A clip's end is exclusive, and 1e-9 of slack
        // keeps a time that rounding put just before the start. The 1e-6 does the same for the
        // frame number: 4 + 2/30 s at 30 per second should give 122, but may come out a hair lower
        // and floor to 121.
        for (const RecordingCut::Placed& placed : m_cut.placed)
            if (placed.index % 2 + 1 == track && placed.start <= time + 1e-9 &&
                time < placed.start + placed.length)
                return blockFrame(int(std::floor(placed.sourceTime(time) * m_fps + 1e-6)));
        return std::nullopt;
    }
    void cancel(quint64) override {}
    std::atomic<int> calls{0};

private:
    RecordingCut m_cut;
    int m_fps;
};

// Holds every picture call until opened or cancelled; tells when a call is waiting.
class GatedFrames final : public RecordingFrameSource {
public:
    // The count goes up before the wait, and the lock is released only inside it, so a test that
    // sees the count knows the call is held. The same condition variable serves the test and the
    // held calls, which is why every change wakes all waiters.
    std::optional<QImage> picture(qint32, double, quint64 generation) override
    {
        std::unique_lock lock(m_lock);
        ++m_waiting;
        m_change.notify_all();
        m_change.wait(lock, [&] { return m_open || generation < m_cancelledBelow; });
        --m_waiting;
        // Cancellation is checked before the picture is made, so a cancelled call gives nothing
        // even if the gate has been opened too.
        if (generation < m_cancelledBelow)
            return std::nullopt;
        return blockFrame(5);
    }
    void cancel(quint64 generation) override
    {
        std::lock_guard lock(m_lock);
        // The bound only rises, so a late cancel with a lower generation cannot revive calls
        // already dropped. It is exclusive: cancel(3) ends generations 0 to 2 and leaves 3 waiting
        // for the gate.
        m_cancelledBelow = std::max(m_cancelledBelow, generation);
        m_change.notify_all();
    }
    void waitUntilWaiting(int count)
    {
        std::unique_lock lock(m_lock);
        m_change.wait(lock, [&] { return m_waiting >= count; });
    }
    // The gate stays open from here on; later calls find the condition met and return without
    // blocking.
    void open()
    {
        std::lock_guard lock(m_lock);
        m_open = true;
        m_change.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_change;
    int m_waiting = 0;
    bool m_open = false;
    quint64 m_cancelledBelow = 0;
};

// Collects finished frames in order of arrival and lets a test wait for a number of them.
struct Finishes {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<RecordingCompositor::Frame> frames;

    // The callback holds a pointer to this object, so the object has to live until every request
    // given a sink has reported. Frames arrive on the compositor's side, hence the lock around the
    // list.
    RecordingCompositor::Finished sink()
    {
        return [this](RecordingCompositor::Frame frame) {
            std::lock_guard guard(lock);
            frames.push_back(std::move(frame));
            arrived.notify_all();
        };
    }
    // Returns a copy of everything that has arrived, which may be more than the count asked for.
    // It has no timeout: if fewer frames ever arrive, the test hangs here instead of failing.
    std::vector<RecordingCompositor::Frame> waitFor(std::size_t count)
    {
        std::unique_lock guard(lock);
        arrived.wait(guard, [&] { return frames.size() >= count; });
        return frames;
    }
};

// Sets only the timing. Track, camera and fades keep their defaults, and tests that need them
// assign them afterwards.
RecordingInstruction::Layer layerOf(double start, double end, double sourceStart, double speed,
                                    std::vector<RecordingCut::Hold> holds = {})
{
    RecordingInstruction::Layer layer;
    layer.start = start;
    layer.end = end;
    layer.sourceStart = sourceStart;
    layer.speed = speed;
    layer.holds = std::move(holds);
    return layer;
}

} // namespace

TEST(RecordingInstructionLayer, MapsOutputTimeThroughSpeedAndHolds)
{
    RecordingCut::Hold hold;
    hold.card = QUuid::createUuid();
    hold.start = 12;
    hold.length = 3;
    // The frozen time is the one the layer reaches as the hold begins: 4 + (12 - 10) = 6. The
    // picture therefore stops and resumes without a jump.
    hold.frozen = 6;
    const RecordingInstruction::Layer fast = layerOf(10, 20, 4, 2);
    const RecordingInstruction::Layer held = layerOf(10, 20, 4, 1, {hold});
    struct Case {
        const RecordingInstruction::Layer* layer;
        double output, source;
        bool inCard;
    };
    // At speed 2, output 12.5 maps to 4 + 2.5 × 2 = 9. With the hold over 12 to 15, both 13 and
    // 14.5 give 6. The hold's end is exclusive, so 15 is outside the card, yet still maps to 6,
    // since the 3 s held are taken off: 4 + (15 - 10 - 3).
    const Case cases[] = {
        {&fast, 12.5, 9, false}, {&held, 11, 5, false}, {&held, 13, 6, true},
        {&held, 14.5, 6, true},  {&held, 15, 6, false}, {&held, 16, 7, false},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.layer->sourceTime(c.output), c.source) << c.output;
        const auto card = c.layer->card(c.output);
        EXPECT_EQ(card.has_value(), c.inCard) << c.output;
        if (card) {
            EXPECT_EQ(card->id, hold.card);
            EXPECT_DOUBLE_EQ(card->into, c.output - 12);
        }
    }
}

TEST(RecordingInstructionLayer, FadesTakeTheSmallerFactorAndNeverGoBelowZero)
{
    RecordingInstruction::Layer layer = layerOf(0, 1, 0, 1);
    struct Case {
        double fadeIn, fadeOut, time, factor;
    };
    // Fades are lengths in seconds and 0 means none. With 0.8 at both ends of a 1 s layer, each
    // factor at 0.5 is 0.5 / 0.8 = 0.625, and the result is that value, not the product 0.39. Time
    // -1 would give -2 and is held at 0; 0.75 into a 0.5 s fade would give 1.5 and is held at 1.
    const Case cases[] = {{0.5, 0, 0.25, 0.5}, {0, 0, 0.5, 1},    {0.8, 0.8, 0.5, 0.625},
                          {0.5, 0.5, -1, 0},   {0, 0.5, 0.9, 0.2}, {0.5, 0, 0.75, 1}};
    for (const Case& c : cases) {
        layer.fadeIn = c.fadeIn;
        layer.fadeOut = c.fadeOut;
        EXPECT_NEAR(layer.fade(c.time), c.factor, 1e-12) << c.fadeIn << " " << c.fadeOut << " " << c.time;
    }
}

TEST(RecordingVideoComposition, InstructionsFollowTheClipsAndTheirCrossfades)
{
    const auto scene = plainScene(QSize(16, 16));
    struct Span {
        double start, end;
        std::vector<qint32> tracks;
    };
    struct Case {
        const char* name;
        RecordingClips clips;
        double total; // negative: the cut's duration
        std::vector<Span> expected;
    };
    using K = RecordingTransition::Kind;
    // A crossfade pulls the next clip forward by its 1 s, so the second clip runs from 9 to 19 and
    // the third from 19 to 29. The overlap becomes a span of its own that needs both lanes,
    // outgoing first. A total of 0 is a real case here, which is why a negative value stands for
    // the cut's own duration.
    const Case cases[] = {
        {"one clip", {composedClip(0, 10)}, -1, {{0, 10, {1}}}},
        {"crossfade between the first two only",
         {composedClip(0, 10, 1, K::crossfade), composedClip(10, 20), composedClip(20, 30)},
         -1,
         {{0, 9, {1}}, {9, 10, {1, 2}}, {10, 19, {2}}, {19, 29, {1}}}},
        {"a crossfade past the total is cut there",
         {composedClip(0, 10, 1, K::crossfade), composedClip(10, 20)},
         9.5,
         {{0, 9, {1}}, {9, 9.5, {1, 2}}}},
        {"an empty edit", {composedClip(0, 10)}, 0, {}},
    };
    for (const Case& c : cases) {
        const RecordingCut cut(c.clips, {});
        const double total = c.total < 0 ? cut.duration : c.total;
        const auto list = RecordingVideoComposition::instructions(cut, {1, 2}, std::nullopt, scene, total);
        // The size has to match before the loop indexes the expected spans, so this one ends the
        // test on failure.
        ASSERT_EQ(list.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_NEAR(list[i]->start(), c.expected[i].start, 1e-9) << c.name << " " << i;
            EXPECT_NEAR(list[i]->end(), c.expected[i].end, 1e-9) << c.name << " " << i;
            EXPECT_EQ(list[i]->requiredTracks(), c.expected[i].tracks) << c.name << " " << i;
        }
    }
}

TEST(RecordingVideoComposition, CameraJoinsOnlyClipsItReallyCovers)
{
    // The clips play back to back, so the third, recorded from 30 to 40, is shown from 20 to 30.
    // The camera covers 2 to 10.005 of the recording: 8 s of the first clip, 5 ms of the second
    // and nothing of the third. An overlap that short must not bring in a camera lane.
    const RecordingCut cut({composedClip(0, 10), composedClip(10, 20), composedClip(30, 40)}, {});
    RecordingVideoComposition::Camera camera;
    camera.start = 2;
    camera.length = 8.005; // ends 0.005 s into the second clip
    camera.lanes = {10, 20};
    const auto list = RecordingVideoComposition::instructions(cut, {1, 2}, camera,
                                                              plainScene(QSize(16, 16)), cut.duration);
    ASSERT_EQ(list.size(), 3u);
    const RecordingInstruction::Layer& first = list[0]->layers().front();
    EXPECT_EQ(first.camera, 10);
    // The part is a start and an end, not a start and a length: the camera begins 2 s in and lasts
    // to the clip's end at 10.
    EXPECT_EQ(first.cameraPart, (std::pair{2.0, 10.0}));
    EXPECT_EQ(list[0]->requiredTracks(), (std::vector<qint32>{1, 10}));
    EXPECT_FALSE(list[1]->layers().front().camera);
    EXPECT_FALSE(list[1]->layers().front().cameraPart);
    EXPECT_FALSE(list[2]->layers().front().camera);

    // Without any clip a total still gets one instruction that draws black.
    const auto none = RecordingVideoComposition::instructions(RecordingCut{}, {1, 2}, std::nullopt,
                                                              plainScene(QSize(16, 16)), 3);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0]->layers().empty());
}

TEST(RecordingVideoComposition, RenderSizeOnlyScalesDownToEvenSides)
{
    struct Case {
        QSizeF layout;
        std::optional<double> maxSide;
        QSize expected;
    };
    // A limit above the layout never enlarges it: 1000 × 563 under 1280 only has its odd side
    // raised to 564. Where the limit bites, both sides shrink by one factor, 1280 / 1920, giving
    // 720 from 1080. A side that would round to nothing becomes 2, the smallest even size.
    const Case cases[] = {{{1920, 1080}, 1280, {1280, 720}}, {{1000, 563}, 1280, {1000, 564}},
                          {{1920, 1080}, std::nullopt, {1920, 1080}}, {{1, 1}, 0.8, {2, 2}},
                          {{0.4, 0.4}, std::nullopt, {2, 2}}};
    for (const Case& c : cases)
        EXPECT_EQ(RecordingVideoComposition::renderSize(c.layout, c.maxSide), c.expected)
            << c.layout.width() << "x" << c.layout.height();
}

TEST(RecordingInstruction, DissolveMidpointMixesTheTwoClipsAndFadesComeFirst)
{
    const auto scene = plainScene(QSize(8, 8));
    // The two layers overlap from 9 to 10, which is the instruction's whole span, so the mix runs
    // from 0 to 1 across it. Order matters: the first layer is the outgoing clip.
    RecordingInstruction::Layer out = layerOf(0, 10, 0, 1);
    out.track = 1;
    RecordingInstruction::Layer in = layerOf(9, 20, 10, 1);
    in.track = 2;
    const RecordingInstruction crossfade(9, 10, {out, in}, scene);
    auto colours = [](qint32 track) -> std::optional<QImage> {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(track == 1 ? QColor(255, 0, 0) : QColor(0, 0, 255));
        return picture;
    };
    struct Case {
        double time;
        QRgb expected;
    };
    // The end time itself can be rendered and shows the incoming clip alone. Halfway, each channel
    // of 255 is halved to 127.5 and rounds to 128.
    const Case cases[] = {{9, qRgb(255, 0, 0)}, {9.5, qRgb(128, 0, 128)}, {10, qRgb(0, 0, 255)}};
    for (const Case& c : cases)
        EXPECT_EQ(crossfade.render(c.time, colours).pixel(4, 4), c.expected) << c.time;

    // The outgoing clip fades to black over its last second before the dissolve mixes it.
    out.fadeOut = 1;
    const RecordingInstruction faded(9, 10, {out, in}, scene);
    // At 9.5 the outgoing red is faded to 0.5 and then mixed at one half, 255 × 0.5 × 0.5, about
    // 64. The blue is only mixed, giving 128; a fade applied after the mix would have darkened it
    // to 64 as well.
    EXPECT_EQ(faded.render(9.5, colours).pixel(4, 4), qRgb(64, 0, 128));

    // A missing picture is black of the recording's size; a third layer is never drawn.
    const RecordingInstruction three(0, 1, {out, in, in}, scene);
    EXPECT_EQ(three.render(0.5, [](qint32) { return std::optional<QImage>(); }).pixel(4, 4),
              qRgb(0, 0, 0));
}

TEST(RecordingCompositor, EveryOutputFrameShowsTheExpectedRecordingFrame)
{
    // Clip 0: recording 0–2 s; clip 1: 4–6 s at twice the speed (1 s of output) and a card
    // holding recording 4.5 s for a second; clip 2: 10–11 s.
    RecordingCutCard card{QUuid::createUuid(), 4.5, 5.5};
    const RecordingCut cut({composedClip(0, 2), composedClip(4, 6, 2), composedClip(10, 11)}, {card});
    ASSERT_EQ(cut.placed.size(), 3u);
    ASSERT_EQ(cut.placed[1].holds.size(), 1u);
    const auto composition = compositionOf(cut, blockSize, QJsonObject{{"padding", 0}});
    auto source = std::make_shared<CutFrames>(cut);
    RecordingCompositor compositor(source);

    struct Case {
        double output;
        int frame; // recording frame at 30 per second
    };
    // Taken from the cut rather than written as a number. It lies at output 2.25: the clip starts
    // at 2 and reaches recording 4.5 after (4.5 - 4) / 2 = 0.25 s.
    const double holdStart = cut.placed[1].holds[0].start;
    // Each expected frame is the recording time times 30. One output frame into the second clip is
    // 4 + 2/30 s, frame 122, where normal speed would show 121. The hold makes that clip last 2 s,
    // so the third starts at output 4 and shows recording 10, frame 300.
    const Case cases[] = {
        {0, 0},
        {1, 30},
        {2 + 1.0 / 30, 122},           // clip 1 at twice the speed
        {holdStart + 0.5, 135},        // the card's frozen frame
        {holdStart + 1.0 + 0.1, 141},  // after the hold, 4.5 s + 2 × 0.1 s
        {cut.placed[2].start, 300},
        {cut.placed[2].start + 0.5, 315},
    };
    Finishes finishes;
    for (const Case& c : cases)
        compositor.start(composition, c.output, finishes.sink());
    const auto frames = finishes.waitFor(std::size(cases));
    for (const Case& c : cases) {
        // Frames are matched by time, so this test does not depend on arrival order. Exact
        // comparison of doubles works because a frame hands back the very time it was started
        // with.
        const auto frame = std::find_if(frames.begin(), frames.end(),
                                        [&](const auto& f) { return f.time == c.output; });
        ASSERT_NE(frame, frames.end());
        ASSERT_EQ(frame->status, RecordingCompositor::Frame::Status::done) << c.output;
        EXPECT_EQ(frame->picture.size(), blockSize);
        EXPECT_EQ(frame->picture.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(blockIndex(frame->picture), c.frame) << c.output;
    }
}

TEST(RecordingCompositor, CancelDropsEveryRequestStartedBeforeIt)
{
    const RecordingCut cut({composedClip(0, 10)}, {});
    const auto composition = compositionOf(cut);
    auto source = std::make_shared<GatedFrames>();
    RecordingCompositor compositor(source);
    Finishes finishes;
    compositor.start(composition, 1, finishes.sink()); // drawing, held in the source
    // Without this wait the cancel could come before the first frame had begun, and the case of a
    // draw held inside the source would not be tested.
    source->waitUntilWaiting(1);
    compositor.start(composition, 2, finishes.sink()); // queued
    // The gate is still shut, so the held picture call can end only through the source's cancel. A
    // compositor that did not pass the cancel on would leave that call blocked.
    compositor.cancelAll();
    compositor.cancelAll(); // a second cancel in a row changes nothing for them
    // The cancel returned once everything queued before it was over.
    const auto cancelled = [&] {
        std::lock_guard guard(finishes.lock);
        return finishes.frames;
    }();
    ASSERT_EQ(cancelled.size(), 2u);
    EXPECT_EQ(cancelled[0].status, RecordingCompositor::Frame::Status::cancelled);
    EXPECT_EQ(cancelled[1].status, RecordingCompositor::Frame::Status::cancelled);
    EXPECT_TRUE(cancelled[0].picture.isNull());

    // A request after the cancel is drawn.
    source->open();
    // This request needs a generation at or above the source's cancelled bound; a lower one would
    // get no picture even with the gate open.
    compositor.start(composition, 3, finishes.sink());
    const auto after = finishes.waitFor(3);
    EXPECT_EQ(after[2].status, RecordingCompositor::Frame::Status::done);
    // GatedFrames returns frame 5 whatever the time, so this shows that a picture came through,
    // not which moment was asked for.
    EXPECT_EQ(blockIndex(after[2].picture), 5);
}

// A cancel from a frame's own callback, with another request queued behind it, returns at once
// (waiting for the queue it runs on would never end) and the request behind is cancelled.
TEST(RecordingCompositor, CancelOnTheCompositorsQueueDoesNotWaitForIt)
{
    const RecordingCut cut({composedClip(0, 10)}, {});
    const auto composition = compositionOf(cut);
    auto source = std::make_shared<GatedFrames>();
    RecordingCompositor compositor(source);
    Finishes finishes;
    // The cancel comes before the frame is handed to the sink, so the test thread cannot go on to
    // its checks until cancelAll has returned inside the callback.
    compositor.start(composition, 1, [&, sink = finishes.sink()](RecordingCompositor::Frame frame) {
        EXPECT_TRUE(RecordingCompositor::onCompositorThread());
        compositor.cancelAll();
        sink(std::move(frame));
    });
    source->waitUntilWaiting(1);
    // Must be queued before the gate opens. Otherwise the first callback could cancel before this
    // request existed, and it would be drawn instead of cancelled.
    compositor.start(composition, 2, finishes.sink());
    source->open();
    const auto frames = finishes.waitFor(2);
    EXPECT_EQ(frames[0].time, 1);
    // The frame being drawn when its own callback cancelled was already finished as drawn.
    EXPECT_EQ(frames[0].status, RecordingCompositor::Frame::Status::done);
    EXPECT_EQ(frames[1].time, 2);
    EXPECT_EQ(frames[1].status, RecordingCompositor::Frame::Status::cancelled);
    EXPECT_FALSE(RecordingCompositor::onCompositorThread());
}

TEST(RecordingCompositor, FailsWithoutAnInstructionAndFillsTheRestWithClear)
{
    auto source = std::make_shared<CutFrames>(RecordingCut{});
    RecordingCompositor compositor(source);
    // A total of 0 with no instructions leaves nothing to find for time 0. That is reported as a
    // failure, unlike a span without layers, which is drawn as black.
    const auto empty = std::make_shared<const RecordingVideoComposition>(
        QSize(16, 16), 1.0 / 30, 0, plainScene(QSize(16, 16)),
        std::vector<std::shared_ptr<const RecordingInstruction>>{});
    EXPECT_EQ(compositor.render(empty, 0).status, RecordingCompositor::Frame::Status::failed);

    // No clip: a black picture of the recording's size on a clear frame of the output size.
    auto scene = std::make_shared<RecordingScene>();
    scene->sourceSize = QSizeF(8, 8);
    scene->canvas = std::make_shared<const RecordingCanvasRender>(RecordingCanvas{}, QSizeF(8, 8),
                                                                  QSize(16, 16), 1, QString());
    const auto black = std::make_shared<const RecordingVideoComposition>(
        QSize(16, 16), 1.0 / 30, 1, scene,
        RecordingVideoComposition::instructions(RecordingCut{}, {1, 2}, std::nullopt, scene, 1));
    const RecordingCompositor::Frame frame = compositor.render(black, 0.5);
    ASSERT_EQ(frame.status, RecordingCompositor::Frame::Status::done);
    EXPECT_EQ(frame.picture.size(), QSize(16, 16));
    // The 8 × 8 recording sits in the top left corner of the 16 × 16 output. Pixel (2, 2) is
    // inside it and opaque black; (12, 12) lies outside, where only the alpha tells clear from
    // black.
    EXPECT_EQ(frame.picture.pixel(2, 2), qRgba(0, 0, 0, 255));
    EXPECT_EQ(qAlpha(frame.picture.pixel(12, 12)), 0);
}

namespace {

// Holds every picture call until opened; notes the order of the calls, the threads they came
// on and the most that ran at once.
class WatchedFrames final : public RecordingFrameSource {
public:
    // The time is noted on entry, before the wait, so the list gives the order in which calls
    // began. Waiting releases the lock, so a second call made meanwhile could enter and raise the
    // count to 2; that is what gives mostAtOnce its meaning.
    std::optional<QImage> picture(qint32, double time, quint64) override
    {
        std::unique_lock lock(m_lock);
        times.push_back(time);
        threads.insert(std::this_thread::get_id());
        // Once false this stays false, so a single call from another thread is enough to show.
        onCompositor = onCompositor && RecordingCompositor::onCompositorThread();
        mostAtOnce = std::max(mostAtOnce, ++m_drawing);
        m_change.wait(lock, [&] { return m_open; });
        --m_drawing;
        // Rounds rather than floors, because a time stored as n / 30 may give slightly less than n
        // when multiplied back.
        return blockFrame(int(std::lround(time * 30)));
    }
    void cancel(quint64) override {}
    void open()
    {
        std::lock_guard lock(m_lock);
        m_open = true;
        m_change.notify_all();
    }

    // Read once the requests are over.
    std::vector<double> times;
    std::set<std::thread::id> threads;
    bool onCompositor = true;
    int mostAtOnce = 0;

private:
    std::mutex m_lock;
    std::condition_variable m_change;
    bool m_open = false;
    int m_drawing = 0;
};

} // namespace

// Requests started while the first frame is held all go in at once, and the frames are drawn
// one at a time on one thread, in the order they were started rather than that of their times.
TEST(RecordingCompositor, DrawsOneFrameAtATimeInTheOrderStarted)
{
    const RecordingCut cut({composedClip(0, 60)}, {});
    const auto composition = compositionOf(cut, blockSize, QJsonObject{{"padding", 0}});
    auto source = std::make_shared<WatchedFrames>();
    RecordingCompositor compositor(source);
    Finishes finishes;
    std::vector<double> started;
    // 7 and 40 share no factor, so the 40 steps hit each frame once: 0, 7, 14, 21, 28, 35, 2 and
    // so on. Times that are distinct and out of order let the comparisons below tell start order
    // from time order.
    for (int i = 0; i < 40; ++i)
        started.push_back(double((i * 7) % 40) / 30); // a shuffle of 0..39 frames
    // Nothing is drawn yet past the first picture: every start returns without waiting for it.
    for (const double time : started)
        compositor.start(composition, time, finishes.sink());
    // Opened only after all 40 starts. If a start waited for its frame, the loop above would never
    // end.
    source->open();
    const auto frames = finishes.waitFor(started.size());
    std::vector<double> finished;
    for (const RecordingCompositor::Frame& frame : frames) {
        ASSERT_EQ(frame.status, RecordingCompositor::Frame::Status::done) << frame.time;
        EXPECT_EQ(blockIndex(frame.picture), int(std::lround(frame.time * 30))) << frame.time;
        finished.push_back(frame.time);
    }
    EXPECT_EQ(finished, started);
    // Exact equality also shows that the source is asked once per frame, with the output time
    // passed through unchanged.
    EXPECT_EQ(source->times, started);
    EXPECT_EQ(source->mostAtOnce, 1);
    EXPECT_EQ(source->threads.size(), 1u);
    EXPECT_TRUE(source->onCompositor);
}

namespace {

// Marks what was drawn: each painter fills its own pixel of the first row.
class MarkingTexts final : public RecordingTextPainter {
public:
    MarkingTexts(QUuid card, double background) : m_card(card), m_background(background) {}
    void draw(QImage& canvas, double, double) const override { canvas.setPixel(1, 0, qRgb(0, 0, 255)); }
    bool hasCard(const QUuid& card) const override { return card == m_card; }
    double cardBackground(const QUuid&, double) const override { return m_background; }
    QImage drawCard(const QUuid&, double, const QImage& under, const QImage&) const override
    {
        // The frame beneath comes in as const, so the mark goes on a copy. Whatever was already
        // drawn stays visible in the result.
        QImage card = under.copy();
        card.setPixel(2, 0, qRgb(255, 255, 0));
        return card;
    }

private:
    QUuid m_card;
    double m_background;
};

class MarkingCaptions final : public RecordingCaptionPainter {
public:
    void draw(QImage& canvas, double, double) const override { canvas.setPixel(3, 0, qRgb(0, 255, 0)); }
    std::optional<QRectF> box(double) const override { return QRectF(0, 6, 8, 2); }
};

class MarkingKeys final : public RecordingKeysPainter {
public:
    QSize frame() const override { return QSize(8, 8); }
    std::optional<Showing> showing(double, double, const std::optional<QRectF>& avoiding) const override
    {
        // Remembers the area it was told to keep clear of, which the test compares with the
        // captions' box. The field is mutable because this method is const.
        avoided = avoiding;
        QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        // The 2 × 2 picture lands at (5, 4) at half opacity, away from the marks in the first row
        // and above the captions' box, which starts at row 6.
        return Showing{picture, QRectF(0, 0, 2, 2), QRectF(5, 4, 2, 2), 0.5};
    }
    mutable std::optional<QRectF> avoided;
};

} // namespace

TEST(RecordingInstruction, TitleCardsReplaceOverlaysAndKeysAvoidTheCaptions)
{
    const QUuid id = QUuid::createUuid();
    RecordingCut::Hold hold;
    hold.card = id;
    hold.start = 1;
    hold.length = 2;
    hold.frozen = 0.5;
    RecordingInstruction::Layer layer = layerOf(0, 5, 0, 1, {hold});
    layer.track = 1;
    auto grey = [](qint32) -> std::optional<QImage> {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(QColor(100, 100, 100));
        return picture;
    };
    auto keys = std::make_shared<MarkingKeys>();
    // Copies the plain scene to get one that can be changed, then returns it as const. Each case
    // gets its own painters except for the keys, which are shared so that the test can read what
    // they recorded.
    auto sceneWith = [&](double cardBackground) {
        auto scene = std::make_shared<RecordingScene>(*plainScene(QSize(8, 8)));
        scene->texts = std::make_shared<MarkingTexts>(id, cardBackground);
        scene->captions = std::make_shared<MarkingCaptions>();
        scene->keys = keys;
        return std::shared_ptr<const RecordingScene>(scene);
    };
    struct Case {
        const char* name;
        double cardBackground, time;
        QRgb video, text, card, caption;
        bool keys;
    };
    // Zero is fully transparent, which differs from opaque black, so it proves that nothing was
    // drawn at that pixel.
    const QRgb grey100 = qRgb(100, 100, 100), none = 0;
    // The hold runs from 1 to 3, so time 0.5 is outside the card and time 2 inside it. A covering
    // card leaves out video and texts; a half-clear one keeps both beneath it. In either case
    // captions and keys are left out, so pixel 3 is clear in the second case and plain video grey
    // in the third.
    const Case cases[] = {
        {"normal frame", 1, 0.5, grey100, qRgb(0, 0, 255), grey100, qRgb(0, 255, 0), true},
        {"card covering the frame", 1, 2, none, none, qRgb(255, 255, 0), none, false},
        {"half-clear card over the video", 0.5, 2, grey100, qRgb(0, 0, 255), qRgb(255, 255, 0),
         grey100, false},
    };
    for (const Case& c : cases) {
        // The keys painter outlives each case, so the box recorded by the first would otherwise
        // still be there when the card cases check that the keys were not asked.
        keys->avoided.reset();
        const RecordingInstruction instruction(0, 5, {layer}, sceneWith(c.cardBackground));
        const QImage frame = instruction.render(c.time, grey);
        EXPECT_EQ(frame.pixel(0, 0), c.video) << c.name;
        EXPECT_EQ(frame.pixel(1, 0), c.text) << c.name;
        EXPECT_EQ(frame.pixel(2, 0), c.card) << c.name;
        EXPECT_EQ(frame.pixel(3, 0), c.caption) << c.name;
        EXPECT_EQ(keys->avoided.has_value(), c.keys) << c.name;
        if (c.keys) {
            // The box handed to the keys is exactly the one the captions painter reported.
            EXPECT_EQ(*keys->avoided, QRectF(0, 6, 8, 2));
            // White at half opacity over grey 100.
            EXPECT_EQ(frame.pixel(5, 4), qRgb(178, 178, 178)) << c.name;
        }
    }
}
