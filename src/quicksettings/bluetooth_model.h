#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace platform {
class Bluetooth;
class Scheduler;
struct BluetoothDevice;
} // namespace platform

// The state behind the quick settings' Bluetooth page: whether the adapter is powered, the
// paired devices with their connection state, which one is being connected or disconnected,
// and the last failure. Device names are outside input, shown as plain text. Main thread.
class BluetoothModel final : public QObject {
    Q_OBJECT
public:
    struct Device {
        QString id;   // the address; else the name; else a fresh random identifier
        QString name; // the name; else the address; else "?"
        bool connected = false;
        QString symbol; // the symbol drawn for it (symbol())

        bool operator==(const Device&) const = default;
    };

    // The delays of the re-reads after a power change and after a connection attempt.
    static constexpr int powerRereadMs = 1000;
    static constexpr int connectRereadMs = 800;

    BluetoothModel(platform::Bluetooth& bluetooth, platform::Scheduler& scheduler,
                   QObject* parent = nullptr);

    // There is an adapter; without one the tile and the page are hidden.
    bool isAvailable() const;
    bool powered() const { return powered_; }
    const QList<Device>& devices() const { return devices_; }
    const std::optional<QString>& busy() const { return busy_; }
    const std::optional<QString>& message() const { return message_; }
    // The adapter's power can be switched here; the page offers its switch only then.
    bool canSetPower() const;

    // Reads the power and the paired devices again.
    void refresh();
    // Asks for the power; reads it back 1 s later. Nothing without the power switch.
    void setPower(bool on);
    // Disconnects a connected device, connects one that is not; nothing for a device the
    // adapter does not know (any more).
    void toggle(const Device& device);

    // The symbol for a device of this major and minor class (the minor field shifted down,
    // so a peripheral's keyboard and pointing bits are 0x10 and 0x20) and name.
    static QString symbol(quint32 major, quint32 minor, const QString& name);
    // The symbol for a device as the system describes it: by its class of device when it has
    // one, else by the system's icon name, else by its name alone.
    static QString symbol(const platform::BluetoothDevice& device);
    // Connected first, then by name (localized, without regard to case), else as given.
    static QList<Device> ordered(QList<Device> devices);

signals:
    void changed();

private:
    platform::Bluetooth& bluetooth_;
    platform::Scheduler& scheduler_;
    bool powered_ = false;
    QList<Device> devices_;
    std::optional<QString> busy_;
    std::optional<QString> message_;
};
