#pragma once

#include "platform/system_info.h"

namespace platform {

// The machine's model from the firmware's product name (DMI), the distribution's pretty name as
// the system version, the languages of the system locale, and the login name from the user
// database (else $USER).
class LinuxSystemInfo final : public SystemInfo {
public:
    // `productNameFile` holds the machine's model; the firmware's by default.
    explicit LinuxSystemInfo(QString productNameFile = defaultProductNameFile());

    static QString defaultProductNameFile();

    std::optional<QString> model() const override;
    QString systemVersion() const override;
    QStringList preferredLanguages() const override;
    QString loginName() const override;

private:
    QString productNameFile_;
};

} // namespace platform
