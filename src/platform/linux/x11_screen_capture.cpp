#include "platform/linux/x11_screen_capture.h"

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_cursor_image.h"
#include "platform/linux/x11_pixel_layout.h"

#include <QPainter>
#include <QRect>
#include <QtDebug>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <tuple>
#include <utility>
#include <vector>
#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

namespace platform {

// A shared-memory segment kept attached to the server between grabs: the next grab of the same
// size or smaller writes into pages both sides already hold instead of faulting in fresh ones.
// The picture made in it holds it until its last copy goes (a grab meanwhile uses a segment of
// its own); pictures may outlive the capture service, which then leaves the segment to them.
struct X11KeptSegment {
    std::mutex guard;
    void* address = nullptr;
    std::size_t bytes = 0;
    xcb_shm_seg_t segment = 0;
    // A picture holds the pixels.
    bool lent = false;
    // The service is gone: the picture that holds the segment lets it go.
    bool closed = false;
};

namespace {

constexpr quint32 allDesktops = 0xFFFFFFFF;

// A picture's hold on the kept segment, given back with the picture's last copy.
void returnKeptSegment(void* held)
{
    auto* kept = static_cast<std::shared_ptr<X11KeptSegment>*>(held);
    {
        std::lock_guard lock((*kept)->guard);
        (*kept)->lent = false;
        if ((*kept)->closed && (*kept)->address) {
            shmdt((*kept)->address);
            (*kept)->address = nullptr;
        }
    }
    delete kept;
}

} // namespace

class X11ScreenCapture::Impl {
public:
    Impl(const QByteArray& display, KeepApart keepApart);
    ~Impl();

    bool available() const { return connection_ != nullptr; }
    bool compositing() const;
    ShareableContent content();
    WindowCapture capture(quint32 window, int width, int height);
    QList<GrabDisplay> displays();
    ScreenGrab area(const QRectF& area, bool showsCursor);
    QImage desktopPicture();
    QImage desktopPicture(const QString& source);
    xcb_pixmap_t desktopPixmap();
    QString desktopPictureSource();

private:
    // The desktop's pixmap `pixmap`, its part under the primary monitor (with exchange_ held);
    // a null picture for one that is gone or not of the root's depth.
    QImage pixmapPicture(xcb_pixmap_t pixmap);
    // The image's pixels as a picture; a null one when their layout is not one Qt reads.
    QImage toImage(const xcb_get_image_reply_t& reply, int width, int height,
                   xcb_visualid_t visual) const;
    QImage ownPixmap(xcb_window_t top, const xcb_get_geometry_reply_t& geometry,
                     xcb_visualid_t visual, QString* error) const;
    QImage screenPixels(const QRect& frame, QString* error) const;
    QList<GrabDisplay> monitors() const;
    // The root's pixels in `rect` (within the screen) through a shared-memory segment (the kept
    // one when it is free and large enough); a null picture when that cannot be done (the
    // caller reads them the plain way).
    QImage sharedPixels(const QRect& rect);
    // A new segment of `bytes` attached to the server; nothing when either side refuses.
    std::optional<std::pair<void*, xcb_shm_seg_t>> attachSegment(std::size_t bytes);
    // Lets the kept segment go, when no picture holds it (with exchange_ held).
    void dropKeptSegment();
    void drawPointer(QImage& picture, QPoint origin) const;
    // Has the server keep every top-level window's pixels off the screen, when no compositing
    // manager does; true once they are kept (by either).
    bool keepWindowsApart();

    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    int screenNumber_ = 0;
    xcb_screen_t* screen_ = nullptr;
    bool hasComposite_ = false;
    bool hasShm_ = false;
    bool hasXfixes_ = false;
    bool hasMonitors_ = false;
    xcb_atom_t compositingSelection_ = XCB_NONE;
    // Whether this connection had the root's children redirected, or was refused (guarded by
    // exchange_ once constructed).
    bool redirected_ = false;
    bool redirectRefused_ = false;
    std::shared_ptr<X11KeptSegment> kept_ = std::make_shared<X11KeptSegment>();
    // One capture at a time talks to the server: threads that wait on one connection together
    // only wake each other; the scaling after it runs in parallel.
    std::mutex exchange_;
};

X11ScreenCapture::Impl::Impl(const QByteArray& display, KeepApart keepApart)
{
    const X11Connection opened =
        openX11Connection(display, "screen capture: no screenshots and no window pictures");
    if (!opened.connection)
        return;
    connection_ = opened.connection;
    screenNumber_ = opened.screenNumber;
    screen_ = opened.screen;

    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection_, &ewmh_);
    ewmhReady_ = xcb_ewmh_init_atoms_replies(&ewmh_, cookies, nullptr);

    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screenNumber_);
    if (auto atom = x11Reply(xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, uint16_t(selection.size()), selection.constData()),
            nullptr)))
        compositingSelection_ = atom->atom;

    // Naming a window's pixmap came with version 0.2.
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection_, &xcb_composite_id);
    if (extension && extension->present) {
        auto version = x11Reply(xcb_composite_query_version_reply(
            connection_, xcb_composite_query_version(connection_, 0, 4), nullptr));
        hasComposite_ = version && (version->major_version > 0 || version->minor_version >= 2);
    }
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
    hasShm_ = shm && shm->present;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        auto version = x11Reply(xcb_xfixes_query_version_reply(
            connection_, xcb_xfixes_query_version(connection_, 4, 0), nullptr));
        hasXfixes_ = version && version->major_version >= 1;
    }
    // Monitors came with RandR 1.5.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
    if (randr && randr->present) {
        auto version = x11Reply(xcb_randr_query_version_reply(
            connection_, xcb_randr_query_version(connection_, 1, 5), nullptr));
        hasMonitors_ =
            version && (version->major_version > 1 || version->minor_version >= 5);
    }
    // At once rather than at the first capture: redirecting a shown window gives it a new pixmap
    // that its client repaints once the server tells it to, a moment later. Asked now, the first
    // pictures (the switcher's first opening) already show every window as drawn by its client.
    if (keepApart == KeepApart::atStart)
        keepWindowsApart();
}

