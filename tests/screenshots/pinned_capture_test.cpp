// Pinned pictures: the fit on a screen, the place, the wheel's resizing and its limits; the
// panel's menu, opacity, keys and closing; a picture of a pin to look at.
#include "screenshots/pinned_capture.h"
#include "support/test_paths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

TEST(PinnedCaptureTest, APictureFitsItsPointSizeWithinSixtyPercentOfTheScreen)
{
    struct Case {
        const char* name;
        QSize pixels;
        double scale;
        QSizeF expected;
    };
    const QRectF visible(0, 25, 1440, 875);
    // The pixels are first divided by the screen's scale, then shrunk by one factor to fit 864 by
    // 525, 60 % of the visible area. 1200 by 800 at 1x is limited by its height: 525 / 800 * 1200
    // = 787.5. 3000 by 300 is limited by its width: 864 / 3000 * 300 = 86.4. Nothing is enlarged,
    // and an empty picture must come out as zero by zero rather than divide by its side.
    const Case cases[] = {
        {"its point size on a 2x screen", {1200, 800}, 2, {600, 400}},
        {"60 % of the visible height on a 1x screen", {1200, 800}, 1, {787.5, 525}},
        {"60 % of the visible width", {3000, 300}, 1, {864, 86.4}},
        {"a small picture stays small", {100, 50}, 1, {100, 50}},
        {"an empty picture", {0, 0}, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSizeF size = PinnedGeometry::fit(c.pixels, c.scale, visible);
        EXPECT_DOUBLE_EQ(size.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(size.height(), c.expected.height());
    }
}

TEST(PinnedCaptureTest, APinIsCentredOnItsWindowElseOnTheScreen)
{
    const QRectF visible(0, 25, 1440, 875);
    // The visible area's centre is (720, 462.5), as it starts at y 25; half the pin's size is
    // taken off it.
    EXPECT_EQ(PinnedGeometry::placed({600, 400}, std::nullopt, visible),
              QRectF(420, 262.5, 600, 400));
    // The window's centre is (200, 150), so a pin larger than the window starts at negative
    // coordinates. It is not moved back onto the screen.
    EXPECT_EQ(PinnedGeometry::placed({600, 400}, QRectF(100, 100, 200, 100), visible),
              QRectF(-100, -50, 600, 400));
}

TEST(PinnedCaptureTest, TheWheelResizesWithinItsLimitsAroundTheCentre)
{
    struct Case {
        const char* name;
        double width;
        double delta;
        bool precise;
        double expected;
    };
    // The change is a share of the width: one line is 5 %, so 400 becomes 420, and 20 trackpad
    // pixels are 10 %, giving 440. The last two rows would pass a limit and stop at it.
    const Case cases[] = {
        {"one wheel line", 400, 1, false, 420},
        {"one line back", 400, -1, false, 380},
        {"trackpad pixels", 400, 20, true, 440},
        {"never below 80", 90, -10, false, 80},
        {"never above 4,000", 3900, 10, false, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF frame(100, 100, c.width, c.width / 2);
        // The last argument is the picture's width over its height. The height is derived from the
        // new width, so the shape also holds when a limit cuts the width.
        const QRectF result =
            PinnedGeometry::resized(frame, PinnedGeometry::wheelChange(c.delta, c.precise), 2);
        EXPECT_DOUBLE_EQ(result.width(), c.expected);
        EXPECT_DOUBLE_EQ(result.height(), c.expected / 2);
        // Growing around the centre moves the top left corner by half the change: from 400 to 420
        // points it goes 10 to the left and 5 up.
        EXPECT_EQ(result.center(), frame.center());
    }
}

// Its size of 480 by 320 is what the copy test expects back, so the two must change together.
// Drawing the text needs the application object, as fonts do.
QImage samplePicture()
{
    QImage picture(480, 320, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(40, 90, 160));
    QPainter painter(&picture);
    painter.fillRect(QRect(30, 30, 200, 120), QColor(250, 200, 60));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    painter.drawText(QRect(0, 180, 480, 100), Qt::AlignCenter, QStringLiteral("Pinned picture"));
    return picture;
}

// Records what a pin asks of its surroundings. The callbacks hold this, so a rig must outlive its
// pin; the tests declare it first and close the pin before it goes.
struct PinRig {
    QStringList copies;
    QStringList saves;
    QStringList toasts;
    QList<quint32> everyDesktop;
    PinnedCapture::Context context()
    {
        // Filled by position: copy, save, toast, every desktop. The first two take the same
        // argument, so swapping them would still compile.
        return {[this](const QImage& picture) {
                    copies << QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
                },
                [this](const QImage&) { saves << QStringLiteral("save"); },
                [this](const QString& message) { toasts << message; },
                [this](quint32 window) { everyDesktop << window; }};
    }
};

// Separators appear as a dash, so a title's index here is also its index in actions(). Close is
// therefore 4, not 3.
QStringList titles(QMenu& menu)
{
    QStringList result;
    for (QAction* action : menu.actions())
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

TEST(PinnedCaptureTest, TheMenuCopiesSavesDimsAndCloses)
{
    PinRig rig;
    PinnedCapture* pin = PinnedCapture::pin(samplePicture(), nullptr, rig.context());
    ASSERT_EQ(PinnedCapture::openPins().size(), 1u);
    EXPECT_TRUE(pin->panel()->isVisible());
    EXPECT_TRUE(pin->panel()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(pin->panel()->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Its window is kept on every desktop.
    EXPECT_EQ(rig.everyDesktop, QList<quint32>{quint32(pin->panel()->winId())});

    auto menu = pin->menu();
    EXPECT_EQ(titles(*menu), (QStringList{"Copy", "Save…", "Semi-transparent", "-", "Close"}));
    menu->actions().at(2)->trigger();
    // 0.5 falls between two steps of 255: 127 / 255 is 0.498 and 128 / 255 is 0.502, hence the
    // tolerance.
    EXPECT_NEAR(pin->panel()->windowOpacity(), 0.5, 0.01); // held in 8 bits
    // The menu is asked for again because its third title depends on the opacity at the time it is
    // built.
    menu = pin->menu();
    EXPECT_EQ(menu->actions().at(2)->text(), QStringLiteral("Normal opacity"));
    menu->actions().at(2)->trigger();
    EXPECT_DOUBLE_EQ(pin->panel()->windowOpacity(), 1.0);

    menu->actions().at(0)->trigger();
    // The picture is handed over at its full pixel size, whatever size the panel shows it at.
    EXPECT_EQ(rig.copies, QStringList{"480x320"});
    EXPECT_EQ(rig.toasts, QStringList{"Screenshot copied"});
    menu->actions().at(1)->trigger();
    EXPECT_EQ(rig.saves.size(), 1);
    menu->actions().at(4)->trigger();
    // The pin leaves the list as soon as it closes, before any deferred deletion has run.
    EXPECT_TRUE(PinnedCapture::openPins().empty());
    // No event loop runs in the test, so queued deletions are carried out here, while the rig that
    // the pin's callbacks point to still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(PinnedCaptureTest, KeysCopyAndCloseAndTheWheelResizes)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int copies;
        bool closes;
    };
    // Esc closes with Shift held too, but copying wants exactly Ctrl: one more modifier or none
    // does nothing.
    const Case cases[] = {
        {"Esc closes", Qt::Key_Escape, Qt::NoModifier, 0, true},
        {"Shift+Esc closes too", Qt::Key_Escape, Qt::ShiftModifier, 0, true},
        {"Ctrl+W closes", Qt::Key_W, Qt::ControlModifier, 0, true},
        {"Ctrl+C copies", Qt::Key_C, Qt::ControlModifier, 1, false},
        {"Ctrl+Shift+C does nothing", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, 0, false},
        {"C alone does nothing", Qt::Key_C, Qt::NoModifier, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinRig rig;
        PinnedCapture* pin = PinnedCapture::pin(samplePicture(), nullptr, rig.context());
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        // sendEvent delivers before it returns, so the effects can be checked on the next line.
        QApplication::sendEvent(pin->panel(), &press);
        EXPECT_EQ(rig.copies.size(), c.copies);
        // openPins is shared by all pins, so this holds only if the round before left none open.
        EXPECT_EQ(PinnedCapture::openPins().empty(), c.closes);
        // A pin that its key has closed must not be touched again; one that is still open is
        // closed here so that the next round starts with an empty list.
        if (!c.closes)
            pin->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PinRig rig;
    PinnedCapture* pin = PinnedCapture::pin(samplePicture(), nullptr, rig.context());
    const int width = pin->panel()->width();
    // An angle of 120 is one notch of a mouse wheel. The pixel delta is empty, so it counts as a
    // line and not as trackpad movement.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pin->panel(), &wheel);
    // A widget's width is a whole number, so the 5 % may be off by a fraction.
    EXPECT_NEAR(pin->panel()->width(), width * 1.05, 1);
    pin->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Leaves a picture for a person to look at. What it checks itself is that the file could be
// written, not how the pin looks.
TEST(PinnedCaptureTest, PinnedPicture)
{
    PinRig rig;
    PinnedCapture* pin = PinnedCapture::pin(samplePicture(), nullptr, rig.context());
    // 40 more each way leaves a grey border of 20 around the pin, which is drawn at (20, 20).
    QImage shown(pin->panel()->size() + QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    shown.fill(QColor(70, 70, 70));
    {
        // The inner block ends the painter before the picture is saved.
        QPainter painter(&shown);
        painter.drawImage(20, 20, pin->panel()->grab().toImage());
    }
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // Makes the folder itself, with its parents; saving into a missing folder would fail.
    folder.mkpath(QStringLiteral("."));
    EXPECT_TRUE(shown.save(folder.filePath(QStringLiteral("pinned-picture.png"))));
    pin->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
