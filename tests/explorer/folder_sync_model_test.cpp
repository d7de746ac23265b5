/*
 * Drives FolderSyncModel through its cycle on two real folders, L and R: scan into rows, plan
 * steps from them, apply the steps, report, and scan again. Rows and conflict choices belong to
 * one scan and go when a folder or comparison option changes, while mode and filters outlive it
 * and only reshape the plan. Work finishes after the call that starts it, so the tests wait for
 * the phase to return to idle, and after a sync for a report as well. The last fixture uses
 * simulated backends, so that a copy can be held halfway and cancelled there.
 */
#include "explorer/mirror_fixture.h"
#include "support/ordinary_user.h"
#include "explorer/pane_fixture.h"
#include "explorer/tools/folder_sync_model.h"
#include "explorer/transfer_fixture.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

using explorer_testing::SignalCount;

using explorer_testing::BlockGate;
using explorer_testing::MirrorTest;
using Phase = FolderSyncModel::Phase;

// Fixed dates make it certain which side is newer, whenever the test runs and however fast it
// writes its files.
constexpr qint64 syncBase = 1700000000;

QStringList syncRowPaths(const QList<MirrorItem>& items)
{
    QStringList paths;
    for (const MirrorItem& item : items)
        paths.append(item.path);
    return paths;
}

class FolderSyncModelTest : public MirrorTest {
protected:
    explicit FolderSyncModelTest(Backends backends = Backends::machine) : MirrorTest(backends) {}

    std::unique_ptr<FolderSyncModel> makeModel(bool compareOnly = false)
    {
        FolderSyncSeed seed;
        seed.left = left();
        seed.right = right();
        seed.compareOnly = compareOnly;
        return std::make_unique<FolderSyncModel>(seed);
    }

    // Scans and waits for the rows.
    static bool scanned(FolderSyncModel& model)
    {
        // Looks at the phase alone, so it is also true after a scan that failed. Callers check
        // errorMessage() or hasScanned() where that matters.
        model.scan();
        return testing_support::waitUntil([&] { return model.phase() == Phase::idle(); });
    }

    // Syncs `steps` and waits for the report and the rescan after it.
    static bool synced(FolderSyncModel& model, const QList<MirrorStep>& steps,
                       const std::function<void()>& completion = {})
    {
        // The report comes before the rescan has finished, so waiting for it alone could leave the
        // caller with the rows from before the sync. Idle alone would not show that a sync took
        // place.
        model.apply(steps, completion);
        return testing_support::waitUntil(
            [&] { return model.report().has_value() && model.phase() == Phase::idle(); });
    }

    // A row of each status: "same" identical, "left only", "right only", "left newer",
    // "right newer" and "clash" (a conflict).
    void makeOneRowOfEachStatus()
    {
        makeDatedFile("L/same", "s", syncBase);
        makeDatedFile("R/same", "s", syncBase);
        makeFile("L/left only");
        makeFile("R/right only");
        // Both sides hold the same content, so the date is the only difference, here and in the
        // next pair.
        makeDatedFile("L/left newer", "l", syncBase + 60);
        makeDatedFile("R/left newer", "l", syncBase);
        makeDatedFile("L/right newer", "r", syncBase);
        makeDatedFile("R/right newer", "r", syncBase + 60);
        // Equal dates with 3 bytes against 5: the files differ and neither is newer, which makes
        // this a conflict.
        makeDatedFile("L/clash", "one", syncBase);
        makeDatedFile("R/clash", "three", syncBase);
    }
};

TEST_F(FolderSyncModelTest, AOnePaneRequestWaitsForASecondFolder)
{
    FolderSyncSeed seed;
    // Written the long way round to show that the model cleans the path it is given.
    seed.left = path("L/../L/");
    FolderSyncModel model(seed);
    EXPECT_EQ(model.left(), left());
    EXPECT_EQ(model.right(), std::nullopt);
    EXPECT_FALSE(model.canScan());
    const SignalCount phases(&model, &FolderSyncModel::phaseChanged);
    model.scan();
    // Without a second folder a scan is silently ignored: the phase does not even change for a
    // moment.
    EXPECT_EQ(phases.count(), 0);
    EXPECT_EQ(model.phase(), Phase::idle());

    model.setRight(right());
    EXPECT_TRUE(model.canScan());
}

