/*
 * Follows a settings store through its life: first start, loading, salvage of damaged files,
 * delayed saving, failed writes and reads from another thread. A test usually puts a file in
 * place, opens a store on it and compares three things: the tree in memory, the file on disk and
 * the errors logged. Time is the test's own and moves through advance(), so the save delay can be
 * checked to the millisecond. Files are read back after flushing the shared file writer, since a
 * save may still be queued. The salvage tests hold the store's decoder against PlainSalvage, a
 * slower model of the same rule.
 */
#include "platform/file_writer.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_system_log.h"
#include "platform/suite.h"
#include "settings/prefs_store.h"
#include "settings_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testing_support::json;
using testing_support::withoutValue;
using testing_support::withValue;

// Gives each test a settings folder that does not exist until write() or a store creates it, so a
// test chooses between a first start and an existing file by what it does before open().
class PrefsStoreTest : public testing_support::SettingsTest {
protected:
    QString folder() const { return root() + QStringLiteral("/Ostrevin"); }
    QString file(const QString& name = QStringLiteral("config.json")) const
    {
        return folder() + QLatin1Char('/') + name;
    }

    // An empty mover leaves the store to set files aside in its own way. A test passes one to make
    // that step fail.
    std::unique_ptr<PrefsStore> open(AppRole::Value role = AppRole::shell,
                                     PrefsStore::FileMover mover = {})
    {
        return std::make_unique<PrefsStore>(folder(), role, platform().scheduler(),
                                            platform().clock(), std::move(mover));
    }

