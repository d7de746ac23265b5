#pragma once

#include <QtGlobal>

// The screenshot library window. Until the feature exists, the stand-in logs "Screenshot library:
// not available yet" and answers with nothing. Main thread only.
class CaptureLibrary {
public:
    CaptureLibrary() = default;
    virtual ~CaptureLibrary() = default;
    Q_DISABLE_COPY_MOVE(CaptureLibrary)

    // The installed instance, else the stand-in.
    static CaptureLibrary& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(CaptureLibrary* instance);

    virtual void show();
};
