#pragma once

#include "core/app_role.h"
#include "platform/debouncer.h"
#include "platform/file_writer.h"
#include "settings/app_prefs.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class Clock;
class Scheduler;
} // namespace platform

// The one owner of the settings tree of a role. Loads the role's settings file, repairs what it
// can of a damaged one and sets the damaged file aside, publishes the tree, keeps the tree's
// effective form for other threads, and saves 0.4 s after the last change.
class PrefsStore final : public QObject {
    Q_OBJECT
public:
    enum class LoadKind { loaded, broken, missing };
    // The outcome of reading a settings file: the tree that decoded (after the merge over the
    // defaults), what could be salvaged of a broken one (maybe nothing), or nothing to load.
    struct LoadResult {
        LoadKind kind = LoadKind::missing;
        std::optional<AppPrefs> tree;
    };

    static constexpr auto saveDelay = std::chrono::milliseconds(400);
    // No settings file comes near this; a bigger one is not read, but set aside as unreadable.
    static constexpr qint64 maxFileBytes = 8 * 1024 * 1024;

    // The process's store: in a test run an in-memory store with the default tree; otherwise
    // the role's file in supportDirectory(), on the installed platform's scheduler.
    static PrefsStore& shared();

    // Moves a file; false with a description on failure. Tests replace it to make the
    // setting aside of a damaged file fail.
    using FileMover = std::function<bool(const QString& from, const QString& to, QString* error)>;

    // A store of the role's settings file in `folder`, loaded at once.
    PrefsStore(const QString& folder, AppRole::Value role, platform::Scheduler& scheduler,
               const platform::Clock& clock, FileMover moveFile = {});
    // A store that never reads or writes a file, starting from the default tree.
    explicit PrefsStore(platform::Scheduler& scheduler);
    // Runs a pending save first, so the last change is never lost.
    ~PrefsStore() override;

    // The live tree; main thread only.
    const AppPrefs& config() const { return config_; }
    // Replaces the tree (every assignment counts as a change): refreshes the snapshot, tells
    // the observers and schedules a save.
    void setConfig(AppPrefs config);
    // Changes the tree through `change`, as one assignment.
    template <class Change> void update(Change&& change)
    {
        AppPrefs next = config_;
        change(next);
        setConfig(std::move(next));
    }

    // The effective tree, for any thread: a shared, immutable copy taken under the lock, so
    // a reader copies a pointer, never the tree.
    std::shared_ptr<const AppPrefs> snapshot() const;
    // A number that changes with each new snapshot, and only then (no two stores share one):
    // a reader that keeps a snapshot (the event tap, at every wheel notch) takes the new one
    // when it moved. Any thread.
    std::uint64_t snapshotStamp() const { return snapshotStamp_.load(std::memory_order_acquire); }

    // Application Support + "/Ostrevin", created (private to the user) on demand.
    static QString supportDirectory();
    // "config.json" for the shell, "capture-config.json" for the capture role.
    static QString fileName(AppRole::Value role);
    QString filePath() const;

    const std::optional<QString>& brokenBackup() const { return brokenBackup_; }
    bool partlyRecovered() const { return partlyRecovered_; }
    bool writesBlocked() const { return writesBlocked_; }
    bool inMemory() const { return inMemory_; }
    bool savePending() const { return saveDebounce_.isPending(); }

    // Writes the file (pretty printed, sorted keys, atomically) on the writer's thread, so the
    // main thread never waits on the disk; refused while writes are blocked.
    void save();
    // Runs a pending save now and waits until the file is written.
    void flushPendingSave();

    // Reading a settings file's bytes.
    static LoadResult decode(const QByteArray& data);
    // Replaces the previous edition's application identifiers found in any string value.
    static QJsonValue renamingApps(const QJsonValue& value);
    // `over` laid on `base`; hot keys ({"key", "with"} objects) replace the base value whole.
    static QJsonObject deepMerge(QJsonObject base, const QJsonObject& over);
    // The previous edition's identifiers and the ones they became.
    static const QHash<QString, QString>& renamedApps();

signals:
    // After every assignment of the tree.
    void configChanged();

private:
    void load();
    void publishSnapshot();
    std::optional<QString> setAsideBrokenFile();
    void takeOverShellSettingsIfNew();

    QString folder_;
    AppRole::Value role_ = AppRole::shell;
    const platform::Clock* clock_ = nullptr;
    FileMover moveFile_;
    AppPrefs config_;
    mutable std::mutex snapshotLock_;
    std::shared_ptr<const AppPrefs> snapshot_;
    // Counts from a number of each store's own.
    std::atomic<std::uint64_t> snapshotStamp_{firstSnapshotStamp()};
    static std::uint64_t firstSnapshotStamp();
    platform::Debouncer saveDebounce_;
    std::optional<QString> brokenBackup_;
    bool partlyRecovered_ = false;
    bool writesBlocked_ = false;
    bool inMemory_ = false;
    platform::FileWriter writer_{QStringLiteral("Tavelin.Settings")};
};
