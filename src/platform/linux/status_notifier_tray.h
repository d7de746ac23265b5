#pragma once

#include "platform/status_tray.h"

#include <QDBusConnection>

#include <memory>

class QDBusServiceWatcher;

namespace platform {

// The desktop's tray: the session bus's tray of status icons while a program owns the watcher's
// name (org.kde.StatusNotifierWatcher), followed as the name comes, goes and changes hands (a
// new owner is a tray that comes: the items registered with the one before are not its); or an
// X11 system tray (the owner of the screen's _NET_SYSTEM_TRAY selection) there when asked.
class StatusNotifierTray final : public StatusTray {
    Q_OBJECT
public:
    explicit StatusNotifierTray(QDBusConnection bus, QObject* parent = nullptr);
    ~StatusNotifierTray() override;

    bool present() const override;

private:
    void ownerChanged(const QString& owner);

    QDBusConnection bus_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    bool owned_ = false;
};

} // namespace platform
