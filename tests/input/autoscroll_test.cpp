// Autoscroll: the decision on a middle press (pass-through controls, the window's controls
// under the point, its budget, and a program that stops answering), the speed by distance,
// the ticks that scroll, what ends it on a release, and the anchor badge as it paints.
#include "input/auto_scroller.h"
#include "input/autoscroll_badge.h"
#include "input/ax_tree.h"
#include "input/event_tap.h"
#include "platform/input_event.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_panel_windows.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_windows.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <cmath>
#include <gtest/gtest.h>

using namespace platform;
using input_testing::AXTree;
using Node = AXTree::Node;

namespace {

constexpr qint64 readerPid = 4100;
const QPointF pressPoint(400, 300);
const QRectF readerWindow(100, 100, 800, 600);

TEST(AutoscrollSpeedTest, GrowsWithTheDistanceBeyondTheStillZone)
{
    const struct {
        double offset;
        double pixelsPerTick;
    } cases[] = {
        {0, 0},     {12, 0},     {-12, 0},    {13, 0.06},   {20, 0.99},    {32, 3.42},
        {62, 11.8}, {112, 30.1}, {212, 76.7}, {-62, -11.8}, {-212, -76.7},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AutoScroller::speed(c.offset), c.pixelsPerTick, 0.05) << c.offset;
    EXPECT_EQ(AutoScroller::speed(std::nan("")), 0);
    EXPECT_EQ(AutoScroller::speed(std::numeric_limits<double>::infinity()), 0);
}

TEST(AutoscrollSpeedTest, PassThroughRoles)
{
    for (const char* role :
         {"AXLink", "AXButton", "AXRadioButton", "AXTab", "AXMenuItem", "AXMenuBarItem",
          "AXPopUpButton", "AXCheckBox", "AXTextField", "AXTextArea", "AXComboBox", "AXDockItem"})
        EXPECT_TRUE(AutoScroller::isPassThroughRole(QString::fromLatin1(role))) << role;
    for (const char* role :
         {"AXScrollArea", "AXGroup", "AXWebArea", "AXWindow", "AXStaticText", "axlink", ""})
        EXPECT_FALSE(AutoScroller::isPassThroughRole(QString::fromLatin1(role))) << role;
}

// The decision against a program whose elements the test builds, with its window in front
// under the press.
class AutoscrollProbeTest : public testing_support::SimDesktopTest {
protected:
    AutoscrollProbeTest()
    {
        platform::Platform::Services services = desktop().services(platform::Bundle::main());
        services.accessibility = tree_;
        treePlatform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*treePlatform_);
        SimApplication reader;
        reader.pid = readerPid;
        reader.name = QStringLiteral("Reader");
        desktop().windows().addApplication(reader);
        SimWindow window;
        window.pid = readerPid;
        window.title = QStringLiteral("Article");
        window.frame = readerWindow;
        desktop().windows().addWindow(window);
    }

    // The decision, and the virtual time it took.
    std::pair<bool, double> decide(QPointF point = pressPoint)
    {
        const TimePoint before = desktop().manualClock().now();
        const bool starts = scroller_.wantsToStart(point);
        return {starts, toSeconds(desktop().manualClock().now() - before)};
    }

    quint64 add(const Node& node, quint64 parent = 0)
    {
        return tree_->add(readerPid, node, parent);
    }
    static Node element(const char* role, std::optional<QRectF> frame = std::nullopt,
                        quint64 window = 0)
    {
        Node node;
        node.role = QString::fromLatin1(role);
        node.frame = frame;
        node.window = window;
        return node;
    }

    std::shared_ptr<AXTree> tree_ =
        std::make_shared<AXTree>([this](Duration wait) { desktop().manualClock().advance(wait); });
    std::unique_ptr<platform::Platform> treePlatform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    AutoScroller scroller_;
};

