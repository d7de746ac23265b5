// The capture program itself on a real X server: started in a home of its own, it takes the
// recording commands as capture URLs handed over by later launches (as the shell's capture link
// sends them), records a full-screen take, pauses, resumes and saves it into the recordings
// folder, which then shows what was on the screen but not the control bar standing over it;
// a take kept for editing becomes a project package with the pointer on its own track and not
// in the pictures. Its teleprompter, shown during a take, stands on the screen but never in the
// movie. A take cut off by a kill is offered at the next start, and recovered or deleted.
#include "media/movie_facts.h"
#include "media/movie_reader.h"
#include "recorder/recording_package.h"
#include "recorder/recording_pointer_tracks.h"
#include "platform/linux/plist_user_defaults.h"
#include "platform/suite.h"
#include "recorder/recording_project.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "x11_takes.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using namespace std::chrono_literals;

template <class Reply> using ProgramReply = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply> ProgramReply<Reply> programReply(Reply* reply)
{
    return ProgramReply<Reply>(reply, &std::free);
}

xcb_atom_t programAtom(xcb_connection_t* connection, const char* name)
{
    const auto reply = programReply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The managed window whose title begins with `title`, with its frame on the root (the client's own
// area, without the manager's decorations); none while there is no such window.
std::optional<std::pair<xcb_window_t, QRect>>
programClient(xcb_connection_t* connection, xcb_window_t root, const QByteArray& title)
{
    const xcb_atom_t clients = programAtom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t name = programAtom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = programAtom(connection, "UTF8_STRING");
    const auto list = programReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, clients, XCB_ATOM_WINDOW, 0, 1024),
        nullptr));
    if (!list)
        return std::nullopt;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / int(sizeof(xcb_window_t));
    for (int index = 0; index < count; ++index) {
        const auto named = programReply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, windows[index], name, utf8, 0, 256),
            nullptr));
        if (!named || !QByteArray(static_cast<const char*>(xcb_get_property_value(named.get())),
                                  xcb_get_property_value_length(named.get()))
                           .startsWith(title))
            continue;
        const auto geometry = programReply(xcb_get_geometry_reply(
            connection, xcb_get_geometry(connection, windows[index]), nullptr));
        const auto moved = programReply(xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, windows[index], root, 0, 0),
            nullptr));
        if (!geometry || !moved)
            return std::nullopt;
        return std::pair{windows[index],
                         QRect(moved->dst_x, moved->dst_y, geometry->width, geometry->height)};
    }
    return std::nullopt;
}

// How far the manager's frame reaches above a client (its _NET_FRAME_EXTENTS' top); 0 when
// it does not say.
int programTitleHeight(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t extents = programAtom(connection, "_NET_FRAME_EXTENTS");
    const auto reply = programReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 16)
        return 0;
    return int(static_cast<const uint32_t*>(xcb_get_property_value(reply.get()))[2]);
}

// A part of the screen as it shows, in colours of 0xffRRGGBB; null when it cannot be read.
QImage programScreen(xcb_connection_t* connection, xcb_window_t root, const QRect& area)
{
    const auto image = programReply(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(area.x()),
                      int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr));
    if (!image || xcb_get_image_data_length(image.get()) < area.width() * area.height() * 4)
        return QImage();
    return QImage(xcb_get_image_data(image.get()), area.width(), area.height(),
                  area.width() * 4, QImage::Format_RGB32)
        .copy();
}

// The middle of the run of a colour nearest the top-left of a rectangle of the screen (a row
// of at least 20 pixels of it); none where it does not show.
std::optional<QPoint> programAreaPlace(xcb_connection_t* connection, xcb_window_t root,
                                       const QRect& area, QRgb colour)
{
    const QImage shown = programScreen(connection, root, area);
    if (shown.isNull())
        return std::nullopt;
    for (int y = 0; y < area.height(); y += 4) {
        int run = 0;
        for (int x = 0; x < area.width(); ++x) {
            run = x11_takes::near(shown.pixel(x, y), colour) ? run + 1 : 0;
            if (run == 20)
                return area.topLeft() + QPoint(x - 10, y);
        }
    }
    return std::nullopt;
}

constexpr QRgb programGreen = 0xff20c040;

bool nearGreen(QRgb colour)
{
    return std::abs(qGreen(colour) - qGreen(programGreen)) +
               std::abs(qRed(colour) - qRed(programGreen)) <
           60;
}

// A window of one colour over part of the screen, kept from the window manager.
class ColouredWindow {
public:
    ColouredWindow(const testing_support::X11Session& session, const QRect& placed, QRgb colour)
        : connection_(xcb_connect(session.display().constData(), nullptr))
    {
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        window_ = xcb_generate_id(connection_);
        const uint32_t values[] = {colour & 0xffffff, 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root,
                          int16_t(placed.x()), int16_t(placed.y()), uint16_t(placed.width()),
                          uint16_t(placed.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        xcb_map_window(connection_, window_);
        sync();
    }
    ~ColouredWindow()
    {
        if (window_)
            xcb_destroy_window(connection_, window_);
        xcb_disconnect(connection_);
    }
    ColouredWindow(const ColouredWindow&) = delete;
    ColouredWindow& operator=(const ColouredWindow&) = delete;

    bool shown() const { return window_ != 0; }
    // Puts the pointer at a point of the screen.
    void warp(QPoint to)
    {
        xcb_warp_pointer(connection_, XCB_NONE, root_, 0, 0, 0, 0, int16_t(to.x()),
                         int16_t(to.y()));
        sync();
    }

private:
    void sync()
    {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
};

// A window of one colour with a title, framed by the window manager as a program's window is.
class TitledWindow {
public:
    TitledWindow(xcb_connection_t* connection, const QRect& placed, QRgb colour,
                 const QByteArray& title)
        : connection_(connection)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window_ = xcb_generate_id(connection);
        const uint32_t values[] = {colour & 0xffffff};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screen->root,
                          int16_t(placed.x()), int16_t(placed.y()), uint16_t(placed.width()),
                          uint16_t(placed.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_change_property(
            connection, XCB_PROP_MODE_REPLACE, window_, programAtom(connection, "_NET_WM_NAME"),
            programAtom(connection, "UTF8_STRING"), 8, uint32_t(title.size()), title.constData());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, uint32_t(title.size()), title.constData());
        // Asked for where it was placed, as a program that remembers its place asks (the
        // user's position and size of WM_NORMAL_HINTS).
        const uint32_t hints[18] = {1 | 2, uint32_t(placed.x()), uint32_t(placed.y()),
                                    uint32_t(placed.width()), uint32_t(placed.height())};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        xcb_map_window(connection, window_);
        xcb_flush(connection);
    }
    ~TitledWindow() { xcb_destroy_window(connection_, window_); }
    TitledWindow(const TitledWindow&) = delete;
    TitledWindow& operator=(const TitledWindow&) = delete;

    xcb_window_t id() const { return window_; }

private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
};

// Whether a window is mapped on the screen: a minimised one stays among the manager's clients but
// is not.
bool programViewable(xcb_connection_t* connection, xcb_window_t window)
{
    const auto attributes = programReply(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Asks the window manager to do something to a window, as a pager or a taskbar asks it.
void programAskTheManager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                          const char* message, std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = programAtom(connection, message);
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

// The lines of a file; none when it can't be read.
int lineCount(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

struct EditedTake;

class X11CaptureProgramTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(home_.isValid());
        const QString root = home_.path();
        environment_ = testing_support::programEnvironment(root, session());
        writeSettings(QStringLiteral("quick"));
    }

    void openEditedTake(EditedTake& take, const QString& prefix);

    // A recording of `style` without sound or countdown, saved with nothing after it.
    void writeSettings(const QString& style)
    {
        const QString support = home_.path() + "/.local/share/Ostrevin";
        ASSERT_TRUE(QDir().mkpath(support));
        QFile settings(support + "/capture-config.json");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral(R"({"screenRecording": {"askWithoutMicrophone": false,
            "countdown": 0, "sounds": false, "systemAudio": false, "microphone": false,
            "style": "%2", "format": "mp4", "afterQuick": "nothing", "afterEdit": "nothing",
            "fps": 30, "editFps": 30, "folder": "%1"}})")
                           .arg(moviesFolder(), style)
                           .toUtf8());
    }

    void TearDown() override
    {
        if (running_.state() != QProcess::NotRunning) {
            running_.terminate();
            if (!running_.waitForFinished(30000))
                running_.kill();
            running_.waitForFinished(30000);
        }
    }

    QString moviesFolder() const { return home_.path() + "/Movies"; }
    QString inProgress() const
    {
        return home_.path() + "/.local/share/Ostrevin/Recordings in progress";
    }
    static QString program() { return testing_support::buildPath(u"bin/tavelin-capture"); }

    // Hands one capture URL to the running program, as a later launch does.
    void send(const QString& path) { launchWith(QStringLiteral("tavelin-capture://") + path); }
    // A later launch with one argument (a URL, or a file as the shell opens one).
    void launchWith(const QString& argument)
    {
        QProcess launch;
        launch.setProcessEnvironment(environment_);
        launch.setProcessChannelMode(QProcess::MergedChannels);
        launch.start(program(), {argument});
        ASSERT_TRUE(launch.waitForFinished(60000))
            << argument.toStdString() << " (launch " << launch.processId() << ")"
            << testing_support::homeReport(home_.path(), session().display());
        EXPECT_EQ(launch.exitCode(), 0) << launch.readAll().toStdString();
    }