    // Goes straight to the disk and not through the file writer, so the data is there before a
    // store opens. A failed ASSERT here ends this helper, not the test that called it.
    void write(const QByteArray& data, const QString& name = QStringLiteral("config.json"))
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(data);
    }
    void write(const QJsonObject& object) { write(QJsonDocument(object).toJson()); }

    // Without the flush, a save that is still queued would look like one that never happened. A
    // file that cannot be opened reads as empty, so a test that needs the file has to check for
    // content.
    QByteArray read(const QString& name = QStringLiteral("config.json")) const
    {
        platform::FileWriter::flushAll();
        QFile in(file(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // QDir::Files leaves out folders, so a folder that was set aside is not listed here; the test
    // for that case looks at brokenBackup() instead.
    QStringList setAsideFiles() const
    {
        return QDir(folder()).entryList({QStringLiteral("config.json.broken-*")}, QDir::Files);
    }

    QStringList errors() { return desktop().systemLog().errors(); }

    // The settings file as a JSON object (empty when absent or not an object).
    QJsonObject stored(const QString& name = QStringLiteral("config.json")) const
    {
        return QJsonDocument::fromJson(read(name)).object();
    }

    // The time part of a set-aside name, in local time and to the second. Two files set aside
    // within the same second would share it, which is why the store adds a suffix such as -2.
    QString stamp()
    {
        return platform().clock().wallNow().toLocalTime().toString(
            QStringLiteral("yyyy-MM-dd-HHmmss"));
    }

    // The errors logged since `from`.
    QStringList errorsSince(qsizetype from) { return errors().mid(from); }

    // The JSON names often differ from the field names: taskbar is stored as bar, snapping as
    // windowLayout, onboardingDone as welcomeDone, clipboard as clipboardHistory, winKeys as
    // winShortcuts and pointer as wheel. Paths given to withValue() use the JSON names.
    static QJsonObject defaults() { return encodeJson(AppPrefs()).toObject(); }
};

TEST_F(PrefsStoreTest, FirstStartCreatesAPrivateFolderAndWritesTheDefaultsPrettyAndSorted)
{
    // Opening alone has to write the file: no change is made and no time passes before it is read.
    auto store = open();
    const QByteArray written = read();
    ASSERT_FALSE(written.isEmpty());
    // QJsonObject keeps its keys sorted, so the text is fully determined and can be compared byte
    // for byte.
    EXPECT_EQ(written, QJsonDocument(defaults()).toJson(QJsonDocument::Indented));
    EXPECT_TRUE(written.startsWith("{\n    \"bar\": {"));
    // In Qt's permission flags each hex digit is one class of user, with group as 0x0070 and
    // others as 0x0007. The mask therefore asks that nobody but the owner has any right to the
    // folder.
    EXPECT_EQ(QFile::permissions(folder()) & 0x0077, 0);
    EXPECT_EQ(QFile::permissions(file()) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_FALSE(store->partlyRecovered());
    EXPECT_FALSE(store->brokenBackup().has_value());
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(PrefsStoreTest, CaptureRoleStartsFromACopyOfTheShellSettings)
{
    // The default of pcMode is true, so a false seen by the capture role must have come from the
    // shell's file. The capture role has no file of its own yet, which is what makes the store
    // copy this one.
    write(withValue(defaults(), "pcMode", false));
    auto store = open(AppRole::capture);
    EXPECT_FALSE(store->config().pcMode);
    EXPECT_EQ(read("capture-config.json"), read("config.json"));
}

TEST_F(PrefsStoreTest, MissingGroupTakesItsDefaultsSilentlyAndTheFileIsNotRewritten)
{
    // A changed value beside the missing group shows that the rest of the file still counts.
    QJsonObject stored = withValue(defaults(), "pcMode", false);
    stored.remove("bar");
    write(stored);
    const QByteArray before = read();
    auto store = open();
    EXPECT_FALSE(store->config().pcMode);
    EXPECT_EQ(encodeJson(store->config().taskbar), encodeJson(BarPrefs()));
    EXPECT_TRUE(errors().isEmpty());
    // Filling in absent keys is not a change and schedules no save. Five seconds is far longer
    // than the save delay, so a write scheduled by mistake would have happened before the
    // comparison.
    EXPECT_FALSE(store->savePending());
    advance(5s);
    EXPECT_EQ(read(), before);
}

TEST_F(PrefsStoreTest, UnreadableValueFallsBackAloneAndTheFileIsSetAsideAndRepaired)
{
    // One value of the group is damaged and its neighbour autoHide is changed, which shows that
    // salvage works value by value and does not drop the whole group. The flag is set to the
    // opposite of its default, so the test holds whichever default it has.
    QJsonObject stored = withValue(defaults(), "bar.height", json("\"tall\""));
    stored = withValue(stored, "bar.autoHide", !AppPrefs().taskbar.autoHide);
    stored = withValue(stored, "pcMode", false);
    write(stored);
    const QByteArray damaged = read();

    auto store = open();
    EXPECT_TRUE(store->partlyRecovered());
    EXPECT_FALSE(store->writesBlocked());
    EXPECT_EQ(store->config().taskbar.autoHide, !AppPrefs().taskbar.autoHide);
    EXPECT_EQ(store->config().taskbar.height, AppPrefs().taskbar.height);
    EXPECT_FALSE(store->config().pcMode);
    // With something recovered, the stored state of the first-run guide is kept. When nothing can
    // be kept, the guide is marked as done instead.
    EXPECT_FALSE(store->config().onboardingDone);

    const QString stamp =
        platform().clock().wallNow().toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    EXPECT_EQ(setAsideFiles(), QStringList{QStringLiteral("config.json.broken-") + stamp});
    ASSERT_TRUE(store->brokenBackup().has_value());
    // The bytes are the same as before: the file is moved aside as it was, not encoded again.
    EXPECT_EQ(read(QFileInfo(*store->brokenBackup()).fileName()), damaged);
    EXPECT_EQ(
        errors(),
        (QStringList{QStringLiteral("Config value bar.height could not be read; using its default"),
                     QStringLiteral("Unreadable config kept as config.json.broken-") + stamp}));
    // The repaired tree is on disk.
    const auto repaired = decodeJson<AppPrefs>(QJsonDocument::fromJson(read()).object());
    // This decodes the file without merging in the defaults first, so it succeeds only if the
    // repaired file is complete in itself.
    ASSERT_TRUE(repaired);
    EXPECT_FALSE(repaired->pcMode);
}

TEST_F(PrefsStoreTest, AnEarlierSetAsideFileIsNeverOverwritten)
{
    const QString stamp =
        platform().clock().wallNow().toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    // Takes the very name the store would choose. The clock does not move before open(), so the
    // store meets the clash and has to go on to -2.
    write("earlier", QStringLiteral("config.json.broken-") + stamp);
    write("not json");
    auto store = open();
    EXPECT_EQ(read(QStringLiteral("config.json.broken-") + stamp), QByteArray("earlier"));
    ASSERT_TRUE(store->brokenBackup().has_value());
    EXPECT_EQ(QFileInfo(*store->brokenBackup()).fileName(),
              QStringLiteral("config.json.broken-") + stamp + QStringLiteral("-2"));
    EXPECT_EQ(read(QStringLiteral("config.json.broken-") + stamp + QStringLiteral("-2")),
              QByteArray("not json"));
}

TEST_F(PrefsStoreTest, FileThatIsNotAJsonObjectGivesDefaultsWithoutTheFirstRunGuide)
{
    // The first text is valid JSON but an array, the second does not parse at all. Both take the
    // same path and log the same line.
    for (const QByteArray& content : {QByteArray("[1, 2]"), QByteArray("{ not json")}) {
        SCOPED_TRACE(content.toStdString());
        // The clock stands still between the rounds, so a file left from the last one would push
        // the new name to -2 and make the count of set-aside files two.
        QDir(folder()).removeRecursively();
        write(content);
        const auto before = errors().size();
        auto store = open();
        // The default is false, but a file that was there, however damaged, means that this is not
        // a first start.
        EXPECT_TRUE(store->config().onboardingDone);
        EXPECT_FALSE(store->partlyRecovered());
        EXPECT_TRUE(store->brokenBackup().has_value());
        EXPECT_EQ(errors().mid(before).value(0), QStringLiteral("Config is not valid JSON"));
        EXPECT_EQ(setAsideFiles().size(), 1);
        // The defaults (with the guide done) are written at once.
        EXPECT_TRUE(QJsonDocument::fromJson(read()).object().value("welcomeDone").toBool());
    }
}

TEST_F(PrefsStoreTest, HotKeysAreMergedWholeUnlessTheStoredOneIsIncomplete)
{
    // Objects are normally merged key by key. A stored object with both "key" and "with" counts as
    // a complete shortcut and replaces the base one.
    const QJsonObject base{
        {"hot", QJsonObject{{"key", 9}, {"with", json(R"(["ctrl"])")}, {"letter", "v"}}}};
    // Merged key by key, this would keep the base letter v beside key 5, a letter that belongs to
    // key 9. Replaced whole, the shortcut has no letter.
    const QJsonObject whole = PrefsStore::deepMerge(
        base, QJsonObject{{"hot", QJsonObject{{"key", 5}, {"with", json(R"(["cmd"])")}}}});
    EXPECT_EQ(whole.value("hot").toObject(),
              (QJsonObject{{"key", 5}, {"with", json(R"(["cmd"])")}}));
    // Without "with" the object is not a complete shortcut, so the ordinary merge applies: 5
    // replaces 9, while ctrl and v stay from the base.
    const QJsonObject partial =
        PrefsStore::deepMerge(base, QJsonObject{{"hot", QJsonObject{{"key", 5}}}});
    EXPECT_EQ(partial.value("hot").toObject(),
              (QJsonObject{{"key", 5}, {"with", json(R"(["ctrl"])")}, {"letter", "v"}}));
    // Other kinds replace the base value, whatever it was.
    const QJsonObject replaced = PrefsStore::deepMerge(
        QJsonObject{{"list", json("[1]")}, {"n", QJsonObject{{"a", 1}}}, {"keep", 1}},
        QJsonObject{{"list", json("[]")}, {"n", 3}});
    EXPECT_EQ(replaced, (QJsonObject{{"list", json("[]")}, {"n", 3}, {"keep", 1}}));
}

TEST_F(PrefsStoreTest, StoredLetterlessHotKeyKeepsNoLetterFromTheDefault)
{
    // The default must have a letter, or the test would pass without showing anything.
    const HotKey stock = AppPrefs().clipboard.hotKey;
    ASSERT_TRUE(stock.letter.has_value());
    // A user's shortcut on another key, stored without a letter.
    write(withValue(defaults(), "clipboardHistory.hotKey", json(R"({"key": 5, "with": ["cmd"]})")));
    auto store = open();
    // The letter is not filled in afterwards either, because the stored keys are not the default
    // ones. LoadedShortcutsWithoutLetters below covers the case where they are.
    EXPECT_EQ(store->config().clipboard.hotKey.keyCode, 5);
    EXPECT_FALSE(store->config().clipboard.hotKey.letter.has_value());
}

TEST_F(PrefsStoreTest, ADamagedStoredShortcutIsNeverMixedWithTheDefaultOne)
{
    const HotKey stock = AppPrefs().clipboard.hotKey;
    ASSERT_TRUE(stock.letter.has_value());
    struct Case {
        const char* stored;
        HotKey expected;
        const char* error;
    };
    // The JSON modifier "cmd" is Mods::win in the tree, hence the first expected value. In the
    // last case "with" is a string where an array is needed, so the shortcut is as unusable as one
    // with a bad key.
    const std::vector<Case> cases{
        // Only the letter is unreadable: the user's key stays, without a letter.
        {R"({"key": 5, "with": ["cmd"], "letter": 7})", HotKey{5, Mods::win, std::nullopt},
         "Config value clipboardHistory.hotKey.letter could not be read; the shortcut keeps its "
         "key without it"},
        // The key itself is unreadable: the default shortcut, whole.
        {R"({"key": "five", "with": ["cmd"], "letter": "v"})", stock,
         "Config value clipboardHistory.hotKey could not be read; using its default"},
        {R"({"key": 5, "with": "cmd"})", stock,
         "Config value clipboardHistory.hotKey could not be read; using its default"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.stored);
        QDir(folder()).removeRecursively();
        const qsizetype earlier = errors().size();
        write(withValue(defaults(), "clipboardHistory.hotKey", json(testCase.stored)));
        auto store = open();
        EXPECT_EQ(store->config().clipboard.hotKey, testCase.expected);
        EXPECT_TRUE(store->partlyRecovered());
        ASSERT_GT(errors().size(), earlier);
        // Only the first new line is compared, since the line about the set-aside file follows it.
        EXPECT_EQ(errors()[earlier], QString::fromUtf8(testCase.error));
    }
}

TEST_F(PrefsStoreTest, PreviousEditionIdentifiersAreRenamedAnywhereInTheTree)
{
    // The old identifier is replaced where it is a whole string value, at any depth of arrays and
    // objects. The outer key is the same text and stays, as do numbers and other strings.
    const QJsonValue renamed = PrefsStore::renamingApps(json(
        R"({"com.ostrevin.Explorer": ["com.ostrevin.Explorer", {"x": "com.ostrevin.Ostrevin"}],
            "n": 1, "s": "other"})"));
    EXPECT_EQ(renamed, json(R"({"com.ostrevin.Explorer": ["app.tavelin.explorer",
                                {"x": "app.tavelin.tavelin"}], "n": 1, "s": "other"})"));
}

TEST_F(PrefsStoreTest, OldIdentifiersInALoadedFileAreReadAsTheNewOnes)
{
    const QString oldExplorer = QStringLiteral("com.ostrevin.Explorer");
    const QString oldShell = QStringLiteral("com.ostrevin.Ostrevin");
    // The old identifiers are put in a single value, in lists, and in a map as both key and value,
    // so each shape that holds program identifiers is covered.
    QJsonObject stored = withValue(defaults(), "fileManager.explorerApp", oldExplorer);
    stored = withValue(stored, "bar.pinnedApps", QJsonArray{"com.apple.Safari", oldExplorer});
    stored = withValue(stored, "ctrlShortcuts.nativeCtrlApps", QJsonArray{oldShell});
    // Keys stay as they are; only values are renamed.
    stored =
        withValue(stored, "jumpLists.pinned", QJsonObject{{oldExplorer, QJsonArray{oldShell}}});
    write(stored);

    auto store = open();
    // Renaming is not damage: no file is set aside and nothing is logged.
    EXPECT_FALSE(store->brokenBackup().has_value());
    EXPECT_TRUE(errors().isEmpty());
    const QString explorer = platform::Suite::explorerIdentifier();
    const QString shell = platform::Suite::shellIdentifier();
    EXPECT_EQ(store->config().finder.explorerApp, explorer);
    EXPECT_EQ(store->config().taskbar.pinnedApps,
              (QStringList{QStringLiteral("com.apple.Safari"), explorer}));
    EXPECT_EQ(store->config().keyboard.nativeCtrlApps, QStringList{shell});
    EXPECT_EQ(store->config().jumpLists.pinned,
              (QMap<QString, QStringList>{{oldExplorer, {shell}}}));
}

// A file written before programs were pinned by their command keeps its pins, and a pin by
// command comes back from the file as it went in.
TEST_F(PrefsStoreTest, PinsByCommandSitBesideTheOlderPins)
{
    const QJsonArray pins{"com.apple.Safari", "cmd:0123456789abcdef"};
    // The list names a pin by command while the table of commands is absent. The file must still
    // load quietly and keep that pin, though no command stands behind it.
    write(withoutValue(withValue(defaults(), "bar.pinnedApps", pins), "bar.pinnedCommands"));
    auto store = open();
    EXPECT_FALSE(store->brokenBackup().has_value());
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(store->config().taskbar.pinnedApps,
              (QStringList{"com.apple.Safari", "cmd:0123456789abcdef"}));
    EXPECT_TRUE(store->config().taskbar.pinnedCommands.isEmpty());

    // An empty argument and one with a space and a semicolon would be lost or split if the
    // arguments were joined into one line. They have to come back as the separate strings they
    // are.
    const CommandPin clock{"XClock", {"/usr/bin/xclock", "-digital", "", "a b;c"}};
    store->update([&](AppPrefs& prefs) {
        prefs.taskbar.pinnedCommands.insert(QStringLiteral("cmd:0123456789abcdef"), clock);
    });
    // The save delay is allowed to run out and the store is closed, so the comparison below is
    // with what the file holds and not with the tree in memory.
    advance(1s);
    store.reset();
    store = open();
    EXPECT_EQ(store->config().taskbar.pinnedCommands,
              (QMap<QString, CommandPin>{{QStringLiteral("cmd:0123456789abcdef"), clock}}));
}

TEST_F(PrefsStoreTest, LoadedShortcutsWithoutLettersGetTheDefaultsLettersWhereTheKeysAreTheDefaults)
{
    const AppPrefs stock;
    // All three defaults need a letter, otherwise there would be nothing to lose and nothing to
    // restore.
    ASSERT_TRUE(stock.winKeys.lock.letter && stock.clipboard.hotKey.letter &&
                stock.winKeys.run.letter);
    // A file written before shortcuts carried letters: two shortcuts as they came, one the
    // user moved to other modifiers.
    QJsonObject stored = withoutValue(defaults(), "winShortcuts.lock.letter");
    stored = withoutValue(stored, "clipboardHistory.hotKey.letter");
    // The same key as the default with other modifiers. The letter must stay absent here, because
    // it is restored only when both key and modifiers are the default ones.
    const HotKey moved{stock.winKeys.run.keyCode, Mods::ctrl, std::nullopt};
    ASSERT_NE(moved.modifiers, stock.winKeys.run.modifiers);
    stored = withValue(stored, "winShortcuts.run", encodeJson(moved));
    write(stored);

    auto store = open();
    EXPECT_FALSE(store->brokenBackup().has_value());
    EXPECT_EQ(store->config().winKeys.lock, stock.winKeys.lock);
    EXPECT_EQ(store->config().clipboard.hotKey, stock.clipboard.hotKey);
    EXPECT_EQ(store->config().winKeys.run, moved);
    // config() and snapshot() can differ, so the restored letter is checked in both.
    EXPECT_EQ(store->snapshot()->winKeys.lock.letter, stock.winKeys.lock.letter);
}

TEST_F(PrefsStoreTest, OlderGlassLooksLoadAsTheNewOneAndAreSavedAsIt)
{
    for (const char* look : {"dockGlass", "clearGlass"}) {
        SCOPED_TRACE(look);
        QDir(folder()).removeRecursively();
        write(withValue(defaults(), "bar.look", QJsonValue(QString::fromLatin1(look))));
        auto store = open();
        EXPECT_EQ(store->config().taskbar.look, TaskbarLook::macGlass);
        EXPECT_FALSE(store->partlyRecovered());
        // Any change will do, since a save writes the whole tree. That carries the new name of the
        // look to the file along with the unrelated value.
        store->update([](AppPrefs& tree) { tree.pcMode = false; });
        advance(PrefsStore::saveDelay);
        EXPECT_EQ(stored().value("bar").toObject().value("look"), QJsonValue("macGlass"));
    }
}

TEST_F(PrefsStoreTest, BurstOfChangesGivesOneWriteAfterTheLastChange)
{
    auto store = open();
    int changes = 0;
    QObject::connect(store.get(), &PrefsStore::configChanged, [&] { ++changes; });
    // The changes fall at 0, 100, up to 900 ms. Each comes before the delay of the previous one
    // has run out and starts the wait again.
    for (int i = 0; i < 10; ++i) {
        store->update([i](AppPrefs& tree) { tree.snapping.gap = i; });
        advance(100ms);
    }
    EXPECT_EQ(changes, 10);
    // The last change was at 0.9 s: nothing is written before 1.3 s.
    EXPECT_TRUE(QFile::remove(file()));
    // The loop leaves the clock at 1.0 s, so this step ends at 1.299 s and the next at 1.3 s,
    // which is 400 ms after the last change. The file from the first start was removed above, so a
    // file that exists can only be a new save.
    advance(299ms);
    EXPECT_FALSE(QFileInfo::exists(file()));
    advance(1ms);
    ASSERT_TRUE(QFileInfo::exists(file()));
    // The value is that of the last change, with i at 9; the nine before it never reach the disk
    // on their own.
    EXPECT_EQ(
        QJsonDocument::fromJson(read()).object().value("windowLayout").toObject().value("gap"),
        QJsonValue(9));
    // And only once.
    EXPECT_TRUE(QFile::remove(file()));
    advance(10s);
    EXPECT_FALSE(QFileInfo::exists(file()));
}

TEST_F(PrefsStoreTest, PendingSaveIsWrittenWhenTheStoreCloses)
{
    auto store = open();
    store->update([](AppPrefs& tree) { tree.pcMode = false; });
    // No time has passed since the change, so the delayed save has not run. Closing the store has
    // to write it.
    store.reset();
    // The fallback is true, so a missing file or key would fail the test instead of passing for
    // false.
    EXPECT_FALSE(QJsonDocument::fromJson(read()).object().value("pcMode").toBool(true));
}

TEST_F(PrefsStoreTest, FailedSetAsideBlocksEverySaveOfTheProcess)
{
    write(withValue(defaults(), "bar.height", json("\"tall\"")));
    const QByteArray damaged = read();
    // Stands in for a move that the system refuses. The reason goes out through the third argument
    // and reappears in the logged error.
    auto store = open(AppRole::shell, [](const QString&, const QString&, QString* error) {
        *error = QStringLiteral("Permission denied");
        return false;
    });
    // The damaged file is still at its place and is the only copy of the user's settings, so from
    // here on nothing may be written over it.
    EXPECT_TRUE(store->writesBlocked());
    EXPECT_FALSE(store->brokenBackup().has_value());
    EXPECT_TRUE(errors().contains(
        QStringLiteral("Could not set the unreadable config aside: Permission denied")));
    // The change is followed by the three ways to a save: the delay running out, a direct save()
    // and closing the store. None of them may touch the file.
    store->update([](AppPrefs& tree) { tree.pcMode = false; });
    advance(1s);
    store->save();
    store.reset();
    EXPECT_EQ(read(), damaged);
    EXPECT_TRUE(errors().contains(
        QStringLiteral("Config not saved: the unreadable file could not be set aside")));
}

TEST_F(PrefsStoreTest, SnapshotIsTheEffectiveTreeAndCheapToReadFromAnotherThread)
{
    auto store = open();
    // With snapping off, altTab counts as off in the snapshot although config() still holds the
    // true that was set. The snapshot is the tree with such dependencies applied, and config()
    // keeps the user's own choice.
    store->update([](AppPrefs& tree) {
        tree.snapping.enabled = false;
        tree.altTab.enabled = true;
    });
    EXPECT_TRUE(store->config().altTab.enabled);
    EXPECT_FALSE(store->snapshot()->altTab.enabled);

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    // The loop tests the flag after a read, so at least one read happens even if the thread starts
    // after all the changes are made.
    std::thread reader([&] {
        double last = -1;
        do {
            // The tree is fetched once per round and used for both the check and the new mark. Two
            // calls could return different trees.
            const auto tree = store->snapshot();
            // Snapshots only move forward.
            EXPECT_GE(tree->snapping.gap, last);
            last = tree->snapping.gap;
            ++reads;
        } while (!stop);
    });
    for (int i = 0; i < 200; ++i)
        store->update([i](AppPrefs& tree) { tree.snapping.gap = i; });
    stop = true;
    // The thread uses the store and the counters by reference, so it has to end before they go out
    // of scope.
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(store->snapshot()->snapping.gap, 199);
}

TEST_F(PrefsStoreTest, InMemoryStoreNeverTouchesAFile)
{
    // This constructor takes no folder, so neither the delayed save nor the direct one has
    // anywhere to write.
    PrefsStore store(platform().scheduler());
    EXPECT_TRUE(store.inMemory());
    store.update([](AppPrefs& tree) { tree.pcMode = false; });
    advance(1s);
    store.save();
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_TRUE(PrefsStore::shared().inMemory());
}

TEST_F(PrefsStoreTest, FailedWriteKeepsTheTreeAndTheNextChangeTriesAgain)
{
    struct Case {
        const char* obstacle;
        std::function<void()> block;
        std::function<void()> clear;
    };
    // Both obstacles are objects of the wrong kind in the way. Unlike withdrawn permissions, they
    // also stop a process that runs as root.
    const std::vector<Case> cases{
        {"a folder where the settings file goes",
         [&] {
             ASSERT_TRUE(QFile::remove(file()));
             ASSERT_TRUE(QDir().mkdir(file()));
         },
         [&] { ASSERT_TRUE(QDir().rmdir(file())); }},
        {"a file where the settings folder goes",
         [&] {
             ASSERT_TRUE(QDir(folder()).removeRecursively());
             QFile blocker(folder());
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         [&] { ASSERT_TRUE(QFile::remove(folder())); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.obstacle);
        QDir(folder()).removeRecursively();
        auto store = open();
        // The file the first start writes is in place before the obstacle.
        platform::FileWriter::flushAll();
        testCase.block();
        // Counted after the obstacle is in place, so that what follows is due to the failed save
        // alone.
        const qsizetype before = errors().size();

        store->update([](AppPrefs& tree) { tree.pcMode = false; });
        advance(PrefsStore::saveDelay);
        const QStringList failed = errorsSince(before);
        // One failed save gives one line. The ASSERT protects the access to the first entry below.
        ASSERT_EQ(failed.size(), 1);
        EXPECT_TRUE(failed[0].startsWith(QStringLiteral("Config save failed: ")))
            << failed[0].toStdString();
        EXPECT_GT(failed[0].size(), QStringLiteral("Config save failed: ").size());
        EXPECT_FALSE(store->config().pcMode);
        EXPECT_FALSE(store->snapshot()->pcMode);
        // A failed write does not block later ones. That is kept for a damaged file that could not
        // be set aside, where a later write would destroy it.
        EXPECT_FALSE(store->writesBlocked());
        EXPECT_FALSE(store->savePending());

        // Nothing is retried on its own: the next change saves the whole tree.
        testCase.clear();
        advance(10s);
        EXPECT_FALSE(QFileInfo::exists(file()));
        // Another value is changed than before, so finding pcMode as false in the file shows that
        // the failed change was kept and saved with this one. In the second case the folder is
        // gone by now, and the save has to create it again.
        store->update([](AppPrefs& tree) { tree.snapping.gap = 8; });
        advance(PrefsStore::saveDelay);
        EXPECT_EQ(errors().size(), before + 1);
        const QJsonObject written = stored();
        EXPECT_EQ(written.value("pcMode"), QJsonValue(false));
        EXPECT_EQ(written.value("windowLayout").toObject().value("gap"), QJsonValue(8));
    }
}

TEST_F(PrefsStoreTest, TreeThatCannotBeEncodedIsNotWrittenAndIsKept)
{
    auto store = open();
    const QByteArray before = read();
    const qsizetype earlier = errors().size();
    // JSON has no way to write NaN, so the encoding fails. The save is then dropped as a whole:
    // pcMode is not written either, and the old file stays as it was.
    store->update([](AppPrefs& tree) {
        tree.pcMode = false;
        tree.pointer.pointerSpeed = std::numeric_limits<double>::quiet_NaN();
    });
    advance(PrefsStore::saveDelay);
    ASSERT_EQ(errorsSince(earlier).size(), 1);
    EXPECT_TRUE(errorsSince(earlier)[0].startsWith(QStringLiteral("Config save failed: ")));
    EXPECT_EQ(read(), before);
    EXPECT_FALSE(store->config().pcMode);

    // With a finite number the tree can be encoded again, and the change to pcMode that was held
    // back goes out with it.
    store->update([](AppPrefs& tree) { tree.pointer.pointerSpeed = 0.5; });
    advance(PrefsStore::saveDelay);
    EXPECT_EQ(errors().size(), earlier + 1);
    EXPECT_EQ(stored().value("pcMode"), QJsonValue(false));
    EXPECT_EQ(stored().value("wheel").toObject().value("pointerSpeed"), QJsonValue(0.5));
}

TEST_F(PrefsStoreTest, FileThatCannotBeReadAsBytesIsSetAsideForTheDefaults)
{
    const QString elsewhere = root() + QStringLiteral("/elsewhere");
    struct Case {
        const char* what;
        std::function<void()> make;
        // What was moved to the set-aside name.
        std::function<bool(const QFileInfo&)> setAside;
    };
    // Whatever stands at the settings path is moved as it is. A link is moved as a link and not
    // followed, so the checks look at the link and its target, even when that target does not
    // exist.
    const std::vector<Case> cases{
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(file())); },
         [](const QFileInfo& moved) { return moved.isDir() && !moved.isSymLink(); }},
        {"a link to a folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(elsewhere));
             ASSERT_TRUE(QFile::link(elsewhere, file()));
         },
         [&](const QFileInfo& moved) {
             return moved.isSymLink() && moved.symLinkTarget() == elsewhere;
         }},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(elsewhere + "/gone.json", file())); },
         [&](const QFileInfo& moved) {
             return moved.isSymLink() && moved.symLinkTarget() == elsewhere + "/gone.json";
         }},
        {"a file bigger than any settings file",
         [&] {
             QFile big(file());
             ASSERT_TRUE(big.open(QIODevice::WriteOnly));
             // Well-formed, but padded past the bound with white space.
             const QByteArray start("{\"pcMode\": true}");
             ASSERT_TRUE(big.write(start));
             // The text before it is 16 bytes long, so the padding brings the file to exactly one
             // byte over the bound.
             ASSERT_TRUE(big.write(QByteArray(PrefsStore::maxFileBytes + 1 - start.size(), ' ')));
         },
         [](const QFileInfo& moved) {
             return moved.isFile() && moved.size() == PrefsStore::maxFileBytes + 1;
         }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QDir(folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder()));
        testCase.make();
        const qsizetype earlier = errors().size();

        auto store = open();
        EXPECT_TRUE(store->config().onboardingDone);
        EXPECT_FALSE(store->partlyRecovered());
        EXPECT_FALSE(store->writesBlocked());
        ASSERT_TRUE(store->brokenBackup().has_value());
        EXPECT_EQ(QFileInfo(*store->brokenBackup()).fileName(),
                  QStringLiteral("config.json.broken-") + stamp());
        EXPECT_TRUE(testCase.setAside(QFileInfo(*store->brokenBackup())));
        // This is the only line logged: content that could not be read at all is not also reported
        // as invalid JSON.
        EXPECT_EQ(
            errorsSince(earlier),
            QStringList{QStringLiteral("Unreadable config kept as config.json.broken-") + stamp()});
        // The defaults, with the guide done, are written in its place as a plain file.
        platform::FileWriter::flushAll();
        EXPECT_TRUE(QFileInfo(file()).isFile());
        // isFile() follows links, so it would also be true if the defaults had been written
        // through a link to another place. This check rules that out.
        EXPECT_FALSE(QFileInfo(file()).isSymLink());
        EXPECT_EQ(stored(), withValue(defaults(), "welcomeDone", true));
    }
}

