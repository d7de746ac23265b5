/*
 * Runs snapshot rules against real folders and checks what SnapshotStore keeps in the user
 * defaults, what it copies and what it prunes. A typical test adds a rule, works out the coming
 * snapshot's name from the virtual clock, starts the run and waits until running() is empty. It
 * then looks at the destination, the simulated Trash and the outcome recorded on the rule. The
 * store works on its own copy of a rule, so outcomes are read back by id. The copying uses a real
 * thread while dates and schedules follow virtual time, so a test has to drive both.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/tools/snapshot_run.h"
#include "explorer/tools/snapshot_store.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_file_copy.h"
#include "platform/sim/sim_trash.h"
#include "platform/user_defaults.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTranslator>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using explorer_testing::ExplorerTest;

// Both keys are spelt out here so that a change of key in the store makes these tests fail; rules
// saved under the former key would no longer be found.
const QString storedRulesKey = QStringLiteral("snapshotConfigs");
const QString setAsideRulesKey = QStringLiteral("snapshotConfigsUnreadable");

// Real files in a temporary folder, with the simulated desktop's Trash and file copies (so
// copies can be made to fail) and its virtual time.
class SnapshotStoreTest : public ExplorerTest {
protected:
    SnapshotStoreTest() : ExplorerTest(Backends::simulated) {}

    platform::UserDefaults& defaults() { return platform::Platform::current().defaults(); }
    // Left as a QVariant so that a test can tell an absent list (an invalid value) from one of the
    // wrong kind, such as the string "[]" in place of the bytes "[]".
    QVariant stored() { return defaults().value(storedRulesKey); }

    // Touches no folder: tests make the ones they need. The id is not set here but comes with the
    // new SnapshotConfig, so two calls with the same arguments give two different rules.
    SnapshotConfig rule(const QString& source, const QString& destination, qint64 keep = 0,
                        SnapshotFrequency::Value frequency = SnapshotFrequency::manual)
    {
        SnapshotConfig made;
        made.source = path(source);
        made.destination = path(destination);
        made.keep = keep;
        made.frequency = frequency;
        return made;
    }

    // The reference leads into the store's own list, so a test that goes on to change the rule
    // copies it first.
    const SnapshotConfig& ruleOf(const SnapshotStore& store, const QUuid& id)
    {
        for (const SnapshotConfig& config : store.configs()) {
            if (config.id == id)
                return config;
        }
        // ADD_FAILURE records the failure without leaving the function, so a rule must still be
        // returned. The first one stands in, which needs a list that is not empty.
        ADD_FAILURE() << "no such rule";
        return store.configs().first();
    }

    // Runs the rule by hand and waits until its outcome is recorded.
    void runNow(SnapshotStore& store, const QUuid& id)
    {
        store.run(id);
        waitForRuns(store);
    }
    void waitForRuns(SnapshotStore& store)
    {
        // Waits for the runs of every rule in the store, not just one. A failed ASSERT leaves this
        // helper alone, and the calling test goes on.
        ASSERT_TRUE(testing_support::waitUntil([&] { return store.running().isEmpty(); }));
    }
    // Moves virtual (and wall) time on, running the checks that fall due.
    void advance(double seconds)
    {
        // This does not drive the copying thread. A test that advances into a due check still has
        // to call waitForRuns before it looks at the outcome.
        desktop().manualScheduler().advance(platform::seconds(seconds));
    }
    QString stampNow(const SnapshotConfig& config)
    {
        // The name holds the local time to the second, so it has to be taken before the run and
        // before any advance; after advance(1) it would be the name of the next second.
        return config.snapshotName(desktop().manualClock().wallNow().toLocalTime());
    }
    // The names of the rule's snapshots, newest first.
    QStringList snapshotNames(const SnapshotConfig& config)
    {
        QStringList names;
        // The listing is static and works from the rule and the folder, so a test's older copy of
        // the rule, without the recorded outcome, serves as well as the store's.
        for (const QString& snapshot : SnapshotStore::snapshots(config))
            names.append(QFileInfo(snapshot).fileName());
        return names;
    }
    QStringList trashedNames()
    {
        QStringList names;
        // Uses the path the item had before it was trashed, so these names compare directly with
        // those from snapshotNames. The order is that in which the items arrived.
        for (const auto& item : desktop().trash().items())
            names.append(QFileInfo(item.originalPath).fileName());
        return names;
    }
};

// --- Rules kept in the defaults ---

TEST_F(SnapshotStoreTest, AddedRulesAreSavedAndReadBackInOrder)
{
    QUuid first;
    {
        // This store is gone before the second one is made, so what the second shows must have
        // come from the defaults.
        SnapshotStore store;
        EXPECT_TRUE(store.configs().isEmpty());
        const SnapshotConfig a = rule("Documents", "Backups", 3, SnapshotFrequency::daily);
        first = a.id;
        ASSERT_TRUE(store.add(a));
        // The same folders twice: both rules are kept.
        ASSERT_TRUE(store.add(rule("Documents", "Backups")));
        ASSERT_TRUE(store.add(rule("Documents", "Backups")));
        EXPECT_EQ(store.configs().size(), 3);
        // The kind of the value matters as well as its content: a list stored as a string counts
        // as unreadable.
        EXPECT_EQ(stored().typeId(), QMetaType::QByteArray);
    }
    SnapshotStore again;
    ASSERT_EQ(again.configs().size(), 3);
    EXPECT_EQ(again.configs().first().id, first);
    EXPECT_EQ(again.configs().first().source, path("Documents"));
    EXPECT_EQ(again.configs().first().frequency, SnapshotFrequency::daily);
    EXPECT_EQ(again.configs().first().keep, 3);
}

TEST_F(SnapshotStoreTest, AnUnreadableListIsSetAsideBeforeTheNextSave)
{
    // The second member's frequency is unknown: the whole list cannot be read.
    const QByteArray unreadable =
        R"([{"id":"00000000-0000-0000-0000-000000000001","source":"file:///a",)"
        R"("destination":"file:///b","frequency":"daily","keep":1},)"
        R"({"id":"00000000-0000-0000-0000-000000000002","source":"file:///c",)"
        R"("destination":"file:///d","frequency":"monthly","keep":1}])";
    defaults().setValue(storedRulesKey, unreadable);
    {
        SnapshotStore store;
        EXPECT_TRUE(store.configs().isEmpty());
        // Loading touches nothing.
        EXPECT_EQ(stored(), QVariant(unreadable));
        EXPECT_FALSE(defaults().contains(setAsideRulesKey));

        ASSERT_TRUE(store.add(rule("Documents", "Backups")));
        // Saving would overwrite the unreadable value, so it is first appended to a list under the
        // second key, byte for byte. Without that, the readable first rule in it would be lost as
        // well.
        EXPECT_EQ(defaults().value(setAsideRulesKey), QVariant(QVariantList{unreadable}));
        const auto saved = SnapshotConfig::decode(stored().toByteArray());
        ASSERT_TRUE(saved);
        EXPECT_EQ(*saved, store.configs());

        // Set aside once only.
        store.remove(store.configs().first().id);
        EXPECT_EQ(defaults().value(setAsideRulesKey), QVariant(QVariantList{unreadable}));
    }

    // A value of another kind is set aside too, after those set aside before.
    defaults().setValue(storedRulesKey, QStringLiteral("[]"));
    SnapshotStore store;
    // The bytes "[]" would give an empty list too, so this alone does not show that the string was
    // refused. The value set aside below does.
    EXPECT_TRUE(store.configs().isEmpty());
    EXPECT_EQ(stored(), QVariant(QStringLiteral("[]")));
    // A null id matches no rule, but remove saves regardless, which makes it a way to force a save
    // without changing the list.
    store.remove(QUuid());
    EXPECT_EQ(defaults().value(setAsideRulesKey),
              QVariant(QVariantList{unreadable, QStringLiteral("[]")}));
    EXPECT_EQ(stored(), QVariant(QByteArray("[]")));
}

TEST_F(SnapshotStoreTest, LoadingRewritesTheListInTheWritersForm)
{
    // Readable, but not as the store writes it: the id is in lower case, absent values are given
    // as null, and there is a member the store does not know.
    const QByteArray old =
        R"([{"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8","source":"file:///a",)"
        R"("destination":"file:///b","frequency":"hourly","keep":2,"lastRun":null,)"
        R"("lastError":null,"colour":"blue"}])";
    defaults().setValue(storedRulesKey, old);
    SnapshotStore store;
    ASSERT_EQ(store.configs().size(), 1);
    EXPECT_EQ(store.configs().first().lastRun, std::nullopt);
    EXPECT_EQ(store.configs().first().lastError, std::nullopt);
    // Here, unlike with an unreadable list, making the store is enough to write: nothing is lost
    // by it but the unknown member, and an unset lastRun is now left out instead of being null.
    EXPECT_EQ(stored(), QVariant(SnapshotConfig::encode(store.configs())));
    const QByteArray rewritten = stored().toByteArray();
    EXPECT_FALSE(rewritten.contains("colour"));
    EXPECT_FALSE(rewritten.contains("lastRun"));
    EXPECT_TRUE(rewritten.contains("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
    EXPECT_FALSE(defaults().contains(setAsideRulesKey));
}

TEST_F(SnapshotStoreTest, UpdateOfAnUnknownRuleWritesNothingButRemoveAlwaysSaves)
{
    SnapshotStore store;
    SnapshotConfig kept = rule("Documents", "Backups");
    ASSERT_TRUE(store.add(kept));
    // Put there behind the store's back. The store goes on from its list in memory, so any save
    // replaces this text, and finding it untouched proves that nothing was written.
    defaults().setValue(storedRulesKey, QByteArray("sentinel"));

    store.update(rule("Other", "Backups"));
    EXPECT_EQ(stored(), QVariant(QByteArray("sentinel")));
    EXPECT_EQ(store.configs(), QList<SnapshotConfig>{kept});

    kept.frequency = SnapshotFrequency::weekly;
    store.update(kept);
    EXPECT_EQ(store.configs(), QList<SnapshotConfig>{kept});
    EXPECT_EQ(stored(), QVariant(SnapshotConfig::encode({kept})));

    defaults().setValue(storedRulesKey, QByteArray("sentinel"));
    store.remove(QUuid::createUuid());
    EXPECT_EQ(stored(), QVariant(SnapshotConfig::encode({kept})));
    store.remove(kept.id);
    EXPECT_TRUE(store.configs().isEmpty());
    EXPECT_EQ(stored(), QVariant(QByteArray("[]")));
}

TEST_F(SnapshotStoreTest, AddRefusesADestinationInsideTheSourceAndChangesNothing)
{
    makeFolder("Documents");
    SnapshotStore store;
    // These are the source itself, the source with a trailing slash, and a folder below it whose
    // clean form is Documents/Backups. The comparison has to hold however the path is spelt.
    for (const QString& destination : {QStringLiteral("Documents"), QStringLiteral("Documents/"),
                                       QStringLiteral("Documents/./Backups")}) {
        const FileResult<void> added = store.add(rule("Documents", destination));
        ASSERT_FALSE(added) << destination.toStdString();
        EXPECT_EQ(added.error().message,
                  "Choose where to save snapshots outside the folder you are backing up.");
    }
    EXPECT_TRUE(store.configs().isEmpty());
    // An invalid value means the key was never written: a refused add does not even save an empty
    // list.
    EXPECT_FALSE(stored().isValid());

    // The parent folder and a sibling whose name begins like the source are fine, and are
    // kept in their clean form.
    ASSERT_TRUE(store.add(rule("Documents", "")));
    // "Documents backups" begins with the text "Documents" but not with "Documents/", so a test
    // for nesting has to include the separator or it would refuse this sibling.
    ASSERT_TRUE(store.add(rule("Documents/", "Documents backups/")));
    EXPECT_EQ(store.configs().last().source, path("Documents"));
    EXPECT_EQ(store.configs().last().destination, path("Documents backups"));
}

TEST_F(SnapshotStoreTest, TheRefusalFollowsTheInstalledLanguage)
{
    SnapshotStore store;
    QTranslator french;
    ASSERT_TRUE(french.load(":/i18n/explorer_fr.qm"));
    QCoreApplication::installTranslator(&french);
    // No folder has been made here; the refusal rests on the two paths alone.
    const FileResult<void> added = store.add(rule("Documents", "Documents/Backups"));
    // The message is put into words while add runs, so the error keeps its French text after the
    // translator is gone.
    QCoreApplication::removeTranslator(&french);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().message, "Choisissez un emplacement d’enregistrement des instantanés "
                                     "en dehors du dossier que vous sauvegardez.");
}

// --- Runs ---

TEST_F(SnapshotStoreTest, ARunCopiesTheFolderWholeUnderItsDatedName)
{
    makeFile("Documents/notes.txt", "notes");
    makeFile("Documents/Inner/.hidden", "hidden");
    makeLink("Documents/link", "notes.txt");
    SnapshotStore store;
    const SnapshotConfig config = rule("Documents", "Backups/Daily");
    ASSERT_TRUE(store.add(config));
    const QString name = stampNow(config);
    // What an interrupted run of the rule left behind goes.
    makeFile("Backups/Daily/.quennel-snapshot-" +
                 config.id.toString(QUuid::WithoutBraces).toUpper() + "/Documents/partial",
             "partial");
    // The copying happens on a thread of low priority.
    QThread* copying = nullptr;
    QThread::Priority priority = QThread::InheritPriority;
    // Called on the copying thread during the copy, which is what lets it see that thread and its
    // priority.
    desktop().fileCopy().setBlockHook([&](qint64) {
        copying = QThread::currentThread();
        priority = copying->priority();
    });

    store.run(config.id);
    // The run goes on in the background; its outcome lands later, on this thread.
    EXPECT_TRUE(store.running().contains(config.id));
    EXPECT_EQ(ruleOf(store, config.id).lastRun, std::nullopt);
    // A second start while it runs does nothing.
    store.run(config.id);
    waitForRuns(store);
    // The hook refers to locals of this test, so it is taken away before they go. They are read
    // after the run has ended, when the copying thread no longer writes them.
    desktop().fileCopy().setBlockHook({});
    EXPECT_NE(copying, QThread::currentThread());
    EXPECT_EQ(priority, QThread::LowPriority);

    // The listing includes hidden names, so this one entry shows three things: the leftover is
    // gone, the run's own hidden folder is gone, and the second start made no "… 2" snapshot.
    EXPECT_EQ(entries("Backups/Daily"), QStringList{name});
    EXPECT_EQ(contents("Backups/Daily/" + name + "/notes.txt"), "notes");
    EXPECT_EQ(contents("Backups/Daily/" + name + "/Inner/.hidden"), "hidden");
    // The link is copied as a link with its relative text "notes.txt", so inside the snapshot it
    // leads to the copied file and not back to the source.
    EXPECT_EQ(QFileInfo(path("Backups/Daily/" + name + "/link")).symLinkTarget(),
              path("Backups/Daily/" + name + "/notes.txt"));
    EXPECT_TRUE(SnapshotRun::isMarkedFor(path("Backups/Daily/" + name), config.id));
    EXPECT_EQ(snapshotNames(config), QStringList{name});
    // The source is as it was.
    EXPECT_EQ(entries("Documents"), (QStringList{"Inner", "link", "notes.txt"}));

    const SnapshotConfig& after = ruleOf(store, config.id);
    EXPECT_EQ(after.lastRun, desktop().manualClock().wallNow());
    EXPECT_EQ(after.lastError, std::nullopt);
    EXPECT_EQ(SnapshotConfig::decode(stored().toByteArray())->first(), after);
}

TEST_F(SnapshotStoreTest, TheMarkTakesThePlaceOfTheSourcesOwnAndKeepsTheFolderAsItWas)
{
    // The source holds a mark of its own, as a link leading out of it: the copy gets the
    // rule's mark, and nothing is written through the link.
    makeFile("Outside", "outside");
    makeFile("Documents/a", "a");
    makeLink(QStringLiteral("Documents/") + SnapshotRun::markerName, path("Outside"));
    ::chmod(QFile::encodeName(path("Documents")).constData(), 0555);
    // Read once the last entry is in place, because adding an entry changes a folder's
    // modification time. Writing the mark into the copy changes it too, so the run has to put this
    // time back afterwards.
    const QDateTime modified = QFileInfo(path("Documents")).lastModified();
    SnapshotStore store;
    const SnapshotConfig config = rule("Documents", "Backups");
    ASSERT_TRUE(store.add(config));
    const QString name = stampNow(config);
    runNow(store, config.id);

    EXPECT_EQ(ruleOf(store, config.id).lastError, std::nullopt);
    const QString snapshot = path("Backups/" + name);
    EXPECT_TRUE(SnapshotRun::isMarkedFor(snapshot, config.id));
    EXPECT_FALSE(QFileInfo(snapshot + "/" + SnapshotRun::markerName).isSymLink());
    EXPECT_EQ(contents("Outside"), "outside");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(snapshot).constData(), &info), 0);
    // The mask drops the file type and keeps the permission bits. A folder with mode 0555 takes no
    // new entries from an ordinary user, so the mark has to be in place before the copy gets this
    // mode.
    EXPECT_EQ(info.st_mode & 07777, 0555U);
    EXPECT_EQ(QFileInfo(snapshot).lastModified(), modified);
}

TEST_F(SnapshotStoreTest, ARunInTheSameSecondTakesANumberedNameThatSortsAsNewer)
{
    makeFile("Documents/a", "a");
    SnapshotStore store;
    const SnapshotConfig config = rule("Documents", "Backups");
    ASSERT_TRUE(store.add(config));
    const QString name = stampNow(config);
    // The clock stands still between the two runs, so both ask for the same dated name and the
    // second has to take a number.
    runNow(store, config.id);
    runNow(store, config.id);
    EXPECT_EQ(snapshotNames(config), (QStringList{name + " 2", name}));
}

TEST_F(SnapshotStoreTest, PruningKeepsTheNewestAndTrashesTheRestNewestFirst)
{
    makeFile("Documents/a", "a");
    SnapshotStore store;
    SnapshotConfig config = rule("Documents", "Backups");
    ASSERT_TRUE(store.add(config));
    QStringList made;
    for (int run = 0; run < 5; ++run) {
        made.prepend(stampNow(config));
        runNow(store, config.id);
        // Puts the runs a second apart, so that the names differ by their time and no number is
        // added. Prepending above keeps the list newest first, as snapshotNames gives it.
        advance(1);
    }
    // Keep 0 keeps everything.
    EXPECT_EQ(snapshotNames(config), made);
    EXPECT_TRUE(trashedNames().isEmpty());

    // update replaces the whole rule, so it starts from the store's current one. The older local
    // copy would wipe out the recorded lastRun.
    config = ruleOf(store, config.id);
    config.keep = 3;
    store.update(config);
    made.prepend(stampNow(config));
    runNow(store, config.id);
    EXPECT_EQ(ruleOf(store, config.id).lastError, std::nullopt);
    // Five earlier snapshots and this one make 6. With keep at 3, the first three names of the
    // list stay and the other three go to the Trash.
    EXPECT_EQ(snapshotNames(config), made.mid(0, 3));
    EXPECT_EQ(trashedNames(), made.mid(3));

    // A negative count keeps everything too.
    config = ruleOf(store, config.id);
    config.keep = -2;
    store.update(config);
    advance(1);
    runNow(store, config.id);
    // The 3 kept before and the new one make 4, and the Trash still holds the 3 from the earlier
    // pruning.
    EXPECT_EQ(snapshotNames(config).size(), 4);
    EXPECT_EQ(trashedNames().size(), 3);
}

TEST_F(SnapshotStoreTest, OnlyTheRulesOwnVisibleSnapshotsCountAndArePruned)
{
    makeFile("Documents/a", "a");
    SnapshotStore store;
    const SnapshotConfig config = rule("Documents", "Backups", 1);
    ASSERT_TRUE(store.add(config));
    // Named like snapshots, but hidden, listed in the folder's hidden list, or not marked by
    // this rule (made by hand, or a marker holding another id).
    const QString old = QStringLiteral("Documents \u2013 2000-01-01 00.00.00");
    // With a date in 2000 these would be the oldest and the first to be pruned if they counted.
    // The first is hidden by its leading dot, the second carries no mark.
    makeFolder("Backups/." + old);
    makeFolder("Backups/" + old);
    makeFile("Backups/" + old + " 2/" + SnapshotRun::markerName,
             QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1());
    // This one does hold the rule's own id; what keeps it out is its line in the .hidden file
    // below.
    makeFile("Backups/" + old + " 3/" + SnapshotRun::markerName,
             config.id.toString(QUuid::WithoutBraces).toLatin1());
    makeFile("Backups/.hidden", (old + " 3\n").toUtf8());
    // The mark alone is not enough either: this folder carries the rule's id, but its name no
    // longer has the dated form, so it neither counts nor goes.
    makeFile("Backups/Renamed by the user/" + QLatin1String(SnapshotRun::markerName),
             config.id.toString(QUuid::WithoutBraces).toLatin1());

    const QString first = stampNow(config);
    runNow(store, config.id);
    advance(1);
    const QString second = stampNow(config);
    runNow(store, config.id);

    EXPECT_EQ(snapshotNames(config), QStringList{second});
    EXPECT_EQ(trashedNames(), QStringList{first});
    EXPECT_EQ(entries("Backups"), (QStringList{"." + old, ".hidden", old, old + " 2", old + " 3",
                                               second, "Renamed by the user"}));
}

TEST_F(SnapshotStoreTest, RulesWithTheSameFolderNameNeverPruneEachOther)
{
    makeFile("Work/Documents/w", "work");
    makeFile("Home/Documents/h", "home");
    SnapshotStore store;
    const SnapshotConfig work = rule("Work/Documents", "Backups", 1);
    const SnapshotConfig home = rule("Home/Documents", "Backups", 1);
    ASSERT_TRUE(store.add(work));
    ASSERT_TRUE(store.add(home));

    QString newestWork, newestHome;
    // The four runs fall at seconds 0 to 3, in turn for work and home. The run at second 2 has to
    // trash the snapshot from second 0 and leave the other rule's from second 1, though both names
    // begin with "Documents".
    for (int round = 0; round < 2; ++round) {
        newestWork = stampNow(work);
        runNow(store, work.id);
        advance(1);
        newestHome = stampNow(home);
        runNow(store, home.id);
        advance(1);
    }
    EXPECT_EQ(snapshotNames(work), QStringList{newestWork});
    EXPECT_EQ(snapshotNames(home), QStringList{newestHome});
    EXPECT_EQ(contents("Backups/" + newestWork + "/w"), "work");
    EXPECT_EQ(contents("Backups/" + newestHome + "/h"), "home");
    EXPECT_EQ(trashedNames().size(), 2);
}

TEST_F(SnapshotStoreTest, AFailedCopyLeavesNothingAndKeepsTheEarlierSnapshots)
{
    makeFile("Documents/big", QByteArray(200000, 'b'));
    SnapshotStore store;
    SnapshotConfig config = rule("Documents", "Backups");
    ASSERT_TRUE(store.add(config));
    QStringList earlier;
    for (int run = 0; run < 2; ++run) {
        earlier.append(stampNow(config));
        runNow(store, config.id);
        advance(1);
    }
    config = ruleOf(store, config.id);
    // With two snapshots there and keep at 1, a good run would trash both older ones. That they
    // survive the next run shows that pruning waits for the copy to succeed.
    config.keep = 1;
    store.update(config);

    // The file has 200,000 bytes, so the read fails halfway, when part of the copy already exists
    // and has to be cleared away.
    desktop().fileCopy().failReadsAfter(100000, EIO);
    runNow(store, config.id);
    desktop().fileCopy().reset();

    const SnapshotConfig& failed = ruleOf(store, config.id);
    EXPECT_EQ(failed.lastError,
              "Could not copy “Documents”: " + FileOpError::system(EIO).message + ".");
    // A failed run counts as a run for the date. The scheduler measures from it, so a failing rule
    // is not tried again at the next check.
    EXPECT_EQ(failed.lastRun, desktop().manualClock().wallNow());
    // Neither a partial copy nor the hidden one in progress is left, and nothing was pruned
    // for it.
    EXPECT_EQ(entries("Backups"), earlier);
    EXPECT_TRUE(trashedNames().isEmpty());

    // The next good run replaces the error, and prunes.
    advance(1);
    const QString good = stampNow(config);
    runNow(store, config.id);
    EXPECT_EQ(ruleOf(store, config.id).lastError, std::nullopt);
    EXPECT_EQ(snapshotNames(config), QStringList{good});
    EXPECT_EQ(trashedNames(), (QStringList{earlier[1], earlier[0]}));
}

TEST_F(SnapshotStoreTest, RunsFailWithTheSystemsReason)
{
    makeFile("Documents/a", "a");
    makeFile("Blocked", "a file where the destination should be");
    SnapshotStore store;
    struct Case {
        const char* what;
        SnapshotConfig config;
        QString error;
    };
    // The first case fails while copying and names the folder. The second fails earlier, when the
    // destination is to be made below a plain file, so its message is the bare system text.
    const Case cases[] = {
        {"missing source", rule("Missing", "Backups"),
         "Could not copy “Missing”: " + FileOpError::system(ENOENT).message + "."},
        {"a file in the way", rule("Documents", "Blocked/Backups"),
         FileOpError::system(ENOTDIR).message},
    };
    for (const Case& c : cases) {
        // add accepts both rules: it looks at how the two paths lie to each other, not at whether
        // the folders exist.
        ASSERT_TRUE(store.add(c.config));
        runNow(store, c.config.id);
        EXPECT_EQ(ruleOf(store, c.config.id).lastError, c.error) << c.what;
        EXPECT_TRUE(ruleOf(store, c.config.id).lastRun) << c.what;
    }
    // The missing source's destination was made, and holds nothing.
    EXPECT_EQ(entries("Backups"), QStringList());
}

TEST_F(SnapshotStoreTest, AStoredRuleWithItsDestinationInsideTheSourceNeverRuns)
{
    makeFile("Documents/a", "a");
    SnapshotConfig inside = rule("Documents", "Documents/Backups", 0, SnapshotFrequency::hourly);
    // Written straight to the defaults, since add would refuse this rule, and before the store is
    // made, since that is when the list is read.
    defaults().setValue(storedRulesKey, SnapshotConfig::encode({inside}));
    SnapshotStore store;
    ASSERT_EQ(store.configs().size(), 1);
    runNow(store, inside.id);
    EXPECT_EQ(ruleOf(store, inside.id).lastError,
              "Choose where to save snapshots outside the folder you are backing up.");
    // No Backups folder appears in the source: the check comes before the destination is made.
    EXPECT_EQ(entries("Documents"), QStringList{"a"});
}

TEST_F(SnapshotStoreTest, ChangesDuringARunAreKeptAndARemovedRuleRecordsNothing)
{
    makeFile("Documents/a", "a");
    SnapshotStore store;
    SnapshotConfig changed = rule("Documents", "Backups");
    const SnapshotConfig removed = rule("Documents", "Others");
    ASSERT_TRUE(store.add(changed));
    ASSERT_TRUE(store.add(removed));

    // No events are handled between here and waitForRuns, so the update and the removal both take
    // place before either outcome can land.
    store.run(changed.id);
    store.run(removed.id);
    changed.frequency = SnapshotFrequency::weekly;
    store.update(changed);
    store.remove(removed.id);
    waitForRuns(store);

    ASSERT_EQ(store.configs().size(), 1);
    // The outcome is added to the rule as it stands when the run ends, found by its id. Writing
    // back the rule as it was at the start would undo this change and bring the removed rule back.
    EXPECT_EQ(store.configs().first().frequency, SnapshotFrequency::weekly);
    EXPECT_TRUE(store.configs().first().lastRun);
    // The removed rule's copy was still made.
    EXPECT_EQ(entries("Others").size(), 1);
}

// --- The scheduler ---

TEST_F(SnapshotStoreTest, TheSchedulerChecksTenSecondsAfterItStartsThenEveryFiveMinutes)
{
    makeFile("Documents/a", "a");
    SnapshotStore store;
    const SnapshotConfig daily = rule("Documents", "Daily", 0, SnapshotFrequency::daily);
    const SnapshotConfig manual = rule("Documents", "Manual", 0, SnapshotFrequency::manual);
    ASSERT_TRUE(store.add(daily));
    ASSERT_TRUE(store.add(manual));
    store.startScheduler();

    advance(9.9);
    EXPECT_TRUE(store.running().isEmpty());
    advance(0.1);
    EXPECT_EQ(store.running(), QSet<QUuid>{daily.id});
    waitForRuns(store);
    const QDateTime firstRun = *ruleOf(store, daily.id).lastRun;

    // Not due again before a day has passed since the run ended: the check at 86,400
    // seconds from the start comes 10 seconds too early, the next one finds it due.
    advance(86400 - 10);
    EXPECT_TRUE(store.running().isEmpty());
    EXPECT_EQ(ruleOf(store, daily.id).lastRun, firstRun);
    advance(300);
    EXPECT_EQ(store.running(), QSet<QUuid>{daily.id});
    waitForRuns(store);
    EXPECT_EQ(entries("Daily").size(), 2);
    // The manual rule never ran.
    EXPECT_FALSE(ruleOf(store, manual.id).lastRun);
    EXPECT_FALSE(QFileInfo::exists(path("Manual")));
}

TEST_F(SnapshotStoreTest, ANewRuleRunsAtTheNextCheckAndAFailingOneWaitsAFullInterval)
{
    SnapshotStore store;
    store.startScheduler();
    advance(10);
    const SnapshotConfig hourly = rule("Missing", "Backups", 0, SnapshotFrequency::hourly);
    ASSERT_TRUE(store.add(hourly));
    // Ten seconds have gone by, so this reaches second 299, and one more brings the check at 300.
    // A rule that has never run is due at once, whatever its interval.
    advance(289);
    EXPECT_TRUE(store.running().isEmpty());
    advance(1);
    EXPECT_EQ(store.running(), QSet<QUuid>{hourly.id});
    waitForRuns(store);
    EXPECT_TRUE(ruleOf(store, hourly.id).lastError);

    // Failed, so tried again only an hour later.
    for (int check = 0; check < 11; ++check) {
        // The failed run ended at second 300. These checks run from 600 to 3,600, the last of them
        // 3,300 seconds after it; the one at 3,900 comes exactly 3,600 seconds after, which is
        // enough to be due.
        advance(300);
        EXPECT_TRUE(store.running().isEmpty()) << check;
    }
    advance(300);
    EXPECT_EQ(store.running(), QSet<QUuid>{hourly.id});
    waitForRuns(store);
}

TEST_F(SnapshotStoreTest, StartingTheSchedulerAgainStartsTheCycleOver)
{
    SnapshotStore store;
    store.startScheduler();
    advance(200);
    store.startScheduler();
    advance(10);
    const SnapshotConfig hourly = rule("Missing", "Backups", 0, SnapshotFrequency::hourly);
    // Added at second 210, when the ten-second check of the new cycle has passed, so that the next
    // check to find this rule is the five-minute one.
    ASSERT_TRUE(store.add(hourly));
    // The first cycle's check at 300 seconds is gone; the new one comes at 200 + 300.
    advance(289);
    EXPECT_TRUE(store.running().isEmpty());
    advance(1);
    EXPECT_EQ(store.running(), QSet<QUuid>{hourly.id});
    waitForRuns(store);
}

} // namespace
