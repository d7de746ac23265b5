#pragma once

#include "platform/file_search.h"
#include "platform/scheduler.h"

#include <QDateTime>
#include <QList>

namespace platform {

// The simulated desktop's file search: a metadata query over the items tests describe. A search
// answers on the scheduler's next turn with the items whose name holds the text (letter case
// and accents aside), application bundles left out, most recently changed first.
class SimFileSearch final : public FileSearch {
public:
    struct Item {
        QString path;
        QString contentType; // "public.folder", "com.apple.application-bundle"...
        QDateTime changed;
        // The name the search reads: the path's last part when empty.
        QString displayName = {};
    };

    explicit SimFileSearch(Scheduler& scheduler);
    ~SimFileSearch() override;

    void search(const QString& text, int limit, Done done) override;
    void cancel() override;

    void setItems(QList<Item> items) { items_ = std::move(items); }
    // The texts searched so far, oldest first.
    const QStringList& searched() const { return searched_; }
    // Whether a search waits for its answer.
    bool isRunning() const { return pending_ != TimerId::none; }

private:
    Scheduler& scheduler_;
    QList<Item> items_;
    QStringList searched_;
    TimerId pending_ = TimerId::none;
};

} // namespace platform
