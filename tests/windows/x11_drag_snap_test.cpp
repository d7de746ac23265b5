// Drag snapping of a real window: the snapper on the X11 backend, against an X server (Xvfb) and
// a window manager (openbox) of the test's own, with a panel that reserves a band at the bottom
// of the screen. The window belongs to a helper process, since the snapper leaves this program's
// own windows alone.
#include "platform/displays.h"
#include "platform/linux/x11_windows.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "windows/ax.h"
#include "windows/snap_test_support.h"
#include "windows/window_mover.h"
#include "windows/window_snapper.h"
#include "windows/x11_window_services.h"

#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

namespace snap_testing {
namespace {

constexpr int dragScreenWidth = 1280;
constexpr int dragScreenHeight = 1024;
constexpr int bottomPanel = 40;

// The root window as the one screen, its visible frame the manager's work area.
class WorkAreaDisplays final : public platform::Displays {
public:
    explicit WorkAreaDisplays(std::shared_ptr<platform::X11Windows> windows)
        : windows_(std::move(windows))
    {}

    QList<platform::Display> screens() const override
    {
        const QRect root(0, 0, dragScreenWidth, dragScreenHeight);
        const QRect visible = windows_->workArea().value_or(root) & root;
        return {makeDisplay(root,
                            QRectF(visible.x(), dragScreenHeight - (visible.y() + visible.height()),
                                   visible.width(), visible.height()),
                            1)};
    }
    std::optional<platform::Display> mainScreen() const override { return screens().first(); }
    quint32 mainDisplayID() const override { return 1; }

private:
    std::shared_ptr<platform::X11Windows> windows_;
};

class X11DragSnapTest : public testing_support::X11SessionTest {
protected:
    static void SetUpTestSuite() { startSession({dragScreenWidth, dragScreenHeight}); }

    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Without the taskbar's band, zones end on the panel's strut.
        moverPrefs().setConfig(AppPrefs());
        moverPrefs().update([](AppPrefs& p) { p.taskbar.enabled = false; });
        const QByteArray display = session().display();
        connection_ = xcb_connect(display.constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        ASSERT_TRUE(
            xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr));
        windows_ = std::make_shared<platform::X11Windows>(display);
        ASSERT_TRUE(windows_->isAvailable());
        desktop_ = std::make_unique<platform::SimDesktop>(folder_.path());
        platform::Platform::Services services = x11WindowServices(*desktop_, windows_);
        services.displays = std::make_shared<WorkAreaDisplays>(windows_);
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
        WindowMover::install(&mover_);

        // The owner the window claims: a process that waits until the test ends it.
        const QString sleeper = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        ASSERT_FALSE(sleeper.isEmpty());
        owner_.start(sleeper, {QStringLiteral("600")});
        ASSERT_TRUE(owner_.waitForStarted());
    }

    void TearDown() override
    {
        WindowMover::install(nullptr);
        installation_.reset();
        platform_.reset();
        desktop_.reset();
        windows_.reset();
        if (connection_) {
            for (const xcb_window_t window : std::as_const(opened_))
                xcb_destroy_window(connection_, window);
            xcb_flush(connection_);
            if (ewmh_.connection)
                xcb_ewmh_connection_wipe(&ewmh_);
            xcb_disconnect(connection_);
        }
        if (owner_.state() != QProcess::NotRunning) {
            owner_.kill();
            owner_.waitForFinished();
        }
        moverPrefs().setConfig(AppPrefs());
    }

    xcb_window_t create(QRect geometry)
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root,
                          int16_t(geometry.x()), int16_t(geometry.y()), uint16_t(geometry.width()),
                          uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        opened_.append(window);
        return window;
    }

