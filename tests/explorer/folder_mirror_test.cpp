/*
 * Checks a two-folder sync from comparison to result, with the sides in the folders L and R. A
 * scan walks both and gives rows with a relative path and a status; action() turns a row, a mode
 * and a conflict choice into one step or none; apply() carries steps out and returns a line for
 * each failure. The scan lists unreadable places beside the rows, and whoever plans the steps has
 * to leave out what lies within them. Scan and apply report counts as they go, and a raised cancel
 * flag ends either with an error.
 */
#include "explorer/mirror_fixture.h"
#include "support/ordinary_user.h"
#include "explorer/panes/cancel_flag.h"
#include "explorer/tools/folder_mirror.h"
#include "platform/sim/sim_file_copy.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using explorer_testing::MirrorTest;

// Seconds since 1970, the date the test files are built around; oneSecond is in nanoseconds, the
// unit of the dates a scan returns.
constexpr qint64 mirrorBase = 1700000000;
constexpr qint64 oneSecond = 1000000000;

// The rows of a comparison as "path status".
QStringList rowsOf(const FolderMirror::Scan& scan)
{
    // The order of the scan is kept, so comparing the list checks the order of the walk as well.
    // Names may hold spaces; the status is the last word.
    QStringList rows;
    for (const MirrorItem& item : scan.entries)
        rows.append(item.path + QLatin1Char(' ') + SyncStatus::rawValue(item.status));
    return rows;
}

std::optional<SyncStatus::Value> statusAt(const FolderMirror::Scan& scan, const QString& path)
{
    for (const MirrorItem& item : scan.entries) {
        if (item.path == path)
            return item.status;
    }
    return std::nullopt;
}

class FolderMirrorTest : public MirrorTest {};

// --- Classification ---

TEST_F(FolderMirrorTest, ClassificationFollowsSizesDatesAndDigests)
{
    struct Case {
        const char* what;
        const char* left; // contents; null: nothing on that side
        qint64 leftOffset;
        const char* right;
        qint64 rightOffset;
        bool useHash;
        SyncStatus::Value expected;
    };
    // The tolerance for dates is two seconds and includes the limit: 2,000,000,000 ns apart is the
    // same date, 2,000,000,001 is not. Within it, equal sizes count as identical even though the
    // contents differ, and different sizes are a conflict; beyond it the newer side is named.
    // Digests settle equality whatever the dates, and dates then decide only between a conflict
    // and a newer side.
    const Case cases[] = {
        {"equal sizes exactly 2.0 s apart", "aaaa", 2 * oneSecond, "bbbb", 0, false,
         SyncStatus::identical},
        {"equal sizes 2.0 s apart the other way", "aaaa", 0, "bbbb", 2 * oneSecond, false,
         SyncStatus::identical},
        {"equal sizes a nanosecond over 2.0 s", "aaaa", 2 * oneSecond + 1, "bbbb", 0, false,
         SyncStatus::newerLeft},
        {"equal sizes 2.5 s apart, right newer", "aaaa", 0, "bbbb", 5 * oneSecond / 2, false,
         SyncStatus::newerRight},
        {"different sizes 1 s apart", "a", oneSecond, "bb", 0, false, SyncStatus::conflict},
        {"different sizes same date", "a", 0, "bb", 0, false, SyncStatus::conflict},
        {"different sizes 10 s apart", "a", 0, "bb", 10 * oneSecond, false, SyncStatus::newerRight},
        {"digests equal, a day apart", "same", 0, "same", 86400 * oneSecond, true,
         SyncStatus::identical},
        {"digests differ, 1 s apart", "abcd", oneSecond, "abce", 0, true, SyncStatus::conflict},
        {"digests differ, 10 s apart", "abcd", 10 * oneSecond, "abce", 0, true,
         SyncStatus::newerLeft},
        {"digests of different sizes not taken", "abc", 0, "abcd", 0, true, SyncStatus::conflict},
        {"empty files, hash on", "", 0, "", 3 * oneSecond, true, SyncStatus::identical},
        {"left only", "x", 0, nullptr, 0, false, SyncStatus::onlyLeft},
        {"right only", nullptr, 0, "x", 0, true, SyncStatus::onlyRight},
    };
    for (const Case& c : cases) {
        // The description is also the file name, so all pairs sit in one folder and two scans
        // serve the whole table. It must be unique and free of slashes.
        const QString name = QString::fromLatin1(c.what);
        // An empty string still makes a file, of no bytes; a null pointer makes none. The offset
        // is split for the call: 2,500,000,000 becomes 2 s and 500,000,000 ns.
        if (c.left)
            makeDatedFile("L/" + name, c.left, mirrorBase + c.leftOffset / oneSecond,
                          long(c.leftOffset % oneSecond));
        if (c.right)
            makeDatedFile("R/" + name, c.right, mirrorBase + c.rightOffset / oneSecond,
                          long(c.rightOffset % oneSecond));
    }
    // The first option compares by digest, the second takes in hidden entries.
    const FolderMirror::Scan byDates = scanFolders({false, false});
    const FolderMirror::Scan byDigests = scanFolders({true, false});
    for (const Case& c : cases) {
        const FolderMirror::Scan& scan = c.useHash ? byDigests : byDates;
        EXPECT_EQ(statusAt(scan, QString::fromLatin1(c.what)), c.expected) << c.what;
    }
}

