#pragma once

#include <QList>
#include <QSizeF>
#include <QtGlobal>

#include <optional>

// One connected screen.
struct ScreenInfo {
    // The display identifier of the screen's device description; nothing when it is missing
    // or not a number.
    std::optional<quint32> number;
    QSizeF size; // in points
    double scale = 1;
};

// The connected screens, in the system's order, from the platform's displays; tests install a
// fake. Main thread only.
class Screens {
public:
    Screens() = default;
    virtual ~Screens() = default;
    Q_DISABLE_COPY_MOVE(Screens)

    // The installed instance, else the stand-in.
    static Screens& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(Screens* instance);

    virtual QList<ScreenInfo> list();
    // The main display's identifier.
    virtual quint32 mainDisplay();
    // Whether the display is built into the machine.
    virtual bool isBuiltIn(quint32 display);
};
