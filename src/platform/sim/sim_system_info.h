#pragma once

#include "platform/system_info.h"

namespace platform {

// The simulated machine's facts, as a test sets them.
class SimSystemInfo final : public SystemInfo {
public:
    std::optional<QString> model() const override { return model_; }
    QString systemVersion() const override { return systemVersion_; }
    QStringList preferredLanguages() const override { return preferredLanguages_; }
    QString loginName() const override { return loginName_; }

    // Scripting.
    void setModel(std::optional<QString> model) { model_ = std::move(model); }
    void setSystemVersion(QString version) { systemVersion_ = std::move(version); }
    void setPreferredLanguages(QStringList languages)
    {
        preferredLanguages_ = std::move(languages);
    }
    void setLoginName(QString name) { loginName_ = std::move(name); }

private:
    std::optional<QString> model_ = QStringLiteral("SimMachine1,1");
    QString systemVersion_ = QStringLiteral("14.0");
    QStringList preferredLanguages_{QStringLiteral("en-US")};
    QString loginName_ = QStringLiteral("tester");
};

} // namespace platform
