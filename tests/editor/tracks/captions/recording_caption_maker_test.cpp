// The caption maker: the spans it listens to, its parts cut at pauses, the words moved onto
// the recording and grouped, its errors and its cancelling.
#include "editor/tracks/captions/recording_caption_maker.h"

#include "scripted_speech.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Span = RecordingCaptionMaker::Span;

// Only start and end are set; the other clip fields keep their defaults. The order is kept as
// given, so a test can pass clips that are unsorted or overlapping.
RecordingClips clipsOf(const std::vector<Span>& spans)
{
    RecordingClips clips;
    for (const auto& [start, end] : spans) {
        RecordingClip clip;
        clip.start = start;
        clip.end = end;
        clips.push_back(clip);
    }
    return clips;
}

// The count is asserted first because the loop indexes both lists by the size of `actual`. A
// failed assert leaves only this helper, and the calling test goes on.
void expectSpans(const std::vector<Span>& actual, const std::vector<Span>& expected, const char* what,
                 double within = 0.000001)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, within) << what << " #" << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, within) << what << " #" << i;
    }
}

// A maker over a sound of `length` seconds from recording second `start`, read from
// `level(t)` (silence by default), the reads noted.
struct Bench {
    // Shared with the maker, so a test can set the script before the run and look at the recorded
    // calls after it.
    std::shared_ptr<ScriptedSpeech> speech = std::make_shared<ScriptedSpeech>();
    std::vector<Span> reads;
    // Looked up when a read happens, so a test may replace it at any time between building the
    // bench and calling `make`.
    std::function<float(double)> level = [](double) { return 0.0f; };
    RecordingCaptionMaker maker;

    Bench(double start, double length, double recording, const std::vector<Span>& clips)
    {
        maker.sound.start = start;
        maker.sound.length = length;
        maker.recording = recording;
        maker.clips = clipsOf(clips);
        maker.language = "en-US";
        maker.speech = speech;
        // The reader holds `this`, so a bench has to stay where it was built: a copied or moved
        // one would still note reads and take levels through the old object.
        maker.reader = [this](double from, double to, const std::atomic<bool>&)
            -> RecordingCaptionOutcome<std::vector<float>> {
            reads.emplace_back(from, to);
            // 16000 samples to the second, so 17.5 s gives 280000. Rounding keeps a product that
            // falls a hair under a whole number from losing its last sample.
            std::vector<float> samples(std::size_t(std::llround((to - from) * 16000)));
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = level(from + double(i) / 16000);
            return samples;
        };
    }

    // The flag here is never raised, so a test of cancelling has to call `maker.make` with its
    // own. Without a progress list the reports are dropped.
    RecordingCaptionOutcome<RecordingCaptions> make(std::vector<double>* progress = nullptr)
    {
        const std::atomic<bool> cancel = false;
        return maker.make([progress](double p) { if (progress) progress->push_back(p); }, cancel);
    }
};

} // namespace

TEST(RecordingCaptionMaker, ShownSpansFollowTheClips)
{
    // A gap of 0.0005 s between clips counts as none; the 0.01 s gap of the next case is kept as a
    // real one.
    expectSpans(RecordingCaptionMaker::shown(clipsOf({{0, 10}, {10.0005, 20}}), 30), {{0, 20}}, "joined");
    expectSpans(RecordingCaptionMaker::shown(clipsOf({{0, 10}, {10.01, 20}}), 30), {{0, 10}, {10.01, 20}}, "apart");
    // The clips come in the wrong order and reach past both ends: -2 is cut to 0, 40 to the
    // recording's 30, and the result is sorted.
    expectSpans(RecordingCaptionMaker::shown(clipsOf({{20, 40}, {-2, 5}}), 30), {{0, 5}, {20, 30}}, "clipped");
    // 5–8 lies within 3–12 and must not shorten it to end at 8; 40–50 starts after the recording's
    // end and is dropped.
    expectSpans(RecordingCaptionMaker::shown(clipsOf({{3, 12}, {5, 8}, {40, 50}}), 30), {{3, 12}}, "inside");
    expectSpans(RecordingCaptionMaker::shown({}, 30), {}, "none");
}

