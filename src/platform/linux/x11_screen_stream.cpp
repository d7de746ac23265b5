#include "platform/linux/x11_screen_stream.h"

#include "platform/frame_pool.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_cursor_image.h"
#include "platform/linux/x11_pixel_layout.h"

#include <QHash>
#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <thread>
#include <utility>
#include <vector>
#include <xcb/composite.h>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

namespace platform {

namespace {

// A window's contents on its parent, within its border, from its place and size.
QRect insideOf(int x, int y, int width, int height, int border)
{
    return QRect(x + border, y + border, width, height);
}

qint64 hostNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

class X11ScreenStream::Impl {
public:
    explicit Impl(const QByteArray& display);
    ~Impl();

    bool available() const { return connection_ != nullptr; }
    bool sharedMemory() const { return !segments_.empty(); }
    bool start(const ScreenStreamOptions& options, FrameHandler frames, EndHandler ended,
               QString* error);
    void stop();
    bool running() const { return thread_.joinable() && !finished_; }
    ScreenStreamCounts counts() const;
    int takeUnreadEvents() { return thread_.joinable() ? 0 : drain(); }
    bool setExcluded(const QList<quint32>& windows);

private:
    void run();
    // One tick's frame; false when the source has ended (the handler told).
    bool grab(quint64 tick);
    bool compositing() const;
    // Has the server keep the root's children apart unless a compositing manager does; whether
    // window pixmaps are kept now.
    bool keepApart();
    // Reads `rect` of `drawable` into the pool buffer `slot` as opaque RGB32; the bytes per
    // line, or 0.
    qsizetype read(xcb_drawable_t drawable, const QRect& rect, int slot);
    // The layout of 32-bit pixels of `depth` this stream reads; none for any other.
    const X11PixelLayout* layoutOf(int depth) const;
    // Builds `rect` of the screen on the server without the excluded windows: the desktop's
    // background, then every other mapped window's own pixels in stacking order, into the
    // stream's composition pixmap (which it returns; none when that cannot be made).
    xcb_pixmap_t compose(const QRect& rect, const QList<quint32>& excluded);
    // The root's children as the stream knows them (`children_`): after a snapshot, kept from
    // the display's events; asked again (a snapshot) when they are not known. False when the
    // display does not answer.
    bool knowChildren();
    // Keeps `children_` as a window event of the root's says, or gives them up (to be asked
    // again) where the event leaves them in doubt.
    void follow(const xcb_generic_event_t& event);
    // The root's events the stream follows its children and background by (composed frames
    // only), from the start to the stop.
    void watchRoot(bool watching);
    // The top-level frames of the excluded windows among the root's children.
    QList<xcb_window_t> excludedTops(const QList<quint32>& excluded);
    void freeComposition();
    // Asks for the desktop background's pixmap a background setter published (_XROOTPMAP_ID);
    // its reply names it, or none.
    xcb_get_property_cookie_t askBackground();
    void end(const QString& reason);
    // Reads every event and refusal queued on the connection; their number.
    int drain();
    // Whether a refusal concerns a window of the last composition that is gone since (the
    // window, or a picture made of it): nothing wrong, the window was simply closed.
    bool refusedForAWindowGone(const xcb_generic_error_t& error);

    xcb_connection_t* connection_ = nullptr;
    // Why there is no connection (the display's pixels are not read here), or empty.
    QString unavailable_;
    xcb_screen_t* screen_ = nullptr;
    // The layouts of the depths whose 32-bit pixels are read: the root's, and those a window's
    // own pixmap may have (24-bit and 32-bit windows on a 30-bit display, say).
    std::vector<X11PixelLayout> layouts_;
    int screenNumber_ = 0;
    bool hasComposite_ = false;
    bool hasRender_ = false;
    bool hasXfixes_ = false;
    // The Render formats of the visuals (window pictures) and of the root's depth.
    QHash<xcb_visualid_t, xcb_render_pictformat_t> visualFormats_;
    QSet<xcb_render_pictformat_t> alphaFormats_;
    xcb_render_pictformat_t rootFormat_ = XCB_NONE;
    xcb_atom_t compositingSelection_ = XCB_NONE;
    xcb_atom_t backgroundAtom_ = XCB_NONE;
    bool redirected_ = false;
    // Whether window pixmaps are kept this run (by us or a compositing manager).
    std::atomic<bool> keptApart_ = false;
    std::vector<xcb_shm_seg_t> segments_;
    std::shared_ptr<FramePool> pool_;

