// The X11 window backend against a real X server (Xvfb) and window manager (openbox) of the
// test's own, with plain windows the test opens itself.
#include "platform/linux/linux_workspace.h"
#include "platform/linux/x11_windows.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdlib>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

using platform::AXElement;
using platform::AXError;
using platform::X11Windows;

namespace {

// Each test plays two parts: an ordinary X client that opens and changes windows over connection_,
// and a user of the backend, windows_, which reads the same server. Requests on connection_ are
// buffered until flushed, and the server and the window manager act on them later. So a test makes
// a change, flushes, and polls with waitFor until the backend's answer shows it. The connection
// and its atoms live as long as the suite, while the backend and the list of opened windows are
// new for each test.
class X11WindowsTest : public testing_support::X11SessionTest {
protected:
    // One connection for all the tests of a session. A connection of each test's own would give
    // its windows the numbers of an earlier test's, and what still goes on about the windows
    // that went (the manager's late handling of them, events on their way) would be taken for
    // the new windows: the tests would pass alone and fail after one another.
    struct Client {
        // Null means that no SetUp of this suite has connected yet, and is the sign for SetUp to
        // do so.
        xcb_connection_t* connection = nullptr;
        int screenNumber = 0;
        xcb_ewmh_connection_t ewmh{};
    };
    static Client& client()
    {
        // A function's static rather than a member, because the framework makes a new fixture
        // object for each test and the connection has to outlive them.
        static Client shared;
        return shared;
    }
    static void TearDownTestSuite()
    {
        Client& shared = client();
        if (shared.connection) {
            // The ewmh part has no connection of its own until xcb_ewmh_init_atoms has run, so a
            // session that stopped at connecting has no atoms to wipe. The disconnect below is
            // still due then: xcb_connect returns an object even when it fails, and that object
            // must be released too.
            if (shared.ewmh.connection)
                xcb_ewmh_connection_wipe(&shared.ewmh);
            xcb_disconnect(shared.connection);
        }
        // An empty client makes the next SetUp connect anew if the suite runs again in the same
        // process. Otherwise it would take up a connection that has just been freed.
        shared = Client{};
        X11SessionTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        X11SessionTest::SetUp();
        // A skip or a fatal failure in the base class's SetUp returns from that function alone, so
        // it has to be asked about here. connection_ and windows_ stay null in that case, and
        // TearDown checks for both.
        if (IsSkipped() || HasFatalFailure())
            return;
        Client& shared = client();
        if (!shared.connection) {
            shared.connection = xcb_connect(display().constData(), &shared.screenNumber);
            ASSERT_FALSE(xcb_connection_has_error(shared.connection));
            // Sends the requests for all the EWMH atoms at once; the next call collects the
            // replies and fills shared.ewmh. The xcb_ewmh helpers and the _NET names used by the
            // tests read their atoms from there, so none of them work before this has succeeded.
            xcb_intern_atom_cookie_t* cookies =
                xcb_ewmh_init_atoms(shared.connection, &shared.ewmh);
            ASSERT_TRUE(xcb_ewmh_init_atoms_replies(&shared.ewmh, cookies, nullptr));
        }
        connection_ = shared.connection;
        screenNumber_ = shared.screenNumber;
        // The backend is new for each test although the client connection is kept, so what one
        // backend has stored about windows, desktops or handlers does not reach the next test.
        windows_ = std::make_unique<X11Windows>(display());
        ASSERT_TRUE(windows_->isAvailable());
    }

    void TearDown() override
    {
        // The windows go while windows_ is still alive, because the wait below asks the backend
        // whether they have left its list. A null connection_ means SetUp stopped early, and then
        // there is nothing to destroy.
        if (connection_) {
            for (const xcb_window_t window : std::as_const(opened_))
                xcb_destroy_window(connection_, window);
            xcb_flush(connection_);
            // The manager lets go of these before the next test opens its own.
            if (windows_) {
                EXPECT_TRUE(waitFor([&] {
                    // The full list is asked for, not the on-screen one: a minimised window, or
                    // one on another desktop, is missing from the on-screen list long before it is
                    // gone.
                    const QList<quint32> listed = numbers(false);
                    return std::none_of(opened_.begin(), opened_.end(), [&](xcb_window_t window) {
                        return listed.contains(window);
                    });
                }));
            }
        }
        windows_.reset();
    }

    xcb_atom_t atom(const char* name)
    {
        // The zero argument lets the server create the atom if nobody has named it yet, so zero
        // comes back only when the request itself failed. Each call waits for a round trip. The
        // reply is allocated by xcb and freed here, and freeing a null one is harmless.
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : 0;
        std::free(reply);
        return found;
    }

