#pragma once

#include "platform/login_items.h"

namespace platform {

// Login items as the desktop's autostart entries: `<identifier>.desktop` in the autostart
// folder ($XDG_CONFIG_HOME/autostart), whose Exec line starts the program's executable.
class XdgAutostartLoginItems final : public LoginItems {
public:
    // An empty identifier or executable path makes the program impossible to register.
    XdgAutostartLoginItems(QString autostartFolder, QString identifier, QString name,
                           QString executablePath);

    // The autostart folder of the current user.
    static QString defaultFolder();

    LoginItemStatus status() const override;
    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;

    QString entryPath() const;
    // The entry's text.
    QString entry() const;
    // One argument of an Exec line, quoted when it needs it (desktop entry rules).
    static QString quotedExecArgument(const QString& argument);

private:
    QString folder_;
    QString identifier_;
    QString name_;
    QString executablePath_;
};

} // namespace platform