    // Starts the program with the first URL, as the shell's link does when it is not running;
    // back once the take grows with the pictures coming in.
    void startRecording()
    {
        ASSERT_TRUE(QFileInfo::exists(program())) << program().toStdString();
        running_.setProcessEnvironment(environment_);
        running_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&running_, &QProcess::readyRead,
                         [this] { output_ += running_.readAll(); });
        running_.start(program(), {QStringLiteral("tavelin-capture://record/start")});
        ASSERT_TRUE(
            testing_support::waitUntil([this] { return x11_takes::bytesUnder(inProgress()) > 0; }, 60s))
            << output_.toStdString()
            << testing_support::homeReport(home_.path(), session().display());
    }

    // Starts the program on its library; back once the library is on the screen.
    void startWithTheLibrary(xcb_connection_t* connection, xcb_window_t root,
                             std::optional<std::pair<xcb_window_t, QRect>>& library)
    {
        running_.setProcessEnvironment(environment_);
        running_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&running_, &QProcess::readyRead,
                         [this] { output_ += running_.readAll(); });
        running_.start(program(), {QStringLiteral("tavelin-capture://library")});
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                library = programClient(connection, root, "Recordings");
                return library && programViewable(connection, library->first);
            },
            60s))
            << output_.toStdString();
    }

    // Opened again (its desktop entry, its taskbar button: a launch without a URL): the running
    // program takes the launch and shows its library on the screen.
    void openAgainAndSeeTheLibrary(xcb_connection_t* connection, xcb_window_t root)
    {
        QProcess again;
        again.setProcessEnvironment(environment_);
        again.setProcessChannelMode(QProcess::MergedChannels);
        again.start(program(), {});
        ASSERT_TRUE(again.waitForFinished(60000));
        EXPECT_EQ(again.exitCode(), 0) << again.readAll().toStdString();
        EXPECT_TRUE(testing_support::waitUntil(
            [&] {
                const auto library = programClient(connection, root, "Recordings");
                return library && programViewable(connection, library->first);
            },
            30s))
            << output_.toStdString();
        EXPECT_EQ(running_.state(), QProcess::Running) << output_.toStdString();
    }

    // The one entry of the recordings folder that matches, once the take is gone.
    QString savedOne(const QString& pattern, QDir::Filters filters)
    {
        QString saved;
        EXPECT_TRUE(testing_support::waitUntil(
            [&] {
                const QStringList found = QDir(moviesFolder()).entryList({pattern}, filters);
                if (found.size() != 1 || x11_takes::bytesUnder(inProgress()) != 0)
                    return false;
                saved = QDir(moviesFolder()).filePath(found.first());
                return true;
            },
            120s))
            << output_.toStdString();
        return saved;
    }

    QTemporaryDir home_;
    QProcessEnvironment environment_;
    QProcess running_;
    QByteArray output_;
};

// With its last window closed the capture program goes on running; opened again (its desktop
// entry, its taskbar button: a launch without a URL) it shows the library again.
TEST_F(X11CaptureProgramTest, WithItsLastWindowClosedItRunsOnAndShowsTheLibraryWhenOpenedAgain)
{
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    std::optional<std::pair<xcb_window_t, QRect>> library;
    startWithTheLibrary(connection, root, library);
    if (HasFatalFailure())
        return;

    // Closed as the manager's close button closes it (a pager or taskbar asks).
    programAskTheManager(connection, root, library->first, "_NET_CLOSE_WINDOW",
                         {XCB_CURRENT_TIME, 2});
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return !programClient(connection, root, "Recordings"); }, 30s));

    openAgainAndSeeTheLibrary(connection, root);
}

// A minimised library is no window the user sees: opened again, the program brings it back.
TEST_F(X11CaptureProgramTest, WithItsLibraryMinimisedAnOpeningAgainBringsItBack)
{
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    std::optional<std::pair<xcb_window_t, QRect>> library;
    startWithTheLibrary(connection, root, library);
    if (HasFatalFailure())
        return;

    // Minimised as a taskbar minimises it: the iconic state asked of the manager, asked again
    // while the window still shows (a manager that has not taken the window in yet drops it).
    constexpr uint32_t iconicState = 3;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            if (!programViewable(connection, library->first))
                return true;
            programAskTheManager(connection, root, library->first, "WM_CHANGE_STATE", {iconicState});
            return false;
        },
        30s));

    openAgainAndSeeTheLibrary(connection, root);
}

TEST_F(X11CaptureProgramTest, CaptureUrlsRecordPauseResumeAndSaveAFullScreenTake)
{
    // A green window over part of the screen, which the movie must show.
    const QRect placed(200, 150, 400, 300);
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window =
        testing_support::mapPlainWindow(connection, screen, placed, programGreen);
    // A blue desktop picture behind everything, published as a background setter does, where
    // the control bar stands.
    constexpr QRgb blue = 0xff2040c0;
    const QRect band(0, 700, 1280, 324);
    const xcb_pixmap_t wallpaper = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, wallpaper, screen->root,
                      screen->width_in_pixels, screen->height_in_pixels);
    const xcb_gcontext_t brush = xcb_generate_id(connection);
    const uint32_t brushColour[] = {blue & 0xffffff};
    xcb_create_gc(connection, brush, wallpaper, XCB_GC_FOREGROUND, brushColour);
    const xcb_rectangle_t whole{0, 0, screen->width_in_pixels, screen->height_in_pixels};
    xcb_poly_fill_rectangle(connection, wallpaper, brush, 1, &whole);
    const uint32_t rootBackground[] = {wallpaper};
    xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, rootBackground);
    xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
    xcb_intern_atom_reply_t* rootPicture = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, 13, "_XROOTPMAP_ID"), nullptr);
    ASSERT_NE(rootPicture, nullptr);
    const xcb_atom_t rootPictureAtom = rootPicture->atom;
    std::free(rootPicture);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, rootPictureAtom,
                        XCB_ATOM_PIXMAP, 32, 1, &wallpaper);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    const auto closeWindow = qScopeGuard([&] {
        xcb_delete_property(connection, screen->root, rootPictureAtom);
        const uint32_t black[] = {screen->black_pixel};
        xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXEL, black);
        xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
        xcb_free_gc(connection, brush);
        xcb_free_pixmap(connection, wallpaper);
        xcb_destroy_window(connection, window);
        xcb_disconnect(connection);
    });

    ASSERT_TRUE(QFileInfo::exists(program())) << program().toStdString();
    running_.setProcessEnvironment(environment_);
    running_.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&running_, &QProcess::readyRead, [this] { output_ += running_.readAll(); });
    // The first URL starts the program, as the shell's link does when it is not running.
    running_.start(program(), {QStringLiteral("tavelin-capture://record/start")});
    // The take grows once pictures come in.
    ASSERT_TRUE(testing_support::waitUntil([this] { return x11_takes::bytesUnder(inProgress()) > 0; }, 60s))
        << output_.toStdString();
    // The control bar stands over the band, centred: the first row up from the bottom where the
    // band's blue gives way to the bar.
    std::optional<QPoint> bar;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            for (int y = 1020; y > band.top(); y -= 2) {
                const QPoint probe(640, y);
                if (!x11_takes::near(testing_support::rootPixel(connection, screen->root, probe),
                                 blue)) {
                    bar = probe - QPoint(0, 10);
                    return true;
                }
            }
            return false;
        },
        30s))
        << output_.toStdString();
    send(QStringLiteral("record/pause"));
    send(QStringLiteral("record/resume"));
    send(QStringLiteral("record/stop"));

    const QString saved = savedOne(QStringLiteral("*.mp4"), QDir::Files);
    ASSERT_FALSE(saved.isEmpty());
    const QImage picture = x11_takes::moviePicture(saved);
    ASSERT_FALSE(picture.isNull()) << saved.toStdString();
    EXPECT_EQ(picture.size(), QSize(1280, 1024));
    EXPECT_TRUE(nearGreen(picture.pixel(placed.center())))
        << std::hex << picture.pixel(placed.center());
    // Where the bar stood, the take shows the band beneath it.
    EXPECT_TRUE(x11_takes::near(picture.pixel(*bar), blue)) << std::hex << picture.pixel(*bar);
    EXPECT_FALSE(output_.contains("Recording failed")) << output_.toStdString();
}

