/*
 * Tests the list of recent files and the search through file contents, first as plain functions
 * and then through a pane. The recent files come from a bookmark list in XBEL form, which small
 * helpers build as text, so dates and addresses can be chosen per entry. The pane tests drive the
 * same features by navigating and typing, where results arrive later and have to be waited for.
 * The typing test moves time forward by hand in small steps to see when a search starts.
 */
#include "explorer/app_settings.h"
#include "explorer/pane_fixture.h"
#include "explorer/panes/content_search.h"
#include "explorer/panes/recent_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using explorer_testing::ExplorerTest;
using explorer_testing::PaneTest;

// Builds one entry whose modified and visited dates are both the given one, while added stays in
// 2020, so a parser taking the wrong date gives a visibly old result. The address goes in
// unescaped and must already be fit for an XML attribute.
QByteArray bookmark(const QString& href, const QDateTime& used)
{
    const QByteArray date = used.toUTC().toString(Qt::ISODateWithMs).toUtf8();
    return "  <bookmark href=\"" + href.toUtf8() + "\" added=\"2020-01-01T00:00:00Z\" modified=\"" +
           date + "\" visited=\"" + date + "\">\n    <info/>\n  </bookmark>\n";
}

QByteArray xbel(const QByteArray& bookmarks)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
           "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\">\n" +
           bookmarks + "</xbel>\n";
}