X11ScreenCapture::Impl::~Impl()
{
    {
        // A picture still made of the kept segment lets it go itself; the server forgets it
        // with the connection.
        std::lock_guard lock(kept_->guard);
        kept_->closed = true;
        if (!kept_->lent && kept_->address) {
            shmdt(kept_->address);
            kept_->address = nullptr;
        }
    }
    if (ewmhReady_)
        xcb_ewmh_connection_wipe(&ewmh_);
    if (connection_)
        xcb_disconnect(connection_);
}

bool X11ScreenCapture::Impl::compositing() const
{
    if (!connection_ || !hasComposite_ || compositingSelection_ == XCB_NONE)
        return false;
    auto owner = x11Reply(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, compositingSelection_), nullptr));
    return owner && owner->owner != XCB_NONE;
}

ShareableContent X11ScreenCapture::Impl::content()
{
    if (!connection_)
        return {{}, QStringLiteral("no X11 display")};
    if (!ewmhReady_)
        return {{}, QStringLiteral("the X11 display has no window-manager hints")};
    xcb_ewmh_get_windows_reply_t list;
    if (!xcb_ewmh_get_client_list_stacking_reply(
            &ewmh_, xcb_ewmh_get_client_list_stacking(&ewmh_, screenNumber_), &list, nullptr))
        return {{}, QStringLiteral("the window manager publishes no window list")};
    std::vector<xcb_window_t> clients(list.windows, list.windows + list.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&list);

    quint32 current = 0;
    xcb_ewmh_get_current_desktop_reply(&ewmh_, xcb_ewmh_get_current_desktop(&ewmh_, screenNumber_),
                                       &current, nullptr);

    // Every question about every window goes out before the first answer is read: one wait for
    // the whole list instead of one per question.
    struct Asked {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t place;
        xcb_get_property_cookie_t extents, pid, name, oldName, windowClass, state, desktop, type;
    };
    std::vector<Asked> asked;
    asked.reserve(clients.size());
    for (auto it = clients.crbegin(); it != clients.crend(); ++it) {
        const xcb_window_t window = *it;
        asked.push_back({
            window,
            xcb_get_window_attributes(connection_, window),
            xcb_get_geometry(connection_, window),
            xcb_translate_coordinates(connection_, window, screen_->root, 0, 0),
            xcb_ewmh_get_frame_extents(&ewmh_, window),
            xcb_ewmh_get_wm_pid(&ewmh_, window),
            xcb_ewmh_get_wm_name(&ewmh_, window),
            xcb_icccm_get_wm_name(connection_, window),
            xcb_icccm_get_wm_class(connection_, window),
            xcb_ewmh_get_wm_state(&ewmh_, window),
            xcb_ewmh_get_wm_desktop(&ewmh_, window),
            xcb_ewmh_get_wm_window_type(&ewmh_, window),
        });
    }

    ShareableContent content;
    for (const Asked& question : asked) {
        auto attributes = x11Reply(
            xcb_get_window_attributes_reply(connection_, question.attributes, nullptr));
        auto geometry =
            x11Reply(xcb_get_geometry_reply(connection_, question.geometry, nullptr));
        auto place =
            x11Reply(xcb_translate_coordinates_reply(connection_, question.place, nullptr));
        xcb_ewmh_get_extents_reply_t extents{};
        const bool hasExtents =
            xcb_ewmh_get_frame_extents_reply(&ewmh_, question.extents, &extents, nullptr);
        uint32_t pid = 0;
        const bool hasPid = xcb_ewmh_get_wm_pid_reply(&ewmh_, question.pid, &pid, nullptr);
        QString title;
        xcb_ewmh_get_utf8_strings_reply_t name;
        if (xcb_ewmh_get_wm_name_reply(&ewmh_, question.name, &name, nullptr)) {
            title = QString::fromUtf8(name.strings, int(name.strings_len));
            xcb_ewmh_get_utf8_strings_reply_wipe(&name);
        }
        xcb_icccm_get_text_property_reply_t oldName;
        if (xcb_icccm_get_wm_name_reply(connection_, question.oldName, &oldName, nullptr)) {
            if (title.isEmpty())
                title = QString::fromLocal8Bit(oldName.name, int(oldName.name_len));
            xcb_icccm_get_text_property_reply_wipe(&oldName);
        }
        QString owner;
        xcb_icccm_get_wm_class_reply_t windowClass;
        if (xcb_icccm_get_wm_class_reply(connection_, question.windowClass, &windowClass,
                                         nullptr)) {
            owner = QString::fromLocal8Bit(windowClass.class_name);
            xcb_icccm_get_wm_class_reply_wipe(&windowClass);
        }
        bool hidden = false;
        xcb_ewmh_get_atoms_reply_t states;
        if (xcb_ewmh_get_wm_state_reply(&ewmh_, question.state, &states, nullptr)) {
            for (uint32_t i = 0; i < states.atoms_len; ++i)
                hidden = hidden || states.atoms[i] == ewmh_._NET_WM_STATE_HIDDEN;
            xcb_ewmh_get_atoms_reply_wipe(&states);
        }
        uint32_t desktop = allDesktops;
        xcb_ewmh_get_wm_desktop_reply(&ewmh_, question.desktop, &desktop, nullptr);
        bool desktopWindow = false;
        xcb_ewmh_get_atoms_reply_t types;
        if (xcb_ewmh_get_wm_window_type_reply(&ewmh_, question.type, &types, nullptr)) {
            desktopWindow =
                types.atoms_len > 0 && types.atoms[0] == ewmh_._NET_WM_WINDOW_TYPE_DESKTOP;
            xcb_ewmh_get_atoms_reply_wipe(&types);
        }
        if (!attributes || !geometry || !place || desktopWindow)
            continue;
        if (!hasExtents)
            extents = {};

        ShareableWindow window;
        window.windowID = question.window;
        window.frame = QRectF(place->dst_x - int(extents.left), place->dst_y - int(extents.top),
                              geometry->width + extents.left + extents.right,
                              geometry->height + extents.top + extents.bottom);
        if (hasPid && pid != 0)
            window.ownerPid = qint64(pid);
        window.ownerName = owner;
        window.title = title;
        window.onScreen = attributes->map_state == XCB_MAP_STATE_VIEWABLE && !hidden &&
                          (desktop == allDesktops || desktop == current);
        content.windows.append(window);
    }
    return content;
}