TEST_F(FolderSyncModelTest, ACompareOnlyRequestShowsIdenticalRowsFromTheStart)
{
    makeOneRowOfEachStatus();
    const auto compare = makeModel(true);
    const auto sync = makeModel(false);
    ASSERT_TRUE(scanned(*compare));
    ASSERT_TRUE(scanned(*sync));
    EXPECT_TRUE(compare->hasScanned());
    EXPECT_EQ(compare->entries().size(), 6);
    EXPECT_EQ(compare->visibleEntries().size(), 6);
    // The identical row is hidden, not dropped: the count below still finds it.
    EXPECT_EQ(syncRowPaths(sync->visibleEntries()),
              (QStringList{"clash", "left newer", "left only", "right newer", "right only"}));
    EXPECT_EQ(sync->count(SyncStatus::identical), 1);
}

TEST_F(FolderSyncModelTest, ChangingAFolderOrAnOptionClearsTheResultsAndNothingElse)
{
    makeOneRowOfEachStatus();
    makeFolder("Other");
    const auto model = makeModel();
    ASSERT_TRUE(scanned(*model));
    model->setChoice("clash", ConflictChoice::keepLeft);

    // The same folder written another way is no change.
    model->setLeft(path("L/."));
    EXPECT_EQ(model->entries().size(), 6);
    EXPECT_EQ(model->choice("clash"), ConflictChoice::keepLeft);
    // Mode and filters only decide what is shown and planned from the rows, so none of these three
    // calls discards the scan.
    model->setMode(MirrorMode::twoWay);
    model->setFilters({SyncStatus::conflict});
    model->setNameFilter("cl");
    EXPECT_TRUE(model->hasScanned());

    // A scan that fails keeps the rows and says why.
    model->setRight(left());
    ASSERT_TRUE(scanned(*model));
    EXPECT_EQ(model->errorMessage(), "You picked the same folder twice.");
    EXPECT_FALSE(model->hasScanned());

    model->setRight(right());
    ASSERT_TRUE(scanned(*model));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    model->setChoice("clash", ConflictChoice::keepRight);
    const SignalCount cleared(model.get(), &FolderSyncModel::entriesChanged);
    model->setUseHash(true);
    // Rows, choices and the scanned state are all cleared under a single signal.
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_TRUE(model->entries().isEmpty());
    EXPECT_TRUE(model->choices().isEmpty());
    EXPECT_FALSE(model->hasScanned());
    // What is not a result stays.
    EXPECT_EQ(model->mode(), MirrorMode::twoWay);
    EXPECT_EQ(model->filters(), QSet<SyncStatus::Value>{SyncStatus::conflict});
    EXPECT_EQ(model->nameFilter(), "cl");

    model->setLeft(path("Other"));
    model->setRight(right());
    // Left was Other and right was R, so they change places. The two-way mode stays as it is.
    model->swapSides();
    EXPECT_EQ(model->left(), right());
    EXPECT_EQ(model->right(), path("Other"));
    EXPECT_EQ(model->mode(), MirrorMode::twoWay);
}