    ScreenStreamOptions options_;
    FrameHandler frames_;
    EndHandler ended_;
    // The window source's frame and its pixmap, named for `pixmapSize`.
    xcb_window_t top_ = XCB_NONE;
    xcb_pixmap_t pixmap_ = XCB_NONE;
    QSize pixmapSize_;
    // The frame composed without the excluded windows, on the server, of `compositionSize_`.
    xcb_pixmap_t composition_ = XCB_NONE;
    xcb_render_picture_t compositionPicture_ = XCB_NONE;
    QSize compositionSize_;
    // The excluded windows' top-level frames, as last found.
    QHash<quint32, xcb_window_t> excludedTops_;
    // One of the root's children, bottom to top in `children_`.
    struct Child {
        xcb_window_t window = XCB_NONE;
        xcb_visualid_t visual = XCB_NONE;
        bool inputOnly = false;
        bool viewable = false;
        QRect inside; // its contents, within the border, on the root
        int border = 0;
    };
    // Capture thread: the root's children as last asked (`childrenKnown_` while the events since
    // say how they changed), and the first and last request of that snapshot: an event sent
    // before the first is in it already; one sent while its replies were read may or may not be.
    std::vector<Child> children_;
    // The windows drawn into the last composition, each with the picture made of it.
    std::vector<std::pair<xcb_window_t, xcb_render_picture_t>> composed_;
    bool childrenKnown_ = false;
    quint32 snapshotFirst_ = 0;
    quint32 snapshotLast_ = 0;
    // Whether the root's events are followed this run, and the background as last asked (while
    // `backgroundKnown_`, until the root says it changed).
    bool watching_ = false;
    xcb_pixmap_t background_ = XCB_NONE;
    bool backgroundKnown_ = false;

    std::thread thread_;
    mutable std::mutex mutex_; // guards stopping_, excluded_, given_ and the counts
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<bool> finished_ = false;
    ScreenStreamCounts counts_;
    QList<quint32> excluded_;
    // A list given since the last stop, which the next start keeps out.
    std::optional<QList<quint32>> given_;
    // Held while the root's children are asked to be kept apart.
    std::mutex apartMutex_;
};

X11ScreenStream::Impl::Impl(const QByteArray& display)
{
    const X11Connection opened = openX11Connection(display, "screen recording is not available");
    if (!opened.connection)
        return;
    connection_ = opened.connection;
    screen_ = opened.screen;
    screenNumber_ = opened.screenNumber;

    // Frames are 32-bit pixels: the root's must be stored so, with 8 bits or more a channel
    // (24-bit and 30-bit displays), and are turned into Qt's RGB32 as they are read.
    const std::optional<X11PixelLayout> root =
        x11PixelLayout(connection_, screen_, screen_->root_depth, screen_->root_visual);
    if (!root || !root->readsAsRgb32()) {
        unavailable_ = QStringLiteral("the display's %1-bit pixels are not read for recording")
                           .arg(screen_->root_depth);
        qInfo("Screen recording: %s; not available", qPrintable(unavailable_));
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    layouts_.push_back(*root);
    for (const int depth : {24, 30, 32}) {
        if (depth == root->depth)
            continue;
        const std::optional<X11PixelLayout> other = x11PixelLayout(connection_, screen_, depth);
        if (other && other->readsAsRgb32())
            layouts_.push_back(*other);
    }

    const xcb_query_extension_reply_t* composite =
        xcb_get_extension_data(connection_, &xcb_composite_id);
    if (composite && composite->present) {
        auto version = x11Reply(xcb_composite_query_version_reply(
            connection_, xcb_composite_query_version(connection_, 0, 4), nullptr));
        hasComposite_ = version && (version->major_version > 0 || version->minor_version >= 2);
    }
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        auto version = x11Reply(xcb_xfixes_query_version_reply(
            connection_, xcb_xfixes_query_version(connection_, 4, 0), nullptr));
        hasXfixes_ = version && version->major_version >= 1;
    }
    const xcb_query_extension_reply_t* render = xcb_get_extension_data(connection_, &xcb_render_id);
    if (render && render->present) {
        auto formats = x11Reply(xcb_render_query_pict_formats_reply(
            connection_, xcb_render_query_pict_formats(connection_), nullptr));
        if (formats) {
            for (auto info = xcb_render_query_pict_formats_formats_iterator(formats.get());
                 info.rem; xcb_render_pictforminfo_next(&info))
                if (info.data->type == XCB_RENDER_PICT_TYPE_DIRECT &&
                    info.data->direct.alpha_mask != 0)
                    alphaFormats_.insert(info.data->id);
            for (auto pictScreen = xcb_render_query_pict_formats_screens_iterator(formats.get());
                 pictScreen.rem; xcb_render_pictscreen_next(&pictScreen))
                for (auto depth = xcb_render_pictscreen_depths_iterator(pictScreen.data);
                     depth.rem; xcb_render_pictdepth_next(&depth))
                    for (auto visual = xcb_render_pictdepth_visuals_iterator(depth.data);
                         visual.rem; xcb_render_pictvisual_next(&visual))
                        visualFormats_.insert(visual.data->visual, visual.data->format);
            rootFormat_ = visualFormats_.value(screen_->root_visual, XCB_NONE);
            hasRender_ = rootFormat_ != XCB_NONE;
        }
    }
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screenNumber_);
    if (auto atom = x11Reply(xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, uint16_t(selection.size()), selection.constData()),
            nullptr)))
        compositingSelection_ = atom->atom;

    const std::size_t bytes = std::size_t(screen_->width_in_pixels) * screen_->height_in_pixels * 4;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
    if (shm && shm->present) {
        std::vector<uchar*> buffers;
        for (int i = 0; i < pooledFrames; ++i) {
            const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            if (id < 0)
                break;
            void* address = shmat(id, nullptr, 0);
            const xcb_shm_seg_t segment = xcb_generate_id(connection_);
            auto refused = x11Reply<xcb_generic_error_t>(nullptr);
            if (address != reinterpret_cast<void*>(-1))
                refused = x11Reply(xcb_request_check(
                    connection_, xcb_shm_attach_checked(connection_, segment, uint32_t(id), 0)));
            // Marked for removal at once: it goes when the last of us and the server detach.
            shmctl(id, IPC_RMID, nullptr);
            if (address == reinterpret_cast<void*>(-1))
                break;
            if (refused) {
                shmdt(address);
                break;
            }
            buffers.push_back(static_cast<uchar*>(address));
            segments_.push_back(segment);
        }
        if (int(buffers.size()) == pooledFrames) {
            // The server detaches with the connection; our side goes with the last frame.
            pool_ = FramePool::make(buffers, bytes, [buffers] {
                for (uchar* buffer : buffers)
                    shmdt(buffer);
            });
        } else {
            // A remote display, or no segments left: no shared memory at all.
            for (std::size_t i = 0; i < buffers.size(); ++i) {
                xcb_shm_detach(connection_, segments_[i]);
                shmdt(buffers[i]);
            }
            segments_.clear();
            xcb_flush(connection_);
        }
    }
    if (!pool_)
        pool_ = FramePool::onHeap(pooledFrames, bytes);
}