TEST_F(FolderMirrorTest, AFolderAgainstAnythingElseIsAConflictAndIsNotEntered)
{
    makeFile("L/clash/inside.txt");
    makeFile("R/clash", "file");
    makeFolder("L/linked");
    makeFolder("elsewhere/sub");
    // A folder against a link to a folder: the link is not looked through, so the two differ in
    // kind, and sub below it gets no row.
    makeLink("R/linked", path("elsewhere"));
    // Links to folders on both sides are compared as links, never entered.
    makeLink("L/both links", path("elsewhere"));
    makeLink("R/both links", path("elsewhere"));
    setModified("L/both links", mirrorBase);
    setModified("R/both links", mirrorBase);

    const FolderMirror::Scan scan = scanFolders();
    EXPECT_EQ(rowsOf(scan),
              (QStringList{"both links identical", "clash conflict", "linked conflict"}));
    EXPECT_TRUE(scan.errors.isEmpty());
}

TEST_F(FolderMirrorTest, LinksWithDigestsCompareTheirTargetsAndAreNotFollowed)
{
    makeFile("one/data", "1111");
    makeFile("two/data", "2222");
    makeLink("L/same", path("one/data"));
    makeLink("R/same", path("one/data"));
    makeLink("L/other", path("one/data"));
    makeLink("R/other", path("two/data")); // a target of the same length
    for (const char* name : {"L/same", "R/same", "L/other", "R/other"})
        setModified(name, mirrorBase);

    // Targets of one length and equal dates would pass for identical without digests; with them
    // the text of the target is what is compared.
    const FolderMirror::Scan scan = scanFolders({true, false});
    EXPECT_EQ(statusAt(scan, "same"), SyncStatus::identical);
    EXPECT_EQ(statusAt(scan, "other"), SyncStatus::conflict);
}

TEST_F(FolderMirrorTest, ManyFilesInOneFolderAreDigestedAlike)
{
    // Enough pairs for every helper thread to take some, in nested folders whose digests are
    // still under way while the walk goes on: each verdict lands on its own row.
    QStringList expected;
    const QString folders[] = {"a/b/", "a/", "c/", ""};
    for (int i = 0; i < 80; ++i) {
        // The files go to the folders in blocks of 20, so i = 25 gives a/f25. Appended in this
        // order, the rows already stand as the walk gives them: b sorts before f20 inside a, and a
        // and c before f60 at the top.
        const QString name = folders[i / 20] + QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
        const QByteArray contents = QByteArray::number(i).repeated(100);
        makeDatedFile("L/" + name, contents, mirrorBase);
        // Every third file on the right is filled with x to the same length, and the right is
        // dated 1 s later, within the tolerance. By size and date all these pairs would be
        // identical, so the conflicts come from digests alone.
        makeDatedFile("R/" + name, i % 3 == 0 ? QByteArray(contents.size(), 'x') : contents,
                      mirrorBase + 1);
        expected.append(name + (i % 3 == 0 ? " conflict" : " identical"));
    }
    // A digest of the target text would equal that of the file, as both are the bytes f01. Only
    // the difference in kind is left to make the conflict.
    makeLink("L/f99", "f01");
    setModified("L/f99", mirrorBase);
    makeDatedFile("R/f99", "f01", mirrorBase); // a link and a file of one size differ
    expected.append("f99 conflict");
    EXPECT_EQ(rowsOf(scanFolders({true, false})), expected);
}

