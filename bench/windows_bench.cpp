// Costs of a window-list snapshot, which the switcher takes on the main thread as it opens:
// 20 programs with 5 windows each on the simulated desktop, and 30 real terminals on an X server
// (Xvfb) with a window manager (openbox) of the benchmark's own. The real one is also measured
// against a plain XCB read of what the snapshot shows of each window (counter "snapshot_vs_xcb":
// the snapshot's time over the read's).
#include "platform/linux/linux_workspace.h"
#include "platform/linux/x11_windows.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_windows.h"
#include "windows/focus_history.h"
#include "windows/window_list.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Two benchmarks time WindowList::snapshot, one over a simulated desktop and one over real
// terminals on an X server started here. Each builds its desktop before the timed loop and
// installs a platform for as long as that desktop lives, which is how the snapshot reaches it
// without being handed it. The simulated one also fills the shared focus history and clears it at
// the end. The real one takes turns with PlainRead, a bare XCB client of the same display, and
// reports the ratio of their total times.
constexpr int simulatedPrograms = 20;
constexpr int windowsPerProgram = 5;
constexpr int realTerminals = 30;

// Fills the shared history to its limit, `listed` window numbers last (most recent).
void fillHistory(const QList<quint32>& listed)
{
    FocusHistory& history = FocusHistory::shared();
    history.clear();
    // Distinct filler numbers take the older places and stop short by the length of `listed`. With
    // 33 listed numbers, 33 places stay free, so the loop below reaches the limit without going
    // past it.
    for (quint32 n = 1; history.order().size() < FocusHistory::limit - listed.size(); ++n)
        history.use(3000000000u + n);
    // Used in order, so the last number of `listed` ends as the most recent.
    for (const quint32 number : listed)
        history.use(number);
}

// 20 programs, each with 5 windows: one minimised, one on the second desktop, three shown.
struct SimulatedDesktop {
    // The order of these members matters: each is built from the one before it, and they go in
    // reverse, the installation first and the folder last.
    QTemporaryDir folder;
    platform::SimDesktop desktop{folder.path()};
    std::unique_ptr<platform::Platform> platform = desktop.makePlatform(platform::Bundle::main());
    platform::ScopedPlatform installation{*platform};
    QList<quint32> numbers;

    SimulatedDesktop()
    {
        platform::SimWindows& windows = desktop.windows();
        windows.setSpaces({1, 2}, 1);
        for (int p = 0; p < simulatedPrograms; ++p) {
            platform::SimApplication application;
            application.pid = 2000 + p;
            application.name = QStringLiteral("Program %1").arg(p);
            application.bundleIdentifier = QStringLiteral("com.example.program%1").arg(p);
            windows.addApplication(application);
            for (int w = 0; w < windowsPerProgram; ++w) {
                platform::SimWindow window;
                window.pid = application.pid;
                window.title = QStringLiteral("Document %1").arg(w);
                window.frame = QRectF(20 * w, 20 * p, 640, 480);
                window.minimized = w == 3;
                window.space = w == 4 ? 2 : 1;
                // Numbers are gathered program by program, so the third taken below, 33 of 100, is
                // all the windows of the first six programs and three of the seventh.
                numbers.append(windows.addWindow(window));
            }
        }
        // A third of the windows used lately.
        fillHistory(numbers.mid(0, numbers.size() / 3));
    }
    // The history is shared by the whole process, so it must not carry these numbers into the next
    // benchmark.
    ~SimulatedDesktop() { FocusHistory::shared().clear(); }
};

void BM_SnapshotSimulated(benchmark::State& state)
{
    const SimulatedDesktop desktop;
    const bool allSpaces = state.range(0) != 0;
    qsizetype listed = 0;
    for (auto _ : state) {
        const QList<WindowItem> items =
            WindowList::snapshot(true, false, std::nullopt, allSpaces, true);
        listed = items.size();
        benchmark::DoNotOptimize(items.constData());
    }
    state.counters["windows"] = double(listed);
    state.SetLabel(allSpaces ? "all desktops, by recent use" : "this desktop, by recent use");
}
BENCHMARK(BM_SnapshotSimulated)->Arg(0)->Arg(1);

// Turns the event loop until `condition` holds or `timeout` passes.
bool turnUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that came true during the last turn
    // still counts. Events have to be handled in between, because a QProcess learns of output and
    // of its program's end through them.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// An X server and a window manager of the benchmark's own, with 30 terminals on it.
