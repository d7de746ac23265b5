#include "platform/linux/randr_display_modes.h"

#include <xcb/randr.h>

#include <QString>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using RandrResources = std::unique_ptr<xcb_randr_get_screen_resources_current_reply_t,
                                       decltype(&std::free)>;

double randrRefresh(const xcb_randr_mode_info_t& mode)
{
    double lines = mode.vtotal;
    if (mode.mode_flags & XCB_RANDR_MODE_FLAG_DOUBLE_SCAN)
        lines *= 2;
    if (mode.mode_flags & XCB_RANDR_MODE_FLAG_INTERLACE)
        lines /= 2;
    if (mode.htotal == 0 || lines <= 0)
        return 0;
    return double(mode.dot_clock) / (double(mode.htotal) * lines);
}

bool randrTurned(uint16_t rotation)
{
    return rotation & (XCB_RANDR_ROTATION_ROTATE_90 | XCB_RANDR_ROTATION_ROTATE_270);
}

DisplayMode randrMode(const xcb_randr_mode_info_t& info, double scale, bool turned)
{
    DisplayMode mode;
    mode.pixelWidth = turned ? info.height : info.width;
    mode.pixelHeight = turned ? info.width : info.height;
    const double points = scale > 0 ? scale : 1;
    mode.width = qint64(std::lround(double(mode.pixelWidth) / points));
    mode.height = qint64(std::lround(double(mode.pixelHeight) / points));
    mode.refreshRate = randrRefresh(info);
    mode.id = info.id;
    return mode;
}

QString randrPlacement(const xcb_randr_get_crtc_info_reply_t& crtc)
{
    return QStringLiteral("%1x%2+%3+%4").arg(crtc.width).arg(crtc.height).arg(crtc.x).arg(crtc.y);
}

} // namespace

// One display's output and its CRTC, read at one time.
struct RandrDisplayModes::Found {
    RandrResources resources{nullptr, &std::free};
    xcb_randr_output_t output = 0;
    xcb_randr_crtc_t crtc = 0;
    std::unique_ptr<xcb_randr_get_crtc_info_reply_t, decltype(&std::free)> crtcInfo{nullptr,
                                                                                    &std::free};
    std::vector<xcb_randr_mode_t> outputModes;
};

RandrDisplayModes::RandrDisplayModes(QByteArray display) : displayName_(std::move(display)) {}

RandrDisplayModes::~RandrDisplayModes()
{
    if (x11_.connection)
        xcb_disconnect(x11_.connection);
}

bool RandrDisplayModes::connect()
{
    if (!tried_) {
        tried_ = true;
        x11_ = openX11Connection(displayName_, "the displays' modes are not offered");
        if (x11_.connection) {
            const xcb_query_extension_reply_t* randr =
                xcb_get_extension_data(x11_.connection, &xcb_randr_id);
            auto version = randr && randr->present
                               ? x11Reply(xcb_randr_query_version_reply(
                                     x11_.connection,
                                     xcb_randr_query_version(x11_.connection, 1, 3), nullptr))
                               : x11Reply<xcb_randr_query_version_reply_t>(nullptr);
            if (!version || (version->major_version == 1 && version->minor_version < 3)) {
                xcb_disconnect(x11_.connection);
                x11_ = {};
            }
        }
    }
    return x11_.connection && x11_.screen;
}

