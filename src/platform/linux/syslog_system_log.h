#pragma once

#include "platform/system_log.h"

namespace platform {

// The system log through syslog(3); the journal collects it where systemd runs.
class SyslogSystemLog final : public SystemLog {
public:
    SyslogSystemLog();
    void write(Type type, const QString& subsystem, const QString& category,
               const QString& message) override;
};

} // namespace platform
