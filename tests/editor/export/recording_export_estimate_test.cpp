/*
 * Checks the estimate of an export's size and time, from the choice of sample spans to the text
 * shown. The scaling is tested with scripted results in place of exports, so its arithmetic can be
 * checked exactly. The measurement and the single sample run a real RecordingExporter over a
 * generated source, so their sizes are compared with each other or with zero rather than with
 * fixed numbers. The cancel flag is shared between the caller and the running estimate.
 */
#include "editor/export/export_test_source.h"
#include "editor/export/recording_export_estimate.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Result = RecordingExportEstimate::Result;
using Span = RecordingExporter::Span;
using Format = RecordingExportSettings::Format;

TEST(RecordingExportEstimateTest, SampleSpans)
{
    struct Case {
        double duration;
        std::vector<Span> spans;
    };
    // A length of zero or less, or one that is not a number, has no spans. An output of 3.5 s is
    // taken whole. The longer ones give three spans of 1 s at the start, middle and end: for 3.6 s
    // the middle one starts at (3.6 − 1) / 2 = 1.3 and the last at 2.6.
    const Case cases[] = {
        {0, {}},
        {-2, {}},
        {std::nan(""), {}},
        {3.5, {{0, 3.5}}},
        {3.6, {{0, 1}, {1.3, 2.3}, {2.6, 3.6}}},
        {10, {{0, 1}, {4.5, 5.5}, {9, 10}}},
    };
    for (const Case& c : cases) {
        const std::vector<Span> spans = RecordingExportEstimate::samples(c.duration);
        ASSERT_EQ(spans.size(), c.spans.size()) << c.duration;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_NEAR(spans[i].first, c.spans[i].first, 1e-9);
            EXPECT_NEAR(spans[i].second, c.spans[i].second, 1e-9);
        }
    }
}

