/*
 * Grabs the player view and reads its pixels, then takes the whole editor window through loading,
 * open and failed. A fake player hands the view pictures of one flat colour, so colour alone tells
 * picture, bar and text apart. The window test loads packages through the model and waits on its
 * signals and state, because the filmstrip and the first preview picture arrive later than the
 * call that asks for them. The saved screenshots are not compared with anything.
 */
#include "editor/composition/recording_preview_engine.h"
#include "editor/editor_packages.h"
#include "editor/ui/fake_preview.h"
#include "editor/ui/recording_editor_window.h"
#include "editor/ui/recording_player_view.h"
#include "editor/ui/recording_transport_bar.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Opaque, because a pixel read back from a grab carries alpha 0xff and the tests compare the whole
// value.
constexpr QRgb pictureColour = 0xffd03020;

// One flat colour survives scaling unchanged, so a point inside the fitted picture can be compared
// exactly; only the picture's edge may blend.
QImage plainPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(pictureColour);
    return picture;
}

// Counts the view's paints.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The event still goes on to the widget; true would swallow it and nothing would be drawn.
        return false;
    }
};

void saveShot(QWidget& widget, const QString& name)
{
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    widget.grab().save(testing_support::buildPath(u"screenshots/%1.png").arg(name));
}

} // namespace

// A 16:9 picture in a 4:3 view fills its width with bars of the window above and below; a 4:3
// picture in a 16:9 view its height, bars at the sides; a resize refits it at once.
TEST(RecordingPlayerViewTest, ThePictureIsLetterboxedIntoTheView)
{
    // Declared before the view, so the player outlives it.
    editor_testing::FakePreviewPlayer player;
    RecordingPlayerView view(&player);
    const QRgb background = view.palette().color(QPalette::Window).rgb();
    view.resize(400, 300);
    player.show(plainPicture({160, 90}));
    // The scale is the smaller of 400 / 160 = 2.5 and 300 / 90 = 3.33, so 160 × 90 becomes 400 ×
    // 225 and leaves (300 - 225) / 2 = 37.5 above and below.
    EXPECT_EQ(view.pictureRect({160, 90}), QRectF(0, 37.5, 400, 225));
    QImage shown = view.grab().toImage();
    for (const QPoint inside : {QPoint(200, 150), QPoint(1, 40), QPoint(398, 259)})
        EXPECT_EQ(shown.pixel(inside), pictureColour) << inside.x() << "," << inside.y();
    // The picture covers y 37.5 to 262.5: rows 35 and 264 lie just outside, 40 and 259 just
    // inside, clear of the half-covered rows.
    for (const QPoint bar : {QPoint(200, 10), QPoint(200, 35), QPoint(200, 264), QPoint(5, 295)})
        EXPECT_EQ(shown.pixel(bar), background) << bar.x() << "," << bar.y();

    view.resize(640, 360);
    player.show(plainPicture({120, 90}));
    shown = view.grab().toImage();
    // Here the height decides: 360 / 90 = 4 is less than 640 / 120, so the picture is 480 wide and
    // runs from x 80 to 560.
    EXPECT_EQ(view.pictureRect({120, 90}), QRectF(80, 0, 480, 360));
    for (const QPoint inside : {QPoint(320, 180), QPoint(82, 2), QPoint(557, 357)})
        EXPECT_EQ(shown.pixel(inside), pictureColour) << inside.x() << "," << inside.y();
    for (const QPoint bar : {QPoint(40, 180), QPoint(78, 10), QPoint(562, 350)})
        EXPECT_EQ(shown.pixel(bar), background) << bar.x() << "," << bar.y();
}

