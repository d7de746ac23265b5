#pragma once

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace testing_support {

// A private session bus for one test, torn down after it. Only this user may connect, or, with
// `everyUser`, any user (a test running as root whose programs run as another user).
class PrivateBus {
public:
    explicit PrivateBus(bool everyUser = false)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        process_.setProgram(daemon);
        QStringList arguments{QStringLiteral("--session"), QStringLiteral("--nofork"),
                              QStringLiteral("--print-address=1")};
        if (everyUser) {
            if (!config_.open())
                return;
            config_.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
            config_.flush();
            arguments[0] = QStringLiteral("--config-file=") + config_.fileName();
        }
        process_.setArguments(arguments);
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
    QTemporaryFile config_;
    QProcess process_;
    QString address_;
};

} // namespace testing_support
