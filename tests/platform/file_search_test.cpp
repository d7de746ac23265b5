/*
 * Tests finding files by name, first the matching rule, then the search of a home folder on disk,
 * then the simulated search. The disk tests build a small tree with fixed modification times,
 * since results come newest first, and wait for an answer that arrives later through a callback.
 * The simulated search runs on a manual clock, so its answer comes exactly when the test advances
 * the scheduler. Both must keep silent about a search that was replaced or cancelled.
 */
#include "platform/linux/home_file_search.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_file_search.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using platform::HomeFileSearch;
using testing_support::waitUntil;

// Folding has to apply to both sides: the accent is in the name in one case and in the text in
// another. The "ﬁ" of the last name is a single ligature character, which matches only once it is
// split into two letters.
TEST(FileSearch, NamesHoldTheTextLetterCaseAndAccentsAside)
{
    const struct {
        const char* name;
        const char* text;
        bool holds;
    } cases[] = {
        {"Report.txt", "report", true}, {"Café.md", "cafe", true}, {"cafe.md", "CAFÉ", true},
        {"notes", "report", false},     {"ﬁle", "file", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            platform::FileSearch::nameHolds(QString::fromUtf8(c.name), QString::fromUtf8(c.text)),
            c.holds)
            << c.name << " / " << c.text;
}

// A home folder of its own, each entry given a modification time of its own.
class HomeFileSearchTest : public ::testing::Test {
protected:
    QString make(const QString& relative, qint64 modified, bool folder = false)
    {
        const QString path = home_.path() + '/' + relative;
        QDir().mkpath(folder ? path : QFileInfo(path).path());
        if (!folder) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // The first entry is the access time and the second the modification time. This comes
        // after the file is created, which would otherwise set the current time.
        const struct timespec times[2] = {{modified, 0}, {modified, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        return path;
    }
    // Runs one search to its answer.
    QStringList find(HomeFileSearch& search, const QString& text, int limit = 12)
    {
        // An optional tells "no answer yet" from an answer that found nothing, so an empty result
        // also ends the wait.
        std::optional<QStringList> answer;
        search.search(text, limit, [&](const QStringList& paths) { answer = paths; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(QStringList());
    }
    QString path(const QString& relative) const { return home_.path() + '/' + relative; }

    QTemporaryDir home_;
};

TEST_F(HomeFileSearchTest, FindsNamesNewestFirstLeavingHiddenOnesOut)
{
    make("Report.txt", 1'000'000'000);
    make("notes/report-2.md", 1'300'000'000);
    make("notes/deeper/REPORTS/inside.txt", 1'100'000'000);
    // Must come after the file inside it: adding an entry to a folder sets the folder's
    // modification time to now, which would put REPORTS first in the results.
    make("notes/deeper/REPORTS", 1'200'000'000, true);
    // The entries that must be left out carry the newest time of all, so one that slipped through
    // would head the list and also show under the limit of 2.
    make(".hidden/report.txt", 1'400'000'000);
    make(".report", 1'400'000'000);
    make("notes/.report.swp", 1'400'000'000);
    make("Café Reports", 1'250'000'000, true);
    // Applications are for the start menu's list, not its files.
    make("Desktop/report-viewer.desktop", 1'400'000'000);
    make("Apps/Reports.AppImage", 1'400'000'000);
    HomeFileSearch search(home_.path());
    EXPECT_EQ(find(search, "report"),
              (QStringList{path("notes/report-2.md"), path("Café Reports"),
                           path("notes/deeper/REPORTS"), path("Report.txt")}));
    // The limit keeps the newest two matches, not the first two met.
    EXPECT_EQ(find(search, "report", 2),
              (QStringList{path("notes/report-2.md"), path("Café Reports")}));
    EXPECT_EQ(find(search, "cafe"), QStringList{path("Café Reports")});
    EXPECT_EQ(find(search, "nothing"), QStringList{});
}

// A link to a folder is found by its name but not followed, so a loop ends.
TEST_F(HomeFileSearchTest, LinksAreNotFollowed)
{
    make("top/file-a", 1'000'000'000);
    // The link lies in the folder it points to, so following it would find file-a again as
    // top/loop-link/file-a and so on without end.
    ASSERT_TRUE(QFile::link(path("top"), path("top/loop-link")));
    HomeFileSearch search(home_.path());
    EXPECT_EQ(find(search, "loop"), QStringList{path("top/loop-link")});
    EXPECT_EQ(find(search, "file-a"), QStringList{path("top/file-a")});
}

// The search stops after its number of entries, folders nearest the home first.
TEST_F(HomeFileSearchTest, StopsAtItsBound)
{
    for (int i = 0; i < 6; ++i)
        make(QString("match-%1").arg(i), 1'000'000'000 + i);
    make("z/match-deep", 1'500'000'000);
    // The top level has seven entries, six matches and the folder z, which uses up the bound.
    // match-deep would be the eighth and is missed although it is the newest. The long time limit
    // leaves the count to decide.
    HomeFileSearch bounded(home_.path(), {.entries = 7, .time = std::chrono::seconds(30)});
    EXPECT_EQ(find(bounded, "match").size(), 6);
    EXPECT_FALSE(find(bounded, "match").contains(path("z/match-deep")));
    HomeFileSearch wide(home_.path(), {.entries = 100, .time = std::chrono::seconds(30)});
    // With room for all eight entries the deep file is reached, and its later time puts it first.
    EXPECT_EQ(find(wide, "match").first(), path("z/match-deep"));
}

// A search that a newer one or `cancel` ended never answers, even when it was done already.
TEST_F(HomeFileSearchTest, AnEndedSearchNeverAnswers)
{
    make("alpha", 1'000'000'000);
    make("alpha-beta", 1'000'000'001);
    HomeFileSearch search(home_.path());
    QStringList answered;
    search.search("alpha", 12, [&](const QStringList&) { answered << "alpha"; });
    search.search("alpha-b", 12, [&](const QStringList&) { answered << "alpha-b"; });
    // The second search has replaced the first by now; waiting for its answer also gives the first
    // a chance to answer wrongly.
    ASSERT_TRUE(waitUntil([&] { return !answered.isEmpty(); }));
    search.search("al", 12, [&](const QStringList&) { answered << "al"; });
    search.cancel();
    // Runs one more search to its end, so that a late answer from the cancelled "al" would have
    // had time to arrive before the list is checked.
    EXPECT_EQ(find(search, "beta"), QStringList{path("alpha-beta")});
    EXPECT_EQ(answered, QStringList{"alpha-b"});
}

TEST(SimFileSearch, AnswersTheMetadataQueryOnTheNextTurn)
{
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    platform::SimFileSearch search(scheduler);
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1'000'000'000);
    // The application matches by name and is newer than two of the results, yet is left out for
    // its kind. Letters is found through its fourth value, "Resumes", as its path does not hold
    // the text.
    search.setItems({
        {"/Users/u/Résumé.pdf", "com.adobe.pdf", base},
        {"/Users/u/resume-old.txt", "public.plain-text", base.addDays(-1)},
        {"/Applications/Resume.app", "com.apple.application-bundle", base.addDays(1)},
        {"/Users/u/Letters", "public.folder", base.addDays(2), "Resumes"},
        {"/Users/u/other.txt", "public.plain-text", base.addDays(3)},
    });
    QStringList paths;
    search.search("RESUME", 12, [&](const QStringList& found) { paths = found; });
    EXPECT_TRUE(search.isRunning());
    // The callback must not run inside search() itself; advancing by zero is enough to deliver the
    // answer.
    EXPECT_TRUE(paths.isEmpty());
    scheduler.advance(platform::Duration::zero());
    EXPECT_EQ(paths,
              (QStringList{"/Users/u/Letters", "/Users/u/Résumé.pdf", "/Users/u/resume-old.txt"}));

    // A newer search ends the one before; so does cancel.
    QStringList answered;
    search.search("resume", 1, [&](const QStringList& found) { answered << found; });
    search.search("other", 1, [&](const QStringList& found) { answered << found; });
    scheduler.advance(platform::Duration::zero());
    EXPECT_EQ(answered, QStringList{"/Users/u/other.txt"});
    search.search("resume", 1, [&](const QStringList& found) { answered << found; });
    search.cancel();
    scheduler.advance(platform::Duration::zero());
    EXPECT_EQ(answered, QStringList{"/Users/u/other.txt"});
    // Texts are noted as typed, and searches that were replaced or cancelled are listed too.
    EXPECT_EQ(search.searched(), (QStringList{"RESUME", "resume", "other", "resume"}));
}

} // namespace