TEST_F(FolderSyncModelTest, NameFilterMatchesTheLastPartOfThePathOnly)
{
    makeFile("L/a.txt");
    makeFile("L/a.txt.bak");
    makeFile("L/Report.pdf");
    makeFile("L/rep/inner.txt");
    makeFile("R/rep/other.md");
    const auto model = makeModel();
    ASSERT_TRUE(scanned(*model));

    // A blank pattern filters nothing, and spaces around a pattern are ignored. Without a wildcard
    // the text may stand anywhere in the name, so a.txt also finds a.txt.bak. With one, the whole
    // name must match, so *.TXT leaves a.txt.bak out and ?.txt leaves inner.txt out. Case does not
    // matter. The pattern rep finds Report.pdf but not rep/inner.txt, because the folder part is
    // not looked at.
    const struct {
        QString pattern;
        QStringList rows;
    } cases[] = {
        {"", {"a.txt", "a.txt.bak", "rep/inner.txt", "rep/other.md", "Report.pdf"}},
        {" \t ", {"a.txt", "a.txt.bak", "rep/inner.txt", "rep/other.md", "Report.pdf"}},
        {"*.TXT", {"a.txt", "rep/inner.txt"}},
        {"  rep ", {"Report.pdf"}},
        {"a.txt", {"a.txt", "a.txt.bak"}},
        {"?.txt", {"a.txt"}},
    };
    for (const auto& c : cases) {
        model->setNameFilter(c.pattern);
        EXPECT_EQ(syncRowPaths(model->visibleEntries()), c.rows) << c.pattern.toStdString();
    }
}

TEST_F(FolderSyncModelTest, ThePlanFollowsTheModeFiltersAndChoicesAtOnce)
{
    makeOneRowOfEachStatus();
    const auto model = makeModel();
    ASSERT_TRUE(scanned(*model));

    using S = MirrorStep;
    // In a copy step the side is the one copied from; in a trash step it is the one that loses the
    // item.
    const PaneSide L = PaneSide::left;
    const PaneSide R = PaneSide::right;
    // The starting mode makes the right side match the left: even the conflict and the newer right
    // file are overwritten, and what only the right has goes to the trash.
    EXPECT_EQ(model->plannedActions(),
              (QList<S>{S::copy("clash", L), S::copy("left newer", L), S::copy("left only", L),
                        S::copy("right newer", L), S::trash("right only", R)}));

    model->setMode(MirrorMode::twoWay);
    // Both ways, the newer file wins and single files are copied across, so nothing is trashed.
    // The conflict gets no step until a choice is made for it.
    EXPECT_EQ(model->plannedActions(),
              (QList<S>{S::copy("left newer", L), S::copy("left only", L),
                        S::copy("right newer", R), S::copy("right only", R)}));
    model->setChoice("clash", ConflictChoice::keepRight);
    EXPECT_EQ(model->plannedActions().first(), S::copy("clash", R));

    // Filters narrow the plan as well as the rows. The identical row passes the filter but needs
    // no step, and the count of conflicts ignores the filter.
    model->setFilters({SyncStatus::onlyLeft, SyncStatus::identical});
    EXPECT_EQ(model->plannedActions(), QList<S>{S::copy("left only", L)});
    EXPECT_EQ(model->count(SyncStatus::conflict), 1);
}

TEST_F(FolderSyncModelTest, ASyncWithNoStepsDoesNothing)
{
    const auto model = makeModel();
    const SignalCount phases(model.get(), &FolderSyncModel::phaseChanged);
    const SignalCount reports(model.get(), &FolderSyncModel::reportChanged);
    // With nothing to do there is no report and no rescan either.
    model->apply({});
    EXPECT_EQ(phases.count(), 0);
    EXPECT_EQ(reports.count(), 0);
}

