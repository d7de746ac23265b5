#pragma once

#include "platform/system_log.h"

#include <QList>

#include <mutex>

namespace platform {

// Keeps every entry for tests to read.
class SimSystemLog final : public SystemLog {
public:
    struct Entry {
        Type type;
        QString subsystem;
        QString category;
        QString message;
    };

    void write(Type type, const QString& subsystem, const QString& category,
               const QString& message) override;
    QList<Entry> entries() const;
    QStringList messages() const;
    // The messages written as errors, in order.
    QStringList errors() const;

private:
    mutable std::mutex mutex_;
    QList<Entry> entries_;
};

} // namespace platform
