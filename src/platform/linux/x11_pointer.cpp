#include "platform/linux/x11_pointer.h"

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_cursor_image.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QThread>

#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

namespace platform {

// Counts the pointer events the program's own windows get on the application's connection:
// a warp onto, across or off one of them makes no raw event, but its crossing and motion
// events come here.
class X11OwnWindowsPointerEvents final : public QAbstractNativeEventFilter {
public:
    explicit X11OwnWindowsPointerEvents(std::uint8_t xiOpcode) : xiOpcode_(xiOpcode) {}

    std::uint64_t count() const { return count_.load(std::memory_order_relaxed); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7F) {
        case XCB_MOTION_NOTIFY:
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            count_.fetch_add(1, std::memory_order_relaxed);
            break;
        case XCB_GE_GENERIC: {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (xiOpcode_ != 0 && generic->extension == xiOpcode_ &&
                (generic->event_type == XCB_INPUT_MOTION ||
                 generic->event_type == XCB_INPUT_ENTER ||
                 generic->event_type == XCB_INPUT_LEAVE ||
                 generic->event_type == XCB_INPUT_BUTTON_PRESS ||
                 generic->event_type == XCB_INPUT_BUTTON_RELEASE))
                count_.fetch_add(1, std::memory_order_relaxed);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    const std::uint8_t xiOpcode_;
    std::atomic<std::uint64_t> count_{0};
};

class X11Pointer::Impl {
public:
    explicit Impl(const QByteArray& display)
        : x_(openX11Connection(display, "the pointer stays at the origin"))
    {
    }
    ~Impl()
    {
        if (ownWindows_ && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(ownWindows_.get());
        if (x_.connection)
            xcb_disconnect(x_.connection);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool available() const { return x_.connection && x_.screen; }

    void follow(std::function<std::optional<std::uint64_t>()> heard,
                std::chrono::milliseconds reask)
    {
        const std::lock_guard lock(mutex_);
        heard_ = std::move(heard);
        reask_ = reask;
        reader_ = std::this_thread::get_id();
        kept_.reset();
        QCoreApplication* application = QCoreApplication::instance();
        if (!ownWindows_ && available() && application &&
            QThread::currentThread() == application->thread()) {
            const xcb_query_extension_reply_t* input =
                xcb_get_extension_data(x_.connection, &xcb_input_id);
            ownWindows_ = std::make_unique<X11OwnWindowsPointerEvents>(
                input && input->present ? input->major_opcode : 0);
            application->installNativeEventFilter(ownWindows_.get());
        }
    }

    // The pointer's place and mask, asked of the server under the lock; nothing when it does
    // not answer. The place is kept with the count of raw events read before the question: a
    // move the answer missed came after it and changes the count.
    std::optional<std::pair<QPointF, std::uint16_t>> query() const
    {
        if (!available())
            return std::nullopt;
        const std::lock_guard lock(mutex_);
        return ask(heard());
    }

    QPointF location() const
    {
        if (!available())
            return {};
        const std::lock_guard lock(mutex_);
        const std::optional<std::uint64_t> count = heard();
        if (count && kept_ && kept_->count == *count && std::this_thread::get_id() == reader_ &&
            std::chrono::steady_clock::now() - kept_->at < reask_)
            return kept_->place;
        const auto state = ask(count);
        return state ? state->first : QPointF();
    }

    void warp(QPointF to)
    {
        if (!available() || !std::isfinite(to.x()) || !std::isfinite(to.y()))
            return;
        // X places the pointer on whole pixels within 16-bit coordinates.
        const auto clamp = [](double value) {
            return std::int16_t(std::clamp(std::floor(value), -32768.0, 32767.0));
        };
        const std::lock_guard lock(mutex_);
        xcb_warp_pointer(x_.connection, XCB_NONE, x_.screen->root, 0, 0, 0, 0, clamp(to.x()),
                         clamp(to.y()));
        // Round trip, so that a place read next (from any connection) is the new one.
        free(xcb_get_input_focus_reply(x_.connection, xcb_get_input_focus(x_.connection),
                                       nullptr));
        kept_.reset();
    }

    std::optional<CursorPicture> cursor() const
    {
        if (!available())
            return std::nullopt;
        const std::lock_guard lock(mutex_);
        if (!xfixes())
            return std::nullopt;
        return x11CursorPicture(x_.connection, xcb_xfixes_get_cursor_image(x_.connection));
    }

    // The name of the cursor shown; empty when it has none or XFixes cannot tell it.
    QByteArray cursorName() const
    {
        if (!available())
            return {};
        const std::lock_guard lock(mutex_);
        if (!xfixes() || xfixesMajor_ < 2)
            return {};
        auto reply = x11Reply(xcb_xfixes_get_cursor_image_and_name_reply(
            x_.connection, xcb_xfixes_get_cursor_image_and_name(x_.connection), nullptr));
        if (!reply)
            return {};
        return QByteArray(xcb_xfixes_get_cursor_image_and_name_name(reply.get()),
                          xcb_xfixes_get_cursor_image_and_name_name_length(reply.get()));
    }

    std::optional<std::uint32_t> seed() const
    {
        if (!available())
            return std::nullopt;
        const std::lock_guard lock(mutex_);
        if (!xfixes())
            return std::nullopt;
        if (!watching_) {
            // From now on the server tells this connection of every change of the cursor shown.
            xcb_xfixes_select_cursor_input(x_.connection, x_.screen->root,
                                           XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
            xcb_flush(x_.connection);
            watching_ = true;
        }
        // Only what has arrived is read: no round trip.
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_.connection)) {
            if ((event->response_type & 0x7f) == firstEvent_ + XCB_XFIXES_CURSOR_NOTIFY)
                ++seed_;
            free(event);
        }
        return seed_;
    }

private:
    // The count of the session's raw pointer events and of the pointer events of the program's
    // own windows now; none when no tap counts the raw ones. Under the lock.
    std::optional<std::uint64_t> heard() const
    {
        std::optional<std::uint64_t> count = heard_ ? heard_() : std::nullopt;
        if (count && ownWindows_)
            *count += ownWindows_->count();
        return count;
    }

    // Asks the server, and keeps the place with `count` when there is one. Under the lock.
    std::optional<std::pair<QPointF, std::uint16_t>> ask(std::optional<std::uint64_t> count) const
    {
        auto reply = x11Reply(xcb_query_pointer_reply(
            x_.connection, xcb_query_pointer(x_.connection, x_.screen->root), nullptr));
        if (!reply) {
            kept_.reset();
            return std::nullopt;
        }
        const QPointF place(reply->root_x, reply->root_y);
        if (count)
            kept_ = Kept{place, *count, std::chrono::steady_clock::now()};
        else
            kept_.reset();
        return std::pair{place, reply->mask};
    }

    // Whether the server speaks XFixes, asked once. Under the lock.
    bool xfixes() const
    {
        if (!xfixes_) {
            // A client names the XFixes version it speaks before its first request.
            bool present = false;
            const xcb_query_extension_reply_t* extension =
                xcb_get_extension_data(x_.connection, &xcb_xfixes_id);
            if (extension && extension->present) {
                auto version = x11Reply(xcb_xfixes_query_version_reply(
                    x_.connection, xcb_xfixes_query_version(x_.connection, 4, 0), nullptr));
                present = version && version->major_version >= 1;
                xfixesMajor_ = version ? version->major_version : 0;
                firstEvent_ = extension->first_event;
            }
            xfixes_ = present;
        }
        return *xfixes_;
    }

    X11Connection x_;
    mutable std::mutex mutex_;
    mutable std::optional<bool> xfixes_;
    mutable std::uint8_t firstEvent_ = 0;
    mutable std::uint32_t xfixesMajor_ = 0;
    mutable bool watching_ = false;
    mutable std::uint32_t seed_ = 0;
    std::function<std::optional<std::uint64_t>()> heard_;
    std::unique_ptr<X11OwnWindowsPointerEvents> ownWindows_;
    std::chrono::milliseconds reask_ = reaskInterval;
    // The thread whose reads the kept place answers.
    std::thread::id reader_;
    // The place last told, the count of raw events it was asked at, and when.
    struct Kept {
        QPointF place;
        std::uint64_t count = 0;
        std::chrono::steady_clock::time_point at;
    };
    mutable std::optional<Kept> kept_;
};

X11Pointer::X11Pointer(const QByteArray& display) : impl_(std::make_unique<Impl>(display)) {}

X11Pointer::~X11Pointer() = default;

bool X11Pointer::isAvailable() const
{
    return impl_->available();
}

void X11Pointer::followPointerEvents(std::function<std::optional<std::uint64_t>()> heard,
                                     std::chrono::milliseconds reask)
{
    impl_->follow(std::move(heard), reask);
}

QPointF X11Pointer::location() const
{
    return impl_->location();
}

void X11Pointer::warp(QPointF location)
{
    impl_->warp(location);
}

std::optional<CursorPicture> X11Pointer::cursorPicture() const
{
    return impl_->cursor();
}

std::optional<std::uint32_t> X11Pointer::cursorSeed() const
{
    return impl_->seed();
}

bool X11Pointer::showsPointingHand() const
{
    return isPointingHandName(impl_->cursorName());
}

bool X11Pointer::isPointingHandName(QByteArrayView name)
{
    // The hand's names in the themes, and the hashes some programs set it by.
    static constexpr std::array<std::string_view, 6> names{"pointer",
                                                           "pointing_hand",
                                                           "hand1",
                                                           "hand2",
                                                           "9d800788f1b08800ae810202380a0822",
                                                           "e29285e634086352946a0e7090d73106"};
    return std::any_of(names.begin(), names.end(), [name](std::string_view hand) {
        return name == QByteArrayView(hand.data(), qsizetype(hand.size()));
    });
}

std::uint32_t X11Pointer::pressedButtons() const
{
    const auto state = impl_->query();
    return state ? buttonsFromMask(state->second) : 0;
}

std::uint32_t X11Pointer::buttonsFromMask(std::uint16_t mask)
{
    std::uint32_t buttons = 0;
    if (mask & XCB_BUTTON_MASK_1)
        buttons |= 1u << 0;
    if (mask & XCB_BUTTON_MASK_3)
        buttons |= 1u << 1;
    if (mask & XCB_BUTTON_MASK_2)
        buttons |= 1u << 2;
    return buttons;
}

} // namespace platform
