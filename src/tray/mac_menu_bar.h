#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Turns the system's automatic hiding of the menu bar on while the settings ask for it (the
// master switch and "hide the system menu bar"), and gives the user's own value back when
// they stop asking and when the program quits. The user's value is kept under
// "MacMenuBarWasHidden" in the program's defaults while the change is in force, so a run after
// a crash still gives it back. The change goes through the system's script runner; one that
// fails is logged, and not tried again until the settings change. A give-back that fails
// keeps the user's value, for the quit or the next run to give back. Main thread.
class MacMenuBar : public QObject {
    Q_OBJECT
public:
    static constexpr const char* wasHiddenKey = "MacMenuBarWasHidden";
    static constexpr const char* scriptTool = "/usr/bin/osascript";

    // The installed one, else the program's own.
    static MacMenuBar& shared();
    // Makes `instance` the shared one (null: the program's own again); the caller keeps it.
    static void install(MacMenuBar* instance);

    MacMenuBar() = default;
    ~MacMenuBar() override;
    Q_DISABLE_COPY_MOVE(MacMenuBar)

    // Brings the system setting in line with the settings: at launch, on settings changes and
    // after a wake.
    virtual void apply();
    // Gives the remembered value back; with `wait`, returns once the change has run (quitting).
    virtual void restore(bool wait);

    // The script that sets the automatic hiding.
    static QString script(bool hidden);
    // The system's value: true only when it reads as a Boolean true.
    static bool systemHides();

private:
    // Runs the change; `done` gets whether it succeeded, on the main thread.
    void set(bool hidden, bool wait, std::function<void(bool)> done);
    // Restores, then reports whether the remembered value is back (or there was none).
    void restore(bool wait, std::function<void(bool)> done);

    // The state the last apply asked for; empty until the first.
    std::optional<bool> applied_;
};