// --- The walk ---

TEST_F(FolderMirrorTest, RowsComeDepthFirstInNaturalOrderWithSharedFoldersEntered)
{
    for (const char* side : {"L", "R"}) {
        const QString s = QString::fromLatin1(side);
        makeDatedFile(s + "/file 10.txt", "x", mirrorBase);
        makeDatedFile(s + "/File 2.txt", "x", mirrorBase);
        makeDatedFile(s + "/both/deep/y.txt", "y", mirrorBase);
        makeFile(s + "/.DS_Store", side);
    }
    makeDatedFile("L/both/x.txt", "left", mirrorBase + 100);
    makeDatedFile("R/both/x.txt", "right", mirrorBase);
    makeFile("L/a only left/1.txt");
    makeFile("R/b only right.txt");
    makeFile("R/sub only right/.DS_Store");

    const FolderMirror::Scan scan = scanFolders();
    // A folder on both sides gives no row of its own: what is inside stands in its place. Case is
    // ignored and numbers are compared by value, so File 2 comes after both and before file 10.
    EXPECT_EQ(rowsOf(scan), (QStringList{
                                "a only left onlyLeft",
                                "b only right.txt onlyRight",
                                "both/deep/y.txt identical",
                                "both/x.txt newerLeft",
                                "File 2.txt identical",
                                "file 10.txt identical",
                                "sub only right onlyRight",
                            }));
    // A folder on one side is a single row for everything in it; 1.txt is not listed.
    const MirrorItem& folderRow = scan.entries.at(0);
    ASSERT_TRUE(folderRow.left);
    EXPECT_TRUE(folderRow.left->isDirectory);
    EXPECT_FALSE(folderRow.right);
    const MirrorItem& newer = scan.entries.at(3);
    EXPECT_EQ(newer.left->size, 4);
    EXPECT_EQ(newer.right->size, 5);
    EXPECT_EQ(newer.left->modified, (mirrorBase + 100) * oneSecond);
}

TEST_F(FolderMirrorTest, HiddenEntriesAreComparedOnlyWhenAsked)
{
    makeFile("L/.profile", "left");
    makeFile("R/.config/settings", "right");
    makeFile("L/shown.txt", "x");
    makeFile("L/listed", "x");
    // A .hidden file names entries of its folder to be hidden, one to a line, so listed is hidden
    // without a leading dot.
    makeFile("L/.hidden", "listed\n");

    EXPECT_EQ(rowsOf(scanFolders({false, false})), QStringList{"shown.txt onlyLeft"});
    EXPECT_EQ(rowsOf(scanFolders({false, true})),
              (QStringList{".config onlyRight", ".hidden onlyLeft", ".profile onlyLeft",
                           "listed onlyLeft", "shown.txt onlyLeft"}));
}

TEST_F(FolderMirrorTest, ProgressComesEvery200PathsAndOnceAtTheEnd)
{
    for (int i = 0; i < 640; ++i)
        makeFile(QStringLiteral("L/f%1").arg(i));
    // A folder on one side counts once, whatever it holds; one on both sides counts too.
    for (int i = 0; i < 300; ++i)
        makeFile(QStringLiteral("L/one side/%1").arg(i));
    makeFile("L/shared/a");
    makeFile("R/shared/a");

    QList<int> reports;
    const CancelFlag flag;
    auto result = FolderMirror::scan(left(), right(), {}, flag,
                                     [&reports](int count) { reports.append(count); });
    ASSERT_TRUE(result);
    // 640 files, the folder one side, the folder shared and the file a in it make 643 paths.
    // shared is entered and gives no row, hence 642 rows below.
    EXPECT_EQ(reports, (QList<int>{200, 400, 600, 643}));
    EXPECT_EQ(result.value().entries.size(), 642);
}

TEST_F(FolderMirrorTest, TwoEmptyFoldersGiveNoRowsAndAFinalCountOfZero)
{
    QList<int> reports;
    const CancelFlag flag;
    auto result = FolderMirror::scan(left(), right(), {}, flag,
                                     [&reports](int count) { reports.append(count); });
    ASSERT_TRUE(result);
    EXPECT_TRUE(result.value().entries.isEmpty());
    EXPECT_TRUE(result.value().errors.isEmpty());
    EXPECT_EQ(reports, QList<int>{0});
}