// A window chosen in the window picker by its title, then started on its overlay with Return
// (keys typed as a person types them), is what the movie shows: its own size and colour, not
// the window beside it.
TEST_F(X11CaptureProgramTest, TheWindowPickedInThePickerIsTheOneRecorded)
{
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const auto closeConnection = qScopeGuard([&] { xcb_disconnect(connection); });
    constexpr QRgb red = 0xffd03030;
    // Input as a person gives it, through XTest.
    const auto fake = [&](uint8_t type, uint8_t detail, QPoint at) {
        xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, screen->root,
                            int16_t(at.x()), int16_t(at.y()), XCB_NONE);
        std::free(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    };
    // The X key code (evdev) of Return.
    constexpr uint8_t returnKey = 36;

    // The green window in front, the red one behind it and beside it.
    const QRect redPlace(660, 200, 480, 360);
    const QRect greenPlace(120, 160, 400, 300);
    const TitledWindow redWindow(connection, redPlace, red, "Red report");
    ASSERT_TRUE(testing_support::waitUntilManaged(connection, redWindow.id()));
    const TitledWindow greenWindow(connection, greenPlace, programGreen, "Green notes");
    ASSERT_TRUE(testing_support::waitUntilManaged(connection, greenWindow.id()));
    QRect redShown;
    QRect greenShown;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const auto found = programClient(connection, screen->root, "Red report");
            const auto other = programClient(connection, screen->root, "Green notes");
            if (!found || !other ||
                !x11_takes::near(testing_support::rootPixel(connection, screen->root,
                                                        found->second.center()),
                             red))
                return false;
            redShown = found->second;
            greenShown = other->second;
            return true;
        },
        30s));
    const int redFrameTop = redShown.top() - programTitleHeight(connection, redWindow.id());

    // The picker opens on the windows; its tile of the red window is clicked.
    ASSERT_TRUE(QFileInfo::exists(program())) << program().toStdString();
    running_.setProcessEnvironment(environment_);
    running_.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&running_, &QProcess::readyRead, [this] { output_ += running_.readAll(); });
    running_.start(program(), {QStringLiteral("tavelin-capture://record/window")});
    std::optional<QPoint> tile;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const auto panel = programClient(connection, screen->root, "Tavelin Capture");
            if (!panel)
                return false;
            // Looked for above the red window, which shows through the panel until it is
            // drawn.
            QRect above = panel->second.intersected(QRect(0, 0, 1280, 1024));
            above.setBottom(std::min(above.bottom(), redFrameTop - 1));
            tile = programAreaPlace(connection, screen->root, above, red);
            return tile.has_value();
        },
        60s))
        << output_.toStdString();
    fake(XCB_MOTION_NOTIFY, 0, *tile);
    fake(XCB_BUTTON_PRESS, 1, *tile);
    fake(XCB_BUTTON_RELEASE, 1, *tile);
    // The overlay over the chosen window dims the rest of the screen: the green window's corner
    // (the card stands in the middle of the chosen window).
    const QPoint greenCorner = greenShown.topLeft() + QPoint(10, 10);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            return !x11_takes::near(testing_support::rootPixel(connection, screen->root, greenCorner),
                                programGreen);
        },
        30s))
        << output_.toStdString();
    // Return starts it once the overlay holds the keyboard.
    bool started = false;
    for (int attempt = 0; attempt < 30 && !started; ++attempt) {
        fake(XCB_KEY_PRESS, returnKey, {});
        fake(XCB_KEY_RELEASE, returnKey, {});
        started = testing_support::waitUntil([this] { return x11_takes::bytesUnder(inProgress()) > 0; }, 2s);
    }
    ASSERT_TRUE(started) << output_.toStdString();
    const qint64 written = x11_takes::bytesUnder(inProgress());
    ASSERT_TRUE(testing_support::waitUntil([&] { return x11_takes::bytesUnder(inProgress()) > written; }, 60s))
        << output_.toStdString();
    send(QStringLiteral("record/stop"));

    const QString saved = savedOne(QStringLiteral("*.mp4"), QDir::Files);
    ASSERT_FALSE(saved.isEmpty());
    const QImage picture = x11_takes::moviePicture(saved);
    ASSERT_FALSE(picture.isNull()) << saved.toStdString();
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    picture.save(testing_support::buildPath(u"screenshots/recorded_picked_window.png"));
    // The window with the manager's frame around it, red inside the frame from corner to
    // corner: nothing of the green window beside it.
    const auto frame = programReply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, redWindow.id(),
                         programAtom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    ASSERT_TRUE(frame && xcb_get_property_value_length(frame.get()) == 16);
    const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(frame.get()));
    const QSize framed =
        redShown.size() + QSize(int(sides[0] + sides[1]), int(sides[2] + sides[3]));
    // Rounded to an even number of pixels for the movie.
    EXPECT_LE(std::abs(picture.width() - framed.width()), 1) << picture.width();
    EXPECT_LE(std::abs(picture.height() - framed.height()), 1) << picture.height();
    const QRect inside{int(sides[0]), int(sides[2]), redShown.width(), redShown.height()};
    for (const QPoint probe :
         {inside.center(), inside.topLeft() + QPoint(4, 4), inside.bottomRight() - QPoint(4, 4)})
        EXPECT_TRUE(x11_takes::near(picture.pixel(probe), red))
            << probe.x() << ", " << probe.y() << ": " << std::hex << picture.pixel(probe);
    EXPECT_FALSE(output_.contains("Recording failed")) << output_.toStdString();
}

TEST_F(X11CaptureProgramTest, ATakeKeptForEditingIsSavedAsAProjectPackage)
{
    writeSettings(QStringLiteral("edit"));
    const QRect placed(200, 150, 400, 300);
    ColouredWindow window(session(), placed, programGreen);
    ASSERT_TRUE(window.shown());
    // The pointer stands in the window: kept on its own track, it is not in the pictures.
    window.warp(placed.center());

    ASSERT_NO_FATAL_FAILURE(startRecording());
    // The pointer moves once its first place is logged and the first stretch recorded.
    const auto takeFile = [this](const QString& name) {
        const QStringList takes = QDir(inProgress()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return takes.size() == 1 ? QDir(inProgress()).filePath(takes.first() + "/" + name)
                                 : QString();
    };
    const auto logLines = [&] { return lineCount(takeFile(QStringLiteral("pointer.log"))); };
    const auto recording = [&] {
        QFile manifest(takeFile(QStringLiteral("session.json")));
        return manifest.open(QIODevice::ReadOnly) && manifest.readAll().contains("outputStart");
    };
    ASSERT_TRUE(testing_support::waitUntil([&] { return logLines() >= 1 && recording(); }, 60s))
        << output_.toStdString();
    const QPoint moved = placed.center() + QPoint(40, 30);
    window.warp(moved);
    ASSERT_TRUE(testing_support::waitUntil([&] { return logLines() >= 2; }, 60s));
    // A click far shorter than a picture, pressed and released back to back through XTest, is
    // logged from the display's input stream.
    {
        xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        for (const uint8_t type : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)})
            xcb_test_fake_input(connection, type, 1, XCB_CURRENT_TIME, root, 0, 0, XCB_NONE);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        xcb_disconnect(connection);
    }
    const auto logged = [&](const QByteArray& entry) {
        QFile log(takeFile(QStringLiteral("pointer.log")));
        return log.open(QIODevice::ReadOnly) && log.readAll().contains(entry);
    };
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return logged(R"("e":"d")") && logged(R"("e":"u")"); }, 60s));
    send(QStringLiteral("record/stop"));

    const QString package =
        savedOne(QStringLiteral("*.tavelincapture"), QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(package.isEmpty());
    EXPECT_EQ(QDir(moviesFolder()).entryList(QDir::Files), QStringList());

    const std::optional<RecordingProject> project = RecordingPackage::read(package);
    ASSERT_TRUE(project) << package.toStdString();
    EXPECT_TRUE(project->isComplete());
    EXPECT_EQ(project->kind, RecordingKind::screen);
    EXPECT_EQ(project->width, 1280);
    EXPECT_EQ(project->height, 1024);
    EXPECT_EQ(project->scale, 1);
    EXPECT_EQ(project->fps, 30);
    EXPECT_FALSE(project->pointerInVideo);
    EXPECT_EQ(project->pointerFile, QStringLiteral("pointer.json"));
    EXPECT_FALSE(project->keysFile);
    ASSERT_EQ(project->tracks.size(), 1u);
    EXPECT_EQ(project->tracks[0].kind, RecordingProject::Track::Kind::screen);
    EXPECT_EQ(project->tracks[0].file, QStringLiteral("recording.mov"));

    const QString movie = QDir(package).filePath(QStringLiteral("recording.mov"));
    QString why;
    const std::optional<media::MovieFacts> facts = media::movieFacts(movie, &why);
    ASSERT_TRUE(facts) << why.toStdString();
    EXPECT_EQ(QSize(facts->width, facts->height), QSize(1280, 1024));
    EXPECT_EQ(facts->soundTracks, 0);
    EXPECT_NEAR(facts->duration, project->duration, 0.1);
    const QImage picture = x11_takes::moviePicture(movie);
    ASSERT_EQ(picture.size(), QSize(1280, 1024));
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    picture.save(testing_support::buildPath(u"screenshots/recorded_project_take.png"));
    // No pointer drawn where it stood.
    for (const QPoint offset : {QPoint(0, 0), QPoint(2, 2), QPoint(4, 6), QPoint(-2, -2)})
        EXPECT_TRUE(nearGreen(picture.pixel(placed.center() + offset)))
            << std::hex << picture.pixel(placed.center() + offset);

    QFile pointerFile(QDir(package).filePath(QStringLiteral("pointer.json")));
    ASSERT_TRUE(pointerFile.open(QIODevice::ReadOnly));
    const std::optional<RecordingPointerTrack> pointer =
        RecordingPointerTrack::decode(pointerFile.readAll());
    ASSERT_TRUE(pointer);
    ASSERT_GE(pointer->moves.size(), 2u);
    EXPECT_EQ(QPointF(pointer->moves.front().x, pointer->moves.front().y),
              QPointF(placed.center()));
    EXPECT_EQ(QPointF(pointer->moves.back().x, pointer->moves.back().y), QPointF(moved));
    ASSERT_EQ(pointer->clicks.size(), 2u);
    for (const RecordingPointerTrack::Click& click : pointer->clicks) {
        EXPECT_EQ(click.button, 0);
        EXPECT_EQ(QPointF(click.x, click.y), QPointF(moved));
    }
    EXPECT_TRUE(pointer->clicks[0].down);
    EXPECT_FALSE(pointer->clicks[1].down);
    for (const RecordingPointerTrack::Move& move : pointer->moves) {
        EXPECT_GE(move.t, 0);
        EXPECT_LE(move.t, project->duration);
    }

    const QImage thumbnail(QDir(package).filePath(QStringLiteral("thumbnail.jpg")));
    EXPECT_EQ(thumbnail.size(), QSize(640, 512));
    // What may hold what was typed is the owner's alone.
    const struct {
        const char* name;
        QFile::Permissions mode;
    } modes[] = {{"", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner},
                 {"cursors", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner},
                 {"pointer.json", QFile::ReadOwner | QFile::WriteOwner}};
    for (const auto& m : modes)
        EXPECT_EQ(QFileInfo(QDir(package).filePath(QString::fromLatin1(m.name))).permissions() &
                      ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  m.mode)
            << m.name;
    EXPECT_FALSE(output_.contains("Recording not saved")) << output_.toStdString();
}