QImage X11ScreenCapture::Impl::toImage(const xcb_get_image_reply_t& reply, int width, int height,
                                       xcb_visualid_t visual) const
{
    const std::optional<X11PixelLayout> layout =
        x11PixelLayout(connection_, screen_, reply.depth, visual);
    if (!layout)
        return {};
    const qsizetype stride =
        qsizetype((width * layout->bitsPerPixel + layout->scanlinePad - 1) / layout->scanlinePad) *
        layout->scanlinePad / 8;
    if (qsizetype(xcb_get_image_data_length(&reply)) < stride * height)
        return {};
    QImage::Format format = QImage::Format_Invalid;
    bool swapped = false;
    if (layout->bitsPerPixel == 32 && layout->depth == 32) {
        format = QImage::Format_ARGB32_Premultiplied;
        if (layout->redMask == 0xff && layout->blueMask == 0xff0000)
            swapped = true;
        else if (!layout->isQtRgb32())
            return {};
    } else if (layout->readsAsRgb32()) {
        format = QImage::Format_RGB32;
    } else if (layout->bitsPerPixel == 16 && layout->depth == 16 && layout->redMask == 0xf800 &&
               layout->greenMask == 0x7e0 && layout->blueMask == 0x1f) {
        format = QImage::Format_RGB16;
    } else {
        return {};
    }
    const QImage borrowed(xcb_get_image_data(&reply), width, height, stride, format);
    QImage picture = swapped ? borrowed.rgbSwapped() : borrowed.copy();
    // The server leaves the unused bits of 24-bit and 30-bit pixels as it likes; pictures without
    // alpha hold 0xff there, or they draw as transparent. 30-bit pixels, and those in the other
    // channel order, become Qt's 8 bits a channel.
    if (format == QImage::Format_RGB32)
        x11PixelsToOpaqueRgb32(picture.bits(), picture.width(), picture.height(),
                               picture.bytesPerLine(), *layout);
    return picture;
}