TEST_F(FolderMirrorTest, ARaisedFlagStopsTheScan)
{
    for (int i = 0; i < 500; ++i)
        makeFile(QStringLiteral("L/f%1").arg(i));
    CancelFlag flag;
    // The flag is raised from inside the progress call, at 200 of 500 paths; the scan has to
    // notice it before the end and give an error rather than a partial list.
    auto result = FolderMirror::scan(left(), right(), {}, flag, [&flag](int count) {
        if (count == 200)
            flag.cancel();
    });
    ASSERT_FALSE(result);
    EXPECT_TRUE(FolderMirror::isCancellation(result.error()));
}

// --- Validation ---

TEST_F(FolderMirrorTest, ValidationRefusesPairsThatCannotBeCompared)
{
    const QString chooseTwo = "Choose two existing folders.";
    const QString sameTwice = "You picked the same folder twice.";
    const QString overlap =
        "These folders overlap (one is inside the other), so they cannot be synced.";
    // Photos and photos can both exist only on a volume that tells case apart, so the test needs
    // one. Photosbook begins with the same letters as Photos but is not inside it.
    makeFolder("Photos/Summer");
    makeFolder("photos");
    makeFolder("Photosbook");
    makeFile("note.txt");
    makeLink("link to Photos", path("Photos"));
    makeLink("link to Summer", path("Photos/Summer"));

    struct Case {
        QString left;
        QString right;
        std::optional<QString> refusal;
    };
    // Links and .. are resolved before the pair is compared, and an overlap is found whichever
    // side holds the other. The root is a case of its own: it already ends in a slash, so looking
    // for the path plus a slash at the start of the other would miss it.
    const Case cases[] = {
        {path("missing"), path("Photos"), chooseTwo},
        {path("Photos"), path("note.txt"), chooseTwo},
        {QString(), path("Photos"), chooseTwo},
        {path("Photos"), path("Photos"), sameTwice},
        {path("Photos"), path("link to Photos"), sameTwice},
        {path("Photos/Summer/.."), path("Photos"), sameTwice},
        // Names that differ in case alone are two folders on a volume that keeps case.
        {path("Photos"), path("photos"), std::nullopt},
        {path("Photos"), path("Photos/Summer"), overlap},
        {path("link to Summer"), path("Photos"), overlap},
        {path("Photos"), path("link to Summer"), overlap},
        {path("Photos"), path("Photosbook"), std::nullopt},
        {QStringLiteral("/"), path("Photos"), overlap},
    };
    for (const Case& c : cases) {
        const FileResult<void> result = FolderMirror::validate(c.left, c.right);
        const std::optional<QString> refusal =
            result ? std::nullopt : std::optional<QString>(result.error().message);
        EXPECT_EQ(refusal, c.refusal) << c.left.toStdString() << " | " << c.right.toStdString();
    }
}

// --- What cannot be read ---

TEST_F(FolderMirrorTest, AnUnreadableFolderIsReportedAndNothingIsPlannedUnderIt)
{
    // Root reads folders whatever their mode, and the modes set below would then hold nothing
    // back.
    TAVELIN_RUN_AS_ORDINARY_USER();

    makeFile("L/sub/a.txt");
    makeFile("L/sub/b.txt");
    makeFile("L/top.txt");
    makeFile("R/sub/a.txt");
    makeFile("R/sub/only right.txt");
    // Listed, but its entries' facts cannot be read.
    makeFile("L/opaque/c.txt");
    makeFile("R/opaque/c.txt");
    ASSERT_EQ(::chmod(QFile::encodeName(path("R/sub")).constData(), 0), 0);
    // Read without search permission: the names can be listed, but the entries cannot be looked
    // up. Mode 0 above stops even the listing.
    ASSERT_EQ(::chmod(QFile::encodeName(path("R/opaque")).constData(), 0444), 0);

    const FolderMirror::Scan scan = scanFolders();
    EXPECT_EQ(scan.errors, (QStringList{path("R/opaque/c.txt"), path("R/sub")}));
    EXPECT_EQ(scan.unreadablePaths, (QStringList{"opaque/c.txt", "sub"}));
    // What cannot be read on the right looks absent there: sub/a.txt is on both sides and is still
    // onlyLeft. only right.txt gets no row at all.
    EXPECT_EQ(rowsOf(scan), (QStringList{"opaque/c.txt onlyLeft", "sub/a.txt onlyLeft",
                                         "sub/b.txt onlyLeft", "top.txt onlyLeft"}));
    // Mirrored from the right, the left's items would all go to the Trash: only the one the
    // comparison could see on both sides is planned.
    QStringList planned;
    for (const MirrorItem& item : scan.entries) {
        // action() is given a single row and nothing about unreadable places. Without this check
        // opaque/c.txt, sub/a.txt and sub/b.txt would be planned for the Trash as well.
        if (FolderMirror::liesWithin(item.path, scan.unreadablePaths))
            continue;
        if (auto step =
                FolderMirror::action(item, MirrorMode::mirrorRightToLeft, ConflictChoice::skip))
            planned.append(step->path);
    }
    EXPECT_EQ(planned, QStringList{"top.txt"});
    ::chmod(QFile::encodeName(path("R/sub")).constData(), 0700);
    ::chmod(QFile::encodeName(path("R/opaque")).constData(), 0700);
}