X11ScreenStream::Impl::~Impl()
{
    stop();
    if (connection_)
        xcb_disconnect(connection_);
}

bool X11ScreenStream::Impl::compositing() const
{
    if (compositingSelection_ == XCB_NONE)
        return false;
    auto owner = x11Reply(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, compositingSelection_), nullptr));
    return owner && owner->owner != XCB_NONE;
}

bool X11ScreenStream::Impl::start(const ScreenStreamOptions& options, FrameHandler frames,
                                  EndHandler ended, QString* error)
{
    auto fail = [this, error](const QString& reason) {
        {
            std::lock_guard lock(mutex_);
            given_.reset();
        }
        if (error)
            *error = reason;
        return false;
    };
    if (!connection_)
        return fail(unavailable_.isEmpty() ? QStringLiteral("no X11 display") : unavailable_);
    if (thread_.joinable())
        return fail(QStringLiteral("the stream is already running"));
    if (options.framesPerSecond <= 0 || options.framesPerSecond > 240)
        return fail(QStringLiteral("frame rate %1 out of range").arg(options.framesPerSecond));
    const QRect screen(0, 0, screen_->width_in_pixels, screen_->height_in_pixels);
    if (options.source.kind == ScreenStreamSource::Kind::area &&
        options.source.area.intersected(screen).isEmpty())
        return fail(QStringLiteral("the area lies off the display"));
    const bool keepsOut = !options.excludedWindows.isEmpty() &&
                          options.source.kind != ScreenStreamSource::Kind::window;
    if (keepsOut && !(hasComposite_ && hasRender_))
        return fail(QStringLiteral(
            "windows cannot be kept out without the Composite and Render extensions"));
    top_ = XCB_NONE;
    if (options.source.kind == ScreenStreamSource::Kind::window) {
        top_ = topLevelWindow(connection_, options.source.window);
        if (top_ == XCB_NONE)
            return fail(QStringLiteral("no window %1").arg(options.source.window));
    }
    // A window's own pixels, or those beneath a window kept out, need the windows kept apart.
    if (top_ != XCB_NONE || keepsOut) {
        keepApart();
    } else {
        std::lock_guard apart(apartMutex_);
        keptApart_ = hasComposite_ && (redirected_ || compositing());
    }
    options_ = options;
    frames_ = std::move(frames);
    ended_ = std::move(ended);
    pixmap_ = XCB_NONE;
    pixmapSize_ = {};
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
        counts_ = {};
        // A list given since the last stop is newer than the options'; one given from here on
        // is read by the capture thread's next tick.
        excluded_ = given_ ? *std::exchange(given_, std::nullopt) : options.excludedWindows;
    }
    finished_ = false;
    // A display or area may compose its frames: the root's children are followed from now on.
    watchRoot(options.source.kind != ScreenStreamSource::Kind::window && hasComposite_ &&
              hasRender_);
    thread_ = std::thread([this] { run(); });
    return true;
}

