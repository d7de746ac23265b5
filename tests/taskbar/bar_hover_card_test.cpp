// The hover card: when it shows and goes, what it lists, its sizes and place, and what picking
// and closing windows on it do.
#include "taskbar/taskbar_test_support.h"

#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_screen_capture.h"
#include "taskbar/bar_hover_card.h"
#include "windows/window_thumbnails.h"

using namespace std::chrono_literals;

namespace {

const QString cardEditor = QStringLiteral("org.example.Editor");
const QString cardViewer = QStringLiteral("org.example.Viewer");

class BarHoverCardTest : public TaskbarModelTest {
public:
    BarHoverCardTest()
    {
        WindowThumbnails::forget();
        desktop().privacy().setGranted(platform::PrivacyAccess::screenRecording, true);
        install(cardEditor, "Editor");
        install(cardViewer, "Viewer");
        setBar([](BarPrefs& bar) { bar.pinnedApps = {cardEditor, cardViewer}; });
        card_.setSurfaceFactory([this](BarHoverCard&) {
            auto surface = std::make_unique<RecordedSurface>();
            surface_ = surface.get();
            return surface;
        });
        pointAt(300);
    }
    ~BarHoverCardTest() override
    {
        testing_support::waitUntil([] { return WindowThumbnails::loadsInFlight() == 0; });
        WindowThumbnails::forget();
    }

    void pointAt(double x, double y = 870) { desktop().pointer().warp(QPointF(x, y)); }
    TaskbarApp entry(const QString& id)
    {
        model_.refresh();
        return model_.entry(id).value_or(TaskbarApp{});
    }
    bool shown() const { return surface_ && surface_->visible; }
    QRectF frame() const { return surface_ ? surface_->frame_ : QRectF(); }
    QStringList titles() const
    {
        QStringList seen;
        for (const WindowItem& item : card_.model().items())
            seen << item.title;
        return seen;
    }

