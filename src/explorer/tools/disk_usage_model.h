#pragma once

#include "explorer/panes/cancel_flag.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

// A request to show the disk usage of a folder; every request is a new one, also for the same
// folder.
struct DiskUsageSeed {
    QUuid id = QUuid::createUuid();
    QString url;
};

// How much space each direct child of one folder takes, largest first, with a walk down into
// subfolders and back. Files are sized from the listing; folders in the background, a few at
// a time at low priority, the list sorting itself again as each size arrives. Main thread.
class DiskUsageModel final : public QObject {
    Q_OBJECT

public:
    struct Entry {
        QString url;
        bool isFolder = false;      // a real folder, not a link to one: it can be opened
        std::optional<qint64> size; // absent while it is being measured

        friend bool operator==(const Entry&, const Entry&) = default;
    };
    // Measures one folder; blocking, on a background thread; absent once `cancel` is raised.
    using Sizer = std::function<std::optional<qint64>(const QString&, const CancelFlag&)>;

    static constexpr int parallelSizings = 4;

    // Lists `folder` at once; its folders start being measured when the event loop next turns.
    explicit DiskUsageModel(const QString& folder, QObject* parent = nullptr);
    DiskUsageModel(const QString& folder, Sizer sizer, QObject* parent = nullptr);
    ~DiskUsageModel() override;
    DiskUsageModel(const DiskUsageModel&) = delete;
    DiskUsageModel& operator=(const DiskUsageModel&) = delete;

    const QString& folder() const { return folder_; }
    // The children in display order: by size, largest first, those still being measured last;
    // equal ones keep the order of the listing.
    const QList<Entry>& entries() const { return entries_; }
    // The folders left by opening subfolders, the most recent last.
    const QStringList& history() const { return history_; }
    // The sum, and the largest, of the sizes known (0 without any).
    qint64 total() const;
    qint64 largest() const;
    // Whether some size is still being measured.
    bool isCalculating() const;

    // Shows a subfolder, remembering the folder left; `back` returns to it. Both list and
    // measure afresh.
    void open(const QString& folder);
    void back();
    // Stops measuring (the view is closing): the sizes still absent stay absent.
    void cancel();

signals:
    void folderChanged();
    void entriesChanged();
    void historyChanged();

private:
    struct Run;

    void load();
    void sort();
    void startRun(const std::shared_ptr<Run>& run);
    void addNext(const std::shared_ptr<Run>& run);
    void apply(const std::shared_ptr<Run>& run, const QString& url, std::optional<qint64> size);
    void setFolder(const QString& folder);

    Sizer sizer_;
    QString folder_;
    QList<Entry> entries_;
    QStringList history_;
    std::shared_ptr<CancelFlag> cancel_;
};
