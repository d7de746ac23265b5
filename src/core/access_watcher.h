#pragma once

#include "core/permission.h"
#include "platform/clock.h"

#include <QMap>
#include <QObject>

#include <functional>

namespace platform {
class Scheduler;
enum class TimerId : quint64;
} // namespace platform

// Polls the three permission tests every 2 s on the main thread and publishes the answers, so
// that features waiting for a permission start as soon as the user grants it. The first poll
// runs in the constructor; publication (grantedChanged, then onChange) happens only when an
// answer changed, never for that first fill.
class AccessWatcher final : public QObject {
    Q_OBJECT
public:
    using Granted = QMap<Permission::Value, bool>;

    static constexpr platform::Duration pollInterval = std::chrono::seconds(2);

    // Polls once now, then every pollInterval on the current platform's scheduler for the life
    // of the object; that platform must outlive it.
    explicit AccessWatcher(QObject* parent = nullptr);
    ~AccessWatcher() override;

    // The process's watcher, made on first use and kept for the life of the process.
    static AccessWatcher& shared();

    // Holds all three permissions from construction on.
    const Granted& granted() const { return granted_; }
    // Accessibility and input monitoring both granted; screen recording does not count.
    bool allGranted() const;

    // Polls once now.
    void refresh();

    // Called after each published change (not for the first fill).
    const std::function<void()>& onChange() const { return onChange_; }
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

signals:
    void grantedChanged();

private:
    Granted granted_;
    std::function<void()> onChange_;
    platform::Scheduler* scheduler_ = nullptr;
    platform::TimerId timer_{};
};
