#pragma once

#include <QString>

namespace platform {

// The system's log (the Mac's unified log): one entry per message, with the writer's
// subsystem and category.
class SystemLog {
public:
    enum class Type { info, error };

    SystemLog() = default;
    SystemLog(const SystemLog&) = delete;
    SystemLog& operator=(const SystemLog&) = delete;
    virtual ~SystemLog() = default;

    // May be called from any thread.
    virtual void write(Type type, const QString& subsystem, const QString& category,
                       const QString& message) = 0;
};

} // namespace platform
