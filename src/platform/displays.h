#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

namespace platform {

// One connected screen, as the system's screen list gives it. Frames are in the screen space:
// origin at the bottom-left corner of the primary display, y up, in points.
struct Display {
    QRectF frame;
    // The frame without the menu bar and the system's panels.
    QRectF visibleFrame;
    // "NSScreenNumber" of the screen's device description; nothing when it is missing.
    std::optional<quint32> number;
    QString name;
    // What tells the display apart where the system keeps no identifier of its own for it: on
    // Linux the monitor's size and place in device pixels, as X11 writes a geometry
    // ("1920x1080+0+0"). Empty where the backend has nothing better than the number.
    QString placement;
    double scale = 1; // device pixels per point
    bool builtIn = false;
    bool operator==(const Display&) const = default;
};

// The connected screens. Main thread.
class Displays : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(Displays)

    // In the system's order: the primary display first. Empty without any screen.
    virtual QList<Display> screens() const = 0;
    // The screen of the key window (the system's main screen), or nothing without screens.
    virtual std::optional<Display> mainScreen() const = 0;
    // The main display's identifier.
    virtual quint32 mainDisplayID() const = 0;
    // Whether every panel, the suite's own taskbar included, reserves its band with the desktop,
    // so that the visible frames already leave it out. On the Mac they leave out only the menu
    // bar and the Dock: the window layer keeps the taskbar's band itself.
    virtual bool visibleFramesHoldPanels() const { return false; }

signals:
    // Screens came, went, moved or changed size.
    void screensChanged();
};

} // namespace platform
