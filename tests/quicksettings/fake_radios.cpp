// A fake NetworkManager, a fake BlueZ and a fake UPower keyboard backlight on the bus named by
// DBUS_SYSTEM_BUS_ADDRESS, for using the quick settings' radio and keyboard light pages by hand
// on a private bus:
//   DBUS_SYSTEM_BUS_ADDRESS=unix:path=... fake_radios
// The networks "Home" (remembered), "Café" (open) and "Studio" (secured) are in range, with a
// hidden one; a paired headset and a connected mouse are known; the keyboard light has 3 steps
// and is at 1, and each level set is written to standard output.
#include "fake_radios.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTextStream>

namespace {

class FakeUPowerKeyboard final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        if (member == QLatin1String("GetMaxBrightness"))
            connection.send(message.createReply(QVariant(qint32(3))));
        else if (member == QLatin1String("GetBrightness"))
            connection.send(message.createReply(QVariant(value_)));
        else if (member == QLatin1String("SetBrightness") && message.arguments().size() == 1) {
            value_ = message.arguments()[0].toInt();
            QTextStream(stdout) << "SetBrightness " << value_ << "\n" << Qt::flush;
            connection.send(message.createReply());
        } else
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
        return true;
    }

private:
    qint32 value_ = 1;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    if (address.isEmpty()) {
        QTextStream(stderr) << "DBUS_SYSTEM_BUS_ADDRESS names no bus\n";
        return 2;
    }
    QDBusConnection networkBus = QDBusConnection::connectToBus(address, "fake-network-manager");
    QDBusConnection bluetoothBus = QDBusConnection::connectToBus(address, "fake-bluez");
    QDBusConnection upowerBus = QDBusConnection::connectToBus(address, "fake-upower");
    FakeUPowerKeyboard keyboard;
    testing_support::FakeNetworkManager network;
    network.setPoints({{"Home", 82, true},
                       {"Home", 45, true},
                       {"Café", 64, false},
                       {"Studio", 38, true},
                       {"", 90, true}});
    network.addProfile("Home");
    testing_support::FakeBluez bluetooth;
    bluetooth.add({"00:11:22:33:44:55", "Studio Headset", 0x240404u, "audio-headset", true, false});
    bluetooth.add({"66:77:88:99:AA:BB", "Mouse", 0x002580u, "input-mouse", true, true});
    if (!network.serveOn(networkBus, testing_support::FakeNetworkManager::service,
                         testing_support::FakeNetworkManager::root) ||
        !bluetooth.serveOn(bluetoothBus, testing_support::FakeBluez::service,
                           QStringLiteral("/")) ||
        !upowerBus.registerService(QStringLiteral("org.freedesktop.UPower")) ||
        !upowerBus.registerVirtualObject(QStringLiteral("/org/freedesktop/UPower/KbdBacklight"),
                                         &keyboard)) {
        QTextStream(stderr) << "the services' names are taken\n";
        return 1;
    }
    QTextStream(stdout) << "serving\n" << Qt::flush;
    return application.exec();
}
