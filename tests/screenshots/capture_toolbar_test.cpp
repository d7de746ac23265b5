// The capture kinds, the overlay's toolbar, and offscreen pictures of the overlay with a
// selection and its toolbar in each kind.
#include "screenshots/capture_kind.h"
#include "screenshots/capture_overlay_window.h"
#include "screenshots/capture_toolbar.h"
#include "support/test_paths.h"

#include <QDir>
#include <QPainter>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Checks the capture kinds from their table up to the painted overlay. The table's order and texts
// come first, then a toolbar is clicked through with callbacks that record what it reports, and
// last a controller sets the mode for a real overlay that is rendered into an image without being
// shown. The overlay test drives the model in the order a mouse would, hover, press, drag, and
// then reads single pixels to tell dimmed desktop from the chosen part.
TEST(CaptureKindTest, RawValuesTitlesAndSymbolsInToolbarOrder)
{
    struct Case {
        CaptureKind kind;
        const char* raw;
        const char* title;
        const char* symbol;
    };
    const Case cases[] = {
        {CaptureKind::region, "region", "Rectangle", "rectangle.dashed"},
        {CaptureKind::window, "window", "Window", "macwindow"},
        {CaptureKind::fullScreen, "fullScreen", "Full screen", "display"},
        {CaptureKind::scrolling, "scrolling", "Scrolling", "arrow.up.and.down.text.horizontal"},
    };
    // Has to stop the test on a mismatch, because the loop uses one index for both arrays.
    ASSERT_EQ(std::size(cases), CaptureKinds::all.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(CaptureKinds::all[i], c.kind);
        EXPECT_EQ(CaptureKinds::rawValue(c.kind), QLatin1String(c.raw));
        EXPECT_EQ(CaptureKinds::fromRawValue(QLatin1String(c.raw)), c.kind);
        EXPECT_EQ(CaptureKinds::title(c.kind), QLatin1String(c.title));
        EXPECT_EQ(CaptureKinds::symbol(c.kind), QLatin1String(c.symbol));
    }
    // A raw value matches whole and exactly: another case, a leading space or an extra letter
    // gives no kind.
    for (const char* other : {"Region", "fullscreen", "", " region", "regions"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(CaptureKinds::fromRawValue(QLatin1String(other)));
    }
}

TEST(CaptureToolbarTest, OneTintedButtonPerKindThenCancel)
{
    // The callbacks hold references to these two, so they are declared before the bar and outlive
    // it.
    std::vector<CaptureKind> chosen;
    int cancels = 0;
    CaptureToolbar bar(
        CaptureKind::window, [&chosen](CaptureKind kind) { chosen.push_back(kind); },
        [&cancels] { ++cancels; });
    const QList<QToolButton*> buttons = bar.findChildren<QToolButton*>();
    // Four kinds and the cancel button.
    ASSERT_EQ(buttons.size(), 5);
    for (const CaptureKind kind : CaptureKinds::all) {
        SCOPED_TRACE(CaptureKinds::rawValue(kind).toStdString());
        ASSERT_TRUE(bar.button(kind));
        EXPECT_EQ(bar.button(kind)->isChecked(), kind == CaptureKind::window);
        EXPECT_EQ(bar.button(kind)->toolTip(), CaptureKinds::title(kind));
    }
    EXPECT_EQ(bar.cancelButton()->toolTip(), QStringLiteral("Cancel (Esc)"));
    bar.button(CaptureKind::scrolling)->click();
    EXPECT_EQ(chosen, std::vector<CaptureKind>{CaptureKind::scrolling});
    EXPECT_EQ(bar.mode(), CaptureKind::scrolling);
    EXPECT_TRUE(bar.button(CaptureKind::scrolling)->isChecked());
    EXPECT_FALSE(bar.button(CaptureKind::window)->isChecked());
    // A click on the chosen kind keeps it chosen.
    bar.button(CaptureKind::scrolling)->click();
    EXPECT_TRUE(bar.button(CaptureKind::scrolling)->isChecked());
    bar.cancelButton()->click();
    EXPECT_EQ(cancels, 1);
    // Another bar's choice comes through the controller.
    bar.setMode(CaptureKind::region);
    // Setting the mode from code moves the check mark just as a click does, clearing the button
    // that had it.
    EXPECT_TRUE(bar.button(CaptureKind::region)->isChecked());
    EXPECT_FALSE(bar.button(CaptureKind::scrolling)->isChecked());
}

// A desktop to freeze: a blue background with two windows.
QImage frozenDesktop(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    QPainter painter(&picture);
    // These rectangles must stay equal to the window frames given to the overlay below, since the
    // test expects each window's colour inside its frame.
    painter.fillRect(120, 140, 520, 360, QColor(240, 240, 240));
    painter.fillRect(120, 140, 520, 30, QColor(200, 200, 205));
    painter.fillRect(700, 260, 380, 400, QColor(230, 120, 60));
    return picture;
}

TEST(CaptureOverlayTest, OffscreenPicturesOfTheOverlayInEachKind)
{
    const QSize size(1280, 800);
    // At scale 1 a point is a pixel, so the same coordinates serve the picture, the model and the
    // rendered shot.
    OverlaySetup setup;
    setup.screen.frame = QRectF(QPointF(0, 0), QSizeF(size));
    setup.screen.scale = 1;
    setup.globalFrame = setup.screen.frame;
    setup.picture = frozenDesktop(size);
    setup.windows = {{7, QRectF(700, 260, 380, 400)}, {8, QRectF(120, 140, 520, 360)}};
    CaptureController::Context context;
    context.prefs = [] { return CapturePrefs(); };
    // The setup is captured by value, so the controller's copy does not depend on later changes to
    // the local one.
    context.screens = [setup] { return QList<platform::Display>{setup.screen}; };
    CaptureController controller(context);
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // Made up front because saving an image does not create missing folders.
    folder.mkpath(QStringLiteral("."));
    for (const CaptureKind kind : CaptureKinds::all) {
        SCOPED_TRACE(CaptureKinds::rawValue(kind).toStdString());
        // The mode is set before the overlay is built, and its new toolbar has to start out in it.
        controller.setMode(kind);
        CaptureOverlayWindow overlay(&controller, setup, nullptr);
        EXPECT_EQ(overlay.toolbar()->mode(), kind);
        // Centred across the width: (1280 - 500) / 2 puts the left edge at 390.
        EXPECT_EQ(overlay.toolbar()->geometry(), QRect((size.width() - 500) / 2, 36, 500, 54));
        OverlayModel& model = overlay.model();
        // The hover point lies in the orange window, x 700 to 1080 and y 260 to 660, which the
        // window kind then picks.
        model.hover({800, 400});
        model.press({200, 300});
        // The second argument is the distance from the press: 560 - 200 and 540 - 300. The
        // rectangle covers x 200 to 560 and y 300 to 540, so the sample at (300, 480) falls inside
        // both it and the light window.
        model.drag({560, 540}, {360, 240}, kind);
        QImage shot(size, QImage::Format_ARGB32_Premultiplied);
        overlay.render(&shot);
        // Outside the choice the desktop is dimmed; inside the chosen part it shows as it is.
        const QPoint inside = kind == CaptureKind::window ? QPoint(900, 600) : QPoint(300, 480);
        const QRgb undimmed =
            kind == CaptureKind::window ? QColor(230, 120, 60).rgb() : QColor(240, 240, 240).rgb();
        // The full screen is itself the choice, so even this corner of bare background keeps its
        // colour.
        if (kind == CaptureKind::fullScreen) {
            EXPECT_EQ(shot.pixel(40, 700), QColor(40, 90, 160).rgb());
        } else {
            // The background's blue is 160, so dimming must bring it below 112.
            EXPECT_LT(qBlue(shot.pixel(40, 700)), 160 * 0.7);
            EXPECT_EQ(shot.pixel(inside), undimmed);
        }
        EXPECT_TRUE(shot.save(folder.filePath(
            QStringLiteral("captureOverlay-%1.png").arg(CaptureKinds::rawValue(kind)))));
    }
}

} // namespace