TEST(RecordingCaptionMaker, StretchesWidenTheShownSpansAndJoinCloseOnes)
{
    // Each span grows by 0.5 s at both ends, and the distance is judged after that: 5 becomes 5.5
    // and 7.4 becomes 6.9, which leaves 1.4 s and joins them. The start stays at 0, where the
    // sound begins.
    expectSpans(RecordingCaptionMaker::listened({{0, 5}, {7.4, 9}}, {0, 100}), {{0, 9.5}}, "1.4 s apart");
    expectSpans(RecordingCaptionMaker::listened({{0, 5}, {8.1, 9}}, {0, 100}), {{0, 5.5}, {7.6, 9.5}}, "2.1 s apart");
    // Widened, the spans are 1.5–5.5 and 5.5–20.5. They touch and become one, which is then cut to
    // the sound's 3–10.
    expectSpans(RecordingCaptionMaker::listened({{2, 5}, {6, 20}}, {3, 10}), {{3, 10}}, "within the sound");
    expectSpans(RecordingCaptionMaker::listened({{12, 15}}, {3, 10}), {}, "after the sound");
}

TEST(RecordingCaptionMaker, LongStretchesAreCutAtPauses)
{
    struct Case {
        const char* what;
        double length;
        std::function<float(double)> level;
        std::vector<Span> parts;
    };
    // A part nominally lasts 45 s, and the next starts where the last was cut: 44.85 + 45 = 89.85,
    // cut 0.15 s earlier at 89.7, and the 10.3 s left go whole. The pause spans 32.7–33.3, so its
    // last fully silent 0.3 s has its middle at 33.15. Of 45.03 s, one part of 45 s is recognised
    // and the 0.03 s left over get no call.
    const Case cases[] = {
        // Silence everywhere: the latest quietest window wins, 0.15 s before the nominal end.
        {"100 s of silence", 100, [](double) { return 0.0f; }, {{0, 44.85}, {44.85, 89.7}, {89.7, 100}}},
        {"50 s", 50, [](double) { return 0.0f; }, {{0, 44.85}, {44.85, 50}}},
        // Loud but for a pause of 0.6 s at 33 s: the part ends in its later quietest window.
        {"a pause", 60, [](double t) { return std::abs(t - 33) < 0.3 ? 0.0f : 0.3f; }, {{0, 33.15}, {33.15, 60}}},
        {"45.03 s", 45.03, [](double) { return 0.0f; }, {{0, 45}}},
    };
    for (const Case& c : cases) {
        Bench bench(0, c.length, c.length, {{0, c.length}});
        bench.level = c.level;
        std::vector<Span> parts;
        double start = 0;
        ASSERT_TRUE(std::holds_alternative<RecordingCaptions>(bench.make())) << c.what;
        // A call records its number of samples but no time, so the starts are added up from 0.
        // That works because the clip is one stretch and its parts follow each other without gap
        // or overlap.
        for (const ScriptedSpeech::Call& call : bench.speech->calls) {
            parts.emplace_back(start, start + double(call.samples) / 16000);
            start = parts.back().second;
        }
        // Parts are whole numbers of samples, so a cut can only be compared to within one sample.
        expectSpans(parts, c.parts, c.what, 1.0 / 16000);
    }
}

TEST(RecordingCaptionMaker, ACutUnderASecondInKeepsTheNominalEnd)
{
    // The sample count and the length are separate because a read can return less than was asked
    // for: 4000 samples are 0.25 s of a part of 0.5 s.
    struct Case {
        const char* what;
        std::size_t samples;
        double length;
        double expected;
    };
    const Case cases[] = {
        // Fewer samples than the part's length and too few to search: the nominal end stays.
        {"read short", 4000, 0.5, 0.5},
        // The quietest window's middle lies 0.65 s in: under a second, so the nominal end.
        {"searched", 12800, 0.8, 0.8},
        {"past a second", 48000, 3, 2.85},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RecordingCaptionMaker::pause(std::vector<float>(c.samples, 0.0f), c.length, 15), c.expected,
                    1.0 / 16000)
            << c.what;
}