void X11ScreenStream::Impl::watchRoot(bool watching)
{
    children_.clear();
    childrenKnown_ = false;
    backgroundKnown_ = false;
    if (watching == watching_)
        return;
    watching_ = watching;
    const uint32_t mask[] = {watching ? uint32_t(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                                 XCB_EVENT_MASK_PROPERTY_CHANGE)
                                      : uint32_t(0)};
    xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, mask);
    xcb_flush(connection_);
}

void X11ScreenStream::Impl::stop()
{
    {
        std::lock_guard lock(mutex_);
        given_.reset();
    }
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    if (pixmap_ != XCB_NONE)
        xcb_free_pixmap(connection_, pixmap_);
    pixmap_ = XCB_NONE;
    freeComposition();
    excludedTops_.clear();
    watchRoot(false);
    xcb_flush(connection_);
    frames_ = nullptr;
    ended_ = nullptr;
}

bool X11ScreenStream::Impl::keepApart()
{
    // Also asked from a caller's thread while the stream starts on another.
    std::lock_guard apart(apartMutex_);
    if (hasComposite_ && !redirected_ && !compositing()) {
        auto refused = x11Reply(xcb_request_check(
            connection_, xcb_composite_redirect_subwindows_checked(
                             connection_, screen_->root, XCB_COMPOSITE_REDIRECT_AUTOMATIC)));
        redirected_ = !refused;
    }
    keptApart_ = hasComposite_ && (redirected_ || compositing());
    return keptApart_;
}

bool X11ScreenStream::Impl::setExcluded(const QList<quint32>& windows)
{
    // (A window source reads no list.)
    if (!windows.isEmpty() && !(hasComposite_ && hasRender_))
        return false;
    if (!windows.isEmpty())
        keepApart();
    std::lock_guard lock(mutex_);
    excluded_ = windows;
    given_ = windows;
    return true;
}

ScreenStreamCounts X11ScreenStream::Impl::counts() const
{
    std::lock_guard lock(mutex_);
    return counts_;
}

void X11ScreenStream::Impl::run()
{
    const qint64 period = 1'000'000'000 / options_.framesPerSecond;
    const qint64 first = hostNow();
    quint64 tick = 0;
    for (;;) {
        const qint64 due = first + qint64(tick) * period;
        {
            std::unique_lock lock(mutex_);
            const auto deadline = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due));
            if (wake_.wait_until(lock, deadline, [this] { return stopping_; }))
                break;
            const qint64 late = hostNow() - due;
            if (late >= period) {
                counts_.missed += quint64(late / period);
                tick += quint64(late / period);
            }
        }
        const bool going = grab(tick);
        drain();
        if (!going)
            break;
        ++tick;
    }
    finished_ = true;
}

int X11ScreenStream::Impl::drain()
{
    int read = 0;
    quint64 refused = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        ++read;
        if (watching_ && event->response_type != 0)
            follow(*event);
        if (event->response_type == 0) {
            const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
            if (!refusedForAWindowGone(*error)) {
                if (refused == 0 && counts().refused == 0)
                    qDebug("Screen recording: the display refused request %u.%u (error %u)",
                           unsigned(error->major_code), unsigned(error->minor_code),
                           unsigned(error->error_code));
                ++refused;
            }
        }
        std::free(event);
    }
    if (refused) {
        std::lock_guard lock(mutex_);
        counts_.refused += refused;
    }
    return read;
}

bool X11ScreenStream::Impl::refusedForAWindowGone(const xcb_generic_error_t& error)
{
    const auto found = std::find_if(composed_.begin(), composed_.end(), [&error](const auto& drawn) {
        return drawn.first == error.resource_id || drawn.second == error.resource_id;
    });
    if (found == composed_.end())
        return false;
    // Asked of the display (its refusal taken here, not queued as one more): a window that is
    // still there was refused for another reason.
    xcb_generic_error_t* refusal = nullptr;
    auto attributes = x11Reply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, found->first), &refusal));
    std::free(refusal);
    return !attributes;
}