class RealDesktop {
public:
    RealDesktop()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        const QString xterm = QStandardPaths::findExecutable(QStringLiteral("xterm"));
        // Checked before anything is started, so a missing tool leaves no process behind.
        if (xvfb.isEmpty() || openbox.isEmpty() || xterm.isEmpty()) {
            problem_ = "needs Xvfb, openbox and xterm";
            return;
        }
        // The display number comes from the process id, so that runs side by side seldom meet: id
        // 12345 gives 5200 + 345, display 5545. With -displayfd 1 the server writes its number to
        // standard output once it is ready, and -noreset keeps it from resetting when its last
        // client leaves.
        server_.start(
            xvfb, {QStringLiteral(":%1").arg(5200 + QCoreApplication::applicationPid() % 500),
                   QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1920x1200x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QByteArray number;
        // The number may arrive in pieces, so output is gathered up to the line's end. The wait
        // also stops if the server exits, which is why the line's end is looked for once more
        // afterwards.
        if (!turnUntil(
                [&] {
                    number += server_.readAllStandardOutput();
                    return number.contains('\n') || server_.state() == QProcess::NotRunning;
                },
                30000) ||
            !number.contains('\n')) {
            problem_ = "Xvfb did not start";
            return;
        }
        // Output of "5545" and a line's end becomes ":5545".
        display_ = ":" + number.trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Replaces the display of the user's own session, so the manager and the terminals open on
        // this server.
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
        manager_.setProcessEnvironment(environment);
        manager_.start(openbox, {QStringLiteral("--sm-disable")});
        // Every test makes a fresh X11Windows; the one that is kept is made only after the display
        // has proved available.
        if (!turnUntil([&] { return platform::X11Windows(display_).isAvailable(); }, 30000)) {
            problem_ = "openbox did not take the display";
            return;
        }
        windows_ = std::make_shared<platform::X11Windows>(display_);
        for (int t = 0; t < realTerminals; ++t) {
            auto terminal = std::make_unique<QProcess>();
            terminal->setProcessEnvironment(environment);
            // Terminals are laid out in rows of ten, 30 pixels apart: number 23 goes to +90+60.
            // The sleep keeps each one open for an hour unless the destructor ends it sooner.
            terminal->start(
                xterm, {QStringLiteral("-T"), QStringLiteral("Terminal %1").arg(t),
                        QStringLiteral("-geometry"),
                        QStringLiteral("60x20+%1+%2").arg(30 * (t % 10)).arg(30 * (t / 10)),
                        QStringLiteral("-e"), QStringLiteral("sleep"), QStringLiteral("3600")});
            terminals_.push_back(std::move(terminal));
        }
        // Every terminal is a process of its own, so the number of process ids shows how many have
        // come up.
        if (!turnUntil([&] { return windows_->pids().size() >= realTerminals; }, 60000)) {
            problem_ = "the terminals did not all come up";
            return;
        }
        platform::Platform::Services services = sim_.services(platform::Bundle::main());
        services.accessibility = windows_;
        // Points at the window server inside windows_ but shares ownership of windows_ itself, so
        // the inner object cannot outlive the one that holds it.
        services.windowServer =
            std::shared_ptr<platform::WindowServer>(windows_, &windows_->windowServer());
        services.workspace = std::make_shared<platform::LinuxWorkspace>(
            QCoreApplication::applicationDirPath(), windows_);
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
    }
    ~RealDesktop()
    {
        // The platform and the window reader go before the processes, and the server goes last
        // because the others are its clients. After an early return the pointers are empty and
        // stop() passes over processes that never ran, so this also serves a half-built desktop.
        installation_.reset();
        platform_.reset();
        windows_.reset();
        for (const std::unique_ptr<QProcess>& process : terminals_)
            stop(*process);
        stop(manager_);
        stop(server_);
    }
    RealDesktop(const RealDesktop&) = delete;
    RealDesktop& operator=(const RealDesktop&) = delete;

    // Why it cannot run here, or nothing.
    const char* problem() const { return problem_; }
    const QByteArray& display() const { return display_; }

private:
    static void stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        // A process that ignores the polite request for five seconds is killed. The second wait
        // lets it end before its QProcess is destroyed.
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Null only when the constructor reached its end, so a text here also means that no platform
    // was installed.
    const char* problem_ = nullptr;
    QProcess server_;
    QProcess manager_;
    QByteArray display_;
    std::vector<std::unique_ptr<QProcess>> terminals_;
    QTemporaryDir folder_;
    // Takes its path from folder_, which therefore has to be declared above it.
    platform::SimDesktop sim_{folder_.path()};
    std::shared_ptr<platform::X11Windows> windows_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
};

// What a plain XCB client reads to list the windows as the snapshot shows them, one request and
// its reply after the other: the manager's client list, then each client's program, class,
// title, type, state, desktop and frame.
class PlainRead {
public:
    explicit PlainRead(const QByteArray& display)
    {
        connection_ = xcb_connect(display.constData(), nullptr);
        // xcb_connect gives back a connection object even when it fails, so failure is asked for
        // this way, and the destructor disconnects in either case.
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // read() picks atoms by their place in this list, so a change of order here needs the same
        // change there.
        for (const char* name :
             {"_NET_CLIENT_LIST_STACKING", "_NET_WM_PID", "_NET_WM_NAME", "_NET_WM_WINDOW_TYPE",
              "_NET_WM_STATE", "_NET_WM_DESKTOP", "_NET_FRAME_EXTENTS"}) {
            // The 1 asks only for atoms that already exist; a name the server does not know comes
            // back as no atom and is not created.
            auto* reply = xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 1, uint16_t(std::strlen(name)), name),
                nullptr);
            // Something is appended even without a reply, so the later atoms keep their places.
            atoms_.append(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
            std::free(reply);
        }
    }
    ~PlainRead() { xcb_disconnect(connection_); }
    PlainRead(const PlainRead&) = delete;
    PlainRead& operator=(const PlainRead&) = delete;

