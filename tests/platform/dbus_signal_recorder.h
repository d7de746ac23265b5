#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>

namespace testing_support {

// Keeps the bus signals it is connected to, in order of arrival.
class DBusSignalRecorder final : public QObject {
    Q_OBJECT
public:
    // Records the signal `name` of `interface` from any sender on `connection`.
    bool listen(QDBusConnection connection, const QString& interface, const QString& name)
    {
        return connection.connect(QString(), QString(), interface, name, this,
                                  SLOT(record(QDBusMessage)));
    }
    QList<QDBusMessage> messages;

public slots:
    void record(const QDBusMessage& message) { messages.append(message); }
};

} // namespace testing_support
