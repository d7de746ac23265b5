#pragma once

#include "platform/file_search.h"
#include "platform/serial_queue.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <memory>

namespace platform {

// A bounded name search of a home folder on a queue of its own ("Tavelin.fileSearch"): folders
// breadth first, hidden entries and everything inside them left out, applications (desktop
// entries, AppImages) left out but folders holding them searched, links never followed,
// every found entry's modification time read for the order. It stops after `Bounds` entries
// or time, and at once when a newer search or `cancel` ends it.
class HomeFileSearch final : public FileSearch {
public:
    struct Bounds {
        int entries = 20'000;
        std::chrono::milliseconds time{500};
    };

    explicit HomeFileSearch(QString home);
    HomeFileSearch(QString home, Bounds bounds);
    ~HomeFileSearch() override;

    void search(const QString& text, int limit, Done done) override;
    void cancel() override;

    // The search itself, on the calling thread: the paths, or none once `current` is no longer
    // `generation`.
    static std::optional<QStringList> find(const QString& home, const QString& text, int limit,
                                           Bounds bounds, const std::atomic<quint64>& current,
                                           quint64 generation);

private:
    QString home_;
    Bounds bounds_;
    std::shared_ptr<std::atomic<quint64>> generation_;
    QObject context_; // answers reach the main thread through it
    SerialQueue queue_{QStringLiteral("Tavelin.fileSearch")};
};

} // namespace platform