QImage X11ScreenCapture::Impl::ownPixmap(xcb_window_t top, const xcb_get_geometry_reply_t& geometry,
                                         xcb_visualid_t visual, QString* error) const
{
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    if (auto failed = x11Reply(xcb_request_check(
            connection_, xcb_composite_name_window_pixmap_checked(connection_, top, pixmap)))) {
        *error = QStringLiteral("the window has no pixmap of its own (X error %1)")
                     .arg(failed->error_code);
        return {};
    }
    const int width = geometry.width + 2 * geometry.border_width;
    const int height = geometry.height + 2 * geometry.border_width;
    xcb_generic_error_t* failure = nullptr;
    auto image = x11Reply(
        xcb_get_image_reply(connection_,
                            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0,
                                          uint16_t(width), uint16_t(height), ~0u),
                            &failure));
    xcb_free_pixmap(connection_, pixmap);
    xcb_flush(connection_);
    if (!image) {
        *error = QStringLiteral("the window's pixmap cannot be read (X error %1)")
                     .arg(failure ? failure->error_code : 0);
        std::free(failure);
        return {};
    }
    QImage picture = toImage(*image, width, height, visual);
    if (picture.isNull())
        *error = QStringLiteral("the window's pixels have a layout of depth %1 that is not read "
                                "here")
                     .arg(image->depth);
    return picture;
}

bool X11ScreenCapture::Impl::keepWindowsApart()
{
    if (!connection_ || !hasComposite_ || redirectRefused_)
        return false;
    if (redirected_ || compositing())
        return true;
    // Automatic redirection: the server still draws the screen itself, from each window's own
    // pixmap, so nothing changes on the screen. It covers the root's present and future
    // children (the manager's frames, override-redirect windows), may be asked by any number of
    // clients, and leaves a compositing manager free to redirect them by hand over it. It ends
    // with this connection.
    auto failed = x11Reply(xcb_request_check(
        connection_, xcb_composite_redirect_subwindows_checked(connection_, screen_->root,
                                                               XCB_COMPOSITE_REDIRECT_AUTOMATIC)));
    if (failed) {
        qInfo("Screen capture: the X server keeps no window pixels apart (X error %d); pictures "
              "show what covers the windows",
              int(failed->error_code));
        redirectRefused_ = true;
        return false;
    }
    redirected_ = true;
    return true;
}

