// The shell's hover card on a real X server (Xvfb) and window manager of the test's own: a program
// with three windows of three colours, the pictures the card shows of them, the peek, and middle
// clicks on the card and on the bar, the button of the shell's own settings window and the
// show-desktop corner, pressed through XTest as a person's mouse presses them. The program runs
// in a home of its own and is driven from outside, as a person would.
#include "platform/key_codes.h"
#include "platform/linux/x11_connection.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegion>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <optional>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xtest.h>

namespace {

constexpr int hoverScreenWidth = 1280;
constexpr int hoverScreenHeight = 1024;
// The bar's default thickness: 48 points at scale 1.
constexpr int hoverBarHeight = 48;

const QString hoverPeerProgram = testing_support::buildPath(u"bin/x11_app_peer");

// The peer's windows, in the order it opens them (each 60 pixels right of and below the last),
// and its icon, which marks its button on the bar.
const QColor paintedColours[] = {QColor(0xd0, 0x20, 0x20), QColor(0x20, 0xb0, 0x40),
                                 QColor(0x20, 0x50, 0xe0)};
const QColor peerIconColour(0xff, 0x00, 0xff);

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           40;
}

// Where a colour is in a picture: the bounding box of its pixels, and how many there are.
struct Found {
    QRect box;
    int count = 0;
};

Found findColour(const QImage& picture, QColor colour)
{
    Found found;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (!near(QColor(line[x]), colour))
                continue;
            found.box = found.box.united(QRect(x, y, 1, 1));
            ++found.count;
        }
    }
    return found;
}

