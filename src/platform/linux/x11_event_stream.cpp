// The X11 event stream: its taps made, started and stopped, and the shortcuts claimed.
#include "platform/linux/x11_event_stream_parts.h"

#include <cstring>

namespace platform {

using namespace x11_event_stream_parts;

namespace {

constexpr std::uint64_t modifierFlags =
    flag::shift | flag::control | flag::alternate | flag::command;

xcb_window_t rootOf(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root : 0;
}

// Opens the display and checks for XInput 2.2 (raw events during grabs) and XTest; null when
// either is missing. `xiOpcode` gets XInput's major opcode.
xcb_connection_t* connectWithInput(const QByteArray& display, xcb_window_t* root,
                                   std::uint8_t* xiOpcode)
{
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display;
    if (name.isEmpty())
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(name.constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(connection, &xcb_input_id);
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    bool usable = xi && xi->present && xtest && xtest->present;
    if (usable) {
        ReplyPtr<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
            connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
        usable = version && (version->major_version > 2 ||
                             (version->major_version == 2 && version->minor_version >= 2));
    }
    if (!usable) {
        xcb_disconnect(connection);
        return nullptr;
    }
    *root = rootOf(connection, screenNumber);
    *xiOpcode = xi->major_opcode;
    return connection;
}

// A chord as the keys are printed on a PC keyboard: "Ctrl+Alt+Shift+Win+L" (Command is the Win
// key here).
QByteArray describe(const KeyChord& chord)
{
    QByteArray text;
    if (chord.modifiers & flag::control)
        text += "Ctrl+";
    if (chord.modifiers & flag::alternate)
        text += "Alt+";
    if (chord.modifiers & flag::shift)
        text += "Shift+";
    if (chord.modifiers & flag::command)
        text += "Win+";
    return text + x11_key_table::keyName(chord.keyCode);
}

} // namespace

X11EventStream::Tap::Tap(std::shared_ptr<Core> core, xcb_connection_t* connection,
                         xcb_connection_t* grabber, xcb_window_t root, std::uint8_t xiOpcode,
                         EventMask mask, TapCallback callback)
    : core_(std::move(core)), connection_(connection), grabber_(grabber), root_(root),
      xiOpcode_(xiOpcode), mask_(mask), callback_(std::move(callback))
{
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screens.rem > 0;
         xcb_screen_next(&screens)) {
        if (screens.data->root == root_)
            screenSize_ = QSize(screens.data->width_in_pixels, screens.data->height_in_pixels);
    }
    findLockMasks();
    readDevices();
    readPointerAndModifiers();
    selectRawEvents();
    // The raw events queue from now on; the thread counts them as it reads them.
    hears_.store(true);
    core_->hearing.fetch_add(1);
}

void X11EventStream::Tap::stopHearing()
{
    if (hears_.exchange(false))
        core_->hearing.fetch_sub(1);
}

void X11EventStream::Tap::start(const QString& threadName)
{
    thread_ = std::thread([this] { loop(); });
    const QByteArray name = threadName.toUtf8().left(15);
    pthread_setname_np(thread_.native_handle(), name.constData());
}

X11EventStream::Tap::~Tap()
{
    stopHearing();
    {
        std::lock_guard lock(core_->mutex);
        // The keyboard goes with the tap that held it.
        if (!core_->taps.empty() && core_->taps.front() == this)
            core_->keyboardHeld = false;
        std::erase(core_->taps, this);
    }
    stopping_.store(true);
    wake();
    if (thread_.joinable())
        thread_.join();
    // The grabs are let go of before the connection closes, with a round trip: once the
    // tap has stopped, its chords are free to other programs (a closing connection's grabs
    // go only when the server gets to it).
    {
        std::lock_guard lock(grabMutex_);
        for (const KeyChord& chord : grabbed_)
            ungrab(chord);
        grabbed_.clear();
    }
    std::free(xcb_get_input_focus_reply(grabber_, xcb_get_input_focus(grabber_), nullptr));
    xcb_disconnect(grabber_);
    xcb_disconnect(connection_);
    if (wake_ >= 0)
        close(wake_);
}

void X11EventStream::Tap::expect(const Expected& expected)
{
    std::lock_guard lock(expectedMutex_);
    expected_.push_back(expected);
}

void X11EventStream::Core::expect(const Expected& expected)
{
    std::lock_guard lock(mutex);
    for (Tap* tap : taps)
        tap->expect(expected);
}

void X11EventStream::Core::grabAll()
{
    std::set<KeyChord> failed;
    {
        std::lock_guard lock(mutex);
        for (Tap* tap : taps)
            tap->grab(claimed, failed);
    }
    noteFailures(failed);
}

void X11EventStream::Core::gatherFailures()
{
    std::set<KeyChord> failed;
    {
        std::lock_guard lock(mutex);
        for (Tap* tap : taps) {
            const std::vector<KeyChord> missing = tap->missing();
            failed.insert(missing.begin(), missing.end());
        }
    }
    noteFailures(failed);
}

void X11EventStream::Core::noteFailures(const std::set<KeyChord>& failed)
{
    std::lock_guard lock(mutex);
    for (const KeyChord& chord : unavailable) {
        if (!failed.contains(chord) && std::binary_search(claimed.begin(), claimed.end(), chord)) {
            qInfo("Input: %s was let go of; the shortcut is available",
                  describe(chord).constData());
            logged.erase(chord);
        }
    }
    unavailable = failed;
    for (const KeyChord& chord : failed) {
        if (logged.insert(chord).second)
            qWarning("Input: another program holds %s; the shortcut is not available",
                     describe(chord).constData());
    }
}

X11EventStream::X11EventStream(const QByteArray& display, std::function<void(int)> switchDesktop)
    : core_(std::make_shared<Core>())
{
    core_->display = display;
    core_->switchDesktop = std::move(switchDesktop);
    std::uint8_t opcode = 0;
    core_->poster = connectWithInput(display, &core_->posterRoot, &opcode);
    if (!core_->poster)
        qInfo("Input: no X11 display with XInput 2.2 and XTest; the keyboard and the mouse "
              "cannot be followed here");
}

X11EventStream::~X11EventStream()
{
    std::lock_guard lock(core_->postMutex);
    if (core_->poster)
        xcb_disconnect(core_->poster);
    core_->poster = nullptr;
}

bool X11EventStream::isAvailable() const
{
    return core_->poster != nullptr;
}

std::unique_ptr<EventTapPort> X11EventStream::createTap(const QString& threadName, EventMask mask,
                                                        TapCallback callback)
{
    if (!isAvailable())
        return nullptr;
    xcb_window_t root = 0;
    std::uint8_t opcode = 0;
    xcb_connection_t* connection = connectWithInput(core_->display, &root, &opcode);
    if (!connection)
        return nullptr;
    xcb_window_t grabRoot = 0;
    std::uint8_t grabOpcode = 0;
    xcb_connection_t* grabber = connectWithInput(core_->display, &grabRoot, &grabOpcode);
    if (!grabber) {
        xcb_disconnect(connection);
        return nullptr;
    }
    auto tap =
        std::make_unique<Tap>(core_, connection, grabber, root, opcode, mask, std::move(callback));
    std::vector<KeyChord> claimed;
    {
        std::lock_guard lock(core_->mutex);
        core_->taps.insert(core_->taps.begin(), tap.get());
        claimed = core_->claimed;
    }
    std::set<KeyChord> failed;
    tap->grab(claimed, failed);
    core_->noteFailures(failed);
    tap->start(threadName);
    return tap;
}

void X11EventStream::setClaimedChords(const std::vector<KeyChord>& chords)
{
    {
        std::lock_guard lock(core_->mutex);
        std::vector<KeyChord> sorted = chords;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        if (sorted == core_->claimed)
            return;
        core_->claimed = std::move(sorted);
    }
    core_->grabAll();
}

std::vector<KeyChord> X11EventStream::unavailableChords() const
{
    std::lock_guard lock(core_->mutex);
    return {core_->unavailable.begin(), core_->unavailable.end()};
}

bool X11EventStream::holdsChord(const KeyChord& chord) const
{
    std::lock_guard lock(core_->mutex);
    if (core_->taps.empty())
        return false;
    if (core_->keyboardHeld && core_->taps.front()->holdsKeyboard())
        return true;
    const KeyChord exact{chord.keyCode, chord.modifiers & modifierFlags};
    return x11_key_table::xKeyCode(exact.keyCode) &&
           std::binary_search(core_->claimed.begin(), core_->claimed.end(), exact) &&
           !core_->unavailable.contains(exact);
}

bool X11EventStream::winKeyHeldElsewhere() const
{
    std::lock_guard lock(core_->mutex);
    return !core_->taps.empty() && core_->taps.front()->winKeyHeld();
}

QString X11EventStream::windowManagerName() const
{
    std::lock_guard lock(core_->postMutex);
    xcb_connection_t* const connection = core_->poster;
    if (!connection)
        return {};
    const auto atom = [connection](const char* name) {
        ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_NONE);
    };
    const xcb_atom_t checkAtom = atom("_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t nameAtom = atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    ReplyPtr<xcb_get_property_reply_t> check(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, core_->posterRoot, checkAtom, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!check || xcb_get_property_value_length(check.get()) < 4)
        return {};
    const xcb_window_t window =
        *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
    ReplyPtr<xcb_get_property_reply_t> name(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, nameAtom, utf8, 0, 64), nullptr));
    if (!name)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                             xcb_get_property_value_length(name.get()));
}

void X11EventStream::holdKeyboard(bool held)
{
    std::lock_guard lock(core_->mutex);
    if (core_->taps.empty() || core_->keyboardHeld == held)
        return;
    // A failed grab is tried again by the tap while the switcher stays open.
    core_->keyboardHeld = held;
    if (!core_->taps.front()->holdKeyboard(held))
        qWarning("Input: the keyboard could not be taken for the switcher yet; tried again while "
                 "it is open");
}

bool X11EventStream::holdsKeyboard() const
{
    std::lock_guard lock(core_->mutex);
    return core_->keyboardHeld && !core_->taps.empty() && core_->taps.front()->holdsKeyboard();
}

std::optional<std::uint64_t> X11EventStream::pointerEventsHeard() const
{
    if (core_->hearing.load() <= 0)
        return std::nullopt;
    return core_->pointerEvents.load();
}

void X11EventStream::setCallbackLimit(Duration limit)
{
    core_->limitNanoseconds.store(limit.count());
}

} // namespace platform