TEST_F(X11CaptureProgramTest, TheTeleprompterShownDuringATakeIsOnTheScreenButNotInTheMovie)
{
    // A text to read, so that the panel shows its reading page with lines on it.
    QFile prompter(home_.path() + "/.local/share/Ostrevin/Prompter.json");
    ASSERT_TRUE(prompter.open(QIODevice::WriteOnly));
    prompter.write(R"({"text": "Good morning, and welcome to this short tour of the new release.",
        "followsRecording": true})");
    prompter.close();

    // A desktop picture of one colour, published as background setters do, which the movie
    // must show where the panel stands.
    constexpr QRgb background = 0xff3060a0;
    constexpr QRgb marker = 0xffe0a020;
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_pixmap_t picture = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, picture, screen->root,
                      screen->width_in_pixels, screen->height_in_pixels);
    const xcb_gcontext_t paint = xcb_generate_id(connection);
    const uint32_t ink = background & 0xffffff;
    xcb_create_gc(connection, paint, picture, XCB_GC_FOREGROUND, &ink);
    const xcb_rectangle_t whole{0, 0, screen->width_in_pixels, screen->height_in_pixels};
    xcb_poly_fill_rectangle(connection, picture, paint, 1, &whole);
    const xcb_atom_t published = programAtom(connection, "_XROOTPMAP_ID");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, published, XCB_ATOM_PIXMAP,
                        32, 1, &picture);
    xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, &picture);
    xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    const auto closeConnection = qScopeGuard([&] {
        const uint32_t black = screen->black_pixel;
        xcb_delete_property(connection, screen->root, published);
        xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXEL, &black);
        xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
        xcb_free_gc(connection, paint);
        xcb_free_pixmap(connection, picture);
        xcb_disconnect(connection);
    });

    ASSERT_NO_FATAL_FAILURE(startRecording());
    ASSERT_TRUE(testing_support::waitUntil([this] { return x11_takes::bytesUnder(inProgress()) > 0; }, 60s))
        << output_.toStdString();
    send(QStringLiteral("prompter"));

    // The panel stands on the screen, drawn: its text, and the manager's title bar above.
    std::optional<std::pair<xcb_window_t, QRect>> panel;
    QList<QPoint> probes;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            panel = programClient(connection, screen->root, QByteArrayLiteral("Prompter"));
            if (!panel || panel->second.width() < 300 || panel->second.height() < 150)
                return false;
            const QRect area = panel->second;
            // All of it on the screen, its title bar too, at the top (once the manager framed
            // it, the panel is fitted to its frame).
            const int title = programTitleHeight(connection, panel->first);
            if (area.top() - title < 0 || area.top() - title > 40)
                return false;
            probes = {area.center(), area.topLeft() + QPoint(40, 40),
                      area.bottomRight() - QPoint(40, 20),
                      area.topLeft() + QPoint(area.width() / 2, 12)};
            if (title > 4)
                probes.append(area.topLeft() + QPoint(area.width() / 2, -title / 2));
            for (const QPoint& probe : probes)
                if (x11_takes::near(testing_support::rootPixel(connection, screen->root, probe),
                                background))
                    return false;
            return true;
        },
        60s))
        << output_.toStdString();

    // Then something new on the screen, away from the panel, to find in the movie's last
    // pictures, and two more stretches of the take written after it.
    const QRect markerPlace(40, 700, 200, 200);
    ASSERT_FALSE(panel->second.intersects(markerPlace));
    testing_support::mapPlainWindow(connection, screen, markerPlace, marker);
    for (int stretch = 0; stretch < 2; ++stretch) {
        const qint64 written = x11_takes::bytesUnder(inProgress());
        ASSERT_TRUE(
            testing_support::waitUntil([&] { return x11_takes::bytesUnder(inProgress()) > written; }, 60s))
            << output_.toStdString();
    }
    // Still on the screen when the take ends.
    for (const QPoint& probe : probes)
        EXPECT_FALSE(
            x11_takes::near(testing_support::rootPixel(connection, screen->root, probe), background));
    send(QStringLiteral("record/stop"));

    const QString saved = savedOne(QStringLiteral("*.mp4"), QDir::Files);
    ASSERT_FALSE(saved.isEmpty()) << output_.toStdString();
    int pictures = 0;
    int withMarker = 0;
    int showingPanel = 0;
    media::MovieReader reader(saved);
    reader.readPictures([&](media::DecodedPicture&& decoded) {
        const AVFrame& frame = *decoded.frame;
        const QImage picture(frame.data[0], frame.width, frame.height, frame.linesize[0],
                             QImage::Format_ARGB32);
        ++pictures;
        if (x11_takes::near(picture.pixel(markerPlace.center()), marker))
            ++withMarker;
        for (const QPoint& probe : probes) {
            if (!x11_takes::near(picture.pixel(probe), background)) {
                if (++showingPanel <= 3)
                    ADD_FAILURE() << "at " << decoded.seconds << " s, (" << probe.x() << ", "
                                  << probe.y() << ") shows " << std::hex << picture.pixel(probe);
                break;
            }
        }
        return true;
    });
    EXPECT_GT(pictures, 0) << saved.toStdString();
    EXPECT_GT(withMarker, 0) << "the pictures after the panel came are in the movie";
    EXPECT_EQ(showingPanel, 0) << "of " << pictures << " pictures";
    EXPECT_FALSE(output_.contains("Recording failed")) << output_.toStdString();
}

// Types a key of the server's keymap (Xvfb's: Return 36, Tab 23, space 65) into the window that
// has the focus.
void programTap(xcb_connection_t* connection, std::uint8_t key)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, root, 0, 0, XCB_NONE);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, root, 0, 0, XCB_NONE);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Types a key with another held down (Control 37), or alone.
void programTapHeld(xcb_connection_t* connection, std::uint8_t key, std::optional<std::uint8_t> held)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (held)
        xcb_test_fake_input(connection, XCB_KEY_PRESS, *held, XCB_CURRENT_TIME, root, 0, 0, XCB_NONE);
    programTap(connection, key);
    if (held)
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, *held, XCB_CURRENT_TIME, root, 0, 0, XCB_NONE);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The length of a movie as ffprobe reads it; none when it cannot.
std::optional<double> probedSeconds(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1:nokey=1"), path});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    const double seconds = probe.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(seconds) : std::nullopt;
}

TEST_F(X11CaptureProgramTest, AKilledTakeIsOfferedAtTheNextStartAndRecoveredOrDeleted)
{
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    for (const bool recover : {true, false}) {
        SCOPED_TRACE(recover ? "Recover" : "Delete");
        // Five seconds of a take on disk (read back as its pieces stand: a loaded machine may
        // start capturing late), then the program is killed without a chance to save.
        ASSERT_NO_FATAL_FAILURE(startRecording());
        QElapsedTimer recorded;
        recorded.start();
        const auto readableSeconds = [this] {
            double total = 0;
            const QDir takes(inProgress());
            for (const QString& take : takes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                const QDir folder(takes.filePath(take));
                for (const QString& piece :
                     folder.entryList({QStringLiteral("video-*.mov")}, QDir::Files))
                    total += probedSeconds(folder.filePath(piece)).value_or(0);
            }
            return total;
        };
        ASSERT_TRUE(testing_support::waitUntil([&] { return readableSeconds() >= 5.0; }, 60s));
        running_.kill();
        const double wallSeconds = recorded.elapsed() / 1000.0;
        ASSERT_TRUE(running_.waitForFinished(30000));
        QObject::disconnect(&running_, nullptr, nullptr, nullptr);
        ASSERT_EQ(QDir(inProgress()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

        output_.clear();
        QObject::connect(&running_, &QProcess::readyRead, [this] { output_ += running_.readAll(); });
        running_.start(program(), {});
        std::optional<std::pair<xcb_window_t, QRect>> question;
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                question = programClient(connection, root, "A recording was interrupted");
                return question.has_value();
            },
            60s))
            << output_.toStdString();
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, question->first,
                            XCB_CURRENT_TIME);
        if (recover) {
            programTap(connection, 36);
        } else {
            // "Delete" takes no key of its own: it is reached by Tab and pressed by space.
            programTap(connection, 23);
            programTap(connection, 65);
        }
        if (recover) {
            const QString saved = savedOne(QStringLiteral("*.mp4"), QDir::Files);
            ASSERT_FALSE(saved.isEmpty());
            const std::optional<double> seconds = probedSeconds(saved);
            ASSERT_TRUE(seconds) << saved.toStdString();
            // What was readable before the kill, and no more than was recorded.
            EXPECT_GE(*seconds, 4.9);
            EXPECT_LE(*seconds, wallSeconds + 0.5);
            EXPECT_TRUE(output_.contains("Recording recovery: recover")) << output_.toStdString();
            QFile::remove(saved);
        } else {
            EXPECT_TRUE(testing_support::waitUntil(
                [&] { return QDir(inProgress()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty(); },
                60s))
                << output_.toStdString();
            EXPECT_TRUE(QDir(moviesFolder()).entryList(QDir::Files).isEmpty());
        }
        running_.terminate();
        ASSERT_TRUE(running_.waitForFinished(30000));
        QObject::disconnect(&running_, nullptr, nullptr, nullptr);
    }
}

// Clicks the first pointer button at a point of the screen.
void programClick(xcb_connection_t* connection, QPoint at)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                        int16_t(at.x()), int16_t(at.y()), XCB_NONE);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, XCB_NONE);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, XCB_NONE);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// A press at one point, the pointer moved in steps to another, and the release there.
void programDrag(xcb_connection_t* connection, QPoint from, QPoint to)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto moveTo = [&](QPoint at) {
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                            int16_t(at.x()), int16_t(at.y()), XCB_NONE);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    };
    moveTo(from);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, XCB_NONE);
    constexpr int steps = 8;
    for (int i = 1; i <= steps; ++i)
        moveTo(from + (to - from) * i / steps);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, XCB_NONE);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// What the editor's timeline shows on the row through the top of its clips, right of its title
// column: the clips (runs of anything but the row's background at least 3 pixels long, the gaps
// between them the clips' rounded corners; the playhead's red line inside a run) and where the
// playhead is.
struct StripRow {
    int clips = 0;
    std::optional<int> playhead;
    // Where the first clip begins and the last ends; where each ends.
    int left = 0;
    int right = 0;
    std::vector<int> ends;
};

