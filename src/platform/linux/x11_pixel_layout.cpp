#include "platform/linux/x11_pixel_layout.h"

#include <bit>

namespace platform {

namespace {

// Where a channel's mask lies: its lowest bit and its width; none when its bits are not one
// run of at least 8.
struct PixelChannel {
    int shift = 0;
    int bits = 0;
};

std::optional<PixelChannel> channelOf(quint32 mask)
{
    if (mask == 0)
        return std::nullopt;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    if (bits < 8 || (mask >> shift) != (bits == 32 ? ~0u : (1u << bits) - 1u))
        return std::nullopt;
    return PixelChannel{shift, bits};
}

} // namespace

bool X11PixelLayout::isQtRgb32() const
{
    return bitsPerPixel == 32 && redMask == 0xff0000 && greenMask == 0xff00 && blueMask == 0xff;
}

bool X11PixelLayout::readsAsRgb32() const
{
    return bitsPerPixel == 32 && depth >= 24 && channelOf(redMask) && channelOf(greenMask) &&
           channelOf(blueMask);
}

std::optional<X11PixelLayout> x11PixelLayout(xcb_connection_t* connection,
                                             const xcb_screen_t* screen, int depth,
                                             xcb_visualid_t visual)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
        return std::nullopt;
    X11PixelLayout layout;
    layout.depth = depth;
    for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem;
         xcb_format_next(&it)) {
        if (it.data->depth == depth) {
            layout.bitsPerPixel = it.data->bits_per_pixel;
            layout.scanlinePad = it.data->scanline_pad;
        }
    }
    if (layout.bitsPerPixel == 0 || layout.scanlinePad == 0)
        return std::nullopt;
    bool found = false;
    for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(screen);
         depths.rem && !found; xcb_depth_next(&depths)) {
        if (depths.data->depth != depth)
            continue;
        for (xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data);
             visuals.rem; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& type = *visuals.data;
            if (visual != XCB_NONE ? type.visual_id == visual
                                   : type._class == XCB_VISUAL_CLASS_TRUE_COLOR) {
                layout.redMask = type.red_mask;
                layout.greenMask = type.green_mask;
                layout.blueMask = type.blue_mask;
                found = true;
                break;
            }
        }
    }
    return layout;
}

void x11PixelsToOpaqueRgb32(uchar* pixels, int width, int height, qsizetype bytesPerLine,
                            const X11PixelLayout& layout)
{
    if (layout.isQtRgb32()) {
        // The common case: only the unused top byte is set.
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<quint32*>(pixels + y * bytesPerLine);
            for (int x = 0; x < width; ++x)
                line[x] |= 0xff000000u;
        }
        return;
    }
    const std::optional<PixelChannel> red = channelOf(layout.redMask);
    const std::optional<PixelChannel> green = channelOf(layout.greenMask);
    const std::optional<PixelChannel> blue = channelOf(layout.blueMask);
    if (!red || !green || !blue)
        return;
    // Each channel's top 8 bits.
    const int redFrom = red->shift + red->bits - 8;
    const int greenFrom = green->shift + green->bits - 8;
    const int blueFrom = blue->shift + blue->bits - 8;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(pixels + y * bytesPerLine);
        for (int x = 0; x < width; ++x) {
            const quint32 pixel = line[x];
            line[x] = 0xff000000u | (((pixel >> redFrom) & 0xffu) << 16) |
                      (((pixel >> greenFrom) & 0xffu) << 8) | ((pixel >> blueFrom) & 0xffu);
        }
    }
}

} // namespace platform