void X11ScreenStream::Impl::end(const QString& reason)
{
    finished_ = true;
    if (ended_)
        ended_(reason);
}

qsizetype X11ScreenStream::Impl::read(xcb_drawable_t drawable, const QRect& rect, int slot)
{
    const qsizetype bytesPerLine = qsizetype(rect.width()) * 4;
    if (std::size_t(bytesPerLine) * std::size_t(rect.height()) > pool_->bytesEach())
        return 0;
    if (!segments_.empty()) {
        auto reply = x11Reply(xcb_shm_get_image_reply(
            connection_,
            xcb_shm_get_image(connection_, drawable, int16_t(rect.x()), int16_t(rect.y()),
                              uint16_t(rect.width()), uint16_t(rect.height()), ~0u,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, segments_[std::size_t(slot)], 0),
            nullptr));
        // The server says how much it wrote: never read past it.
        const X11PixelLayout* layout = reply ? layoutOf(reply->depth) : nullptr;
        if (!layout || reply->size < quint32(bytesPerLine * rect.height()))
            return 0;
        x11PixelsToOpaqueRgb32(pool_->data(slot), rect.width(), rect.height(), bytesPerLine,
                               *layout);
        return bytesPerLine;
    }
    auto reply = x11Reply(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(rect.x()),
                      int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height()), ~0u),
        nullptr));
    const X11PixelLayout* layout = reply ? layoutOf(reply->depth) : nullptr;
    if (!layout || xcb_get_image_data_length(reply.get()) < bytesPerLine * rect.height())
        return 0;
    std::memcpy(pool_->data(slot), xcb_get_image_data(reply.get()),
                std::size_t(bytesPerLine) * std::size_t(rect.height()));
    x11PixelsToOpaqueRgb32(pool_->data(slot), rect.width(), rect.height(), bytesPerLine, *layout);
    return bytesPerLine;
}

const X11PixelLayout* X11ScreenStream::Impl::layoutOf(int depth) const
{
    for (const X11PixelLayout& layout : layouts_)
        if (layout.depth == depth)
            return &layout;
    return nullptr;
}

bool X11ScreenStream::Impl::grab(quint64 tick)
{
    if (xcb_connection_has_error(connection_)) {
        end(QStringLiteral("the display closed"));
        return false;
    }
    const QRect screen(0, 0, screen_->width_in_pixels, screen_->height_in_pixels);
    xcb_drawable_t drawable = screen_->root;
    QRect rect = screen;
    QPoint origin;
    if (options_.source.kind == ScreenStreamSource::Kind::area) {
        rect = options_.source.area.intersected(screen);
        origin = rect.topLeft();
    } else if (options_.source.kind == ScreenStreamSource::Kind::window) {
        auto client = x11Reply(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, options_.source.window), nullptr));
        if (!client) {
            end(QStringLiteral("the window was closed"));
            return false;
        }
        auto geometry = x11Reply(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, top_), nullptr));
        if (!geometry) {
            // Its frame went (the manager framed it again): find the new one.
            top_ = topLevelWindow(connection_, options_.source.window);
            if (top_ == XCB_NONE) {
                end(QStringLiteral("the window was closed"));
                return false;
            }
            return true;
        }
        if (client->map_state != XCB_MAP_STATE_VIEWABLE)
            return true;
        const QSize size(geometry->width + 2 * geometry->border_width,
                         geometry->height + 2 * geometry->border_width);
        origin = QPoint(geometry->x, geometry->y);
        if (keptApart_) {
            if (pixmap_ == XCB_NONE || pixmapSize_ != size) {
                if (pixmap_ != XCB_NONE)
                    xcb_free_pixmap(connection_, pixmap_);
                pixmap_ = xcb_generate_id(connection_);
                xcb_composite_name_window_pixmap(connection_, top_, pixmap_);
                pixmapSize_ = size;
            }
            drawable = pixmap_;
            // Clipped to a buffer's size: a frame never exceeds the screen's.
            rect = QRect(QPoint(), size.boundedTo(screen.size()));
        } else {
            rect = QRect(origin, size).intersected(screen);
            origin = rect.topLeft();
        }
        if (rect.isEmpty())
            return true;
    }

    const std::optional<int> slot = pool_->acquire();
    if (!slot) {
        std::lock_guard lock(mutex_);
        ++counts_.dropped;
        return true;
    }
    const bool pointer = options_.showsCursor && hasXfixes_;
    // Asked at once, so both replies come in one wait.
    xcb_xfixes_get_cursor_image_cookie_t cursor{};
    if (pointer)
        cursor = xcb_xfixes_get_cursor_image(connection_);
    QList<quint32> excluded;
    if (options_.source.kind != ScreenStreamSource::Kind::window) {
        std::lock_guard lock(mutex_);
        excluded = excluded_;
    }
    QRect readRect = rect;
    if (!excluded.isEmpty()) {
        // Composed on the server without the windows kept out, then read once.
        if (const xcb_pixmap_t composed = compose(rect, excluded); composed != XCB_NONE) {
            drawable = composed;
            readRect = QRect(QPoint(), rect.size());
        }
    }
    const qint64 readAt = hostNow();
    const qsizetype bytesPerLine = read(drawable, readRect, *slot);
    if (bytesPerLine == 0) {
        if (pointer)
            xcb_discard_reply(connection_, cursor.sequence);
        pool_->giveBack(*slot);
        // The window's pixmap may have gone with a resize in between: named again next tick.
        pixmapSize_ = {};
        return true;
    }
    QImage image =
        pool_->lend(*slot, rect.width(), rect.height(), bytesPerLine, QImage::Format_RGB32);
    if (pointer)
        drawX11Cursor(connection_, cursor, image, origin);
    {
        std::lock_guard lock(mutex_);
        ++counts_.delivered;
    }
    if (frames_)
        frames_(ScreenFrame{image, readAt, tick});
    return true;
}

