#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <mutex>
#include <optional>

// The external mice that are connected and the pointing device the user touched last. The list
// is for the settings page; the last used device crosses to the event tap's thread under a lock,
// where it picks the per-mouse profile of the wheel and button settings. Main thread, except
// active(), which any thread may call.
class MouseDevices {
public:
    struct Device {
        // "<vendor id>:<product id>" in decimal; a missing property counts as 0.
        QString id;
        // The product name, else "Mouse".
        QString name;
        bool builtIn = false;
        bool operator==(const Device&) const = default;
    };

    MouseDevices() = default;
    virtual ~MouseDevices() = default;
    Q_DISABLE_COPY_MOVE(MouseDevices)

    // The program's one instance.
    static MouseDevices& shared();

    // Starts watching the devices; later calls do nothing.
    virtual void start();
    // The connected external mice, unique by id, sorted by name.
    QList<Device> connected() const { return connected_; }
    // The external device that produced the latest input, if any. Any thread.
    std::optional<Device> active() const;

protected:
    void setActive(std::optional<Device> device);
    void setConnected(QList<Device> devices) { connected_ = std::move(devices); }

private:
    QList<Device> connected_;
    mutable std::mutex lock_;
    std::optional<Device> active_;
};
