#pragma once

#include <QImage>
#include <QPoint>

#include <xcb/xfixes.h>

namespace platform {

// Draws the pointer's picture, as XFixes answered for `cookie`, onto `picture` whose top-left
// corner stands at `origin` on the root window; its hot spot lands on the pointer. A missing or
// short answer draws nothing.
void drawX11Cursor(xcb_connection_t* connection, xcb_xfixes_get_cursor_image_cookie_t cookie,
                   QImage& picture, QPoint origin);

} // namespace platform
