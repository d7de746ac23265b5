#pragma once

#include <QtGlobal>

// The system's alert sound and character viewer. Until the feature exists, the stand-in logs
// "System interface: not available yet" and answers with nothing. Main thread only.
class SystemUI {
public:
    SystemUI() = default;
    virtual ~SystemUI() = default;
    Q_DISABLE_COPY_MOVE(SystemUI)

    // The installed instance, else the stand-in.
    static SystemUI& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(SystemUI* instance);

    virtual void beep();
    virtual void orderFrontCharacterPalette();
};
