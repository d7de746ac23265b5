#pragma once

#include "explorer/fileops/file_op_error.h"
#include "explorer/tools/snapshot_config.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QUuid>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class TransferControl;

namespace platform {
class Scheduler;
enum class TimerId : quint64;
} // namespace platform

// The explorer's snapshot rules, kept in its user defaults under "snapshotConfigs", and their
// runs: by hand, and on the rules' schedule while the explorer is open. Main thread only; the
// copying and pruning of each run happen on a background thread of low priority, and their
// outcome comes back here.
//
// Stored rules are read strictly: one that cannot be read leaves the store without rules. The
// unreadable value stays where it was until the list next changes; the save then first adds
// it to the list under "snapshotConfigsUnreadable", and when that cannot be written, saves
// nothing rather than lose it.
class SnapshotStore final : public QObject {
    Q_OBJECT

public:
    static constexpr double checkInterval = 300.0;  // seconds between two checks of the rules
    static constexpr double firstCheckDelay = 10.0; // seconds from the start to the first check

    // The program's one store, made on first use (loading the rules) and kept for the
    // program's life.
    static SnapshotStore& shared();
    // A store of its own over the installed platform (for tests); loads the rules at once.
    explicit SnapshotStore(QObject* parent = nullptr);
    // Stops the scheduler; a run still copying is cancelled and waited for, and nothing is
    // recorded for it.
    ~SnapshotStore() override;

    // The rules in the order they were added.
    const QList<SnapshotConfig>& configs() const { return configs_; }
    // The ids of the rules being run.
    const QSet<QUuid>& running() const { return running_; }

    // Appends the rule and saves; refuses, changing nothing, a destination that is the source
    // or lies inside it. The folders are taken in their clean form; neither has to exist.
    FileResult<void> add(const SnapshotConfig& config);
    // Replaces the first rule with the same id, every field, and saves; without one, does
    // nothing at all.
    void update(const SnapshotConfig& config);
    // Removes every rule with that id and saves (also when none had it). Snapshots stay; a
    // run in progress goes on, and its outcome is dropped.
    void remove(const QUuid& id);

    // Starts (or starts again) the checks: every 300 seconds, and once 10 seconds from now.
    void startScheduler();
    // Runs every rule that is due and not running.
    void runDue();
    // Starts a run of the rule with that id and returns at once; nothing when there is no
    // such rule or it is running already. The snapshot is named at this moment; the outcome
    // lands in the rule's `lastRun` and `lastError`.
    void run(const QUuid& id);
    // The rule's snapshots, newest first (reads the destination on this thread).
    static QStringList snapshots(const SnapshotConfig& config);

signals:
    void configsChanged();
    void runningChanged();

private:
    void load();
    void save();
    void finishRun(const QUuid& id, const FileResult<QString>& outcome);
    // Cancels the copies in progress and waits for every run's thread.
    void stopRuns();

    QList<SnapshotConfig> configs_;
    QSet<QUuid> running_;
    // The stored value that could not be read, until it is set aside.
    std::optional<QVariant> unreadable_;
    platform::Scheduler& scheduler_;
    std::optional<platform::TimerId> timer_;
    std::vector<platform::TimerId> firstChecks_;
    std::map<QUuid, std::shared_ptr<TransferControl>> controls_;
    bool stopped_ = false; // once the program quits: no new runs, no outcomes recorded
    QThreadPool pool_;
};
