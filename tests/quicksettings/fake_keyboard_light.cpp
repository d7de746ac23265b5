// A fake UPower keyboard backlight (/org/freedesktop/UPower/KbdBacklight, 3 steps, at 1) on
// the bus named by DBUS_SYSTEM_BUS_ADDRESS, for using the keyboard light's slider and page by
// hand on a private bus:
//   DBUS_SYSTEM_BUS_ADDRESS=unix:path=... fake_keyboard_light
// Each level set is written to standard output.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTextStream>

namespace {

// Answers by member name alone, whatever interface the caller gives. Calls arrive through
// handleMessage without any declared slots, and the level set last is what the next GetBrightness
// returns.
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
            // Stored before the reply goes out, so a caller that reads the level after its Set
            // returns gets the new one. An argument that isn't a number reads as 0.
            value_ = message.arguments()[0].toInt();
            // Flushed so that each level shows at once even when the output is a pipe.
            QTextStream(stdout) << "SetBrightness " << value_ << "\n" << Qt::flush;
            connection.send(message.createReply());
        } else
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
        // True tells Qt that the call has been dealt with. Unknown members have had their error
        // reply above, so Qt must not add its own.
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
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("fake-upower"));
    FakeUPowerKeyboard keyboard;
    // A failed connection ends up here too, because registerService then returns false.
    if (!bus.registerService(QStringLiteral("org.freedesktop.UPower")) ||
        !bus.registerVirtualObject(QStringLiteral("/org/freedesktop/UPower/KbdBacklight"),
                                   &keyboard)) {
        QTextStream(stderr) << "the service's name is taken\n";
        return 1;
    }
    // Printed after both registrations have succeeded. Calls are answered once exec runs the event
    // loop.
    QTextStream(stdout) << "serving\n" << Qt::flush;
    return application.exec();
}
