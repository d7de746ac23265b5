#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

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

// Owns a reply (or anything else) XCB allocated with malloc.
template <typename T> std::unique_ptr<T, decltype(&std::free)> x11Reply(T* pointer)
{
    return {pointer, &std::free};
}

// The top-level window that holds `window`: the window manager's frame around a client is the
// child of the root that holds it. XCB_NONE when the window is gone.
xcb_window_t topLevelWindow(xcb_connection_t* connection, xcb_window_t window);
// The pixmap a background setter published on the root under `atom` (_XROOTPMAP_ID,
// ESETROOT_PMAP_ID), or none.
xcb_pixmap_t rootBackgroundPixmap(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom);
// The same asked ahead: the request, and the pixmap its reply names (taking the reply).
xcb_get_property_cookie_t askRootBackground(xcb_connection_t* connection, xcb_window_t root,
                                            xcb_atom_t atom);
xcb_pixmap_t rootBackgroundOf(xcb_connection_t* connection, xcb_get_property_cookie_t asked);

} // namespace platform
