#pragma once

#include "platform/displays.h"

#include <QRect>

#include <functional>
#include <optional>

namespace platform {

// The screens Qt reports, in the system's screen space (the primary screen first, its
// bottom-left corner at the origin, y up). Without a graphical application (or without any
// screen) the list is empty, which it says once in the log. Identifiers are the screens'
// places in Qt's list counted from 1 (X11 has no stable number for a screen); the main screen
// is the primary one. What tells a monitor apart across connections is its size and place (its
// `placement`), the same whichever order the monitors are listed in.
//
// A work area (the X11 window manager's, without the bands panels reserve on each monitor) is
// each screen's visible frame in place of Qt's, where Qt's pixels are the display's (scale 1).
// Panels reserve their bands with the desktop here, so the visible frames hold them all.
class QtDisplays final : public Displays {
    Q_OBJECT
public:
    // The part of a screen's geometry that panels leave free, both in Qt's space (y down from
    // the primary screen's top-left corner); nothing: Qt's available geometry.
    using WorkArea = std::function<std::optional<QRect>(const QRect& screen)>;

    explicit QtDisplays(WorkArea workArea = {}, QObject* parent = nullptr);

    // The work area changed.
    void workAreaChanged() { emit screensChanged(); }

    // A monitor's placement from its geometry in Qt's space and its device pixel ratio:
    // "<width>x<height>+<x>+<y>" in device pixels, as X11 writes a geometry.
    static QString placementOf(const QRect& geometry, double scale);

    QList<Display> screens() const override;
    std::optional<Display> mainScreen() const override;
    quint32 mainDisplayID() const override { return 1; }
    bool visibleFramesHoldPanels() const override { return true; }

private:
    void watch();

    WorkArea workArea_;
};

} // namespace platform
