#include "platform/manual_scheduler.h"
#include "platform/sim/sim_system_log.h"
#include "settings/prefs_store.h"
#include "settings_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testing_support::json;
using testing_support::withValue;

class PrefsStoreTest : public testing_support::SettingsTest {
protected:
    QString folder() const { return root() + QStringLiteral("/Ostrevin"); }
    QString file(const QString& name = QStringLiteral("config.json")) const
    {
        return folder() + QLatin1Char('/') + name;
    }

    std::unique_ptr<PrefsStore> open(AppRole::Value role = AppRole::shell,
                                     PrefsStore::FileMover mover = {})
    {
        return std::make_unique<PrefsStore>(folder(), role, platform().scheduler(),
                                            platform().clock(), std::move(mover));
    }

    void write(const QByteArray& data, const QString& name = QStringLiteral("config.json"))
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(data);
    }
    void write(const QJsonObject& object) { write(QJsonDocument(object).toJson()); }

    QByteArray read(const QString& name = QStringLiteral("config.json")) const
    {
        QFile in(file(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QStringList setAsideFiles() const
    {
        return QDir(folder()).entryList({QStringLiteral("config.json.broken-*")}, QDir::Files);
    }

    QStringList errors() { return desktop().systemLog().errors(); }

    static QJsonObject defaults() { return encodeJson(AppPrefs()).toObject(); }
};

TEST_F(PrefsStoreTest, FirstStartCreatesAPrivateFolderAndWritesTheDefaultsPrettyAndSorted)
{
    auto store = open();
    const QByteArray written = read();
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written, QJsonDocument(defaults()).toJson(QJsonDocument::Indented));
    EXPECT_TRUE(written.startsWith("{\n    \"bar\": {"));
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
    write(withValue(defaults(), "pcMode", false));
    auto store = open(AppRole::capture);
    EXPECT_FALSE(store->config().pcMode);
    EXPECT_EQ(read("capture-config.json"), read("config.json"));
}

TEST_F(PrefsStoreTest, MissingGroupTakesItsDefaultsSilentlyAndTheFileIsNotRewritten)
{
    QJsonObject stored = withValue(defaults(), "pcMode", false);
    stored.remove("bar");
    write(stored);
    const QByteArray before = read();
    auto store = open();
    EXPECT_FALSE(store->config().pcMode);
    EXPECT_EQ(encodeJson(store->config().taskbar), encodeJson(BarPrefs()));
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_FALSE(store->savePending());
    advance(5s);
    EXPECT_EQ(read(), before);
}

TEST_F(PrefsStoreTest, UnreadableValueFallsBackAloneAndTheFileIsSetAsideAndRepaired)
{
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
    EXPECT_FALSE(store->config().onboardingDone);

    const QString stamp =
        platform().clock().wallNow().toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    EXPECT_EQ(setAsideFiles(), QStringList{QStringLiteral("config.json.broken-") + stamp});
    ASSERT_TRUE(store->brokenBackup().has_value());
    EXPECT_EQ(read(QFileInfo(*store->brokenBackup()).fileName()), damaged);
    EXPECT_EQ(
        errors(),
        (QStringList{QStringLiteral("Config value bar.height could not be read; using its default"),
                     QStringLiteral("Unreadable config kept as config.json.broken-") + stamp}));
    // The repaired tree is on disk.
    const auto repaired = decodeJson<AppPrefs>(QJsonDocument::fromJson(read()).object());
    ASSERT_TRUE(repaired);
    EXPECT_FALSE(repaired->pcMode);
}

TEST_F(PrefsStoreTest, AnEarlierSetAsideFileIsNeverOverwritten)
{
    const QString stamp =
        platform().clock().wallNow().toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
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
    for (const QByteArray& content : {QByteArray("[1, 2]"), QByteArray("{ not json")}) {
        SCOPED_TRACE(content.toStdString());
        QDir(folder()).removeRecursively();
        write(content);
        const auto before = errors().size();
        auto store = open();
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
    const QJsonObject base{
        {"hot", QJsonObject{{"key", 9}, {"with", json(R"(["ctrl"])")}, {"letter", "v"}}}};
    const QJsonObject whole = PrefsStore::deepMerge(
        base, QJsonObject{{"hot", QJsonObject{{"key", 5}, {"with", json(R"(["cmd"])")}}}});
    EXPECT_EQ(whole.value("hot").toObject(),
              (QJsonObject{{"key", 5}, {"with", json(R"(["cmd"])")}}));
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
    const HotKey stock = AppPrefs().clipboard.hotKey;
    ASSERT_TRUE(stock.letter.has_value());
    // A user's shortcut on another key, stored without a letter.
    write(withValue(defaults(), "clipboardHistory.hotKey", json(R"({"key": 5, "with": ["cmd"]})")));
    auto store = open();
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
        EXPECT_EQ(errors()[earlier], QString::fromUtf8(testCase.error));
    }
}

TEST_F(PrefsStoreTest, PreviousEditionIdentifiersAreRenamedAnywhereInTheTree)
{
    const QJsonValue renamed = PrefsStore::renamingApps(json(
        R"({"com.ostrevin.Explorer": ["com.ostrevin.Explorer", {"x": "com.ostrevin.Ostrevin"}],
            "n": 1, "s": "other"})"));
    EXPECT_EQ(renamed, json(R"({"com.ostrevin.Explorer": ["app.tavelin.explorer",
                                {"x": "app.tavelin.tavelin"}], "n": 1, "s": "other"})"));
}

