/*
 * Checks the row of small pictures made from a recording: where their times lie, how the one
 * nearest a time is found, and how the images are read from the movie. The times and the search
 * are tested with plain numbers. The reading is tested on packages written for the test, whose
 * frames carry a painted number that tells which frame was read. The last test follows the same
 * work through the model, which signals when the pictures are ready, and through a job that is
 * dropped early.
 */
#include "../media/test_media.h"
#include "editor/editor_packages.h"
#include "editor/recording_editor_model.h"
#include "editor/recording_filmstrip.h"
#include "media/media_samples.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QThreadPool>

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {

using editor_testing::paintedNumber;

// Whether a picture shows the frame nearest `time` (either of two equally near).
bool showsTime(const QImage& image, double time)
{
    // The test movies have ten frames a second, so 0.25 s lies at 2.5 and both frame 2 and frame 3
    // pass. The small addition keeps rounding from failing such a tie.
    return std::abs(paintedNumber(image) - time * 10) <= 0.5 + 1e-6;
}

// The images stay null because the search goes by the times alone. Give the times in ascending
// order, as bisection needs them.
std::vector<RecordingFilmstrip::Frame> framesAt(std::initializer_list<double> times)
{
    std::vector<RecordingFilmstrip::Frame> frames;
    for (const double time : times)
        frames.push_back({time, QImage()});
    return frames;
}

} // namespace

TEST(RecordingFilmstripTest, AtMostTwoPicturesASecondAtTheMiddlesOfEqualSlices)
{
    using RecordingFilmstrip::times;
    // 10 s at two a second are 20 slices of 0.5 s, with their middles at 0.25, 0.75 and so on.
    const std::vector<double> ten = times(10, 48);
    ASSERT_EQ(ten.size(), 20u);
    for (std::size_t i = 0; i < ten.size(); ++i)
        EXPECT_DOUBLE_EQ(ten[i], 0.25 + 0.5 * double(i));

    // Two a second would be 200 pictures, so the limit of 48 decides and a slice is 100 / 48 s
    // long. Rounding to the grid of 1/600 s moves a time by up to 1/1200 s, and a distance between
    // two times by up to twice that, hence the tolerances.
    const std::vector<double> hundred = times(100, 48);
    ASSERT_EQ(hundred.size(), 48u);
    EXPECT_NEAR(hundred.front(), 100.0 / 96, 1.0 / 1200);
    EXPECT_NEAR(hundred[1] - hundred[0], 100.0 / 48, 1.0 / 600);
    EXPECT_NEAR(hundred.back(), 100 - 100.0 / 96, 1.0 / 1200);
    for (const double time : hundred)
        EXPECT_DOUBLE_EQ(time * 600, std::round(time * 600)) << "on the grid of 1/600 s";

    // A recording too short for two pictures still gets one, in its middle.
    EXPECT_EQ(times(0.3, 48), std::vector<double>{0.15});
    EXPECT_EQ(times(10, 3), (std::vector<double>{10.0 / 6, 5, 50.0 / 6}));
    for (const double length : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(times(length, 48).empty()) << length;
    EXPECT_TRUE(times(10, 0).empty());
}

TEST(RecordingFilmstripTest, NearestByBisectionTiesGoingToTheLaterFrame)
{
    using RecordingFilmstrip::nearest;
    EXPECT_EQ(nearest({}, 1), nullptr);
    const auto one = framesAt({4});
    // Compares addresses: the result points into the vector passed in, so it is good only as long
    // as that vector lives unchanged.
    EXPECT_EQ(nearest(one, -100), &one[0]);
    EXPECT_EQ(nearest(one, 100), &one[0]);

    const auto frames = framesAt({1, 2, 3, 5});
    const struct {
        double time;
        double found;
    } cases[] = {{-1, 1},  {1, 1},   {1.4, 1}, {1.5, 2},
                 {1.6, 2}, {2.5, 3}, {3.9, 3}, {4, 5},
                 {4.1, 5}, {5, 5},   {99, 5},  {std::numeric_limits<double>::infinity(), 5}};
    for (const auto& c : cases) {
        const RecordingFilmstrip::Frame* frame = nearest(frames, c.time);
        ASSERT_TRUE(frame) << c.time;
        EXPECT_EQ(frame->time, c.found) << c.time;
    }
}

class FilmstripMakingTest : public testing_support::SimDesktopTest {
protected:
    RecordingMedia mediaOf(const QString& package)
    {
        RecordingEditorModel::Prepared prepared = RecordingEditorModel::prepare(package);
        // A failure is recorded here without ending the test, and the caller then goes on with an
        // empty media.
        EXPECT_TRUE(prepared.ready) << prepared.why.toStdString();
        return prepared.ready ? prepared.ready->media : RecordingMedia();
    }
};

// Each picture is the recording's frame nearest its time: read forward, and across seeks when
// the pictures lie far apart (3 and 2 pictures of 10 s).
TEST_F(FilmstripMakingTest, EachPictureShowsTheFrameOfItsTime)
{
    const RecordingMedia media = mediaOf(editor_testing::makePackage(root(), "Ten", 10));
    for (const int count : {48, 3, 2}) {
        const std::vector<RecordingFilmstrip::Frame> frames =
            RecordingFilmstrip::make(media, count);
        const std::vector<double> times = RecordingFilmstrip::times(media.length, count);
        ASSERT_EQ(frames.size(), times.size()) << count;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].time, times[i]);
            EXPECT_EQ(frames[i].image.size(), QSize(160, 96)) << "never enlarged";
            EXPECT_TRUE(showsTime(frames[i].image, frames[i].time))
                << count << " pictures, at " << frames[i].time << ": frame "
                << paintedNumber(frames[i].image);
        }
    }

    // Without a screen track, without a readable movie, or when cancelled before the start, the
    // result is empty and not a shorter strip.
    RecordingMedia noScreen = media;
    noScreen.project.tracks.clear();
    EXPECT_TRUE(RecordingFilmstrip::make(noScreen, 48).empty());
    RecordingMedia unreadable = media;
    unreadable.screenPath = QDir(root()).filePath("missing.mov");
    EXPECT_TRUE(RecordingFilmstrip::make(unreadable, 48).empty());
    const std::atomic<bool> cancelled = true;
    EXPECT_TRUE(RecordingFilmstrip::make(media, 48, &cancelled).empty());
}

