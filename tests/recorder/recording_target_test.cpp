// The recording target made from a rectangle on a screen, its pixel sizes and its name, and the
// plan of what a display recording keeps out; the register of windows hidden from recordings.
#include "recorder/recording_privacy.h"
#include "recorder/recording_target.h"

#include <gtest/gtest.h>

namespace {

using RecordingExclusion::KeepOutApps;
using RecordingExclusion::KeepOutWindows;
using Win = RecordingExclusion::Window;

// Frame and visible frame are the same, so no test here depends on a menu bar or dock. Number 7
// and the name are what the tests look for in the finished target.
platform::Display targetScreen(QRectF frame, double scale = 1)
{
    platform::Display screen;
    screen.frame = frame;
    screen.visibleFrame = frame;
    screen.number = 7;
    screen.name = QStringLiteral("Screen Seven");
    screen.scale = scale;
    return screen;
}

// One entry in the form of the system's window list, with the bounds as a nested map. Unlike
// `Display::frame`, these bounds have their y axis pointing down.
QVariantMap listed(qint64 pid, qint64 layer, QRectF bounds, const QString& owner)
{
    return {{QStringLiteral("kCGWindowOwnerPID"), pid},
            {QStringLiteral("kCGWindowLayer"), layer},
            {QStringLiteral("kCGWindowOwnerName"), owner},
            {QStringLiteral("kCGWindowBounds"),
             QVariantMap{{QStringLiteral("X"), bounds.x()},
                         {QStringLiteral("Y"), bounds.y()},
                         {QStringLiteral("Width"), bounds.width()},
                         {QStringLiteral("Height"), bounds.height()}}}};
}

TEST(RecordingTargetTest, PixelSizesAreEvenAndAtLeastTwo)
{
    struct Case {
        double points;
        double scale;
        int pixels;
    };
    // Points times scale, cut down to an even whole number, then raised to at least 2. So 1919.5
    // gives 1918 and 100.7 at scale 2 is 201.4, which gives 200. 0.9 at scale 2 is 1.8, which
    // would be cut to 0 and becomes 2, as do a zero and a negative size.
    for (const Case& c : {Case{1919.5, 1, 1918}, Case{3, 1, 2}, Case{4, 1, 4}, Case{100.7, 2, 200},
                          Case{51, 2, 102}, Case{0.9, 2, 2}, Case{0, 1, 2}, Case{-5, 1, 2}})
        EXPECT_EQ(RecordingTarget::pixelSize(c.points, c.scale), c.pixels)
            << c.points << " points at " << c.scale;
}

TEST(RecordingTargetTest, ARectangleWithinOnePointOfTheScreenRecordsTheScreen)
{
    // The frame starts at the origin and is as high as the 900 passed below, so flipping the y
    // axis changes nothing here and only the tolerance is tested.
    const platform::Display screen = targetScreen({0, 0, 1440, 900});
    struct Case {
        QRectF rect;
        RecordingKind kind;
    };
    // One point missing on each side still counts as the screen, but 1438 wide is two short and
    // becomes an area. The last rectangle reaches past the screen on all sides, and its part on
    // the screen is the whole of it.
    for (const Case& c : {Case{{0, 0, 1440, 900}, RecordingKind::screen},
                          Case{{0, 0, 1439, 899}, RecordingKind::screen},
                          Case{{0, 0, 1438, 900}, RecordingKind::area},
                          Case{{-50, -50, 2000, 2000}, RecordingKind::screen}}) {
        const RecordingTarget target = RecordingTarget::fromAXRect(c.rect, screen, 900, {}, 1);
        EXPECT_EQ(target.kind, c.kind) << c.rect.width() << "x" << c.rect.height();
        // The area is set only for the kind that needs it: a whole-screen target carries none,
        // even if the rectangle was a point smaller.
        EXPECT_EQ(target.area.has_value(), c.kind == RecordingKind::area);
        EXPECT_FALSE(target.windowID);
        EXPECT_EQ(target.displayID, 7u);
    }
    // At scale 1 points and pixels agree, and with an empty window list the name can only come
    // from the screen.
    const RecordingTarget whole =
        RecordingTarget::fromAXRect({0, 0, 1440, 900}, screen, 900, {}, 1);
    EXPECT_EQ(whole.pixelWidth, 1440);
    EXPECT_EQ(whole.pixelHeight, 900);
    EXPECT_EQ(whole.sourceName, QStringLiteral("Screen Seven"));
}

TEST(RecordingTargetTest, AnAreaIsClippedAndRelativeToItsScreenAlsoOnASecondScreen)
{
    // A second screen right of a 900-point-high primary one, its top 100 points lower: in the
    // screen space (y up) its frame starts at y = 900 - 100 - 600.
    const platform::Display second = targetScreen({1440, 200, 800, 600}, 2);
    // The screen's top edge is at y = 200 + 600 = 800 going up, which is 900 - 800 = 100 going
    // down. The rectangle therefore starts at 2140 - 1440 = 700 and 150 - 100 = 50 on its screen.
    // Its right edge, 2340, is cut to the screen's 2240, which leaves a width of 100.
    const RecordingTarget target =
        RecordingTarget::fromAXRect({2140, 150, 200, 100.7}, second, 900, {}, 1);
    ASSERT_EQ(target.kind, RecordingKind::area);
    ASSERT_TRUE(target.area);
    // The area keeps its fraction of a point; only the pixel sizes below are rounded.
    EXPECT_EQ(*target.area, QRectF(700, 50, 100, 100.7)) << "clipped at the right edge";
    EXPECT_EQ(target.pixelWidth, 200);
    EXPECT_EQ(target.pixelHeight, 200) << "201.4 pixels cut to 200";
}

TEST(RecordingTargetTest, AnAreaIsNamedAfterTheForemostForeignOrdinaryWindowUnderItsMiddle)
{
    const platform::Display screen = targetScreen({0, 0, 1440, 900});
    const QRectF area(100, 100, 200, 200); // middle (200, 200)
    // Front to back, and each entry before the editor fails one condition: process 1 is the
    // caller's own, as passed in the last argument, layer 25 is not an ordinary window, and the
    // third does not reach (200, 200). "Behind" would qualify too, but the editor lies in front of
    // it.
    const QList<QVariantMap> windows = {
        listed(1, 0, {0, 0, 500, 500}, QStringLiteral("Ourselves")),
        listed(2, 25, {0, 0, 500, 500}, QStringLiteral("Floating Panel")),
        listed(3, 0, {300, 300, 100, 100}, QStringLiteral("Elsewhere")),
        listed(4, 0, {150, 150, 100, 100}, QStringLiteral("Editor")),
        listed(5, 0, {0, 0, 500, 500}, QStringLiteral("Behind")),
    };
    EXPECT_EQ(RecordingTarget::fromAXRect(area, screen, 900, windows, 1).sourceName,
              QStringLiteral("Editor"));
    // Over the bare desktop: the screen's name.
    EXPECT_EQ(RecordingTarget::fromAXRect(area, screen, 900, windows.mid(0, 3), 1).sourceName,
              QStringLiteral("Screen Seven"));
    // The first window that qualifies decides, even without an owner name.
    QVariantMap nameless = windows[3];
    nameless.remove(QStringLiteral("kCGWindowOwnerName"));
    // The search stops at the nameless window and gives no name; it does not go on to "Behind",
    // which is not what the user sees there.
    EXPECT_EQ(RecordingTarget::appNameUnder(area, {nameless, windows[4]}, 1), std::nullopt);
}

TEST(RecordingExclusionTest, PlansWhatADisplayRecordingKeepsOut)
{
    const QString own = QStringLiteral("app.tavelin.capture");
    const QString chat = QStringLiteral("com.example.chat");
    const QString shell = QStringLiteral("app.tavelin.tavelin");
    // In the window list's order, numbers not sorted.
    const QList<Win> windows = {
        {40, own, 0},   {12, own, 3},    {30, chat, 0},         {31, chat, 0},
        {50, shell, 0}, {51, shell, 25}, {60, std::nullopt, 0},
    };
    // `hidden` holds window numbers from the register, `documents` the applications whose layer 0
    // windows may stay although the application is excluded. `plan` holds either windows to keep
    // out or applications to keep out with the windows excepted from that.
    struct Case {
        const char* what;
        QStringList excluded;
        QSet<quint32> hidden;
        QStringList documents;
        RecordingExclusion::Plan plan;
    };
    // With no application excluded the plan lists windows: of 40, 12 and 99 only the first two are
    // in the window list, so 99 is left out. Otherwise it lists applications, this program's added
    // at the end if missing, and the second list names the windows that stay. With `chat` excluded
    // and 12 hidden, that is 40 alone. With `shell` excluded as a document application, its window
    // 50 on layer 0 joins 12 and 40, while 51 on layer 25 does not.
    const Case cases[] = {
        {"no excluded applications: the hidden windows only, ascending",
         {},
         {40, 12, 99},
         {},
         KeepOutWindows{{12, 40}}},
        {"only empty identifiers count as none",
         {QString(), QString()},
         {31},
         {},
         KeepOutWindows{{31}}},
        {"this program is excluded too, but its windows not hidden stay",
         {chat},
         {12},
         {},
         KeepOutApps{{chat, own}, {40}}},
        {"named by the user, this program's windows all stay out",
         {chat, own},
         {},
         {},
         KeepOutApps{{chat, own}, {}}},
        {"a document application's ordinary windows stay, its panels do not",
         {shell},
         {},
         {shell},
         KeepOutApps{{shell, own}, {12, 40, 50}}},
        {"a hidden window of an excluded application is never excepted",
         {shell},
         {50},
         {shell},
         KeepOutApps{{shell, own}, {12, 40}}},
        {"a document application not excluded gets no exceptions",
         {chat},
         {},
         {shell},
         KeepOutApps{{chat, own}, {12, 40}}},
    };
    // Window 60 has no application identifier and turns up in no expected plan, since it can
    // neither match an excluded application nor be an exception.
    for (const Case& c : cases)
        EXPECT_EQ(RecordingExclusion::plan(windows, c.excluded, own, c.hidden, c.documents), c.plan)
            << c.what;
}

TEST(RecordingExclusionTest, AnApplicationsPlanKeepsOutItsWindowsAndTheHiddenOnes)
{
    const QList<Win> windows = {{1, QStringLiteral("a"), 0},
                                {2, QStringLiteral("a"), 0},
                                {3, QStringLiteral("b"), 0},
                                {4, std::nullopt, 0}};
    // Application "a" is kept out except for its window 2.
    const RecordingExclusion::Plan plan = KeepOutApps{{QStringLiteral("a")}, {2}};
    // Window 1 goes with its application and 4 because it is hidden, though it has no owner; 2 is
    // excepted and 3 belongs to another application.
    EXPECT_EQ(RecordingExclusion::keptOut(plan, windows, {4}), (QList<quint32>{1, 4}));
    // A window that is both in the plan and hidden appears once.
    EXPECT_EQ(RecordingExclusion::keptOut(KeepOutWindows{{3}}, windows, {3}), QList<quint32>{3});
    // A hidden window the list does not show yet (just opened, not yet managed) is kept out too.
    EXPECT_EQ(RecordingExclusion::keptOut(plan, windows, {9, 4}), (QList<quint32>{1, 4, 9}));
    EXPECT_EQ(RecordingExclusion::keptOut(KeepOutWindows{{3}}, windows, {3, 9}),
              (QList<quint32>{3, 9}));
}

TEST(RecordingExclusionTest, TheShellsPanelsLeaveTheCaptureRolesVideosUnlessTheyAreShown)
{
    const QString shell = QStringLiteral("shell");
    const QString own = QStringLiteral("capture");
    // The shell's taskbar (a dock), its settings window (ordinary), another program's window
    // and the capture role's own control bar, which it hides from capture.
    const QList<Win> windows = {{1, shell, 20}, {2, shell, 0}, {3, QStringLiteral("editor"), 0},
                                {4, own, 3}};
    const QSet<quint32> hidden = {4};
    struct Case {
        const char* what;
        QStringList user;
        bool showsShell;
        bool captureRole;
        QList<quint32> keptOut;
    };
    // The user's list, whether the shell is shown, and whether this is the capture role decide
    // what is excluded. In the first case the shell is excluded as a document application: its
    // dock on layer 20 goes and its settings window on layer 0 stays. Named by the user it is
    // excluded outright, so window 2 goes as well.
    const Case cases[] = {
        {"shell left out: its panels go, its ordinary windows stay", {}, false, true, {1, 4}},
        {"shell shown: only the hidden bar goes", {}, true, true, {4}},
        {"the shell role records itself as it is", {}, false, false, {4}},
        {"the user named the shell: all of it goes", {shell}, false, true, {1, 2, 4}},
        {"another excluded program goes beside the shell's panels",
         {QStringLiteral("editor")}, false, true, {1, 3, 4}},
    };
    for (const Case& c : cases) {
        // The three steps run as a recording needs them: choose the applications, plan against the
        // window list, then turn the plan into window numbers. The hidden set goes into both later
        // steps, because a plan by application does not name hidden windows itself.
        const RecordingExclusion::Apps apps =
            RecordingExclusion::recorderApps(c.user, c.showsShell, c.captureRole, shell);
        const RecordingExclusion::Plan plan =
            RecordingExclusion::plan(windows, apps.excluded, own, hidden, apps.documents);
        EXPECT_EQ(RecordingExclusion::keptOut(plan, windows, hidden), c.keptOut) << c.what;
    }
}

TEST(RecordingPrivacyTest, OnlyRealChangesOfTheRegisterAreAnnounced)
{
    // Fits in 32 bits, so the casts to `quint32` below keep its value.
    const quint64 window = 0x4200017;
    int changes = 0;
    QSet<quint32> seenInside;
    // Connected without a context object, the lambda runs inside the emitting call, so the counts
    // can be checked right after each change. Reading the register in it shows that a listener
    // already finds the new state.
    auto connection =
        QObject::connect(&RecordingPrivacy::shared(), &RecordingPrivacy::changed, [&] {
            ++changes;
            seenInside = RecordingPrivacy::hiddenWindows();
        });
    RecordingPrivacy::hide(window);
    EXPECT_TRUE(seenInside.contains(quint32(window))) << "announced after the change";
    RecordingPrivacy::hide(window);
    EXPECT_EQ(changes, 1);
    // No number, or one beyond 32 bits: no window.
    RecordingPrivacy::hide(quint64(0));
    // Cut to 32 bits this number would be 0, so it must be refused before any narrowing.
    RecordingPrivacy::hide(quint64(1) << 33);
    RecordingPrivacy::hide(static_cast<const QWindow*>(nullptr));
    EXPECT_EQ(changes, 1);
    // Also takes the window out of the register, which is shared by the whole process and would
    // carry it into later tests.
    RecordingPrivacy::unhide(window);
    RecordingPrivacy::unhide(window);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(RecordingPrivacy::hiddenWindows().contains(quint32(window)));
    // The lambda refers to local variables of this test, while the shared object lives on; a later
    // change would otherwise write to variables that are gone.
    QObject::disconnect(connection);
}

TEST(RecordingPrivacyTest, TheExcludedApplicationsListIsEditedByExactIdentifier)
{
    const QString app = QStringLiteral("com.example.Browser");
    // `adding` gives back a new list. An identifier already there is not added twice, and an empty
    // one leaves the list as it was.
    EXPECT_EQ(RecordingExcludedApps::adding(app, {}), QStringList{app});
    EXPECT_EQ(RecordingExcludedApps::adding(app, {app}), QStringList{app});
    EXPECT_EQ(RecordingExcludedApps::adding(QString(), {app}), QStringList{app});
    // A list that was not built by `adding` can hold the same identifier twice; removing takes out
    // both.
    const QStringList byHand = {app, QStringLiteral("b"), app};
    EXPECT_EQ(RecordingExcludedApps::removing(app, byHand), QStringList{QStringLiteral("b")});
    // The comparison is case-sensitive: the lower-case form matches nothing and the entry stays.
    EXPECT_EQ(RecordingExcludedApps::removing(app.toLower(), {app}), QStringList{app});
}

} // namespace
