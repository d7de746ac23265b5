#pragma once

#include "platform/bluetooth.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QVariantMap>

#include <memory>

class QDBusServiceWatcher;

namespace platform {

// How long BlueZ is waited for.
struct BluezTimeOuts {
    int callMs = 5000;     // every plain call
    int connectMs = 30000; // Connect and Disconnect, which wait for the device
};

// The Bluetooth adapter as BlueZ on the system bus drives it: the first org.bluez.Adapter1
// with its Powered switch, and the org.bluez.Device1 objects (Address, Alias or Name, Class,
// Icon, Paired, Connected) its object manager lists. Changes follow InterfacesAdded,
// InterfacesRemoved, PropertiesChanged and the service coming and going; connecting is the
// device's Connect or Disconnect. Every call is asynchronous with a time-out. Without BlueZ
// or an adapter, there is nothing to drive.
class BluezBluetooth final : public Bluetooth {
    Q_OBJECT
public:
    using TimeOuts = BluezTimeOuts;

    explicit BluezBluetooth(const QDBusConnection& systemBus, TimeOuts timeOuts = {},
                            QObject* parent = nullptr);
    ~BluezBluetooth() override;

    bool isAvailable() const override { return !adapter_.isEmpty(); }
    bool isPowered() const override { return isAvailable() && powered_; }
    bool canSetPower() const override { return isAvailable(); }
    QList<BluetoothDevice> devices() const override;

    void setPowered(bool on) override;
    bool setConnected(const QString& address, bool connect,
                      std::function<void(bool ok)> done) override;

    // A device's reading from its Device1 properties, merged into `device`.
    static void apply(BluetoothDevice& device, const QVariantMap& properties);

private slots:
    void interfacesAdded(const QDBusMessage& message);
    void interfacesRemoved(const QDBusMessage& message);
    void propertiesChanged(const QDBusMessage& message);

private:
    void readAll();
    void forget();
    void add(const QString& path, const QMap<QString, QVariantMap>& interfaces);

    QDBusConnection bus_;
    TimeOuts timeOuts_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    QString adapter_;
    bool powered_ = false;
    QMap<QString, BluetoothDevice> devices_; // object path -> reading
    quint64 generation_ = 0;
};

} // namespace platform
