// Window pictures on a real X server (an Xvfb and openbox started for the run, gone at its end)
// with ten managed windows: the shareable windows, ten captures one after the other, and the
// window list's load of the ten (every capture at once off the main thread), each without (0)
// and with (1) a compositing manager, which this program plays.
#include "platform/linux/x11_screen_capture.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_privacy.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "windows/window_list.h"
#include "windows/window_thumbnails.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <xcb/composite.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

namespace {

// The benchmarks share one desk, built by the first that asks for it: a started X session, ten
// mapped windows, and a simulated platform whose screen capture service is replaced by the X11
// one. Each benchmark gets the desk through deskOrSkip, which turns a failed set-up into a skipped
// run. The two that take an argument switch compositing to match it before their timed loop and
// switch it off afterwards, since the state outlives them on the shared desk.
constexpr int windowCount = 10;

// The server, its ten windows, and a platform whose capture service is the real one.
class PictureDesk final {
public:
    static PictureDesk* shared()
    {
        // Built once and deleted by a Qt post routine, so the desk is taken down as the
        // application object goes rather than after main. The routine can call shared() again
        // because the pointer is set by then.
        static PictureDesk* desk = [] {
            auto* made = new PictureDesk;
            qAddPostRoutine([] { delete shared(); });
            return made;
        }();
        return desk;
    }

    bool ready() const { return ready_; }

    const std::string& problem() const { return problem_; }
    // Holds nothing when the session did not start, so ask ready() first.
    platform::X11ScreenCapture& capture() { return *capture_; }
    const QList<quint32>& windows() const { return windows_; }

    // Plays a compositing manager or stops playing it.
    void setCompositing(bool on)
    {
        // The desk starts uncomposited, so a first call with false sends nothing and waits for
        // nothing.
        if (on == compositing_)
            return;
        compositing_ = on;
        if (on) {
            // Owning this selection is how a compositing manager announces itself for screen 0.
            // Automatic redirection makes the server keep the windows' contents off screen and
            // still paint them, so nothing has to be drawn here.
            xcb_set_selection_owner(connection_, owner_, selection_, XCB_CURRENT_TIME);
            xcb_composite_redirect_subwindows(connection_, root_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        } else {
            // The mode has to be the one the redirection was made with, or the server refuses the
            // request.
            xcb_composite_unredirect_subwindows(connection_, root_,
                                                XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            xcb_set_selection_owner(connection_, XCB_NONE, selection_, XCB_CURRENT_TIME);
        }
        // Without the flush the requests could stay in xcb's buffer while the wait below looks for
        // their effect.
        xcb_flush(connection_);
        testing_support::waitUntil([this, on] { return capture_->isCompositing() == on; });
    }

    ~PictureDesk()
    {
        // Taken down in the reverse order of building: the installation refers to the platform,
        // and the platform holds services taken from the desktop as well as a share of the
        // capture.
        installation_.reset();
        platform_.reset();
        desktop_.reset();
        capture_.reset();
        if (connection_)
            xcb_disconnect(connection_);
    }

private:
    PictureDesk()
    {
        session_.start();
        // Either text ends the set-up with ready_ still false; they are joined so that whichever
        // was set gets reported.
        if (!session_.skipReason().empty() || !session_.error().empty()) {
            problem_ = session_.skipReason() + session_.error();
            return;
        }
        connection_ = xcb_connect(session_.display().constData(), nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        owner_ = xcb_generate_id(connection_);
        // Override-redirect keeps the window manager away from this window, which is never mapped
        // and only serves to own the selection.
        const uint32_t overrideRedirect = 1;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner_, root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        const char name[] = "_NET_WM_CM_S0";
        // The 0 lets the server create the atom if nobody has named it yet. The length leaves out
        // the closing zero: 13 characters of a 14 byte array.
        if (auto* atom = xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr)) {
            selection_ = atom->atom;
            std::free(atom);
        }
        capture_ = std::make_shared<platform::X11ScreenCapture>(session_.display());

        for (int i = 0; i < windowCount; ++i) {
            const xcb_window_t window = xcb_generate_id(connection_);
            // Each step adds 0x10 to all three channels, so the windows differ in colour: the
            // first is 0x203040 and the last 0xb0c0d0, with no carry between channels.
            const uint32_t background = 0x203040u + uint32_t(i) * 0x101010u;
            xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 400, 300, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                              &background);
            const char title[] = "Pictured";
            xcb_icccm_set_wm_name(connection_, window, XCB_ATOM_STRING, 8, sizeof title - 1, title);
            windows_.append(window);
        }
        // A manager that has just started may miss the first maps: map again if so.
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            for (const quint32 window : std::as_const(windows_)) {
                // Mapping a window that is already mapped does nothing, so a repeated attempt has
                // to unmap it first. On the first attempt the unmap has no effect.
                xcb_unmap_window(connection_, window);
                xcb_map_window(connection_, window);
            }
            xcb_flush(connection_);
            shown = testing_support::waitUntil(
                [this] {
                    // Only this desk's own windows count, and only when on screen, so other
                    // windows in the list cannot disturb the comparison with ten.
                    int listed = 0;
                    for (const platform::ShareableWindow& window :
                         capture_->shareableContent().windows)
                        listed += windows_.contains(window.windowID) && window.onScreen ? 1 : 0;
                    return listed == windowCount;
                },
                std::chrono::seconds(4));
        }
        if (!shown) {
            problem_ = "the manager did not show the ten windows";
            return;
        }

        desktop_ = std::make_unique<platform::SimDesktop>(folder_.path(),
                                                          platform::SimDesktop::Time::real);
        desktop_->privacy().setGranted(platform::PrivacyAccess::screenRecording, true);
        // Everything but the capture comes from the simulated desktop.
        platform::Platform::Services services = desktop_->services(platform::Bundle::main());
        services.screenCapture = capture_;
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
        // Set last, so a desk that gave up earlier never counts as ready.
        ready_ = true;
    }

