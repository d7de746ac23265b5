#pragma once

#include <QtGlobal>

// The clipboard history panel. Until the feature exists, the stand-in logs "Clipboard history: not
// available yet" and answers with nothing. Main thread only.
class ClipboardController {
public:
    ClipboardController() = default;
    virtual ~ClipboardController() = default;
    Q_DISABLE_COPY_MOVE(ClipboardController)

    // The installed instance, else the stand-in.
    static ClipboardController& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(ClipboardController* instance);

    virtual void toggle();
};
