#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// What the machine and the system say about themselves: the machine's model, the system's
// version, the user's languages and login name. Each answer is read when asked.
class SystemInfo {
public:
    SystemInfo() = default;
    SystemInfo(const SystemInfo&) = delete;
    SystemInfo& operator=(const SystemInfo&) = delete;
    virtual ~SystemInfo() = default;

    // The machine's model ("MacBookPro18,3"...); none when the machine does not tell.
    virtual std::optional<QString> model() const = 0;
    // The system's version as a person reads it ("14.2"...); empty when unknown.
    virtual QString systemVersion() const = 0;
    // The user's preferred languages as BCP-47 tags ("fr-FR", "en"...), the most preferred
    // first; empty when the system names none.
    virtual QStringList preferredLanguages() const = 0;
    // The short name the user logged in with; empty when unknown.
    virtual QString loginName() const = 0;
};

} // namespace platform
