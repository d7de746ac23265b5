// The timed series on a manual clock: its folder (one a minute), the numbered names, the
// interval and its floor, saves that overlap, a failed grab, a failed save that changes nothing,
// stopping and the answers that come after it; and the real JPEG writer.
#include "screenshots/timed_screenshots.h"

#include "platform/clock.h"
#include "platform/manual_scheduler.h"

#include <QDir>
#include <QEventLoop>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::seconds;

// Stands in for everything the series reaches outside itself, and records what it asks for. The
// callbacks hold a pointer to the rig, so a rig must stay where it was built. The order of the
// members matters: the clock comes before the scheduler that refers to it, and the series comes
// last, so it is destroyed before the state its callbacks use.
struct SeriesRig {
    platform::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    QTemporaryDir root;
    qint64 interval = 5;
    bool access = true;
    int accessRequests = 0;
    int grabs = 0;
    bool grabFails = false;
    // A save that was asked for and not yet answered. Nothing is written; a test calls `done` when
    // it wants the answer to arrive, which lets saves overlap or finish after a stop.
    struct Save {
        QString path;
        std::function<void(bool)> done;
    };
    std::vector<Save> saves;
    QStringList opened;
    QStringList toasts;
    int changes = 0;
    std::unique_ptr<TimedScreenshotSeries> series;

    SeriesRig()
    {
        TimedScreenshotSeries::Context context;
        // Settings and access are read through the rig at each call, so a test can change the
        // fields after the series is built.
        context.settings = [this] {
            return TimedScreenshotSeries::Settings{root.path(), interval, 0.8};
        };
        context.screenAccess = [this] { return access; };
        context.requestAccess = [this] { ++accessRequests; };
        // A fixed time keeps every series of a rig in the same minute; the 33 seconds do not
        // appear in the folder name.
        context.now = [] { return QDateTime(QDate(2025, 6, 1), QTime(14, 5, 33)); };
        context.grabMainScreen = [this]() -> std::optional<QImage> {
            // Counted before the failure check, so `grabs` tells the attempts and `saves` the
            // pictures that came of them.
            ++grabs;
            if (grabFails)
                return std::nullopt;
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            return picture;
        };
        context.save = [this](const QImage&, const QString& path, double,
                              std::function<void(bool)> done) {
            saves.push_back({path, std::move(done)});
        };
        context.openFolder = [this](const QString& folder) { opened << folder; };
        context.toast = [this](const QString& message) { toasts << message; };
        context.runningChanged = [this] { ++changes; };
        series = std::make_unique<TimedScreenshotSeries>(std::move(context), scheduler);
    }

    QString expectedFolder(const QString& suffix = {}) const
    {
        return QDir(root.path()).filePath(QStringLiteral("Timed screenshots 2025-06-01 14.05") +
                                          suffix);
    }
    QString nameOf(std::size_t save) const { return QFileInfo(saves[save].path).fileName(); }
};

TEST(TimedScreenshotsTest, PicturesAreNumberedFromOneInFiveDigits)
{
    // Five digits are the least and not the limit: 100000 keeps all six.
    const std::pair<qint64, const char*> cases[] = {
        {1, "00001.jpg"}, {42, "00042.jpg"}, {99999, "99999.jpg"}, {100000, "100000.jpg"}};
    for (const auto& [number, name] : cases)
        EXPECT_EQ(TimedScreenshotSeries::pictureName(number), QLatin1String(name));
}

TEST(TimedScreenshotsTest, StartMakesTheSeriesFolderAndSaysTheInterval)
{
    SeriesRig rig;
    rig.series->toggle();
    ASSERT_TRUE(rig.series->isRunning());
    EXPECT_EQ(rig.series->folder(), rig.expectedFolder());
    EXPECT_TRUE(QFileInfo(rig.expectedFolder()).isDir());
    EXPECT_EQ(rig.toasts, QStringList{QStringLiteral("Timed screenshots every 5 s")});
    EXPECT_EQ(rig.changes, 1);

    // A second series in the same minute writes into the same folder, from 00001.jpg again.
    rig.scheduler.advance(seconds(5));
    rig.series->toggle();
    EXPECT_FALSE(rig.series->isRunning());
    rig.series->toggle();
    EXPECT_EQ(rig.series->folder(), rig.expectedFolder());
    rig.scheduler.advance(seconds(5));
    ASSERT_EQ(rig.saves.size(), 2u);
    // Numbering starts again with each series, so the second one's first picture has the same path
    // as the first one's.
    EXPECT_EQ(rig.saves[1].path, rig.saves[0].path);
}

// A setting of 0 or -4 is raised to 1 second, and the notice names the interval in use, not the
// setting.
TEST(TimedScreenshotsTest, TheIntervalIsWholeSecondsAndAtLeastOne)
{
    const std::pair<qint64, qint64> cases[] = {{0, 1}, {-4, 1}, {1, 1}, {5, 5}};
    for (const auto& [setting, taken] : cases) {
        SCOPED_TRACE(setting);
        SeriesRig rig;
        rig.interval = setting;
        rig.series->toggle();
        // Stopping one millisecond short and then going that millisecond pins the first picture to
        // the end of the first interval: none is taken at the start.
        rig.scheduler.advance(seconds(double(taken)) - std::chrono::milliseconds(1));
        EXPECT_EQ(rig.grabs, 0);
        rig.scheduler.advance(std::chrono::milliseconds(1));
        EXPECT_EQ(rig.grabs, 1);
        ASSERT_EQ(rig.saves.size(), 1u);
        EXPECT_EQ(rig.saves[0].path, QDir(rig.expectedFolder()).filePath("00001.jpg"));
        EXPECT_EQ(rig.toasts.value(0),
                  QStringLiteral("Timed screenshots every %1 s").arg(taken));
    }
}

