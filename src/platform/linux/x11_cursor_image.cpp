#include "platform/linux/x11_cursor_image.h"

#include "platform/linux/x11_connection.h"

#include <QPainter>

namespace platform {

namespace {

// The answer's picture, when it is whole: premultiplied ARGB, one 32-bit pixel each, still in
// the answer's memory.
QImage cursorPixels(const xcb_xfixes_get_cursor_image_reply_t* reply)
{
    if (!reply || reply->width == 0 || reply->height == 0)
        return {};
    const int pixels = xcb_xfixes_get_cursor_image_cursor_image_length(reply);
    if (pixels < int(reply->width) * int(reply->height))
        return {};
    return QImage(reinterpret_cast<const uchar*>(xcb_xfixes_get_cursor_image_cursor_image(reply)),
                  reply->width, reply->height, qsizetype(reply->width) * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

} // namespace

void drawX11Cursor(xcb_connection_t* connection, xcb_xfixes_get_cursor_image_cookie_t cookie,
                   QImage& picture, QPoint origin)
{
    auto reply = x11Reply(xcb_xfixes_get_cursor_image_reply(connection, cookie, nullptr));
    const QImage cursor = cursorPixels(reply.get());
    if (cursor.isNull())
        return;
    QPainter painter(&picture);
    painter.drawImage(QPoint(reply->x - reply->xhot, reply->y - reply->yhot) - origin, cursor);
}

std::optional<CursorPicture> x11CursorPicture(xcb_connection_t* connection,
                                              xcb_xfixes_get_cursor_image_cookie_t cookie)
{
    auto reply = x11Reply(xcb_xfixes_get_cursor_image_reply(connection, cookie, nullptr));
    const QImage cursor = cursorPixels(reply.get());
    if (cursor.isNull())
        return std::nullopt;
    return CursorPicture{cursor.copy(), QPointF(reply->xhot, reply->yhot), 1,
                         reply->cursor_serial};
}

} // namespace platform