TEST(RecordingPlayerViewTest, EachNewPictureIsDrawnAndNoPlayerShowsTheWindowAndTheProblem)
{
    RecordingPlayerView view;
    view.resize(320, 180);
    const QRgb background = view.palette().color(QPalette::Window).rgb();
    const QRgb text = view.palette().color(QPalette::WindowText).rgb();
    // Pixels of `colour`, or near it (the edges of letters are blended).
    const auto count = [](const QImage& image, QRgb colour, QRect within) {
        int found = 0;
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // A pixel counts when its three channel differences add up to less than 96: 30 off
                // in each gives 90 and counts, 32 in each gives 96 and doesn't.
                found += std::abs(qRed(pixel) - qRed(colour)) +
                             std::abs(qGreen(pixel) - qGreen(colour)) +
                             std::abs(qBlue(pixel) - qBlue(colour)) <
                         96;
            }
        return found;
    };
    QImage shown = view.grab().toImage();
    // Without a player or a problem each of the 57,600 pixels is background. That none counts as
    // text also shows the two colours to be further apart than the tolerance.
    EXPECT_EQ(count(shown, background, shown.rect()), 320 * 180);
    EXPECT_EQ(count(shown, text, shown.rect()), 0);
    view.setProblem(QStringLiteral("The preview couldn't be made."));
    shown = view.grab().toImage();
    EXPECT_GT(count(shown, text, shown.rect()), 20) << "the problem, in the text's colour";

    // With a picture the problem stands on a band at the bottom, the picture above it.
    editor_testing::FakePreviewPlayer player;
    view.setPlayer(&player);
    view.setProblem(std::nullopt);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Grabbing paints the view too and would be counted, so the wait for a paint comes before the
    // next grab, or the grab itself would satisfy it.
    PaintCounter paints(view);
    player.show(plainPicture({320, 180}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return paints.paints > 0; }))
        << "a new picture is drawn";
    EXPECT_EQ(view.grab().toImage().pixel(160, 90), pictureColour);
    view.setProblem(QStringLiteral("The preview couldn't be made."));
    shown = view.grab().toImage();
    EXPECT_EQ(shown.pixel(160, 20), pictureColour);
    EXPECT_GT(count(shown, text, QRect(0, 120, 320, 60)), 20);

    // A player that goes leaves the window's background.
    {
        // Destroyed at the end of this block while it is still the view's player, with a picture
        // shown.
        editor_testing::FakePreviewPlayer brief;
        view.setPlayer(&brief);
        brief.show(plainPicture({16, 9}));
    }
    // Cleared first, as the problem's letters would spoil the count of background pixels.
    view.setProblem(std::nullopt);
    EXPECT_EQ(view.player(), nullptr);
    shown = view.grab().toImage();
    EXPECT_EQ(count(shown, background, shown.rect()), 320 * 180);
}

class EditorViewTest : public testing_support::SimDesktopTest {};

// Offscreen pictures of the editor while it loads, once it shows a project and after a load
// that failed, saved to be looked at.
TEST_F(EditorViewTest, TheWindowWhileLoadingWithAProjectAndFailed)
{
    // The window plays through the composition's engine, as the editor's wiring installs it.
    const std::shared_ptr<const RecordingPreviewEngine> before = RecordingPreviewEngine::installed();
    RecordingPreviewEngine::install(std::make_shared<RecordingCompositionPreviewEngine>());
    // Declared before the windows, so it runs after both are destroyed, also when an ASSERT
    // returns early. Work still on the thread pool finishes before the former engine is put back.
    const auto restore = qScopeGuard([before] {
        QThreadPool::globalInstance()->waitForDone();
        RecordingPreviewEngine::install(before);
    });
    const QString package = editor_testing::makePackage(root(), "Shown", 3);
    RecordingEditorWindow window(std::make_unique<RecordingEditorModel>(package));
    window.resize(1120, 780);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* bar = window.findChild<RecordingTransportBar*>();
    auto* view = window.findChild<RecordingPlayerView*>();
    ASSERT_TRUE(bar && view);
    // Nothing has asked for the load yet, so the window stays in this state until load() below:
    // the bar in place but disabled, the view hidden.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_FALSE(view->isVisible());
    saveShot(window, QStringLiteral("editor_window_loading"));

    // Watching starts before the load, so a change signalled during it isn't missed.
    QSignalSpy pictures(&window.model(), &RecordingEditorModel::filmstripChanged);
    window.model().load();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return window.model().isLoaded() && pictures.count() > 0; }));
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_TRUE(view->isVisible());
    // The transport bar stands under the preview, as wide as the window's content.
    EXPECT_GE(bar->mapTo(&window, QPoint(0, 0)).y(),
              view->mapTo(&window, QPoint(0, view->height())).y());
    EXPECT_EQ(bar->timeLabel()->text(), QStringLiteral("0:00.0 / 0:03.0"));
    // Its first build shows the recording's first picture.
    ASSERT_TRUE(window.model().player());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !window.model().player()->picture().isNull(); }));
    saveShot(window, QStringLiteral("editor_window_open"));

    const QString damaged = editor_testing::makePackage(root(), "Damaged");
    QFile::remove(QDir(damaged).filePath("project.json"));
    RecordingEditorWindow failed(std::make_unique<RecordingEditorModel>(damaged));
    failed.resize(1120, 780);
    failed.show();
    failed.model().load();
    ASSERT_TRUE(testing_support::waitUntil([&] { return failed.model().problem().has_value(); }));
    auto* failedBar = failed.findChild<RecordingTransportBar*>();
    ASSERT_TRUE(failedBar);
    EXPECT_TRUE(failedBar->isVisible());
    EXPECT_FALSE(failedBar->isEnabled());
    EXPECT_FALSE(failed.findChild<RecordingPlayerView*>()->isVisible());
    saveShot(failed, QStringLiteral("editor_window_failed"));
}