TEST(TimedScreenshotsTest, ATickWhileASaveRunsSavesToo)
{
    SeriesRig rig;
    rig.interval = 1;
    rig.series->toggle();
    rig.scheduler.advance(seconds(1));
    ASSERT_EQ(rig.saves.size(), 1u);
    // No answer has been given to the first save, and the tick must neither wait for it nor skip
    // its picture.
    rig.scheduler.advance(seconds(1)); // the first save still runs
    ASSERT_EQ(rig.saves.size(), 2u);
    EXPECT_EQ(rig.nameOf(0), QStringLiteral("00001.jpg"));
    EXPECT_EQ(rig.nameOf(1), QStringLiteral("00002.jpg"));

    // A failed grab writes nothing and uses its number up.
    rig.grabFails = true;
    // The third tick fails and takes number 3 with it, so the fourth writes 00004.jpg and the gap
    // stays visible in the folder.
    rig.scheduler.advance(seconds(1));
    rig.grabFails = false;
    rig.scheduler.advance(seconds(1));
    ASSERT_EQ(rig.saves.size(), 3u);
    EXPECT_EQ(rig.nameOf(2), QStringLiteral("00004.jpg"));
    EXPECT_TRUE(rig.series->isRunning());
}

TEST(TimedScreenshotsTest, AFailedSaveIsIgnoredAndTheSeriesGoesOn)
{
    SeriesRig rig;
    rig.series->toggle();
    rig.scheduler.advance(seconds(5));
    ASSERT_EQ(rig.saves.size(), 1u);
    rig.saves[0].done(false);
    EXPECT_TRUE(rig.series->isRunning());
    EXPECT_TRUE(rig.opened.isEmpty());
    // The one notice is that of the start; the failure adds none.
    EXPECT_EQ(rig.toasts.size(), 1);
    rig.scheduler.advance(seconds(5));
    EXPECT_EQ(rig.grabs, 2);
}

TEST(TimedScreenshotsTest, StoppingOpensTheFolderAndLateAnswersChangeNothing)
{
    SeriesRig rig;
    rig.series->toggle();
    rig.scheduler.advance(seconds(5));
    rig.series->toggle();
    EXPECT_FALSE(rig.series->isRunning());
    EXPECT_EQ(rig.opened, QStringList{rig.expectedFolder()});
    // One change for the start and one for the stop.
    EXPECT_EQ(rig.changes, 2);
    rig.saves[0].done(false); // the earlier series' save: no second stop, no notice
    EXPECT_EQ(rig.opened.size(), 1);
    EXPECT_EQ(rig.toasts.size(), 1);
    // Six intervals of 5 seconds pass without a grab, so stopping has ended the timer too.
    rig.scheduler.advance(seconds(30));
    EXPECT_EQ(rig.grabs, 1);

    // An answer after the series is gone is dropped.
    auto late = rig.saves[0].done;
    // The callback outlives the series here, so calling it must not reach into the destroyed
    // object.
    rig.series.reset();
    late(true);
}

TEST(TimedScreenshotsTest, WithoutScreenAccessItAsksAndStartsNothing)
{
    SeriesRig rig;
    rig.access = false;
    rig.series->toggle();
    EXPECT_FALSE(rig.series->isRunning());
    EXPECT_EQ(rig.accessRequests, 1);
    EXPECT_TRUE(rig.toasts.isEmpty());
    EXPECT_EQ(rig.changes, 0);
    // With nothing left on the scheduler, the series cannot start by itself later; after access is
    // given it takes another toggle.
    EXPECT_EQ(rig.scheduler.pendingCount(), 0u);
}

TEST(TimedScreenshotsTest, ThePlatformSaveWritesAJpegAndTellsAFailure)
{
    const auto save = TimedScreenshotSeries::platformContext().save;
    QTemporaryDir root;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    // Runs an event loop until the save answers or a minute has passed. An empty result means that
    // no answer came, which differs from both true and false and so fails either expectation
    // below.
    const auto saved = [&](const QString& path) {
        std::optional<bool> answer;
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(std::chrono::seconds(60));
        save(picture, path, 0.8, [&](bool written) {
            answer = written;
            loop.quit();
        });
        // The answer may already have come during the call to save. Quitting a loop that is not
        // running has no effect, so entering it then would wait for the guard.
        if (!answer)
            loop.exec();
        return answer;
    };
    const QString good = root.filePath(QStringLiteral("00001.jpg"));
    EXPECT_EQ(saved(good), true);
    EXPECT_EQ(QImageReader(good).format(), QByteArray("jpeg"));
    // The folder "gone" does not exist, and the writer must report that instead of creating it.
    EXPECT_EQ(saved(root.filePath(QStringLiteral("gone/00002.jpg"))), false);
}

} // namespace
