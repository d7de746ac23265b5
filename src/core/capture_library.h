#pragma once

#include <QStringList>
#include <QtGlobal>

// The screenshot history: the seam through which the shell's menus, its routes and the tray's
// recent captures reach the screenshots' library. Until one is installed, the stand-in logs
// "Screenshot library: not available yet" on `show` and holds no picture. Main thread only.
class CaptureLibrary {
public:
    CaptureLibrary() = default;
    virtual ~CaptureLibrary() = default;
    Q_DISABLE_COPY_MOVE(CaptureLibrary)

    // The installed instance, else the stand-in.
    static CaptureLibrary& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(CaptureLibrary* instance);

    // Opens or brings forward the library's window.
    virtual void show();
    // The pictures' paths, newest first.
    virtual QStringList items() const { return {}; }
    // Lists the library's folder again (after its files were written behind its back).
    virtual void reload() {}
};