// The title column's width; the row left of the output's start shows the background.
constexpr int timelineTitles = 120;

bool playheadRed(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 110 && qBlue(pixel) < 150;
}

StripRow readStripRow(const QImage& screen, int y, int left, int right)
{
    StripRow row;
    if (y < 0 || y >= screen.height())
        return row;
    const int from = left + timelineTitles + 2;
    const QRgb background = screen.pixel(from, y);
    // A run of a pixel or two is where the rounded corners of two clips meet.
    constexpr int shortest = 3;
    int runStart = -1;
    const auto ended = [&](int end) {
        if (runStart < 0 || end - runStart < shortest)
            return;
        if (!row.clips)
            row.left = runStart;
        row.right = end - 1;
        row.ends.push_back(end - 1);
        ++row.clips;
    };
    for (int x = from; x < right; ++x) {
        const QRgb pixel = screen.pixel(x, y);
        if (playheadRed(pixel) && !row.playhead)
            row.playhead = x;
        const bool clip = !x11_takes::near(pixel, background);
        if (clip && runStart < 0)
            runStart = x;
        if (!clip) {
            ended(x);
            runStart = -1;
        }
    }
    ended(right);
    return row;
}

// The top of the playhead's triangle (the ruler's top), found from the window's bottom up the
// playhead's red line; none while no red line shows.
std::optional<int> playheadTop(const QImage& screen, const QRect& frame)
{
    const int right = std::min(frame.right(), screen.width() - 1);
    std::optional<int> top;
    for (int y = std::min(frame.bottom(), screen.height() - 1); y > frame.center().y(); --y) {
        bool red = false;
        for (int x = frame.left() + timelineTitles; x < right && !red; ++x)
            red = playheadRed(screen.pixel(x, y));
        if (red)
            top = y;
        else if (top)
            break;
    }
    return top;
}

// Whether a picture holds more than one colour, coding noise aside.
bool programShowsSomething(const QImage& picture)
{
    if (picture.isNull())
        return false;
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            if (!x11_takes::near(picture.pixel(x, y), first))
                return true;
    return false;
}

// How far two pictures of one size differ: the share of sampled pixels not near each other.
double programDifference(const QImage& one, const QImage& other)
{
    if (one.size() != other.size() || one.isNull())
        return 1;
    int differing = 0;
    int sampled = 0;
    for (int y = 0; y < one.height(); y += 4)
        for (int x = 0; x < one.width(); x += 4, ++sampled)
            differing += x11_takes::near(one.pixel(x, y), other.pixel(x, y)) ? 0 : 1;
    return sampled ? double(differing) / sampled : 0;
}

// A take of a window changing colour each second and a half, opened in the editor as the
// library's "Edit" opens it, in the half quality stored as the editor's default; its pictures
// named "editor_<prefix>...".
struct EditedTake {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    QRect whole;
    QString package;
    QByteArray title;
    // Where the take's window stood while it was recorded.
    QRect placed;
    // The editor's window, and the row through the top of the timeline's clips.
    QRect frame;
    int stripRow = -1;
    QString shots;
    QString prefix;

    EditedTake() = default;
    EditedTake(const EditedTake&) = delete;
    EditedTake& operator=(const EditedTake&) = delete;
    ~EditedTake()
    {
        if (connection) {
            shoot("9_last");
            xcb_disconnect(connection);
        }
    }
    void shoot(const char* name) const
    {
        programScreen(connection, root, whole)
            .save(shots + QStringLiteral("/editor_%1%2.png").arg(prefix, QLatin1String(name)));
    }
    // The row through the ruler over the clips.
    int rulerRow() const { return stripRow - 18; }
    StripRow strip() const { return readStripRow(programScreen(connection, root, whole), stripRow, frame.left(), frame.right()); }
    // The preview: the middle of the window above the transport bar.
    QRect preview() const
    {
        // Left of the sidebar (286 wide), whose panels change on their own (the export's estimate).
        return QRect(frame.left() + 40, frame.top() + 60, frame.width() - 80 - 286, stripRow - frame.top() - 182);
    }
    QImage previewPicture() const { return programScreen(connection, root, preview()); }
};

void X11CaptureProgramTest::openEditedTake(EditedTake& take, const QString& prefix)
{
    writeSettings(QStringLiteral("edit"));
    {
        platform::PlistUserDefaults defaults(home_.path() + "/.config/tavelin/preferences",
                                             platform::Suite::captureIdentifier());
        ASSERT_TRUE(defaults.setValue(QStringLiteral("TavelinCaptureEditorQuality"),
                                      QStringLiteral("half")));
    }
    take.shots = testing_support::buildPath(u"screenshots");
    take.prefix = prefix;
    QDir().mkpath(take.shots);
    take.connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(take.connection));
    xcb_connection_t* connection = take.connection;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    take.root = screen->root;
    const xcb_window_t root = take.root;
    take.whole = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    const QRect whole = take.whole;

    // Moving content: a window that takes a new colour each second and a half of the take.
    ASSERT_NO_FATAL_FAILURE(startRecording());
    take.placed = QRect(240, 200, 800, 600);
    std::vector<xcb_window_t> painted;
    QElapsedTimer recorded;
    recorded.start();
    for (const QRgb colour : {0xffd03030u, 0xff30a040u, 0xff3050d0u, 0xffe0c020u}) {
        painted.push_back(testing_support::mapPlainWindow(connection, screen, take.placed, colour));
        const qint64 until = recorded.elapsed() + 1500;
        ASSERT_TRUE(testing_support::waitUntil([&] { return recorded.elapsed() >= until; }, 30s));
    }
    take.shoot("0_recording");
    send(QStringLiteral("record/stop"));
    take.package = savedOne(QStringLiteral("*.tavelincapture"), QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(take.package.isEmpty());
    for (const xcb_window_t window : painted)
        xcb_destroy_window(connection, window);
    xcb_flush(connection);

    // Opened as the library's "Edit" and the shell open a project: the package handed over.
    launchWith(take.package);
    std::optional<std::pair<xcb_window_t, QRect>> editor;
    take.title = QFileInfo(take.package).completeBaseName().toUtf8();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return (editor = programClient(connection, root, take.title)).has_value(); }, 60s))
        << take.title.toStdString() << output_.toStdString()
        << testing_support::homeReport(home_.path(), session().display());
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, editor->first, XCB_CURRENT_TIME);

    // The row through the top of the clips, under the ruler, once the manager has placed the
    // window: the ruler's top where the playhead's triangle is, 8 points into the timeline; the
    // clips' tops 28 points lower.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            editor = programClient(connection, root, take.title);
            if (!editor)
                return false;
            take.frame = editor->second;
            const QRect frame = take.frame;
            const QImage shown = programScreen(connection, root, whole);
            const std::optional<int> top = playheadTop(shown, frame);
            if (!top || readStripRow(shown, *top + 29, frame.left(), std::min(frame.right(), whole.right())).clips != 1)
                return false;
            take.stripRow = *top + 29;
            return true;
        },
        60s))
        << output_.toStdString();
    ASSERT_TRUE(testing_support::waitUntil([&] { return programShowsSomething(take.previewPicture()); }, 60s));
    take.shoot("1_opened");
}

// A take runs with its control bar hidden and no window of the program on the screen, only its
// status item in the desktop's tray: opened again, the program shows its library (whose header
// tells of the take); the take runs on and its bar stays hidden.
TEST_F(X11CaptureProgramTest, WithATakeRunningAndItsBarHiddenAnOpeningAgainShowsTheLibrary)
{
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t root = screen->root;
    // A tray: the owner of the screen's tray selection, which takes the status item's icon into
    // its own window when asked to dock it.
    const xcb_window_t tray = xcb_generate_id(connection);
    const uint32_t trayValues[] = {screen->black_pixel, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, tray, root, 1200, 0, 80, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, trayValues);
    xcb_map_window(connection, tray);
    xcb_set_selection_owner(connection, tray, programAtom(connection, "_NET_SYSTEM_TRAY_S0"),
                            XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    const auto closeTray = qScopeGuard([&] { xcb_destroy_window(connection, tray); });
    const xcb_atom_t trayOpcode = programAtom(connection, "_NET_SYSTEM_TRAY_OPCODE");
    bool docked = false;
    const auto serveTray = [&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                message->type == trayOpcode && message->data.data32[1] == 0) {
                const xcb_window_t icon = message->data.data32[2];
                xcb_reparent_window(connection, icon, tray, 0, 0);
                xcb_map_window(connection, icon);
                xcb_flush(connection);
                docked = true;
            }
            std::free(event);
        }
        return docked;
    };
    startRecording();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(testing_support::waitUntil(serveTray, 30s)) << output_.toStdString();
    if (HasFatalFailure())
        return;
    std::optional<std::pair<xcb_window_t, QRect>> bar;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            bar = programClient(connection, root, "Recording controls");
            return bar && programViewable(connection, bar->first);
        },
        30s))
        << output_.toStdString();
    const QRect frame = bar->second;

    // Its controls answer once the take is live: its stop pill turns bright red.
    constexpr QRgb livePill = 0xffd22c2c;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return programAreaPlace(connection, root, frame, livePill).has_value(); }, 30s))
        << output_.toStdString();
    // Its "..." button (the last at the right end) opens the short menu, whose first entry,
    // the leftmost grey button, is "Hide this bar".
    constexpr QRgb menuButton = 0xff404044;
    const QRect beforeTheMenuButton(frame.left(), frame.top(), frame.width() - 40, frame.height());
    programClick(connection, QPoint(frame.right() - 22, frame.center().y()));
    std::optional<QPoint> hide;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            return (hide = programAreaPlace(connection, root, beforeTheMenuButton, menuButton))
                .has_value();
        },
        30s))
        << output_.toStdString();
    programClick(connection, *hide + QPoint(4, 6));
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return !programViewable(connection, bar->first); }, 30s))
        << output_.toStdString();
    EXPECT_FALSE(programClient(connection, root, "Recordings").has_value());

    openAgainAndSeeTheLibrary(connection, root);
    EXPECT_FALSE(output_.contains("no system tray")) << output_.toStdString();
    EXPECT_FALSE(programClient(connection, root, "Recording controls").has_value());
    EXPECT_GT(x11_takes::bytesUnder(inProgress()), 0);
}