TEST_F(PrefsStoreTest, OlderGlassLooksLoadAsTheNewOne)
{
    write(withValue(defaults(), "bar.look", json("\"clearGlass\"")));
    auto store = open();
    EXPECT_EQ(store->config().taskbar.look, TaskbarLook::macGlass);
}

TEST_F(PrefsStoreTest, BurstOfChangesGivesOneWriteAfterTheLastChange)
{
    auto store = open();
    int changes = 0;
    QObject::connect(store.get(), &PrefsStore::configChanged, [&] { ++changes; });
    for (int i = 0; i < 10; ++i) {
        store->update([i](AppPrefs& tree) { tree.snapping.gap = i; });
        advance(100ms);
    }
    EXPECT_EQ(changes, 10);
    // The last change was at 0.9 s: nothing is written before 1.3 s.
    EXPECT_TRUE(QFile::remove(file()));
    advance(299ms);
    EXPECT_FALSE(QFileInfo::exists(file()));
    advance(1ms);
    ASSERT_TRUE(QFileInfo::exists(file()));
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
    store.reset();
    EXPECT_FALSE(QJsonDocument::fromJson(read()).object().value("pcMode").toBool(true));
}

TEST_F(PrefsStoreTest, FailedSetAsideBlocksEverySaveOfTheProcess)
{
    write(withValue(defaults(), "bar.height", json("\"tall\"")));
    const QByteArray damaged = read();
    auto store = open(AppRole::shell, [](const QString&, const QString&, QString* error) {
        *error = QStringLiteral("Permission denied");
        return false;
    });
    EXPECT_TRUE(store->writesBlocked());
    EXPECT_FALSE(store->brokenBackup().has_value());
    EXPECT_TRUE(errors().contains(
        QStringLiteral("Could not set the unreadable config aside: Permission denied")));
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
    store->update([](AppPrefs& tree) {
        tree.snapping.enabled = false;
        tree.altTab.enabled = true;
    });
    EXPECT_TRUE(store->config().altTab.enabled);
    EXPECT_FALSE(store->snapshot()->altTab.enabled);

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        double last = -1;
        do {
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
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(store->snapshot()->snapping.gap, 199);
}

TEST_F(PrefsStoreTest, InMemoryStoreNeverTouchesAFile)
{
    PrefsStore store(platform().scheduler());
    EXPECT_TRUE(store.inMemory());
    store.update([](AppPrefs& tree) { tree.pcMode = false; });
    advance(1s);
    store.save();
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_TRUE(PrefsStore::shared().inMemory());
}

} // namespace
