// The X11 windows' frames and extents: where a window lies with its decorations, the panels'
// reserved bands and the work area.
#include "platform/linux/x11_windows_parts.h"

namespace platform {

using namespace x11_windows_parts;

Extents X11Windows::Impl::extentsOf(xcb_window_t window) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    xcb_ewmh_get_extents_reply_t reply;
    if (!xcb_ewmh_get_frame_extents_reply(ewmh, xcb_ewmh_get_frame_extents(ewmh, window), &reply,
                                          nullptr))
        return {};
    return {int(reply.left), int(reply.right), int(reply.top), int(reply.bottom)};
}

X11Windows::Impl::FrameRequest X11Windows::Impl::askFrame(xcb_window_t window) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    return {window, xcb_get_geometry(connection_, window),
            xcb_translate_coordinates(connection_, window, root_, 0, 0),
            xcb_ewmh_get_frame_extents(ewmh, window)};
}

std::optional<QRectF> X11Windows::Impl::frameFrom(const FrameRequest& request) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    auto geometry = Reply::own(xcb_get_geometry_reply(connection_, request.geometry, nullptr));
    auto place =
        Reply::own(xcb_translate_coordinates_reply(connection_, request.place, nullptr));
    xcb_ewmh_get_extents_reply_t reply{};
    const bool hasExtents =
        xcb_ewmh_get_frame_extents_reply(ewmh, request.extents, &reply, nullptr);
    if (!geometry || !place)
        return std::nullopt;
    const Extents extents = hasExtents ? Extents{int(reply.left), int(reply.right),
                                                 int(reply.top), int(reply.bottom)}
                                       : Extents{};
    const QSize client(geometry->width, geometry->height);
    const QSize frame(client.width() + extents.left + extents.right,
                      client.height() + extents.top + extents.bottom);
    noteFrame(request.window, frame, client, extents);
    return QRectF(QPointF(place->dst_x - extents.left, place->dst_y - extents.top), frame);
}

void X11Windows::Impl::noteFrame(xcb_window_t window, QSize frame, QSize client,
                                 Extents extents) const
{
    std::lock_guard guard(cacheMutex_);
    // Windows whose end was never seen do not pile up.
    if (reported_.size() >= reportedWindows && !reported_.contains(window))
        reported_.clear();
    QList<ReportedFrame>& frames = reported_[window];
    frames.removeIf([&](const ReportedFrame& r) { return r.frame == frame; });
    frames.prepend({frame, client, extents.margins()});
    if (frames.size() > reportedPerWindow)
        frames.removeLast();
}

std::optional<QRectF> X11Windows::Impl::frameOf(xcb_window_t window) const
{
    const_cast<Impl*>(this)->takeEvents();
    {
        std::lock_guard guard(cacheMutex_);
        const auto kept = framesRead_.constFind(window);
        if (kept != framesRead_.cend())
            return *kept;
    }
    // The three requests go out together: one wait for all.
    const std::optional<QRectF> frame = frameFrom(askFrame(window));
    // Kept, like the client list, until the server sends anything.
    const_cast<Impl*>(this)->takeEvents();
    std::lock_guard guard(cacheMutex_);
    if (taken_.isEmpty() && clients_ && clients_->contains(window))
        framesRead_.insert(window, frame);
    return frame;
}

QList<std::pair<X11Windows::Impl::Edge, QRect>> X11Windows::Impl::reservedBands() const
{
    const_cast<Impl*>(this)->takeEvents();
    {
        std::lock_guard guard(cacheMutex_);
        if (bands_)
            return *bands_;
    }
    const QList<std::pair<Edge, QRect>> bands = readReservedBands();
    // Kept only when nothing came from the server while they were read.
    const_cast<Impl*>(this)->takeEvents();
    std::lock_guard guard(cacheMutex_);
    if (taken_.isEmpty() && clients_)
        bands_ = bands;
    return bands;
}

QList<std::pair<X11Windows::Impl::Edge, QRect>> X11Windows::Impl::readReservedBands() const
{
    const xcb_screen_t* screen = ewmh_.screens[screen_];
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    QList<std::pair<Edge, QRect>> bands;
    for (const xcb_window_t window : stacking()) {
        if (!onCurrentDesktop(window))
            continue;
        xcb_ewmh_wm_strut_partial_t strut{};
        if (!xcb_ewmh_get_wm_strut_partial_reply(
                ewmh, xcb_ewmh_get_wm_strut_partial(ewmh, window), &strut, nullptr)) {
            // The older hint: each band along its whole edge.
            xcb_ewmh_get_extents_reply_t plain;
            if (!xcb_ewmh_get_wm_strut_reply(ewmh, xcb_ewmh_get_wm_strut(ewmh, window), &plain,
                                             nullptr))
                continue;
            strut.left = plain.left;
            strut.right = plain.right;
            strut.top = plain.top;
            strut.bottom = plain.bottom;
            strut.left_end_y = strut.right_end_y = uint32_t(height - 1);
            strut.top_end_x = strut.bottom_end_x = uint32_t(width - 1);
        }
        // Each band from the root window's edge, over its stretch of that edge (ends included).
        const auto add = [&](Edge edge, QRect band) {
            if (band.isValid())
                bands.append({edge, band});
        };
        if (strut.left > 0)
            add(Edge::left, QRect(QPoint(0, int(strut.left_start_y)),
                                  QPoint(int(strut.left) - 1, int(strut.left_end_y))));
        if (strut.right > 0)
            add(Edge::right, QRect(QPoint(width - int(strut.right), int(strut.right_start_y)),
                                   QPoint(width - 1, int(strut.right_end_y))));
        if (strut.top > 0)
            add(Edge::top, QRect(QPoint(int(strut.top_start_x), 0),
                                 QPoint(int(strut.top_end_x), int(strut.top) - 1)));
        if (strut.bottom > 0)
            add(Edge::bottom, QRect(QPoint(int(strut.bottom_start_x), height - int(strut.bottom)),
                                    QPoint(int(strut.bottom_end_x), height - 1)));
    }
    return bands;
}