QList<xcb_window_t> X11ScreenStream::Impl::excludedTops(const QList<quint32>& excluded)
{
    const auto isChild = [this](xcb_window_t window) {
        return std::any_of(children_.begin(), children_.end(),
                           [window](const Child& child) { return child.window == window; });
    };
    QList<xcb_window_t> tops;
    QHash<quint32, xcb_window_t> found;
    for (const quint32 window : excluded) {
        // Its frame as found before while the frame is still the root's child; else looked for
        // again (the manager framed it anew, or it was not mapped yet).
        xcb_window_t top = excludedTops_.value(window, XCB_NONE);
        if (top == XCB_NONE || !isChild(top))
            top = topLevelWindow(connection_, window);
        if (top == XCB_NONE)
            continue;
        found.insert(window, top);
        tops.append(top);
    }
    excludedTops_ = found;
    return tops;
}

void X11ScreenStream::Impl::follow(const xcb_generic_event_t& event)
{
    const uint8_t type = event.response_type & 0x7f;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& changed = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (changed.window == screen_->root && changed.atom == backgroundAtom_)
            backgroundKnown_ = false;
        return;
    }
    if (!childrenKnown_ || event.full_sequence < snapshotFirst_)
        return;
    const auto child = [this](xcb_window_t window) {
        return std::find_if(children_.begin(), children_.end(),
                            [window](const Child& known) { return known.window == window; });
    };
    // Sent while the snapshot's replies came: whether they say it already is not known.
    bool doubt = event.full_sequence < snapshotLast_;
    switch (type) {
    case XCB_CREATE_NOTIFY:
        // Its visual and class are to be asked.
        doubt = doubt || reinterpret_cast<const xcb_create_notify_event_t&>(event).parent ==
                             screen_->root;
        break;
    case XCB_DESTROY_NOTIFY: {
        const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        if (const auto found = child(destroyed.window); found != children_.end())
            children_.erase(found);
        return;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
        const bool mapped = type == XCB_MAP_NOTIFY;
        const xcb_window_t window =
            mapped ? reinterpret_cast<const xcb_map_notify_event_t&>(event).window
                   : reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
        const auto found = child(window);
        if (found == children_.end()) {
            doubt = true;
            break;
        }
        if (!doubt)
            found->viewable = mapped;
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto& configured = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (configured.event != screen_->root)
            return;
        const auto found = child(configured.window);
        if (found == children_.end()) {
            doubt = true;
            break;
        }
        if (doubt)
            break;
        found->border = configured.border_width;
        found->inside = insideOf(configured.x, configured.y, configured.width, configured.height,
                                 configured.border_width);
        // Restacked right above its sibling, or at the bottom.
        Child moved = *found;
        children_.erase(found);
        if (configured.above_sibling == XCB_NONE) {
            children_.insert(children_.begin(), moved);
        } else if (const auto below = child(configured.above_sibling); below != children_.end()) {
            children_.insert(below + 1, moved);
        } else {
            children_.push_back(moved);
            doubt = true;
        }
        break;
    }
    case XCB_GRAVITY_NOTIFY: {
        const auto& moved = reinterpret_cast<const xcb_gravity_notify_event_t&>(event);
        if (moved.event != screen_->root)
            return;
        const auto found = child(moved.window);
        if (found == children_.end())
            doubt = true;
        else if (!doubt)
            found->inside.moveTopLeft(QPoint(moved.x + found->border, moved.y + found->border));
        break;
    }
    case XCB_REPARENT_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
        // A child that comes or goes by another way, or a whole turn of the stack: asked again.
        doubt = true;
        break;
    default:
        return;
    }
    if (doubt)
        childrenKnown_ = false;
}

