// Zooms on a take recorded on a real X server (Xvfb with openbox): the test clicks twice through
// XTest while the recorder logs the pointer, with zooms added around clicks; the editor opens
// the project with a zoom round each click, a zoom is added from the zoom row's header, trimmed
// on the row and aimed with the frame on the preview, and the export shows the zoomed pictures.
#include "editor/editor_packages.h"
#include "editor/export/recording_composition_export.h"
#include "editor/export/recording_exporter.h"
#include "editor/recording_editor_model.h"
#include "editor/recording_pointer_style.h"
#include "editor/tracks/zoom/recording_zoom_operations.h"
#include "editor/tracks/zoom/recording_zoom_plan.h"
#include "editor/tracks/zoom/ui/recording_zoom_editor.h"
#include "editor/tracks/zoom/ui/recording_zoom_frame_overlay.h"
#include "editor/tracks/zoom/ui/recording_zoom_track_view.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_window.h"
#include "editor/ui/recording_player_view.h"
#include "editor/ui/x11_pointer_take.h"
#include "media/media_time.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QImageReader>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using namespace std::chrono_literals;
namespace Ops = RecordingZoomOperations;

constexpr QSize zoomScreen{640, 480};
const QRect redSquare(300, 220, 60, 60);

bool isZoomRed(QRgb pixel)
{
    return qRed(pixel) > 170 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

// The smallest rectangle holding every red pixel (null without any).
QRect zoomRedBox(const QImage& picture)
{
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (isZoomRed(picture.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

int zoomRedPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += isZoomRed(picture.pixel(x, y)) ? 1 : 0;
    return count;
}

bool sameColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 60;
}

class X11ZoomTake : public testing_support::X11SessionTest {
protected:
    static void SetUpTestSuite() { startSession(zoomScreen); }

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
    void click(QPoint at)
    {
        fake(XCB_MOTION_NOTIFY, 0, at);
        wait(100ms);
        fake(XCB_BUTTON_PRESS, 1);
        wait(120ms);
        fake(XCB_BUTTON_RELEASE, 1);
    }

    // The exported pictures at output times `times` (one GIF export), kept to be looked at, with
    // the time each is shown from in `shownFrom`.
    std::vector<QImage> exportedFrames(const RecordingEditorModel& model, const std::vector<double>& times,
                                       const char* name, std::vector<double>* shownFrom = nullptr)
    {
        RecordingExportSettings settings;
        settings.format = RecordingExportSettings::Format::gif;
        settings.gifWidth = zoomScreen.width();
        std::optional<RecordingExportJob> job = RecordingCompositionExport::job(model, settings);
        EXPECT_TRUE(job);
        if (!job)
            return {};
        RecordingExporter exporter(std::move(*job));
        const QString out = QDir(folder_.path()).filePath(QString::fromLatin1(name) + ".gif");
        const auto failure = exporter.exportTo(out);
        EXPECT_FALSE(failure) << (failure ? failure->description().toStdString() : std::string());
        QImageReader reader(out);
        std::vector<QImage> frames;
        QImage frame;
        double at = 0;
        std::size_t next = 0;
        while (reader.canRead() && next < times.size()) {
            frame = reader.read();
            const double from = at;
            at += std::max(1, reader.nextImageDelay()) / 1000.0;
            while (next < times.size() && at > times[next]) {
                frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
                if (shownFrom)
                    shownFrom->push_back(from);
                QDir().mkpath(testing_support::buildPath(u"screenshots"));
                frame.save(QDir(testing_support::buildPath(u"screenshots")).filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(name)).arg(next)));
                ++next;
            }
        }
        return frames;
    }

    QTemporaryDir folder_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installed_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
};