TEST_F(FolderSyncModelTest, ASyncReportsItsOutcomeThenRescans)
{
    makeOneRowOfEachStatus();
    const auto model = makeModel();
    ASSERT_TRUE(scanned(*model));

    QList<Phase> phases;
    QObject::connect(model.get(), &FolderSyncModel::phaseChanged,
                     [&] { phases.append(model->phase()); });
    bool completed = false;
    bool rescannedBeforeCompletion = false;
    ASSERT_TRUE(synced(*model, {MirrorStep::copy("left only", PaneSide::left)}, [&] {
        completed = true;
        // Still idle at this moment means that the completion runs after the steps and before the
        // rescan begins.
        rescannedBeforeCompletion = model->phase() != Phase::idle();
    }));
    EXPECT_TRUE(completed);
    EXPECT_FALSE(rescannedBeforeCompletion);
    EXPECT_EQ(model->report(), "Sync complete: 1 action.");
    EXPECT_EQ(phases.first(), Phase::applying(0, 1));
    EXPECT_EQ(phases.last(), Phase::idle());
    EXPECT_TRUE(phases.contains(Phase::scanning(0)));
    EXPECT_EQ(model->count(SyncStatus::onlyLeft), 0);
    // The file that was there on both sides from the start, and the one just copied.
    EXPECT_EQ(model->count(SyncStatus::identical), 2);

    // A scan clears the report.
    ASSERT_TRUE(scanned(*model));
    EXPECT_EQ(model->report(), std::nullopt);

    ASSERT_TRUE(synced(*model, model->plannedActions()));
    // Five steps were planned at first and one is done. What remains is three copies, for the
    // conflict and the two newer files, and one item for the trash.
    EXPECT_EQ(model->report(), "Sync complete: 4 actions.");
}

TEST_F(FolderSyncModelTest, FailedStepsAreCountedAndTheFirstTenListed)
{
    QList<MirrorStep> steps;
    QStringList lines;
    for (int i = 1; i <= 15; ++i) {
        const QString name = QStringLiteral("item %1").arg(i, 2, 10, QLatin1Char('0'));
        // Items 05, 10 and 15 exist and the other 12 do not. Failures come before, between and
        // after the good steps, so a failing step must not stop the ones that follow.
        if (i % 5 == 0) {
            makeFile("L/" + name);
        } else {
            lines.append(name + " : No such file or directory");
        }
        steps.append(MirrorStep::copy(name, PaneSide::left));
    }
    const auto model = makeModel();
    // The steps are applied without any scan before them: the model takes them as given and does
    // not look for matching rows.
    ASSERT_TRUE(synced(*model, steps));
    // The count covers all 12 failures, while the list ends after ten lines, so items 13 and 14 go
    // unnamed.
    EXPECT_EQ(model->report(),
              "3 action(s) done, 12 failed:\n" + lines.mid(0, 10).join(QLatin1Char('\n')));
    EXPECT_EQ(entries("R"), (QStringList{"item 05", "item 10", "item 15"}));
}

TEST_F(FolderSyncModelTest, ARefusedSyncReportsTheRefusal)
{
    makeFile("R/kept.txt");
    const auto model = makeModel();
    // With the left folder gone, everything on the right would look superfluous. The sync is
    // refused as a whole, so the trash step never runs and kept.txt stays.
    QDir(left()).removeRecursively();
    ASSERT_TRUE(synced(*model, {MirrorStep::trash("kept.txt", PaneSide::right)}));
    EXPECT_EQ(model->report(), "Choose two existing folders.");
    EXPECT_EQ(model->errorMessage(), "Choose two existing folders."); // from the rescan
    EXPECT_EQ(entries("R"), QStringList{"kept.txt"});
}

TEST_F(FolderSyncModelTest, ReportTextsAreTranslated)
{
    makeFile("L/a.txt");
    const auto model = makeModel();
    QTranslator french;
    ASSERT_TRUE(french.load(":/i18n/explorer_fr.qm"));
    QCoreApplication::installTranslator(&french);
    // The translator has to be in place for the whole sync, as the text is made while it runs. The
    // result is kept and asserted only after the translator is removed, so a failure cannot leave
    // later tests in French.
    const bool done = synced(*model, {MirrorStep::copy("a.txt", PaneSide::left)});
    QCoreApplication::removeTranslator(&french);
    ASSERT_TRUE(done);
    // Still French with the translator gone: the report is stored as finished text.
    EXPECT_EQ(model->report(), QString::fromUtf8("Synchronisation terminée : 1 action."));
}