bool X11ScreenStream::Impl::knowChildren()
{
    if (childrenKnown_ && watching_)
        return true;
    // The root's children, bottom to top, and the state and place of the children known
    // before, asked at once: the children seldom change between two snapshots, so one mostly
    // waits once for all of it (each wait is one more chance for a busy machine to keep the
    // display server or this thread off the processors).
    struct Asked {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
    };
    const auto ask = [this](xcb_window_t window) {
        return Asked{xcb_get_window_attributes(connection_, window),
                     xcb_get_geometry(connection_, window)};
    };
    const xcb_query_tree_cookie_t treeAsked = xcb_query_tree(connection_, screen_->root);
    quint32 last = treeAsked.sequence;
    QHash<xcb_window_t, Asked> early;
    early.reserve(qsizetype(children_.size()));
    for (const Child& known : children_)
        early.insert(known.window, ask(known.window));
    const auto discard = [this](const Asked& asked) {
        xcb_discard_reply(connection_, asked.attributes.sequence);
        xcb_discard_reply(connection_, asked.geometry.sequence);
    };
    children_.clear();
    childrenKnown_ = false;
    auto tree = x11Reply(xcb_query_tree_reply(connection_, treeAsked, nullptr));
    if (!tree) {
        for (const Asked& asked : std::as_const(early))
            discard(asked);
        return false;
    }
    const xcb_window_t* windows = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // A child not known before is asked now, all of them at once: one more wait.
    std::vector<Asked> asked(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        asked[std::size_t(i)] = early.contains(windows[i]) ? early.take(windows[i]) : ask(windows[i]);
        last = std::max<quint32>(last, asked[std::size_t(i)].geometry.sequence);
    }
    // Those gone since (or listed twice, which the tree never does) are not read.
    for (const Asked& gone : std::as_const(early)) {
        last = std::max<quint32>(last, gone.geometry.sequence);
        discard(gone);
    }
    for (int i = 0; i < count; ++i) {
        auto attributes = x11Reply(xcb_get_window_attributes_reply(
            connection_, asked[std::size_t(i)].attributes, nullptr));
        auto geometry = x11Reply(
            xcb_get_geometry_reply(connection_, asked[std::size_t(i)].geometry, nullptr));
        // One destroyed meanwhile is left out (its event is in doubt, or has yet to come).
        if (!attributes || !geometry)
            continue;
        Child child;
        child.window = windows[i];
        child.visual = attributes->visual;
        child.inputOnly = attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
        child.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        child.border = geometry->border_width;
        child.inside = insideOf(geometry->x, geometry->y, geometry->width, geometry->height,
                                geometry->border_width);
        children_.push_back(child);
    }
    snapshotFirst_ = treeAsked.sequence;
    snapshotLast_ = last;
    childrenKnown_ = true;
    return true;
}

void X11ScreenStream::Impl::freeComposition()
{
    if (compositionPicture_ != XCB_NONE)
        xcb_render_free_picture(connection_, compositionPicture_);
    if (composition_ != XCB_NONE)
        xcb_free_pixmap(connection_, composition_);
    compositionPicture_ = XCB_NONE;
    composition_ = XCB_NONE;
    compositionSize_ = {};
}

