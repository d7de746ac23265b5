#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

namespace platform {

// An XCB connection of a service's own to an X11 display, and its screen.
struct X11Connection {
    xcb_connection_t* connection = nullptr;
    int screenNumber = 0;
    xcb_screen_t* screen = nullptr;
};

// Opens the display named (empty: $DISPLAY). A display that cannot be opened gives no
// connection and one line in the log that says what `service` goes without.
X11Connection openX11Connection(const QByteArray& display, const char* withoutIt);

} // namespace platform
