/*
 * Checks how Journal formats a line, appends it, moves a file that is too long to ".1" and reads
 * recent lines back from both files. Most tests prepare files of known content with writeFile()
 * and read the raw bytes with contents(), so that writing and reading are judged apart. The last
 * one runs two journal_writer processes on one path to show that appending and rotating hold up
 * between processes.
 */
#include "core/journal.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An unreadable or missing file gives the same empty result as an empty one, so a test that cares
// about existence has to ask QFile::exists().
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// Gives the bytes of a file, while numbered() below gives the lines expected back from one.
QByteArray numberedLines(const QString& prefix, int count)
{
    QByteArray data;
    for (int i = 1; i <= count; ++i)
        data += (prefix + QString::number(i) + QLatin1Char('\n')).toUtf8();
    return data;
}

// Both ends are included: 11 to 90 makes 80 lines.
QStringList numbered(const QString& prefix, int from, int to)
{
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines << prefix + QString::number(i);
    return lines;
}

class JournalTest : public ::testing::Test {
protected:
    // The two subfolders do not exist in a fresh temporary folder, so the first append has to
    // create them.
    QString path() const { return folder_.path() + QStringLiteral("/Logs/Tavelin/tavelin.log"); }
    QTemporaryDir folder_;
};

TEST(JournalLine, TimeInUtcWithoutFractionsThenLevelThenTheMessageAsGiven)
{
    // 10:26:53.987 at an offset of 3600 s is 09:26:53 in UTC; the fraction is cut off, not rounded
    // up to 54.
    const QDateTime time(QDate(2025, 3, 14), QTime(10, 26, 53, 987), Qt::OffsetFromUTC, 3600);
    EXPECT_EQ(Journal::line(time, QStringLiteral("INFO"), QStringLiteral("text")),
              QByteArray("2025-03-14T09:26:53Z INFO text\n"));
    EXPECT_EQ(Journal::line(time, QStringLiteral("ERROR"), QStringLiteral("été \"q\"\nsecond")),
              QStringLiteral("2025-03-14T09:26:53Z ERROR été \"q\"\nsecond\n").toUtf8());
}

TEST_F(JournalTest, FirstLineCreatesTheFolderAndTheFile)
{
    // Two separate objects, so the second has to extend the file it finds and not start it anew.
    Journal(path()).append("one\n");
    Journal(path()).append("two\n");
    EXPECT_EQ(contents(path()), QByteArray("one\ntwo\n"));
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".1")));
}

TEST_F(JournalTest, RotatesOnlyOncePastTheLimit)
{
    const qint64 limit = Journal::defaultSizeLimit;
    const QByteArray atLimit(limit, 'a');
    // This content shows whether a rotation took place, since a rotation replaces it.
    writeFile(path() + QStringLiteral(".1"), "older\n");

    writeFile(path(), atLimit);
    Journal(path()).append("next\n");
    // The size is judged before the new line is added: a file at the limit still takes the 5 bytes
    // of "next\n" and ends up past it. The append after that would rotate.
    EXPECT_EQ(contents(path()).size(), limit + 5); // not rotated at exactly the limit
    EXPECT_EQ(contents(path() + QStringLiteral(".1")), QByteArray("older\n"));

    const QByteArray pastLimit(limit + 1, 'b');
    writeFile(path(), pastLimit);
    Journal(path()).append("next\n");
    EXPECT_EQ(contents(path()), QByteArray("next\n"));
    EXPECT_EQ(contents(path() + QStringLiteral(".1")), pastLimit); // replaced the older one
}