// The take then used as a person uses it: played, the playhead moved on the timeline's ruler,
// split, the splits undone; in the half quality stored as the editor's default, then in full.
TEST_F(X11CaptureProgramTest, ARecordedTakeOpensInTheEditorAndIsPlayedScrubbedSplitAndUndone)
{
    EditedTake take;
    ASSERT_NO_FATAL_FAILURE(openEditedTake(take, QString()));
    xcb_connection_t* connection = take.connection;
    const xcb_window_t root = take.root;
    const QRect whole = take.whole;
    const QRect frame = take.frame;
    const int stripRow = take.stripRow;
    const QString& package = take.package;
    const QRect& placed = take.placed;
    const auto shoot = [&](const char* name) { take.shoot(name); };
    const auto strip = [&] { return take.strip(); };
    const auto previewPicture = [&] { return take.previewPicture(); };
    const QImage opened = previewPicture();

    // Played for three seconds with its button: the picture changes and the playhead moves on.
    // The transport bar's buttons stand at fixed places from the middle of the window, between
    // the time and the zoom, which keep their widths.
    const QPoint playButton(frame.center().x() - 63, stripRow - 60);
    const QPoint splitButton(frame.center().x() + 25, stripRow - 60);
    const std::optional<int> startedAt = strip().playhead;
    ASSERT_TRUE(startedAt);
    programClick(connection, playButton);
    QElapsedTimer playing;
    playing.start();
    bool changed = false;
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            changed = changed || programDifference(opened, previewPicture()) > 0.05;
            return changed && playing.elapsed() >= 3000;
        },
        30s));
    shoot("2_playing");
    programClick(connection, playButton);
    const std::optional<int> playedTo = strip().playhead;
    ASSERT_TRUE(playedTo);
    EXPECT_GT(*playedTo, *startedAt + 20);

    // The playhead moved by a click on the timeline's ruler, a third of the way into the clip.
    const QPoint scrubbed(frame.left() + frame.width() / 3, take.rulerRow());
    programClick(connection, scrubbed);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return strip().playhead && std::abs(*strip().playhead - scrubbed.x()) <= 3; }, 30s));
    shoot("3_scrubbed");

    // There the preview shows the movie's picture at the playhead: the colour the movie shows
    // at the playhead's time, where it shows one colour around it (the colours changed on the
    // recording's own time).
    const std::optional<RecordingProject> project = RecordingPackage::read(package);
    ASSERT_TRUE(project);
    const QString movie = QDir(package).filePath(project->tracks.at(0).file);
    const auto movieColour = [&]() -> std::optional<QRgb> {
        const StripRow row = strip();
        if (!row.playhead)
            return std::nullopt;
        const double time = project->duration * (*row.playhead - row.left) / std::max(1, row.right - row.left);
        const QRgb colour = x11_takes::moviePicture(movie, time).pixel(placed.center());
        for (const double near : {time - 0.2, time + 0.2})
            if (!x11_takes::near(x11_takes::moviePicture(movie, near).pixel(placed.center()), colour))
                return std::nullopt;
        return colour;
    };
    const auto showsColour = [&](QRgb colour) {
        const QImage shown = previewPicture();
        int near = 0;
        for (int y = 0; y < shown.height(); y += 4)
            for (int x = 0; x < shown.width(); x += 4)
                near += x11_takes::near(shown.pixel(x, y), colour) ? 1 : 0;
        return near * 16 > shown.width() * shown.height() / 10;
    };
    const auto expectMovieShown = [&](const char* when) {
        if (const std::optional<QRgb> colour = movieColour()) {
            EXPECT_TRUE(testing_support::waitUntil([&] { return showsColour(*colour); }, 30s))
                << when << ": the movie shows " << std::hex << *colour;
        }
    };
    expectMovieShown("scrubbed");
    shoot("3_scrubbed_shown");

    // Split at the playhead (the cut under the playhead's line): the split's build lands and
    // shows the picture at the cut, the same as before; every look at the preview for a while
    // after shows it. (Where the cut falls between the steps the editor lays its times on
    // decides whether a fault there shows: twice the chance with two cuts.)
    const QRect stripLine(frame.left(), stripRow, std::min(frame.right(), whole.right()) - frame.left(), 1);
    const auto splitAtThePlayhead = [&] {
        const QImage beforeSplit = programScreen(connection, root, stripLine);
        const std::optional<QRgb> atCut = movieColour();
        programClick(connection, splitButton);
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return programScreen(connection, root, stripLine) != beforeSplit; }, 30s));
        if (!atCut)
            return;
        QElapsedTimer watched;
        watched.start();
        int wrong = 0;
        EXPECT_TRUE(testing_support::waitUntil(
            [&] {
                wrong += showsColour(*atCut) ? 0 : 1;
                return watched.elapsed() >= 2000;
            },
            30s));
        EXPECT_EQ(wrong, 0) << "looks at the preview after the split not showing " << std::hex << *atCut;
    };
    splitAtThePlayhead();
    shoot("4_split_at_the_playhead");

    // The playhead moved (so that the cut shows between two clips) into the second clip: its
    // picture there; split there too, and the playhead moved on into the third.
    const auto moveTo = [&](int x, int clips, const char* name) {
        programClick(connection, QPoint(x, take.rulerRow()));
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return strip().playhead && std::abs(*strip().playhead - x) <= 3 && strip().clips == clips; }, 30s))
            << name << ": " << strip().clips << " clips";
        expectMovieShown(name);
        shoot(name);
    };
    moveTo(frame.left() + frame.width() * 2 / 3, 2, "4_split_second_clip");
    splitAtThePlayhead();
    moveTo(frame.left() + frame.width() * 5 / 6, 3, "4_split_twice");

    // Undone twice with the window's Undo: the same picture, of the one clip.
    const QPoint undoButton(frame.right() - 568, frame.top() + 36);
    programClick(connection, undoButton);
    EXPECT_TRUE(testing_support::waitUntil([&] { return strip().clips == 2; }, 30s)) << strip().clips;
    programClick(connection, undoButton);
    EXPECT_TRUE(testing_support::waitUntil([&] { return strip().clips == 1; }, 30s))
        << strip().clips;
    expectMovieShown("undone");
    shoot("5_undone");

    // Switched to full quality with the switch over the picture's top right: the same picture,
    // and the choice kept as the editor's default.
    programClick(connection, QPoint(frame.right() - 358, frame.top() + 134));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            platform::PlistUserDefaults defaults(home_.path() + "/.config/tavelin/preferences",
                                                 platform::Suite::captureIdentifier());
            return defaults.value(QStringLiteral("TavelinCaptureEditorQuality")).toString() == QLatin1String("full");
        },
        30s));
    expectMovieShown("full quality");
    shoot("6_full");
    EXPECT_TRUE(programShowsSomething(previewPicture()));
    EXPECT_FALSE(output_.contains("Recording not saved")) << output_.toStdString();
}