TEST_F(AutoscrollProbeTest, ControlsKeepTheirMiddleClick)
{
    const QRectF around(380, 280, 40, 40);
    const QRectF elsewhere(600, 500, 40, 40);
    const struct {
        const char* name;
        std::function<void()> build;
        bool starts;
    } cases[] = {
        {"a link", [&] { tree_->setHit(readerPid, add(element("AXLink"))); }, false},
        {"content under the pointing hand",
         [&] {
             tree_->setHit(readerPid, add(element("AXScrollArea")));
             desktop().pointer().setCursorPicture(QImage(32, 32, QImage::Format_ARGB32),
                                                  QPointF(10, 6));
         },
         false},
        {"content under a hand of another size and the same proportions",
         [&] {
             tree_->setHit(readerPid, add(element("AXScrollArea")));
             desktop().pointer().setCursorPicture(QImage(64, 64, QImage::Format_ARGB32),
                                                  QPointF(20.5, 12.5));
         },
         false},
        {"content under the arrow",
         [&] {
             tree_->setHit(readerPid, add(element("AXScrollArea")));
             desktop().pointer().setCursorPicture(QImage(32, 32, QImage::Format_ARGB32),
                                                  QPointF(4, 4));
         },
         true},
        {"content under a wider cursor with the hand's hot spot",
         [&] {
             tree_->setHit(readerPid, add(element("AXScrollArea")));
             desktop().pointer().setCursorPicture(QImage(34, 32, QImage::Format_ARGB32),
                                                  QPointF(10.6, 6));
         },
         true},
        {"a text field", [&] { tree_->setHit(readerPid, add(element("AXTextField"))); }, false},
        {"a Dock item", [&] { tree_->setHit(readerPid, add(element("AXDockItem"))); }, false},
        {"text in a button",
         [&] { tree_->setHit(readerPid, add(element("AXStaticText"), add(element("AXButton")))); },
         false},
        {"a button four levels up is too far",
         [&] {
             quint64 parent = add(element("AXButton"));
             for (int i = 0; i < 3; ++i)
                 parent = add(element("AXGroup"), parent);
             tree_->setHit(readerPid, add(element("AXStaticText"), parent));
         },
         true},
        {"content without a window",
         [&] { tree_->setHit(readerPid, add(element("AXScrollArea"))); }, true},
        {"nothing under the point", [] {}, false},
        {"a document with its controls elsewhere",
         [&] {
             const quint64 window = add(element("AXWindow", readerWindow));
             const quint64 area = add(element("AXScrollArea", readerWindow, window), window);
             add(element("AXTextField", elsewhere, window), area);
             tree_->setHit(readerPid, area);
         },
         true},
        {"a checkbox under the point, inside the window",
         [&] {
             const quint64 window = add(element("AXWindow", readerWindow));
             const quint64 group = add(element("AXGroup", readerWindow, window), window);
             add(element("AXStaticText", elsewhere, window), group);
             add(element("AXCheckBox", around, window), group);
             tree_->setHit(readerPid, add(element("AXWebArea", std::nullopt, window)));
         },
         false},
        {"a control past the first 80 elements",
         [&] {
             const quint64 window = add(element("AXWindow", readerWindow));
             for (int i = 0; i < 85; ++i)
                 add(element("AXGroup", elsewhere, window), window);
             add(element("AXButton", around, window), window);
             tree_->setHit(readerPid, add(element("AXWebArea", std::nullopt, window)));
         },
         true},
        {"elements without a place are skipped",
         [&] {
             const quint64 window = add(element("AXWindow", readerWindow));
             add(element("AXButton", std::nullopt, window), window);
             tree_->setHit(readerPid, add(element("AXWebArea", std::nullopt, window)));
         },
         true},
    };
    // The system's pointing hand, over links.
    desktop().pointer().setPointingHandPicture(QImage(32, 32, QImage::Format_ARGB32),
                                               QPointF(10, 6));
    for (const auto& c : cases) {
        tree_->clear();
        desktop().pointer().clearCursorPicture();
        c.build();
        const auto [starts, took] = decide();
        EXPECT_EQ(starts, c.starts) << c.name;
        EXPECT_LE(took, 0.0) << c.name;
    }
}

TEST_F(AutoscrollProbeTest, NeverOverOwnWindowsOrWhereNoWindowIs)
{
    tree_->setHit(readerPid, add(element("AXScrollArea")));
    ASSERT_TRUE(decide().first);
    // Outside every window.
    EXPECT_FALSE(decide(QPointF(20, 20)).first);
    // This program's own window in front.
    SimWindow own;
    own.pid = QCoreApplication::applicationPid();
    own.frame = QRectF(300, 200, 300, 300);
    desktop().windows().addWindow(own);
    const int before = tree_->requests();
    EXPECT_FALSE(decide().first);
    EXPECT_EQ(tree_->requests(), before);
}

