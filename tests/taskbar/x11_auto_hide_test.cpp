// The shell's bar on a real X server (Xvfb) and window manager of the test's own: the program
// itself runs with auto-hide on, and the test drives it from outside as a person would, with the
// pointer and with windows of a helper process.
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_pointer.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xtest.h>

namespace {

// The size the session's screen is started with, from which the tests work out their positions.
// With 1024 rows the last one is 1023, a raised bar has its top at 1024 - 48 = 976, and a hidden
// one at 1022.
constexpr int shellWidth = 1280;
constexpr int shellHeight = 1024;
// The bar's default thickness: 48 points at scale 1.
constexpr int shellBar = 48;

// Runs the shell as a process of its own and watches it only through the X server: SetUp starts it
// and waits for its dock window, and the tests then move the pointer, open windows and poll
// geometry or properties until they match. The session belongs to the suite, so the pointer's
// place outlives a test, while the shell, its home and the X connection are new for each one.
class X11AutoHideTest : public testing_support::X11SessionTest {
protected:
    static void SetUpTestSuite() { startSession({shellWidth, shellHeight}); }

    void SetUp() override
    {
        X11SessionTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, so it has
        // to be asked for here before going on without a session.
        if (IsSkipped() || HasFatalFailure())
            return;
        const testing_support::WindowManager manager = session().manager().manager;
        if (manager != testing_support::WindowManager::openbox &&
            manager != testing_support::WindowManager::bareOpenbox)
            GTEST_SKIP() << session().manager().key
                         << " keeps its own bar at the bottom edge, where the shell's would be";
        connection_ = xcb_connect(session().display().constData(), nullptr);
        // xcb_connect hands back a connection object even when it fails, so the error flag is what
        // tells, not a null pointer.
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        ASSERT_TRUE(
            xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        pointer_ = std::make_unique<platform::X11Pointer>(session().display());
        // Away from the bottom edge before the shell starts. The full-screen test leaves the
        // pointer on the last row, which would otherwise raise the next test's bar from the
        // beginning.
        pointer_->warp(QPointF(640, 300));

        // The shell in a home of its own, with auto-hide on and the first-run guide done.
        const QString data = home_.filePath(QStringLiteral(".local/share"));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Ostrevin")));
        QFile config(data + QStringLiteral("/Ostrevin/config.json"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(R"({"welcomeDone": true, "pcMode": true, "bar": {"autoHide": true}})");
        // Closing writes out the buffered text, so the file is complete before the shell starts
        // and reads it.
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = home_.path();
        // The explicit std::pair in the first entry fixes the element type for the braced ones
        // after it. These values replace those inherited from the system environment, which keeps
        // the shell off the user's own files, and the bus address names a socket that does not
        // exist, so it cannot join the user's session bus.
        for (const auto& [name, value] :
             {std::pair{"HOME", home}, {"XDG_CONFIG_HOME", home + "/.config"},
              {"XDG_DATA_HOME", data}, {"XDG_CACHE_HOME", home + "/.cache"},
              {"XDG_STATE_HOME", home + "/.local/state"}, {"XDG_RUNTIME_DIR", home + "/run"},
              {"DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=/nonexistent")},
              {"QT_QPA_PLATFORM", QStringLiteral("xcb")},
              {"DISPLAY", QString::fromLatin1(session().display())}})
            environment.insert(QString::fromLatin1(name), value);
        ASSERT_TRUE(QDir().mkpath(home + "/run"));
        // The XDG base directory rules want the runtime directory open to its owner alone.
        QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
        shell_.setProcessEnvironment(environment);
        shell_.setProcessChannelMode(QProcess::MergedChannels);
        shell_.start(testing_support::buildPath(u"bin/tavelin"), {});
        ASSERT_TRUE(shell_.waitForStarted(10000));
        // A started process has not yet shown a window, so the wait is for a dock window in the
        // manager's client list.
        ASSERT_TRUE(testing_support::waitUntil([&] { return bar() != XCB_NONE; },
                                               testing_support::managerBound))
            << "the shell showed no bar: " << shell_.readAll().toStdString();

        // This process only lends its id: openClient writes it into _NET_WM_PID, so the test's
        // windows name a live process other than the shell.
        const QString sleeper = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        ASSERT_FALSE(sleeper.isEmpty());
        owner_.start(sleeper, {QStringLiteral("600")});
        ASSERT_TRUE(owner_.waitForStarted());
    }

    // GoogleTest calls this after a skip or a fatal failure in SetUp too, so each part first
    // checks that its process or connection exists.
    void TearDown() override
    {
        if (shell_.state() != QProcess::NotRunning) {
            // Asks the shell to end and gives it ten seconds before killing it.
            shell_.terminate();
            if (!shell_.waitForFinished(10000)) {
                shell_.kill();
                shell_.waitForFinished();
            }
        }
        if (owner_.state() != QProcess::NotRunning) {
            owner_.kill();
            owner_.waitForFinished();
        }
        if (connection_) {
            for (const xcb_window_t window : std::as_const(opened_))
                xcb_destroy_window(connection_, window);
            xcb_flush(connection_);
            if (ewmh_.connection)
                xcb_ewmh_connection_wipe(&ewmh_);
            xcb_disconnect(connection_);
        }
    }

    // The shell's dock window: a client of the manager that the shell's process owns.
    xcb_window_t bar()
    {
        // XCB_NONE covers both a client list that cannot be read and one without the dock, so
        // callers can poll this while the shell starts.
        xcb_ewmh_get_windows_reply_t clients;
        if (!xcb_ewmh_get_client_list_reply(&ewmh_, xcb_ewmh_get_client_list(&ewmh_, 0), &clients,
                                            nullptr))
            return XCB_NONE;
        xcb_window_t found = XCB_NONE;
        for (uint32_t i = 0; i < clients.windows_len && found == XCB_NONE; ++i) {
            const xcb_window_t window = clients.windows[i];
            uint32_t pid = 0;
            xcb_ewmh_get_atoms_reply_t types;
            // A client without _NET_WM_PID is passed over like one of another process. The types
            // reply is not filled at this point, so there is nothing to wipe before going on.
            if (!xcb_ewmh_get_wm_pid_reply(&ewmh_, xcb_ewmh_get_wm_pid(&ewmh_, window), &pid,
                                           nullptr) ||
                qint64(pid) != shell_.processId())
                continue;
            if (xcb_ewmh_get_wm_window_type_reply(
                    &ewmh_, xcb_ewmh_get_wm_window_type(&ewmh_, window), &types, nullptr)) {
                // The window type property is a list in order of preference, so the dock type
                // counts at any position in it.
                for (uint32_t t = 0; t < types.atoms_len; ++t)
                    if (types.atoms[t] == ewmh_._NET_WM_WINDOW_TYPE_DOCK)
                        found = window;
                xcb_ewmh_get_atoms_reply_wipe(&types);
            }
        }
        xcb_ewmh_get_windows_reply_wipe(&clients);
        return found;
    }
    // Where a window is on the root (its top-level frame when the manager frames it).
    QRect placeOf(xcb_window_t window)
    {
        // The geometry's own x and y are relative to the parent, which may be a manager's frame,
        // so only the size is taken from it and the position comes from translating the window's
        // origin to the root. If either reply fails, as for a window that has gone, the result is
        // a null QRect.
        auto geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window),
                                               nullptr);
        auto moved = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
        QRect place;
        if (geometry && moved)
            place = QRect(moved->dst_x, moved->dst_y, geometry->width, geometry->height);
        free(geometry);
        free(moved);
        return place;
    }
    QRect frameOf(xcb_window_t client)
    {
        return placeOf(platform::topLevelWindow(connection_, client));
    }
    // A window of the helper process that takes button presses.
    xcb_window_t openClient()
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t window = xcb_generate_id(connection_);
        // Button presses are reported to this test's own connection, where the full-screen test
        // reads them.
        const uint32_t events = XCB_EVENT_MASK_BUTTON_PRESS;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, 500,
                          400, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_EVENT_MASK, &events);
        // Set before mapping, so the owner is already there when the manager first handles the
        // window.
        xcb_ewmh_set_wm_pid(&ewmh_, window, uint32_t(owner_.processId()));
        // Listed before the wait, so TearDown destroys the window even if it never becomes
        // managed.
        opened_.append(window);
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return testing_support::isManaged(connection_, window); },
            testing_support::managerBound));
        return window;
    }
    void requestState(xcb_window_t window, xcb_atom_t first, xcb_atom_t second = 0)
    {
        // A mapped window's state is changed by asking the manager through a message to the root,
        // not by writing the property. The manager acts on it later, so callers wait for the
        // resulting geometry. A second atom of 0 means only one state is asked for.
        xcb_ewmh_request_change_wm_state(&ewmh_, 0, window, XCB_EWMH_WM_STATE_ADD, first, second,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
        xcb_flush(connection_);
    }
    bool barAt(int top)
    {
        // Looks the bar up again on each poll. With no bar the rectangle is null and its top is 0,
        // which matches neither 976 nor 1022.
        return testing_support::waitUntil([&] { return placeOf(bar()).top() == top; },
                                          testing_support::managerBound);
    }

    QTemporaryDir home_;
    QProcess shell_;
    QProcess owner_;
    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    xcb_window_t root_ = XCB_NONE;
    std::unique_ptr<platform::X11Pointer> pointer_;
    QList<xcb_window_t> opened_;
};