TEST_F(FolderMirrorTest, AChosenFolderThatCannotBeListedLeavesEverythingAlone)
{
    TAVELIN_RUN_AS_ORDINARY_USER();

    makeFile("L/a.txt");
    makeFile("R/b.txt");
    // Write and search without read: items in the folder can be reached by name, but the names
    // cannot be listed.
    ASSERT_EQ(::chmod(QFile::encodeName(right()).constData(), 0300), 0);
    const FolderMirror::Scan scan = scanFolders();
    ::chmod(QFile::encodeName(right()).constData(), 0700);
    EXPECT_EQ(scan.errors, QStringList{right()});
    // The empty path stands for the chosen folder itself and covers every row.
    EXPECT_EQ(scan.unreadablePaths, QStringList{QString()});
    EXPECT_EQ(rowsOf(scan), QStringList{"a.txt onlyLeft"});
    EXPECT_TRUE(FolderMirror::liesWithin("a.txt", scan.unreadablePaths));
}

// A folder on one side only is not entered, but a sync would copy or trash it whole.
TEST_F(FolderMirrorTest, AFolderOnOneSideThatCannotBeListedIsUnreadable)
{
    TAVELIN_RUN_AS_ORDINARY_USER();

    makeFile("L/LeftLocked/a.txt");
    makeFile("L/Open/b.txt");
    makeFile("R/RightLocked/c.txt");
    for (const char* locked : {"L/LeftLocked", "R/RightLocked"})
        ASSERT_EQ(::chmod(QFile::encodeName(path(locked)).constData(), 0), 0);
    const FolderMirror::Scan scan = scanFolders();
    for (const char* locked : {"L/LeftLocked", "R/RightLocked"})
        ::chmod(QFile::encodeName(path(locked)).constData(), 0700);
    EXPECT_EQ(scan.errors, (QStringList{path("L/LeftLocked"), path("R/RightLocked")}));
    EXPECT_EQ(scan.unreadablePaths, (QStringList{"LeftLocked", "RightLocked"}));
    // The locked folders keep their rows, so a plan made from the rows has to be checked against
    // unreadablePaths.
    EXPECT_EQ(rowsOf(scan),
              (QStringList{"LeftLocked onlyLeft", "Open onlyLeft", "RightLocked onlyRight"}));
}

// --- Steps ---

