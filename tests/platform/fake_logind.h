#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QStringList>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace testing_support {

// One session as logind's ListSessions lists it: a(susso).
struct FakeLogindSession {
    QString id;
    uint user = 0;
    QString userName;
    QString seat;
    QDBusObjectPath path;
};

inline QDBusArgument& operator<<(QDBusArgument& argument, const FakeLogindSession& session)
{
    argument.beginStructure();
    argument << session.id << session.user << session.userName << session.seat << session.path;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument& operator>>(const QDBusArgument& argument, FakeLogindSession& session)
{
    argument.beginStructure();
    argument >> session.id >> session.user >> session.userName >> session.seat >> session.path;
    argument.endStructure();
    return argument;
}

} // namespace testing_support

Q_DECLARE_METATYPE(testing_support::FakeLogindSession)

namespace testing_support {

// logind's manager and its sessions for a private bus standing in for the system bus. Its
// Inhibit hands out one end of a pipe and keeps the other, so a test sees a lock held (the pipe
// open) and released (the pipe hung up); the lid's properties and the sessions' Active are
// scripted; Inhibit and Suspend are recorded with their arguments. Give it a thread of its own
// when the code under test calls it blocking from the test's thread.
class FakeLogind final : public QDBusVirtualObject {
public:
    struct Session {
        uint user = 0;
        QString seat;
        bool active = false;
    };

    FakeLogind()
    {
        qDBusRegisterMetaType<FakeLogindSession>();
        qDBusRegisterMetaType<QList<FakeLogindSession>>();
    }
    ~FakeLogind() override
    {
        for (int fd : lockEnds_)
            ::close(fd);
    }

    // Serves logind's objects on `connection` (a connection of its own); call before the fake
    // moves to its thread. The service's name is taken by claimName.
    bool serveOn(QDBusConnection connection)
    {
        return connection.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), this,
                                                QDBusConnection::SubPath);
    }
    static bool claimName(QDBusConnection connection)
    {
        return connection.registerService(QStringLiteral("org.freedesktop.login1"));
    }

    void setSessions(const QList<Session>& sessions)
    {
        QMutexLocker lock(&mutex_);
        sessions_ = sessions;
    }
    void setActive(int session, bool active)
    {
        QMutexLocker lock(&mutex_);
        sessions_[session].active = active;
    }
    void setInhibitRefused(bool refused)
    {
        QMutexLocker lock(&mutex_);
        inhibitRefused_ = refused;
    }
    void setLid(bool closed, bool docked, const QString& action, const QString& onExternalPower)
    {
        QMutexLocker lock(&mutex_);
        lid_ = {{QStringLiteral("LidClosed"), closed},
                {QStringLiteral("Docked"), docked},
                {QStringLiteral("HandleLidSwitch"), action},
                {QStringLiteral("HandleLidSwitchExternalPower"), onExternalPower},
                {QStringLiteral("IdleHint"), false}};
    }
    // "Inhibit <what> <who> <why> <mode>" and "Suspend <interactive>", in order.
    QStringList calls() const
    {
        QMutexLocker lock(&mutex_);
        return calls_;
    }
    int locksHandedOut() const
    {
        QMutexLocker lock(&mutex_);
        return int(lockEnds_.size());
    }
    // How many locks handed out are still held by their takers.
    int locksHeld() const
    {
        QMutexLocker lock(&mutex_);
        int held = 0;
        for (int fd : lockEnds_) {
            pollfd end{fd, POLLIN, 0};
            if (::poll(&end, 1, 0) == 0)
                ++held;
        }
        return held;
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker lock(&mutex_);
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        if (member == QLatin1String("ListSessions")) {
            QList<FakeLogindSession> listed;
            for (int i = 0; i < sessions_.size(); ++i) {
                listed.append({QString::number(i + 1), sessions_[i].user, QStringLiteral("someone"),
                               sessions_[i].seat, QDBusObjectPath(sessionPath(i))});
            }
            connection.send(message.createReply(QVariant::fromValue(listed)));
            return true;
        }
        if (member == QLatin1String("Get") && arguments.size() == 2 &&
            arguments[1].toString() == QLatin1String("Active")) {
            for (int i = 0; i < sessions_.size(); ++i) {
                if (message.path() == sessionPath(i)) {
                    connection.send(message.createReply(
                        QVariant::fromValue(QDBusVariant(sessions_[i].active))));
                    return true;
                }
            }
        }
        if (member == QLatin1String("GetAll") && message.path() == "/org/freedesktop/login1") {
            connection.send(message.createReply(QVariant(lid_)));
            return true;
        }
        if (member == QLatin1String("Inhibit")) {
            QStringList call{member};
            for (const QVariant& argument : arguments)
                call << argument.toString();
            calls_.append(call.join(' '));
            if (inhibitRefused_) {
                connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                    QStringLiteral("Permission denied")));
                return true;
            }
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0)
                return false;
            lockEnds_.append(ends[0]);
            connection.send(
                message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
            ::close(ends[1]);
            return true;
        }
        if (member == QLatin1String("Suspend")) {
            calls_.append(QStringLiteral("Suspend ") + arguments.value(0).toString());
            connection.send(message.createReply());
            return true;
        }
        connection.send(message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
        return true;
    }

private:
    static QString sessionPath(int index)
    {
        return QStringLiteral("/org/freedesktop/login1/session/_3%1").arg(index + 1);
    }

    mutable QMutex mutex_;
    QList<Session> sessions_;
    bool inhibitRefused_ = false;
    QVariantMap lid_ = {{QStringLiteral("LidClosed"), false},
                        {QStringLiteral("Docked"), false},
                        {QStringLiteral("HandleLidSwitch"), QStringLiteral("suspend")},
                        {QStringLiteral("HandleLidSwitchExternalPower"), QString()}};
    QStringList calls_;
    QList<int> lockEnds_;
};

} // namespace testing_support
