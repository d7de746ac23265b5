// The capture program itself on a real X server: started in a home of its own, it takes the
// recording commands as capture URLs handed over by later launches (as the shell's capture link
// sends them), records a full-screen take, pauses, resumes and saves it into the recordings
// folder, which then shows what was on the screen. Its teleprompter, shown during a take, stands
// on the screen but never in the movie.
#include "media/movie_reader.h"
#include "support/test_support.h"
#include "support/x11_session.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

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
std::optional<std::pair<xcb_window_t, QRect>> programClient(xcb_connection_t* connection,
                                                            xcb_window_t root,
                                                            const QByteArray& title)
{
    const xcb_atom_t clients = programAtom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t name = programAtom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = programAtom(connection, "UTF8_STRING");
    const auto list = programReply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, root, clients, XCB_ATOM_WINDOW, 0, 1024), nullptr));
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

// The colour the screen shows at `point`, read from the root window.
QRgb screenPixel(xcb_connection_t* connection, xcb_window_t root, QPoint point)
{
    const auto image = programReply(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(point.x()),
                      int16_t(point.y()), 1, 1, ~0u),
        nullptr));
    if (!image || xcb_get_image_data_length(image.get()) < 4)
        return 0;
    const uint8_t* bytes = xcb_get_image_data(image.get());
    return qRgb(bytes[2], bytes[1], bytes[0]);
}

bool programNear(QRgb seen, QRgb wanted)
{
    return std::abs(qRed(seen) - qRed(wanted)) + std::abs(qGreen(seen) - qGreen(wanted)) +
               std::abs(qBlue(seen) - qBlue(wanted)) <
           60;
}

// The first picture of a movie; null when none could be read.
QImage programMoviePicture(const QString& path)
{
    media::MovieReader reader(path);
    QImage picture;
    reader.readPictures([&](media::DecodedPicture&& decoded) {
        const AVFrame& frame = *decoded.frame;
        picture = QImage(frame.data[0], frame.width, frame.height, frame.linesize[0],
                         QImage::Format_ARGB32)
                      .copy();
        return false;
    });
    return picture;
}

// The bytes written under a folder so far.
qint64 bytesUnder(const QString& folder)
{
    qint64 total = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        total += QFileInfo(files.next()).size();
    return total;
}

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
        // A quick recording without sound or countdown, saved with nothing after it.
        const QString support = root + "/.local/share/Ostrevin";
        ASSERT_TRUE(QDir().mkpath(support));
        QFile settings(support + "/capture-config.json");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral(R"({"screenRecording": {"askWithoutMicrophone": false,
            "countdown": 0, "sounds": false, "systemAudio": false, "microphone": false,
            "style": "quick", "format": "mp4", "afterQuick": "nothing", "fps": 30,
            "folder": "%1"}})")
                           .arg(moviesFolder())
                           .toUtf8());
        settings.close();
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
    static QString program() { return QStringLiteral(TAVELIN_BIN_DIR "/tavelin-capture"); }

    // Starts the program with a first URL, as the shell's link does when it is not running.
    void launch(const QString& path)
    {
        ASSERT_TRUE(QFileInfo::exists(program())) << program().toStdString();
        running_.setProcessEnvironment(environment_);
        running_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&running_, &QProcess::readyRead,
                         [this] { output_ += running_.readAll(); });
        running_.start(program(), {QStringLiteral("tavelin-capture://") + path});
    }

    // The one movie saved into the recordings folder once the take is done; empty when none
    // came.
    QString savedMovie()
    {
        QString saved;
        testing_support::waitUntil(
            [&] {
                const QStringList movies =
                    QDir(moviesFolder()).entryList({QStringLiteral("*.mp4")}, QDir::Files);
                if (movies.size() != 1 || bytesUnder(inProgress()) != 0)
                    return false;
                saved = QDir(moviesFolder()).filePath(movies.first());
                return true;
            },
            120s);
        return saved;
    }

    // Hands one capture URL to the running program, as a later launch does.
    void send(const QString& path)
    {
        QProcess launch;
        launch.setProcessEnvironment(environment_);
        launch.setProcessChannelMode(QProcess::MergedChannels);
        launch.start(program(), {QStringLiteral("tavelin-capture://") + path});
        ASSERT_TRUE(launch.waitForFinished(60000)) << path.toStdString();
        EXPECT_EQ(launch.exitCode(), 0) << launch.readAll().toStdString();
    }

    QTemporaryDir home_;
    QProcessEnvironment environment_;
    QProcess running_;
    QByteArray output_;
};

TEST_F(X11CaptureProgramTest, CaptureUrlsRecordPauseResumeAndSaveAFullScreenTake)
{
    // A green window over part of the screen, which the movie must show.
    constexpr QRgb green = 0xff20c040;
    const QRect placed(200, 150, 400, 300);
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = testing_support::mapPlainWindow(connection, screen, placed, green);
    const auto closeWindow = qScopeGuard([&] {
        xcb_destroy_window(connection, window);
        xcb_disconnect(connection);
    });

    ASSERT_NO_FATAL_FAILURE(launch(QStringLiteral("record/start")));
    // The take grows once pictures come in.
    ASSERT_TRUE(testing_support::waitUntil([this] { return bytesUnder(inProgress()) > 0; }, 60s))
        << output_.toStdString();
    send(QStringLiteral("record/pause"));
    send(QStringLiteral("record/resume"));
    send(QStringLiteral("record/stop"));

    const QString saved = savedMovie();
    ASSERT_FALSE(saved.isEmpty()) << output_.toStdString();
    const QImage picture = programMoviePicture(saved);
    ASSERT_FALSE(picture.isNull()) << saved.toStdString();
    EXPECT_EQ(picture.size(), QSize(1280, 1024));
    const QRgb middle = picture.pixel(placed.center());
    EXPECT_LT(std::abs(qGreen(middle) - qGreen(green)) + std::abs(qRed(middle) - qRed(green)), 60)
        << std::hex << middle;
    EXPECT_FALSE(output_.contains("Recording failed")) << output_.toStdString();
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
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, published,
                        XCB_ATOM_PIXMAP, 32, 1, &picture);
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

    ASSERT_NO_FATAL_FAILURE(launch(QStringLiteral("record/start")));
    ASSERT_TRUE(testing_support::waitUntil([this] { return bytesUnder(inProgress()) > 0; }, 60s))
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
                if (programNear(screenPixel(connection, screen->root, probe), background))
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
        const qint64 written = bytesUnder(inProgress());
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return bytesUnder(inProgress()) > written; }, 60s))
            << output_.toStdString();
    }
    // Still on the screen when the take ends.
    for (const QPoint& probe : probes)
        EXPECT_FALSE(programNear(screenPixel(connection, screen->root, probe), background));
    send(QStringLiteral("record/stop"));

    const QString saved = savedMovie();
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
        if (programNear(picture.pixel(markerPlace.center()), marker))
            ++withMarker;
        for (const QPoint& probe : probes) {
            if (!programNear(picture.pixel(probe), background)) {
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

} // namespace