class X11HoverCardTest : public testing_support::X11SessionTest {
protected:
    static void SetUpTestSuite() { startSession({hoverScreenWidth, hoverScreenHeight}); }

    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const testing_support::WindowManager manager = session().manager().manager;
        if (manager != testing_support::WindowManager::openbox &&
            manager != testing_support::WindowManager::bareOpenbox &&
            !(manager == testing_support::WindowManager::icewm && findsTheBarAnywhere()))
            GTEST_SKIP() << session().manager().key
                         << " keeps its own bar at the bottom edge, where the shell's would be";
        connection_ = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        ASSERT_TRUE(
            xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        movePointer(QPoint(640, 300));

        // The shell in a home of its own, with the first-run guide done, and the painter's
        // desktop entry, so that a new window of it can be asked for.
        const QString data = home_.filePath(QStringLiteral(".local/share"));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Ostrevin")));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/applications")));
        writeFile(data + QStringLiteral("/Ostrevin/config.json"),
                  R"({"welcomeDone": true, "pcMode": true})");
        writeFile(
            data + QStringLiteral("/applications/org.example.Painter.desktop"),
            "[Desktop Entry]\nType=Application\nName=Painter\nExec=" + hoverPeerProgram.toUtf8() +
                " " + session().display() + " painter Painter Painter --mark " +
                launches().toUtf8() + "\nStartupWMClass=Painter\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = home_.path();
        for (const auto& [name, value] :
             {std::pair{"HOME", home},
              {"XDG_CONFIG_HOME", home + "/.config"},
              {"XDG_DATA_HOME", data},
              {"XDG_DATA_DIRS", home + "/none"},
              {"XDG_CACHE_HOME", home + "/.cache"},
              {"XDG_STATE_HOME", home + "/.local/state"},
              {"XDG_RUNTIME_DIR", home + "/run"},
              {"DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=/nonexistent")},
              {"QT_QPA_PLATFORM", QStringLiteral("xcb")},
              {"DISPLAY", QString::fromLatin1(session().display())}})
            environment.insert(QString::fromLatin1(name), value);
        ASSERT_TRUE(QDir().mkpath(home + "/run"));
        QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
        environment_ = environment;
        shell_.setProcessEnvironment(environment);
        shell_.setProcessChannelMode(QProcess::MergedChannels);
        shell_.start(testing_support::buildPath(u"bin/tavelin"), {});
        ASSERT_TRUE(shell_.waitForStarted(10000));

        // The painter: three windows of three colours, its icon magenta.
        QStringList fills;
        for (const QColor& colour : paintedColours)
            fills << colour.name().mid(1);
        peer_.setProcessChannelMode(QProcess::MergedChannels);
        peer_.start(hoverPeerProgram,
                    {QString::fromLatin1(session().display()), QStringLiteral("painter"),
                     QStringLiteral("Painter"), QStringLiteral("Painter"), QStringLiteral("--icon"),
                     peerIconColour.name().mid(1), QStringLiteral("--closable"),
                     QStringLiteral("--fill"), fills.join(u',')});
        ASSERT_TRUE(peer_.waitForStarted(5000));
        ASSERT_TRUE(testing_support::waitUntil([&] { return peerWindows().size() == 3; },
                                               testing_support::managerBound))
            << peerWindows().size() << " of the painter's windows are managed";
        for (const xcb_window_t window : peerWindows())
            ASSERT_TRUE(testing_support::waitUntilManaged(connection_, window));
        // Clicks and keys reach the shell once its event tap runs.
        QByteArray said;
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                said += shell_.readAll();
                return said.contains("Event tap started");
            },
            testing_support::managerBound))
            << said.toStdString();
    }

    void TearDown() override
    {
        shellStopped(false);
        // Painters the shell launched end by their process ids.
        for (const qint64 pid : otherPainters())
            ::kill(pid_t(pid), SIGKILL);
        for (QProcess* process : {&shell_, &peer_}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10000)) {
                process->kill();
                process->waitForFinished();
            }
        }
        if (connection_) {
            if (ewmh_.connection)
                xcb_ewmh_connection_wipe(&ewmh_);
            xcb_disconnect(connection_);
        }
    }

    // Holds the shell up (SIGSTOP) or lets it go on.
    void shellStopped(bool stopped)
    {
        if (shell_.state() == QProcess::Running)
            ::kill(pid_t(shell_.processId()), stopped ? SIGSTOP : SIGCONT);
    }

    static void writeFile(const QString& path, const QByteArray& contents)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // The managed windows of the painter's process, in the manager's order.
    // The file each launch of the painter's desktop entry marks.
    QString launches() const { return home_.filePath(QStringLiteral("launches")); }
    // The manager's clients.
    QList<xcb_window_t> clients()
    {
        QList<xcb_window_t> windows;
        if (!connection_ || !ewmh_.connection)
            return windows;
        xcb_ewmh_get_windows_reply_t list;
        if (!xcb_ewmh_get_client_list_reply(&ewmh_, xcb_ewmh_get_client_list(&ewmh_, 0), &list,
                                            nullptr))
            return windows;
        for (uint32_t i = 0; i < list.windows_len; ++i)
            windows << list.windows[i];
        xcb_ewmh_get_windows_reply_wipe(&list);
        return windows;
    }
    std::optional<qint64> pidOf(xcb_window_t window)
    {
        uint32_t pid = 0;
        if (!xcb_ewmh_get_wm_pid_reply(&ewmh_, xcb_ewmh_get_wm_pid(&ewmh_, window), &pid, nullptr))
            return std::nullopt;
        return qint64(pid);
    }
    // The processes of the painter's other windows (launched by the shell).
    QList<qint64> otherPainters()
    {
        QList<qint64> pids;
        for (const xcb_window_t window : clients()) {
            xcb_icccm_get_wm_class_reply_t classes;
            if (!xcb_icccm_get_wm_class_reply(
                    connection_, xcb_icccm_get_wm_class(connection_, window), &classes, nullptr))
                continue;
            const bool painter = qstrcmp(classes.class_name, "Painter") == 0;
            xcb_icccm_get_wm_class_reply_wipe(&classes);
            const std::optional<qint64> pid = pidOf(window);
            if (painter && pid && *pid != peer_.processId() && !pids.contains(*pid))
                pids << *pid;
        }
        return pids;
    }

    QList<xcb_window_t> peerWindows()
    {
        QList<xcb_window_t> windows;
        for (const xcb_window_t window : clients()) {
            if (pidOf(window) == peer_.processId())
                windows << window;
        }
        return windows;
    }

    // What the screen shows in `area`.
    QImage grab(const QRect& area)
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, std::int16_t(area.x()),
                          std::int16_t(area.y()), std::uint16_t(area.width()),
                          std::uint16_t(area.height()), ~0u),
            nullptr);
        if (!reply)
            return {};
        QImage picture(xcb_get_image_data(reply), area.width(), area.height(),
                       QImage::Format_RGB32);
        QImage copy = picture.copy();
        free(reply);
        return copy;
    }

    // The pointer moved, and buttons pressed, through XTest: the events a mouse makes. A move
    // glides there in small steps, as a hand moves a mouse.
    void movePointer(QPoint to)
    {
        QPoint from = to;
        if (auto* reply = xcb_query_pointer_reply(connection_,
                                                  xcb_query_pointer(connection_, root_), nullptr)) {
            from = QPoint(reply->root_x, reply->root_y);
            free(reply);
        }
        constexpr int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = from + (to - from) * i / steps;
            xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                                std::int16_t(at.x()), std::int16_t(at.y()), 0);
        }
        xcb_flush(connection_);
    }
    void click(uint8_t button)
    {
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, root_, 0, 0,
                            0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, root_, 0,
                            0, 0);
        xcb_flush(connection_);
    }
    void middleClick() { click(2); }
    // The pointer put somewhere by another program at once (a warp): no raw event comes of it.
    void warpPointer(QPoint to)
    {
        xcb_warp_pointer(connection_, XCB_NONE, root_, 0, 0, 0, 0, std::int16_t(to.x()),
                         std::int16_t(to.y()));
        xcb_flush(connection_);
    }
    // Whether a window of the shell shows in `area` (the card's band: the bar lies below it).
    bool shellShowsIn(const QRect& area)
    {
        auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (!tree)
            return false;
        bool shows = false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !shows; ++i) {
            auto* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            shows = viewable && pidOf(children[i]) == shell_.processId() &&
                    placeOf(children[i]).intersects(area);
        }
        free(tree);
        return shows;
    }
    // Whether the window is an ordinary one (not a panel, menu or dock).
    bool isNormal(xcb_window_t window)
    {
        xcb_ewmh_get_atoms_reply_t types;
        if (!xcb_ewmh_get_wm_window_type_reply(
                &ewmh_, xcb_ewmh_get_wm_window_type(&ewmh_, window), &types, nullptr))
            return false;
        const bool normal =
            types.atoms_len > 0 && types.atoms[0] == ewmh_._NET_WM_WINDOW_TYPE_NORMAL;
        xcb_ewmh_get_atoms_reply_wipe(&types);
        return normal;
    }
    // Whether the window is the one the manager has made active.
    bool isActive(xcb_window_t window)
    {
        xcb_window_t active = XCB_NONE;
        return xcb_ewmh_get_active_window_reply(&ewmh_, xcb_ewmh_get_active_window(&ewmh_, 0),
                                                &active, nullptr) &&
               active == window;
    }
    // Whether the manager shows the window minimised.
    bool isMinimised(xcb_window_t window)
    {
        xcb_ewmh_get_atoms_reply_t states;
        if (!xcb_ewmh_get_wm_state_reply(&ewmh_, xcb_ewmh_get_wm_state(&ewmh_, window), &states,
                                         nullptr))
            return false;
        const bool hidden =
            std::find(states.atoms, states.atoms + states.atoms_len,
                      ewmh_._NET_WM_STATE_HIDDEN) != states.atoms + states.atoms_len;
        xcb_ewmh_get_atoms_reply_wipe(&states);
        return hidden;
    }

    // Whether the manager shows the window maximised both ways.
    bool isMaximised(xcb_window_t window)
    {
        xcb_ewmh_get_atoms_reply_t states;
        if (!xcb_ewmh_get_wm_state_reply(&ewmh_, xcb_ewmh_get_wm_state(&ewmh_, window), &states,
                                         nullptr))
            return false;
        const auto has = [&](xcb_atom_t atom) {
            return std::find(states.atoms, states.atoms + states.atoms_len, atom) !=
                   states.atoms + states.atoms_len;
        };
        const bool maximised =
            has(ewmh_._NET_WM_STATE_MAXIMIZED_VERT) && has(ewmh_._NET_WM_STATE_MAXIMIZED_HORZ);
        xcb_ewmh_get_atoms_reply_wipe(&states);
        return maximised;
    }

    // Whether the shell has painted its settings page in the window: most of it is light, where
    // a window not painted yet shows what was there before (the black root, other windows).
    bool showsPage(xcb_window_t window)
    {
        const QImage picture = grab(placeOf(window));
        int light = 0;
        for (int y = 0; y < picture.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (std::min({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) > 200)
                    ++light;
        }
        return !picture.isNull() && light > picture.width() * picture.height() / 2;
    }

    // Where a client window's contents are on the screen.
    QRect placeOf(xcb_window_t window)
    {
        auto* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        auto* moved = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
        QRect place;
        if (geometry && moved)
            place = QRect(moved->dst_x, moved->dst_y, geometry->width, geometry->height);
        free(geometry);
        free(moved);
        return place;
    }

    void key(std::uint8_t code, bool down)
    {
        xcb_test_fake_input(connection_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                            XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_flush(connection_);
    }

    // The painter's windows in the order of their colours, and where each is.
    void findWindows()
    {
        windows_.clear();
        places_.clear();
        for (const QColor& colour : paintedColours)
            for (const xcb_window_t window : peerWindows())
                if (findColour(grab(placeOf(window)), colour).count > 1000) {
                    windows_ << window;
                    places_ << placeOf(window);
                    break;
                }
        ASSERT_EQ(windows_.size(), 3);
    }
    std::string placesText() const
    {
        std::string text;
        for (const QRect& place : places_)
            text += QStringLiteral("(%1, %2, %3 x %4) ")
                        .arg(place.x())
                        .arg(place.y())
                        .arg(place.width())
                        .arg(place.height())
                        .toStdString();
        return text;
    }
    // A small square of window `shown`'s place that window `over` does not cover.
    QRect uncoveredPart(int shown, int over) const
    {
        QRect part = places_.at(shown);
        if (part.intersects(places_.at(over)))
            part = QRegion(part).subtracted(places_.at(over)).boundingRect().intersected(part);
        return QRect(part.center() - QPoint(10, 10), QSize(20, 20));
    }
    // Whether the peek of window `peeked` is up: window `other`'s part outside it, which showed
    // its colour, is dimmed.
    bool peeks(int peeked, int other)
    {
        return findColour(grab(uncoveredPart(other, peeked)), paintedColours[other]).count == 0;
    }

    // Most cases look for the shell's bar at the bottom edge, where icewm keeps its own bar and
    // puts the shell's above it; these find the bar where it stands.
    static bool findsTheBarAnywhere()
    {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        return name == "TheSettingsWindowComesBackFromItsButton";
    }
    // Where the shell's bar shows: its dock window, once it shows.
    std::optional<QRect> barPlace()
    {
        QList<xcb_window_t> windows = clients();
        if (auto* tree =
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr)) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                windows.append(children[i]);
            free(tree);
        }
        for (const xcb_window_t window : windows) {
            if (pidOf(window) != shell_.processId())
                continue;
            xcb_ewmh_get_atoms_reply_t types;
            if (!xcb_ewmh_get_wm_window_type_reply(
                    &ewmh_, xcb_ewmh_get_wm_window_type(&ewmh_, window), &types, nullptr))
                continue;
            const bool dock =
                types.atoms_len > 0 && types.atoms[0] == ewmh_._NET_WM_WINDOW_TYPE_DOCK;
            xcb_ewmh_get_atoms_reply_wipe(&types);
            auto* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (dock && viewable)
                return placeOf(window);
        }
        return std::nullopt;
    }
    // The centre of the painter's button on the shell's bar, found by its icon's colour.
    std::optional<QPoint> peerButton()
    {
        const std::optional<QRect> place = barPlace();
        if (!place)
            return std::nullopt;
        const QRect bar = *place;
        const Found icon = findColour(grab(bar), peerIconColour);
        // The icon stands in the middle of the bar's height: one lower down is the icon of a
        // manager's own bar that still lies over the shell's (icewm's, as the shell starts).
        if (icon.count < 20 || std::abs(icon.box.center().y() - bar.height() / 2) > 6)
            return std::nullopt;
        return icon.box.center() + bar.topLeft();
    }

    static QRect cardArea()
    {
        return QRect(0, 500, hoverScreenWidth, hoverScreenHeight - hoverBarHeight - 500);
    }
    // The band above the bar where the card stands, with the painter's own windows blacked
    // out wherever the manager placed them.
    QImage cardBand(const QList<QRect>& windows, const QRect& area = cardArea())
    {
        QImage band = grab(area);
        for (const QRect& window : windows) {
            const QRect inBand = window.translated(-area.topLeft()).intersected(band.rect());
            for (int y = inBand.top(); y <= inBand.bottom(); ++y)
                for (int x = inBand.left(); x <= inBand.right(); ++x)
                    band.setPixel(x, y, qRgb(0, 0, 0));
        }
        return band;
    }

    QTemporaryDir home_;
    QProcessEnvironment environment_;
    QProcess shell_;
    QProcess peer_;
    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    xcb_window_t root_ = XCB_NONE;
    QList<xcb_window_t> windows_;
    QList<QRect> places_;
};