TEST_F(AutoscrollProbeTest, OnlyTheHitTestAndTheChildrenAreAskedWithTimeOuts)
{
    // A window with a deep document: the probe makes a few dozen requests when all answer.
    const auto build = [&] {
        tree_->clear();
        const quint64 window = add(element("AXWindow", readerWindow));
        quint64 parent = window;
        for (int depth = 0; depth < 6; ++depth) {
            add(element("AXStaticText", QRectF(600, 600, 10, 10), window), parent);
            parent = add(element("AXGroup", readerWindow, window), parent);
        }
        tree_->setHit(readerPid, add(element("AXWebArea", std::nullopt, window), parent));
    };
    build();
    ASSERT_TRUE(decide().first);
    // The hit test waits 0.15 s, each list of children 0.03 s; every other request is made
    // with the system's own wait.
    const QList<std::pair<QString, double>> asked = tree_->asked();
    ASSERT_GT(asked.size(), 12);
    EXPECT_EQ(asked.first(), (std::pair<QString, double>{QStringLiteral("hit test"), 0.15}));
    int children = 0;
    for (qsizetype i = 1; i < asked.size(); ++i) {
        const bool isChildren = asked[i].first == QLatin1String("AXChildren");
        children += isChildren;
        EXPECT_EQ(asked[i].second, isChildren ? 0.03 : 0.0) << asked[i].first.toStdString();
    }
    EXPECT_EQ(children, 7);

    // A program hung at the hit test costs its time-out and refuses.
    build();
    tree_->hangAfter(0);
    const auto [refused, hitTook] = decide();
    EXPECT_FALSE(refused);
    EXPECT_NEAR(hitTook, 0.15, 1e-9);

    // Hung from the window's list of children on: that list waits 0.03 s and counts as empty,
    // which lets autoscroll start.
    build();
    qsizetype firstChildren = 0;
    while (asked[firstChildren].first != QLatin1String("AXChildren"))
        ++firstChildren;
    tree_->hangAfter(int(firstChildren));
    const auto [starts, took] = decide();
    EXPECT_TRUE(starts);
    EXPECT_NEAR(took, 0.03, 1e-9);
}

TEST_F(AutoscrollProbeTest, SimulatedWindowsBodyStartsAndItsCloseButtonDoesNot)
{
    // The desktop's own accessibility: a window's body, its close button, a hung program.
    installation_.reset();
    EXPECT_TRUE(decide().first);
    EXPECT_FALSE(decide(readerWindow.topLeft() + QPointF(12, 10)).first);
    desktop().windows().changeApplication(readerPid, [](SimApplication& a) { a.hung = true; });
    const auto [starts, took] = decide();
    EXPECT_FALSE(starts);
    EXPECT_DOUBLE_EQ(took, AutoScroller::hitTestTimeout);
}

// Autoscroll running on the desktop's virtual time.
class AutoscrollRunTest : public testing_support::SimDesktopTest {
protected:
    ~AutoscrollRunTest() override { scroller_.stop(); }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            advance(AutoScroller::tickInterval);
    }
    // The posted scrolls since the last look, as (wheel 1, wheel 2).
    QList<std::pair<int, int>> scrolls()
    {
        QList<std::pair<int, int>> found;
        for (const SimEventStream::Delivery& delivery : desktop().eventStream().deliveries()) {
            const InputEvent& event = delivery.event;
            if (event.type() != InputEventType::scrollWheel)
                continue;
            EXPECT_TRUE(delivery.posted);
            EXPECT_EQ(delivery.enteredAt, EventTapLocation::session);
            EXPECT_EQ(event.integerField(EventField::eventSourceUserData),
                      EventTap::ownEventMarker);
            EXPECT_EQ(event.integerField(EventField::scrollWheelEventIsContinuous), 1);
            found.append({int(event.integerField(EventField::scrollWheelEventPointDeltaAxis1)),
                          int(event.integerField(EventField::scrollWheelEventPointDeltaAxis2))});
        }
        desktop().eventStream().clearDeliveries();
        return found;
    }

    AutoScroller scroller_;
};