    BarMiddleClick click_{model_, HoverTracker::shared()};
    BarHoverCard card_{model_, click_};
    RecordedSurface* surface_ = nullptr;
};

TEST_F(BarHoverCardTest, LabelCardsForAppsWithoutWindows)
{
    struct Case {
        const char* name;
        bool running;
        platform::Duration wait;
        QString detail;
        QSizeF size;
    };
    const QList<Case> cases = {
        {"pinned, not running", false, 180ms, QStringLiteral("Not open · click to launch"),
         QSizeF(220, 46)},
        // The card of windows finds none and turns into a label, after the label's own delay.
        {"running without windows", true, 360ms,
         QStringLiteral("No open windows · click to open one"), QSizeF(254, 46)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        card_.hide();
        if (each.running)
            run(10, cardEditor, "Editor");
        const TaskbarApp app = entry(cardEditor);
        card_.hoverBegan(app);
        advance(each.wait - 10ms);
        EXPECT_FALSE(shown());
        advance(10ms);
        ASSERT_TRUE(shown());
        ASSERT_TRUE(card_.model().label());
        EXPECT_EQ(card_.model().label()->title, QStringLiteral("Editor"));
        EXPECT_EQ(card_.model().label()->detail, each.detail);
        EXPECT_EQ(frame().size(), each.size);
        // 6 points above the bar of 48.
        EXPECT_EQ(frame().bottom(), 900 - 48 - 6);
        // The tap's thread sees the card, in the screen space.
        EXPECT_EQ(click_.previewFrame(), QRectF(frame().x(), 54, frame().width(), 46));
        card_.hoverEnded(app);
    }
}

// A label card under the pointer follows the entry: the program the pin's click started shows
// "No open windows" until its window comes, then the window, with no new hover.
TEST_F(BarHoverCardTest, ALabelCardFollowsTheProgramItsClickStarted)
{
    card_.hoverBegan(entry(cardEditor));
    advance(180ms);
    ASSERT_TRUE(shown());
    ASSERT_TRUE(card_.model().label());
    EXPECT_EQ(card_.model().label()->detail, QStringLiteral("Not open · click to launch"));

    run(10, cardEditor, "Editor");
    model_.refresh();
    ASSERT_TRUE(card_.model().label());
    EXPECT_EQ(card_.model().label()->detail, QStringLiteral("No open windows · click to open one"));
    open(10, "Letter");
    model_.refresh();
    EXPECT_TRUE(shown());
    EXPECT_FALSE(card_.model().label());
    EXPECT_EQ(titles(), QStringList{"Letter"});
    EXPECT_EQ(card_.currentID(), cardEditor);
}

TEST_F(BarHoverCardTest, SizesOfThumbnailAndListCards)
{
    struct Case {
        int windows;
        double screenWidth;
        bool list;
        QSizeF thumbnail;
        QSizeF card;
    };
    const QList<Case> cases = {
        {1, 1440, false, QSizeF(200, 120), QSizeF(252, 190)},
        {10, 1440, false, QSizeF(112, 67), QSizeF(1424, 137)},
        {15, 1440, true, QSizeF(65, 39), QSizeF(380, 466)},
        // The list is at most 70 % of the visible height.
        {40, 1440, true, QSizeF(7, 4), QSizeF(380, 0.7 * 875)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.windows);
        const double tile = HoverCardGeometry::tileWidth(each.screenWidth, each.windows);
        EXPECT_EQ(HoverCardGeometry::usesList(tile, true), each.list);
        EXPECT_EQ(HoverCardGeometry::thumbnailSize(tile), each.thumbnail);
        EXPECT_EQ(HoverCardGeometry::cardSize(each.thumbnail, each.windows, each.list, 875),
                  each.card);
    }
    EXPECT_TRUE(HoverCardGeometry::usesList(200, false));
}

TEST_F(BarHoverCardTest, TheCardStaysInsideTheScreenAndAboveAFloatingBar)
{
    const QRectF screen(0, 0, 1440, 900);
    struct Case {
        double pointer;
        bool floating;
        QRectF expected;
    };
    const QList<Case> cases = {
        {700, false, QRectF(574, 656, 252, 190)},
        {10, false, QRectF(8, 656, 252, 190)},
        {1435, false, QRectF(1180, 656, 252, 190)},
        {700, true, QRectF(574, 646, 252, 190)},
    };
    for (const Case& each : cases) {
        BarPrefs prefs;
        prefs.floating = each.floating;
        EXPECT_EQ(HoverCardGeometry::place(QSizeF(252, 190), each.pointer, screen, prefs),
                  each.expected)
            << each.pointer;
    }
    // Wider than the screen less 16: the right edge wins.
    EXPECT_EQ(HoverCardGeometry::place(QSizeF(1500, 190), 700, screen, BarPrefs()).x(), -68);
}

TEST_F(BarHoverCardTest, ShowsTheWindowsAfterTheDelayAndSwitchesAtOnce)
{
    run(10, cardEditor, "Editor");
    open(10, "Letter");
    open(10, "Draft", "AXStandardWindow", true);
    run(20, cardViewer, "Viewer");
    open(20, "Photo");
    const TaskbarApp editor = entry(cardEditor);
    const TaskbarApp viewer = entry(cardViewer);

    card_.hoverBegan(editor);
    advance(170ms);
    EXPECT_FALSE(shown());
    advance(10ms);
    ASSERT_TRUE(shown());
    EXPECT_EQ(card_.currentID(), cardEditor);
    EXPECT_EQ(titles(), (QStringList{"Letter", "Draft"}));
    EXPECT_EQ(frame().size(), QSizeF(480, 190));

    // To the next button: its card at once.
    card_.hoverEnded(editor);
    card_.hoverBegan(viewer);
    EXPECT_EQ(titles(), QStringList{"Photo"});
    // Back within 0.3 s: the card stays.
    card_.hoverEnded(viewer);
    advance(100ms);
    card_.hoverBegan(editor);
    EXPECT_EQ(titles(), (QStringList{"Letter", "Draft"}));
    advance(400ms);
    EXPECT_TRUE(shown());

    // Leaving for good: 0.3 s later it goes, unless the pointer is on the card.
    card_.hoverEnded(editor);
    pointAt(frame().center().x(), frame().top() - 5);
    advance(300ms);
    EXPECT_TRUE(shown());
    pointAt(frame().center().x(), frame().top() - 50);
    card_.closeIfMouseLeft();
    advance(299ms);
    card_.closeIfMouseLeft();
    EXPECT_TRUE(shown());
    advance(1ms);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(card_.currentID());
    EXPECT_FALSE(click_.previewFrame());
}

// What the model could not start is said on the card, at once: over the button it was asked
// of, as long as the pointer rests there; asked by a key, for a while.
TEST_F(BarHoverCardTest, ANoticeTellsThatNothingCouldBeStarted)
{
    run(40, std::nullopt, "XEyes");
    open(40, "xeyes");
    const TaskbarApp eyes = entry(QStringLiteral("pid:40"));
    const QString message =
        QStringLiteral("It did not tell how it was started: it cannot be started again from here");

    // A middle click on its button: the card was taken down for it, then the notice comes.
    card_.hoverBegan(eyes);
    advance(BarHoverCard::showDelay);
    card_.hide();
    model_.newWindow(eyes);
    ASSERT_TRUE(shown());
    ASSERT_TRUE(card_.model().label());
    EXPECT_EQ(*card_.model().label(), (PreviewModel::Label{"XEyes", message}));
    EXPECT_EQ(frame().width(), HoverCardGeometry::labelWidth(message));
    card_.hoverBegan(eyes);
    advance(BarHoverCard::noticeDuration + 1s);
    EXPECT_TRUE(shown()) << "the pointer still rests on its button";
    EXPECT_EQ(card_.model().label()->detail, message);
    card_.hoverEnded(eyes);
    advance(BarHoverCard::hideDelay);
    EXPECT_FALSE(shown());

    // Asked by a key, with the pointer away from the bar: it stays for a while, then goes.
    pointAt(300, 400);
    model_.newWindowOfApp(int(model_.apps().size()) - 1);
    ASSERT_TRUE(shown());
    card_.closeIfMouseLeft();
    advance(BarHoverCard::noticeDuration - 1ms);
    card_.closeIfMouseLeft();
    EXPECT_TRUE(shown());
    advance(1ms);
    EXPECT_FALSE(shown());
}

TEST_F(BarHoverCardTest, NoCardWhilePreviewsAreOffOrAMenuIsOpen)
{
    run(10, cardEditor, "Editor");
    open(10, "Letter");
    const TaskbarApp editor = entry(cardEditor);
    setBar([](BarPrefs& bar) { bar.previewOnHover = false; });
    card_.hoverBegan(editor);
    advance(1s);
    EXPECT_FALSE(shown());
    EXPECT_EQ(card_.hoveredID(), cardEditor);

    setBar([](BarPrefs& bar) { bar.previewOnHover = true; });
    card_.hoverBegan(editor);
    advance(200ms);
    ASSERT_TRUE(shown());
    card_.menuBegan();
    EXPECT_FALSE(shown());
    card_.hoverBegan(editor);
    advance(1s);
    EXPECT_FALSE(shown());
    card_.menuEnded();
    card_.hoverBegan(editor);
    advance(200ms);
    EXPECT_TRUE(shown());
}

TEST_F(BarHoverCardTest, ClosingWindowsShrinksTheCardAndTheLastOneTakesItDown)
{
    run(10, cardEditor, "Editor");
    open(10, "One");
    const quint32 two = open(10, "Two");
    open(10, "Three");
    card_.hoverBegan(entry(cardEditor));
    advance(200ms);
    ASSERT_TRUE(shown());
    const QRectF before = frame();
    EXPECT_EQ(before.width(), 3 * 228 + 24);

    ASSERT_EQ(titles(), (QStringList{"Three", "Two", "One"}));
    card_.close(card_.model().items().at(1));
    EXPECT_EQ(titles(), (QStringList{"Three", "One"}));
    EXPECT_FALSE(windows().window(two)) << "closed";
    // The tap's thread sees the smaller card at once, the window 0.27 s later.
    EXPECT_EQ(click_.previewFrame()->width(), 2 * 228 + 24);
    advance(260ms);
    EXPECT_EQ(frame(), before);
    advance(10ms);
    EXPECT_EQ(frame(), QRectF(before.left(), before.top(), 2 * 228 + 24, before.height()));

    card_.close(card_.model().items().at(0));
    card_.close(card_.model().items().at(0));
    EXPECT_FALSE(shown());
}

// A card shows the cached pictures first, then fresh ones of every window replace them, also
// of the windows that had a cached one.
TEST_F(BarHoverCardTest, CachedPicturesShowFirstAndFreshOnesFollow)
{
    run(10, cardEditor, "Editor");
    const quint32 letter = open(10, "Letter");
    card_.hoverBegan(entry(cardEditor));
    advance(200ms);
    ASSERT_TRUE(shown());
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return card_.model().items().at(0).thumbnail.has_value(); }));
    card_.hide();
    ASSERT_TRUE(
        testing_support::waitUntil([] { return WindowThumbnails::loadsInFlight() == 0; }));

    desktop().screenCapture().clearRecords();
    card_.hoverBegan(entry(cardEditor));
    advance(200ms);
    ASSERT_TRUE(shown());
    EXPECT_TRUE(card_.model().items().at(0).thumbnail) << "the cached picture, at once";
    ASSERT_TRUE(
        testing_support::waitUntil([] { return WindowThumbnails::loadsInFlight() == 0; }));
    bool captured = false;
    for (const auto& capture : desktop().screenCapture().captures())
        captured = captured || capture.window == letter;
    EXPECT_TRUE(captured) << "a fresh picture of the window that had a cached one";
}

