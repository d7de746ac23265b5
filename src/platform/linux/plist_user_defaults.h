#pragma once

#include "platform/user_defaults.h"

namespace platform {

// User defaults stored as one binary property-list file per domain, "<folder>/<domain>.plist",
// each written atomically. Every read goes to the file, so domains written by other programs
// of the suite are seen at once.
class PlistUserDefaults final : public UserDefaults {
public:
    PlistUserDefaults(QString folder, QString standardDomain);

    std::optional<QVariantMap> persistentDomain(const QString& name) const override;
    bool setPersistentDomain(const QVariantMap& values, const QString& name) override;
    bool removePersistentDomain(const QString& name) override;

    QString fileForDomain(const QString& name) const;

private:
    QString folder_;
};

} // namespace platform
