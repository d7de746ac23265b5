#include "platform/linux/x11_cursor_image.h"

#include "platform/linux/x11_connection.h"

#include <QPainter>

namespace platform {

void drawX11Cursor(xcb_connection_t* connection, xcb_xfixes_get_cursor_image_cookie_t cookie,
                   QImage& picture, QPoint origin)
{
    auto reply = x11Reply(xcb_xfixes_get_cursor_image_reply(connection, cookie, nullptr));
    if (!reply || reply->width == 0 || reply->height == 0)
        return;
    const int pixels = xcb_xfixes_get_cursor_image_cursor_image_length(reply.get());
    if (pixels < int(reply->width) * int(reply->height))
        return;
    // Premultiplied ARGB, one 32-bit pixel each.
    const QImage cursor(reinterpret_cast<const uchar*>(
                            xcb_xfixes_get_cursor_image_cursor_image(reply.get())),
                        reply->width, reply->height, qsizetype(reply->width) * 4,
                        QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.drawImage(QPoint(reply->x - reply->xhot, reply->y - reply->yhot) - origin, cursor);
}

} // namespace platform