QImage X11ScreenCapture::Impl::screenPixels(const QRect& frame, QString* error) const
{
    const QRect seen = frame & QRect(0, 0, screen_->width_in_pixels, screen_->height_in_pixels);
    if (seen.isEmpty()) {
        *error = QStringLiteral("the window is off the screen");
        return {};
    }
    xcb_generic_error_t* failure = nullptr;
    auto image = x11Reply(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, int16_t(seen.x()),
                      int16_t(seen.y()), uint16_t(seen.width()), uint16_t(seen.height()), ~0u),
        &failure));
    if (!image) {
        *error = QStringLiteral("the screen cannot be read (X error %1)")
                     .arg(failure ? failure->error_code : 0);
        std::free(failure);
        return {};
    }
    const QImage part = toImage(*image, seen.width(), seen.height(), screen_->root_visual);
    if (part.isNull()) {
        *error = QStringLiteral("the screen's pixels have a layout of depth %1 that is not read "
                                "here")
                     .arg(image->depth);
        return {};
    }
    if (seen == frame)
        return part;
    // What lies beyond the screen's edges stays transparent.
    QImage whole(frame.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    QPainter painter(&whole);
    painter.drawImage(seen.topLeft() - frame.topLeft(), part);
    painter.end();
    return whole;
}

WindowCapture X11ScreenCapture::Impl::capture(quint32 window, int width, int height)
{
    if (!connection_)
        return {{}, QStringLiteral("no X11 display")};
    if (width < 1 || height < 1)
        return {{}, QStringLiteral("no picture of %1 x %2 pixels").arg(width).arg(height)};
    std::unique_lock exchange(exchange_);
    const xcb_window_t top = topLevelWindow(connection_, window);
    if (top == XCB_NONE)
        return {{}, QStringLiteral("no window %1").arg(window)};
    auto attributes = x11Reply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, top), nullptr));
    auto geometry = x11Reply(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, top), nullptr));
    if (!attributes || !geometry)
        return {{}, QStringLiteral("no window %1").arg(window)};
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return {{}, QStringLiteral("window %1 is not shown").arg(window)};

    QString error;
    QImage picture;
    if (keepWindowsApart())
        picture = ownPixmap(top, *geometry, attributes->visual, &error);
    // Without the Composite extension (or for a window left unredirected), the screen shows the
    // window where it is, under whatever covers it.
    if (picture.isNull()) {
        const QRect frame(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                          geometry->height + 2 * geometry->border_width);
        picture = screenPixels(frame, &error);
    }
    exchange.unlock();
    if (picture.isNull())
        return {{}, error};
    if (picture.size() != QSize(width, height))
        picture = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {picture, {}};
}

QList<GrabDisplay> X11ScreenCapture::Impl::monitors() const
{
    const QRectF root(0, 0, screen_->width_in_pixels, screen_->height_in_pixels);
    QList<GrabDisplay> found;
    if (hasMonitors_) {
        auto reply = x11Reply(xcb_randr_get_monitors_reply(
            connection_, xcb_randr_get_monitors(connection_, screen_->root, 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                // Root pixels are the points here.
                const QRectF frame = QRectF(it.data->x, it.data->y, it.data->width,
                                            it.data->height) & root;
                if (frame.isEmpty())
                    continue;
                if (it.data->primary)
                    found.prepend({frame, 1});
                else
                    found.append({frame, 1});
            }
        }
    }
    // No monitors told: the screen is one display.
    if (found.isEmpty())
        found.append({root, 1});
    return found;
}

QList<GrabDisplay> X11ScreenCapture::Impl::displays()
{
    if (!connection_)
        return {};
    std::lock_guard exchange(exchange_);
    return monitors();
}

std::optional<std::pair<void*, xcb_shm_seg_t>>
X11ScreenCapture::Impl::attachSegment(std::size_t bytes)
{
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return std::nullopt;
    void* address = shmat(id, nullptr, 0);
    // Marked for removal at once: it goes when the last of us and the server detach.
    shmctl(id, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1))
        return std::nullopt;
    const xcb_shm_seg_t segment = xcb_generate_id(connection_);
    if (auto refused = x11Reply(xcb_request_check(
            connection_, xcb_shm_attach_checked(connection_, segment, uint32_t(id), 0)))) {
        // A remote display: no shared memory.
        shmdt(address);
        return std::nullopt;
    }
    return std::pair{address, segment};
}

