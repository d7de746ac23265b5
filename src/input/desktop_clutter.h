#pragma once

#include <QtGlobal>

#include <functional>

class QObject;

// Whether the file manager draws icons on the desktop, read from its preference "CreateDesktop"
// and switched through the "defaults" tool and a restart of the file manager. Main thread only;
// the tools run on the shell's queue.
class DesktopClutter {
public:
    DesktopClutter() = default;
    virtual ~DesktopClutter() = default;
    Q_DISABLE_COPY_MOVE(DesktopClutter)

    // The installed instance, else the program's own.
    static DesktopClutter& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(DesktopClutter* instance);

    // True when the file manager's "CreateDesktop" is false; false when it is true, missing or
    // not a Boolean.
    virtual bool hidden();
    // Hides or shows the desktop icons; nothing when they already are as asked.
    virtual void setHidden(bool hidden);
    // The same, then `done` on the main thread once both tools have ended (whatever their
    // results), unless `context` is gone by then; nothing runs when they already are as asked.
    void setHiddenThen(bool hidden, QObject* context, std::function<void()> done);
};
