// The redrawn pointer of a take recorded on a real X server (Xvfb with openbox): the test
// moves the pointer along a path and clicks through XTest while the recorder logs it; the
// editor opens the project, shows the pointer following the path with a ring at the click in
// its preview, and exports frames that show them too.
#include "editor/editor_packages.h"
#include "editor/export/recording_composition_export.h"
#include "editor/export/recording_exporter.h"
#include "editor/ui/x11_pointer_take.h"
#include "editor/recording_editor_model.h"
#include "media/media_time.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_window.h"
#include "editor/ui/recording_player_view.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using namespace std::chrono_literals;

constexpr QSize pointerScreen{640, 480};
constexpr QRgb windowColour = 0xff4070a0;
// The click's ring, drawn in a colour nothing else on the screen has.
const RecordingColour ringColour{1, 0, 1, 1};

bool isRing(QRgb pixel)
{
    return qRed(pixel) > 150 && qBlue(pixel) > 150 && qGreen(pixel) < 110;
}

int ringPixels(const QImage& picture, QRect within = {})
{
    if (within.isNull())
        within = picture.rect();
    int count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            count += picture.rect().contains(x, y) && isRing(picture.pixel(x, y)) ? 1 : 0;
    return count;
}

// Whether the picture differs from the window's colour near `at` (the cursor's picture lies
// right of and below its hot spot).
bool cursorNear(const QImage& picture, QPointF at)
{
    for (int dy = 1; dy <= 8; ++dy)
        for (int dx = 1; dx <= 6; ++dx) {
            const QPoint p(int(at.x()) + dx, int(at.y()) + dy);
            if (!picture.rect().contains(p))
                continue;
            const QRgb seen = picture.pixel(p);
            if (std::abs(qRed(seen) - qRed(windowColour)) + std::abs(qGreen(seen) - qGreen(windowColour)) +
                    std::abs(qBlue(seen) - qBlue(windowColour)) >
                120)
                return true;
        }
    return false;
}

class X11PointerTake : public testing_support::X11SessionTest {
protected:
    static void SetUpTestSuite() { startSession(pointerScreen); }

    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(folder_.isValid());
        desktop_ = std::make_unique<platform::SimDesktop>(folder_.path());
        platform_ = desktop_->makePlatform(platform::Bundle::main());
        installed_ = std::make_unique<platform::ScopedPlatform>(*platform_);
        connection_ = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    void TearDown() override
    {
        if (connection_)
            xcb_disconnect(connection_);
    }

    // Input as a person gives it, through XTest.
    void fake(uint8_t type, uint8_t detail, QPoint at = {})
    {
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, screen_->root, int16_t(at.x()),
                            int16_t(at.y()), XCB_NONE);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    static void wait(std::chrono::milliseconds span)
    {
        const double until = media::hostSeconds() + double(span.count()) / 1000;
        ASSERT_TRUE(testing_support::waitUntil([&] { return media::hostSeconds() >= until; }, span + 30s));
    }

    QString recordTake(const std::function<void()>& act)
    {
        return x11_pointer_take::record(session().display(), folder_.path(), pointerScreen, act);
    }