QSize X11Windows::Impl::clientSizeFor(xcb_window_t window, QSizeF size) const
{
    const Extents extents = extentsOf(window);
    const QSize frame = size.toSize();
    if (std::lock_guard guard(cacheMutex_); reported_.contains(window)) {
        for (const ReportedFrame& r : std::as_const(reported_[window])) {
            if (r.frame == frame && r.extents == extents.margins())
                return r.client;
        }
    }
    int width = qRound(size.width()) - extents.left - extents.right;
    int height = qRound(size.height()) - extents.top - extents.bottom;
    // The sizes the window asks for: at least its minimum, at most its maximum, in whole steps
    // of its increments from its base size.
    xcb_size_hints_t hints{};
    if (xcb_icccm_get_wm_normal_hints_reply(
            connection_, xcb_icccm_get_wm_normal_hints(connection_, window), &hints, nullptr)) {
        const bool hasBase = hints.flags & XCB_ICCCM_SIZE_HINT_BASE_SIZE;
        const bool hasMin = hints.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE;
        const int baseWidth = hasBase ? hints.base_width : hasMin ? hints.min_width : 0;
        const int baseHeight = hasBase ? hints.base_height : hasMin ? hints.min_height : 0;
        if (hints.flags & XCB_ICCCM_SIZE_HINT_P_RESIZE_INC) {
            if (hints.width_inc > 1 && width > baseWidth)
                width = baseWidth + (width - baseWidth) / hints.width_inc * hints.width_inc;
            if (hints.height_inc > 1 && height > baseHeight)
                height = baseHeight + (height - baseHeight) / hints.height_inc * hints.height_inc;
        }
        if (hints.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE) {
            if (hints.max_width > 0)
                width = std::min(width, hints.max_width);
            if (hints.max_height > 0)
                height = std::min(height, hints.max_height);
        }
        if (hasMin) {
            width = std::max(width, hints.min_width);
            height = std::max(height, hints.min_height);
        }
    }
    return {std::max(width, 1), std::max(height, 1)};
}

std::optional<QRect> X11Windows::workArea() const
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return std::nullopt;
    const Impl& x = *impl_;
    return x.keptValue(x.workArea_, [&x]() -> std::optional<QRect> {
        auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&x.ewmh_);
        xcb_ewmh_get_workarea_reply_t reply;
        if (!xcb_ewmh_get_workarea_reply(ewmh, xcb_ewmh_get_workarea(ewmh, x.screen_), &reply,
                                         nullptr))
            return std::nullopt;
        // One rectangle per desktop; a manager may publish only the first.
        std::optional<QRect> area;
        if (reply.workarea_len > 0) {
            const quint32 desktop = x.currentDesktop();
            const xcb_ewmh_geometry_t& entry =
                reply.workarea[desktop < reply.workarea_len ? desktop : 0];
            if (entry.width > 0 && entry.height > 0)
                area = QRect(int(entry.x), int(entry.y), int(entry.width), int(entry.height));
        }
        xcb_ewmh_get_workarea_reply_wipe(&reply);
        return area;
    });
}

std::optional<QRect> X11Windows::workArea(const QRect& monitor) const
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available() || !monitor.isValid())
        return std::nullopt;
    QRect area = monitor;
    // A band that reaches into the monitor keeps its side up to the band's inner edge.
    for (const auto& [edge, band] : impl_->reservedBands()) {
        const QRect inside = band & monitor;
        if (inside.isEmpty())
            continue;
        switch (edge) {
        case Impl::Edge::left:
            area.setLeft(std::max(area.left(), inside.right() + 1));
            break;
        case Impl::Edge::right:
            area.setRight(std::min(area.right(), inside.left() - 1));
            break;
        case Impl::Edge::top:
            area.setTop(std::max(area.top(), inside.bottom() + 1));
            break;
        case Impl::Edge::bottom:
            area.setBottom(std::min(area.bottom(), inside.top() - 1));
            break;
        }
    }
    // A manager's own bands (not its clients') show only in its work area, which describes
    // the whole screen: it holds for the only monitor.
    const xcb_screen_t* screen = impl_->ewmh_.screens[impl_->screen_];
    if (monitor == QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels)) {
        if (const std::optional<QRect> whole = workArea(); whole && whole->intersects(area))
            area &= *whole;
    }
    return area.isValid() ? std::optional<QRect>(area) : std::nullopt;
}

} // namespace platform
