#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class HidManager;
struct HidDevice;
} // namespace platform

// The external mice that are connected and the pointing device the user touched last. It
// watches the mice and pointers (trackpads) of the platform's device service: the list is for
// the settings page, and the last used device crosses to the event tap's thread under a lock,
// where it picks the per-mouse profile of the wheel and button settings. Main thread, except
// active(), which any thread may call.
class MouseDevices : public QObject {
    Q_OBJECT
public:
    struct Device {
        // "<vendor id>:<product id>" in decimal; a missing property counts as 0.
        QString id;
        // The product name, else "Mouse".
        QString name;
        bool builtIn = false;
        bool operator==(const Device&) const = default;
    };

    MouseDevices();
    ~MouseDevices() override;
    Q_DISABLE_COPY_MOVE(MouseDevices)

    // The installed instance, else the program's own (which lives as long as the process).
    static MouseDevices& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it. Before the
    // tap runs.
    static void install(MouseDevices* instance);

    // Starts watching the devices on the current platform; later calls do nothing once a
    // watch is open.
    virtual void start();
    // The connected external mice, unique by id, sorted by name (by code point, so "Zebra"
    // comes before "apple"). Changes reach it through the event loop, after connectedChanged.
    QList<Device> connected() const { return connected_; }
    // The external device that produced the latest input; nothing when that was a built-in
    // one (a trackpad) or nothing was used yet. Any thread.
    std::optional<Device> active() const;

    // A device as its properties describe it: a missing or unreadable product name gives
    // "Mouse", missing ids count as 0, and it is built in when it says so or sits on the SPI
    // bus.
    static Device describe(const platform::HidDevice& device);

signals:
    void connectedChanged();

protected:
    void setActive(std::optional<Device> device);
    void setConnected(QList<Device> devices);

private:
    // Lists the connected devices again; the list is published through the event loop.
    void refresh();
    // `device` produced input.
    void used(const platform::HidDevice& device);

    QList<Device> connected_;
    std::unique_ptr<platform::HidManager> manager_;
    // describe's answers by device handle, for used(); emptied by every refresh.
    QHash<quint64, Device> described_;
    mutable std::mutex lock_;
    std::optional<Device> active_;
};
