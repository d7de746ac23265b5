// The toast: its card's heights and resting place above the taskbar, its timers on the manual
// clock, a newer notice against an older one's exit, the click, the close button and the swipe;
// offscreen pictures of its cards to look at.
#include "core/capture_toast.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_windows.h"
#include "screenshots/toast_geometry.h"
#include "screenshots/toast_panel.h"
#include "settings/bar_prefs.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(ToastGeometryTest, CardHeightFollowsThePicture)
{
    struct Case {
        QSize picture;
        double height;
    };
    const Case cases[] = {
        {{}, 70},           // no picture
        {{0, 300}, 70},     // a picture without width
        {{1000, 100}, 132}, // short: held at 90 pt of picture
        {{100, 1000}, 282}, // tall: held at 240 pt
        {{400, 200}, 204},  // 162 pt of picture
        {{324, 90}, 132},   // exactly the shortest
        {{324, 240}, 282},  // exactly the tallest
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ToastGeometry::cardHeight(c.picture), c.height)
            << c.picture.width() << " x " << c.picture.height();
}

TEST(ToastGeometryTest, CardRestsAboveTheTaskbarAtTheRightEdge)
{
    struct Case {
        bool enabled;
        double height;
        double iconSize;
        bool floating;
        double clearance;
    };
    const Case cases[] = {
        {true, 40, 32, true, 62},  // the icons with their room, and the float
        {true, 60, 32, false, 60}, // the bar's own thickness
        {true, 48, 28, false, 48}, // the defaults
        {false, 60, 32, true, 0},  // no taskbar
    };
    const QRectF screen(0, 0, 1440, 900);
    for (const Case& c : cases) {
        BarPrefs bar;
        bar.enabled = c.enabled;
        bar.height = c.height;
        bar.iconSize = c.iconSize;
        bar.floating = c.floating;
        const double clearance = ToastGeometry::taskbarClearance(bar);
        EXPECT_DOUBLE_EQ(clearance, c.clearance);
        const QRectF frame = ToastGeometry::shownFrame(screen, 70, clearance);
        // The card's bottom edge stands the clearance and 16 pt above the screen's.
        EXPECT_DOUBLE_EQ(screen.bottom() - frame.bottom(), c.clearance + 16);
        EXPECT_DOUBLE_EQ(frame.right(), screen.right() - 16);
        EXPECT_DOUBLE_EQ(frame.width(), 340);
    }
}

// A panel on the simulated desktop: its screens, its manual clock, a taskbar set by the test.
class ToastPanelTest : public testing_support::SimDesktopTest {
protected:
    ToastPanelTest()
    {
        bar_.enabled = true;
        bar_.height = 40;
        bar_.iconSize = 32;
        bar_.floating = true;
        panel_ = std::make_unique<ToastPanel>(ToastPanel::Context{
            .scheduler = &platform().scheduler(),
            .displays = &desktop().displays(),
            .taskbar = [this] { return bar_; },
            .keepOutOfRecordings = [this](const QWindow* window) { keptOut_.append(window); },
        });
    }

