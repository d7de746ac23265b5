#include "platform/linux/syslog_system_log.h"

#include <syslog.h>

namespace platform {

SyslogSystemLog::SyslogSystemLog()
{
    // The identity must outlive every syslog call; a string literal does.
    ::openlog("tavelin", LOG_PID, LOG_USER);
}

void SyslogSystemLog::write(Type type, const QString& subsystem, const QString& category,
                            const QString& message)
{
    const QByteArray line =
        (QLatin1Char('[') + subsystem + QLatin1Char(':') + category + QLatin1String("] ") + message)
            .toUtf8();
    ::syslog(type == Type::error ? LOG_ERR : LOG_INFO, "%s", line.constData());
}

} // namespace platform