TEST(FolderMirrorSteps, EachModeGivesItsStepForEachStatus)
{
    const SyncFileInfo file{false, 1, 0};
    // Starts with the file on both sides and drops the one the status says is missing, so the row
    // agrees with its status as one from a scan would.
    const auto row = [&](SyncStatus::Value status) {
        MirrorItem item{QStringLiteral("p"), file, file, status};
        if (status == SyncStatus::onlyLeft)
            item.right.reset();
        if (status == SyncStatus::onlyRight)
            item.left.reset();
        return item;
    };
    using M = MirrorMode;
    using C = ConflictChoice;
    using S = SyncStatus;
    // A copy names the side it comes from, a trash step the side that loses the item.
    const auto copyFrom = [](PaneSide side) { return MirrorStep::copy("p", side); };
    const auto trashOn = [](PaneSide side) { return MirrorStep::trash("p", side); };
    const PaneSide L = PaneSide::left;
    const PaneSide R = PaneSide::right;
    struct Case {
        M::Value mode;
        S::Value status;
        C::Value choice;
        std::optional<MirrorStep> expected;
    };
    // A mirror follows its source whatever the dates or the conflict choice: left to right, even
    // an item newer on the right is replaced, and one only on the right is trashed. Two-way
    // trashes nothing, and the choice counts for conflicts alone, where skip gives no step.
    // Identical items give none in any mode.
    const Case cases[] = {
        {M::mirrorLeftToRight, S::identical, C::keepLeft, std::nullopt},
        {M::mirrorLeftToRight, S::onlyLeft, C::skip, copyFrom(L)},
        {M::mirrorLeftToRight, S::newerLeft, C::skip, copyFrom(L)},
        {M::mirrorLeftToRight, S::newerRight, C::skip, copyFrom(L)},
        {M::mirrorLeftToRight, S::conflict, C::keepRight, copyFrom(L)},
        {M::mirrorLeftToRight, S::onlyRight, C::keepRight, trashOn(R)},
        {M::mirrorRightToLeft, S::identical, C::skip, std::nullopt},
        {M::mirrorRightToLeft, S::conflict, C::skip, copyFrom(R)},
        {M::mirrorRightToLeft, S::conflict, C::keepLeft, copyFrom(R)},
        {M::mirrorRightToLeft, S::newerLeft, C::skip, copyFrom(R)},
        {M::mirrorRightToLeft, S::onlyLeft, C::skip, trashOn(L)},
        {M::mirrorRightToLeft, S::onlyRight, C::skip, copyFrom(R)},
        {M::twoWay, S::identical, C::keepLeft, std::nullopt},
        {M::twoWay, S::onlyLeft, C::skip, copyFrom(L)},
        {M::twoWay, S::newerLeft, C::skip, copyFrom(L)},
        {M::twoWay, S::onlyRight, C::skip, copyFrom(R)},
        {M::twoWay, S::newerRight, C::keepLeft, copyFrom(R)},
        {M::twoWay, S::conflict, C::skip, std::nullopt},
        {M::twoWay, S::conflict, C::keepLeft, copyFrom(L)},
        {M::twoWay, S::conflict, C::keepRight, copyFrom(R)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderMirror::action(row(c.status), c.mode, c.choice), c.expected)
            << M::rawValue(c.mode).toStdString() << ' ' << S::rawValue(c.status).toStdString()
            << ' ' << C::rawValue(c.choice).toStdString();
    }
}

TEST(FolderMirrorSteps, UnreadablePlacesCoverThemselvesAndWhatIsUnderThem)
{
    const QStringList places{"sub", "a/b.txt"};
    EXPECT_TRUE(FolderMirror::liesWithin("sub", places));
    EXPECT_TRUE(FolderMirror::liesWithin("sub/x/y", places));
    EXPECT_TRUE(FolderMirror::liesWithin("a/b.txt", places));
    // A shared beginning is not enough; the match has to stop at a slash or at the end of the
    // path.
    EXPECT_FALSE(FolderMirror::liesWithin("subway", places));
    EXPECT_FALSE(FolderMirror::liesWithin("a/b.txt2", places));
    EXPECT_FALSE(FolderMirror::liesWithin("a", places));
    EXPECT_TRUE(FolderMirror::liesWithin("anything", QStringList{QString()}));
}

// --- Applying ---

TEST_F(FolderMirrorTest, ACopyReplacesTheOldItemWhichGoesToTheTrash)
{
    makeDatedFile("L/doc.txt", "new contents", mirrorBase + 500, 123456789);
    makeDatedFile("R/doc.txt", "old", mirrorBase);

    const CancelFlag flag;
    auto result =
        FolderMirror::apply({MirrorStep::copy("doc.txt", PaneSide::left)}, left(), right(), flag);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result.value().isEmpty());
    EXPECT_EQ(contents("R/doc.txt"), "new contents");
    EXPECT_EQ(modified("R/doc.txt"), modified("L/doc.txt"));
    EXPECT_EQ(trashed(), QStringList{"doc.txt"});
    EXPECT_EQ(entries("R"), QStringList{"doc.txt"}); // no temporary copy left
}

