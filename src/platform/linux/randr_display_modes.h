#pragma once

#include "platform/display_services.h"
#include "platform/linux/x11_connection.h"

#include <QByteArray>

namespace platform {

// The displays' modes through the X server's RandR extension: a display is the RandR output of
// the same name (the screen's name under X11), else the one whose CRTC has its placement. Its
// modes are the output's, each with its refresh rate from the mode's timings; the current one is
// its CRTC's. Applying sets the CRTC to the mode at the same place and rotation, widening the
// screen first when the mode would stand out of it. The X server keeps the mode until it ends:
// nothing is stored for the next session. Main thread.
class RandrDisplayModes final : public DisplayModes {
public:
    // `display` empty: $DISPLAY. Connects at the first use.
    explicit RandrDisplayModes(QByteArray display = {});
    ~RandrDisplayModes() override;

    QList<DisplayMode> modes(const Display& display) override;
    std::optional<DisplayMode> currentMode(const Display& display) override;
    bool apply(const Display& display, const DisplayMode& mode) override;

private:
    struct Found;
    bool connect();
    std::optional<Found> find(const Display& display);

    QByteArray displayName_;
    bool tried_ = false;
    X11Connection x11_;
};

} // namespace platform
