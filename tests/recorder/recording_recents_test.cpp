// The capture menu's recent recordings: which files of the folder count, the newest five by
// creation or modification date, a saved recording put in front once, and the entries' titles.
#include "recorder/recording_recents.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the file, or empties one already there, and leaves a single byte in it. The result is
// false when the file cannot be opened, as in a folder that does not exist, so the callers assert
// on it.
bool touchRecent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

TEST(RecordingRecentsTest, NewestComeFirstByCreationThenModificationDate)
{
    const QDateTime base(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    using E = RecordingRecents::Entry;
    // By the date that counts, d is at +120 s, b and e at +60 s, a at 0, f at -1 day and g at -2
    // days. For b that date is the modification, as it has no creation date.
    const QList<E> entries{
        E{QStringLiteral("a"), base, base.addDays(9)},
        E{QStringLiteral("b"), std::nullopt, base.addSecs(60)},
        E{QStringLiteral("c"), std::nullopt, std::nullopt},
        E{QStringLiteral("d"), base.addSecs(120), std::nullopt},
        E{QStringLiteral("e"), base.addSecs(60), base},
        E{QStringLiteral("f"), base.addDays(-1), base.addDays(-1)},
        E{QStringLiteral("g"), base.addDays(-2), base.addDays(-2)},
    };
    // The creation date wins over a later modification; b and e tie and keep their order; c,
    // without any date, comes last.
    EXPECT_EQ(RecordingRecents::newestOf(entries, 10),
              (QStringList{"d", "b", "e", "a", "f", "g", "c"}));
    // The cut comes after the sorting: g and c, the two oldest in rank, are the ones that go.
    EXPECT_EQ(RecordingRecents::newestOf(entries, 5), (QStringList{"d", "b", "e", "a", "f"}));
}

TEST(RecordingRecentsTest, OnlyVisibleMoviesGifsAndProjectsOfTheFolderAreListed)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    // "Loop.GIF" shows that the suffix is compared without regard to case, and "Movie.mp4.part"
    // that only the last suffix counts.
    for (const char* name : {"Take.mp4", "Loop.GIF", "Clip.mov", ".hidden.mp4", "notes.txt",
                             "Movie.mp4.part"})
        ASSERT_TRUE(touchRecent(dir.filePath(QString::fromLatin1(name))));
    // A project is a folder on disk, so folders cannot simply be skipped; the plain "Folder"
    // beside it must still stay out.
    ASSERT_TRUE(dir.mkpath(QStringLiteral("Demo.tavelincapture")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("Folder")));
    QStringList names;
    for (const QString& path : RecordingRecents::newest(folder.path(), 10))
        names.append(QFileInfo(path).fileName());
    // The files are made within moments of each other, so their order by date is not fixed; only
    // the set of names is compared.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Clip.mov", "Demo.tavelincapture", "Loop.GIF", "Take.mp4"}));
    EXPECT_TRUE(RecordingRecents::newest(dir.filePath(QStringLiteral("missing")), 5).isEmpty());

    // Four more movies make eight entries that count, which is more than the limit lets through.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(touchRecent(dir.filePath(QStringLiteral("More %1.mp4").arg(i))));
    EXPECT_EQ(RecordingRecents::newest(folder.path(), RecordingRecents::limit).size(), 5);
}

TEST(RecordingRecentsTest, ASavedRecordingComesFirstOnceAndTheSixthIsDropped)
{
    const QStringList five{"/r/1.mp4", "/r/2.mp4", "/r/3.mp4", "/r/4.mp4", "/r/5.mp4"};
    struct Case {
        QString saved;
        QStringList before;
        QStringList after;
    };
    // Saving 3 again moves it to the front and keeps all five, while a new path pushes out 5. In
    // the last case the saved path cleans to /r/2.mp4, so the older spelling is removed as a
    // duplicate and the entry keeps the path as it was given.
    for (const Case& c :
         {Case{"/r/new.mp4", {}, {"/r/new.mp4"}},
          Case{"/r/new.mp4", five, {"/r/new.mp4", "/r/1.mp4", "/r/2.mp4", "/r/3.mp4", "/r/4.mp4"}},
          Case{"/r/3.mp4", five, {"/r/3.mp4", "/r/1.mp4", "/r/2.mp4", "/r/4.mp4", "/r/5.mp4"}},
          Case{"/r/./x/../2.mp4", {"/r/1.mp4", "/r/2.mp4"}, {"/r/./x/../2.mp4", "/r/1.mp4"}}})
        EXPECT_EQ(RecordingRecents::merged(c.saved, c.before), c.after) << c.saved.toStdString();
}

TEST(RecordingRecentsTest, ProjectsAreTitledByNameAndMoviesByFileName)
{
    struct Case {
        const char* path;
        const char* title;
    };
    for (const Case& c : {Case{"/r/Demo.tavelincapture", "Demo (project)"},
                          Case{"/r/Demo.TavelinCapture", "Demo (project)"},
                          Case{"/r/Demo.mp4", "Demo.mp4"}, Case{"/r/My.Demo.gif", "My.Demo.gif"}})
        EXPECT_EQ(RecordingRecents::title(QString::fromLatin1(c.path)), QString::fromLatin1(c.title))
            << c.path;
}

TEST(RecordingRecentsTest, ARefreshReplacesTheItemsOnTheMainThread)
{
    QTemporaryDir folder;
    ASSERT_TRUE(touchRecent(QDir(folder.path()).filePath(QStringLiteral("Take.mp4"))));
    RecordingRecents recents;
    // An item from another folder is set first, so that a refresh that merged instead of replacing
    // would leave two items and never meet the condition below.
    recents.setItems({QStringLiteral("/elsewhere/Old.mp4")});
    recents.refresh(folder.path());
    ASSERT_TRUE(testing_support::waitUntil([&] { return recents.items().size() == 1 &&
                                                        recents.items()[0].endsWith("Take.mp4"); }));
}

} // namespace
