// Wheel zoom: the backlog's limit and reversals, the search for a program's zoom items by
// their shortcuts, and the zoom thread pressing them one step every 30 ms (or typing the
// shortcut) for the program in front at each step.
#include "input/ax_tree.h"
#include "input/event_tap.h"
#include "input/scroll_fakes.h"
#include "input/wheel_zoom.h"
#include "platform/input_event.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_windows.h"
#include "support/test_support.h"
#include "windows/ax.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace platform;
using Backlog = WheelZoom::Backlog;

namespace {

constexpr qint64 zoomPid = 5200;
constexpr qint64 otherZoomPid = 5300;

// Steps played from a backlog until it is empty, as "+" and "-".
QString playOut(Backlog& backlog)
{
    // The loop tests whether take() returned a step at all, not which one: a zoom-out step is an
    // engaged optional holding false, so it is played as "-" and only an empty optional ends the
    // loop.
    QString played;
    while (const std::optional<bool> next = backlog.take())
        played += *next ? u'+' : u'-';
    return played;
}

// Each notch is queued before anything is taken, so a case shows only the backlog's own
// arithmetic. In "+++++-+", five steps in are dropped by the "-", which leaves one step out; the
// last "+" drops that in turn and leaves a single "+".
TEST(ZoomBacklogTest, HoldsAtMostFiveStepsOfOneDirection)
{
    const struct {
        const char* notches;
        const char* played;
    } cases[] = {
        {"++++++++", "+++++"}, {"--------", "-----"}, {"+++-", "-"},
        {"---+++", "+++"},     {"+++++-+", "+"},      {"", ""},
    };
    for (const auto& c : cases) {
        Backlog backlog;
        for (const char* n = c.notches; *n; ++n)
            backlog.queue(*n == '+');
        // The sign of pending() is taken off because the bound holds for both directions. This has
        // to come before playOut(), which empties the backlog.
        EXPECT_LE(std::abs(backlog.pending()), Backlog::limit);
        EXPECT_EQ(playOut(backlog), QString::fromLatin1(c.played)) << c.notches;
        EXPECT_EQ(backlog.pending(), 0);
    }
}

// Modifiers of 0 stand for Command alone and 1 adds Shift, as in the macOS accessibility
// attribute; nullopt makes an item whose modifiers can't be read. Titles go through UTF-8 because
// some cases use accented letters.
SimMenuItem menuItem(const char* title, const char* key, std::optional<qint64> modifiers)
{
    SimMenuItem item;
    item.title = QString::fromUtf8(title);
    item.commandChar = QString::fromLatin1(key);
    item.commandModifiers = modifiers;
    return item;
}

// A program on the simulated desktop with the menus a test gives it.
class WheelZoomTest : public testing_support::SimDesktopTest {
protected:
    WheelZoomTest() { desktop().eventStream().setFrontProcess(zoomPid); }

