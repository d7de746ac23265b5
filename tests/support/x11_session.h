#pragma once

#include "platform/event_stream.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

class QProcess;
class QProcessEnvironment;
class QString;
class QTemporaryDir;

namespace testing_support {

// The window managers the tests labelled x11 run under. Each runs in its package's default
// configuration, except `bareOpenbox`: openbox without any key binding, for the tests of the
// shell's own keys with nothing in their way. CTest chooses one through the environment variable
// TAVELIN_TEST_WM ("openbox-bare", "openbox", "icewm", "fluxbox"); without it, the bare openbox.
enum class WindowManager { bareOpenbox, openbox, icewm, fluxbox };

// What the tests count on from a window manager.
struct ManagerTraits {
    WindowManager manager;
    // The value of TAVELIN_TEST_WM, also used in messages.
    const char* key;
    // Its program.
    const char* program;
    // How its name begins in _NET_WM_NAME of its _NET_SUPPORTING_WM_CHECK window.
    const char* announcedName;
    // The shell's chords (with their default settings) that the manager binds itself by default:
    // it grabs them on the root window first, so the shell reports them as not available and
    // the manager acts on them.
    std::vector<platform::KeyChord> heldChords;
};

const ManagerTraits& traitsOf(WindowManager manager);
// "Win+Left, Alt+Tab": chords as a person reads them, for messages.
std::string describeChords(const std::vector<platform::KeyChord>& chords);
// The manager TAVELIN_TEST_WM names; nothing for a name no manager has.
std::optional<WindowManager> managerFromEnvironment();

// How long the tests wait on the manager (to start, to take a window, to act on a request): it
// runs on its own time, and a loaded machine (2 busy cores) may keep it waiting for seconds.
inline constexpr std::chrono::seconds managerBound{30};

// Whether the manager has taken `window`: it is in _NET_CLIENT_LIST and framed (reparented, or
// its _NET_FRAME_EXTENTS set).
bool isManaged(xcb_connection_t* connection, xcb_window_t window);
// Waits (bounded by managerBound) until it is; false when it never was.
bool waitUntilManaged(xcb_connection_t* connection, xcb_window_t window);

// An X server (Xvfb) of the test's own, on a display away from those of tests running beside it,
// with a window manager that follows the freedesktop hints: what the tests labelled x11 run
// against. Both end when it ends.
class X11Session final {
public:
    explicit X11Session(WindowManager manager = WindowManager::bareOpenbox);
    ~X11Session();
    Q_DISABLE_COPY_MOVE(X11Session)

    // Starts the server with one screen of that size (and the server's own options given, such
    // as "-extension" and a name to leave one out), then the manager, and returns once the
    // manager has announced itself (_NET_SUPPORTING_WM_CHECK with its name), published its work
    // area and taken its key bindings; a loaded machine gets a second try.
    void start(QSize screen = {1280, 1024}, const QStringList& serverOptions = {});
    void stop();

    // Why the tests cannot run here (no Xvfb, or it did not start): they skip.
    const std::string& skipReason() const { return skipReason_; }
    // What went wrong where it should have worked (the manager is not installed, or it did not
    // take the display): they fail.
    const std::string& error() const { return error_; }
    // ":<number>", once started.
    const QByteArray& display() const { return display_; }

    const ManagerTraits& manager() const { return traitsOf(manager_); }
    // Whether the manager holds that chord of the shell's.
    bool managerHolds(platform::KeyChord chord) const;
    // The name the manager announced.
    const QString& managerName() const { return managerName_; }

private:
    bool startServer(const QString& xvfb, QSize screen, const QStringList& serverOptions);
    bool startManager(const QString& program);
    // Writes the bare openbox's settings; its command-line arguments.
    QStringList bareOpenboxArguments();
    // fluxbox's overlay in its home, which keeps its style off the background, and a silent
    // fbsetbg first on its path; the folder to put before the path.
    std::optional<QString> writeFluxboxOverlay();
    // icewm's preferences in its home: the package's, but for the Win key left to the shell.
    bool writeIcewmPreferences();
    // The manager is up: announced, with a work area, and holding its chords.
    bool managerReady(xcb_connection_t* connection);

    WindowManager manager_;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> managerProcess_;
    // The manager's home and settings: nothing of the user's, so the package's defaults hold.
    std::unique_ptr<QTemporaryDir> managerHome_;
    std::string skipReason_;
    std::string error_;
    QByteArray display_;
    QString managerName_;
    int attempt_ = 0;
};

// Maps an override-redirect window of one colour (0xRRGGBB of `colour`) over `placed` on
// `screen`'s root and waits for the server to have done it; it shows until it is destroyed or
// the connection ends.
xcb_window_t mapPlainWindow(xcb_connection_t* connection, const xcb_screen_t* screen,
                            const QRect& placed, quint32 colour);
// A plain window (as `mapPlainWindow`) over which the pointer shows the X cursor font's text
// cursor ("xterm", glyph 152, its mask 153); the caller frees both.
struct TextCursorWindow {
    xcb_window_t window = 0;
    xcb_cursor_t cursor = 0;
};
TextCursorWindow mapTextCursorWindow(xcb_connection_t* connection, const xcb_screen_t* screen,
                                     const QRect& placed, quint32 colour);

// One pixel of the root window as the screen shows it; 0 when it cannot be read.
QRgb rootPixel(xcb_connection_t* connection, xcb_window_t root, QPoint at);
// A part of the root window as the screen shows it, read at once (one request, where reading it
// pixel by pixel would keep a busy display server from its other clients); null when it cannot
// be read.
QImage rootPicture(xcb_connection_t* connection, xcb_window_t root, const QRect& part);

// For a test's failure: what the programs `pids` are doing (each thread's name, state and the
// kernel call it waits in, then every thread's stack as gdb reads it, where gdb is installed),
// and the windows of `display` (xwininfo's tree, where it is installed).
std::string programsReport(const QList<qint64>& pids, const QByteArray& display);
// The processes of this user other than the test that run with `home` as their home.
QList<qint64> programsWithHome(const QString& home);
// The report of those programs, then the journals (*.log) kept under `home`.
std::string homeReport(const QString& home, const QByteArray& display);

// The environment of a program of ours started on `session`'s display: `home` is its home and
// holds its XDG folders, it has no session bus and speaks C.UTF-8.
QProcessEnvironment programEnvironment(const QString& home, const X11Session& session);

// A test suite that runs against one session of its own, started before its first test and ended
// after its last, under the manager TAVELIN_TEST_WM names. A suite that needs another screen or
// other server options starts it in its own SetUpTestSuite through startSession.
class X11SessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startSession(); }
    static void TearDownTestSuite();
    static void startSession(QSize screen = {1280, 1024}, const QStringList& serverOptions = {});
    static X11Session& session();

    // Skips where no server can start here and fails where the manager did not take it. A
    // fixture's own SetUp calls it first and goes on only if `IsSkipped()` and
    // `HasFatalFailure()` are both false.
    void SetUp() override;

private:
    static std::unique_ptr<X11Session>& running();
};

} // namespace testing_support