QString fileUrl(const QString& path)
{
    // Percent-encodes the path, as addresses in the list are: a space becomes %20.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

TEST(RecentFilesParse, KeepsLocalFilesWithTheirNewestDate)
{
    // The same moment as the literal 2026-12-01T10:30:00Z in the case that has only an added date.
    const QDateTime used(QDate(2026, 12, 1), QTime(10, 30), Qt::UTC);
    const struct {
        const char* what;
        QByteArray text;
        // An entry without a date is kept with a null QDateTime; an entry that is no local file is
        // dropped.
        QList<RecentFiles::Entry> entries;
    } cases[] = {
        {"a local file",
         xbel(bookmark("file:///home/u/a%20b.txt", used)),
         {{"/home/u/a b.txt", used}}},
        {"other addresses",
         xbel(bookmark("https://example.org/x", used) + bookmark("sftp://host/y", used) +
              bookmark("file://otherhost/z", used) + bookmark("", used)),
         {}},
        {"only the added date",
         xbel("<bookmark href=\"file:///a\" added=\"2026-12-01T10:30:00Z\"/>"),
         {{"/a", used}}},
        {"no date", xbel("<bookmark href=\"file:///a\"/>"), {{"/a", QDateTime()}}},
        {"broken XML", xbel(bookmark("file:///a", used)).chopped(5), {}},
        {"not a bookmark list", "<html><bookmark href=\"file:///a\"/></html>", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The broken text is cut inside the closing xbel tag, after a complete bookmark, and still
        // gives no entries: a list is taken whole or not at all. A different root element also
        // gives none, even with a bookmark inside.
        EXPECT_EQ(RecentFiles::parse(c.text), c.entries);
    }
}

class RecentFilesTest : public ExplorerTest {
protected:
    QString writeList(const QByteArray& bookmarks)
    {
        return makeFile("recently-used.xbel", xbel(bookmarks));
    }
    // Handed to fetch as the current time, so the age limit does not depend on the day the test
    // runs.
    QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);
};

TEST_F(RecentFilesTest, ExistingFilesOfTheLastMonthNewestFirst)
{
    const QString older = makeFile("Docs/older.txt");
    const QString newer = makeFile("Docs/newer.txt");
    const QString stale = makeFile("Docs/stale.txt");
    // The file's own name is ordinary; it is the hidden folder above it that must keep it out.
    const QString hidden = makeFile(".secret/inside.txt");
    const QString dotted = makeFile("Docs/.dotted");
    const QString folder = makeFolder("Docs/Folder");
    // The older file is written before the newer one, so the expected order comes from sorting and
    // not from the list. The rest must each drop out for one reason: missing, 31 days old, hidden,
    // a folder or a web address.
    const QByteArray list =
        bookmark(fileUrl(older), now.addDays(-3)) + bookmark(fileUrl(path("gone.txt")), now) +
        bookmark(fileUrl(stale), now.addDays(-31)) + bookmark(fileUrl(newer), now.addSecs(-60)) +
        bookmark(fileUrl(hidden), now) + bookmark(fileUrl(dotted), now) +
        bookmark(fileUrl(folder), now) + bookmark("https://example.org/", now);
    const QList<FileItem> items = RecentFiles::fetch(writeList(list), now, 150);
    QStringList urls;
    for (const FileItem& item : items)
        urls.append(item.url);
    EXPECT_EQ(urls, QStringList({newer, older}));
}

TEST_F(RecentFilesTest, KeepsTheLimit)
{
    QByteArray list;
    // Each file is one second older than the one before, so f0 is the newest and a limit of 150
    // keeps f0 to f149 out of 160.
    for (int i = 0; i < 160; ++i)
        list += bookmark(fileUrl(makeFile(QStringLiteral("f%1").arg(i))), now.addSecs(-i));
    const QString file = writeList(list);
    const QList<FileItem> items = RecentFiles::fetch(file, now, 150);
    ASSERT_EQ(items.size(), 150);
    EXPECT_EQ(items.first().name, "f0");
    EXPECT_EQ(items.last().name, "f149");
    // A list that does not exist counts as empty.
    EXPECT_TRUE(RecentFiles::fetch(path("no-list.xbel"), now, 150).isEmpty());
}

TEST_F(PaneTest, RecentsListsTheDesktopsRecentFiles)
{
    const QString used = makeFile("used.txt");
    const QString list = RecentFiles::listPath();
    // QFile does not create missing folders, so the one for the list has to be made first.
    QDir().mkpath(QFileInfo(list).path());
    QFile out(list);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Dated by the real clock, as this test hands the pane no time of its own, and five seconds
    // back so that it does not lie in the future.
    out.write(xbel(bookmark(fileUrl(used), QDateTime::currentDateTimeUtc().addSecs(-5))));
    // Closing writes out buffered data; the pane could otherwise read an incomplete list.
    out.close();

    const auto pane = openPane();
    waitForListing(*pane, [&] { pane->navigate(PaneState::recentsURL()); });
    EXPECT_EQ(names(*pane), QStringList({"used.txt"}));

    // No contents are searched here: the switch leaves plain filtering by name.
    pane->setContentSearch(true);
    pane->setFilterText("zzz");
    // With a real content search "zzz" would have to wait for a result; here the names are
    // filtered at once.
    EXPECT_FALSE(pane->isSearching());
    EXPECT_TRUE(names(*pane).isEmpty());
    pane->setFilterText("used");
    EXPECT_EQ(names(*pane), QStringList({"used.txt"}));
}

class ContentSearchTest : public ExplorerTest {
protected:
    // Runs a search that is never cancelled and gives the hits relative to the files folder. They
    // are sorted, so the tests do not depend on the order in which folders are walked.
    QStringList found(const QString& text, const QString& folder, bool showHidden = false,
                      int limit = 2000)
    {
        QStringList names;
        for (const FileItem& item :
             ContentSearch::run(text, path(folder), showHidden, limit, CancelFlag()))
            names.append(item.url.mid(files().size() + 1));
        names.sort();
        return names;
    }
};

TEST_F(ContentSearchTest, FindsTextFilesHoldingTheText)
{
    makeFile("Root/letter.txt", "Dear Sir,\nthe Invoice is late.\n");
    makeFile("Root/Inner/notes.md", "invoice 42");
    makeFile("Root/other.txt", "nothing here");
    // The explicit length keeps the zero byte and what follows. The word is in there, but the file
    // must not count as text.
    makeFile("Root/binary.bin", QByteArray("invoice\0\x01\x02", 10));
    makeFile("Root/.hidden.txt", "invoice");
    makeFile("Root/.Secret/deep.txt", "invoice");
    // The filler alone is one byte over the largest size searched, so the match at its end must
    // not be found.
    makeFile("Root/big.log", QByteArray(ContentSearch::largestFile + 1, 'a') + "invoice");
    makeFile("Elsewhere/invoice.txt", "invoice");
    // The linked folder holds a match, and no expected list has a path under Root/linked: links
    // are not followed.
    makeLink("Root/linked", path("Elsewhere"));
    makeFile("Root/Invoice named only.txt", "no match inside");
    // Opening a pipe for reading normally blocks until someone writes to it, so a search that
    // tried to read this one would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("Root/pipe.txt")).constData(), 0600), 0);

    // Letter case does not matter: INVOICE finds both "Invoice" and "invoice". A match in the file
    // name alone does not count.
    EXPECT_EQ(found("INVOICE", "Root"), QStringList({"Root/Inner/notes.md", "Root/letter.txt"}));
    EXPECT_EQ(found("invoice", "Root", true),
              QStringList({"Root/.Secret/deep.txt", "Root/.hidden.txt", "Root/Inner/notes.md",
                           "Root/letter.txt"}));
    // Started inside a hidden folder, its ordinary files are found.
    EXPECT_EQ(found("invoice", "Root/.Secret"), QStringList({"Root/.Secret/deep.txt"}));
    // Empty text finds nothing rather than every file, and a missing folder gives an empty result.
    EXPECT_TRUE(found("", "Root").isEmpty());
    EXPECT_TRUE(found("invoice", "Missing").isEmpty());
}

TEST_F(ContentSearchTest, StopsAtTheLimitOrWhenCancelled)
{
    for (int i = 0; i < 30; ++i)
        makeFile(QStringLiteral("Many/%1.txt").arg(i), "needle");
    EXPECT_EQ(found("needle", "Many", false, 12).size(), 12);
    CancelFlag cancel;
    // Cancelled before the start, so the result is empty although 30 files match and the limit is
    // 100.
    cancel.cancel();
    EXPECT_TRUE(ContentSearch::run("needle", path("Many"), false, 100, cancel).isEmpty());
}

TEST_F(PaneTest, ContentSearchRunsForTheLastTextTyped)
{
    makeFile("alpha.txt", "the quick brown fox");
    makeFile("beta.txt", "the quick red fox");
    // Matches "qu" but not the final text, so it would show up if an earlier search were applied.
    makeFile("Inner/gamma.txt", "quick");
    const auto pane = openPane();
    pane->setContentSearch(true);
    // Counts the listings applied from here on; a search for each text typed would raise it above
    // one.
    int applied = 0;
    QObject::connect(pane.get(), &PaneState::listingApplied, pane.get(), [&] { ++applied; });
    pane->setFilterText("qu");
    advance(0.1);
    pane->setFilterText("quick r");
    advance(0.1);
    pane->setFilterText("quick re");
    // The pane counts as searching from the typing on, before any file is read.
    EXPECT_TRUE(pane->isSearching());
    // The last text is now 0.2 seconds old, but the first is 0.4: had typing not restarted the
    // wait, a search would have run by now.
    advance(0.2);
    settle();
    // Nothing ran yet: the last text has not rested a quarter second.
    EXPECT_EQ(applied, 0);
    // Brings the last text to 0.3 seconds, past the quarter second, so its search starts.
    advance(0.1);
    ASSERT_TRUE(testing_support::waitUntil([&] { return applied > 0; }));
    // Gives a second, unwanted listing time to arrive before the count is checked.
    settle();
    EXPECT_EQ(applied, 1);
    // alpha.txt has "quick b" and gamma.txt ends after "quick", so "quick re" is found in beta.txt
    // alone.
    EXPECT_EQ(names(*pane), QStringList({"beta.txt"}));
    EXPECT_FALSE(pane->isSearching());
    EXPECT_TRUE(pane->isRecursiveResult());
}

} // namespace