    void program(qint64 pid, QList<SimMenu> menus)
    {
        SimApplication application;
        application.pid = pid;
        application.name = QStringLiteral("Viewer %1").arg(pid);
        application.menuBar = std::move(menus);
        desktop().windows().addApplication(application);
    }
    // The File menu comes first and holds no zoom item, so a search has to go on past it to find
    // anything in View.
    static QList<SimMenu> viewMenu(QList<SimMenuItem> items)
    {
        return {SimMenu{QStringLiteral("File"), {menuItem("Close", "w", 0)}},
                SimMenu{QStringLiteral("View"), std::move(items)}};
    }
    // The zoom key presses posted, as "+" and "-".
    QString typedZooms()
    {
        // The expectations below run on every call, including the repeated calls made while a test
        // polls with waitUntil(). Only key-down events are counted, so a press adds one character
        // whatever follows it.
        QString typed;
        for (const SimEventStream::Delivery& delivery : desktop().eventStream().deliveries()) {
            const InputEvent& event = delivery.event;
            if (event.type() != InputEventType::keyDown)
                continue;
            EXPECT_EQ(event.flags(), EventTap::modifierFlags(Mods::win));
            EXPECT_EQ(event.integerField(EventField::eventSourceUserData),
                      EventTap::ownEventMarker);
            EXPECT_EQ(delivery.enteredAt, EventTapLocation::session);
            const std::int64_t code = event.integerField(EventField::keyboardEventKeycode);
            // A key other than the two zoom keys becomes "?", so an unexpected press spoils the
            // comparison in the test instead of passing unnoticed.
            typed += code == WheelZoom::zoomInKey    ? u'+'
                     : code == WheelZoom::zoomOutKey ? u'-'
                                                     : u'?';
        }
        return typed;
    }
};

TEST_F(WheelZoomTest, ZoomItemsAreFoundByTheirShortcuts)
{
    // Both "+" and "=" count as zooming in, so in the third case "Actual Size" loses only because
    // "Zoom In" stands before it. A Shift modifier, or modifiers that can't be read, rule an item
    // out even when its character fits.
    const struct {
        const char* name;
        QList<SimMenuItem> items;
        const char* zoomIn; // title, or none
        const char* zoomOut;
    } cases[] = {
        {"Command-+ and Command--, in any language",
         {menuItem("Agrandir", "+", 0), menuItem("Réduire", "-", 0)},
         "Agrandir",
         "Réduire"},
        {"Command-=",
         {menuItem("Bigger", "=", 0), menuItem("Smaller", "-", 0)},
         "Bigger",
         "Smaller"},
        {"the first of each kind",
         {menuItem("Zoom In", "+", 0), menuItem("Actual Size", "=", 0), menuItem("Out", "-", 0),
          menuItem("Out Again", "-", 0)},
         "Zoom In",
         "Out"},
        {"Command-Shift-= is another shortcut",
         {menuItem("Zoom In", "=", 1), menuItem("Zoom Out", "-", 0)},
         nullptr,
         "Zoom Out"},
        {"no modifiers to read", {menuItem("Zoom In", "+", std::nullopt)}, nullptr, nullptr},
        {"none", {menuItem("Reload", "r", 0)}, nullptr, nullptr},
    };
    // The pid is raised before each use, so every case registers a program of its own, from 5201
    // on, and never sees the menus of the case before.
    qint64 pid = zoomPid;
    for (const auto& c : cases) {
        program(++pid, viewMenu(c.items));
        const WheelZoom::MenuItems found = WheelZoom::menuItems(pid);
        EXPECT_EQ(found.pid, pid);
        const auto titleOf = [](const std::optional<AXElement>& item) -> QString {
            if (!item)
                return QString();
            return AX::attr<QString>(*item, QStringLiteral("AXTitle")).value_or(QString());
        };
        EXPECT_EQ(titleOf(found.zoomIn), QString::fromUtf8(c.zoomIn ? c.zoomIn : "")) << c.name;
        EXPECT_EQ(titleOf(found.zoomOut), QString::fromUtf8(c.zoomOut ? c.zoomOut : "")) << c.name;
    }
    // No program was registered under this pid, so the search must come back without an item.
    EXPECT_FALSE(WheelZoom::menuItems(9999).zoomIn);
}

TEST_F(WheelZoomTest, SubmenusOneLevelDownAreSearched)
{
    auto tree = std::make_shared<input_testing::AXTree>([](Duration) {});
    // The services are those of the simulated desktop with accessibility alone replaced, so menu
    // lookups read the tree built below.
    platform::Platform::Services services = desktop().services(platform::Bundle::main());
    services.accessibility = tree;
    platform::Platform treePlatform(std::move(services));
    // Declared after treePlatform, so it is destroyed first, while the platform it refers to still
    // exists.
    const platform::ScopedPlatform installed(treePlatform);

    // Menu bar > View > Zoom (a submenu) > Zoom In; and one level deeper for Zoom Out.
    using Node = input_testing::AXTree::Node;
    // Without a key the node's shortcut fields keep their defaults, which suits the bars and menus
    // that only contain others. With a key the modifiers are 0, the plain Command shortcut the
    // search accepts.
    const auto node = [](const char* role, const char* title, const char* key = nullptr) {
        Node made;
        made.role = QString::fromLatin1(role);
        made.title = QString::fromLatin1(title);
        if (key) {
            made.commandChar = QString::fromLatin1(key);
            made.commandModifiers = 0;
        }
        return made;
    };
    const quint64 bar = tree->add(zoomPid, node("AXMenuBar", ""));
    tree->setMenuBar(zoomPid, bar);
    // add() returns the id that the next node takes as its parent. The inner call makes the item
    // and the outer one hangs the menu under it, so bar, item, menu and item alternate all the way
    // down.
    const quint64 viewMenu = tree->add(zoomPid, node("AXMenu", "View"),
                                       tree->add(zoomPid, node("AXMenuBarItem", "View"), bar));
    const quint64 zoomMenu = tree->add(zoomPid, node("AXMenu", "Zoom"),
                                       tree->add(zoomPid, node("AXMenuItem", "Zoom"), viewMenu));
    tree->add(zoomPid, node("AXMenuItem", "Zoom In", "+"), zoomMenu);
    const quint64 deeper = tree->add(zoomPid, node("AXMenu", "More"),
                                     tree->add(zoomPid, node("AXMenuItem", "More"), zoomMenu));
    tree->add(zoomPid, node("AXMenuItem", "Zoom Out", "-"), deeper);

    const WheelZoom::MenuItems found = WheelZoom::menuItems(zoomPid);
    ASSERT_TRUE(found.zoomIn);
    EXPECT_EQ(AX::attr<QString>(*found.zoomIn, QStringLiteral("AXTitle")), "Zoom In");
    // Zoom Out has a fitting shortcut but sits in the More menu, two submenus below View, which is
    // beyond the depth searched.
    EXPECT_FALSE(found.zoomOut);
}

TEST_F(WheelZoomTest, StepsPressTheItemsThirtyMillisecondsApart)
{
    program(zoomPid, viewMenu({menuItem("Zoom In", "+", 0), menuItem("Zoom Out", "-", 0)}));
    // Guards the list of pauses, which the zoom's thread fills while the test reads it. Both are
    // declared before the zoom, so they outlive the callback that uses them.
    std::mutex mutex;
    QList<Duration> pauses;
    // The pause is recorded and returns at once, so the pacing is checked by the durations asked
    // for and not by elapsed time.
    WheelZoom zoom([&](Duration pause) {
        std::lock_guard lock(mutex);
        pauses.append(pause);
    });
    input_testing::FixedFrontApp front(zoomPid, QStringLiteral("com.example.Viewer"));
    // Waits for the presses and the pauses to reach the same count, because a step's press shows
    // up before its pause has been recorded.
    const auto played = [&](int steps) {
        return testing_support::waitUntil([&] {
            std::lock_guard lock(mutex);
            return pauses.size() == steps && desktop().windows().pressedMenuItems().size() == steps;
        });
    };
    zoom.step(true);
    // The step in must be played before the steps out are queued; otherwise the reversal could
    // drop it from the backlog and only two presses would follow.
    ASSERT_TRUE(played(1));
    zoom.step(false);
    zoom.step(false);
    ASSERT_TRUE(played(3));
    zoom.halt();
    EXPECT_EQ(desktop().windows().pressedMenuItems(),
              (QStringList{"View/Zoom In", "View/Zoom Out", "View/Zoom Out"}));
    // Each step is followed by its pause before the next.
    std::lock_guard lock(mutex);
    for (const Duration pause : pauses)
        EXPECT_EQ(pause, WheelZoom::pacing);
    // Pressed items type nothing.
    EXPECT_TRUE(typedZooms().isEmpty());
}

// The zoom thread holding its first step until the test lets it go, so that notches pile up
// behind it as they do while a program is slow to zoom.
class HeldZoom final : public WheelZoom {
public:
    HeldZoom() : WheelZoom([](Duration) {}) {}
    // The gate is opened before halting, since a thread still blocked in perform() could not
    // finish. Halting here, and not leaving it to the base class, ends the thread's use of
    // perform(), the mutex and the condition variable while they still exist.
    ~HeldZoom() override
    {
        release();
        halt();
    }