    // Declared first and so destroyed last: the server outlives every member that uses its
    // display.
    testing_support::X11Session session_;
    QTemporaryDir folder_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t owner_ = 0;
    xcb_atom_t selection_ = XCB_NONE;
    bool compositing_ = false;
    std::shared_ptr<platform::X11ScreenCapture> capture_;
    QList<quint32> windows_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    std::string problem_;
    bool ready_ = false;
};

PictureDesk* deskOrSkip(benchmark::State& state)
{
    // The first caller pays for the whole set-up here, before its timed loop begins.
    PictureDesk* desk = PictureDesk::shared();
    if (desk->ready())
        return desk;
    state.SkipWithError(desk->problem().c_str());
    return nullptr;
}

void BM_X11ShareableContent(benchmark::State& state)
{
    PictureDesk* desk = deskOrSkip(state);
    if (!desk)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(desk->capture().shareableContent());
}
BENCHMARK(BM_X11ShareableContent)->Unit(benchmark::kMillisecond);

// Ten captures one after the other, each at the switcher's picture size.
void BM_X11CaptureTenWindows(benchmark::State& state)
{
    PictureDesk* desk = deskOrSkip(state);
    if (!desk)
        return;
    desk->setCompositing(state.range(0) != 0);
    // Worked out before the loop, so that listing the windows and computing sizes stay out of the
    // captures' time.
    QList<std::pair<quint32, QSize>> sizes;
    for (const platform::ShareableWindow& window : desk->capture().shareableContent().windows)
        if (desk->windows().contains(window.windowID))
            sizes.append(
                {window.windowID, WindowThumbnails::pictureSize(window.frame.size(), 480)});
    for (auto _ : state) {
        for (const auto& [window, size] : std::as_const(sizes)) {
            if (!desk->capture().captureWindow(window, size.width(), size.height()).ok())
                state.SkipWithError("a capture failed");
        }
    }
    // Counts single captures, so the reported rate is per window and not per round of ten.
    state.SetItemsProcessed(state.iterations() * sizes.size());
    desk->setCompositing(false);
}
BENCHMARK(BM_X11CaptureTenWindows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window list's load of the ten: the shareable windows as kept, all captures at once.
void BM_X11LoadTenThumbnails(benchmark::State& state)
{
    PictureDesk* desk = deskOrSkip(state);
    if (!desk)
        return;
    desk->setCompositing(state.range(0) != 0);
    for (auto _ : state) {
        // The main thread sleeps until the answer comes, as the program's would.
        qsizetype got = -1;
        QEventLoop loop;
        WindowList::loadThumbnails(desk->windows(), 480, nullptr,
                                   [&got, &loop](const QHash<quint32, QImage>& pictures) {
                                       got = pictures.size();
                                       loop.quit();
                                   });
        // If the answer came before loadThumbnails returned, quit() had no running loop to stop,
        // and exec() would then wait for ever. The -1 tells that case from an answer with no
        // pictures.
        if (got < 0)
            loop.exec();
        if (got != windowCount)
            state.SkipWithError("not every window was captured");
    }
    state.SetItemsProcessed(state.iterations() * windowCount);
    desk->setCompositing(false);
}
// Real time, because the main thread's processor time would leave out both its sleep and the work
// of other threads.
BENCHMARK(BM_X11LoadTenThumbnails)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