// Each span gets a second attempt when its first fails. "Three samples" gives 300'000 + 9 ×
// (300'000 + 400'000) / 2 = 3'450'000 bytes. With the first span lost, the others' mean stands for
// all ten seconds: 150'000 × 10 = 1'500'000. With the first alone, it stands for them all: 100'000
// × 10 = 1'000'000.
TEST(RecordingExportEstimateTest, SamplesAreScaledToTheWholeOutput)
{
    struct Case {
        const char* name;
        // Per call, in order: the result of that attempt.
        std::vector<std::optional<Result>> attempts;
        // Empty when every span failed on both attempts.
        std::optional<Result> expected;
    };
    // The first sample is the output's first second; the others' mean stands for the nine after.
    const Case cases[] = {
        {"three samples", {Result{300'000, 0.5}, Result{300'000, 0.5}, Result{400'000, 0.5}}, Result{3'450'000, 5}},
        {"equal samples", {Result{250'000, 0.5}, Result{250'000, 0.5}, Result{250'000, 0.5}}, Result{2'500'000, 5}},
        {"a second attempt", {std::nullopt, Result{500'000, 2}, Result{250'000, 0.5}, Result{250'000, 0.5}},
         Result{2'750'000, 6.5}},
        {"one span lost", {Result{100'000, 1}, std::nullopt, std::nullopt, Result{100'000, 1}}, Result{1'000'000, 10}},
        {"the first lost", {std::nullopt, std::nullopt, Result{200'000, 1}, Result{100'000, 1}}, Result{1'500'000, 10}},
        {"only the first", {Result{100'000, 0.5}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         Result{1'000'000, 5}},
        {"all lost", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::size_t call = 0;
        QStringList files;
        const std::atomic<bool> cancelled{false};
        const auto result = RecordingExportEstimate::scaled(
            10, "mp4", "/folder",
            [&](const QString& file, Span) {
                files << file;
                // A call past the end of the list counts as one more failed attempt instead of
                // reading outside it.
                return call < c.attempts.size() ? c.attempts[call++] : std::nullopt;
            },
            cancelled);
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(files.first(), QStringLiteral("/folder/sample-0.mp4"));
    }
    std::atomic<bool> cancelled{false};
    int calls = 0;
    const auto stopped = RecordingExportEstimate::scaled(
        10, "mp4", "/folder",
        [&](const QString&, Span) {
            // The cancel comes during the second of three samples. That one still returns a
            // result, but the third is not begun and the results so far are dropped.
            if (++calls == 2)
                cancelled.store(true);
            return std::optional<Result>(Result{1, 1});
        },
        cancelled);
    EXPECT_FALSE(stopped);
    EXPECT_EQ(calls, 2);
}

TEST(RecordingExportEstimateTest, AMeasurementWorksInAPrivateFolderItRemoves)
{
    // A temporary folder of this test's own, so the estimates of other tests running at the same
    // time are not counted.
    const QTemporaryDir ownTemp;
    ASSERT_TRUE(ownTemp.isValid());
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // Has to be set before the temporary folder is asked for below; the assertion after it
    // confirms that Qt took the new value.
    qputenv("TMPDIR", ownTemp.path().toLocal8Bit());
    // Declared after ownTemp, so it runs before that folder is removed and TMPDIR doesn't name a
    // missing folder. An empty old value is put back as unset.
    const auto restoreTemp = qScopeGuard([&] {
        if (oldTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemp);
    });
    ASSERT_EQ(QDir::tempPath(), ownTemp.path());
    const auto estimateFolders = [] {
        return QDir::temp().entryInfoList({QStringLiteral("Tavelin export estimate *")}, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    const int before = int(estimateFolders().size());
    RecordingExportJob job;
    QFileDevice::Permissions seen;
    const RecordingExportSourceMaker maker = exportTestSource();
    // Runs while the measurement is under way, which is when its folder can be seen; by the time
    // measure returns, the folder is gone.
    job.source = [&](QSize size, int fps, QString* error) {
        for (const QFileInfo& folder : estimateFolders())
            seen = folder.permissions();
        return maker(size, fps, error);
    };
    job.duration = 8;
    job.canvas = QSizeF(320, 180);
    RecordingExporter exporter(job);
    const std::atomic<bool> cancelled{false};
    const auto result = RecordingExportEstimate::measure(exporter, cancelled);
    ASSERT_TRUE(result);
    EXPECT_GT(result->bytes, 0);
    EXPECT_EQ(exporter.stallLimit(), 5);
    EXPECT_EQ(seen & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), QFileDevice::Permissions());
    // Also shows that a folder was seen at all: with no permissions noted, the line above would
    // pass by itself.
    EXPECT_TRUE(seen & QFileDevice::ReadOwner);
    EXPECT_EQ(int(estimateFolders().size()), before);

    // An output with no length has no spans to sample, so there is no result.
    job.duration = 0;
    RecordingExporter empty(job);
    EXPECT_FALSE(RecordingExportEstimate::measure(empty, cancelled));
}

// A sample past the start is exported after its lead-in, which is encoded but neither weighed
// nor timed.
TEST(RecordingExportEstimateTest, ALaterSampleIsWeighedAfterItsLeadIn)
{
    const QTemporaryDir folder;
    RecordingExportJob job;
    job.source = exportTestSource();
    job.duration = 8;
    job.canvas = QSizeF(320, 180);
    RecordingExporter exporter(job);
    const QString plain = folder.filePath("plain.mp4");
    ASSERT_FALSE(exporter.exportTo(plain, Span{3, 5}));
    // The span 4–5 s with a lead-in of 1 s is exported from 3 s to 5 s, the same stretch as the
    // plain export above.
    const std::optional<RecordingExporter::Sample> sample = exporter.sample(folder.filePath("sample.mp4"), {4, 5}, 1);
    ASSERT_TRUE(sample);
    // The same two seconds exported, of which only the second counts.
    EXPECT_EQ(QFileInfo(folder.filePath("sample.mp4")).size(), QFileInfo(plain).size());
    EXPECT_GT(sample->bytes, 0);
    // The counted second is about half of the two seconds. Three quarters leaves room for the
    // seconds to differ in weight and still fails if the lead-in is counted.
    EXPECT_LT(sample->bytes, QFileInfo(plain).size() * 3 / 4);
    EXPECT_GT(sample->openingKeyBytes, 0);
    EXPECT_GT(sample->seconds, 0);
    // At the start there is nothing to lead in with: the whole span counts.
    const std::optional<RecordingExporter::Sample> first = exporter.sample(folder.filePath("first.mp4"), {0, 1}, 1);
    ASSERT_TRUE(first);
    EXPECT_GT(first->bytes, sample->bytes);
}

TEST(RecordingExportEstimateTest, GuessesFromBitRates)
{
    struct Case {
        Format format;
        QSizeF canvas;
        double duration;
        qint64 bytes;
    };
    // Sound alone is 1'200'000 bytes for 60 s, or 160'000 bits a second, and the canvas makes no
    // difference to it. The mp4 comes to 38'524'800 × 8 / 60 = 5'136'640 bits a second in all.
    const Case cases[] = {
        {Format::mp4, {1920, 1080}, 60, 38'524'800},
        {Format::gif, {1920, 1080}, 10, 10'962'000},
        {Format::m4a, {1920, 1080}, 60, 1'200'000},
        {Format::m4a, {640, 360}, 60, 1'200'000},
    };
    for (const Case& c : cases) {
        RecordingExportJob job;
        job.duration = c.duration;
        job.canvas = c.canvas;
        job.settings.format = c.format;
        // A guess has no measured time, so the seconds it gives are the length of the output.
        EXPECT_EQ(RecordingExportEstimate::guess(job), (Result{c.bytes, c.duration}));
    }
    // 3725 s is 3600 + 2 × 60 + 5.
    EXPECT_EQ(RecordingExportEstimate::text({2'000'000, 3725}),
              QStringLiteral("About %1 · about 1 h 2 min 5 s").arg(recordingExportBytes(2'000'000)));
}