TEST_F(X11CaptureProgramTest, TheEditorsKeysPlayStepSplitAndUndo)
{
    EditedTake take;
    ASSERT_NO_FATAL_FAILURE(openEditedTake(take, QStringLiteral("keys_")));
    xcb_connection_t* connection = take.connection;
    const xcb_window_t root = take.root;
    const QRect frame = take.frame;
    const int stripRow = take.stripRow;
    const QString& package = take.package;
    const QByteArray& title = take.title;
    const auto shoot = [&](const char* name) { take.shoot(name); };
    const auto strip = [&] { return take.strip(); };
    const auto previewPicture = [&] { return take.previewPicture(); };
    const QImage opened = previewPicture();
    // Keys as a person types them (Xvfb's keymap), into the editor that has the focus.
    constexpr std::uint8_t space = 65, left = 113, right = 114, sKey = 39, bKey = 56, zKey = 52, control = 37,
                           escape = 9;
    const auto tap = [&](std::uint8_t key, std::optional<std::uint8_t> held = std::nullopt) {
        programTapHeld(connection, key, held);
    };

    // Space plays: the picture changes and the playhead moves on; Space again pauses.
    const std::optional<int> startedAt = strip().playhead;
    ASSERT_TRUE(startedAt);
    tap(space);
    bool changed = false;
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            changed = changed || programDifference(opened, previewPicture()) > 0.05;
            return changed && strip().playhead && *strip().playhead > *startedAt + 40;
        },
        30s));
    shoot("1_playing");
    tap(space);
    const auto standing = [&] {
        std::optional<int> before = strip().playhead;
        return testing_support::waitUntil(
            [&] {
                const std::optional<int> now = strip().playhead;
                const bool still = now && before && *now == *before;
                before = now;
                return still;
            },
            30s);
    };
    ASSERT_TRUE(standing());
    const int paused = *strip().playhead;
    shoot("2_paused");

    // Right steps a frame later, Left a frame back: the playhead moves a few points each way.
    for (int i = 0; i < 10; ++i)
        tap(right);
    EXPECT_TRUE(testing_support::waitUntil([&] { return strip().playhead && *strip().playhead > paused + 3; }, 30s));
    shoot("3_right");
    const int stepped = *strip().playhead;
    for (int i = 0; i < 5; ++i)
        tap(left);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return strip().playhead && *strip().playhead < stepped && *strip().playhead > paused; }, 30s));
    shoot("4_left");

    // S splits at the playhead, Ctrl+B once more a second later; the strip shows the clips
    // once the playhead has moved off the cuts (Right with Shift-free steps, ten frames).
    tap(sKey);
    for (int i = 0; i < 10; ++i)
        tap(right);
    EXPECT_TRUE(testing_support::waitUntil([&] { return strip().clips == 2; }, 30s)) << strip().clips;
    shoot("5_split");
    tap(bKey, control);
    for (int i = 0; i < 10; ++i)
        tap(right);
    EXPECT_TRUE(testing_support::waitUntil([&] { return strip().clips == 3; }, 30s)) << strip().clips;
    shoot("6_split_again");

    // Ctrl+Z undoes the last split.
    tap(zKey, control);
    EXPECT_TRUE(testing_support::waitUntil([&] { return strip().clips == 2; }, 30s)) << strip().clips;
    shoot("7_undone");
    EXPECT_TRUE(programShowsSomething(previewPicture()));

    // The first clip's end edge dragged left trims it; the first clip dragged past the second's
    // middle goes after it; Ctrl+Z undoes each.
    const StripRow two = strip();
    ASSERT_EQ(two.ends.size(), 2u);
    const int firstEnd = two.ends[0];
    const int inClips = stripRow + 30;
    const auto firstEndsNear = [&](int x) {
        const StripRow now = strip();
        return now.clips == 2 && std::abs(now.ends[0] - x) <= 4;
    };
    programDrag(connection, QPoint(firstEnd - 3, inClips), QPoint(firstEnd - 43, inClips));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            const StripRow now = strip();
            return now.clips == 2 && now.ends[0] < firstEnd - 10;
        },
        30s));
    shoot("7_trimmed");
    tap(zKey, control);
    EXPECT_TRUE(testing_support::waitUntil([&] { return firstEndsNear(firstEnd); }, 30s));
    programDrag(connection, QPoint((two.left + firstEnd) / 2, inClips), QPoint(two.right - 5, inClips));
    // The second clip is the longer: first now, it ends well past where the first ended.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            const StripRow now = strip();
            return now.clips == 2 && now.ends[0] > firstEnd + 50;
        },
        30s))
        << strip().ends.front();
    shoot("7_reordered");
    tap(zKey, control);
    EXPECT_TRUE(testing_support::waitUntil([&] { return firstEndsNear(firstEnd); }, 30s));
    // The drags selected the clip; Esc lets it go.
    tap(escape);

    // The transport bar's edit points: back to the cut before the playhead, then on past it.
    const int beforeEditPoint = *strip().playhead;
    programClick(connection, QPoint(frame.center().x() - 106, stripRow - 60));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return strip().playhead && *strip().playhead < beforeEditPoint - 5; }, 30s));
    const int atEditPoint = *strip().playhead;
    programClick(connection, QPoint(frame.center().x() - 24, stripRow - 60));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return strip().playhead && *strip().playhead > atEditPoint + 5; }, 30s));
    shoot("8_edit_points");

    // Split mode shows its hint over the strip; Esc leaves it.
    const QRect hintLine(frame.left(), stripRow - 50, frame.width(), 12);
    const QImage withoutHint = programScreen(connection, root, hintLine);
    programClick(connection, QPoint(frame.center().x() + 83, stripRow - 60));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return programScreen(connection, root, hintLine) != withoutHint; }, 30s));
    shoot("9_split_mode");
    tap(escape);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return programScreen(connection, root, hintLine) == withoutHint; }, 30s));

    // The top bar: Export opens the export panel in the sidebar, twice as well as once.
    const QRect sidebar(frame.right() - 280, frame.top() + 80, 270, 200);
    const QImage tabs = programScreen(connection, root, sidebar);
    for (int i = 0; i < 2; ++i)
        programClick(connection, QPoint(frame.right() - 62, frame.top() + 33));
    EXPECT_TRUE(testing_support::waitUntil([&] { return programScreen(connection, root, sidebar) != tabs; }, 30s));
    shoot("10_export");
    // "Delete project" asks first; Esc is its "Cancel" and leaves the project where it is.
    // The question stands over the middle of the window, the paused preview.
    const QImage beforeQuestion = previewPicture();
    programClick(connection, QPoint(frame.right() - 268, frame.top() + 36));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return programDifference(beforeQuestion, previewPicture()) > 0.01; }, 30s));
    shoot("11_delete_asked");
    tap(escape);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return programDifference(beforeQuestion, previewPicture()) < 0.005; }, 30s));
    EXPECT_TRUE(QFileInfo::exists(package));
    // "Show in the file manager" and "Looks" (whose menu is not made yet) leave the editor as it is.
    programClick(connection, QPoint(frame.right() - 422, frame.top() + 36));
    programClick(connection, QPoint(frame.right() - 162, frame.top() + 36));
    shoot("12_reveal_looks");
    EXPECT_TRUE(programClient(connection, root, title).has_value());
    EXPECT_FALSE(output_.contains("Recording not saved")) << output_.toStdString();
}

// The timeline's clips edited as a person edits them: an end edge dragged (the box following
// the pointer until the release), the first clip dragged after the second, the transition
// between them chosen in the editor its marker opens, a clip's menu opened; Ctrl+Z undoes each.
TEST_F(X11CaptureProgramTest, TheTimelinesClipsAreTrimmedMovedAndGivenATransition)
{
    EditedTake take;
    ASSERT_NO_FATAL_FAILURE(openEditedTake(take, QStringLiteral("timeline_")));
    xcb_connection_t* connection = take.connection;
    const xcb_window_t root = take.root;
    const QRect frame = take.frame;
    const int stripRow = take.stripRow;
    const auto shoot = [&](const char* name) { take.shoot(name); };
    const auto strip = [&] { return take.strip(); };
    constexpr std::uint8_t zKey = 52, control = 37, escape = 9, down = 116;
    const auto tap = [&](std::uint8_t key, std::optional<std::uint8_t> held = std::nullopt) {
        programTapHeld(connection, key, held);
    };
    const auto pointerTo = [&](QPoint at) {
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(at.x()),
                            int16_t(at.y()), XCB_NONE);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    };
    const auto button = [&](std::uint8_t type, std::uint8_t which) {
        xcb_test_fake_input(connection, type, which, XCB_CURRENT_TIME, root, 0, 0, XCB_NONE);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    };

    // Two clips: split with the transport bar's button a third of the way in, the playhead
    // then moved off the cut.
    const QPoint third(frame.left() + frame.width() / 3, take.rulerRow());
    programClick(connection, third);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return strip().playhead && std::abs(*strip().playhead - third.x()) <= 3; }, 30s));
    const QRect stripLine(frame.left(), stripRow, frame.width(), 1);
    const QImage unsplit = programScreen(connection, root, stripLine);
    programClick(connection, QPoint(frame.center().x() + 25, stripRow - 60));
    EXPECT_TRUE(testing_support::waitUntil([&] { return programScreen(connection, root, stripLine) != unsplit; }, 30s));
    shoot("0_split");
    programClick(connection, QPoint(frame.left() + frame.width() * 5 / 6, take.rulerRow()));
    ASSERT_TRUE(testing_support::waitUntil([&] { return strip().clips == 2; }, 30s)) << strip().clips;
    const StripRow two = strip();
    ASSERT_EQ(two.ends.size(), 2u);
    const int firstEnd = two.ends[0];
    const int inClips = stripRow + 30;

    // The end edge pressed and moved 40 points left: the first box ends there at once while the
    // second stays; at the release the trim is made and the cut laid out anew. The boxes may
    // still have shown their placeholder when measured and their filmstrip by now, whose edges
    // differ by a pixel: the second stays within that.
    const auto ends = [](const StripRow& row) {
        std::string shown = std::to_string(row.clips) + " clips, ending at";
        for (const int end : row.ends)
            shown += ' ' + std::to_string(end);
        return shown;
    };
    pointerTo(QPoint(firstEnd - 1, inClips));
    button(XCB_BUTTON_PRESS, 1);
    for (int dx = 5; dx <= 40; dx += 5)
        pointerTo(QPoint(firstEnd - 1 - dx, inClips));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            const StripRow now = strip();
            return now.clips == 2 && std::abs(now.ends[0] - (firstEnd - 40)) <= 3 &&
                   std::abs(now.ends[1] - two.ends[1]) <= 2;
        },
        30s))
        << ends(strip()) << "; before: " << ends(two);
    shoot("1_trimming");
    button(XCB_BUTTON_RELEASE, 1);
    // The shorter cut fits the timeline again: the first clip's share of it is smaller.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            const StripRow now = strip();
            return now.clips == 2 && now.ends[0] < firstEnd - 5 && std::abs(now.ends[0] - (firstEnd - 40)) > 3;
        },
        30s))
        << strip().ends.front();
    shoot("2_trimmed");
    tap(zKey, control);
    EXPECT_TRUE(testing_support::waitUntil([&] { return strip().clips == 2 && std::abs(strip().ends[0] - firstEnd) <= 3; },
                                           30s));

    // The first clip dragged past the second's middle: it goes after it, the longer second
    // clip first; undone.
    programDrag(connection, QPoint((two.left + firstEnd) / 2, inClips), QPoint(two.right - 5, inClips));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return strip().clips == 2 && strip().ends[0] > firstEnd + 50; }, 30s))
        << strip().ends.front();
    shoot("3_moved");
    tap(zKey, control);
    EXPECT_TRUE(testing_support::waitUntil([&] { return strip().clips == 2 && std::abs(strip().ends[0] - firstEnd) <= 3; },
                                           30s));
    tap(escape);

    // The marker under the boundary opens the transition editor (over it: the window stands
    // low on the screen); Down there chooses "Crossfade", which fills the marker with the
    // accent colour in the middle of the overlap; Esc closes the editor and Ctrl+Z takes the
    // crossfade back.
    const QPoint marker(firstEnd + 3, stripRow - 1 + 60 + 8);
    const auto accentNear = [&](QPoint at) {
        const QImage shown = programScreen(connection, root, QRect(at - QPoint(40, 3), QSize(81, 7)));
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (x11_takes::near(shown.pixel(x, y), 0xff734dfa))
                    return true;
        return false;
    };
    EXPECT_FALSE(accentNear(marker));
    // Where the editor stands: over the transport bar and the preview's bottom, above the
    // ruler, left of the time (which the crossfade shortens).
    const QRect popup = QRect(marker.x() - 150, marker.y() - 230, 300, 120).intersected(take.whole);
    const QImage closed = programScreen(connection, root, popup);
    const auto popupShows = [&] { return programDifference(closed, programScreen(connection, root, popup)) > 0.1; };
    programClick(connection, marker);
    EXPECT_TRUE(testing_support::waitUntil(popupShows, 30s));
    shoot("4_transition_editor");
    tap(down);
    EXPECT_TRUE(testing_support::waitUntil([&] { return accentNear(marker); }, 30s));
    shoot("5_crossfade");
    tap(escape);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !popupShows(); }, 30s));
    tap(zKey, control);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !accentNear(marker); }, 30s));
    shoot("6_crossfade_undone");

    // A secondary click on a clip opens its menu; Esc closes it with nothing changed.
    const QPoint inFirst((two.left + firstEnd) / 2, inClips);
    // The menu opens below the pointer or, low on the screen, above it.
    const QRect menuArea = QRect(inFirst.x() - 10, inFirst.y() - 260, 240, 460).intersected(take.whole);
    const QImage noMenu = programScreen(connection, root, menuArea);
    pointerTo(inFirst);
    button(XCB_BUTTON_PRESS, 3);
    button(XCB_BUTTON_RELEASE, 3);
    double opened = 0;
    EXPECT_TRUE(testing_support::waitUntil([&] {
        opened = programDifference(noMenu, programScreen(connection, root, menuArea));
        return opened > 0.05;
    }, 30s));
    shoot("7_clip_menu");
    tap(escape);
    // The menu is gone when most of what it changed is back; a tooltip of the clip under the
    // pointer may show meanwhile, which is no menu.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        return programDifference(noMenu, programScreen(connection, root, menuArea)) < std::max(0.02, opened / 4);
    }, 30s));
    EXPECT_EQ(strip().clips, 2);
    EXPECT_FALSE(output_.contains("Recording not saved")) << output_.toStdString();
}

} // namespace

