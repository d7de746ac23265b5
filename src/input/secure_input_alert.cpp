/*
 * Words the warning from two fields: canRestart chooses between advice to restart the named
 * application and advice to lock and unlock the Mac, and the button switches with it.
 */
#include "input/secure_input_alert.h"

QString SecureInputAlert::title() const
{
    return tr("%1 is blocking your keyboard").arg(appName);
}

QString SecureInputAlert::message() const
{
    // %1 stands twice in this text; the single arg() call fills both places.
    if (canRestart)
        return tr("%1 kept the keyboard in secure mode, the protection macOS turns on while you "
                  "type a password, and didn't turn it off. Until that mode ends, no app sees "
                  "your keys: Tavelin's shortcuts (Ctrl+C, Ctrl+V, Alt+Tab…) are paused. "
                  "Restarting %1 fixes it.")
            .arg(appName);
    return tr("macOS kept the keyboard in secure mode after a password. Until that mode ends, no "
              "app sees your keys: Tavelin's shortcuts (Ctrl+C, Ctrl+V, Alt+Tab…) are paused. "
              "Lock your Mac (⌃⌘Q), then unlock it: that fixes it.");
}

QString SecureInputAlert::mainButton() const
{
    return canRestart ? tr("Restart %1").arg(appName) : tr("OK");
}