// The sizes fit a box of 240×120 and are rounded: 640×360 is scaled by 1/3 to 213×120, 1280×400 by
// 240 / 1280 to 240×75. The first turn is a quarter turn, whose shift of 360 brings the picture
// back to positive coordinates; it must be applied before fitting, so that 640×360 counts as
// 360×640 and gives 68×120. The last one mirrors and leaves the size alone.
TEST_F(FilmstripMakingTest, PicturesFitTheirBoxUprightWithTheirShapeKept)
{
    const QString package = editor_testing::makePackage(root(), "Large", 1);
    const QString movie = QDir(package).filePath("recording.mov");
    const struct {
        QSize movie;
        std::optional<QTransform> turn;
        QSize picture;
    } cases[] = {
        {{640, 360}, std::nullopt, {213, 120}},
        {{1280, 400}, std::nullopt, {240, 75}},
        {{360, 640}, std::nullopt, {68, 120}},
        {{640, 360}, QTransform(0, 1, -1, 0, 360, 0), {68, 120}},
        {{160, 96}, QTransform(-1, 0, 0, 1, 160, 0), {160, 96}},
    };
    for (const auto& c : cases) {
        QFile::remove(movie);
        ASSERT_EQ(test_media::writeCodedMovie(movie, 10, 10, c.movie), QString());
        RecordingMedia media = mediaOf(package);
        media.orientation = c.turn;
        const std::vector<RecordingFilmstrip::Frame> frames = RecordingFilmstrip::make(media, 48);
        // The package is 1 s long, which makes two pictures whatever the movie's size.
        ASSERT_EQ(frames.size(), 2u) << c.movie.width() << "×" << c.movie.height();
        for (const RecordingFilmstrip::Frame& frame : frames)
            EXPECT_EQ(frame.image.size(), c.picture) << c.movie.width() << "×" << c.movie.height();
    }
}

TEST_F(FilmstripMakingTest, TheModelPublishesItsFilmstripOnceShownAndAGoneJobNothing)
{
    const QString package = editor_testing::makePackage(root(), "Shown", 3);
    RecordingEditorModel model(package);
    // Connected before load, so that a signal sent early is counted too.
    QSignalSpy made(&model, &RecordingEditorModel::filmstripChanged);
    model.load();
    ASSERT_TRUE(testing_support::waitUntil([&] { return made.count() > 0; }));
    ASSERT_EQ(model.filmstrip().size(), 6u);
    EXPECT_EQ(model.filmstrip().front().time, 0.25);
    EXPECT_TRUE(showsTime(model.filmstrip().back().image, 2.75));

    bool told = false;
    auto job = std::make_unique<RecordingFilmstrip::Job>(
        RecordingMedia(mediaOf(package)), 48,
        [&told](std::vector<RecordingFilmstrip::Frame>) { told = true; });
    // Dropping the job must silence its callback. The pool is drained first and the events are run
    // after it, so a callback still on its way from the worker would arrive before the check;
    // without both steps, told could be false merely because it was too early.
    job.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(told);
}