TEST_F(X11HoverCardTest, TheCardShowsEachWindowAndMiddleClicksCloseOneAndOpenANewOne)
{
    std::optional<QPoint> button;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (button = peerButton()).has_value(); },
                                           testing_support::managerBound))
        << "no button of the painter on the bar; the shell said " << shell_.readAll().toStdString();

    ASSERT_NO_FATAL_FAILURE(findWindows());
    // The probe blacks the painter's windows out of the band where the card stands: windows the
    // manager placed in that band (beside another window it placed first) go to the top.
    const auto inBand = [&] {
        return std::any_of(places_.cbegin(), places_.cend(),
                           [](const QRect& place) { return place.intersects(cardArea()); });
    };
    if (inBand()) {
        for (int i = 0; i < windows_.size(); ++i) {
            const std::uint32_t place[] = {std::uint32_t(20 + 400 * i), 40};
            xcb_configure_window(connection_, windows_.at(i),
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        }
        xcb_flush(connection_);
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                places_.clear();
                for (const xcb_window_t window : std::as_const(windows_))
                    places_ << placeOf(window);
                return !inBand();
            },
            testing_support::managerBound));
    }

    // Hovering the button: the card shows a picture of each window, in its own colour.
    movePointer(*button);
    Found pictures[3];
    const auto allShown = [&] {
        const QImage band = cardBand(places_);
        for (int i = 0; i < 3; ++i)
            pictures[i] = findColour(band, paintedColours[i]);
        return std::all_of(std::begin(pictures), std::end(pictures),
                           [](const Found& found) { return found.count > 400; });
    };
    // The card shows the pictures the window list keeps, refreshed at most every few seconds:
    // one taken before a window painted (a loaded machine) stands until then, so as a person
    // would, the pointer leaves the button and comes back now and then.
    auto lastHover = std::chrono::steady_clock::now();
    const auto shownOrHoverAgain = [&] {
        if (allShown())
            return true;
        if (std::chrono::steady_clock::now() - lastHover > std::chrono::seconds(4)) {
            movePointer(*button - QPoint(0, 300));
            movePointer(*button);
            lastHover = std::chrono::steady_clock::now();
        }
        return false;
    };
    ASSERT_TRUE(testing_support::waitUntil(shownOrHoverAgain, testing_support::managerBound))
        << "pictures of " << pictures[0].count << ", " << pictures[1].count << " and "
        << pictures[2].count << " pixels; the windows at " << placesText()
        << "; the shell said " << shell_.readAll().toStdString();
    for (int i = 0; i < 3; ++i) {
        pictures[i].box.translate(cardArea().topLeft());
        // Each picture is a tile of its own: no box holds another's centre.
        for (int j = 0; j < 3; ++j) {
            if (j != i) {
                EXPECT_FALSE(pictures[i].box.contains(pictures[j].box.center())) << i << " " << j;
            }
        }
    }

    // Over the first window's picture the peek shows that window at its place and dims the
    // rest: a part of the third window outside the first goes dark.
    movePointer(pictures[0].box.center());
    ASSERT_FALSE(peeks(0, 2)) << "the third window does not show";
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return peeks(0, 2); }, testing_support::managerBound))
        << "no peek; the shell said " << shell_.readAll().toStdString();

    // A middle click on that picture closes that window, and only it.
    middleClick();
    ASSERT_TRUE(testing_support::waitUntil([&] { return peerWindows().size() == 2; },
                                           testing_support::managerBound))
        << "the shell said " << shell_.readAll().toStdString();
    EXPECT_FALSE(peerWindows().contains(windows_.at(0)));

    // A middle click on the button of the running program opens a new window of it: a new
    // launch of its desktop entry. The pointer goes from the card to the button and presses
    // while the shell is held up (stopped, as a loaded machine may keep it for a while): the
    // shell hears the press before it has looked at the pointer again, and acts on the button
    // pressed all the same.
    shellStopped(true);
    movePointer(*button);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const QImage band = cardBand(places_);
            return findColour(band, paintedColours[1]).count > 400 &&
                   findColour(band, paintedColours[2]).count > 400;
        },
        testing_support::managerBound));
    middleClick();
    shellStopped(false);
    EXPECT_TRUE(testing_support::waitUntil([&] { return otherPainters().size() == 1; },
                                           testing_support::managerBound))
        << "the shell said " << shell_.readAll().toStdString();
    QFile marks(launches());
    ASSERT_TRUE(marks.open(QIODevice::ReadOnly));
    EXPECT_EQ(marks.readAll().count('\n'), 1) << "launched once";
    EXPECT_FALSE(peer_.readAll().contains("new window")) << "nothing typed at the running one";
    EXPECT_EQ(peerWindows().size(), 2);
}