TEST_F(FolderSyncModelTest, AnUnreadableSubfolderIsLeftAloneAndTheReportSaysSo)
{
    // Mode 0 on R/sub would not stop the superuser from reading it.
    TAVELIN_RUN_AS_ORDINARY_USER();

    makeFile("L/sub/a.txt");
    makeFile("L/sub/b.txt");
    makeFile("L/top.txt");
    makeFile("R/sub/a.txt");
    ASSERT_EQ(::chmod(QFile::encodeName(path("R/sub")).constData(), 0), 0);

    const auto model = makeModel();
    // Here the right side is the model for the left, so what the right lacks is trashed on the
    // left. Taking an unreadable folder for an empty one would therefore cost the left its
    // sub/a.txt and sub/b.txt.
    model->setMode(MirrorMode::mirrorRightToLeft);
    ASSERT_TRUE(scanned(*model));
    EXPECT_EQ(model->unreadable(), QStringList{path("R/sub")});
    EXPECT_EQ(syncRowPaths(model->visibleEntries()),
              (QStringList{"sub/a.txt", "sub/b.txt", "top.txt"}));
    EXPECT_TRUE(model->isLeftAlone("sub/a.txt"));
    // What could not be read is no difference of any kind: only top.txt counts.
    EXPECT_EQ(model->count(SyncStatus::onlyLeft), 1);
    EXPECT_EQ(model->count(SyncStatus::identical), 0);
    // Both rows under sub are shown, yet neither gets a step.
    EXPECT_EQ(model->plannedActions(),
              QList<MirrorStep>{MirrorStep::trash("top.txt", PaneSide::left)});

    ASSERT_TRUE(synced(*model, model->plannedActions()));
    ::chmod(QFile::encodeName(path("R/sub")).constData(), 0700);
    // The place left alone is not a failure: the sync counts as complete, and the path follows on
    // a line of its own.
    EXPECT_EQ(model->report(),
              "Sync complete: 1 action.\n1 unreadable place(s) left as they were:\n" +
                  path("R/sub"));
    EXPECT_EQ(entries("L/sub"), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(entries("L"), QStringList{"sub"});
    EXPECT_EQ(trashed(), QStringList{"top.txt"});
}

class FolderSyncModelCancelTest : public FolderSyncModelTest {
protected:
    FolderSyncModelCancelTest() : FolderSyncModelTest(Backends::simulated) {}
};

TEST_F(FolderSyncModelCancelTest, ACancelledSyncFinishesItsStepAndReportsCancelled)
{
    // 256 KiB in blocks of 4096 bytes is 64 blocks, so the gate can stop the copy while much of
    // the first file is still to be written.
    makeFile("L/1.bin", QByteArray(256 * 1024, '1'));
    makeFile("L/2.bin", "2");
    makeFile("L/3.bin", "3");
    desktop().fileCopy().setBlockSize(4096);
    BlockGate gate;
    gate.install(desktop().fileCopy(), 3);

    const auto model = makeModel();
    model->apply({MirrorStep::copy("1.bin", PaneSide::left),
                  MirrorStep::copy("2.bin", PaneSide::left),
                  MirrorStep::copy("3.bin", PaneSide::left)});
    // The phase changes before apply returns, so a caller sees the sync as running at once.
    EXPECT_EQ(model->phase(), Phase::applying(0, 3));
    ASSERT_TRUE(gate.waitUntilHeld());
    // Cancelled while the copy is held. After the release the small remaining steps could be done
    // before the cancel arrives.
    model->cancel();
    gate.release();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return model->report().has_value() && model->phase() == Phase::idle(); }));
    EXPECT_EQ(model->report(), "Sync cancelled.");
    // The step in progress runs to its end, so 1.bin is there in full and not cut off, while 2.bin
    // and 3.bin are never begun.
    EXPECT_EQ(entries("R"), QStringList{"1.bin"});
    EXPECT_EQ(contents("R/1.bin"), QByteArray(256 * 1024, '1'));
    // The rescan after it shows what is left to do.
    EXPECT_TRUE(model->hasScanned());
    EXPECT_EQ(model->count(SyncStatus::onlyLeft), 2);
}

} // namespace