std::optional<RandrDisplayModes::Found> RandrDisplayModes::find(const Display& display)
{
    if (!connect())
        return std::nullopt;
    Found found;
    found.resources.reset(xcb_randr_get_screen_resources_current_reply(
        x11_.connection, xcb_randr_get_screen_resources_current(x11_.connection, x11_.screen->root),
        nullptr));
    if (!found.resources)
        return std::nullopt;
    const xcb_randr_output_t* outputs =
        xcb_randr_get_screen_resources_current_outputs(found.resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(found.resources.get());
    const xcb_timestamp_t stamp = found.resources->config_timestamp;
    // The output of the display's name first, else the one at its placement.
    for (int pass = 0; pass < 2 && !found.output; ++pass) {
        for (int i = 0; i < count; ++i) {
            auto info = x11Reply(xcb_randr_get_output_info_reply(
                x11_.connection, xcb_randr_get_output_info(x11_.connection, outputs[i], stamp),
                nullptr));
            if (!info || info->connection != XCB_RANDR_CONNECTION_CONNECTED || !info->crtc)
                continue;
            auto crtc = x11Reply(xcb_randr_get_crtc_info_reply(
                x11_.connection, xcb_randr_get_crtc_info(x11_.connection, info->crtc, stamp),
                nullptr));
            if (!crtc || !crtc->mode)
                continue;
            const QString name = QString::fromUtf8(
                reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                xcb_randr_get_output_info_name_length(info.get()));
            const bool matches = pass == 0 ? !display.name.isEmpty() && name == display.name
                                           : !display.placement.isEmpty() &&
                                                 randrPlacement(*crtc) == display.placement;
            if (!matches)
                continue;
            found.output = outputs[i];
            found.crtc = info->crtc;
            const xcb_randr_mode_t* modes = xcb_randr_get_output_info_modes(info.get());
            found.outputModes.assign(modes,
                                     modes + xcb_randr_get_output_info_modes_length(info.get()));
            found.crtcInfo.reset(crtc.release());
            break;
        }
    }
    if (!found.output)
        return std::nullopt;
    return found;
}

QList<DisplayMode> RandrDisplayModes::modes(const Display& display)
{
    QList<DisplayMode> list;
    const std::optional<Found> found = find(display);
    if (!found)
        return list;
    const bool turned = randrTurned(found->crtcInfo->rotation);
    const xcb_randr_mode_info_t* infos =
        xcb_randr_get_screen_resources_current_modes(found->resources.get());
    const int count = xcb_randr_get_screen_resources_current_modes_length(found->resources.get());
    for (xcb_randr_mode_t id : found->outputModes)
        for (int i = 0; i < count; ++i)
            if (infos[i].id == id)
                list.append(randrMode(infos[i], display.scale, turned));
    return list;
}

std::optional<DisplayMode> RandrDisplayModes::currentMode(const Display& display)
{
    const std::optional<Found> found = find(display);
    if (!found)
        return std::nullopt;
    const xcb_randr_mode_info_t* infos =
        xcb_randr_get_screen_resources_current_modes(found->resources.get());
    const int count = xcb_randr_get_screen_resources_current_modes_length(found->resources.get());
    for (int i = 0; i < count; ++i)
        if (infos[i].id == found->crtcInfo->mode)
            return randrMode(infos[i], display.scale, randrTurned(found->crtcInfo->rotation));
    return std::nullopt;
}

bool RandrDisplayModes::apply(const Display& display, const DisplayMode& mode)
{
    const std::optional<Found> found = find(display);
    if (!found || std::find(found->outputModes.begin(), found->outputModes.end(),
                            xcb_randr_mode_t(mode.id)) == found->outputModes.end())
        return false;
    const xcb_randr_get_crtc_info_reply_t& crtc = *found->crtcInfo;
    // The screen grows first when the mode would stand out of it.
    const int right = crtc.x + int(mode.pixelWidth);
    const int bottom = crtc.y + int(mode.pixelHeight);
    // The screen's size now, not as it was when the connection opened.
    auto geometry = x11Reply(xcb_get_geometry_reply(
        x11_.connection, xcb_get_geometry(x11_.connection, x11_.screen->root), nullptr));
    const int screenWidth = geometry ? geometry->width : x11_.screen->width_in_pixels;
    const int screenHeight = geometry ? geometry->height : x11_.screen->height_in_pixels;
    if (right > screenWidth || bottom > screenHeight) {
        const int width = std::max(right, screenWidth);
        const int height = std::max(bottom, screenHeight);
        // The same pixels per millimetre.
        const auto millimetres = [](int pixels, int was, int wasMm) {
            return uint32_t(was > 0 ? std::lround(double(pixels) * wasMm / was) : pixels);
        };
        xcb_randr_set_screen_size(x11_.connection, x11_.screen->root, uint16_t(width),
                                  uint16_t(height),
                                  millimetres(width, screenWidth, x11_.screen->width_in_millimeters),
                                  millimetres(height, screenHeight,
                                              x11_.screen->height_in_millimeters));
    }
    const xcb_randr_output_t* outputs = xcb_randr_get_crtc_info_outputs(&crtc);
    auto reply = x11Reply(xcb_randr_set_crtc_config_reply(
        x11_.connection,
        xcb_randr_set_crtc_config(x11_.connection, found->crtc, XCB_CURRENT_TIME,
                                  found->resources->config_timestamp, crtc.x, crtc.y,
                                  xcb_randr_mode_t(mode.id), crtc.rotation,
                                  uint32_t(xcb_randr_get_crtc_info_outputs_length(&crtc)),
                                  outputs),
        nullptr));
    return reply && reply->status == XCB_RANDR_SET_CONFIG_SUCCESS;
}

} // namespace platform