// The shell's own settings window has its pin for its button, and a minimised one comes back
// from it as it was: maximised.
TEST_F(X11HoverCardTest, TheSettingsWindowComesBackFromItsButton)
{
    std::optional<QPoint> painter;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (painter = peerButton()).has_value(); },
                                           testing_support::managerBound))
        << "no button of the painter on the bar; the shell said " << shell_.readAll().toStdString();
    // Started again, the shell hands over to the running one, which shows its settings.
    QProcess again;
    again.setProcessEnvironment(environment_);
    again.start(testing_support::buildPath(u"bin/tavelin"), {});
    ASSERT_TRUE(again.waitForFinished(30000));
    std::optional<xcb_window_t> settings;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            for (const xcb_window_t window : clients())
                if (pidOf(window) == shell_.processId() && isNormal(window))
                    settings = window;
            return settings.has_value();
        },
        testing_support::managerBound))
        << "no settings window; the shell said " << shell_.readAll().toStdString();

    // The shell raises and activates the window it shows, and a raise or an activation that
    // reaches the manager after the minimise undoes it. The manager makes a new window active
    // by itself, long before a busy shell may send those; the shell paints its window after
    // them, so once the page shows, they are with the manager before the test's minimise. A
    // person minimises a window they have seen come up too.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return isActive(*settings) && showsPage(*settings); }, testing_support::managerBound))
        << "the settings window did not come forward";
    // Maximised as a double click on its title does.
    xcb_ewmh_request_change_wm_state(
        &ewmh_, 0, *settings, XCB_EWMH_WM_STATE_ADD, ewmh_._NET_WM_STATE_MAXIMIZED_VERT,
        ewmh_._NET_WM_STATE_MAXIMIZED_HORZ, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_flush(connection_);
    ASSERT_TRUE(testing_support::waitUntil([&] { return isMaximised(*settings); },
                                           testing_support::managerBound));
    // The shell's window belongs on its pin, which stands right before the painter's button
    // (40 points and 2 between): the bar gets no button more for it.
    EXPECT_EQ(peerButton(), painter) << "the bar made room for a second button of the shell";
    const QPoint pin = *painter - QPoint(42, 0);
    // Minimised as the manager's own button does (WM_CHANGE_STATE to iconic): a click on the pin
    // right after the window came forward may reach a busy shell before it knows its window has
    // the focus, and then brings it forward instead. The next click on the pin brings it back.
    movePointer(pin);
    xcb_client_message_event_t iconify{};
    iconify.response_type = XCB_CLIENT_MESSAGE;
    iconify.format = 32;
    iconify.window = *settings;
    const char changeState[] = "WM_CHANGE_STATE";
    auto* atom = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof changeState - 1, changeState),
        nullptr);
    ASSERT_TRUE(atom);
    iconify.type = atom->atom;
    free(atom);
    iconify.data.data32[0] = XCB_ICCCM_WM_STATE_ICONIC;
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&iconify));
    xcb_flush(connection_);
    ASSERT_TRUE(testing_support::waitUntil([&] { return isMinimised(*settings); },
                                           testing_support::managerBound));
    click(1);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !isMinimised(*settings); },
                                           testing_support::managerBound))
        << "clicked at " << pin.x() << ", " << pin.y() << " (the painter's button at "
        << peerButton().value_or(QPoint(-1, -1)).x() << "); the window is "
        << (isActive(*settings) ? "active" : "not active") << "; the shell said "
        << shell_.readAll().toStdString();
    EXPECT_TRUE(testing_support::waitUntil([&] { return isMaximised(*settings); },
                                           testing_support::managerBound))
        << "back from its button, no longer maximised";
}