    void release()
    {
        {
            // The flag changes under the mutex that the waiting thread holds when it checks it, so
            // the wake-up can't fall between its check and its wait.
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        wake_.notify_all();
    }
    // Needs no wake-up, because it can only make steps wait: the next call to perform() finds the
    // gate closed.
    void hold()
    {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    bool waiting() const
    {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    QString played() const
    {
        std::lock_guard lock(mutex_);
        return played_;
    }
    QList<qint64> targets() const
    {
        std::lock_guard lock(mutex_);
        return targets_;
    }

protected:
    void perform(bool zoomIn, qint64 pid) override
    {
        std::unique_lock lock(mutex_);
        // The step is recorded before the wait, so played() and targets() already include a step
        // that is being held.
        played_ += zoomIn ? u'+' : u'-';
        targets_.append(pid);
        // Set only if the gate is closed, and under the same lock as the check, so a test that
        // sees waiting() knows this step has left the backlog and is blocked here.
        waiting_ = held_;
        wake_.wait(lock, [this] { return !held_; });
        waiting_ = false;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool held_ = true;
    bool waiting_ = false;
    QString played_;
    QList<qint64> targets_;
};

TEST_F(WheelZoomTest, NotchesPileUpToFiveAndAReversalDropsThem)
{
    input_testing::FixedFrontApp front(zoomPid, QStringLiteral("com.example.Viewer"));
    HeldZoom zoom;
    const auto settle = [&](int played) {
        return testing_support::waitUntil(
            [&] { return zoom.played().size() == played && !zoom.waiting(); });
    };

    // Eight quick notches in, the first being played: five wait behind it.
    zoom.step(true);
    // Until the first step is taken it still counts toward the backlog's limit. Once it is held,
    // seven more notches leave five waiting, so one played and five queued make the six expected
    // below.
    ASSERT_TRUE(testing_support::waitUntil([&] { return zoom.waiting(); }));
    for (int i = 0; i < 7; ++i)
        zoom.step(true);
    zoom.release();
    ASSERT_TRUE(settle(6));
    EXPECT_EQ(zoom.played(), "++++++");

    // Three in, then one out before they are played: the out step alone follows.
    zoom.hold();
    zoom.step(true);
    // This seventh step is now held with the first program as its target. The two steps in that
    // follow are only queued, so the step out drops both, and the total comes to 6 + 1 + 1 = 8.
    ASSERT_TRUE(testing_support::waitUntil([&] { return zoom.waiting(); }));
    zoom.step(true);
    zoom.step(true);
    // The front program changes between notches: the later steps go to the new one.
    front.set(otherZoomPid, QStringLiteral("com.example.Other"));
    zoom.step(false);
    zoom.release();
    ASSERT_TRUE(settle(8));
    EXPECT_EQ(zoom.played(), "+++++++-");
    EXPECT_EQ(zoom.targets().last(), otherZoomPid);
    // Index 6 is the step that was already being performed when the front program changed, so it
    // keeps its old target.
    EXPECT_EQ(zoom.targets()[6], zoomPid);
}

TEST_F(WheelZoomTest, WithoutZoomItemsTheShortcutIsTyped)
{
    const struct {
        const char* name;
        QList<SimMenuItem> items;
    } cases[] = {
        {"no zoom items", {menuItem("Reload", "r", 0)}},
        {"a zoom item that fails twice",
         [] {
             // The items are built in a lambda called on the spot because pressFails has to be set
             // after menuItem() returns. It stays set, so a repeated press fails as well and
             // typing the shortcut is what remains.
             SimMenuItem in = menuItem("Zoom In", "+", 0);
             in.pressFails = true;
             SimMenuItem out = menuItem("Zoom Out", "-", 0);
             out.pressFails = true;
             return QList<SimMenuItem>{in, out};
         }()},
    };
    qint64 pid = zoomPid;
    for (const auto& c : cases) {
        program(++pid, viewMenu(c.items));
        input_testing::FixedFrontApp front(pid, QStringLiteral("com.example.Viewer"));
        // typedZooms() reads all deliveries, so keys left from the case before would keep it from
        // ever equalling "+".
        desktop().eventStream().clearDeliveries();
        WheelZoom zoom([](Duration) {});
        zoom.step(true);
        // Waiting for the first key before stepping out keeps the reversal from dropping a step
        // that is still queued.
        ASSERT_TRUE(testing_support::waitUntil([&] { return typedZooms() == "+"; })) << c.name;
        zoom.step(false);
        ASSERT_TRUE(testing_support::waitUntil([&] { return typedZooms() == "+-"; })) << c.name;
        zoom.halt();
        EXPECT_TRUE(desktop().windows().pressedMenuItems().isEmpty()) << c.name;
    }

    // Nobody in front: the keys go to whoever gets them.
    input_testing::FixedFrontApp none(0, QString());
    desktop().eventStream().clearDeliveries();
    WheelZoom zoom([](Duration) {});
    zoom.step(false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return typedZooms() == "-"; }));
    zoom.halt();
}

} // namespace