TEST_F(X11AutoHideTest, AMaximisedWindowSpansTheScreenAndTheBarComesUpAtTheEdge)
{
    // Hidden: 2 pixels of the bar on the screen, and no band kept from other windows.
    EXPECT_TRUE(barAt(shellHeight - 2)) << placeOf(bar()).top();
    const xcb_window_t client = openClient();
    // Both directions go in one request. The frame's bottom must then reach row 1023; a band of 48
    // kept for the bar would stop it at 975.
    requestState(client, ewmh_._NET_WM_STATE_MAXIMIZED_VERT, ewmh_._NET_WM_STATE_MAXIMIZED_HORZ);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return frameOf(client).bottom() == shellHeight - 1; }, testing_support::managerBound))
        << frameOf(client).bottom();
    // The pointer at the bottom edge: the bar slides up.
    pointer_->warp(QPointF(640, shellHeight - 1));
    EXPECT_TRUE(barAt(shellHeight - shellBar)) << placeOf(bar()).top();
    // Away: it goes down again.
    pointer_->warp(QPointF(640, 300));
    EXPECT_TRUE(barAt(shellHeight - 2)) << placeOf(bar()).top();
}

TEST_F(X11AutoHideTest, AFullScreenWindowMakesTheBarTransparentAndClicksReachIt)
{
    const xcb_window_t client = openClient();
    requestState(client, ewmh_._NET_WM_STATE_FULLSCREEN);
    // An assertion, because the opacity and click checks below mean nothing unless the window
    // covers the whole screen.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return frameOf(client) == QRect(0, 0, shellWidth, shellHeight); },
        testing_support::managerBound));
    // The bar comes up at the edge, but stays transparent: its opacity goes to 0.
    pointer_->warp(QPointF(640, shellHeight - 1));
    const xcb_atom_t opacityAtom = [&] {
        // With only-if-exists at 0 the atom is created when the shell has not used it yet; 22 is
        // the length of the name.
        auto reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, 22, "_NET_WM_WINDOW_OPACITY"), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }();
    // Empty when the property is missing or is not one 32-bit value. An empty optional does not
    // equal 0u, so the wait below ends only on an opacity explicitly set to 0.
    const auto opacity = [&]() -> std::optional<uint32_t> {
        auto reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, bar(), opacityAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::optional<uint32_t> value;
        if (reply && xcb_get_property_value_length(reply) == 4)
            value = *static_cast<uint32_t*>(xcb_get_property_value(reply));
        free(reply);
        return value;
    };
    EXPECT_TRUE(testing_support::waitUntil([&] { return opacity() == 0u; },
                                           testing_support::managerBound))
        << "opacity " << opacity().value_or(1) << ", bar " << bar() << " at "
        << testing::PrintToString(placeOf(bar())) << "; the shell said "
        << shell_.readAll().toStdString();
    // A click on the bar's place reaches the full-screen window.
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
    // Button events carry no position of their own: both happen where the warp left the pointer,
    // at (640, 1023), on the bottom row of the bar's band.
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_flush(connection_);
    bool pressed = false;
    EXPECT_TRUE(testing_support::waitUntil([&] {
        // Empties the queue on each poll, since other events may come before the press. The mask
        // drops the bit that marks events sent by another client, and the window is compared so
        // that only a press reported to the full-screen client counts.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS &&
                reinterpret_cast<xcb_button_press_event_t*>(event)->event == client)
                pressed = true;
            free(event);
        }
        return pressed;
    }));
}

} // namespace
