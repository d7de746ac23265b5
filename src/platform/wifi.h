#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// One access point in range as the Wi-Fi device last saw it.
struct WiFiAccessPoint {
    QByteArray ssid;   // the network name's raw bytes (0 to 32; empty for a hidden network)
    int strength = 0;  // signal quality in percent as the system reports it (not clamped)
    bool open = false; // joinable without a key
    int frequency = 0; // MHz

    friend bool operator==(const WiFiAccessPoint&, const WiFiAccessPoint&) = default;
};

// The machine's Wi-Fi device: its power, the network it is on, the access points of the last
// scan and the networks the system remembers; scanning, switching and joining. Every request
// answers later on the main thread and never blocks it; a service that never answers ends the
// request as failed after the backend's time-out. The readings are the backend's last
// knowledge, kept up to date as the system reports changes. Main thread.
class WiFi : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(WiFi)
    ~WiFi() override;

    // A Wi-Fi device is there to drive.
    virtual bool isAvailable() const = 0;
    virtual bool isPowered() const = 0;
    // The name of the network the device is on; none when it is on none.
    virtual std::optional<QByteArray> currentSsid() const = 0;
    // The connection is marked metered, as a phone's hotspot is.
    virtual bool isMetered() const = 0;
    virtual QList<WiFiAccessPoint> accessPoints() const = 0;
    // The names of the networks the system keeps a profile for.
    virtual QList<QByteArray> knownSsids() const = 0;

    // Asks for a scan; `done` runs once the access points are fresh, or when the scan was
    // refused or timed out (the access points are then the last ones seen).
    virtual void scan(std::function<void()> done) = 0;
    // Switches the radio; `done` tells whether the system took the request.
    virtual void setPowered(bool on, std::function<void(bool ok)> done) = 0;
    // Joins the remembered network `ssid` with its stored profile.
    virtual void joinKnown(const QByteArray& ssid, std::function<void(bool ok)> done) = 0;
    // Joins `ssid` through one of its access points, with `password` when the network asks for
    // one. The password reaches the system's API only; the backend never logs or keeps it.
    virtual void joinNew(const QByteArray& ssid, std::optional<QString> password,
                         std::function<void(bool ok)> done) = 0;

signals:
    // A reading changed.
    void changed();
};

} // namespace platform