// A warp by another program moves the pointer without a raw event: the shell sees it come onto
// the button, where the card shows, and go away, where the card goes.
TEST_F(X11HoverCardTest, APointerWarpedOntoTheButtonShowsTheCardAndWarpedAwayTakesItDown)
{
    std::optional<QPoint> button;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (button = peerButton()).has_value(); },
                                           testing_support::managerBound))
        << "no button of the painter on the bar; the shell said " << shell_.readAll().toStdString();
    ASSERT_FALSE(shellShowsIn(cardArea()));
    warpPointer(*button);
    EXPECT_TRUE(testing_support::waitUntil([&] { return shellShowsIn(cardArea()); },
                                           testing_support::managerBound))
        << "no card; the shell said " << shell_.readAll().toStdString();
    warpPointer(QPoint(hoverScreenWidth - 5, 5));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !shellShowsIn(cardArea()); },
                                           testing_support::managerBound))
        << "the card stayed; the shell said " << shell_.readAll().toStdString();
}

// The show-desktop corner at the bar's right end puts the painter's windows away, and a second
// click brings them back.
TEST_F(X11HoverCardTest, TheShowDesktopCornerClearsTheDesktopAndBringsItBack)
{
    ASSERT_TRUE(testing_support::waitUntil([&] { return peerButton().has_value(); },
                                           testing_support::managerBound))
        << "no button of the painter on the bar; the shell said " << shell_.readAll().toStdString();
    const QList<xcb_window_t> windows = peerWindows();
    ASSERT_EQ(windows.size(), 3);
    const auto minimised = [&] {
        return int(std::count_if(windows.begin(), windows.end(),
                                 [&](xcb_window_t window) { return isMinimised(window); }));
    };
    ASSERT_EQ(minimised(), 0);
    movePointer(QPoint(hoverScreenWidth - 3, hoverScreenHeight - hoverBarHeight / 2));
    click(1);
    EXPECT_TRUE(testing_support::waitUntil([&] { return minimised() == 3; },
                                           testing_support::managerBound))
        << minimised() << " of 3 put away; the shell said " << shell_.readAll().toStdString();
    click(1);
    EXPECT_TRUE(testing_support::waitUntil([&] { return minimised() == 0; },
                                           testing_support::managerBound))
        << minimised() << " of 3 still away; the shell said " << shell_.readAll().toStdString();
}

