/*
 * Turns the adapter's state into a sorted list of paired devices and passes power and connection
 * requests back to it. State is read in refresh(), which runs on the adapter's change signal and
 * again a fixed time after a power request or a finished connection attempt, so the list shows
 * what the adapter reports and not what was asked for. A connection attempt also sets busy_, which
 * is cleared together with the delayed re-read, when a failure text may be stored. A row's symbol
 * comes from its name first, then from its class of device or an icon name mapped to one.
 */
#include "quicksettings/bluetooth_model.h"

#include "platform/bluetooth.h"
#include "platform/scheduler.h"

#include <QCollator>
#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <chrono>

namespace {

// The classes the system's icon names stand for, for devices that give no class of device.
struct IconClass {
    const char* prefix;
    quint32 major;
    quint32 minor;
};
// The first prefix that starts the icon name decides. "audio-headset" gives 4 and 0, so
// headphones; "input-gaming" gives minor 0x02, which has neither the keyboard bit 0x10 nor the
// pointing bit 0x20, so symbol() ends at the game controller.
constexpr IconClass iconClasses[] = {
    {"audio-", 4, 0},          {"input-keyboard", 5, 0x10}, {"input-mouse", 5, 0x20},
    {"input-tablet", 5, 0x20}, {"input-gaming", 5, 0x02},   {"phone", 2, 0},
    {"computer", 1, 0},
};

} // namespace

BluetoothModel::BluetoothModel(platform::Bluetooth& bluetooth, platform::Scheduler& scheduler,
                               QObject* parent)
    : QObject(parent), bluetooth_(bluetooth), scheduler_(scheduler)
{
    // The system reports changes as they happen, so the list follows them.
    connect(&bluetooth_, &platform::Bluetooth::changed, this, &BluetoothModel::refresh);
}

bool BluetoothModel::isAvailable() const
{
    return bluetooth_.isAvailable();
}

bool BluetoothModel::canSetPower() const
{
    return bluetooth_.canSetPower();
}

void BluetoothModel::refresh()
{
    QList<Device> devices;
    for (const platform::BluetoothDevice& device : bluetooth_.devices()) {
        if (!device.paired)
            continue;
        Device row;
        row.id = !device.address.isEmpty() ? device.address
                 : !device.name.isEmpty()  ? device.name
                                           : QUuid::createUuid().toString(QUuid::WithoutBraces);
        row.name = !device.name.isEmpty()      ? device.name
                   : !device.address.isEmpty() ? device.address
                                               : QStringLiteral("?");
        row.connected = device.connected;
        row.symbol = symbol(device);
        devices.append(row);
    }
    devices = ordered(std::move(devices));
    const bool powered = bluetooth_.isPowered();
    // Power and list are compared together and both stored before the signal, so a slot never sees
    // the new power with the old list, and an unchanged read stays silent.
    if (powered == powered_ && devices == devices_)
        return;
    powered_ = powered;
    devices_ = devices;
    emit changed();
}

QList<BluetoothModel::Device> BluetoothModel::ordered(QList<Device> devices)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // When just one of the two is connected, that alone decides; names are compared only within
    // the same state. The stable sort keeps the given order for names that collate as equal.
    std::stable_sort(devices.begin(), devices.end(), [&](const Device& a, const Device& b) {
        if (a.connected != b.connected)
            return a.connected;
        return collator.compare(a.name, b.name) < 0;
    });
    return devices;
}

void BluetoothModel::setPower(bool on)
{
    if (!bluetooth_.canSetPower())
        return;
    // powered_ is left alone here: it follows only when refresh() reads the adapter, so a refused
    // request doesn't show as done.
    bluetooth_.setPowered(on);
    scheduler_.after(std::chrono::milliseconds(powerRereadMs),
                     [self = QPointer<BluetoothModel>(this)] {
                         if (self)
                             self->refresh();
                     });
}

void BluetoothModel::toggle(const Device& device)
{
    const bool disconnect = device.connected;
    // The device is captured by value, since the caller's reference may point into devices_, which
    // a refresh replaces before this runs.
    auto done = [self = QPointer<BluetoothModel>(this), device, disconnect](bool ok) {
        if (!self)
            return;
        self->scheduler_.after(std::chrono::milliseconds(connectRereadMs), [self, device,
                                                                            disconnect, ok] {
            // Checked a second time because the model can be destroyed during the delay.
            if (!self)
                return;
            // Cleared before refresh(), whose own signal would otherwise still show the device as
            // busy.
            self->busy_.reset();
            self->refresh();
            // A device that went away meanwhile simply leaves the list.
            const bool stillThere =
                std::any_of(self->devices_.cbegin(), self->devices_.cend(),
                            [&](const Device& row) { return row.id == device.id; });
            if (!ok && stillThere)
                self->message_ =
                    disconnect
                        ? QCoreApplication::translate("BluetoothModel", "Couldn't disconnect %1.")
                              .arg(device.name)
                        : QCoreApplication::translate("BluetoothModel",
                                                      "Couldn't connect %1. Is it on and nearby?")
                              .arg(device.name);
            // Needed even after refresh(), which is silent when the list is the same, while busy_
            // and perhaps message_ have changed.
            emit self->changed();
        });
    };
    // A refused request leaves busy_ and the last message as they were.
    if (!bluetooth_.setConnected(device.id, !disconnect, done))
        return;
    busy_ = device.id;
    message_.reset();
    emit changed();
}

QString BluetoothModel::symbol(quint32 major, quint32 minor, const QString& name)
{
    const QString lower = name.toLower();
    // These name tests come before the class, so a device named "Ann's iPad" gets the tablet
    // symbol whatever class it reports.
    if (lower.contains(QLatin1String("airpods")))
        return QStringLiteral("airpods");
    if (lower.contains(QLatin1String("iphone")))
        return QStringLiteral("iphone");
    if (lower.contains(QLatin1String("ipad")))
        return QStringLiteral("ipad");
    if (major == 5) {
        // Both bits are masked, so 0x10 alone is a keyboard; a combined 0x30 fails here and is
        // drawn as a pointing device below.
        if ((minor & 0x30) == 0x10)
            return QStringLiteral("keyboard");
        if (minor & 0x20)
            return lower.contains(QLatin1String("trackpad"))
                       ? QStringLiteral("rectangle.and.hand.point.up.left")
                       : QStringLiteral("computermouse");
        return QStringLiteral("gamecontroller");
    }
    if (major == 4)
        return QStringLiteral("headphones");
    if (major == 2)
        return QStringLiteral("iphone");
    if (major == 1)
        return QStringLiteral("laptopcomputer");
    return QStringLiteral("dot.radiowaves.left.and.right");
}

QString BluetoothModel::symbol(const platform::BluetoothDevice& device)
{
    // The major class is in bits 8 to 12 and the minor in bits 2 to 7. For 0x540 the major is 5
    // and the minor 0x150 & 0x3f = 0x10, a keyboard.
    if (device.deviceClass)
        return symbol((*device.deviceClass >> 8) & 0x1f, (*device.deviceClass >> 2) & 0x3f,
                      device.name);
    for (const IconClass& entry : iconClasses)
        if (device.icon.startsWith(QLatin1String(entry.prefix)))
            return symbol(entry.major, entry.minor, device.name);
    return symbol(0, 0, device.name);
}
