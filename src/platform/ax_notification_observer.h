#pragma once

#include "platform/accessibility.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <mutex>

namespace platform {

// An observer of one program that keeps the list of (element, notification) it was asked for;
// a backend hands it every notification of that program and it passes on the registered ones.
// A notification registered on the program itself (handle 0) covers all its elements.
class AXNotificationObserver final : public AXObserver {
    Q_OBJECT
public:
    // `delivery`: Qt::DirectConnection to emit on the caller's thread, Qt::QueuedConnection to
    // emit later on the observer's thread.
    AXNotificationObserver(qint64 pid, Qt::ConnectionType delivery);

    AXError addNotification(const AXElement& element, const QString& notification) override;
    AXError removeNotification(const AXElement& element, const QString& notification) override;
    // Notifications the program will not register on its own element (handle 0).
    void setRefusedOnApplication(QStringList notifications);
    // Any thread.
    void deliver(qint64 pid, quint64 handle, const QString& notification);

private:
    const qint64 pid_;
    const Qt::ConnectionType delivery_;
    std::mutex mutex_;
    QList<QPair<quint64, QString>> registrations_;
    QStringList refused_;
};

} // namespace platform
