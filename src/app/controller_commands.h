#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The application controller's commands that actions and routes call. Until the feature exists, the
// stand-in logs "Application controller: not available yet" and answers with nothing. Main thread
// only.
class ControllerCommands {
public:
    ControllerCommands() = default;
    virtual ~ControllerCommands() = default;
    Q_DISABLE_COPY_MOVE(ControllerCommands)

    // The installed instance, else the stand-in.
    static ControllerCommands& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(ControllerCommands* instance);

    virtual void setWindowsMode(bool on, bool toast);
    virtual void showSettings(const std::optional<QString>& section);
    virtual void setOpenedByLink(bool opened);
    // Asks the application to quit; a running recording may delay or refuse it.
    virtual void terminate();
};