TEST_F(PrefsStoreTest, ObjectOfWhichNothingCanBeKeptGivesDefaultsWithoutTheFirstRunGuide)
{
    struct Case {
        const char* stored;
        QStringList errors;
    };
    // The expected lines are in the order of the keys. A group that is not an object, such as
    // "bar": 5, is reported once by its own name, while a group that is one is searched and
    // reported value by value. An explicit null counts as damage, unlike an absent key.
    const std::vector<Case> cases{
        {R"({"bar": 5, "pcMode": "yes"})",
         {"Config value bar could not be read; using its default",
          "Config value pcMode could not be read; using its default"}},
        {R"({"bar": {"height": "tall", "look": "chrome"}, "version": null})",
         {"Config value bar.height could not be read; using its default",
          "Config value bar.look could not be read; using its default",
          "Config value version could not be read; using its default"}},
        // A per-mouse profile lacking fields cannot be completed from the (empty) defaults.
        {R"({"wheel": {"perMouse": {"1133:49271": {"name": "Travel mouse"}}}})",
         {"Config value wheel.perMouse.1133:49271.name could not be read; using its default"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.stored);
        QDir(folder()).removeRecursively();
        write(QByteArray(testCase.stored));
        const qsizetype earlier = errors().size();

        auto store = open();
        EXPECT_TRUE(store->config().onboardingDone);
        EXPECT_FALSE(store->partlyRecovered());
        EXPECT_FALSE(store->writesBlocked());
        // The result is the full default tree except for the guide, so no part of the damaged
        // object has slipped in.
        EXPECT_EQ(encodeJson(store->config()),
                  QJsonValue(withValue(defaults(), "welcomeDone", true)));
        ASSERT_TRUE(store->brokenBackup().has_value());
        EXPECT_EQ(read(QFileInfo(*store->brokenBackup()).fileName()), QByteArray(testCase.stored));
        EXPECT_EQ(errorsSince(earlier),
                  testCase.errors + QStringList{QStringLiteral("Unreadable config kept as "
                                                               "config.json.broken-") +
                                                stamp()});
        EXPECT_EQ(stored(), withValue(defaults(), "welcomeDone", true));
    }
}

// The salvage of a damaged file as the rule states it, kept here as the measure of the store's
// own, which skips the decodings that cannot change anything: every stored value is decoded
// together with all values kept before it, in byte order of the keys.
class PlainSalvage {
public:
    // Starting from the complete defaults means that each trial decoding can fail only because of
    // the value being tried.
    explicit PlainSalvage(QJsonObject defaults) : kept_(std::move(defaults)) {}

    // Tries each value whole and goes inside an object only when that fails, so an undamaged group
    // is taken in one step. The path holds the keys above the object and is empty at the top.
    void run(const QJsonObject& object, const QStringList& path)
    {
        QStringList keys = object.keys();
        // Comparing QStrings goes by UTF-16 units, which is not byte order for characters beyond
        // U+FFFF. U+10000 sorts before U+FF5E in UTF-16 but after it in UTF-8. The order decides
        // both the sequence of the log lines and which values are already kept at each trial.
        std::sort(keys.begin(), keys.end(),
                  [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
        for (const QString& key : keys) {
            const QJsonValue value = object.value(key);
            const QStringList at = path + QStringList{key};
            const QString dotted = at.join(QLatin1Char('.'));
            if (tryKeep(value, at))
                continue;
            const QJsonObject object = value.toObject();
            // A shortcut is never searched value by value, since that would mix its readable parts
            // with the default one. It gets one more trial without its letter, and if that fails
            // the default stays whole.
            if (value.isObject() && object.contains("key") && object.contains("with")) {
                QJsonObject letterless = object;
                letterless.remove("letter");
                if (object.contains("letter") && tryKeep(letterless, at)) {
                    log_ << QStringLiteral("Config value %1.letter could not be read; the shortcut "
                                           "keeps its key without it")
                                .arg(dotted);
                } else {
                    log_ << QStringLiteral("Config value %1 could not be read; using its default")
                                .arg(dotted);
                }
            } else if (value.isObject()) {
                // The group itself gets no line; its values report themselves. For example, a bad
                // bar.height is logged under that path and bar is not mentioned.
                run(value.toObject(), at);
            } else {
                log_ << QStringLiteral("Config value %1 could not be read; using its default")
                            .arg(dotted);
            }
        }
    }

    std::optional<AppPrefs> result() const
    {
        // When nothing was kept the result is empty, although the defaults alone would decode. The
        // caller can thus tell a partial recovery from a total loss. A kept key that the tree does
        // not know counts as something kept.
        return keptAny_ ? decodeJson<AppPrefs>(kept_) : std::nullopt;
    }
    const QStringList& log() const { return log_; }

private:
    // Adds the value to what is kept if the whole still decodes, and otherwise leaves everything
    // as it was.
    bool tryKeep(const QJsonValue& value, const QStringList& path)
    {
        QJsonValue nested = value;
        // Builds the object from the innermost key outwards: for the path bar, height and the
        // value 40 it makes {"height": 40} and then {"bar": {"height": 40}}. Merged in, that
        // touches nothing else.
        for (auto key = path.crbegin(); key != path.crend(); ++key)
            nested = QJsonObject{{*key, nested}};
        const QJsonObject candidate = PrefsStore::deepMerge(kept_, nested.toObject());
        if (!decodeJson<AppPrefs>(candidate))
            return false;
        kept_ = candidate;
        keptAny_ = true;
        return true;
    }

    // The defaults with every accepted value merged over them. It changes only after a successful
    // trial, so it decodes at any time.
    QJsonObject kept_;
    // Needed because an accepted value may equal its default, in which case the kept object alone
    // would not show that anything was accepted.
    bool keptAny_ = false;
    QStringList log_;
};

// Adds the comparison with the plain salvage. It calls the store's decoder on bytes directly, so
// no file or store is involved.
class SalvageTest : public PrefsStoreTest {
protected:
    // The store's decoding of `stored` gives what the plain salvage gives, log lines included.
    void expectSalvagedAsPlainly(const QJsonObject& stored)
    {
        const QJsonObject merged = PrefsStore::deepMerge(defaults(), stored);
        // A file that decodes after the merge never reaches the salvage, and the comparison would
        // then say nothing.
        ASSERT_FALSE(decodeJson<AppPrefs>(merged)) << "the file is not damaged";
        PlainSalvage plain(defaults());
        plain.run(stored, {});

        // The plain salvage writes to its own list and not to the system log, so the lines counted
        // from here belong to the store's decoder.
        const qsizetype earlier = errors().size();
        const PrefsStore::LoadResult result =
            PrefsStore::decode(QJsonDocument(stored).toJson(QJsonDocument::Compact));
        EXPECT_EQ(result.kind, PrefsStore::LoadKind::broken);
        EXPECT_EQ(errorsSince(earlier), plain.log());
        // Both must agree on whether there is a tree at all before the trees can be compared.
        ASSERT_EQ(result.tree.has_value(), plain.result().has_value());
        if (result.tree) {
            EXPECT_EQ(encodeJson(*result.tree), encodeJson(*plain.result()));
        }
    }

    // Every path of `object` that leads to a value other than an object, outside arrays.
    static void collectLeaves(const QJsonObject& object, const QString& prefix, QStringList& out)
    {
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString path = prefix.isEmpty() ? it.key() : prefix + '.' + it.key();
            // An empty object counts as a leaf, or a table that is empty by default would not
            // appear in the list at all.
            if (it.value().isObject() && !it.value().toObject().isEmpty())
                collectLeaves(it.value().toObject(), path, out);
            else
                out << path;
        }
    }
};

TEST_F(SalvageTest, KeysTheTreeDoesNotKnowAreKeptSilentlyBesideTheDamage)
{
    // The inner "height": "tall" would be damage in the group bar. Under a key the tree does not
    // know it is not examined, so it must cause no log line.
    const char* unknown = R"({"a": {"b": [1, "x"], "c": "tall"}, "height": "tall"})";
    struct Case {
        const char* what;
        QJsonObject stored;
        bool keptAny;
    };
    // In the first case the lost group is the only known key, yet a tree comes out because zzz and
    // aaa are kept. The last case has no unknown keys, and so nothing to keep.
    const std::vector<Case> cases{
        {"nothing readable but keys the tree does not know",
         QJsonObject{{"bar", 5}, {"zzz", json(unknown)}, {"aaa", 1}}, true},
        {"unknown keys at every depth of the damaged group",
         withValue(withValue(withValue(withValue(defaults(), "bar.height", "tall"), "bar.unknown",
                                       json(unknown)),
                             "capture.regionHotKey.extra", json(unknown)),
                   "unknown", json(unknown)),
         true},
        {"nothing readable at all", QJsonObject{{"bar", 5}, {"pcMode", "yes"}}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const qsizetype earlier = errors().size();
        const PrefsStore::LoadResult result =
            PrefsStore::decode(QJsonDocument(test.stored).toJson());
        EXPECT_EQ(result.kind, PrefsStore::LoadKind::broken);
        EXPECT_EQ(result.tree.has_value(), test.keptAny);
        for (const QString& line : errorsSince(earlier))
            EXPECT_FALSE(line.contains("unknown") || line.contains("zzz") || line.contains("aaa"))
                << line.toStdString();
        expectSalvagedAsPlainly(test.stored);
    }
}

TEST_F(SalvageTest, SalvagesAsEveryValueDecodedInTurnWould)
{
    const QJsonObject stock = defaults();
    // A complete profile, so that the entry 1:2 has all its fields before one of them is damaged.
    // The entry 3:4 gets only a name and an unknown key, and an empty default table offers nothing
    // to complete it from.
    const QJsonObject mouse = encodeJson(MouseProfile()).toObject();
    // Damage that reaches the corners of the rules: tables whose entries cannot be completed
    // from the defaults, optional values, shortcuts, lenient and whole-kept values, values
    // replaced by objects, and keys the tree does not know next to all of them.
    const std::vector<std::pair<const char*, QJsonObject>> cases{
        {"table entries, whole, partial and damaged",
         withValue(withValue(withValue(stock, "wheel.perMouse.1:2", mouse), "wheel.perMouse.3:4",
                             json(R"({"name": "Travel", "extra": 1})")),
                   "wheel.perMouse.1:2.swapButtons", "yes")},
        {"a map of Booleans with a new key and a damaged one",
         withValue(withValue(stock, "ctrlShortcuts.ctrlCombos.ctrl-zz", true),
                   "ctrlShortcuts.ctrlCombos.ctrl-a", 3)},
        {"an optional value given an object that cannot be completed",
         withValue(stock, "capture.defaultLook", json(R"({"extra": 1})"))},
        {"shortcuts damaged in every way",
         withValue(withValue(withValue(stock, "clipboardHistory.hotKey",
                                       json(R"({"key": 5, "with": ["cmd"], "letter": 7, "x": 1})")),
                             "winShortcuts.lock", json(R"({"key": "l", "with": ["cmd"]})")),
                   "winShortcuts.run", json(R"({"key": 15})"))},
        {"the look library damaged",
         withValue(stock, "screenRecording.looks", "none")},
        {"lenient values beside damage",
         withValue(withValue(stock, "screenRecording.cameraLook",
                             json(R"({"shape": 5, "size": "x", "extra": 1})")),
                   "screenRecording.fps", "x")},
        {"groups replaced by other kinds",
         withValue(withValue(stock, "bar", 5), "stayAwake", json(R"([{"enabled": true}])"))},
        {"leaves replaced by objects",
         withValue(withValue(stock, "pcMode", json(R"({"on": true})")), "bar.height",
                   json(R"({"key": 1, "with": []})"))},
    };
    for (const auto& [what, stored] : cases) {
        SCOPED_TRACE(what);
        // The extra unknown key can be kept in each case, so a tree comes out every time and the
        // trees are compared, not just the log lines.
        expectSalvagedAsPlainly(withValue(stored, "zz", json(R"({"a": 1})")));
    }
}

TEST_F(SalvageTest, ValuesDamagedInTurnAreSalvagedAsPlainly)
{
    QStringList all;
    collectLeaves(defaults(), QString(), all);
    // Guards against a walk that finds next to nothing and lets the loop below pass with little
    // tested.
    ASSERT_GT(all.size(), 100);
    // The first value of every object: each kind of record.
    QStringList leaves;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Dropping the last part of a path gives its group, so bar.height yields bar and a
        // top-level pcMode yields an empty string. A leaf is taken when its group differs from
        // that of the leaf before it, which can pick a group again after a nested one.
        if (i == 0 || all[i - 1].section('.', 0, -2) != all[i].section('.', 0, -2))
            leaves << all[i];
    }
    for (const QString& leaf : leaves) {
        SCOPED_TRACE(leaf.toStdString());
        QJsonObject stored = withValue(defaults(), leaf, json(R"({"unreadable": [null]})"));
        // Keys the tree does not know, beside the damage and in its group.
        const QString parent = leaf.section('.', 0, -2);
        // A top-level leaf has no group, so its extra key goes to the top as "aa"; for bar.height
        // it is bar.aa.
        stored = withValue(stored, parent.isEmpty() ? "aa" : parent + ".aa", 1);
        // For bar.height this adds bar.zz. For a top-level leaf such as pcMode it adds pcMode.zz,
        // which lies inside the unreadable value itself.
        stored = withValue(stored, leaf.section('.', 0, 0) + ".zz", 1);
        const QJsonObject merged = PrefsStore::deepMerge(defaults(), stored);
        // Such a value is not damage to the decoder, and expectSalvagedAsPlainly() insists on a
        // file that is damaged.
        if (decodeJson<AppPrefs>(merged))
            continue; // a value kept as it stands
        expectSalvagedAsPlainly(stored);
    }
}

TEST_F(PrefsStoreTest, CaptureRoleSetsItsDamagedFileAsideUnderTheSharedPrefix)
{
    write(withValue(defaults(), "pcMode", false));
    const QByteArray shell = read();
    write("not json", QStringLiteral("capture-config.json"));
    auto store = open(AppRole::capture);
    ASSERT_TRUE(store->brokenBackup().has_value());
    // The set-aside name begins with config.json even for the capture role's own file, so one
    // pattern finds the set-aside files of both roles.
    EXPECT_EQ(QFileInfo(*store->brokenBackup()).fileName(),
              QStringLiteral("config.json.broken-") + stamp());
    EXPECT_EQ(read(QFileInfo(*store->brokenBackup()).fileName()), QByteArray("not json"));
    // The damaged capture file is not replaced by the shell's settings.
    EXPECT_TRUE(store->config().pcMode);
    // As for the shell, a damaged file means that this is not a first start, so the guide is
    // marked as done.
    EXPECT_TRUE(store->config().onboardingDone);
    EXPECT_EQ(stored(QStringLiteral("capture-config.json")),
              withValue(defaults(), "welcomeDone", true));
    EXPECT_EQ(read(), shell);
}

TEST_F(PrefsStoreTest, CaptureRoleKeepsItsOwnFileOverTheShells)
{
    write(withValue(defaults(), "pcMode", false));
    const QByteArray shell = read();
    // This file differs from the shell's in two values: gap is 8, and pcMode is the default true
    // where the shell has false. Any mixing of the two files would show in one of them.
    write(QJsonDocument(withValue(defaults(), "windowLayout.gap", 8)).toJson(),
          QStringLiteral("capture-config.json"));
    const QByteArray capture = read(QStringLiteral("capture-config.json"));
    auto store = open(AppRole::capture);
    EXPECT_TRUE(store->config().pcMode);
    EXPECT_EQ(store->config().snapping.gap, 8);
    // Loading an intact file rewrites neither this one nor the shell's.
    EXPECT_EQ(read(QStringLiteral("capture-config.json")), capture);
    EXPECT_EQ(read(), shell);
}

TEST_F(PrefsStoreTest, CaptureRoleIgnoresAFailedCopyOfTheShellSettings)
{
    // The shell's settings file cannot be copied: it is a folder.
    ASSERT_TRUE(QDir().mkpath(file()));
    // With nothing copied, the capture role is in the same position as on a first start: it writes
    // the plain defaults, and the guide is still to come.
    auto store = open(AppRole::capture);
    EXPECT_FALSE(store->config().onboardingDone);
    EXPECT_FALSE(store->brokenBackup().has_value());
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(stored(QStringLiteral("capture-config.json")), defaults());
    // The folder belongs to the shell's path, so this role leaves it there and sets nothing aside.
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

} // namespace