void X11ScreenCapture::Impl::dropKeptSegment()
{
    std::lock_guard lock(kept_->guard);
    if (kept_->lent || !kept_->address)
        return;
    xcb_shm_detach(connection_, kept_->segment);
    xcb_flush(connection_);
    shmdt(kept_->address);
    kept_->address = nullptr;
    kept_->bytes = 0;
}

QImage X11ScreenCapture::Impl::sharedPixels(const QRect& rect)
{
    if (!hasShm_)
        return {};
    // Straight into a picture only where the server's pixels are Qt's 32-bit RGB ones.
    const std::optional<X11PixelLayout> layout =
        x11PixelLayout(connection_, screen_, screen_->root_depth, screen_->root_visual);
    if (!layout || layout->depth != 24 || !layout->isQtRgb32())
        return {};
    const qsizetype bytesPerLine = qsizetype(rect.width()) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(rect.height());

    // The kept segment when no picture holds it and it is large enough; a smaller free one is
    // replaced by one of this size; while a picture holds it, a segment for this grab alone.
    void* address = nullptr;
    xcb_shm_seg_t segment = 0;
    bool kept = false;
    {
        std::unique_lock lock(kept_->guard);
        if (!kept_->lent && kept_->address && kept_->bytes >= bytes) {
            kept_->lent = true;
            address = kept_->address;
            segment = kept_->segment;
            kept = true;
        }
    }
    if (!kept) {
        dropKeptSegment();
        const std::optional<std::pair<void*, xcb_shm_seg_t>> made = attachSegment(bytes);
        if (!made)
            return {};
        std::tie(address, segment) = *made;
        std::lock_guard lock(kept_->guard);
        if (!kept_->address) {
            kept_->address = address;
            kept_->segment = segment;
            kept_->bytes = bytes;
            kept_->lent = true;
            kept = true;
        }
    }
    auto reply = x11Reply(xcb_shm_get_image_reply(
        connection_,
        xcb_shm_get_image(connection_, screen_->root, int16_t(rect.x()), int16_t(rect.y()),
                          uint16_t(rect.width()), uint16_t(rect.height()), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
        nullptr));
    if (!kept) {
        xcb_shm_detach(connection_, segment);
        xcb_flush(connection_);
    }
    // The server says how much it wrote: never read past it.
    if (!reply || reply->size < bytes) {
        if (kept) {
            {
                std::lock_guard lock(kept_->guard);
                kept_->lent = false;
            }
            dropKeptSegment();
        } else {
            shmdt(address);
        }
        return {};
    }
    auto* pixels = static_cast<uchar*>(address);
    // The server leaves the unused byte as it likes; Qt's RGB pixels hold 0xff there.
    for (int y = 0; y < rect.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(pixels + y * bytesPerLine);
        for (int x = 0; x < rect.width(); ++x)
            line[x] |= 0xff000000u;
    }
    // The picture holds the segment and gives it back (or lets it go) with its last copy.
    if (kept)
        return QImage(pixels, rect.width(), rect.height(), bytesPerLine, QImage::Format_RGB32,
                      returnKeptSegment, new std::shared_ptr<X11KeptSegment>(kept_));
    return QImage(
        pixels, rect.width(), rect.height(), bytesPerLine, QImage::Format_RGB32,
        [](void* segmentAddress) { shmdt(segmentAddress); }, address);
}

void X11ScreenCapture::Impl::drawPointer(QImage& picture, QPoint origin) const
{
    if (hasXfixes_)
        drawX11Cursor(connection_, xcb_xfixes_get_cursor_image(connection_), picture, origin);
}

ScreenGrab X11ScreenCapture::Impl::area(const QRectF& area, bool showsCursor)
{
    if (!connection_)
        return {{}, QStringLiteral("no X11 display")};
    std::unique_lock exchange(exchange_);
    if (xcb_connection_has_error(connection_))
        return {{}, QStringLiteral("the X11 display closed")};
    const QList<GrabDisplay> displays = monitors();
    const int index = grabDisplayFor(displays, area);
    if (index < 0)
        return {{}, QStringLiteral("the area lies on no display")};
    const GrabDisplay& display = displays[index];
    const QRect pixels = grabPixels(display, area);
    if (pixels.isEmpty())
        return {{}, QStringLiteral("the area lies on no display")};
    const QRect rect = pixels.translated(display.frame.topLeft().toPoint());
    QImage picture = sharedPixels(rect);
    QString error;
    if (picture.isNull())
        picture = screenPixels(rect, &error);
    if (picture.isNull())
        return {{}, error};
    if (showsCursor)
        drawPointer(picture, rect.topLeft());
    return {picture, {}};
}

xcb_pixmap_t X11ScreenCapture::Impl::desktopPixmap()
{
    xcb_pixmap_t pixmap = XCB_NONE;
    for (const QByteArray& name : {QByteArrayLiteral("_XROOTPMAP_ID"),
                                   QByteArrayLiteral("ESETROOT_PMAP_ID")}) {
        auto atom = x11Reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 1, uint16_t(name.size()), name.constData()),
            nullptr));
        if (atom && atom->atom != XCB_NONE)
            pixmap = rootBackgroundPixmap(connection_, screen_->root, atom->atom);
        if (pixmap != XCB_NONE)
            break;
    }
    return pixmap;
}

