// The program's transient notices (the toast every notice of the recorder goes through, and the
// card of a saved video) over a full-screen window on a real X display: a video player in full
// screen, focused, must not hide them, whether it went full screen before the notice came or
// after. Checked by the display's stacking order and by what the screen shows where the notice
// is. The peer program beside this test shows the notices.
#include "platform/linux/x11_connection.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xcb/xcb_ewmh.h>

namespace {

constexpr QSize noticeScreen{1280, 800};
// The full-screen window's colour, as the screen shows it.
constexpr quint32 playerColour = 0x20c040;

class X11NoticesTest : public testing_support::X11SessionTest {
protected:
    static void SetUpTestSuite() { startSession(noticeScreen); }

    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection_ = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        ASSERT_TRUE(
            xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr));
        peer_.setProcessEnvironment(testing_support::programEnvironment(home_.path(), session()));
        peer_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer_.start(testing_support::buildPath(u"bin/x11_notices_peer"),
                    {QString::fromUtf8(session().display())});
        ASSERT_TRUE(peer_.waitForStarted(30000));
    }
    void TearDown() override
    {
        if (peer_.state() != QProcess::NotRunning) {
            peer_.closeWriteChannel();
            if (!peer_.waitForFinished(10000)) {
                peer_.kill();
                peer_.waitForFinished(5000);
            }
        }
        if (!connection_)
            return;
        if (player_ != XCB_NONE)
            xcb_destroy_window(connection_, player_);
        xcb_flush(connection_);
        if (ewmh_.connection)
            xcb_ewmh_connection_wipe(&ewmh_);
        xcb_disconnect(connection_);
    }

    // Asks the peer for a notice; its window, once shown (none when it never said).
    xcb_window_t showNotice(const QByteArray& word)
    {
        peer_.write(word + '\n');
        peer_.waitForBytesWritten(5000);
        xcb_window_t window = XCB_NONE;
        testing_support::waitUntil(
            [&] {
                peer_.waitForReadyRead(50);
                output_ += peer_.readAllStandardOutput();
                const qsizetype at = output_.indexOf(word + ' ');
                const qsizetype end = output_.indexOf('\n', at);
                if (at < 0 || end < 0)
                    return false;
                window = xcb_window_t(output_.mid(at + word.size() + 1, end - at - word.size() - 1)
                                          .trimmed()
                                          .toULongLong());
                output_.remove(0, end + 1);
                return true;
            },
            std::chrono::seconds(60));
        return window;
    }

    // A player's window that asks to be full screen before it shows, as video players do, or
    // once shown (a double click in the player); once the manager has it full screen and
    // focused.
    xcb_window_t openPlayer(bool fullScreenOnceShown = false)
    {
        player_ = xcb_generate_id(connection_);
        const uint32_t colour = playerColour;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, player_, screen_->root, 100, 100, 640,
                          360, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL, &colour);
        xcb_atom_t fullScreen = ewmh_._NET_WM_STATE_FULLSCREEN;
        if (!fullScreenOnceShown)
            xcb_ewmh_set_wm_state(&ewmh_, player_, 1, &fullScreen);
        xcb_map_window(connection_, player_);
        xcb_flush(connection_);
        if (fullScreenOnceShown) {
            EXPECT_TRUE(testing_support::waitUntilManaged(connection_, player_));
            xcb_ewmh_request_change_wm_state(&ewmh_, 0, player_, XCB_EWMH_WM_STATE_ADD, fullScreen,
                                             XCB_NONE, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
            xcb_flush(connection_);
        }
        EXPECT_TRUE(testing_support::waitUntil(
            [&] {
                xcb_window_t active = XCB_NONE;
                return placeOf(player_) == QRect(QPoint(0, 0), noticeScreen) &&
                       xcb_ewmh_get_active_window_reply(
                           &ewmh_, xcb_ewmh_get_active_window(&ewmh_, 0), &active, nullptr) &&
                       active == player_;
            },
            testing_support::managerBound))
            << "the player is full screen and focused";
        return player_;
    }

    // Where the window is on the root, in pixels.
    QRect placeOf(xcb_window_t window)
    {
        auto geometry = platform::x11Reply(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        auto origin = platform::x11Reply(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, screen_->root, 0, 0),
            nullptr));
        if (!geometry || !origin)
            return {};
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }
    // The child of the root that holds the window (its frame, for a managed one).
    xcb_window_t topLevelOf(xcb_window_t window)
    {
        for (;;) {
            auto tree = platform::x11Reply(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
            if (!tree)
                return XCB_NONE;
            if (tree->parent == screen_->root || tree->parent == XCB_NONE)
                return window;
            window = tree->parent;
        }
    }
    // Whether `upper`'s top-level window is shown above `lower`'s in the root's stacking order.
    bool stacksAbove(xcb_window_t upper, xcb_window_t lower)
    {
        const xcb_window_t top = topLevelOf(upper);
        const xcb_window_t bottom = topLevelOf(lower);
        auto tree = platform::x11Reply(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, screen_->root), nullptr));
        if (!tree || top == XCB_NONE || bottom == XCB_NONE)
            return false;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        int topAt = -1;
        int bottomAt = -1;
        // Bottom first.
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (children[i] == top)
                topAt = i;
            if (children[i] == bottom)
                bottomAt = i;
        }
        return topAt > bottomAt && bottomAt >= 0;
    }
    bool isMapped(xcb_window_t window)
    {
        auto attributes = platform::x11Reply(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    // The notice shows over the player: above it in the stacking order, and the screen shows
    // something else than the player in the notice's middle. What was seen goes to `seen`.
    bool showsOverPlayer(xcb_window_t notice, std::string& seen)
    {
        const QRect place = placeOf(notice);
        const bool mapped = isMapped(notice);
        const bool above = stacksAbove(notice, player_);
        const QRgb shown = place.isEmpty() ? 0
                                           : testing_support::rootPixel(connection_, screen_->root,
                                                                        place.center());
        // What it was while it showed: it hides by itself a few seconds later.
        if (mapped)
            seen = QStringLiteral("above the player %1, at %2,%3 %4x%5, its middle shows %6")
                       .arg(above)
                       .arg(place.x())
                       .arg(place.y())
                       .arg(place.width())
                       .arg(place.height())
                       .arg(shown & 0xffffff, 6, 16, QLatin1Char('0'))
                       .toStdString();
        // Black: a translucent part with no compositing manager, or not painted yet.
        return mapped && above && !place.isEmpty() && (shown & 0xffffff) != playerColour &&
               (shown & 0xffffff) != 0;
    }
    void keepPicture(const QString& name)
    {
        const QString folder = testing_support::buildPath(u"screenshots");
        QDir().mkpath(folder);
        testing_support::rootPicture(connection_, screen_->root, QRect(QPoint(0, 0), noticeScreen))
            .save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    QTemporaryDir home_;
    QProcess peer_;
    QByteArray output_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    xcb_window_t player_ = XCB_NONE;
};

// When the player goes full screen: before the notice shows, or after it (shown full screen, or
// asked to be once shown).
enum class PlayerTurn { first, afterShown, afterAsked };

struct NoticeCase {
    const char* notice;
    PlayerTurn player;
};

void PrintTo(const NoticeCase& given, std::ostream* out)
{
    *out << given.notice << ", the player full screen " << int(given.player);
}

std::string caseName(const testing::TestParamInfo<NoticeCase>& info)
{
    static const char* const turns[] = {"ShownOverThePlayer", "ThenThePlayerShowsFullScreen",
                                        "ThenThePlayerTurnsFullScreen"};
    return std::string(info.param.notice) + turns[int(info.param.player)];
}

class X11NoticeOverPlayerTest : public X11NoticesTest,
                                public testing::WithParamInterface<NoticeCase> {};

TEST_P(X11NoticeOverPlayerTest, TheNoticeShowsOverAFocusedFullScreenWindow)
{
    const NoticeCase& given = GetParam();
    xcb_window_t notice = XCB_NONE;
    if (given.player == PlayerTurn::first)
        openPlayer();
    notice = showNotice(given.notice);
    ASSERT_NE(notice, XCB_NONE) << "the peer showed the " << given.notice;
    if (given.player != PlayerTurn::first)
        openPlayer(given.player == PlayerTurn::afterAsked);
    std::string seen;
    EXPECT_TRUE(testing_support::waitUntil([&] { return showsOverPlayer(notice, seen); },
                                           testing_support::managerBound))
        << "the " << given.notice << " is under the full-screen window: " << seen;
    keepPicture(
        QStringLiteral("x11_notice_%1_%2").arg(QLatin1String(given.notice)).arg(int(given.player)));
}

INSTANTIATE_TEST_SUITE_P(Notices, X11NoticeOverPlayerTest,
                         testing::Values(NoticeCase{"toast", PlayerTurn::first},
                                         NoticeCase{"toast", PlayerTurn::afterShown},
                                         NoticeCase{"toast", PlayerTurn::afterAsked},
                                         NoticeCase{"card", PlayerTurn::first},
                                         NoticeCase{"card", PlayerTurn::afterShown},
                                         NoticeCase{"card", PlayerTurn::afterAsked}),
                         caseName);

} // namespace
