#pragma once

#include <QtGlobal>

class QWindow;

// Who hears that the markup editor's windows changed: the editor marks each window it makes
// and calls changed() each time one of them opens or closes, and the taskbar installs itself
// to bring its editor entry up to date. The stand-in hears nothing. Main thread only.
class MarkupWindowsWatch {
public:
    MarkupWindowsWatch() = default;
    virtual ~MarkupWindowsWatch() = default;
    Q_DISABLE_COPY_MOVE(MarkupWindowsWatch)

    // The installed instance, else the stand-in.
    static MarkupWindowsWatch& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(MarkupWindowsWatch* instance);

    virtual void changed();

    // The dynamic property (a bool, true) that marks an editor window among the program's own.
    static constexpr char property[] = "tavelinMarkupWindow";
    static void mark(QWindow& window);
    static bool isMarked(const QWindow& window);
};
