#pragma once

#include <QtGlobal>

#include <optional>
#include <xcb/xcb.h>

namespace platform {

// How a server lays out the pixels of a depth in its images (Z pixmap): their size, the padding
// of a line and where each channel lies (from a TrueColor visual of that depth).
struct X11PixelLayout {
    int depth = 0;
    int bitsPerPixel = 0;
    int scanlinePad = 0;
    quint32 redMask = 0, greenMask = 0, blueMask = 0;

    // 32-bit pixels with 8 bits a channel where Qt's 32-bit formats keep them (0x00RRGGBB,
    // the top byte unused or alpha).
    bool isQtRgb32() const;
    // 32-bit pixels of at least 8 bits a channel, with nothing in the way of reading each
    // channel's top 8 bits (24-bit, 30-bit and 32-bit displays, in either channel order).
    bool readsAsRgb32() const;
};

// The layout of images of `depth` on the connection's server, its masks from `visual` (or, with
// none given, the first TrueColor visual of that depth on `screen`); none when the server has
// no such depth, when its images are not least-significant byte first, or on a big-endian host.
std::optional<X11PixelLayout> x11PixelLayout(xcb_connection_t* connection,
                                             const xcb_screen_t* screen, int depth,
                                             xcb_visualid_t visual = XCB_NONE);

// Turns `height` lines of `width` 32-bit pixels of `layout` (one that `readsAsRgb32`) into
// opaque 0xffRRGGBB in place: the top 8 bits of each channel, in Qt's order.
void x11PixelsToOpaqueRgb32(uchar* pixels, int width, int height, qsizetype bytesPerLine,
                            const X11PixelLayout& layout);

} // namespace platform