TEST_F(FolderMirrorTest, ACopyMakesMissingFoldersAndCopiesWholeTrees)
{
    makeFile("L/tree/.hidden file", "h");
    makeFile("L/tree/.DS_Store", "d");
    makeFile("L/tree/inner/deep.txt", "deep");
    setModified("L/tree/inner", mirrorBase, 777);
    setModified("L/tree", mirrorBase, 555);
    makeFile("L/a/b/c.txt", "c");

    const CancelFlag flag;
    auto result = FolderMirror::apply(
        {MirrorStep::copy("tree", PaneSide::left), MirrorStep::copy("a/b/c.txt", PaneSide::left)},
        left(), right(), flag);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result.value().isEmpty());
    EXPECT_EQ(entries("R/tree"), (QStringList{".DS_Store", ".hidden file", "inner"}));
    EXPECT_EQ(contents("R/tree/inner/deep.txt"), "deep");
    // Filling a copied folder changes its date, so the copy has to set the dates once the contents
    // are in.
    EXPECT_EQ(modified("R/tree"), modified("L/tree"));
    EXPECT_EQ(modified("R/tree/inner"), modified("L/tree/inner"));
    EXPECT_EQ(contents("R/a/b/c.txt"), "c");
    EXPECT_TRUE(trashed().isEmpty());
}

TEST_F(FolderMirrorTest, FailedStepsGiveALineEachAndTheRunGoesOn)
{
    makeFile("L/one.txt", "1");
    makeFile("L/three.txt", "3");
    makeFile("R/two.txt", "keep me");
    makeFile("R/gone-already.txt");
    QFile::remove(path("R/gone-already.txt"));

    QList<int> reports;
    const CancelFlag flag;
    auto result = FolderMirror::apply(
        {MirrorStep::copy("one.txt", PaneSide::left),
         // Its source went after the comparison: the item it would replace stays.
         MirrorStep::copy("two.txt", PaneSide::left),
         MirrorStep::trash("gone-already.txt", PaneSide::right),
         MirrorStep::copy("three.txt", PaneSide::left),
         MirrorStep::trash("../L/one.txt", PaneSide::right)},
        left(), right(), flag, [&reports](int count) { reports.append(count); });
    ASSERT_TRUE(result);
    // Two lines for five steps. Trashing something already gone counts as done and gives no line.
    // A path that climbs out of its side with .. is refused, and L/one.txt stays.
    EXPECT_EQ(result.value(), (QStringList{"two.txt : No such file or directory",
                                           "../L/one.txt : Invalid argument"}));
    // Each step is counted once it is over, failed or not.
    EXPECT_EQ(reports, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(contents("R/two.txt"), "keep me");
    EXPECT_EQ(entries("R"), (QStringList{"one.txt", "three.txt", "two.txt"}));
    EXPECT_EQ(entries("L"), (QStringList{"one.txt", "three.txt"}));
    EXPECT_TRUE(trashed().isEmpty());
}

TEST_F(FolderMirrorTest, ATrashStepMovesTheItemToTheTrash)
{
    makeFile("R/extra/inside.txt");
    const CancelFlag flag;
    auto result =
        FolderMirror::apply({MirrorStep::trash("extra", PaneSide::right)}, left(), right(), flag);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result.value().isEmpty());
    EXPECT_TRUE(entries("R").isEmpty());
    EXPECT_EQ(trashed(), QStringList{"extra"});
}

TEST_F(FolderMirrorTest, CancellationIsSeenBetweenStepsOnly)
{
    for (int i = 1; i <= 10; ++i)
        makeFile(QStringLiteral("L/%1.txt").arg(i), "x");
    QList<MirrorStep> steps;
    for (int i = 1; i <= 10; ++i)
        steps.append(MirrorStep::copy(QStringLiteral("%1.txt").arg(i), PaneSide::left));

    CancelFlag flag;
    QList<int> reports;
    auto result = FolderMirror::apply(steps, left(), right(), flag, [&](int count) {
        reports.append(count);
        if (count == 3)
            flag.cancel(); // raised while step 3 ends
    });
    // Cancelling gives an error although three copies were made; those stay, and step 4 never
    // begins.
    ASSERT_FALSE(result);
    EXPECT_TRUE(FolderMirror::isCancellation(result.error()));
    EXPECT_EQ(reports, (QList<int>{1, 2, 3}));
    EXPECT_EQ(entries("R"), (QStringList{"1.txt", "2.txt", "3.txt"}));
}

