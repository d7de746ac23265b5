// The canvas behind an edited recording on a real X server: the desktop's picture is the pixmap a
// background setter published on the root window, and an exported movie shows each backdrop
// (a colour, a gradient, a picture and the wallpaper) round the recording.
#include "editor/editor_packages.h"
#include "editor/export/x11_editor_test.h"
#include "editor/export/recording_composition_export.h"
#include "editor/export/recording_exporter.h"
#include "editor/recording_editor_model.h"
#include "platform/linux/x11_screen_capture.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace {

using Background = RecordingCanvas::Background;

// Red, green, blue and yellow quarters, as 0xRRGGBB.
constexpr quint32 quarters[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00};

class X11Canvas : public editor_testing::X11EditorTest<640, 480> {
protected:
    // Publishes a pixmap of the four quarters as the desktop's picture, as a background setter
    // does, and keeps it after this connection ends.
    void publishWallpaper()
    {
        const uint16_t w = screen_->width_in_pixels, h = screen_->height_in_pixels;
        const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, screen_->root_depth, pixmap, screen_->root, w, h);
        const xcb_gcontext_t brush = xcb_generate_id(connection_);
        xcb_create_gc(connection_, brush, pixmap, 0, nullptr);
        for (int i = 0; i < 4; ++i) {
            const uint32_t colour[] = {quarters[i]};
            xcb_change_gc(connection_, brush, XCB_GC_FOREGROUND, colour);
            const xcb_rectangle_t part{int16_t(i % 2 ? w / 2 : 0), int16_t(i / 2 ? h / 2 : 0), uint16_t(w / 2),
                                       uint16_t(h / 2)};
            xcb_poly_fill_rectangle(connection_, pixmap, brush, 1, &part);
        }
        const char name[] = "_XROOTPMAP_ID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        ASSERT_TRUE(atom);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, screen_->root, atom->atom, XCB_ATOM_PIXMAP, 32, 1,
                            &pixmap);
        std::free(atom);
        xcb_set_close_down_mode(connection_, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    // The first picture of the project exported as a GIF, kept to be looked at as `name`.
    QImage exportedFrame(const RecordingEditorModel& model, const char* name)
    {
        return exportedGif(model, QString::fromLatin1(name), 480, QStringLiteral("canvas-"));
    }

};

// Within `tolerance` in each channel: the GIF's palette rounds colours.
::testing::AssertionResult near(QRgb got, quint32 expected, int tolerance = 40)
{
    const int r = int(expected >> 16 & 0xff), g = int(expected >> 8 & 0xff), b = int(expected & 0xff);
    if (std::abs(qRed(got) - r) <= tolerance && std::abs(qGreen(got) - g) <= tolerance &&
        std::abs(qBlue(got) - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << QString::number(got & 0xffffff, 16).toStdString() << " is not near "
                                         << QString::number(expected, 16).toStdString();
}

TEST_F(X11Canvas, EachBackdropShowsRoundTheExportedRecording)
{
    const QString package = editor_testing::makePackage(folder_.path(), "Backdrops", 1);
    RecordingEditorModel model(package);
    QSignalSpy ended(&model, &RecordingEditorModel::loadEnded);
    model.load();
    ASSERT_TRUE(testing_support::waitUntil([&] { return ended.count() > 0; }));
    ASSERT_TRUE(model.isLoaded());

    // A colour: the first choice brings padding, corners and a shadow.
    model.changeCanvas(false, [](RecordingCanvas& c) {
        c.colour = {1, 0.5, 0, 1};
        c.choose(Background::colour);
    });
    QImage frame = exportedFrame(model, "colour");
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(near(frame.pixel(2, 2), 0xff8000));
    EXPECT_FALSE(near(frame.pixel(frame.width() / 2, frame.height() / 2), 0xff8000));

    // A gradient from its first colour at the top left to its second at the bottom right.
    model.changeCanvas(false, [](RecordingCanvas& c) {
        c.gradient = {{0, 0, 1, 1}, {1, 1, 0, 1}, 315};
        c.choose(Background::gradient);
    });
    frame = exportedFrame(model, "gradient");
    EXPECT_TRUE(near(frame.pixel(1, 1), 0x0000ff, 60));
    EXPECT_TRUE(near(frame.pixel(frame.width() - 2, frame.height() - 2), 0xffff00, 60));

    // A picture of the user's, copied into the package.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0xa0, 0x40));
    const QString chosen = QDir(folder_.path()).filePath("holiday.jpg");
    ASSERT_TRUE(QImageWriter(chosen).write(picture));
    model.useBackgroundImage(chosen);
    RecordingEditorFiles::saveQueue().drain();
    ASSERT_TRUE(testing_support::waitUntil([&] { return model.canvas().background == Background::image; }));
    frame = exportedFrame(model, "picture");
    EXPECT_TRUE(near(frame.pixel(2, 2), 0x20a040));

    // The wallpaper the desktop shows.
    publishWallpaper();
    platform::X11ScreenCapture screens(session()->display());
    model.setWallpaperNow([&screens] { return screens.desktopPicture(); });
    model.useWallpaper();
    RecordingEditorFiles::saveQueue().drain();
    ASSERT_TRUE(testing_support::waitUntil([&] { return model.canvas().background == Background::wallpaper; }));
    const QImage copied(QDir(package).filePath(*model.canvas().wallpaperFile));
    EXPECT_EQ(copied.size(), QSize(640, 480));
    frame = exportedFrame(model, "wallpaper");
    const int w = frame.width(), h = frame.height();
    EXPECT_TRUE(near(frame.pixel(2, 2), quarters[0]));
    EXPECT_TRUE(near(frame.pixel(w - 3, 2), quarters[1]));
    EXPECT_TRUE(near(frame.pixel(2, h - 3), quarters[2]));
    EXPECT_TRUE(near(frame.pixel(w - 3, h - 3), quarters[3]));
}

} // namespace