TEST_F(AutoscrollRunTest, ScrollsTowardsThePointerUntilStopped)
{
    desktop().pointer().warp(QPointF(500, 400));
    scroller_.start(QPointF(500, 400));
    EXPECT_TRUE(scroller_.active());
    ASSERT_NE(scroller_.badgeWindow(), nullptr);
    EXPECT_TRUE(scroller_.badgeWindow()->isVisible());
    // The badge's 30-point square centred on the anchor, in the middle of its shadow's room.
    const int room = AutoscrollBadge::shadowMargin;
    EXPECT_EQ(scroller_.badgeWindow()->geometry(),
              QRect(485 - room, 385 - room, 30 + 2 * room, 30 + 2 * room));
    const QWidget* badge = scroller_.badgeWindow()->findChild<AutoscrollBadge*>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->mapTo(scroller_.badgeWindow(), QPoint()) + QPoint(485 - room, 385 - room),
              QPoint(485, 385));
    EXPECT_EQ(badge->size(), QSize(30, 30));

    // Still within the still zone: nothing, and not moved away.
    desktop().pointer().warp(QPointF(510, 390));
    tick(10);
    EXPECT_TRUE(scrolls().isEmpty());
    EXPECT_FALSE(scroller_.movedAway());

    // 100 points below: down, 25.3 pixels a tick; the fractions add up.
    desktop().pointer().warp(QPointF(500, 500));
    tick(3);
    EXPECT_EQ(scrolls(), (QList<std::pair<int, int>>{{-25, 0}, {-25, 0}, {-25, 0}}));
    tick(3);
    const QList<std::pair<int, int>> more = scrolls();
    ASSERT_EQ(more.size(), 3);
    int sum = 0;
    for (const auto& [wheel1, wheel2] : more)
        sum += wheel1;
    EXPECT_EQ(sum, -76); // six ticks of 25.32, 151.9 in all
    EXPECT_TRUE(scroller_.movedAway());

    // Up and right at once: each axis by its own distance; right shows the right-hand part.
    desktop().pointer().warp(QPointF(562, 380));
    tick();
    const QList<std::pair<int, int>> diagonal = scrolls();
    ASSERT_EQ(diagonal.size(), 1);
    EXPECT_GE(diagonal[0].first, 0);
    EXPECT_LE(diagonal[0].first, 1);
    EXPECT_EQ(diagonal[0].second, -11);

    scroller_.stop();
    EXPECT_FALSE(scroller_.active());
    EXPECT_FALSE(scroller_.badgeWindow()->isVisible());
    tick(5);
    EXPECT_TRUE(scrolls().isEmpty());
}

TEST_F(AutoscrollRunTest, ATickAfterTheScrollerIsGoneDoesNothing)
{
    auto gone = std::make_unique<AutoScroller>();
    gone->start(QPointF(500, 400));
    desktop().pointer().warp(QPointF(500, 500));
    gone.reset();
    tick(3);
    EXPECT_TRUE(scrolls().isEmpty());
}

TEST_F(AutoscrollRunTest, ItsScrollsPassTheProgramsTapUntouched)
{
    // A system set to classic scrolling: the tap would turn an unmarked trackpad-like scroll
    // around for the natural trackpad.
    platform().defaults().setPersistentDomain(
        {{QStringLiteral("com.apple.swipescrolldirection"), false}},
        QStringLiteral("NSGlobalDomain"));
    EventTap tap;
    tap.start();
    ASSERT_TRUE(tap.isInstalled());
    scroller_.start(QPointF(500, 400));
    desktop().pointer().warp(QPointF(500, 300));
    tick(4);
    ASSERT_TRUE(desktop().eventStream().waitUntilDelivered());
    tap.stop();
    // 100 points above: up, 25 pixels a tick, as posted.
    EXPECT_EQ(scrolls(), (QList<std::pair<int, int>>{{25, 0}, {25, 0}, {25, 0}, {26, 0}}));
}

TEST_F(AutoscrollRunTest, SlowScrollingWaitsForAWholePixel)
{
    scroller_.start(QPointF(500, 400));
    // 13 points above: 0.06 pixels a tick, one pixel at the seventeenth.
    desktop().pointer().warp(QPointF(500, 387));
    tick(16);
    EXPECT_TRUE(scrolls().isEmpty());
    tick();
    EXPECT_EQ(scrolls(), (QList<std::pair<int, int>>{{1, 0}}));

    // Starting again, from a new anchor, forgets the fractions.
    tick(8);
    scroller_.start(QPointF(500, 387));
    EXPECT_EQ(scroller_.anchor(), QPointF(500, 387));
    EXPECT_FALSE(scroller_.movedAway());
    desktop().pointer().warp(QPointF(500, 374));
    tick(16);
    EXPECT_TRUE(scrolls().isEmpty());
    tick();
    EXPECT_EQ(scrolls().size(), 1);
}