namespace {

// In the program itself, as a person does it: "Looks" opened, a look saved from its menu (a
// name typed, Return), the menu closed by a click beside it, by Esc or on "Looks"; then one click on
// "Looks" opens it again.
TEST_F(X11CaptureProgramTest, LooksOpensAtTheFirstClickAfterALookIsSaved)
{
    EditedTake take;
    ASSERT_NO_FATAL_FAILURE(openEditedTake(take, QStringLiteral("looks_")));
    xcb_connection_t* connection = take.connection;
    const QPoint looks(take.frame.right() - 162, take.frame.top() + 36);
    // Where the menu shows, under the button.
    const QRect under(looks.x() - 150, looks.y() + 20, 300, 250);
    const auto area = [&] { return programScreen(connection, take.root, under); };
    const QImage closed = area();
    const auto shows = [&](bool open) {
        return testing_support::waitUntil(
            [&] { return (programDifference(closed, area()) > 0.01) == open; }, 30s);
    };
    const auto changes = [&](auto act) {
        const QImage was = area();
        act();
        return testing_support::waitUntil([&] { return programDifference(was, area()) > 0.01; }, 30s);
    };
    constexpr std::uint8_t sKey = 39, returnKey = 36, escapeKey = 9;
    enum class Close { beside, escape, button };
    int round = 0;
    for (const Close close : {Close::beside, Close::escape, Close::button}) {
        SCOPED_TRACE(testing::Message() << "round " << ++round);
        programClick(connection, looks);
        ASSERT_TRUE(shows(true)) << "Looks did not open";
        // "Save this look…", its name, Return.
        ASSERT_TRUE(changes([&] { programClick(connection, looks + QPoint(34, 63)); }));
        // One letter is too small for the sampled comparison: its pixels are counted, more than
        // a blinking caret's.
        {
            const QImage was = area();
            programTapHeld(connection, sKey, std::nullopt);
            ASSERT_TRUE(testing_support::waitUntil(
                [&] {
                    const QImage now = area();
                    int differing = 0;
                    for (int y = 0; y < now.height() && now.size() == was.size(); ++y)
                        for (int x = 0; x < now.width(); ++x)
                            differing += x11_takes::near(was.pixel(x, y), now.pixel(x, y)) ? 0 : 1;
                    return differing > 30;
                },
                30s))
                << "the letter did not reach the name field";
        }
        ASSERT_TRUE(changes([&] { programTapHeld(connection, returnKey, std::nullopt); }));
        take.shoot(("saved_" + std::to_string(round)).c_str());
        if (close == Close::escape)
            programTapHeld(connection, escapeKey, std::nullopt);
        else
            programClick(connection, close == Close::beside ? looks + QPoint(-500, 300) : looks);
        ASSERT_TRUE(shows(false)) << "the menu did not close";
        programClick(connection, looks);
        EXPECT_TRUE(shows(true)) << "the first click on Looks after a save did not open it";
        take.shoot(("opened_" + std::to_string(round)).c_str());
        programClick(connection, looks);
        ASSERT_TRUE(shows(false));
    }
}

// The topmost shown override-redirect child of the root that draws (an open menu) and is not
// one of `earlier`, with its place; none while there is none.
std::optional<std::pair<xcb_window_t, QRect>>
programTopPopup(xcb_connection_t* connection, xcb_window_t root,
                const std::vector<xcb_window_t>& earlier = {})
{
    const auto tree =
        programReply(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // Bottom to top: the last one mapped is the one on top.
    for (int index = xcb_query_tree_children_length(tree.get()) - 1; index >= 0; --index) {
        const auto attributes = programReply(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, children[index]), nullptr));
        // Managers keep input-only windows of their own over everything (icewm).
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        if (!attributes->override_redirect ||
            std::find(earlier.begin(), earlier.end(), children[index]) != earlier.end())
            return std::nullopt;
        const auto geometry = programReply(xcb_get_geometry_reply(
            connection, xcb_get_geometry(connection, children[index]), nullptr));
        if (!geometry || geometry->width < 40 || geometry->height < 40)
            continue;
        return std::pair{children[index],
                         QRect(geometry->x, geometry->y, geometry->width, geometry->height)};
    }
    return std::nullopt;
}

// The editor maximized over the whole screen: "Looks" opened shows its menu on the screen, above
// the editor, as the menu drew it (the screen over the menu's place holds the menu's own pixels).
TEST_F(X11CaptureProgramTest, LooksShowsOverAMaximizedEditor)
{
    EditedTake take;
    ASSERT_NO_FATAL_FAILURE(openEditedTake(take, QStringLiteral("looks_maximized_")));
    xcb_connection_t* connection = take.connection;
    const std::optional<std::pair<xcb_window_t, QRect>> editor =
        programClient(connection, take.root, take.title);
    ASSERT_TRUE(editor);
    xcb_client_message_event_t maximize{};
    maximize.response_type = XCB_CLIENT_MESSAGE;
    maximize.format = 32;
    maximize.window = editor->first;
    maximize.type = programAtom(connection, "_NET_WM_STATE");
    maximize.data.data32[0] = 1; // add
    maximize.data.data32[1] = programAtom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    maximize.data.data32[2] = programAtom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    maximize.data.data32[3] = 1; // asked by a program
    xcb_send_event(connection, 0, take.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&maximize));
    xcb_flush(connection);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            // The whole width, and the height the manager leaves beside its own panels, in the
            // screen: on its way there the frame can have its new width at its old place.
            const auto now = programClient(connection, take.root, take.title);
            if (!now || now->second.width() != take.whole.width() ||
                now->second.height() < take.whole.height() * 3 / 4 || !take.whole.contains(now->second))
                return false;
            take.frame = now->second;
            return true;
        },
        30s))
        << "the editor was not maximized";
    take.shoot("1_maximized");
    const QPoint looks(take.frame.right() - 162, take.frame.top() + 36);
    const QRect under(looks.x() - 150, looks.y() + 20, 300, 250);
    // Once the editor's new size is drawn: two looks in a row that agree.
    QImage closed;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const QImage was = closed;
            closed = programScreen(connection, take.root, under);
            return !closed.isNull() && programDifference(was, closed) == 0;
        },
        30s));

    std::vector<xcb_window_t> earlier;
    for (auto shown = programTopPopup(connection, take.root); shown;
         shown = programTopPopup(connection, take.root, earlier))
        earlier.push_back(shown->first);
    programClick(connection, looks);
    std::optional<std::pair<xcb_window_t, QRect>> menu;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return (menu = programTopPopup(connection, take.root, earlier)).has_value(); }, 30s))
        << "no menu was mapped";
    EXPECT_TRUE(take.whole.contains(menu->second));
    // What the menu drew, read from the menu's own window, and the screen over its place.
    const auto drawn = [&] {
        const QRect place(QPoint(0, 0), menu->second.size());
        const auto image = programReply(xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, menu->first, 0, 0,
                          uint16_t(place.width()), uint16_t(place.height()), ~0u),
            nullptr));
        if (!image || xcb_get_image_data_length(image.get()) < place.width() * place.height() * 4)
            return QImage();
        return QImage(xcb_get_image_data(image.get()), place.width(), place.height(),
                      place.width() * 4, QImage::Format_RGB32)
            .copy();
    };
    QImage menuPixels;
    QImage screenPixels;
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            menuPixels = drawn();
            screenPixels = programScreen(connection, take.root, menu->second);
            return !menuPixels.isNull() &&
                   programDifference(closed, programScreen(connection, take.root, under)) > 0.01 &&
                   programDifference(menuPixels, screenPixels) < 0.001;
        },
        30s))
        << "the screen over the menu (" << menu->second.x() << "," << menu->second.y() << " "
        << menu->second.width() << "x" << menu->second.height()
        << ") does not show what the menu drew: " << programDifference(menuPixels, screenPixels);
    take.shoot("2_looks_open");
}

} // namespace