// The switcher's cards peek as the hover card's pictures do: the window under the pointer at its
// place, the rest dimmed. Only where the manager leaves Alt+Tab to the shell.
TEST_F(X11HoverCardTest, TheSwitchersCardsPeekAsTheHoverCardDoes)
{
    if (session().managerHolds({platform::key_code::tab, platform::event_flags::alternate}))
        GTEST_SKIP() << session().manager().key << " holds Alt+Tab itself";
    ASSERT_NO_FATAL_FAILURE(findWindows());

    // Alt held, Tab pressed and let go, the pointer away from where the cards come: the
    // switcher shows a card for each window, where the screen changed.
    movePointer(QPoint(hoverScreenWidth - 5, 5));
    const QRect screen(0, 0, hoverScreenWidth, hoverScreenHeight - hoverBarHeight);
    const QImage before = grab(screen);
    constexpr std::uint8_t altKey = 64;
    constexpr std::uint8_t tabKey = 23;
    key(altKey, true);
    key(tabKey, true);
    key(tabKey, false);
    QRect switcher;
    QRect card;
    const bool shown = testing_support::waitUntil(
        [&] {
            const QImage after = grab(screen);
            switcher = card = QRect();
            int count = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x) {
                    const QColor now = after.pixelColor(x, y);
                    if (now == before.pixelColor(x, y))
                        continue;
                    switcher = switcher.united(QRect(x, y, 1, 1));
                    if (near(now, paintedColours[2]) && !near(before.pixelColor(x, y), now)) {
                        card = card.united(QRect(x, y, 1, 1));
                        ++count;
                    }
                }
            return count > 400;
        },
        testing_support::managerBound);
    if (!shown)
        key(altKey, false);
    ASSERT_TRUE(shown) << "no card of the third window; the shell said "
                       << shell_.readAll().toStdString();

    // A window whose part outside the third one the switcher leaves in sight.
    int other = -1;
    for (int i : {0, 1})
        if (other < 0 && !uncoveredPart(i, 2).intersects(switcher) && !peeks(2, i))
            other = i;
    if (other < 0) {
        key(altKey, false);
        GTEST_SKIP() << "the switcher covers the other windows";
    }

    // Over the third window's card: its peek, the other window's part outside it dimmed.
    movePointer(card.center());
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return peeks(2, other); }, testing_support::managerBound))
        << "no peek; the shell said " << shell_.readAll().toStdString();
    key(altKey, false);
}

} // namespace