    // How many bytes of properties were read (so that nothing is left out).
    qsizetype read()
    {
        qsizetype bytes = 0;
        const QByteArray list = property(root_, atoms_[0], XCB_ATOM_WINDOW);
        const auto* windows = reinterpret_cast<const xcb_window_t*>(list.constData());
        // The value is a packed array of four byte window numbers: 120 bytes make 30 windows. An
        // empty list skips the loop and gives 0.
        for (qsizetype i = 0; i < list.size() / qsizetype(sizeof(xcb_window_t)); ++i) {
            const xcb_window_t window = windows[i];
            // Every call waits for its reply before the next request goes out. Seven properties
            // and the geometry make eight round trips a window, so 30 windows and the list itself
            // take 241.
            bytes += property(window, atoms_[1], XCB_ATOM_CARDINAL).size();
            bytes += property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).size();
            // Titles may be stored under different text types, so any type is accepted.
            bytes += property(window, atoms_[2], XCB_GET_PROPERTY_TYPE_ANY).size();
            bytes += property(window, atoms_[3], XCB_ATOM_ATOM).size();
            bytes += property(window, atoms_[4], XCB_ATOM_ATOM).size();
            bytes += property(window, atoms_[5], XCB_ATOM_CARDINAL).size();
            bytes += property(window, atoms_[6], XCB_ATOM_CARDINAL).size();
            auto* geometry =
                xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
            // There is no reply if the window has gone since the list was read; it then adds
            // nothing, and freeing null is harmless.
            bytes += geometry ? qsizetype(sizeof *geometry) : qsizetype(0);
            std::free(geometry);
        }
        return bytes;
    }

private:
    QByteArray property(xcb_window_t window, xcb_atom_t atom, xcb_atom_t type)
    {
        // The length is counted in units of four bytes, so at most 4096 bytes come back, enough
        // for a list of 1024 windows. The 0 after the connection leaves the property in place.
        auto* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, atom, type, 0, 1024), nullptr);
        QByteArray value;
        // The bytes lie inside the reply, so they are copied before it is freed. A missing reply
        // gives an empty value.
        if (reply)
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    QList<xcb_atom_t> atoms_;
};

void BM_SnapshotX11(benchmark::State& state)
{
    // Starting the server and the terminals happens here, outside the timed loop.
    const RealDesktop desktop;
    if (desktop.problem()) {
        state.SkipWithError(desktop.problem());
        return;
    }
    PlainRead plain(desktop.display());
    qsizetype listed = 0;
    // Taken in turns, so that both meet the same load of the machine.
    qint64 snapshotTime = 0;
    qint64 plainTime = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const QList<WindowItem> items = WindowList::snapshot(true, true, std::nullopt, false, true);
        snapshotTime += timer.nsecsElapsed();
        listed = items.size();
        benchmark::DoNotOptimize(items.constData());
        // Keeps the plain read out of the benchmark's own figure; the separate timer measures it
        // for the ratio.
        state.PauseTiming();
        timer.start();
        benchmark::DoNotOptimize(plain.read());
        plainTime += timer.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["windows"] = double(listed);
    // A ratio of sums over all iterations, so one slow turn weighs little: 90 ms of snapshots
    // beside 30 ms of reads gives 3.
    state.counters["snapshot_vs_xcb"] = plainTime > 0 ? double(snapshotTime) / plainTime : 0.0;
    // A snapshot that missed windows would look cheaper than it is, so its figures are reported as
    // an error. The count is that of the last iteration.
    if (listed < realTerminals)
        state.SkipWithError("fewer windows listed than terminals opened");
}
// goal: BM_SnapshotX11 snapshot_vs_xcb <= 3
BENCHMARK(BM_SnapshotX11)->Unit(benchmark::kMillisecond);

} // namespace