TEST_F(JournalTest, RecentLinesSpanBothFilesOldestFirst)
{
    const Journal journal(path());
    EXPECT_TRUE(journal.recentLines(80).isEmpty()); // no journal at all

    writeFile(journal.previousPath(), numberedLines(QStringLiteral("old "), 100));
    writeFile(path(), numberedLines(QStringLiteral("new "), 30));
    // The current file gives all its 30 lines and the previous one fills up the other 50, its
    // last: 51 to 100.
    EXPECT_EQ(journal.recentLines(80),
              numbered(QStringLiteral("old "), 51, 100) + numbered(QStringLiteral("new "), 1, 30));
    EXPECT_TRUE(journal.recentLines(0).isEmpty());

    // With enough lines in the current file the previous one is not read: a broken one
    // would otherwise spoil nothing, so make it unreadable as UTF-8 to show it is skipped.
    writeFile(journal.previousPath(), "\xff\xfe broken\n");
    // The blank lines at the end do not count towards the 80, or the result would start later than
    // "new 11".
    writeFile(path(), numberedLines(QStringLiteral("new "), 90) + "\n\n");
    EXPECT_EQ(journal.recentLines(80), numbered(QStringLiteral("new "), 11, 90));
    // A file that is not UTF-8 contributes nothing, even one cut off inside a character.
    writeFile(path(), "kept\n");
    EXPECT_EQ(journal.recentLines(80), QStringList{QStringLiteral("kept")});
    // 0xc3 opens a two-byte character whose second byte is missing, so the fault shows only once
    // the input has ended.
    writeFile(journal.previousPath(), "caf\xc3");
    EXPECT_EQ(journal.recentLines(80), QStringList{QStringLiteral("kept")});
}

TEST_F(JournalTest, MessageWithALineFeedReadsBackAsTwoLines)
{
    const Journal journal(path());
    const QDateTime time(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::UTC);
    // The line feed is stored as it is, so this one append takes up two of the lines a reader asks
    // for.
    journal.append(Journal::line(time, QStringLiteral("INFO"), QStringLiteral("first\nsecond")));
    EXPECT_EQ(
        journal.recentLines(80),
        (QStringList{QStringLiteral("2025-03-14T09:26:53Z INFO first"), QStringLiteral("second")}));
}

// Two processes append to one journal at once, across exactly one rotation: every line must be
// found once and whole in the journal or its predecessor.
TEST_F(JournalTest, TwoProcessesLoggingAtOnceLoseNoLine)
{
    const int count = 400;
    const int length = 50;
    // 2 x 400 x 50 = 40,000 bytes: one rotation past a limit of 25,000, none after.
    const qint64 limit = 25000;
    QList<QProcess*> writers;
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b")}) {
        auto* process = new QProcess;
        process->start(testing_support::buildPath(u"bin/journal_writer"),
                       {path(), QString::number(limit), name, QString::number(count),
                        QString::number(length)});
        writers << process;
    }
    // Waiting starts after both writers have been started, so that they run side by side.
    for (QProcess* process : writers) {
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0);
        delete process;
    }

    const QByteArray previous = contents(path() + QStringLiteral(".1"));
    const QByteArray current = contents(path());
    // 500 lines make exactly 25,000 bytes, which does not rotate yet. The 501st brings the file to
    // 25,050, the next append moves it away, and the remaining 299 lines take 14,950 bytes.
    EXPECT_GT(previous.size(), limit);
    EXPECT_LE(current.size(), limit);
    QHash<QByteArray, int> seen;
    for (const QByteArray& line : (previous + current).split('\n')) {
        if (line.isEmpty())
            continue;
        // split() drops the line feed, which leaves 49 of the 50 bytes. A line torn or mixed with
        // another would have a different length.
        ASSERT_EQ(line.size(), length - 1) << line.constData();
        // The text before the first space, such as "a-17", identifies the line; the padding after
        // it is left out.
        ++seen[line.left(line.indexOf(' '))];
    }
    for (const char* name : {"a", "b"}) {
        for (int i = 0; i < count; ++i) {
            const QByteArray key = QByteArray(name) + '-' + QByteArray::number(i);
            // value() gives 0 for a key that is absent, so a lost line shows as 0 and a doubled
            // one as 2.
            EXPECT_EQ(seen.value(key), 1) << key.constData();
        }
    }
    // The loop above looks up expected keys alone; the total of 800 rules out any others.
    EXPECT_EQ(seen.size(), 2 * count);
}

} // namespace