xcb_pixmap_t X11ScreenStream::Impl::compose(const QRect& rect, const QList<quint32>& excluded)
{
    // The background asked only when it is not known (or changed), with the children when
    // they are asked again: a frame mostly waits for nothing before its picture is read.
    std::optional<xcb_get_property_cookie_t> backgroundAsked;
    if (!backgroundKnown_ || !watching_)
        backgroundAsked = askBackground();
    if (!knowChildren()) {
        if (backgroundAsked)
            xcb_discard_reply(connection_, backgroundAsked->sequence);
        return XCB_NONE;
    }
    if (backgroundAsked) {
        background_ = rootBackgroundOf(connection_, *backgroundAsked);
        backgroundKnown_ = true;
    }
    const QList<xcb_window_t> left = excludedTops(excluded);
    struct Shown {
        xcb_window_t window;
        xcb_visualid_t visual;
        QRect inside;
    };
    std::vector<Shown> shown;
    for (const Child& child : children_)
        if (child.viewable && !child.inputOnly && !left.contains(child.window) &&
            child.inside.intersects(rect))
            shown.push_back({child.window, child.visual, child.inside});

    if (composition_ == XCB_NONE || compositionSize_ != rect.size()) {
        freeComposition();
        composition_ = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, screen_->root_depth, composition_, screen_->root,
                          uint16_t(rect.width()), uint16_t(rect.height()));
        compositionPicture_ = xcb_generate_id(connection_);
        xcb_render_create_picture(connection_, compositionPicture_, composition_, rootFormat_, 0,
                                  nullptr);
        compositionSize_ = rect.size();
    }

    // The background the windows lie on: the desktop's picture where a background setter
    // published it, else black.
    const xcb_pixmap_t background = background_;
    if (background != XCB_NONE) {
        const xcb_render_picture_t picture = xcb_generate_id(connection_);
        const uint32_t repeat[] = {XCB_RENDER_REPEAT_NORMAL};
        xcb_render_create_picture(connection_, picture, background, rootFormat_,
                                  XCB_RENDER_CP_REPEAT, repeat);
        xcb_render_composite(connection_, XCB_RENDER_PICT_OP_SRC, picture, XCB_NONE,
                             compositionPicture_, int16_t(rect.x()), int16_t(rect.y()), 0, 0, 0, 0,
                             uint16_t(rect.width()), uint16_t(rect.height()));
        xcb_render_free_picture(connection_, picture);
    } else {
        const xcb_render_color_t black{0, 0, 0, 0xffff};
        const xcb_rectangle_t all{0, 0, uint16_t(rect.width()), uint16_t(rect.height())};
        xcb_render_fill_rectangles(connection_, XCB_RENDER_PICT_OP_SRC, compositionPicture_, black,
                                   1, &all);
    }
    // Each window's own pixels (kept apart by Composite), those over it drawn after.
    const uint32_t inferiors[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
    composed_.clear();
    for (const Shown& window : shown) {
        const xcb_render_pictformat_t format = visualFormats_.value(window.visual, XCB_NONE);
        if (format == XCB_NONE)
            continue;
        const xcb_render_picture_t picture = xcb_generate_id(connection_);
        composed_.emplace_back(window.window, picture);
        xcb_render_create_picture(connection_, picture, window.window, format,
                                  XCB_RENDER_CP_SUBWINDOW_MODE, inferiors);
        const uint8_t op = alphaFormats_.contains(format) ? XCB_RENDER_PICT_OP_OVER
                                                          : XCB_RENDER_PICT_OP_SRC;
        xcb_render_composite(connection_, op, picture, XCB_NONE, compositionPicture_, 0, 0, 0, 0,
                             int16_t(window.inside.x() - rect.x()),
                             int16_t(window.inside.y() - rect.y()),
                             uint16_t(window.inside.width()), uint16_t(window.inside.height()));
        xcb_render_free_picture(connection_, picture);
    }
    return composition_;
}

xcb_get_property_cookie_t X11ScreenStream::Impl::askBackground()
{
    if (backgroundAtom_ == XCB_NONE) {
        // Interned once, made if no setter made it yet: a tick asks for the property alone.
        static const char name[] = "_XROOTPMAP_ID";
        auto atom = x11Reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr));
        if (atom)
            backgroundAtom_ = atom->atom;
    }
    // Without an atom (the display failed) the request is refused and the background is black.
    return askRootBackground(connection_, screen_->root, backgroundAtom_);
}

X11ScreenStream::X11ScreenStream(const QByteArray& display)
    : impl_(std::make_unique<Impl>(display))
{
}

X11ScreenStream::~X11ScreenStream() = default;

bool X11ScreenStream::isAvailable() const { return impl_->available(); }
bool X11ScreenStream::usesSharedMemory() const { return impl_->sharedMemory(); }

bool X11ScreenStream::start(const ScreenStreamOptions& options, FrameHandler frames,
                            EndHandler ended, QString* error)
{
    return impl_->start(options, std::move(frames), std::move(ended), error);
}

void X11ScreenStream::stop() { impl_->stop(); }
bool X11ScreenStream::isRunning() const { return impl_->running(); }
ScreenStreamCounts X11ScreenStream::counts() const { return impl_->counts(); }
bool X11ScreenStream::setExcludedWindows(const QList<quint32>& windows)
{
    return impl_->setExcluded(windows);
}
int X11ScreenStream::takeUnreadEvents() { return impl_->takeUnreadEvents(); }

} // namespace platform
