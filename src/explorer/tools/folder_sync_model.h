#pragma once

#include "explorer/tools/folder_sync_seed.h"
#include "explorer/tools/mirror_item.h"
#include "explorer/tools/mirror_step.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CancelFlag;

// The state of one compare and sync sheet: the two folders, the comparison's options, the
// rows of the last scan, which rows are shown, the choice for each conflict, the steps a sync
// would take, and the progress and outcome of the work running. Lives on the main thread; a
// scan or a sync runs on the global thread pool on copies of its inputs, and its progress and
// result come back to the main thread. Each field has a change signal, emitted only on change.
class FolderSyncModel final : public QObject {
    Q_OBJECT

public:
    // What the model is doing: a scan (paths examined so far), a sync (steps finished of the
    // total), or nothing.
    struct Phase {
        enum class Kind : std::uint8_t { idle, scanning, applying };
        Kind kind = Kind::idle;
        int done = 0;  // paths examined, or steps finished
        int total = 0; // steps of a sync

        static Phase idle() { return {}; }
        static Phase scanning(int count) { return {Kind::scanning, count, 0}; }
        static Phase applying(int done, int total) { return {Kind::applying, done, total}; }
        friend bool operator==(const Phase&, const Phase&) = default;
    };

    explicit FolderSyncModel(const FolderSyncSeed& seed, QObject* parent = nullptr);
    ~FolderSyncModel() override;

    const std::optional<QString>& left() const { return left_; }
    const std::optional<QString>& right() const { return right_; }
    bool useHash() const { return useHash_; }
    bool includeHidden() const { return includeHidden_; }
    MirrorMode::Value mode() const { return mode_; }
    bool compareOnly() const { return compareOnly_; }
    const QSet<SyncStatus::Value>& filters() const { return filters_; }
    const QString& nameFilter() const { return nameFilter_; }
    const QHash<QString, ConflictChoice::Value>& choices() const { return choices_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    const std::optional<QString>& report() const { return report_; }
    const QList<MirrorItem>& entries() const { return entries_; }
    bool hasScanned() const { return hasScanned_; }
    // Full paths of what the last scan could not read (folders and entries, either side).
    const QStringList& unreadable() const { return unreadable_; }
    // The same as relative paths: rows at or under them get no step.
    const QStringList& unreadablePaths() const { return unreadablePaths_; }
    const Phase& phase() const { return phase_; }

    // A change of a folder or of a scan option clears the results (rows, unreadable places,
    // choices; the model has not scanned them); the other fields take effect at once.
    void setLeft(const std::optional<QString>& folder);
    void setRight(const std::optional<QString>& folder);
    void setUseHash(bool useHash);
    void setIncludeHidden(bool includeHidden);
    void setMode(MirrorMode::Value mode);
    void setCompareOnly(bool compareOnly);
    void setFilters(const QSet<SyncStatus::Value>& filters);
    void setNameFilter(const QString& pattern);
    // The choice for the conflict at `path`; `skip` is the same as none.
    void setChoice(const QString& path, ConflictChoice::Value choice);
    ConflictChoice::Value choice(const QString& path) const;

    // Both folders chosen and nothing running.
    bool canScan() const;
    // How many rows have the status, whatever the filters; rows left alone (below) are no
    // difference of any kind and count for none.
    int count(SyncStatus::Value status) const;
    // Whether a row lies at or under a place the last scan could not read (it gets no step).
    bool isLeftAlone(const QString& path) const;
    // Whether what `side` holds at a row lies at or under a place of that side the last scan
    // could not read.
    bool isUnreadableOn(const QString& path, PaneSide side) const;
    // The rows shown: those whose status is in `filters` and whose name matches the trimmed
    // `nameFilter` (its last path component only), in scan order.
    QList<MirrorItem> visibleEntries() const;
    // The steps a sync of the visible rows takes, in row order, at most one per row: none for
    // a conflict without a choice, nor for a row the last scan could not fully read.
    QList<MirrorStep> plannedActions() const;

    // Exchanges the folders (each change clears the results as its setter does).
    void swapSides();
    // Compares the folders in the background; nothing when `canScan` is false.
    void scan();
    // Carries out exactly `steps` in the background, then calls `completion`, rescans and
    // shows the outcome in `report`. Nothing when a folder is missing, work is running or
    // the list is empty.
    void apply(const QList<MirrorStep>& steps, const std::function<void()>& completion = {});
    // Stops the running work: a scan at its next check, a sync between two steps.
    void cancel();

signals:
    void leftChanged();
    void rightChanged();
    void useHashChanged();
    void includeHiddenChanged();
    void modeChanged();
    void compareOnlyChanged();
    void filtersChanged();
    void nameFilterChanged();
    void choicesChanged();
    void errorMessageChanged();
    void reportChanged();
    void entriesChanged();
    void hasScannedChanged();
    void unreadableChanged();
    void phaseChanged();

private:
    void clearResults();
    void setPhase(const Phase& phase);
    void setErrorMessage(const std::optional<QString>& message);
    void setReport(const std::optional<QString>& report);
    void setEntries(const QList<MirrorItem>& entries);
    void setHasScanned(bool hasScanned);
    void setUnreadable(const QStringList& full, const QStringList& relative);
    void setChoices(const QHash<QString, ConflictChoice::Value>& choices);
    // A progress report of the run numbered `run`, on the main thread.
    void progressed(quint64 run, int count);
    // Hands a count from a working thread to the main thread, for the run numbered `run`.
    std::function<void(int)> progressRelay(quint64 run);

    std::optional<QString> left_;
    std::optional<QString> right_;
    bool useHash_ = false;
    bool includeHidden_ = false;
    MirrorMode::Value mode_ = MirrorMode::mirrorLeftToRight;
    bool compareOnly_ = false;
    QSet<SyncStatus::Value> filters_;
    QString nameFilter_;
    QHash<QString, ConflictChoice::Value> choices_;
    std::optional<QString> errorMessage_;
    std::optional<QString> report_;
    QList<MirrorItem> entries_;
    bool hasScanned_ = false;
    QStringList unreadable_;
    QStringList unreadablePaths_;
    Phase phase_;
    std::shared_ptr<CancelFlag> cancelFlag_;
    quint64 run_ = 0;
};