TEST_F(X11ZoomTake, ClicksBringZoomsThatAreAddedTrimmedAimedAndExported)
{
    // A blue desktop, a green block in its top-left corner and a red square where the clicks go.
    const xcb_window_t ground = testing_support::mapPlainWindow(connection_, screen_, QRect(QPoint(), zoomScreen), 0x4070a0);
    const xcb_window_t green = testing_support::mapPlainWindow(connection_, screen_, QRect(40, 40, 80, 60), 0x30c050);
    const xcb_window_t red = testing_support::mapPlainWindow(connection_, screen_, redSquare, 0xe02020);
    const QPoint onRed = redSquare.center();
    const QPoint aside(520, 400);
    fake(XCB_MOTION_NOTIFY, 0, aside);

    const QString package = x11_pointer_take::record(
        session().display(), folder_.path(), zoomScreen,
        [&] {
            wait(900ms);
            click(onRed);
            wait(400ms);
            fake(XCB_MOTION_NOTIFY, 0, aside);
            wait(2200ms);
            click(onRed + QPoint(4, 4));
            wait(400ms);
            fake(XCB_MOTION_NOTIFY, 0, aside);
            wait(2800ms);
        },
        {.clickZooms = true});
    for (const xcb_window_t window : {red, green, ground})
        xcb_destroy_window(connection_, window);
    xcb_flush(connection_);
    ASSERT_FALSE(package.isEmpty());

    RecordingEditorController controller;
    controller.open(QUrl::fromLocalFile(package), false);
    RecordingEditorWindow* editor = controller.window(package);
    ASSERT_TRUE(editor);
    RecordingEditorModel& model = editor->model();
    ASSERT_TRUE(testing_support::waitUntil([&] { return model.isLoaded(); }, 60s));
    ASSERT_TRUE(model.hasPointerTrack());

    // A zoom round each click: from 0.6 s before it to 1 s after.
    const std::vector<double> presses = model.pressTimes();
    ASSERT_EQ(presses.size(), 2u);
    RecordingZooms zooms = Ops::track(model).zooms;
    ASSERT_EQ(zooms.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(zooms[i].start, presses[i] - 0.6, 1e-6);
        EXPECT_NEAR(zooms[i].end, presses[i] + 1.0, 1e-6);
        EXPECT_EQ(zooms[i].mode, RecordingZoom::Mode::followPointer);
    }
    const double length = model.cut().duration;
    ASSERT_GT(length, presses[1] + 2.0);

    // Added at the playhead from the row's header.
    QCoreApplication::processEvents();
    auto* header = editor->findChild<RecordingZoomTrackHeader*>();
    auto* row = editor->findChild<RecordingZoomTrackView*>();
    ASSERT_TRUE(header && row);
    model.seek(presses[1] + 1.2);
    QToolButton* add = nullptr;
    for (QToolButton* button : header->findChildren<QToolButton*>())
        if (button->toolTip() == QStringLiteral("Add a zoom at the playhead"))
            add = button;
    ASSERT_TRUE(add);
    add->click();
    zooms = Ops::track(model).zooms;
    ASSERT_EQ(zooms.size(), 3u);
    const QUuid added = zooms[2].id;
    EXPECT_NEAR(zooms[2].start, presses[1] + 1.2, 0.05);
    EXPECT_EQ(model.selected(RecordingEditorModel::Selection::zoom), added);

    // Trimmed: its start handle dragged 10 points right on the row.
    QCoreApplication::processEvents();
    const auto barOf = [&] {
        for (const RecordingZoomTrackView::Bar& bar : row->bars())
            if (bar.piece.zoom.id == added)
                return bar.rect;
        return QRectF();
    };
    const QRectF bar = barOf();
    ASSERT_FALSE(bar.isNull());
    const double startBefore = zooms[2].start;
    const QPoint handle(int(bar.left()) + 3, int(bar.center().y()));
    QTest::mousePress(row, Qt::LeftButton, {}, handle);
    QTest::mouseMove(row, handle + QPoint(5, 0));
    QTest::mouseMove(row, handle + QPoint(10, 0));
    QTest::mouseRelease(row, Qt::LeftButton, {}, handle + QPoint(10, 0));
    zooms = Ops::track(model).zooms;
    EXPECT_NEAR(zooms[2].start, startBefore + 10 / row->pps(), 1e-6);

    // Aimed: a click on its bar opens its popover, which makes it a fixed-point zoom; the frame
    // on the paused preview is dragged into the top-left corner.
    QTest::mouseClick(row, Qt::LeftButton, {}, barOf().center().toPoint());
    ASSERT_TRUE(testing_support::waitUntil([&] { return row->popover() != nullptr; }, 10s));
    auto* popover = row->popover()->findChild<RecordingZoomEditor*>();
    ASSERT_TRUE(popover);
    popover->modeButton(RecordingZoom::Mode::fixedPoint)->click();
    row->popover()->close();
    ASSERT_EQ(model.placingZoom(), added);
    auto* frame = editor->findChild<RecordingZoomFrameOverlay*>();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(testing_support::waitUntil([&] {
        QCoreApplication::processEvents();
        return frame->isVisible() && frame->layout().has_value();
    }, 10s));
    // The preview shows the whole recording under the frame.
    const auto previewShowsDesktop = [&] {
        return testing_support::waitUntil([&] {
            QCoreApplication::processEvents();
            auto* preview = editor->findChild<RecordingPlayerView*>();
            if (!preview)
                return false;
            const QImage shown = preview->grab().toImage();
            return sameColour(shown.pixel(shown.width() / 8, shown.height() / 2), 0xff4070a0) ||
                   sameColour(shown.pixel(shown.width() / 8, shown.height() / 2), qRgb(0x26, 0x43, 0x60));
        }, 30s);
    };
    EXPECT_TRUE(previewShowsDesktop());
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    editor->grab().save(QDir(testing_support::buildPath(u"screenshots")).filePath("zoom-editor-aiming.png"));
    const QPoint centre = frame->layout()->frame.center().toPoint();
    QTest::mousePress(frame, Qt::LeftButton, {}, centre);
    QTest::mouseMove(frame, centre + QPoint(-20, -20));
    QTest::mouseMove(frame, centre + QPoint(-400, -400));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, centre + QPoint(-400, -400));
    zooms = Ops::track(model).zooms;
    EXPECT_DOUBLE_EQ(zooms[2].x, 0.25);
    EXPECT_DOUBLE_EQ(zooms[2].y, 0.25);
    editor->grab().save(QDir(testing_support::buildPath(u"screenshots")).filePath("zoom-editor-aimed.png"));
    model.select(RecordingEditorModel::Selection::zoom, std::nullopt);

    // Exported: before the zooms, mid-way through the first one, and in the aimed one, where
    // the picture is the recording's top-left quarter at twice its size.
    const double aimedMiddle = (zooms[2].start + zooms[2].end) / 2;
    std::vector<double> shownFrom;
    const std::vector<QImage> frames =
        exportedFrames(model, {0.15, presses[0] + 0.2, aimedMiddle}, "zoom-export", &shownFrom);
    ASSERT_EQ(frames.size(), 3u);
    const int unzoomedRed = zoomRedPixels(frames[0]);
    EXPECT_GT(unzoomedRed, 2500);
    // Mid-way through the first zoom it is at its full amount (its ease-in ended 0.1 s before the
    // press), but the view follows the pointer with a dead zone and a spring from where the
    // pointer was as the ease-in ended: under load the recorded move onto the square may come
    // later than that, and the view still be gliding towards it, with part of the square outside.
    // The pointer is drawn over the square too, so its red pixels are no measure of its size:
    // the red's bounds are the square's part inside the view at the frame's time, at the view's
    // scale, to the two pixels that the scaling up blends at each edge.
    const std::optional<RecordingCanvasLayout> layout = model.canvasLayout();
    ASSERT_TRUE(layout && model.media() && model.project());
    const RecordingZoomPlanOf plan(
        Ops::track(model).zooms, layout->crop, QSizeF(model.project()->width, model.project()->height),
        model.media()->motion(RecordingPointerStyle::stored(model.previewEffects().pointer).cleaned().spring()));
    const QRectF view = plan.view(shownFrom[1]);
    EXPECT_NEAR(view.width(), zoomScreen.width() / 2.0, 1e-6) << "the red square at twice its size";
    const double scale = zoomScreen.width() / view.width();
    const QRectF inView = QRectF(redSquare) & view;
    const QRectF shown((inView.topLeft() - view.topLeft()) * scale, inView.size() * scale);
    const QRect box = zoomRedBox(frames[1]);
    const auto near = [](double a, double b) { return std::abs(a - b) <= 2.5; };
    EXPECT_TRUE(near(box.left(), shown.left()) && near(box.right() + 1, shown.right()) &&
                near(box.top(), shown.top()) && near(box.bottom() + 1, shown.bottom()))
        << "red in " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height()
        << ", the square's part in view at " << shown.x() << "," << shown.y() << " " << shown.width()
        << "x" << shown.height() << " (view at " << view.x() << "," << view.y() << ", frame from "
        << shownFrom[1] << " s)";
    int same = 0;
    int looked = 0;
    for (int y = 8; y < zoomScreen.height(); y += 16)
        for (int x = 8; x < zoomScreen.width(); x += 16) {
            ++looked;
            same += sameColour(frames[2].pixel(x, y), frames[0].pixel(x / 2, y / 2)) ? 1 : 0;
        }
    EXPECT_GT(same, looked * 9 / 10);
    controller.close(QUrl::fromLocalFile(package));
}

} // namespace
