#include "media/test_media.h"
#include "editor/composition/recording_frame_fetcher.h"
#include "media/media_samples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int fetchedCode(const QImage& image)
{
    media::FramePtr frame = media::frameOfImage(image);
    return frame ? test_media::blockCode(*frame) : -1;
}

bool fetchedRedQuarter(const QImage& image)
{
    media::FramePtr frame = media::frameOfImage(image);
    return frame && test_media::hasRedQuarter(*frame);
}

struct FetcherResizeCase {
    const char* name;
    std::vector<test_media::MovieStretch> stretches;
};

class FetcherResizeTest : public testing::TestWithParam<FetcherResizeCase> {
protected:
    QTemporaryDir folder;
};

// A movie whose picture size changes part-way gives every picture at its first size, scaled,
// whether it is read forward or by jumps across the changes. A stretch claiming a size beyond
// the limit shows a good picture beside it: the last before it, or after a jump into it the
// first after it.
TEST_P(FetcherResizeTest, GivesEveryPictureAtTheFirstSize)
{
    const auto& stretches = GetParam().stretches;
    const QSize first = stretches.front().size;
    const QString path = QDir(folder.path()).filePath("recording.mov");
    ASSERT_EQ(test_media::writeResizedMovie(path, first, stretches, 8), QString());
    // For each frame, the good frames that may stand for it (itself when it decodes).
    std::vector<std::pair<int, int>> shown;
    int index = 0;
    for (const auto& stretch : stretches) {
        for (int i = 0; i < stretch.frames; ++i, ++index)
            shown.emplace_back(stretch.claimed.isValid() ? index - i - 1 : index,
                               stretch.claimed.isValid() ? index - i + stretch.frames : index);
    }
    const int total = index;

    RecordingFrameFetcher fetcher(path, 0, total / 30.0);
    ASSERT_TRUE(fetcher.isOpen()) << fetcher.error().toStdString();
    EXPECT_EQ(fetcher.size(), first);
    std::vector<int> order(std::size_t(total), 0);
    for (int i = 0; i < total; ++i)
        order[size_t(i)] = i;
    std::uint32_t seed = 777;
    for (int i = 0; i < 2 * total; ++i) {
        seed = seed * 1664525u + 1013904223u;
        order.push_back(int(seed >> 8) % total);
    }
    for (const int frame : order) {
        const std::optional<QImage> picture = fetcher.picture(frame / 30.0);
        ASSERT_TRUE(picture) << frame;
        EXPECT_EQ(picture->size(), first) << frame;
        const int code = fetchedCode(*picture);
        const auto [before, after] = shown[size_t(frame)];
        EXPECT_TRUE(code == before || code == after) << frame << " shows " << code;
        EXPECT_TRUE(fetchedRedQuarter(*picture)) << frame;
    }
    EXPECT_FALSE(fetcher.damage()) << fetcher.damage()->toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FetcherResizeTest,
    testing::Values(FetcherResizeCase{"grows", {{{160, 96}, 20}, {{320, 240}, 20}}},
                    FetcherResizeCase{"shrinks", {{{256, 160}, 15}, {{128, 72}, 15}}},
                    FetcherResizeCase{"turns", {{{160, 96}, 12}, {{96, 160}, 12}, {{160, 96}, 12}}},
                    FetcherResizeCase{"claimsTooMuchPartWay",
                                      {{{160, 96}, 8}, {{160, 96}, 8, {16000, 16000}}, {{320, 192}, 8}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A header claiming a size beyond the cap is scaled down to fit it, one beyond the decodable
// limit is refused when the fetcher opens, naming the file; neither crashes nor waits for ever.
struct FetcherClaimCase {
    const char* name;
    QSize claimed;
    QSize shown; // empty: refused
};

class FetcherClaimTest : public testing::TestWithParam<FetcherClaimCase> {
protected:
    QTemporaryDir folder;
};

TEST_P(FetcherClaimTest, CapsOrRefusesTheClaimedSize)
{
    const QString path = QDir(folder.path()).filePath("recording.mov");
    ASSERT_EQ(test_media::writeMovieClaimingSize(path, GetParam().claimed, 3), QString());
    RecordingFrameFetcher fetcher(path, 0, 0.1);
    if (GetParam().shown.isEmpty()) {
        EXPECT_FALSE(fetcher.isOpen());
        EXPECT_TRUE(fetcher.error().contains("recording.mov")) << fetcher.error().toStdString();
        EXPECT_FALSE(fetcher.picture(0));
        return;
    }
    ASSERT_TRUE(fetcher.isOpen()) << fetcher.error().toStdString();
    EXPECT_EQ(fetcher.size(), GetParam().shown);
    for (const double seconds : {0.0, 1.0 / 30, 0.05, 0.0, 5.0}) {
        const std::optional<QImage> picture = fetcher.picture(seconds);
        ASSERT_TRUE(picture) << seconds;
        EXPECT_EQ(picture->size(), GetParam().shown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Claims, FetcherClaimTest,
    testing::Values(FetcherClaimCase{"wide", {16000, 96}, {8192, 48}},
                    FetcherClaimCase{"tall", {64, 12000}, {44, 8192}},
                    FetcherClaimCase{"huge", {16000, 16000}, {}},
                    FetcherClaimCase{"beyondTheFormat", {65520, 65520}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A movie that comes through a pipe (its writer, after the movie's pictures, would feed a long
// box for as long as it is read) is refused at once: the fetcher is not open and the writer
// never feeds the box.
TEST(FetcherPipeTest, RefusesAMovieThroughAPipe)
{
    QTemporaryDir folder;
    const QString moviePath = QDir(folder.path()).filePath("movie.mov");
    ASSERT_EQ(test_media::writeCodedMovie(moviePath, 90), QString());
    QFile movieFile(moviePath);
    ASSERT_TRUE(movieFile.open(QIODevice::ReadOnly));
    const QString pipePath = QDir(folder.path()).filePath("recording.mov");
    test_media::PipedMovie piped(pipePath, movieFile.readAll());
    ASSERT_TRUE(piped.isMade());
    {
        RecordingFrameFetcher fetcher(pipePath, 0, 3.0);
        EXPECT_FALSE(fetcher.isOpen());
        EXPECT_FALSE(fetcher.picture(0.5));
    }
    piped.stop();
    EXPECT_EQ(piped.fed(), 0);
}

} // namespace

// A jump into the part a cut-off movie lost names the file, though nothing at all decodes
// after the jump.
TEST(FetcherDamageTest, JumpIntoTheLostPartNamesTheFile)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("recording.mov");
    ASSERT_EQ(test_media::writeCodedMovie(path, 600), QString()); // 20 s
    QFile movie(path);
    ASSERT_TRUE(movie.open(QIODevice::ReadWrite));
    ASSERT_TRUE(movie.resize(movie.size() / 3));
    movie.close();
    RecordingFrameFetcher fetcher(path, 0, 20);
    ASSERT_TRUE(fetcher.isOpen()) << fetcher.error().toStdString();
    const std::optional<QImage> early = fetcher.picture(0.2);
    ASSERT_TRUE(early);
    EXPECT_EQ(fetchedCode(*early), 6);
    EXPECT_FALSE(fetcher.damage());
    fetcher.picture(19);
    const std::optional<QString> damage = fetcher.damage();
    ASSERT_TRUE(damage);
    EXPECT_TRUE(damage->contains(QStringLiteral("recording.mov"))) << damage->toStdString();
}
