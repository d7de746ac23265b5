#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// One device the Bluetooth adapter knows.
struct BluetoothDevice {
    QString address;                    // "AA:BB:..."; empty when the system gives none
    QString name;                       // the user's alias, else the device's name; may be empty
    std::optional<quint32> deviceClass; // the class of device (major and minor fields)
    QString icon;                       // the system's icon name ("audio-headset", ...)
    bool paired = false;
    bool connected = false;

    friend bool operator==(const BluetoothDevice&, const BluetoothDevice&) = default;
};

// The machine's Bluetooth adapter and its devices: power, the device list kept up to date as
// the system reports changes, and connecting. Requests answer later on the main thread and
// never block it; one the service never answers fails after the backend's time-out. Main
// thread.
class Bluetooth : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(Bluetooth)
    ~Bluetooth() override;

    // An adapter is there to drive.
    virtual bool isAvailable() const = 0;
    virtual bool isPowered() const = 0;
    // The adapter's power can be switched from here.
    virtual bool canSetPower() const = 0;
    virtual QList<BluetoothDevice> devices() const = 0;

    // Asks the adapter to power on or off; the outcome shows in the readings.
    virtual void setPowered(bool on) = 0;
    // Connects (or disconnects) the device with this address; `done` tells whether it worked.
    // False, with nothing started, when no device has that address.
    virtual bool setConnected(const QString& address, bool connect,
                              std::function<void(bool ok)> done) = 0;

signals:
    // A reading changed.
    void changed();
};

} // namespace platform