TEST_F(FolderMirrorTest, AnInvalidPairChangesNothing)
{
    makeFile("L/a.txt");
    makeFile("R/b.txt");
    // With the left folder gone the pair is refused before the first step, so the trash step on
    // the intact right side must not run.
    QDir(left()).removeRecursively();
    const CancelFlag flag;
    QList<int> reports;
    auto result = FolderMirror::apply({MirrorStep::trash("b.txt", PaneSide::right)}, left(),
                                      right(), flag, [&](int count) { reports.append(count); });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "Choose two existing folders.");
    EXPECT_EQ(entries("R"), QStringList{"b.txt"});
    EXPECT_TRUE(reports.isEmpty());

    makeFolder("L");
    // An empty list of steps is a success without a single report, unlike a scan, which ends with
    // a count even at zero.
    auto empty = FolderMirror::apply({}, left(), right(), flag, [&](int) { reports.append(0); });
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.value().isEmpty());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FolderMirrorTest, AMirroredTreeComparesEqualAfterwards)
{
    // The highest and lowest nanosecond parts above zero: rounding on the way would show in the
    // dates compared at the end.
    makeDatedFile("L/notes/a.txt", "alpha", mirrorBase, 999999999);
    makeDatedFile("L/notes/b.txt", "beta", mirrorBase + 7, 1);
    makeDatedFile("L/pictures/p.raw", QByteArray(300000, 'p'), mirrorBase - 50, 42);
    makeDatedFile("R/notes/a.txt", "ALPHA", mirrorBase - 3600);
    makeDatedFile("R/stale.txt", "stale", mirrorBase);
    makeLink("L/shortcut", "notes/a.txt");

    const FolderMirror::Scan before = scanFolders();
    QList<MirrorStep> steps;
    for (const MirrorItem& item : before.entries) {
        if (auto step =
                FolderMirror::action(item, MirrorMode::mirrorLeftToRight, ConflictChoice::skip))
            steps.append(*step);
    }
    // Copies of notes/a.txt, notes/b.txt, pictures and shortcut, and stale.txt to the Trash. notes
    // is on both sides and so is handled item by item; pictures is only on the left and goes
    // whole.
    ASSERT_EQ(steps.size(), 5);
    const CancelFlag flag;
    auto result = FolderMirror::apply(steps, left(), right(), flag);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result.value().isEmpty());

    for (const bool useHash : {false, true}) {
        const FolderMirror::Scan after = scanFolders({useHash, false});
        for (const MirrorItem& item : after.entries)
            EXPECT_EQ(item.status, SyncStatus::identical) << item.path.toStdString();
        // notes/a.txt, notes/b.txt, pictures/p.raw and shortcut. pictures is now on both sides, so
        // its file has the row instead.
        EXPECT_EQ(after.entries.size(), 4);
    }
    // The folder pictures was copied whole and keeps its date; notes is left out, as it was there
    // before and only its items were replaced or added.
    for (const char* name :
         {"notes/a.txt", "notes/b.txt", "pictures/p.raw", "pictures", "shortcut"})
        EXPECT_EQ(modified(QStringLiteral("R/") + name), modified(QStringLiteral("L/") + name))
            << name;
    EXPECT_EQ(trashed(), (QStringList{"a.txt", "stale.txt"}));
}

// --- A full disk ---

class FolderMirrorDiskTest : public MirrorTest {
protected:
    FolderMirrorDiskTest() : MirrorTest(Backends::simulated) {}
};

TEST_F(FolderMirrorDiskTest, AFullDiskDuringAReplaceKeepsTheOriginal)
{
    makeFile("L/big.bin", QByteArray(200000, 'n'));
    makeFile("L/folder/a.bin", QByteArray(200000, 'f'));
    makeFile("R/big.bin", "the original");
    makeFile("R/folder/old.txt", "old folder");
    // Both files to be copied have 200,000 bytes, so each copy breaks off partway.
    desktop().fileCopy().failWritesAfter(100000, ENOSPC);

    const CancelFlag flag;
    auto result = FolderMirror::apply(
        {MirrorStep::copy("big.bin", PaneSide::left), MirrorStep::copy("folder", PaneSide::left)},
        left(), right(), flag);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value(), (QStringList{"big.bin : No space left on device",
                                           "folder : No space left on device"}));
    // The old item may go to the Trash only once its replacement is complete. If it went first, a
    // failed copy would leave the right side without either.
    EXPECT_EQ(contents("R/big.bin"), "the original");
    EXPECT_EQ(contents("R/folder/old.txt"), "old folder");
    // The broken-off copies are cleared away too, under whatever name they were written.
    EXPECT_EQ(entries("R"), (QStringList{"big.bin", "folder"}));
    EXPECT_EQ(entries("R/folder"), QStringList{"old.txt"});
    EXPECT_TRUE(trashed().isEmpty());
}

} // namespace
