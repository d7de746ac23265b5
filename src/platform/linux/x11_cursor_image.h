#pragma once

#include "platform/pointer.h"

#include <QImage>
#include <QPoint>

#include <optional>

#include <xcb/xfixes.h>

namespace platform {

// Draws the pointer's picture, as XFixes answered for `cookie`, onto `picture` whose top-left
// corner stands at `origin` on the root window; its hot spot lands on the pointer. A missing or
// short answer draws nothing.
void drawX11Cursor(xcb_connection_t* connection, xcb_xfixes_get_cursor_image_cookie_t cookie,
                   QImage& picture, QPoint origin);

// The pointer's picture as XFixes answered for `cookie` (a copy, its hot spot and the cursor's
// serial); none for a missing or short answer.
std::optional<CursorPicture> x11CursorPicture(xcb_connection_t* connection,
                                              xcb_xfixes_get_cursor_image_cookie_t cookie);

} // namespace platform
