// The capture program itself on a real X server: started in a home of its own, it takes the
// recording commands as capture URLs handed over by later launches (as the shell's capture link
// sends them), records a full-screen take, pauses, resumes and saves it into the recordings
// folder, which then shows what was on the screen but not the control bar standing over it.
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
#include <optional>
#include <xcb/xcb.h>

namespace {

using namespace std::chrono_literals;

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

// One pixel of the root window as the screen shows it.
QRgb programScreenPixel(xcb_connection_t* connection, xcb_window_t root, QPoint at)
{
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root,
                                          int16_t(at.x()), int16_t(at.y()), 1, 1, ~0u),
                            nullptr);
    if (!image)
        return 0;
    const uint8_t* bytes = xcb_get_image_data(image);
    const QRgb pixel = qRgb(bytes[2], bytes[1], bytes[0]);
    std::free(image);
    return pixel;
}

// Near enough to a colour to be it.
bool programNear(QRgb pixel, QRgb colour)
{
    return std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour)) +
               std::abs(qBlue(pixel) - qBlue(colour)) <
           60;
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
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {green & 0xffffff, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(placed.x()),
                      int16_t(placed.y()), uint16_t(placed.width()), uint16_t(placed.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, window);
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
    ASSERT_TRUE(testing_support::waitUntil([this] { return bytesUnder(inProgress()) > 0; }, 60s))
        << output_.toStdString();
    // The control bar stands over the band, centred: the first row up from the bottom where the
    // band's blue gives way to the bar.
    std::optional<QPoint> bar;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            for (int y = 1020; y > band.top(); y -= 2) {
                const QPoint probe(640, y);
                if (!programNear(programScreenPixel(connection, screen->root, probe), blue)) {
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

    QString saved;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const QStringList movies =
                QDir(moviesFolder()).entryList({QStringLiteral("*.mp4")}, QDir::Files);
            if (movies.size() != 1 || bytesUnder(inProgress()) != 0)
                return false;
            saved = QDir(moviesFolder()).filePath(movies.first());
            return true;
        },
        120s))
        << output_.toStdString();
    const QImage picture = programMoviePicture(saved);
    ASSERT_FALSE(picture.isNull()) << saved.toStdString();
    EXPECT_EQ(picture.size(), QSize(1280, 1024));
    const QRgb middle = picture.pixel(placed.center());
    EXPECT_LT(std::abs(qGreen(middle) - qGreen(green)) + std::abs(qRed(middle) - qRed(green)), 60)
        << std::hex << middle;
    // Where the bar stood, the take shows the band beneath it.
    EXPECT_TRUE(programNear(picture.pixel(*bar), blue)) << std::hex << picture.pixel(*bar);
    EXPECT_FALSE(output_.contains("Recording failed")) << output_.toStdString();
}

} // namespace