    // Waits for every slide to end, an older one left running too.
    bool settle()
    {
        return testing_support::waitUntil([this] {
            if (panel_->isAnimating())
                return false;
            for (const QAbstractAnimation* animation :
                 panel_->findChildren<QAbstractAnimation*>())
                if (animation->state() == QAbstractAnimation::Running)
                    return false;
            return true;
        });
    }
    void hover(bool inside)
    {
        if (inside) {
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            QCoreApplication::sendEvent(panel_.get(), &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(panel_.get(), &leave);
        }
    }
    void clickCard()
    {
        const QPointF point(30, 30);
        QMouseEvent press(QEvent::MouseButtonPress, point, panel_->mapToGlobal(point),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, point, panel_->mapToGlobal(point),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel_.get(), &press);
        QCoreApplication::sendEvent(panel_.get(), &release);
    }
    bool resting() const
    {
        return panel_->isVisible() && panel_->geometry() == panel_->shownFrame().toRect();
    }

    BarPrefs bar_;
    QList<const QWindow*> keptOut_;
    std::unique_ptr<ToastPanel> panel_;
};

TEST_F(ToastPanelTest, ShowsOnTheMainScreenAboveTheBarAndKeepsOutOfRecordings)
{
    platform::Display left;
    left.frame = QRectF(-1920, 0, 1920, 1080);
    left.number = 2;
    platform::Display primary;
    primary.frame = QRectF(0, 0, 1440, 900);
    primary.number = 1;
    // The main screen is the second one listed, to the left of the primary.
    desktop().displays().setScreens({primary, left}, 1);
    panel_->present({QImage(400, 200, QImage::Format_RGB32), "Saved", "Screenshot", {}});
    ASSERT_TRUE(settle());
    // Taskbar height 40, icons 32, floating: 62 pt, and 16 more.
    EXPECT_EQ(panel_->geometry(), QRect(-1920 + 1920 - 356, 900 - 1080 + 1080 - 78 - 204, 340, 204))
        << "the left screen's top lies 180 pt above the primary's in the top-left space";
    EXPECT_TRUE(resting());
    ASSERT_EQ(keptOut_.size(), 1);
    EXPECT_EQ(keptOut_.first(), panel_->windowHandle());
}

TEST_F(ToastPanelTest, HidesAfterFiveSecondsUnlessThePointerRestsOnIt)
{
    panel_->present({{}, "Layout saved", {}, {}});
    ASSERT_TRUE(settle());
    advance(4900ms);
    EXPECT_TRUE(resting());
    advance(200ms);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(panel_->isVisible());

    panel_->present({{}, "Layout saved", {}, {}});
    ASSERT_TRUE(settle());
    hover(true);
    EXPECT_TRUE(panel_->closeButton()->isVisibleTo(panel_.get()));
    advance(60s);
    EXPECT_TRUE(resting()) << "the pointer on the card keeps it";
    hover(false);
    EXPECT_FALSE(panel_->closeButton()->isVisibleTo(panel_.get()));
    advance(1900ms);
    EXPECT_TRUE(resting());
    advance(200ms);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(panel_->isVisible());
}

TEST_F(ToastPanelTest, ANewerNoticeIsNotTakenAwayByTheOlderOnesTimerOrExit)
{
    panel_->present({{}, "First", {}, {}});
    ASSERT_TRUE(settle());
    advance(3s);
    panel_->present({{}, "Second", {}, {}});
    ASSERT_TRUE(settle());
    // The first one's hide would fall due now.
    advance(3s);
    EXPECT_TRUE(resting());
    EXPECT_EQ(panel_->notice().message, "Second");

    // The second leaves by its timer; a third comes while it slides out.
    advance(2s);
    ASSERT_TRUE(panel_->isAnimating());
    panel_->present({{}, "Third", {}, {}});
    ASSERT_TRUE(settle());
    // Nothing of the second's exit remains to take the third away.
    QCoreApplication::processEvents();
    EXPECT_TRUE(resting());
    EXPECT_EQ(panel_->notice().message, "Third");
}

TEST_F(ToastPanelTest, AClickDismissesAtOnceAndRunsTheAction)
{
    int clicks = 0;
    panel_->present({{}, "Saved to Downloads", {}, [&] { ++clicks; }});
    ASSERT_TRUE(settle());
    clickCard();
    EXPECT_FALSE(panel_->isVisible());
    EXPECT_EQ(clicks, 1);

    // Without an action the click only dismisses; the old action is not run again.
    panel_->present({{}, "Nothing to do", {}, {}});
    ASSERT_TRUE(settle());
    clickCard();
    EXPECT_FALSE(panel_->isVisible());
    EXPECT_EQ(clicks, 1);
    // Its timer is gone with it: nothing happens when it would have fallen due.
    advance(10s);
    EXPECT_FALSE(panel_->isVisible());
}

TEST_F(ToastPanelTest, CloseButtonAndLongSwipesLeaveToTheRightShortOnesSpringBack)
{
    panel_->present({{}, "Saved", {}, {}});
    ASSERT_TRUE(settle());
    hover(true);
    panel_->closeButton()->click();
    ASSERT_TRUE(panel_->isAnimating());
    EXPECT_GT(panel_->property("geometry").toRect().x(), -1) << "still on the way";
    ASSERT_TRUE(settle());
    EXPECT_FALSE(panel_->isVisible());
    hover(false);

    struct Case {
        QList<double> steps;
        bool leaves;
        int restingOffset; // while dragged, before the end
    };
    const Case cases[] = {
        {{30, 30}, false, 60},  // 60 pt: not beyond the bound
        {{40, 30}, true, 70},   // beyond it
        {{-50, 20}, false, 20}, // never left of the resting place
        {{80, -30}, false, 50}, // back under the bound before letting go
    };
    for (const Case& c : cases) {
        panel_->present({{}, "Saved", {}, {}});
        ASSERT_TRUE(settle());
        const QRect rest = panel_->shownFrame().toRect();
        panel_->swipe(ToastPanel::SwipePhase::began, 0);
        for (double step : c.steps)
            panel_->swipe(ToastPanel::SwipePhase::changed, step);
        EXPECT_EQ(panel_->x() - rest.x(), c.restingOffset);
        EXPECT_EQ(panel_->y(), rest.y());
        panel_->swipe(ToastPanel::SwipePhase::ended, 0);
        ASSERT_TRUE(settle());
        EXPECT_EQ(panel_->isVisible(), !c.leaves) << c.restingOffset;
        if (!c.leaves) {
            EXPECT_TRUE(resting());
            // The timer starts again with 2 s, the pointer being outside.
            advance(2100ms);
            ASSERT_TRUE(settle());
            EXPECT_FALSE(panel_->isVisible());
        }
    }
}

TEST_F(ToastPanelTest, ScrollingWithoutGesturePhasesSwipesUntilAPause)
{
    // Touchpad scrolling as X11 delivers it: precise deltas, no phases. A mouse wheel gives
    // none and moves nothing.
    const auto scroll = [this](QPoint pixels, QPoint angle, bool inverted) {
        const QPointF point(30, 30);
        QWheelEvent wheel(point, panel_->mapToGlobal(point), pixels, angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, inverted);
        QCoreApplication::sendEvent(panel_.get(), &wheel);
    };
    struct Case {
        QList<int> fingers; // per event, positive to the right
        bool inverted;
        bool wheel;
        int offset; // while the fingers rest on the touchpad
        bool leaves;
    };
    const Case cases[] = {
        {{30, 40}, false, false, 70, true},  // past 60 pt
        {{30, 40}, true, false, 70, true},   // natural scrolling: the same fingers
        {{30, 20}, false, false, 50, false}, // springs back
        {{-40, 10}, false, false, 10, false}, // never left of the resting place
        {{80, 80}, false, true, 0, false},   // a mouse wheel
    };
    for (const Case& c : cases) {
        panel_->present({{}, "Saved", {}, {}});
        ASSERT_TRUE(settle());
        hover(true);
        const QRect rest = panel_->shownFrame().toRect();
        for (int step : c.fingers) {
            const int delta = c.inverted ? step : -step;
            if (c.wheel)
                scroll({}, {delta, 0}, c.inverted);
            else
                scroll({delta, 0}, {delta, 0}, c.inverted);
            advance(50ms);
        }
        EXPECT_EQ(panel_->x() - rest.x(), c.offset);
        EXPECT_TRUE(panel_->isVisible()) << "the fingers still rest";
        advance(150ms);
        ASSERT_TRUE(settle());
        EXPECT_EQ(panel_->isVisible(), !c.leaves) << c.offset;
        if (!c.leaves) {
            EXPECT_TRUE(resting());
        }
        hover(false);
        advance(2100ms);
        ASSERT_TRUE(settle());
        EXPECT_FALSE(panel_->isVisible());
    }
}

TEST_F(ToastPanelTest, TheSeamShowsThroughTheInstalledPanel)
{
    CaptureToast::install(panel_.get());
    CaptureToast::shared().show("Windows of Work saved");
    CaptureToast::install(nullptr);
    EXPECT_TRUE(panel_->isVisible());
    EXPECT_EQ(panel_->notice().message, "Windows of Work saved");
    EXPECT_EQ(CaptureToast::shared().lastMessage(), QString("Windows of Work saved"));
    // Without a panel the seam still keeps the message for the tests.
    CaptureToast::shared().show("Layout restored");
    EXPECT_EQ(panel_->notice().message, "Windows of Work saved");
    EXPECT_EQ(CaptureToast::shared().lastMessage(), QString("Layout restored"));
}

TEST_F(ToastPanelTest, AWithdrawnNoticeSlidesAwayButANewerOneStays)
{
    CaptureToast::install(panel_.get());
    const CaptureToast::Ticket first = CaptureToast::shared().show("Only 2.1 GB free");
    ASSERT_TRUE(settle());
    hover(true);
    CaptureToast::shared().withdraw(first);
    ASSERT_TRUE(panel_->isAnimating()) << "it leaves at once, the pointer on it or not";
    ASSERT_TRUE(settle());
    EXPECT_FALSE(panel_->isVisible());
    hover(false);

    const CaptureToast::Ticket older = CaptureToast::shared().show("Microphone off");
    const CaptureToast::Ticket newer = CaptureToast::shared().show("Video copied");
    ASSERT_TRUE(settle());
    CaptureToast::shared().withdraw(older);
    CaptureToast::shared().withdraw(CaptureToast::Ticket::none);
    QCoreApplication::processEvents();
    EXPECT_TRUE(resting());
    EXPECT_EQ(panel_->notice().message, "Video copied");

    // Withdrawn once: the same ticket later takes nothing away.
    CaptureToast::shared().withdraw(newer);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(panel_->isVisible());
    CaptureToast::shared().show("Saved");
    ASSERT_TRUE(settle());
    CaptureToast::shared().withdraw(newer);
    QCoreApplication::processEvents();
    EXPECT_TRUE(resting());
    CaptureToast::install(nullptr);
}

// A message longer than two lines makes the card taller, so none of it is cut; two lines or
// fewer keep the card's own height.
TEST_F(ToastPanelTest, ALongMessageMakesTheCardTallerInsteadOfBeingCut)
{
    const QString longer = QStringLiteral(
        "The screen could not be locked. Neither the desktop's screen saver nor the login "
        "manager could lock the session (no screen saver answers; the login manager refused: "
        "Interactive authentication required.).");
    panel_->present({{}, QStringLiteral("Windows of Work saved"), {}, {}});
    ASSERT_TRUE(settle());
    EXPECT_EQ(panel_->height(), int(ToastGeometry::textOnlyHeight));
    panel_->present({{}, longer, {}, {}});
    ASSERT_TRUE(settle());
    const QFontMetricsF metrics(panel_->font());
    EXPECT_GT(panel_->height(), int(ToastGeometry::textOnlyHeight + metrics.lineSpacing()));
    EXPECT_DOUBLE_EQ(panel_->shownFrame().height(), double(panel_->height()));
}

// Pictures of the cards, with and without a picture and hint, on a desktop-like background.
TEST_F(ToastPanelTest, OffscreenPicturesOfTheCards)
{
    QImage capture(800, 500, QImage::Format_RGB32);
    {
        capture.fill(QColor(40, 90, 160));
        QPainter painter(&capture);
        painter.fillRect(60, 50, 500, 320, QColor(240, 240, 240));
        painter.fillRect(60, 50, 500, 28, QColor(200, 200, 205));
        painter.fillRect(600, 120, 150, 300, QColor(230, 120, 60));
    }
    struct Case {
        const char* name;
        ToastNotice notice;
    };
    const Case cases[] = {
        {"toastText", {{}, "Windows of Work saved", {}, {}}},
        {"toastTextHint",
         {{},
          "The folder “/media/usb/Shots” cannot be written: permission denied",
          "Choose another folder in Settings",
          {}}},
        {"toastLongText",
         {{},
          "The screen could not be locked. Neither the desktop's screen saver nor the login "
          "manager could lock the session (no screen saver answers; Interactive authentication "
          "required.).",
          {},
          {}}},
        {"toastPicture", {capture, "Screenshot saved", {}, {}}},
        {"toastPictureHint", {capture, "Screenshot saved", "Click to edit", {}}},
        {"toastWidePicture", {capture.copy(0, 0, 800, 80), "Copied", "Click to edit", {}}},
    };
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    for (const Case& c : cases) {
        panel_->present(c.notice);
        ASSERT_TRUE(settle());
        QImage shot(panel_->size() + QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
        shot.fill(QColor(90, 110, 130));
        panel_->render(&shot, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
        if (!c.notice.image.isNull() || c.notice.message.size() < 80) {
            EXPECT_EQ(panel_->height(), int(ToastGeometry::cardHeight(c.notice.image.size())));
        }
        // The card is drawn: its middle differs from the background around it, and its top
        // edge is its fill, with no outline.
        EXPECT_NE(shot.pixel(shot.width() / 2, 24), shot.pixel(2, 2)) << c.name;
        EXPECT_EQ(shot.pixel(shot.width() / 2, 20), shot.pixel(shot.width() / 2, 23)) << c.name;
        EXPECT_TRUE(shot.save(folder.filePath(QString::fromLatin1(c.name) + ".png"))) << c.name;
    }
}

} // namespace
