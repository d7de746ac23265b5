// A fake NetworkManager and a fake BlueZ on the bus named by DBUS_SYSTEM_BUS_ADDRESS, for
// using the quick settings' radio pages by hand on a private bus:
//   DBUS_SYSTEM_BUS_ADDRESS=unix:path=... fake_radios
// The networks "Home" (remembered), "Café" (open) and "Studio" (secured) are in range, with a
// hidden one; a paired headset and a connected mouse are known.
#include "fake_radios.h"

#include <QCoreApplication>
#include <QTextStream>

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
                           QStringLiteral("/"))) {
        QTextStream(stderr) << "the services' names are taken\n";
        return 1;
    }
    QTextStream(stdout) << "serving\n" << Qt::flush;
    return application.exec();
}
