/*
 * Answers questions about the machine from plain fields that start as a fixed Mac and can be
 * replaced one by one. Nothing is read from the real system, so results do not depend on where the
 * tests run. There is no lock and no change signal: a new value is seen by the next call.
 */
#pragma once

#include "platform/system_info.h"

namespace platform {

// The simulated machine's facts, as a test sets them.
class SimSystemInfo final : public SystemInfo {
public:
    QString systemName() const override { return systemName_; }
    QString systemVersion() const override { return systemVersion_; }
    QString machineKind() const override
    {
        // Follows the Mac flag alone. Clearing the flag changes this text and the answer below,
        // but not the system name, model or processor, which a test has to set itself.
        return mac_ ? QStringLiteral("Mac") : QStringLiteral("Machine");
    }
    bool isMac() const override { return mac_; }
    std::optional<QString> model() const override { return model_; }
    QString processorKind() const override { return processorKind_; }
    QStringList preferredLanguages() const override { return preferredLanguages_; }
    QString loginName() const override { return loginName_; }
    QString loginShell() const override { return loginShell_; }

    // Scripting.
    void setSystemName(QString name) { systemName_ = std::move(name); }
    void setSystemVersion(QString version) { systemVersion_ = std::move(version); }
    // Passing no value makes the machine one whose model is unknown, which differs from an empty
    // text.
    void setModel(std::optional<QString> model) { model_ = std::move(model); }
    void setProcessorKind(QString kind) { processorKind_ = std::move(kind); }
    void setPreferredLanguages(QStringList languages)
    {
        preferredLanguages_ = std::move(languages);
    }
    void setLoginName(QString name) { loginName_ = std::move(name); }
    void setLoginShell(QString shell) { loginShell_ = std::move(shell); }
    // The Mac at first; otherwise a machine of no such kind, whose texts name its own things.
    void setMac(bool mac) { mac_ = mac; }

private:
    QString systemName_ = QStringLiteral("macOS");
    QString systemVersion_ = QStringLiteral("14.0");
    std::optional<QString> model_ = QStringLiteral("SimMachine1,1");
    QString processorKind_ = QStringLiteral("Apple Silicon");
    // Braces around one text make a list with a single language in it.
    QStringList preferredLanguages_{QStringLiteral("en-US")};
    QString loginName_ = QStringLiteral("tester");
    QString loginShell_ = QStringLiteral("/bin/zsh");
    bool mac_ = true;
};

} // namespace platform