// Pictures that come after the card moved on are dropped; a window whose capture fails keeps
// what it had.
TEST_F(BarHoverCardTest, LatePicturesAreDropped)
{
    run(10, cardEditor, "Editor");
    const quint32 letter = open(10, "Letter");
    const quint32 broken = open(10, "Broken");
    desktop().screenCapture().setCaptureError(broken, QStringLiteral("gone"));
    run(20, cardViewer, "Viewer");
    open(20, "Photo");
    card_.hoverBegan(entry(cardEditor));
    advance(200ms);
    ASSERT_TRUE(shown());
    ASSERT_EQ(titles(), (QStringList{"Broken", "Letter"}));
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return card_.model().items().at(1).thumbnail.has_value(); }));
    EXPECT_EQ(card_.model().items().at(1).windowID, letter);
    EXPECT_FALSE(card_.model().items().at(0).thumbnail);

    WindowThumbnails::forget();
    card_.hoverBegan(entry(cardViewer));
    card_.hoverBegan(entry(cardEditor));
    // The viewer's load answers while the editor's card is up: nothing of it lands there.
    ASSERT_TRUE(
        testing_support::waitUntil([] { return WindowThumbnails::loadsInFlight() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(), (QStringList{"Broken", "Letter"}));
    for (const WindowItem& item : card_.model().items())
        EXPECT_NE(item.pid, 20);
}

} // namespace