TEST(RecordingCaptionMaker, WordsAreMovedOntoTheRecordingAndGrouped)
{
    // The sound starts at 3 s; the cut shows 0–20 s, so the one stretch is 3–20.5.
    Bench bench(3, 30, 40, {{0, 20}});
    bench.maker.hints = {"Tavelin"};
    // The recogniser's times count from the start of the part, not of the recording. The script
    // holds one good word, one that ends before it starts, one without a start and one near the
    // part's end.
    bench.speech->script = [](int) -> RecordingCaptionOutcome<std::vector<RecordingCaptionWord>> {
        return std::vector<RecordingCaptionWord>{
            {"Hello", 1.0, 1.4}, {"there", 1.5, 1.4}, {"lost", qQNaN(), 2.0}, {"late", 17.4, 17.8}};
    };
    std::vector<double> progress;
    const auto made = bench.make(&progress);
    ASSERT_TRUE(std::holds_alternative<RecordingCaptions>(made));
    expectSpans(bench.reads, {{3, 20.5}}, "reads");
    ASSERT_EQ(bench.speech->calls.size(), 1u);
    // 17.5 s at 16000 samples a second.
    EXPECT_EQ(bench.speech->calls[0].samples, 280000u);
    EXPECT_EQ(bench.speech->calls[0].hints, QStringList{"Tavelin"});
    // One report before the only part and one after it.
    EXPECT_EQ(progress, (std::vector<double>{0, 1}));
    const auto& captions = std::get<RecordingCaptions>(made);
    // "late" lies at 20.4–20.8: heard in the margin, its middle outside the cut.
    ASSERT_EQ(captions.size(), 1u);
    // "lost" has no usable start and is left out without failing the run.
    EXPECT_EQ(captions[0].text(), "Hello there");
    // 1.0 s into a part that starts at 3 s.
    EXPECT_DOUBLE_EQ(captions[0].words[0].start, 4.0);
    EXPECT_DOUBLE_EQ(captions[0].words[1].start, 4.5);
    EXPECT_DOUBLE_EQ(captions[0].words[1].end, 4.5); // an end before its start is moved up to it
}

TEST(RecordingCaptionMaker, NothingToListenToGivesNoCaptions)
{
    // The second case has a clip inside the 100 s recording but past the 30 s of sound, so
    // something is shown and still nothing can be heard.
    for (const auto& clips : {std::vector<Span>{}, std::vector<Span>{{50, 60}}}) {
        Bench bench(0, 30, 100, clips);
        std::vector<double> progress;
        const auto made = bench.make(&progress);
        ASSERT_TRUE(std::holds_alternative<RecordingCaptions>(made));
        EXPECT_TRUE(std::get<RecordingCaptions>(made).empty());
        // The run reports its start and ends there, with no final 1.
        EXPECT_EQ(progress, std::vector<double>{0});
        EXPECT_TRUE(bench.reads.empty());
    }
}

TEST(RecordingCaptionMaker, TheFirstErrorEndsTheRun)
{
    // 100 s of silence make three parts, so a failure in the second leaves one that must not be
    // tried.
    Bench bench(0, 100, 100, {{0, 100}});
    bench.speech->script = [](int call) -> RecordingCaptionOutcome<std::vector<RecordingCaptionWord>> {
        // Calls count from 0, so this is the second part.
        if (call == 1)
            return RecordingCaptionStop::of(RecordingCaptionError::unavailable());
        return std::vector<RecordingCaptionWord>{{"one", 1, 2}};
    };
    const auto made = bench.make();
    // The word recognised in the first part is not handed back: a run gives its captions whole or
    // only the reason it stopped.
    ASSERT_TRUE(std::holds_alternative<RecordingCaptionStop>(made));
    EXPECT_EQ(std::get<RecordingCaptionStop>(made).error, RecordingCaptionError::unavailable());
    EXPECT_EQ(bench.speech->calls.size(), 2u);

    Bench unread(0, 10, 10, {{0, 10}});
    // Here the sound itself can't be read, so the run ends before the recogniser is called at all.
    unread.maker.reader = [](double, double, const std::atomic<bool>&) -> RecordingCaptionOutcome<std::vector<float>> {
        return RecordingCaptionStop::fault("“mic.m4a” is damaged");
    };
    const auto failed = unread.make();
    ASSERT_TRUE(std::holds_alternative<RecordingCaptionStop>(failed));
    EXPECT_EQ(std::get<RecordingCaptionStop>(failed).kind, RecordingCaptionStop::Kind::fault);
    EXPECT_TRUE(unread.speech->calls.empty());
}

TEST(RecordingCaptionMaker, ACancelledRunStopsBeforeItsNextPart)
{
    Bench bench(0, 100, 100, {{0, 100}});
    std::atomic<bool> cancel = false;
    bench.speech->script = [&cancel](int) -> RecordingCaptionOutcome<std::vector<RecordingCaptionWord>> {
        cancel = true; // the user cancels while the first part is recognised
        return std::vector<RecordingCaptionWord>{{"one", 1, 2}};
    };
    // Called directly because the bench's own `make` hides the flag. An empty progress function is
    // accepted.
    const auto made = bench.maker.make({}, cancel);
    // The first part succeeded, yet its word is dropped and the result is the cancelling.
    ASSERT_TRUE(std::holds_alternative<RecordingCaptionStop>(made));
    EXPECT_EQ(std::get<RecordingCaptionStop>(made).kind, RecordingCaptionStop::Kind::cancelled);
    EXPECT_EQ(bench.speech->calls.size(), 1u);
}