    // A panel along the bottom edge that reserves its height.
    void openPanel()
    {
        const xcb_window_t panel =
            create({0, dragScreenHeight - bottomPanel, dragScreenWidth, bottomPanel});
        xcb_ewmh_set_wm_window_type(&ewmh_, panel, 1, &ewmh_._NET_WM_WINDOW_TYPE_DOCK);
        xcb_ewmh_wm_strut_partial_t strut{};
        strut.bottom = bottomPanel;
        strut.bottom_end_x = dragScreenWidth - 1;
        xcb_ewmh_set_wm_strut_partial(&ewmh_, panel, strut);
        xcb_ewmh_set_wm_strut(&ewmh_, panel, 0, 0, 0, bottomPanel);
        bool reserved = false;
        for (int attempt = 0; attempt < 3 && !reserved; ++attempt) {
            xcb_unmap_window(connection_, panel);
            xcb_map_window(connection_, panel);
            xcb_flush(connection_);
            reserved = testing_support::waitUntil(
                [&] {
                    return windows_->workArea().value_or(QRect()).height() ==
                           dragScreenHeight - bottomPanel;
                },
                std::chrono::seconds(4));
        }
        EXPECT_TRUE(reserved) << "the manager did not reserve the panel's band";
    }

    // A window that says the helper process owns it, managed with its decorations.
    xcb_window_t openWindow()
    {
        const xcb_window_t window = create({200, 200, 500, 400});
        const char title[] = "Dragged";
        xcb_icccm_set_wm_name(connection_, window, XCB_ATOM_STRING, 8, sizeof title - 1, title);
        const char wmClass[] = "dragged\0Dragged\0";
        xcb_icccm_set_wm_class(connection_, window, sizeof wmClass - 1, wmClass);
        xcb_ewmh_set_wm_pid(&ewmh_, window, uint32_t(owner_.processId()));
        bool managed = false;
        for (int attempt = 0; attempt < 3 && !managed; ++attempt) {
            xcb_unmap_window(connection_, window);
            xcb_map_window(connection_, window);
            xcb_flush(connection_);
            managed = testing_support::waitUntil([&] { return frame(window).height() > 400; },
                                                 std::chrono::seconds(4));
        }
        EXPECT_TRUE(managed) << "the window was not managed";
        return window;
    }

    QRectF frame(xcb_window_t window)
    {
        return AX::frame({owner_.processId(), platform::X11Windows::windowHandle(window), 0})
            .value_or(QRectF());
    }
    platform::Display screen() { return *platform_->displays().mainScreen(); }

    QTemporaryDir folder_;
    QProcess owner_;
    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    std::shared_ptr<platform::X11Windows> windows_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    QList<xcb_window_t> opened_;
    WindowMover mover_;
};

TEST_F(X11DragSnapTest, ADragToTheLeftEdgeLandsTheWindowInTheHalfAboveThePanel)
{
    openPanel();
    EXPECT_EQ(WindowMover::usableFrame(screen()),
              QRectF(0, 0, dragScreenWidth, dragScreenHeight - bottomPanel));
    const xcb_window_t window = openWindow();
    const QRectF before = frame(window);
    ASSERT_FALSE(WindowMover::currentRegion(before, screen()));
    const platform::AXElement element{owner_.processId(),
                                      platform::X11Windows::windowHandle(window), 0};

    OfferLog offers;
    WindowSnapper snapper;
    const QPointF grab(before.left() + 100, before.top() + 10);
    snapper.mouseDown(grab);
    ASSERT_TRUE(snapper.armed()) << "the press in the title band arms the drag";

    // The user drags: the manager moves the window with the pointer.
    const QPointF moved(grab.x() - 150, grab.y() + 40);
    AX::setFrame(element, before.translated(moved - grab));
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return frame(window).topLeft() != before.topLeft(); }));
    snapper.mouseDragged(moved);
    ASSERT_TRUE(snapper.moving());
    const QPointF edge(2, 500);
    snapper.mouseDragged(edge);
    ASSERT_TRUE(snapper.pending());
    EXPECT_EQ(snapper.pending()->first, LayoutZone::leftHalf);
    snapper.mouseUp(edge);

    const QRectF half(0, 0, dragScreenWidth / 2, dragScreenHeight - bottomPanel);
    EXPECT_TRUE(testing_support::waitUntil([&] { return frame(window) == half; }))
        << testing::PrintToString(frame(window)) << " instead of " << testing::PrintToString(half);
    EXPECT_LE(frame(window).bottom(), dragScreenHeight - bottomPanel);
    EXPECT_EQ(mover_.restoreFrames().value(WindowMover::key(element, owner_.processId())), before);
}

} // namespace
} // namespace snap_testing
