#pragma once

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

namespace testing_support {

// A private session bus for one test, torn down after it.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        process_.setProgram(daemon);
        process_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
        process_.start();
        if (!process_.waitForStarted(5000))
            return;
        QByteArray line;
        QDeadlineTimer deadline(10000);
        // The whole deadline is waited for: a loaded machine may take more than a second to
        // start the daemon.
        while (!line.contains('\n') && !deadline.hasExpired() &&
               process_.waitForReadyRead(int(deadline.remainingTime())))
            line += process_.readAllStandardOutput();
        address_ = QString::fromUtf8(line).trimmed();
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("tavelin-test-bus"));
        process_.kill();
        process_.waitForFinished(5000);
    }
    const QString& address() const { return address_; }
    // Ends the bus daemon now: every connection to it drops.
    void kill()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    QDBusConnection connect() const
    {
        return QDBusConnection::connectToBus(address_, QStringLiteral("tavelin-test-bus"));
    }

private:
    QProcess process_;
    QString address_;
};

} // namespace testing_support
