#pragma once

#include "media/movie_reader.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <xcb/xcb.h>

// What the recorder's tests on a real X server read back of a take: a saved movie's pictures,
// colours near enough to be the one drawn, and the bytes a take has written so far.
namespace x11_takes {

// The movie's picture nearest `seconds` in (its first by default); null when none was read.
inline QImage moviePicture(const QString& path, double seconds = 0)
{
    media::MovieReader reader(path);
    QImage picture;
    reader.readPictures([&](media::DecodedPicture&& decoded) {
        const AVFrame& frame = *decoded.frame;
        picture = QImage(frame.data[0], frame.width, frame.height, frame.linesize[0],
                         QImage::Format_ARGB32)
                      .copy();
        return decoded.seconds < seconds;
    });
    return picture;
}

// Near enough to a colour to be it, after the movie's coding.
inline bool near(QRgb pixel, QRgb colour)
{
    return std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour)) +
               std::abs(qBlue(pixel) - qBlue(colour)) <
           60;
}

// The bytes written under a folder so far.
inline qint64 bytesUnder(const QString& folder)
{
    qint64 total = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        total += QFileInfo(files.next()).size();
    return total;
}

// Paints the root window of the connection's first screen in one colour and publishes it as the
// desktop's picture, as a background setter does: a take that keeps a window out draws the
// desktop from it. False when the picture could not be published.
inline bool paintDesktop(xcb_connection_t* connection, QRgb colour)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_pixmap_t wallpaper = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, wallpaper, screen->root, 8, 8);
    const xcb_gcontext_t brush = xcb_generate_id(connection);
    const uint32_t ink[] = {colour & 0xffffff};
    xcb_create_gc(connection, brush, wallpaper, XCB_GC_FOREGROUND, ink);
    const xcb_rectangle_t whole{0, 0, 8, 8};
    xcb_poly_fill_rectangle(connection, wallpaper, brush, 1, &whole);
    xcb_free_gc(connection, brush);
    const uint32_t rootBackground[] = {wallpaper};
    xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, rootBackground);
    xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
    xcb_intern_atom_reply_t* published = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, 13, "_XROOTPMAP_ID"), nullptr);
    if (!published)
        return false;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, published->atom,
                        XCB_ATOM_PIXMAP, 32, 1, &wallpaper);
    std::free(published);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}

} // namespace x11_takes