    // A plain window of this process, mapped and managed.
    xcb_window_t open(const QByteArray& title, QSize size, QSize minimum = {}, QSize increment = {},
                      const std::function<void(xcb_window_t)>& beforeMap = {})
    {
        // The steps follow a fixed order: create, set the properties, let the caller change them,
        // then map. A manager reads the properties when it takes a window, so what matters at that
        // moment has to be in place before the first map.
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        // The number is made on the client's side from the range given to this connection, so it
        // can be used in the requests that follow without waiting for the server.
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 50, 50,
                          uint16_t(size.width()), uint16_t(size.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_icccm_set_wm_name(connection_, window, XCB_ATOM_STRING, 8, uint32_t(title.size()),
                              title.constData());
        // WM_CLASS holds two strings, the instance and then the class, each with its own ending
        // null. The literal spells both nulls out and the compiler adds a third: sizeof gives 21,
        // and 21 - 1 = 20 bytes covers "testwin" with its null (8) and "TestWindows" with its null
        // (12).
        const char wmClass[] = "testwin\0TestWindows\0";
        xcb_icccm_set_wm_class(connection_, window, sizeof wmClass - 1, wmClass);
        // The window claims the test's own process. element() builds its elements with the same
        // number, so the two must agree for the backend to accept them.
        xcb_ewmh_set_wm_pid(&ewmh_, window, uint32_t(QCoreApplication::applicationPid()));
        // Announcing WM_DELETE_WINDOW means a request to close arrives as a message to this
        // client. The close button test waits for exactly that message.
        xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
        xcb_icccm_set_wm_protocols(connection_, window, atom("WM_PROTOCOLS"), 1, &deleteWindow);
        // A default QSize is invalid, so a caller that leaves both arguments out gets a window
        // without size hints.
        if (minimum.isValid() || increment.isValid()) {
            xcb_size_hints_t hints{};
            if (minimum.isValid())
                xcb_icccm_size_hints_set_min_size(&hints, minimum.width(), minimum.height());
            if (increment.isValid()) {
                // Increments are counted from the base size, which is set to the minimum here, so
                // a caller that passes an increment has to pass a minimum too. With a minimum of
                // 200x150 and steps of 10x20, the widths are 200, 210, 220 and the heights 150,
                // 170, 190.
                xcb_icccm_size_hints_set_base_size(&hints, minimum.width(), minimum.height());
                xcb_icccm_size_hints_set_resize_inc(&hints, increment.width(), increment.height());
            }
            xcb_icccm_set_wm_normal_hints(connection_, window, &hints);
        }
        // Noted before the window is mapped, so TearDown destroys it even if the manager does not
        // take it.
        opened_.append(window);
        // The caller's hook runs after the default properties are set, so it can replace or delete
        // them. The tests of windows without a process remove _NET_WM_PID here, before the manager
        // or the backend lists the window.
        if (beforeMap)
            beforeMap(window);
        // A manager that has just started may miss the first map: map again if so.
        bool managed = false;
        for (int attempt = 0; attempt < 3 && !managed; ++attempt) {
            // On the first attempt the window is not mapped yet and this does nothing. On a later
            // one it is what makes the map below a new request to the manager, since mapping a
            // window that is already mapped has no effect. Three attempts of four seconds bound
            // the wait at about twelve.
            xcb_unmap_window(connection_, window);
            xcb_map_window(connection_, window);
            xcb_flush(connection_);
            managed = testing_support::waitUntil([&] { return numbers(false).contains(window); },
                                                 std::chrono::seconds(4));
        }
        // A fatal assertion cannot be used in a function that returns a value, so a window that
        // was not taken is recorded as a failure and the test goes on with its number.
        EXPECT_TRUE(managed) << "not managed: " << title.constData();
        return window;
    }

    // Looks in the full list, so minimised windows and those of other desktops are found as well.
    // A window that is not listed gives an empty map, whose values read as zero or as an empty
    // string, so a polling condition can call this before the window appears.
    QVariantMap entryOf(xcb_window_t window)
    {
        for (const QVariantMap& entry : windows_->windowServer().copyWindowInfo(false)) {
            if (entry.value(QStringLiteral("kCGWindowNumber")).toLongLong() == qint64(window))
                return entry;
        }
        return {};
    }
    // A dock along an edge that reserves a band; false when the manager did not take it.
    bool openDock(QRect geometry, const xcb_ewmh_wm_strut_partial_t& strut,
                  const std::function<bool()>& reserved)
    {
        // Unlike open(), this does not wait for the window to be listed. It waits for the caller's
        // condition, which asks whether the manager has taken the reserved band into account.
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t panel = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, panel, screen->root,
                          int16_t(geometry.x()), int16_t(geometry.y()), uint16_t(geometry.width()),
                          uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        opened_.append(panel);
        xcb_ewmh_set_wm_window_type(&ewmh_, panel, 1, &ewmh_._NET_WM_WINDOW_TYPE_DOCK);
        // The type and the band are set before the window is mapped, so the manager finds both
        // when it takes the dock.
        xcb_ewmh_set_wm_strut_partial(&ewmh_, panel, strut);
        // A manager that has just started may miss the first map: map again if so.
        for (int attempt = 0; attempt < 3; ++attempt) {
            xcb_unmap_window(connection_, panel);
            xcb_map_window(connection_, panel);
            xcb_flush(connection_);
            // The condition is polled for up to four seconds after each map, and the first success
            // ends the attempts. A false return comes after all three, about twelve seconds in.
            if (testing_support::waitUntil(reserved, std::chrono::seconds(4)))
                return true;
        }
        return false;
    }
    // Reads the property straight from the server over the test's own connection, so it shows what
    // was really set and not what the backend believes. A failed read gives an empty list, and the
    // reply is wiped only after a successful one, which is when it holds memory.
    QList<xcb_atom_t> statesOf(xcb_window_t window)
    {
        QList<xcb_atom_t> states;
        xcb_ewmh_get_atoms_reply_t reply;
        if (xcb_ewmh_get_wm_state_reply(&ewmh_, xcb_ewmh_get_wm_state(&ewmh_, window), &reply,
                                        nullptr)) {
            for (uint32_t i = 0; i < reply.atoms_len; ++i)
                states.append(reply.atoms[i]);
            xcb_ewmh_get_atoms_reply_wipe(&reply);
        }
        return states;
    }

    // Keeps the backend's order, which runs from front to back: value(0) is the frontmost window,
    // and a smaller index is nearer the front. With onScreenOnly set, minimised windows and those
    // of other desktops are left out.
    QList<quint32> numbers(bool onScreenOnly)
    {
        QList<quint32> list;
        for (const QVariantMap& entry : windows_->windowServer().copyWindowInfo(onScreenOnly))
            list.append(quint32(entry.value(QStringLiteral("kCGWindowNumber")).toLongLong()));
        return list;
    }
    // Builds the element from the window number without asking the backend, so a test can name a
    // window before the backend knows it. Whether the element is valid is decided when it is used.
    AXElement element(xcb_window_t window)
    {
        return {QCoreApplication::applicationPid(), X11Windows::windowHandle(window), 0};
    }
    // Gives no value both when the backend refuses and when the value has another type, because no
    // conversion is tried. A comparison such as read<bool>(...) == false therefore needs a real
    // false; a refused read does not pass for one.
    template <typename T> std::optional<T> read(xcb_window_t window, const char* attribute)
    {
        const platform::AXValueResult result =
            windows_->copyAttributeValue(element(window), QLatin1String(attribute));
        if (!result.ok() || result.value.metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return result.value.value<T>();
    }
    // Ten seconds is a limit and not a delay: the condition is polled, and the wait ends once it
    // holds.
    bool waitFor(const std::function<bool()>& condition)
    {
        return testing_support::waitUntil(condition, std::chrono::seconds(10));
    }

    static const QByteArray& display() { return session().display(); }

    xcb_connection_t* connection_ = nullptr;
    int screenNumber_ = 0;
    // Bound when the fixture is built, which is before SetUp has filled in the atoms. It refers to
    // the shared object itself, so it sees them once they are there.
    xcb_ewmh_connection_t& ewmh_ = client().ewmh;
    std::unique_ptr<X11Windows> windows_;
    // The windows TearDown has to destroy and wait for. A test that destroys one itself takes it
    // out of this list, so that it is not destroyed a second time.
    QList<xcb_window_t> opened_;
};

TEST_F(X11WindowsTest, ListsWindowsFrontToBackWithTheirOwnersAndDecoratedFrames)
{
    const xcb_window_t first = open("First", {300, 200});
    const xcb_window_t second = open("Second", {320, 240});
    ASSERT_TRUE(waitFor([&] {
        const QList<quint32> list = numbers(true);
        // indexOf gives -1 for a window that is missing. The first half keeps an unlisted second
        // window from counting as in front, and the comparison fails when the first is unlisted,
        // since no index from 0 up is below -1. Both must be listed for this to hold.
        return list.indexOf(second) >= 0 && list.indexOf(second) < list.indexOf(first);
    })) << "the newer window is in front";
    // Stands in for the fixture's function of the same name in this test and looks in the
    // on-screen list instead of the full one.
    const auto entryOf = [&](xcb_window_t window) {
        for (const QVariantMap& entry : windows_->windowServer().copyWindowInfo(true)) {
            if (entry.value(QStringLiteral("kCGWindowNumber")).toLongLong() == qint64(window))
                return entry;
        }
        return QVariantMap();
    };
    // The manager sets its decorations' extents as it takes the window.
    EXPECT_TRUE(waitFor([&] {
        const auto bounds = platform::WindowServer::rectFromDictionary(
            entryOf(second).value(QStringLiteral("kCGWindowBounds")));
        // The window itself was opened 240 high, so a greater height can only come from the
        // decorations being counted in the frame.
        return bounds && bounds->height() > 240;
    })) << "the title bar counts";
    {
        const QVariantMap entry = entryOf(second);
        EXPECT_EQ(entry.value(QStringLiteral("kCGWindowOwnerPID")).toLongLong(),
                  QCoreApplication::applicationPid());
        EXPECT_EQ(entry.value(QStringLiteral("kCGWindowName")).toString(), "Second");
        EXPECT_EQ(entry.value(QStringLiteral("kCGWindowOwnerName")).toString(), "TestWindows");
        const auto bounds = platform::WindowServer::rectFromDictionary(
            entry.value(QStringLiteral("kCGWindowBounds")));
        ASSERT_TRUE(bounds);
        // The width may equal the window's own, since a manager may draw no borders at the sides.
        // The height was checked for a strict increase above.
        EXPECT_GE(bounds->width(), 320);
    }
    const auto all = windows_->copyAttributeValue(
        platform::Accessibility::createApplication(QCoreApplication::applicationPid()),
        QStringLiteral("AXWindows"));
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all.value.value<QList<AXElement>>().size(), 2);
    quint32 number = 0;
    // The way back from an element to a window number, which must give the number the element was
    // built from.
    EXPECT_EQ(windows_->getWindow(element(first), &number), AXError::success);
    EXPECT_EQ(number, first);
    EXPECT_EQ(read<QString>(first, "AXSubrole"), QStringLiteral("AXStandardWindow"));
}

// What is kept of the windows follows them: a window that changes hands is listed under its new
// program (and in its windows), and a new window shows in the lists, its class with it.
TEST_F(X11WindowsTest, WhatIsKeptOfTheWindowsFollowsTheirChanges)
{
    const qint64 own = QCoreApplication::applicationPid();
    const xcb_window_t window = open("Handed over", {300, 200});
    const auto ownerOf = [&](xcb_window_t of) {
        for (const QVariantMap& entry : windows_->windowServer().copyWindowInfo(false)) {
            if (entry.value(QStringLiteral("kCGWindowNumber")).toLongLong() == qint64(of))
                return entry.value(QStringLiteral("kCGWindowOwnerPID")).toLongLong();
        }
        return qint64(0);
    };
    const auto windowsOf = [&](qint64 pid) {
        const auto all = windows_->copyAttributeValue(
            platform::Accessibility::createApplication(pid), QStringLiteral("AXWindows"));
        return all.ok() ? all.value.value<QList<AXElement>>().size() : qsizetype(0);
    };
    ASSERT_TRUE(waitFor([&] { return ownerOf(window) == own; }));
    EXPECT_TRUE(windows_->pids().contains(own));

    // The window moves to another program by its claim alone; no process is started under this
    // number. It only has to differ from the test's own.
    const qint64 other = own + 100000;
    xcb_ewmh_set_wm_pid(&ewmh_, window, uint32_t(other));
    xcb_flush(connection_);
    EXPECT_TRUE(waitFor([&] { return ownerOf(window) == other; }));
    // Both counts are in one condition because the window has to arrive in one program's list and
    // leave the other's. Checked separately, a window listed under both would pass the first half.
    EXPECT_TRUE(waitFor([&] { return windowsOf(other) == 1 && windowsOf(own) == 0; }));
    EXPECT_TRUE(windows_->pids().contains(other));

    const xcb_window_t second = open("Second", {200, 100});
    // The test's own program had dropped to no windows above, so a count of one here is the new
    // window and not the one handed over.
    EXPECT_TRUE(waitFor([&] { return windowsOf(own) == 1; }));
    const std::optional<X11Windows::WindowClass> classes = windows_->windowClass(own);
    ASSERT_TRUE(classes);
    EXPECT_EQ(classes->instance, "testwin");
    EXPECT_EQ(classes->className, "TestWindows");
    EXPECT_EQ(ownerOf(second), own);
}

// A program of the X toolkit names its process only once its window is listed and shown. Read
// meanwhile, from any thread, the window belongs to no process at first, then to its own once
// it says so, and its program is told to have come and the class's to have gone.
TEST_F(X11WindowsTest, AWindowThatNamesItsProcessOnceShownBecomesItsProcesss)
{
    const qint64 own = QCoreApplication::applicationPid();
    // The list has no lock: the test counts on the handler being called on its own thread and not
    // on the reader's.
    QList<std::pair<qint64, bool>> told;
    windows_->setProgramsHandler([&told](qint64 pid, bool shown) { told.append({pid, shown}); });
    // The programs with windows, as told.
    const auto shownPrograms = [&told] {
        // Replays the notices in order. A class's program that came, the process that came and the
        // class's program that went leave just the process. One notice of going removes one entry,
        // so a program announced twice stays in the list twice and the comparison with a single
        // entry fails.
        QList<qint64> shown;
        for (const auto& [pid, appeared] : std::as_const(told)) {
            if (appeared)
                shown.append(pid);
            else
                shown.removeOne(pid);
        }
        return shown;
    };
    std::atomic<bool> reading{true};
    // Asks for the programs without a pause on a second thread, so its readings fall between the
    // steps of the main one, including the moment between a window being listed and naming its
    // process.
    std::thread reader([&] {
        while (reading)
            windows_->pids();
    });
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const char wmClass[] = "latepid\0LatePid\0";
    // The naming comes once the window is seen as no process's, or at once, landing before
    // or after the manager lists the window as it goes.
    for (int round = 0; round < 12; ++round) {
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 50, 50, 200, 100,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // The class is set but no process number, so until the naming below the window belongs to
        // a program known by its class.
        xcb_icccm_set_wm_class(connection_, window, sizeof wmClass - 1, wmClass);
        opened_.append(window);
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        // Even rounds wait until the window is seen without a process before it names one. Odd
        // rounds send the name right behind the map, so it may land before or after the window is
        // listed. Twelve rounds give six of each.
        if (round % 2 == 0) {
            ASSERT_TRUE(waitFor([&] {
                // The earlier rounds' windows of this class are gone by now, so the program takes
                // its number from this very window.
                return entryOf(window).value(QStringLiteral("kCGWindowOwnerPID")).toLongLong() ==
                       X11Windows::unownedProgram(window);
            })) << "round " << round;
        }
        xcb_ewmh_set_wm_pid(&ewmh_, window, uint32_t(own));
        xcb_flush(connection_);
        EXPECT_TRUE(waitFor([&] {
            return entryOf(window).value(QStringLiteral("kCGWindowOwnerPID")).toLongLong() == own;
        })) << "round " << round;
        EXPECT_TRUE(waitFor([&] {
            // One reading is kept and asked twice, so the process has to be present and the
            // class's program absent in the same answer.
            const QList<qint64> pids = windows_->pids();
            return pids.contains(own) && !pids.contains(X11Windows::unownedProgram(window));
        })) << "round " << round;
        // Told of as its process's, and no class's program is left.
        EXPECT_TRUE(waitFor([&] { return shownPrograms() == QList<qint64>{own}; }))
            << "round " << round << ": " << testing::PrintToString(told);
        xcb_destroy_window(connection_, window);
        xcb_flush(connection_);
        opened_.removeOne(window);
        // The round ends with no program left. Without this wait the process could still count as
        // shown when the next round starts, and its coming would not be a new notice.
        EXPECT_TRUE(waitFor([&] { return shownPrograms().isEmpty(); }))
            << "round " << round << ": " << testing::PrintToString(told);
    }
    // The reader has to stop before windows_ is destroyed in TearDown. The handler is taken away
    // for a similar reason: it writes to a list of this function, and the backend lives on after
    // the function returns.
    reading = false;
    reader.join();
    windows_->setProgramsHandler({});
}

// What is kept of the desktop (the client list, the current desktop) follows the server while
// the main loop does not turn, as when the switcher opens on it: the readings themselves take
// what the server sent and read again after it.
TEST_F(X11WindowsTest, WhatIsKeptFollowsTheServerWhileTheMainLoopDoesNotTurn)
{
    const qint64 own = QCoreApplication::applicationPid();
    open("Already there", {300, 200});
    platform::WindowServer::Spaces* spaces = windows_->windowServer().spaces();
    ASSERT_TRUE(spaces);
    // The spaces count from 1 and the desktops from 0, so the first desktop reads as space 1 and
    // the second as space 2.
    const auto currentSpace = [&] {
        return spaces->copyManagedDisplaySpaces(spaces->mainConnectionID())
            .first()
            .toMap()
            .value(QStringLiteral("Current Space"))
            .toMap()
            .value("ManagedSpaceID")
            .toLongLong();
    };
    // A program's AXWindows holds the windows of the current desktop, which is why this count
    // falls to 0 when the desktop is switched below and comes back afterwards.
    const auto ownWindows = [&] {
        const auto all = windows_->copyAttributeValue(
            platform::Accessibility::createApplication(own), QStringLiteral("AXWindows"));
        return all.ok() ? all.value.value<QList<AXElement>>().size() : qsizetype(0);
    };
    // Polls the backend alone: nothing here lets the main loop go through the events.
    const auto withoutTheLoop = [](const std::function<bool()>& condition) {
        const QDeadlineTimer deadline(std::chrono::seconds(10));
        // The condition is tried before the deadline is looked at, so it is tried at least once
        // however slow the machine is.
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            std::this_thread::yield();
        }
        return true;
    };
    // The starting point for the counts below: one window, on the first desktop.
    ASSERT_EQ(ownWindows(), 1);
    ASSERT_EQ(currentSpace(), 1);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    // The number can be drawn before the window exists, so the cases below can refer to it. The
    // first of them creates the window.
    const xcb_window_t added = xcb_generate_id(connection_);
    // The cases build on one another and have to run in this order. The count of the program's
    // windows starts at 1 and goes to 2 with the added window, to 0 on the second desktop, back to
    // 2 on the first, and to 1 once the added window is destroyed.
    const struct {
        const char* name;
        std::function<void()> change;
        std::function<bool()> seen;
    } cases[] = {
        {"a window shown",
         [&] {
             xcb_create_window(connection_, XCB_COPY_FROM_PARENT, added, screen->root, 80, 80, 200,
                               150, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0,
                               nullptr);
             // No class is set here, so the class that the next case sets is the first one the
             // window has.
             xcb_ewmh_set_wm_pid(&ewmh_, added, uint32_t(own));
             opened_.append(added);
             xcb_map_window(connection_, added);
         },
         [&] {
             // Taken by the manager, its decorations around it.
             const auto bounds = platform::WindowServer::rectFromDictionary(
                 entryOf(added).value(QStringLiteral("kCGWindowBounds")));
             return numbers(true).contains(added) && bounds && bounds->height() > 150;
         }},
        // The main thread has not heard of the new window, nor has anything else here asked
        // after it: its record follows it all the same.
        {"the new window's class changed",
         [&] {
             const char wmClass[] = "changed\0Changed\0";
             xcb_icccm_set_wm_class(connection_, added, sizeof wmClass - 1, wmClass);
         },
         [&] {
             return entryOf(added).value(QStringLiteral("kCGWindowOwnerName")).toString() ==
                    "Changed";
         }},
        {"the new window renamed",
         [&] { xcb_ewmh_set_wm_name(&ewmh_, added, 7, "Renamed"); },
         [&] {
             return entryOf(added).value(QStringLiteral("kCGWindowName")).toString() == "Renamed";
         }},
        {"the new window moved",
         [&] {
             // The move is asked for through the backend, and the position is that of the
             // decorated frame. The answer is not checked here; the bounds in the condition show
             // whether it took effect.
             windows_->setAttributeValue(element(added), QStringLiteral("AXPosition"),
                                         QPointF(400, 300));
         },
         [&] {
             const auto bounds = platform::WindowServer::rectFromDictionary(
                 entryOf(added).value(QStringLiteral("kCGWindowBounds")));
             return bounds && bounds->topLeft() == QPointF(400, 300) && ownWindows() == 2;
         }},
        {"the desktop switched",
         [&] {
             // Desktop 1 is the second one and shows as space 2. Neither window moves along with
             // the switch, so the program's list has to be empty.
             xcb_ewmh_request_change_current_desktop(&ewmh_, screenNumber_, 1, XCB_CURRENT_TIME);
         },
         [&] { return currentSpace() == 2 && ownWindows() == 0; }},
        {"switched back",
         [&] {
             xcb_ewmh_request_change_current_desktop(&ewmh_, screenNumber_, 0, XCB_CURRENT_TIME);
         },
         [&] { return currentSpace() == 1 && ownWindows() == 2; }},
        {"a window gone",
         [&] {
             xcb_destroy_window(connection_, added);
             opened_.removeAll(added);
         },
         [&] { return !numbers(false).contains(added) && ownWindows() == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read once more, so that what is kept is what the change must replace.
        c.seen();
        c.change();
        xcb_flush(connection_);
        EXPECT_TRUE(withoutTheLoop(c.seen));
    }
}

// A window that names no process of this machine (none, or one of another host) is a program
// of its own, known by its window's number made negative, in the window list as in the
// accessibility tree; further such windows of its class are that program's too.
TEST_F(X11WindowsTest, AWindowNamingNoProcessHereIsAProgramOfItsOwn)
{
    const xcb_window_t unnamed = open("No process", {300, 200}, {}, {}, [&](xcb_window_t window) {
        // Takes back the process number that open() has just set, leaving a window that has a
        // class but no process.
        xcb_delete_property(connection_, window, ewmh_._NET_WM_PID);
    });
    const QByteArray elsewhere = "elsewhere.invalid";
    // The length is given because a constructor without it would stop at the first null and lose
    // the class. It counts 7 bytes for "remote" with its null and 7 for "Remote" with its null.
    const QByteArray otherClass("remote\0Remote\0", 14);
    const xcb_window_t remote = open("Another host", {300, 200}, {}, {}, [&](xcb_window_t window) {
        // The process number that open() set stays in place here. It counts on the machine the
        // window names, so with another host named it must not be taken for a process of this one,
        // even though the same number exists here.
        xcb_icccm_set_wm_client_machine(connection_, window, XCB_ATOM_STRING, 8,
                                        uint32_t(elsewhere.size()), elsewhere.constData());
        xcb_icccm_set_wm_class(connection_, window, uint32_t(otherClass.size()),
                               otherClass.constData());
    });
    // Names no machine at all, which counts as this one: the window is listed under the test's
    // process below.
    const xcb_window_t local = open("This host", {300, 200});
    const auto ownerOf = [&](xcb_window_t of) {
        return entryOf(of).value(QStringLiteral("kCGWindowOwnerPID")).toLongLong();
    };
    const auto windowsOf = [&](qint64 pid) {
        QList<quint64> handles;
        const auto all = windows_->copyAttributeValue(
            platform::Accessibility::createApplication(pid), QStringLiteral("AXWindows"));
        for (const AXElement& element : all.value.value<QList<AXElement>>())
            handles << element.handle;
        // The handles are sorted on both sides of the comparisons, since the check is about which
        // windows belong to a program and not about their order.
        std::sort(handles.begin(), handles.end());
        return handles;
    };
    for (const auto& [window, className] :
         {std::pair{unnamed, "TestWindows"}, std::pair{remote, "Remote"}}) {
        // A negative number cannot be mistaken for a process number, so both kinds can share the
        // same lists and the same field of an element.
        const qint64 program = X11Windows::unownedProgram(window);
        EXPECT_LT(program, 0);
        EXPECT_TRUE(X11Windows::isUnowned(program));
        EXPECT_EQ(ownerOf(window), program);
        EXPECT_TRUE(windows_->pids().contains(program));
        EXPECT_EQ(windowsOf(program), QList<quint64>{X11Windows::windowHandle(window)});
        const std::optional<X11Windows::WindowClass> classes = windows_->windowClass(program);
        ASSERT_TRUE(classes);
        EXPECT_EQ(classes->className, className);
    }
    EXPECT_EQ(ownerOf(local), QCoreApplication::applicationPid());
    EXPECT_EQ(windowsOf(QCoreApplication::applicationPid()),
              QList<quint64>{X11Windows::windowHandle(local)});

    // Another window of the first one's class, naming no process either.
    const xcb_window_t another = open("No process again", {300, 200}, {}, {},
                                      [&](xcb_window_t window) {
                                          xcb_delete_property(connection_, window,
                                                              ewmh_._NET_WM_PID);
                                      });
    // The program keeps the number taken from its first window. The later window of the same class
    // is listed under that one and not under a number of its own, and the program appears once in
    // pids() although it has two windows.
    const qint64 program = X11Windows::unownedProgram(unnamed);
    EXPECT_EQ(ownerOf(another), program);
    QList<quint64> both{X11Windows::windowHandle(unnamed), X11Windows::windowHandle(another)};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(windowsOf(program), both);
    EXPECT_EQ(windows_->pids().count(program), 1);
}

// The workspace lists a window without a process as an application known by its class, and a
// dock without one as a program in the background.
TEST_F(X11WindowsTest, TheWorkspaceListsOnlyOrdinaryWindowsWithoutAProcessAsApplications)
{
    const auto withoutPid = [&](xcb_window_t window) {
        xcb_delete_property(connection_, window, ewmh_._NET_WM_PID);
    };
    const xcb_window_t ordinary = open("Calculator", {300, 200}, {}, {}, withoutPid);
    // Of a class of its own: windows of one class that name no process are one program.
    const xcb_window_t dock = open("Dock", {300, 40}, {}, {}, [&](xcb_window_t window) {
        // The process number is removed here as well; what sets this window apart from the
        // ordinary one is its class and its type.
        withoutPid(window);
        const char dockClass[] = "dock\0Dock\0";
        xcb_icccm_set_wm_class(connection_, window, sizeof dockClass - 1, dockClass);
        xcb_ewmh_set_wm_window_type(&ewmh_, window, 1, &ewmh_._NET_WM_WINDOW_TYPE_DOCK);
    });
    // The workspace borrows the windows; its handlers go before it does.
    platform::LinuxWorkspace workspace(QCoreApplication::applicationDirPath(),
                                       std::shared_ptr<X11Windows>(windows_.get(), [](X11Windows*) {}));
    workspace.setApplicationFolders({{}, {}, {}});
    // Gives no value when no application has the window's number, which is what the wait below
    // sees until the workspace lists it.
    const auto policyOf = [&](xcb_window_t window) -> std::optional<platform::ActivationPolicy> {
        for (const platform::RunningApplication& application : workspace.runningApplications())
            if (application.processId == X11Windows::unownedProgram(window))
                return application.activationPolicy;
        return std::nullopt;
    };
    EXPECT_TRUE(waitFor([&] { return policyOf(ordinary) == platform::ActivationPolicy::regular; }));
    // The wait above has already seen this application in the list, so the loop has an entry to
    // check.
    for (const platform::RunningApplication& application : workspace.runningApplications())
        if (application.processId == X11Windows::unownedProgram(ordinary)) {
            EXPECT_EQ(application.name, "TestWindows") << "known by its class";
            EXPECT_FALSE(application.bundleIdentifier);
            EXPECT_TRUE(application.executablePath.isEmpty());
        }
    // Holds in two cases: the dock is listed with another policy, or it is not listed as an
    // application.
    EXPECT_NE(policyOf(dock), platform::ActivationPolicy::regular);
    // Negative, like the number of a program without a process, but not one that a window here has
    // given rise to. Ending an unknown program has to be answered with false.
    EXPECT_FALSE(workspace.terminate(X11Windows::unownedProgram(dock) - 1)) << "no such program";
    // The workspace holds the backend through a pointer that does not own it, so windows_ outlives
    // it and goes on reporting while TearDown destroys the windows. Handlers left in place would
    // then call into a workspace that is gone.
    windows_->setActivationHandler({});
    windows_->setProgramsHandler({});
}

// The switcher's reads of every window (title, subrole, minimised state) are read together and
// kept: each change another program makes shows on the next read, and only on its window.
TEST_F(X11WindowsTest, WhatTheSwitcherReadsOfEachWindowFollowsItsChanges)
{
    const xcb_window_t changed = open("Before", {300, 200});
    const xcb_window_t beside = open("Beside", {300, 200});
    // Puts the three values into one list so that they are compared together. A value that cannot
    // be read becomes "-" or "minimised", neither of which matches the state a healthy window is
    // expected to show, so a refusal does not pass for it.
    const auto readAll = [&](xcb_window_t window) {
        return QStringList{read<QString>(window, "AXTitle").value_or(QStringLiteral("-")),
                           read<QString>(window, "AXSubrole").value_or(QStringLiteral("-")),
                           read<bool>(window, "AXMinimized").value_or(true)
                               ? QStringLiteral("minimised")
                               : QStringLiteral("shown")};
    };
    const QStringList besideSeen{QStringLiteral("Beside"), QStringLiteral("AXStandardWindow"),
                                 QStringLiteral("shown")};
    ASSERT_TRUE(waitFor([&] { return readAll(beside) == besideSeen; }));
    // The changes add up, so each row lists the whole state expected after it: the new title stays
    // through the second and third, and the dialog type through the third.
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList seen;
    } cases[] = {
        {"renamed", [&] { xcb_ewmh_set_wm_name(&ewmh_, changed, 5, "After"); },
         {"After", "AXStandardWindow", "shown"}},
        {"made a dialog",
         [&] {
             xcb_ewmh_set_wm_window_type(&ewmh_, changed, 1, &ewmh_._NET_WM_WINDOW_TYPE_DIALOG);
         },
         {"After", "AXDialog", "shown"}},
        {"minimised",
         [&] {
             windows_->setAttributeValue(element(changed), QStringLiteral("AXMinimized"), true);
         },
         {"After", "AXDialog", "minimised"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read once more, so that what is kept is what the change must replace.
        readAll(changed);
        c.change();
        xcb_flush(connection_);
        EXPECT_TRUE(waitFor([&] { return readAll(changed) == c.seen; }))
            << readAll(changed).join(QLatin1Char(',')).toStdString();
        // Read without waiting, because nothing was asked of this window. A change that spilled
        // over from the other one would show here.
        EXPECT_EQ(readAll(beside), besideSeen);
    }
}

// A window's attributes asked together come as each does alone, after its changes too, with
// its number; an element of another program gets refusals only.
TEST_F(X11WindowsTest, AWindowsAttributesReadTogetherAsEachAlone)
{
    const xcb_window_t shown = open("Shown", {300, 200});
    const xcb_window_t put = open("Put away", {200, 150});
    ASSERT_TRUE(waitFor([&] {
        // Both heights exceed what was asked for once the decorations are counted. Waiting for
        // that first means that the frames have settled before the windows are changed.
        return read<QSizeF>(shown, "AXSize").value_or(QSizeF()).height() > 200 &&
               read<QSizeF>(put, "AXSize").value_or(QSizeF()).height() > 150;
    }));
    windows_->setAttributeValue(element(put), QStringLiteral("AXMinimized"), true);
    windows_->setAttributeValue(element(shown), QStringLiteral("AXPosition"), QPointF(110, 130));
    // The comparison below starts after both changes have arrived, so it covers values that have
    // replaced earlier ones and not just those of a new window.
    ASSERT_TRUE(waitFor([&] {
        return read<bool>(put, "AXMinimized") == true &&
               read<QPointF>(shown, "AXPosition") == QPointF(110, 130);
    }));
    // The last name is one the backend does not know. Its place must still be filled, with the
    // same error that asking for it alone gives, so the results keep matching the names by index.
    const QList<QString> names{QStringLiteral("AXSize"),      QStringLiteral("AXTitle"),
                               QStringLiteral("AXMinimized"), QStringLiteral("AXPosition"),
                               QStringLiteral("AXSubrole"),   QStringLiteral("AXRole"),
                               QStringLiteral("AXNoSuchThing")};
    const auto same = [&](const AXElement& asked) {
        quint32 number = 0;
        const QList<platform::AXValueResult> together =
            windows_->copyMultipleAttributeValues(asked, names, &number);
        // The window's number comes back beside the values and has to be the one in the handle. A
        // list of another length is refused first, since the loop below reads it by index.
        if (together.size() != names.size() || number != quint32(asked.handle))
            return false;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const platform::AXValueResult alone = windows_->copyAttributeValue(asked, names[i]);
            if (together[i].error != alone.error || together[i].value != alone.value)
                return false;
        }
        return true;
    };
    for (const xcb_window_t window : {shown, put}) {
        // The two ways of reading are called one after the other, so a change landing between them
        // makes them differ for a moment. Polling lets such a moment pass.
        EXPECT_TRUE(waitFor([&] { return same(element(window)); })) << window;
    }
    // A null pointer means the caller does not want the number. The indices below follow the order
    // of names: 0 is the size, 1 the title, 3 the position and 4 the subrole.
    const QList<platform::AXValueResult> together =
        windows_->copyMultipleAttributeValues(element(shown), names, nullptr);
    ASSERT_EQ(together.size(), names.size());
    EXPECT_EQ(together[0].value.toSizeF(), read<QSizeF>(shown, "AXSize").value_or(QSizeF()));
    EXPECT_EQ(together[1].value.toString(), QStringLiteral("Shown"));
    EXPECT_EQ(together[3].value.toPointF(), QPointF(110, 130));
    EXPECT_EQ(together[4].value.toString(), QStringLiteral("AXStandardWindow"));

    AXElement stranger = element(shown);
    // The handle still names a real window, but one that is not this program's. The element is
    // judged before the attribute, so even the unknown name is answered with invalidElement.
    stranger.pid += 1;
    for (const platform::AXValueResult& value :
         windows_->copyMultipleAttributeValues(stranger, names, nullptr))
        EXPECT_EQ(value.error, AXError::invalidElement);
}

TEST_F(X11WindowsTest, MovesAndResizesTheDecoratedFrame)
{
    const xcb_window_t window = open("Moved", {300, 200});
    ASSERT_TRUE(
        waitFor([&] { return read<QSizeF>(window, "AXSize").value_or(QSizeF()).height() > 200; }));
    // The spy on the list and the one on the observer are both in place before the move is asked
    // for, so its reports cannot be missed.
    QSignalSpy changes(&windows_->windowServer(), &platform::WindowServer::windowListChanged);
    std::unique_ptr<platform::AXObserver> observer =
        windows_->createObserver(QCoreApplication::applicationPid());
    ASSERT_TRUE(observer);
    observer->addNotification(element(window), QStringLiteral("AXWindowMoved"));
    QSignalSpy moved(observer.get(), &platform::AXObserver::notified);
    // Success says that the request was accepted. The manager carries it out later, which is why
    // the new position is waited for below.
    ASSERT_EQ(windows_->setAttributeValue(element(window), QStringLiteral("AXPosition"),
                                          QPointF(100, 120)),
              AXError::success);
    EXPECT_TRUE(waitFor([&] { return read<QPointF>(window, "AXPosition") == QPointF(100, 120); }))
        << "at " << read<QPointF>(window, "AXPosition").value_or(QPointF()).x();
    windows_->setAttributeValue(element(window), QStringLiteral("AXSize"), QSizeF(400, 300));
    // The size is that of the whole frame, as the position is, so 400x300 includes the title bar.
    // The resize must also leave the corner where the move put it.
    EXPECT_TRUE(waitFor([&] { return read<QSizeF>(window, "AXSize") == QSizeF(400, 300); }));
    EXPECT_EQ(read<QPointF>(window, "AXPosition"), QPointF(100, 120));
    // The changes were reported on this (the main) thread.
    EXPECT_TRUE(waitFor([&] { return !changes.isEmpty() && !moved.isEmpty(); }))
        << changes.size() << " " << moved.size();
}

// A whole frame is set in one call: position and size together, decorations included, and only
// on a window of the program the element names.
TEST_F(X11WindowsTest, SetsTheWholeDecoratedFrameInOneCall)
{
    const xcb_window_t window = open("Framed", {300, 200});
    ASSERT_TRUE(
        waitFor([&] { return read<QSizeF>(window, "AXSize").value_or(QSizeF()).height() > 200; }));
    const QRectF target(110, 130, 420, 310);
    ASSERT_EQ(windows_->setFrame(element(window), target), AXError::success);
    // The position and the size have to be right in the same condition: a frame that reached one
    // and then lost it to the other would not pass.
    EXPECT_TRUE(waitFor([&] {
        return read<QPointF>(window, "AXPosition") == target.topLeft() &&
               read<QSizeF>(window, "AXSize") == target.size();
    })) << read<QPointF>(window, "AXPosition").value_or(QPointF()).x()
        << "," << read<QPointF>(window, "AXPosition").value_or(QPointF()).y() << " "
        << read<QSizeF>(window, "AXSize").value_or(QSizeF()).width() << "x"
        << read<QSizeF>(window, "AXSize").value_or(QSizeF()).height();

    const qint64 pid = QCoreApplication::applicationPid();
    // Every row has to be refused. The first has a real window under the wrong process, the second
    // a handle of 0, which names the program and not a window, the third a handle no window here
    // has, and the last a valid element with a coordinate that is not a number. The last gets an
    // answer of its own because there the element is good and the argument is not.
    const struct {
        const char* name;
        platform::AXElement element;
        QRectF frame;
        AXError answer;
    } refused[] = {
        {"another program's",
         {pid + 1, element(window).handle, 0},
         target,
         AXError::invalidElement},
        {"the program itself", {pid, 0, 0}, target, AXError::invalidElement},
        {"no window", {pid, 0x7ffffff0, 0}, target, AXError::invalidElement},
        {"a coordinate that is no number", element(window), QRectF(qQNaN(), 0, 100, 100),
         AXError::illegalArgument},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(windows_->setFrame(c.element, c.frame), c.answer);
    }
    // Read after all the refusals, to show that none of them moved or resized the window on its
    // way to answering.
    EXPECT_EQ(read<QPointF>(window, "AXPosition"), target.topLeft());
    EXPECT_EQ(read<QSizeF>(window, "AXSize"), target.size());
}

TEST_F(X11WindowsTest, SizeWritesKeepTheMinimumAndTheIncrements)
{
    // The opening size already lies on the steps: 300 is 200 plus ten steps of 10, and 190 is 150
    // plus two steps of 20. The manager has no reason to round it, so the decorations can be found
    // by subtraction below.
    const xcb_window_t window = open("Stepped", {300, 190}, {200, 150}, {10, 20});
    // The manager sets its decorations' extents as it takes the window.
    ASSERT_TRUE(
        waitFor([&] { return read<QSizeF>(window, "AXSize").value_or(QSizeF()).height() > 190; }));
    const QSizeF start = *read<QSizeF>(window, "AXSize");
    // AXSize speaks of the whole frame while the hints speak of the window inside it. Adding this
    // difference to a size turns the second into the first, whatever the manager's theme draws.
    const QSizeF decorations = start - QSizeF(300, 190);
    // Below the minimum both ways, so 50x50 becomes 200x150 inside the decorations.
    windows_->setAttributeValue(element(window), QStringLiteral("AXSize"),
                                QSizeF(50, 50) + decorations);
    EXPECT_TRUE(waitFor([&] {
        return read<QSizeF>(window, "AXSize") == QSizeF(200, 150) + decorations;
    })) << read<QSizeF>(window, "AXSize")->width()
        << "x" << read<QSizeF>(window, "AXSize")->height() << " start " << start.width() << "x"
        << start.height();
    // Rounded down to whole steps above the minimum: 255 - 200 = 55 holds five steps of 10, giving
    // 250, and 199 - 150 = 49 holds two steps of 20, giving 190.
    windows_->setAttributeValue(element(window), QStringLiteral("AXSize"),
                                QSizeF(255, 199) + decorations);
    EXPECT_TRUE(waitFor([&] {
        return read<QSizeF>(window, "AXSize") == QSizeF(250, 190) + decorations;
    })) << read<QSizeF>(window, "AXSize")->width()
        << "x" << read<QSizeF>(window, "AXSize")->height();
}

TEST_F(X11WindowsTest, RaisesFocusesMinimisesAndRestores)
{
    const xcb_window_t back = open("Back", {200, 200});
    const xcb_window_t front = open("Front", {200, 200});
    // The manager focuses a new window: wait for that before raising the other one.
    ASSERT_TRUE(waitFor([&] { return read<bool>(front, "AXMain") == true; }));
    ASSERT_EQ(windows_->performAction(element(back), QStringLiteral("AXRaise")), AXError::success);
    EXPECT_TRUE(waitFor([&] { return read<bool>(back, "AXMain") == true; }));
    // Focus and stacking are waited for one by one, since the manager may change them at different
    // moments. value(0) gives 0 for an empty list, which is no window's number.
    EXPECT_TRUE(waitFor([&] { return numbers(true).value(0) == back; }));
    EXPECT_TRUE(
        waitFor([&] { return windows_->activePid() == QCoreApplication::applicationPid(); }));

    windows_->setAttributeValue(element(back), QStringLiteral("AXMinimized"), true);
    EXPECT_TRUE(waitFor([&] { return read<bool>(back, "AXMinimized") == true; }));
    EXPECT_TRUE(waitFor([&] { return !numbers(true).contains(back); }));
    // A minimised window leaves the on-screen list but stays in the full one, so the switcher can
    // still offer it.
    EXPECT_TRUE(numbers(false).contains(back));
    windows_->setAttributeValue(element(back), QStringLiteral("AXMinimized"), false);
    EXPECT_TRUE(waitFor([&] { return read<bool>(back, "AXMinimized") == false; }));
    EXPECT_TRUE(waitFor([&] { return numbers(true).contains(back); }));
}

// A program is hidden while every one of its windows is minimised, and follows each change.
TEST_F(X11WindowsTest, AProgramIsHiddenWhileAllItsWindowsAreMinimised)
{
    const qint64 own = QCoreApplication::applicationPid();
    const xcb_window_t first = open("First", {200, 200});
    const xcb_window_t second = open("Second", {200, 200});
    ASSERT_FALSE(windows_->isHidden(own));
    // The rows build on one another. The first window goes, then the second, which hides the
    // program; one coming back is enough to show it again, and the last row returns to the start.
    const struct {
        const char* name;
        xcb_window_t window;
        bool minimised;
        bool hidden;
    } cases[] = {
        {"one of two minimised", first, true, false},
        {"both minimised", second, true, true},
        {"one restored", first, false, false},
        {"the other restored", second, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read once more, so that what is kept is what the change must replace.
        windows_->isHidden(own);
        windows_->setAttributeValue(element(c.window), QStringLiteral("AXMinimized"), c.minimised);
        // Waited for before the program is asked about. In the first row and the last the program
        // is not hidden either before or after the change, so without this the check could pass
        // before anything had happened.
        EXPECT_TRUE(waitFor([&] { return read<bool>(c.window, "AXMinimized") == c.minimised; }));
        EXPECT_TRUE(waitFor([&] { return windows_->isHidden(own) == c.hidden; }));
        // Having no windows does not count as having all of them minimised.
        EXPECT_EQ(windows_->isHidden(own + 100000), false) << "a program without windows";
    }
}

// The manager maximises a window when asked and ends it when asked; a frame set afterwards
// ends the maximised state too, with the window's borders given back.
TEST_F(X11WindowsTest, MaximisesThroughTheManagerAndAFrameEndsIt)
{
    const xcb_window_t window = open("Filled", {300, 200});
    // A real false is waited for, which shows that the state can be read before the change to it
    // is asked for.
    ASSERT_TRUE(waitFor([&] { return read<bool>(window, "AXZoomed") == false; }));
    ASSERT_EQ(windows_->setAttributeValue(element(window), QStringLiteral("AXZoomed"), true),
              AXError::success);
    EXPECT_TRUE(waitFor([&] { return read<bool>(window, "AXZoomed") == true; }));
    EXPECT_TRUE(waitFor([&] {
        // The window was opened 300 wide, so more than 600 shows that the manager has really
        // enlarged it and not just marked it.
        return read<QSizeF>(window, "AXSize").value_or(QSizeF()).width() > 600;
    }));
    windows_->setAttributeValue(element(window), QStringLiteral("AXZoomed"), false);
    EXPECT_TRUE(waitFor([&] { return read<bool>(window, "AXZoomed") == false; }));

    // Once the manager has carried the maximise out.
    windows_->setAttributeValue(element(window), QStringLiteral("AXZoomed"), true);
    // Both the state and the size are waited for, so the frame below is set on a window whose
    // maximising is finished. The rounds further down wait for the state alone and cover the other
    // case.
    ASSERT_TRUE(waitFor([&] {
        return read<bool>(window, "AXZoomed") == true &&
               read<QSizeF>(window, "AXSize").value_or(QSizeF()).width() > 600;
    }));
    const QRectF half(110, 130, 420, 310);
    ASSERT_EQ(windows_->setFrame(element(window), half), AXError::success);
    EXPECT_TRUE(waitFor([&] {
        return read<bool>(window, "AXZoomed") == false &&
               read<QPointF>(window, "AXPosition") == half.topLeft() &&
               read<QSizeF>(window, "AXSize") == half.size();
    })) << read<bool>(window, "AXZoomed").value_or(true) << " "
        << read<QPointF>(window, "AXPosition").value_or(QPointF()).x() << ","
        << read<QPointF>(window, "AXPosition").value_or(QPointF()).y() << " "
        << read<QSizeF>(window, "AXSize").value_or(QSizeF()).width() << "x"
        << read<QSizeF>(window, "AXSize").value_or(QSizeF()).height();

    // Asked for as soon as the state shows, while the manager may still be giving the window its
    // maximised size and borders: the frame is the one asked for all the same.
    for (int round = 0; round < 6; ++round) {
        // Each round asks for another frame, from 400 wide at x 100 in the first to 420 wide at x
        // 150 in the sixth, so the frame left by the round before cannot pass for the one asked
        // for.
        const QRectF asked(100 + 10 * round, 120, 400 + 4 * round, 300);
        ASSERT_EQ(windows_->setAttributeValue(element(window), QStringLiteral("AXZoomed"), true),
                  AXError::success);
        ASSERT_TRUE(waitFor([&] { return read<bool>(window, "AXZoomed") == true; }));
        ASSERT_EQ(windows_->setFrame(element(window), asked), AXError::success);
        EXPECT_TRUE(waitFor([&] {
            return read<bool>(window, "AXZoomed") == false &&
                   read<QPointF>(window, "AXPosition") == asked.topLeft() &&
                   read<QSizeF>(window, "AXSize") == asked.size();
        })) << "round " << round << ": "
            << read<QSizeF>(window, "AXSize").value_or(QSizeF()).width() << "x"
            << read<QSizeF>(window, "AXSize").value_or(QSizeF()).height();
    }
}

TEST_F(X11WindowsTest, TheCloseButtonAsksTheWindowToClose)
{
    const xcb_window_t window = open("Closed", {200, 200});
    // The button is an element of its own, read from the window as an attribute. Pressing it goes
    // through performAction like an action on a window.
    const auto button =
        windows_->copyAttributeValue(element(window), QStringLiteral("AXCloseButton"));
    ASSERT_TRUE(button.ok());
    ASSERT_EQ(windows_->performAction(button.value.value<AXElement>(), QStringLiteral("AXPress")),
              AXError::success);
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    bool asked = false;
    EXPECT_TRUE(waitFor([&] {
        // Takes everything waiting on the test's connection. It is shared by the suite, so events
        // about other windows may come first, and the answer is remembered across them and across
        // polls.
        while (auto* event = xcb_poll_for_event(connection_)) {
            // The top bit marks an event that a client sent, as a close request is. Masking it off
            // turns 0xA1 into 0x21, which is 33, the number of a client message.
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                // The first word of the message says which protocol it speaks for. The window is
                // compared too, so a message meant for another one does not count. The test does
                // not act on the request, and the window stays for TearDown to destroy.
                asked =
                    asked || (message->window == window && message->data.data32[0] == deleteWindow);
            }
            std::free(event);
        }
        return asked;
    }));
}

TEST_F(X11WindowsTest, DesktopsAreTheSpaces)
{
    const xcb_window_t here = open("Here", {200, 200});
    const xcb_window_t away = open("Away", {200, 200});
    platform::WindowServer::Spaces* spaces = windows_->windowServer().spaces();
    ASSERT_TRUE(spaces);
    const int connection = spaces->mainConnectionID();
    const QVariantList displays = spaces->copyManagedDisplaySpaces(connection);
    ASSERT_EQ(displays.size(), 1);
    const QVariantMap main = displays.first().toMap();
    // Two desktops are the least this test needs, since it sends a window to the second.
    EXPECT_GE(main.value(QStringLiteral("Spaces")).toList().size(), 2);
    EXPECT_EQ(main.value(QStringLiteral("Current Space")).toMap().value("ManagedSpaceID"), 1);

    // Desktop 1 in the request is the second one, so the window is expected on space 2, while the
    // window left alone stays on space 1.
    xcb_ewmh_request_change_wm_desktop(&ewmh_, screenNumber_, away, 1,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_flush(connection_);
    EXPECT_TRUE(waitFor(
        [&] { return spaces->copySpacesForWindows(connection, 7, {away}) == QList<qint64>{2}; }));
    EXPECT_EQ(spaces->copySpacesForWindows(connection, 7, {here}), QList<qint64>{1});
    EXPECT_TRUE(waitFor([&] { return !numbers(true).contains(away); }));

    platform::WindowServer::FrontProcess* front = windows_->windowServer().frontProcess();
    ASSERT_TRUE(front);
    quint64 serial = 0;
    // These calls answer 0 for success. The serial has to be fetched first, since the next call
    // names the process by it and not by its process number.
    ASSERT_EQ(front->getProcessForPID(QCoreApplication::applicationPid(), &serial), 0);
    EXPECT_EQ(front->setFrontProcessWithOptions(serial, away, 0x200), 0);
    // Only the window was named, not its desktop: bringing it to the front has to switch to the
    // desktop it is on.
    EXPECT_TRUE(waitFor([&] {
        return spaces->copyManagedDisplaySpaces(connection)
                   .first()
                   .toMap()
                   .value(QStringLiteral("Current Space"))
                   .toMap()
                   .value("ManagedSpaceID") == 2;
    }));
    // The manager keeps its current desktop after the test ends, and later tests count on starting
    // from the first one.
    xcb_ewmh_request_change_current_desktop(&ewmh_, screenNumber_, 0, XCB_CURRENT_TIME);
    xcb_flush(connection_);
}

TEST_F(X11WindowsTest, RaisingAWindowOnAnotherDesktopShowsThatDesktopFirst)
{
    platform::WindowServer::Spaces* spaces = windows_->windowServer().spaces();
    ASSERT_TRUE(spaces);
    // value(0) gives an empty value when no display is listed, so the chain reads as no desktop at
    // all and polling can go on.
    const auto shownDesktop = [&] {
        return spaces->copyManagedDisplaySpaces(spaces->mainConnectionID())
            .value(0)
            .toMap()
            .value(QStringLiteral("Current Space"))
            .toMap()
            .value("ManagedSpaceID");
    };
    // From the first desktop, whatever an earlier test left shown.
    xcb_ewmh_request_change_current_desktop(&ewmh_, screenNumber_, 0, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    ASSERT_TRUE(waitFor([&] { return shownDesktop() == 1; }));
    const xcb_window_t away = open("Far", {200, 200});
    open("Near", {200, 200});
    xcb_ewmh_request_change_wm_desktop(&ewmh_, screenNumber_, away, 1,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_flush(connection_);
    // The window has left the on-screen list once the manager has moved it. Raising it earlier
    // could find it still on the shown desktop and would not test the switch.
    ASSERT_TRUE(waitFor([&] { return !numbers(true).contains(away); }));

    // The manager refuses to activate a window on another desktop: raising it goes there.
    ASSERT_EQ(windows_->performAction(element(away), QStringLiteral("AXRaise")), AXError::success);
    EXPECT_TRUE(waitFor([&] { return read<bool>(away, "AXMain") == true; }));
    EXPECT_TRUE(waitFor([&] { return numbers(true).value(0) == away; }));
    // Needs no wait of its own: the window is in the on-screen list by now, and it is there only
    // while its desktop is shown.
    EXPECT_EQ(shownDesktop(), 2);
    xcb_ewmh_request_change_current_desktop(&ewmh_, screenNumber_, 0, XCB_CURRENT_TIME);
    xcb_flush(connection_);
}

TEST_F(X11WindowsTest, FocusMovingBetweenWindowsOfOneProgramIsTold)
{
    const xcb_window_t back = open("First", {200, 200});
    const xcb_window_t front = open("Second", {200, 200});
    // The manager focuses the second window on its own after opening it. That has to be over
    // before the observer listens, or its notices would be taken for those of the raise.
    ASSERT_TRUE(waitFor([&] { return read<bool>(front, "AXMain") == true; }));
    const std::unique_ptr<platform::AXObserver> observer =
        windows_->createObserver(QCoreApplication::applicationPid());
    ASSERT_TRUE(observer);
    // A handle of 0 stands for the program itself, so the notices are asked for on the application
    // and not on one window.
    const AXElement application{QCoreApplication::applicationPid(), 0, 0};
    QStringList told;
    for (const char* name : {"AXFocusedWindowChanged", "AXMainWindowChanged"})
        observer->addNotification(application, QString::fromLatin1(name));
    QObject::connect(observer.get(), &platform::AXObserver::notified,
                     [&](const AXElement&, const QString& name) { told.append(name); });

    // The program in front stays the same.
    windows_->performAction(element(back), QStringLiteral("AXRaise"));
    EXPECT_TRUE(waitFor([&] { return told.size() >= 2; }));
    // The order is part of what is checked: the focused window is told before the main one.
    // Further notices after these two are allowed.
    EXPECT_EQ(told.mid(0, 2), (QStringList{"AXFocusedWindowChanged", "AXMainWindowChanged"}));
}

TEST_F(X11WindowsTest, TheWorkAreaLeavesOutAPanelsReservedBand)
{
    // A manager that has just started publishes it a moment later.
    EXPECT_TRUE(waitFor([&] { return windows_->workArea() == QRect(0, 0, 1280, 1024); }));
    int changes = 0;
    // Set after the full area has been seen, so the manager's first publishing of it is not
    // counted as a change.
    windows_->setWorkAreaHandler([&] { ++changes; });
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t panel = xcb_generate_id(connection_);
    // The panel fills the bottom 30 rows of a screen 1024 high, so it starts at 994.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, panel, screen->root, 0, 994, 1280, 30, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    opened_.append(panel);
    xcb_ewmh_set_wm_window_type(&ewmh_, panel, 1, &ewmh_._NET_WM_WINDOW_TYPE_DOCK);
    xcb_ewmh_wm_strut_partial_t strut{};
    // The band is measured up from the bottom edge of the screen and runs from column 0 to column
    // 1279, with the end included. The fields left at zero reserve nothing at the other edges.
    strut.bottom = 30;
    strut.bottom_end_x = 1279;
    xcb_ewmh_set_wm_strut_partial(&ewmh_, panel, strut);
    // A manager that has just started may miss the first map: map again if so.
    bool reserved = false;
    for (int attempt = 0; attempt < 3 && !reserved; ++attempt) {
        xcb_unmap_window(connection_, panel);
        xcb_map_window(connection_, panel);
        xcb_flush(connection_);
        reserved = testing_support::waitUntil(
            [&] { return windows_->workArea() == QRect(0, 0, 1280, 994); },
            std::chrono::seconds(4));
    }
    EXPECT_TRUE(reserved);
    EXPECT_TRUE(waitFor([&] { return changes > 0; })) << "the change was reported";
}

TEST_F(X11WindowsTest, EachMonitorsWorkAreaLeavesOutOnlyTheBandsOnIt)
{
    // Two monitors side by side on the one screen: a dock along the bottom of the left one
    // only, and one down the whole left edge.
    const QRect left(0, 0, 640, 1024);
    const QRect right(640, 0, 640, 1024);
    // The band covers columns 0 to 639, the end included, which is the left monitor's width and
    // stops just short of the right one's first column, 640.
    xcb_ewmh_wm_strut_partial_t bottom{};
    bottom.bottom = 30;
    bottom.bottom_end_x = 639;
    ASSERT_TRUE(openDock({0, 994, 640, 30}, bottom, [&] {
        return windows_->workArea(left) == QRect(0, 0, 640, 994);
    })) << "the manager did not reserve the bottom band";
    xcb_ewmh_wm_strut_partial_t side{};
    side.left = 50;
    side.left_end_y = 1023;
    // The first dock is still there, so both bands count on the left monitor: 640 - 50 = 590 wide
    // and 1024 - 30 = 994 high.
    ASSERT_TRUE(openDock({0, 0, 50, 1024}, side, [&] {
        return windows_->workArea(left) == QRect(50, 0, 590, 994);
    })) << "the manager did not reserve the left band";

    // A band counts for a monitor only where the two overlap. The right monitor starts at 640,
    // past both. The whole screen loses both, leaving 1280 - 50 = 1230 by 994. The monitor that is
    // 512 high ends above row 994, where the bottom band starts, so it loses the left band alone.
    const struct {
        const char* name;
        QRect monitor;
        QRect expected;
    } cases[] = {
        {"left monitor", left, {50, 0, 590, 994}},
        {"right monitor", right, right},
        {"the whole screen", {0, 0, 1280, 1024}, {50, 0, 1230, 994}},
        {"a monitor above the bottom band", {0, 0, 640, 512}, {50, 0, 590, 512}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windows_->workArea(c.monitor), c.expected) << c.name;
}

TEST_F(X11WindowsTest, TheLayerOfAWindowFollowsItsTypeAndItsAboveAndBelowStates)
{
    // Each row gives a type, the states set with it and the layer expected. The type decides first
    // for docks and desktops. For the others, being kept above or below moves the window off layer
    // 0, except in full screen, where being kept above is passed over.
    const struct {
        const char* name;
        xcb_atom_t type;
        std::vector<xcb_atom_t> states;
        qint64 layer;
    } cases[] = {
        {"normal", ewmh_._NET_WM_WINDOW_TYPE_NORMAL, {}, 0},
        {"dialog", ewmh_._NET_WM_WINDOW_TYPE_DIALOG, {}, 0},
        {"kept above", ewmh_._NET_WM_WINDOW_TYPE_NORMAL, {ewmh_._NET_WM_STATE_ABOVE}, 3},
        {"utility kept above", ewmh_._NET_WM_WINDOW_TYPE_UTILITY, {ewmh_._NET_WM_STATE_ABOVE}, 3},
        {"kept below", ewmh_._NET_WM_WINDOW_TYPE_NORMAL, {ewmh_._NET_WM_STATE_BELOW}, -20},
        // Some managers mark a window they put in full screen as kept above.
        {"full screen kept above", ewmh_._NET_WM_WINDOW_TYPE_NORMAL,
         {ewmh_._NET_WM_STATE_FULLSCREEN, ewmh_._NET_WM_STATE_ABOVE}, 0},
        {"dock", ewmh_._NET_WM_WINDOW_TYPE_DOCK, {}, 20},
        {"desktop", ewmh_._NET_WM_WINDOW_TYPE_DESKTOP, {}, -2147483623},
    };
    for (const auto& c : cases) {
        const xcb_window_t window = open(c.name, {200, 150}, {}, {}, [&](xcb_window_t made) {
            // The row is constant, while the calls take pointers to atoms that may be changed, so
            // both the type and the states are copied.
            xcb_atom_t type = c.type;
            xcb_ewmh_set_wm_window_type(&ewmh_, made, 1, &type);
            std::vector<xcb_atom_t> states = c.states;
            // A row without states leaves the property unset instead of writing an empty one.
            if (!states.empty())
                xcb_ewmh_set_wm_state(&ewmh_, made, uint32_t(states.size()), states.data());
        });
        EXPECT_TRUE(waitFor([&] {
            return entryOf(window).value(QStringLiteral("kCGWindowLayer")).toLongLong() ==
                   c.layer;
        })) << c.name << ": "
            << entryOf(window).value(QStringLiteral("kCGWindowLayer")).toLongLong();
    }
}

TEST_F(X11WindowsTest, AProgramAsksForAttentionWhileOneOfItsWindowsDoes)
{
    const qint64 own = QCoreApplication::applicationPid();
    const xcb_window_t quiet = open("Quiet", {200, 150});
    const xcb_window_t asking = open("Asking", {200, 150});
    // A manager drops the request of the window that has the focus, and focuses a new window
    // when it gets to it: let it, then give the focus to the other window before asking.
    ASSERT_TRUE(waitFor([&] { return read<bool>(asking, "AXMain") == true; }));
    ASSERT_EQ(windows_->performAction(element(quiet), QStringLiteral("AXRaise")),
              AXError::success);
    ASSERT_TRUE(waitFor([&] { return read<bool>(quiet, "AXMain") == true; }));
    EXPECT_FALSE(windows_->pidsAskingForAttention().contains(own));
    // Asks the manager to change the state instead of writing the property, since the manager owns
    // the state of a window it has taken. The window is shown throughout, so this is the way a
    // running program would ask.
    const auto request = [&](xcb_ewmh_wm_state_action_t action) {
        xcb_ewmh_request_change_wm_state(&ewmh_, screenNumber_, asking, action,
                                         ewmh_._NET_WM_STATE_DEMANDS_ATTENTION, 0,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
        xcb_flush(connection_);
    };
    request(XCB_EWMH_WM_STATE_ADD);
    // Equality with a list of one also shows that the program is named once and that no other is
    // named with it.
    EXPECT_TRUE(waitFor([&] { return windows_->pidsAskingForAttention() == QList<qint64>{own}; }));
    request(XCB_EWMH_WM_STATE_REMOVE);
    EXPECT_TRUE(waitFor([&] { return windows_->pidsAskingForAttention().isEmpty(); }));
}

TEST_F(X11WindowsTest, AnotherDesktopsWindowIsReachedByItsRemoteTokenOnly)
{
    xcb_ewmh_request_change_current_desktop(&ewmh_, screenNumber_, 0, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    const xcb_window_t here = open("Here", {200, 200});
    const xcb_window_t away = open("Away", {200, 200});
    xcb_ewmh_request_change_wm_desktop(&ewmh_, screenNumber_, away, 1,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_flush(connection_);
    const AXElement application =
        platform::Accessibility::createApplication(QCoreApplication::applicationPid());
    const auto listed = [&] {
        return windows_->copyAttributeValue(application, QStringLiteral("AXWindows"))
            .value.value<QList<AXElement>>();
    };
    // The program's ordinary list is limited to the current desktop. The window sent away has to
    // be missing from it, or the tokens below would prove nothing.
    EXPECT_TRUE(waitFor([&] { return listed() == QList<AXElement>{element(here)}; }))
        << listed().size() << " windows listed";

    platform::Accessibility::RemoteTokens* tokens = windows_->remoteTokens();
    ASSERT_TRUE(tokens);
    // Builds the 20 bytes of a token, all little-endian: the process in bytes 0 to 3, four bytes
    // left at zero, the magic number in bytes 8 to 11, and the identifier in bytes 12 to 19.
    const auto token = [](qint64 pid, quint64 identifier, quint32 magic = 0x636F636F) {
        QByteArray made(20, '\0');
        qToLittleEndian<qint32>(qint32(pid), made.data());
        qToLittleEndian<quint32>(magic, made.data() + 8);
        qToLittleEndian<quint64>(identifier, made.data() + 12);
        return made;
    };
    // The program's windows of every desktop, in the order of their ids; nothing past them.
    const qint64 pid = QCoreApplication::applicationPid();
    // The identifier is a position in the program's windows sorted by number, so the expected
    // order is worked out the same way and does not rest on which window was opened first.
    QList<xcb_window_t> ordered{here, away};
    std::sort(ordered.begin(), ordered.end());
    EXPECT_EQ(tokens->createWithRemoteToken(token(pid, 0)), element(ordered[0]));
    EXPECT_EQ(tokens->createWithRemoteToken(token(pid, 1)), element(ordered[1]));
    // With two windows the positions are 0 and 1. Position 2 has to give nothing, which is how a
    // caller counting upwards learns that it has reached the end.
    EXPECT_FALSE(tokens->createWithRemoteToken(token(pid, 2)));
    EXPECT_FALSE(tokens->createWithRemoteToken(token(pid, 0, 0x12345678))) << "another magic";
    EXPECT_FALSE(tokens->createWithRemoteToken(token(pid, 0).left(19))) << "too short";
    // The element found reads and moves like any other.
    EXPECT_EQ(read<QString>(away, "AXTitle"), QStringLiteral("Away"));
}

TEST_F(X11WindowsTest, APanelKeptOutOfTheWindowListsSaysSoToTheManager)
{
    const xcb_atom_t skipped[] = {ewmh_._NET_WM_STATE_SKIP_TASKBAR,
                                  ewmh_._NET_WM_STATE_SKIP_PAGER};
    // Both marks are required: a window left out of the taskbar alone would still show in a pager.
    const auto keptOut = [&](xcb_window_t window) {
        const QList<xcb_atom_t> states = statesOf(window);
        return states.contains(skipped[0]) && states.contains(skipped[1]);
    };
    // Marked before it is first mapped, the state that was set stays with it.
    const xcb_window_t before = open("Marked first", {200, 150}, {}, {}, [&](xcb_window_t made) {
        xcb_ewmh_set_wm_state(&ewmh_, made, 1, &ewmh_._NET_WM_STATE_ABOVE);
        // A round trip: the server has the state before the backend's own connection reads it.
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        // The window is not mapped yet, so no manager has taken it. The marks have to be added to
        // the state that is already there, and the check below that the window is still kept above
        // would fail if they replaced it.
        windows_->keepOutOfWindowLists(made);
    });
    EXPECT_TRUE(waitFor([&] { return keptOut(before); }));
    EXPECT_TRUE(statesOf(before).contains(ewmh_._NET_WM_STATE_ABOVE));
    // Marked once shown, the manager is asked.
    const xcb_window_t after = open("Marked later", {200, 150});
    // A plain window carries neither mark, so their appearance after the call is the call's doing.
    EXPECT_FALSE(keptOut(after));
    windows_->keepOutOfWindowLists(after);
    EXPECT_TRUE(waitFor([&] { return keptOut(after); }));
}

// Uses no fixture, because it needs no server: the backend is given a display that cannot be
// reached. Building it must not fail, and each question must get an empty, false or null answer,
// so a caller can ask without checking isAvailable first.
TEST(X11WindowsAbsentTest, WithoutADisplayItAnswersNothing)
{
    X11Windows windows(QByteArrayLiteral(":65000"));
    EXPECT_FALSE(windows.isAvailable());
    EXPECT_FALSE(windows.isProcessTrusted());
    EXPECT_TRUE(windows.windowServer().copyWindowInfo(false).isEmpty());
    // The spaces interface is a null pointer here, so callers have to test it before use, as the
    // tests above do.
    EXPECT_FALSE(windows.windowServer().spaces());
    EXPECT_FALSE(windows
                     .copyAttributeValue(platform::Accessibility::createApplication(1),
                                         QStringLiteral("AXWindows"))
                     .ok());
    EXPECT_FALSE(windows.activePid());
    EXPECT_FALSE(windows.workArea());
}

} // namespace