    // The exported GIF's picture at output time `time`, kept to be looked at as `name`.
    QImage exportedFrame(const RecordingEditorModel& model, double time, const char* name)
    {
        RecordingExportSettings settings;
        settings.format = RecordingExportSettings::Format::gif;
        settings.gifWidth = pointerScreen.width();
        std::optional<RecordingExportJob> job = RecordingCompositionExport::job(model, settings);
        EXPECT_TRUE(job);
        if (!job)
            return {};
        RecordingExporter exporter(std::move(*job));
        const QString out = QDir(folder_.path()).filePath(QString::fromLatin1(name) + ".gif");
        const auto failure = exporter.exportTo(out);
        EXPECT_FALSE(failure) << (failure ? failure->description().toStdString() : std::string());
        QImageReader reader(out);
        QImage frame;
        double at = 0;
        while (reader.canRead()) {
            frame = reader.read();
            at += std::max(1, reader.nextImageDelay()) / 1000.0;
            if (at > time)
                break;
        }
        QDir().mkpath(testing_support::buildPath(u"screenshots"));
        frame.save(QDir(testing_support::buildPath(u"screenshots")).filePath(QString::fromLatin1(name) + ".png"));
        return frame.convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir folder_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installed_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
};

TEST_F(X11PointerTake, TheEditorRedrawsTheRecordedPointerAlongItsPathWithItsClick)
{
    const QRect placed(20, 20, 600, 440);
    const xcb_window_t window = testing_support::mapPlainWindow(connection_, screen_, placed, windowColour);
    const QPoint from(120, 140), to(480, 320), clicked(300, 230);
    fake(XCB_MOTION_NOTIFY, 0, from);

    const QString package = recordTake([&] {
        wait(600ms);
        // Along the path in twenty steps, a click half-way held for a fifth of a second.
        for (int i = 1; i <= 20; ++i) {
            fake(XCB_MOTION_NOTIFY, 0, from + (to - from) * i / 20);
            wait(60ms);
            if (i == 10) {
                fake(XCB_MOTION_NOTIFY, 0, clicked);
                wait(100ms);
                fake(XCB_BUTTON_PRESS, 1);
                wait(200ms);
                fake(XCB_BUTTON_RELEASE, 1);
            }
        }
        wait(1500ms);
    });
    xcb_destroy_window(connection_, window);
    xcb_flush(connection_);
    ASSERT_FALSE(package.isEmpty());

    // The editor as the program opens it, its pointer tab at the front with a magenta ring.
    RecordingEditorController controller;
    controller.open(QUrl::fromLocalFile(package), false);
    RecordingEditorWindow* editor = controller.window(package);
    ASSERT_TRUE(editor);
    RecordingEditorModel& model = editor->model();
    ASSERT_TRUE(testing_support::waitUntil([&] { return model.isLoaded(); }, 60s));
    ASSERT_TRUE(model.hasPointerTrack());
    ASSERT_EQ(model.pressTimes().size(), 1u);
    const double press = model.pressTimes().front();
    model.setSidebar(RecordingEditorSidebar::pointer);
    model.changePointer(false, [](RecordingPointerStyle& style) {
        style.clickEffect = RecordingPointerStyle::ClickEffect::ring;
        style.clickColour = ringColour;
        style.smoothing = RecordingPointerStyle::Smoothing::precise;
    });

    // The preview at the click: the ring round where it was. (The panel's colour well shows the
    // ring's colour too; only the preview is looked at.)
    const double ringTime = press + 0.15;
    model.seek(ringTime);
    RecordingPlayerView* preview = nullptr;
    const auto previewShows = [&](const std::function<bool(const QImage&)>& seen) {
        return testing_support::waitUntil(
            [&] {
                QCoreApplication::processEvents();
                preview = editor->findChild<RecordingPlayerView*>();
                return preview && seen(preview->grab().toImage());
            },
            60s);
    };
    EXPECT_TRUE(previewShows([](const QImage& shown) { return ringPixels(shown) > 20; }));
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    editor->grab().save(QDir(testing_support::buildPath(u"screenshots")).filePath("pointer-editor-click.png"));

    // Exported: the ring round the click, and the cursor at the places of the path.
    const QImage atClick = exportedFrame(model, ringTime, "pointer-export-click");
    ASSERT_EQ(atClick.size(), pointerScreen);
    EXPECT_GT(ringPixels(atClick, QRect(clicked - QPoint(40, 40), QSize(80, 80))), 40);
    EXPECT_EQ(ringPixels(atClick, QRect(0, 0, 200, 480)), 0);
    EXPECT_TRUE(cursorNear(atClick, clicked));

    const double end = model.cut().duration - 0.2;
    const QImage atEnd = exportedFrame(model, end, "pointer-export-end");
    EXPECT_TRUE(cursorNear(atEnd, to));
    EXPECT_FALSE(cursorNear(atEnd, from));
    EXPECT_EQ(ringPixels(atEnd), 0);
    model.seek(end);
    EXPECT_TRUE(previewShows([](const QImage& shown) { return ringPixels(shown) == 0; }));
    editor->grab().save(QDir(testing_support::buildPath(u"screenshots")).filePath("pointer-editor-end.png"));
    controller.close(QUrl::fromLocalFile(package));
}

} // namespace
