#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QWindow;

// The process-wide register of the program's own windows kept out of screen recordings (the
// control bar, the countdown, the questions, the camera bubble...). A window is known by its
// window-system number: on X11 a Qt window's id is the X window's number, which the screen
// stream keeps out of its frames. The owners hide and unhide on the main thread; readers on any
// thread take a copy of the set.
class RecordingPrivacy final : public QObject {
    Q_OBJECT
public:
    // The one register; it starts empty and lives as long as the process.
    static RecordingPrivacy& shared();

    // Registers the window; one that has no number yet (never shown) is left alone. A change
    // emits `changed` on the caller's thread once the register is updated.
    static void hide(const QWindow* window);
    static void unhide(const QWindow* window);
    // The same by number; 0 and numbers beyond 32 bits are no window.
    static void hide(quint64 number);
    static void unhide(quint64 number);
    static QSet<quint32> hiddenWindows();

signals:
    // After each real change of the register, never before it.
    void changed();

private:
    RecordingPrivacy() = default;
};

// The user's list of applications hidden from recordings, edited without writing the settings.
namespace RecordingExcludedApps {
// The list with the identifier appended, unless it is empty or already there (exact case).
QStringList adding(const QString& bundleID, const QStringList& list);
// The list without every occurrence of the identifier (exact case).
QStringList removing(const QString& bundleID, const QStringList& list);
} // namespace RecordingExcludedApps