TEST_F(AutoscrollRunTest, AReleaseEndsItOnlyAfterAMoveAndAMoment)
{
    const struct {
        const char* name;
        QPointF pointer;
        Duration held;
        bool ends;
    } cases[] = {
        {"moved, held a second", QPointF(500, 500), seconds(1), true},
        {"moved, a quick click", QPointF(500, 500), seconds(0.3), false},
        {"moved, exactly the moment", QPointF(500, 500), seconds(0.35), false},
        {"within the still zone", QPointF(508, 392), seconds(1), false},
    };
    for (const auto& c : cases) {
        desktop().pointer().warp(QPointF(500, 400));
        scroller_.start(QPointF(500, 400));
        desktop().pointer().warp(c.pointer);
        // The ticks come on the 1/60 s beat; the rest of the time passes after them.
        const Duration ticks = AutoScroller::tickInterval * (c.held / AutoScroller::tickInterval);
        advance(ticks);
        advance(c.held - ticks);
        EXPECT_EQ(scroller_.endsOnRelease(), c.ends) << c.name;
        scroller_.stop();
    }
}

// The badge's window casts a soft shadow round the disc where translucent windows blend; where
// they do not, it is shaped to the disc and shows no shadow.
TEST_F(AutoscrollRunTest, TheBadgeCastsAShadowWhereWindowsBlend)
{
    for (const bool blends : {true, false}) {
        desktop().panelWindows().setBlendsTranslucency(blends);
        std::unique_ptr<QWidget> panel(AutoscrollBadge::makePanel(AutoScroller::badgeSide));
        panel->setAttribute(Qt::WA_DontShowOnScreen);
        panel->show();
        QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        panel->render(&image, QPoint(), QRegion(),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
        image = image.convertToFormat(QImage::Format_ARGB32);
        // Just below the disc, in the shadow's room: dark and see-through.
        const int side = AutoScroller::badgeSide;
        const int room = AutoscrollBadge::shadowMargin;
        const QColor below = image.pixelColor(room + side / 2, room + side + 1);
        if (blends) {
            EXPECT_GT(below.alpha(), 20);
            EXPECT_LT(below.alpha(), 200);
            EXPECT_LT(below.lightness(), 60);
            EXPECT_TRUE(panel->mask().isEmpty());
        } else {
            EXPECT_EQ(below.alpha(), 0);
            EXPECT_FALSE(panel->mask().isEmpty());
            EXPECT_FALSE(panel->mask().contains(QPoint(room + side / 2, room + side + 1)));
        }
        // The corners of the window stay clear.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
}

// The badge as it paints: a light disc with a faint rim, arrows through its middle, nothing
// outside the circle.
TEST(AutoscrollBadgeTest, PaintsALightDiscWithArrows)
{
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(AutoScroller::badgeSide, AutoScroller::badgeSide);
    auto* badge = new AutoscrollBadge(&host);
    badge->setGeometry(0, 0, AutoScroller::badgeSide, AutoScroller::badgeSide);
    host.show();
    EXPECT_EQ(badge->accessibleName(), "Autoscroll");

    QImage image(badge->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    badge->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (const QByteArray keep = qgetenv("TAVELIN_KEEP_PICTURES"); !keep.isEmpty())
        image.scaled(image.size() * 8).save(QString::fromLocal8Bit(keep) + "/autoscroll_badge.png");

    // Outside the circle: nothing.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(29, 29).alpha(), 0);
    // The disc between the arrows: light and nearly opaque.
    const QColor disc = image.pixelColor(9, 9);
    EXPECT_GT(disc.alpha(), 200);
    EXPECT_GT(disc.lightness(), 180);
    // The arrows: dark on the middle lines, up to their tips.
    for (const QPoint point :
         {QPoint(15, 15), QPoint(15, 10), QPoint(10, 15), QPoint(20, 15), QPoint(15, 20)})
        EXPECT_LT(image.pixelColor(point).lightness(), 120) << point.x() << "," << point.y();
    // The rim is fainter than the arrows.
    const QColor rim = image.pixelColor(0, 15);
    EXPECT_GT(rim.alpha(), 0);
    EXPECT_GT(rim.lightness(), image.pixelColor(15, 15).lightness());
}

} // namespace