QString X11ScreenCapture::Impl::desktopPictureSource()
{
    if (!connection_)
        return {};
    std::lock_guard exchange(exchange_);
    const xcb_pixmap_t pixmap = desktopPixmap();
    return pixmap == XCB_NONE ? QString() : QStringLiteral("pixmap:%1").arg(pixmap);
}

QImage X11ScreenCapture::Impl::desktopPicture()
{
    if (!connection_)
        return {};
    std::lock_guard exchange(exchange_);
    return pixmapPicture(desktopPixmap());
}

QImage X11ScreenCapture::Impl::desktopPicture(const QString& source)
{
    static const QLatin1String prefix("pixmap:");
    bool number = false;
    const xcb_pixmap_t pixmap =
        source.startsWith(prefix) ? source.mid(prefix.size()).toUInt(&number) : XCB_NONE;
    if (!connection_ || !number)
        return {};
    std::lock_guard exchange(exchange_);
    return pixmapPicture(pixmap);
}

QImage X11ScreenCapture::Impl::pixmapPicture(xcb_pixmap_t pixmap)
{
    if (pixmap == XCB_NONE)
        return {};
    // A setter that went away may have left the name of a pixmap that is gone.
    auto geometry = x11Reply(xcb_get_geometry_reply(connection_,
                                                    xcb_get_geometry(connection_, pixmap), nullptr));
    if (!geometry || geometry->depth != screen_->root_depth)
        return {};
    const QRect whole(0, 0, geometry->width, geometry->height);
    QRect part = monitors().first().frame.toAlignedRect() & whole;
    // A picture smaller than the display (one tile of it) is taken whole.
    if (part.isEmpty())
        part = whole;
    xcb_generic_error_t* failure = nullptr;
    auto image = x11Reply(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, int16_t(part.x()),
                      int16_t(part.y()), uint16_t(part.width()), uint16_t(part.height()), ~0u),
        &failure));
    std::free(failure);
    if (!image)
        return {};
    return toImage(*image, part.width(), part.height(), screen_->root_visual);
}

X11ScreenCapture::X11ScreenCapture(const QByteArray& display, KeepApart keepApart)
    : impl_(std::make_unique<Impl>(display, keepApart))
{}

X11ScreenCapture::~X11ScreenCapture() = default;

bool X11ScreenCapture::isAvailable() const
{
    return impl_->available();
}

bool X11ScreenCapture::isCompositing() const
{
    return impl_->compositing();
}

ShareableContent X11ScreenCapture::shareableContent()
{
    return impl_->content();
}

WindowCapture X11ScreenCapture::captureWindow(quint32 window, int width, int height,
                                              bool showsCursor, bool ignoresShadows)
{
    Q_UNUSED(showsCursor);
    Q_UNUSED(ignoresShadows);
    return impl_->capture(window, width, height);
}

QList<GrabDisplay> X11ScreenCapture::grabDisplays()
{
    return impl_->displays();
}

ScreenGrab X11ScreenCapture::captureArea(const QRectF& area, bool showsCursor)
{
    return impl_->area(area, showsCursor);
}

QImage X11ScreenCapture::desktopPicture()
{
    return impl_->desktopPicture();
}

QString X11ScreenCapture::desktopPictureSource()
{
    return impl_->desktopPictureSource();
}

QImage X11ScreenCapture::desktopPicture(const QString& source)
{
    return impl_->desktopPicture(source);
}

} // namespace platform
