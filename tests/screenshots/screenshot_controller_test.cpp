// The screenshot controller with fakes for its screens, grabs, overlays, store, pasteboard,
// toast and editor: the interactive capture's start, cancel and finish, the quick captures, and
// the order of the after-capture steps.
#include "core/capture_toast.h"
#include "core/markup_editor.h"
#include "screenshots/screenshot_controller.h"

#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>
#include <map>

namespace {

using Kind = OverlayModel::Outcome::Kind;

// Everything the controller did, in order.
struct ShotLog {
    // The fakes append to this one list, so comparing the whole list checks which calls were made,
    // their order and that nothing else was logged.
    QStringList steps;
};

// Stands in for one screen's overlay. The controller owns it through a unique_ptr and may destroy
// it, so what it records goes to a State that the fixture owns and can still read afterwards.
class FakeOverlay final : public CaptureOverlay {
public:
    struct State {
        bool presented = false;
        bool key = false;
        bool takenDown = false;
        int modeChanges = 0;
        // True from a present() with key set until takeDown(). Destroying the overlay changes
        // nothing here, so an overlay that is dropped without takeDown() still counts as holding
        // the keyboard and fails the tests that look for it.
        bool holdsKeyboard() const { return presented && key && !takenDown; }
    };
    explicit FakeOverlay(State& state) : state_(state) {}
    void present(bool key) override
    {
        state_.presented = true;
        state_.key = key;
    }
    void modeChanged() override { ++state_.modeChanges; }
    void takeDown() override { state_.takenDown = true; }

private:
    State& state_;
};

// Installs itself as the markup editor for as long as it lives and leaves none installed when it
// goes. The calls are logged with the width of the picture they got, which is how a test tells the
// framed picture from the plain one.
class FakeEditor final : public MarkupEditor {
public:
    explicit FakeEditor(ShotLog& log) : log_(log) { install(this); }
    ~FakeEditor() override { install(nullptr); }
    std::optional<QImage> compose(const QImage& picture, const QJsonObject& framing,
                                  double scale) override
    {
        log_.steps
            << QStringLiteral("compose(%1, %2)").arg(framing.value("pad").toInt()).arg(scale);
        if (!composes)
            return std::nullopt;
        // Ten pixels more on each side make a 40 wide picture 60 wide, so "copy(60, )" in a log
        // means the framed picture and "copy(40, )" the plain one.
        QImage framed(picture.width() + 20, picture.height() + 20, QImage::Format_RGB32);
        framed.fill(Qt::magenta);
        return framed;
    }
    bool writeDocument(const QImage& picture, const QJsonObject&, double,
                       const QString& historyPath) override
    {
        log_.steps << QStringLiteral("document(%1, %2)").arg(picture.width()).arg(historyPath);
        return true;
    }
    void recognizeText(const QImage& picture, std::function<void(QString)> done) override
    {
        log_.steps << QStringLiteral("recognize(%1)").arg(picture.width());
        // Answers before returning, so the steps that follow recognition land in the log at a
        // fixed place. An empty text stands for a picture without text.
        done(text);
    }
    bool canOpen() const override { return opens; }
    void open(const QImage& picture, const std::optional<QString>& historyPath) override
    {
        log_.steps << QStringLiteral("editor(%1, %2)")
                          .arg(picture.width())
                          .arg(historyPath.value_or(QStringLiteral("none")));
    }
    bool composes = true;
    bool opens = true;
    QString text;

private:
    ShotLog& log_;
};

// Takes the place of the real toast while it lives and logs the message, the picture's width and
// the hint of the notices it is given.
class FakeToast final : public CaptureToast::Presenter {
public:
    explicit FakeToast(ShotLog& log) : log_(log) { CaptureToast::install(this); }
    ~FakeToast() override { CaptureToast::uninstall(this); }
    void present(const ToastNotice& notice) override
    {
        // A notice without a picture logs width 0 and one without a hint logs nothing after the
        // last comma, as in "toast(No text found in the screenshot, 0, )".
        log_.steps << QStringLiteral("toast(%1, %2, %3)")
                          .arg(notice.message)
                          .arg(notice.image.isNull() ? 0 : notice.image.width())
                          .arg(notice.hint.value_or(QString()));
        // Kept so a test can play the user's click later. A notice without a click action
        // overwrites it with an empty function.
        lastClick = notice.onClick;
    }
    std::function<void()> lastClick;

private:
    ShotLog& log_;
};

// Builds a screen whose visible frame is its whole frame, with nothing kept back for bars or
// panels.
platform::Display display(QRectF frame, double scale, quint32 number)
{
    platform::Display screen;
    screen.frame = frame;
    screen.visibleFrame = frame;
    screen.scale = scale;
    screen.number = number;
    return screen;
}

// A picture whose every pixel tells where it is: red is x, green is y (each modulo 256).
QImage placedPicture(int width, int height)
{
    // Because colour encodes position, comparing a cut-out with the expected one also catches a
    // wrong offset, not just a wrong size. Pixel (300, 5) has red 44 and green 5; a shift by
    // exactly 256 pixels would go unnoticed.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, 0));
    return picture;
}

// The members are public because some test cases hold lambdas that take the fixture by reference
// and change its screens or read its setups, which protected members would not allow through a
// base class reference.
class ScreenshotControllerTest : public ::testing::Test {
public:
    ScreenshotControllerTest()
    {
        // The primary screen 1440×900 at scale 2, a second one to its right at scale 1.
        screens = {display({0, 0, 1440, 900}, 2, 1), display({1440, 0, 1920, 1080}, 1, 2)};
        // The after-capture options named here start switched off, so a test's log holds just the
        // steps it asked for.
        prefs.copyAfterCapture = false;
        prefs.editAfterCapture = false;
        prefs.previewAfterCapture = false;
    }

    // Builds the controller's surroundings out of the fixture. The lambdas hold this and read the
    // members when called, so a test can change prefs, screens or access after the controller
    // exists and the change counts from the next call.
    CaptureController::Context context()
    {
        CaptureController::Context made;
        made.prefs = [this] { return prefs; };
        made.screens = [this] { return screens; };
        made.pointer = [this] { return pointer; };
        made.screenAccess = [this] { return access; };
        made.requestAccess = [this] { log.steps << QStringLiteral("requestAccess"); };
        made.grabDisplay = [this](const platform::Display& screen,
                                  bool showsCursor) -> std::optional<QImage> {
            log.steps << QStringLiteral("grabDisplay(%1, %2)")
                             .arg(*screen.number)
                             .arg(showsCursor ? "cursor" : "bare");
            // The attempt is logged before it is refused, so a screen that cannot be taken still
            // shows up in the steps.
            if (refused.contains(*screen.number))
                return std::nullopt;
            // Frames are in points and pictures in pixels: 1440×900 at scale 2 gives 2880×1800.
            return placedPicture(int(screen.frame.width() * screen.scale),
                                 int(screen.frame.height() * screen.scale));
        };
        made.grabRect = [this](const QRectF& rect) -> std::optional<QImage> {
            log.steps << QStringLiteral("grabRect(%1)").arg(CaptureController::rectText(rect));
            // An empty rectangle yields no picture, which is the path that unreadable region text
            // ends up on.
            if (rect.isEmpty())
                return std::nullopt;
            return placedPicture(int(rect.width()), int(rect.height()));
        };
        made.grabWindow = [this](quint32 windowID) -> std::optional<QImage> {
            log.steps << QStringLiteral("grabWindow(%1)").arg(windowID);
            // Window 99 is the one that cannot be taken; other numbers give a 300 wide picture,
            // seen later as "history(300)".
            if (windowID == 99)
                return std::nullopt;
            return placedPicture(300, 200);
        };
        made.windowRects = [] {
            return QList<Capture::WindowEntry>{{7, QRectF(100, 100, 300, 200)}};
        };
        made.makeOverlay = [this](const OverlaySetup& setup) -> std::unique_ptr<CaptureOverlay> {
            // setups and overlays grow together, so one index means the same screen's overlay in
            // both. A second start without clearing them adds entries 2 and 3. The State sits
            // behind a unique_ptr because the overlay keeps a reference to it, which must survive
            // the vector growing.
            setups.push_back(setup);
            overlays.push_back(std::make_unique<FakeOverlay::State>());
            return std::make_unique<FakeOverlay>(*overlays.back());
        };
        // No time passes here: the callback is parked until the test runs it, which lets a test
        // act during the delay. There is room for one, and a later call replaces it.
        made.after = [this](qint64 seconds, std::function<void()> then) {
            log.steps << QStringLiteral("wait(%1)").arg(seconds);
            waiting = std::move(then);
        };
        made.lastRegion = [this] { return lastRegion; };
        made.setLastRegion = [this](const QString& text) { lastRegion = text; };
        made.mainScale = [] { return 2.0; };
        made.copy = [this](const std::optional<QImage>& picture,
                           const std::optional<QString>& text) {
            log.steps << QStringLiteral("copy(%1, %2)")
                             .arg(picture ? picture->width() : 0)
                             .arg(text.value_or(QString()));
        };
        made.store = [this](const QImage& picture, const CapturePrefs& given,
                            std::function<void(const std::optional<QString>&)> historyStored,
                            std::function<void(CaptureFiles::Stored)> done) {
            // The order inside this fake is what the delivery tests rely on: history first, then
            // historyStored, then the save, then done. That is why "document(...)" stands between
            // "history(...)" and "save" in the expected steps.
            log.steps << QStringLiteral("history(%1)").arg(picture.width());
            delivered.push_back(picture);
            CaptureFiles::Stored stored;
            if (historyWorks)
                stored.historyPath = QStringLiteral("/h/1.png");
            // Called even when the history failed, then with no path.
            historyStored(stored.historyPath);
            if (given.autoSave) {
                // Logged before the outcome is chosen, so "save" in the log means a save was tried
                // and not that it worked.
                log.steps << QStringLiteral("save");
                stored.saved = saveWorks
                                   ? ImageExport::SavedFile{QStringLiteral("/s/1.png"), {}}
                                   : ImageExport::SavedFile{std::nullopt, QStringLiteral("full")};
            }
            // Just the final answer is held back; the history callback has already run by then.
            // The lambda copies stored, which is a local of this call.
            if (deferStore)
                storeAnswer = [done, stored] { done(stored); };
            else
                done(stored);
        };
        made.reveal = [this](const QString& path) { log.steps << "reveal(" + path + ")"; };
        made.scrollingCapture = [this](const QRectF& area) {
            log.steps << QStringLiteral("scrolling(%1)").arg(CaptureController::rectText(area));
        };
        made.setAside = [this] { log.steps << QStringLiteral("setAside"); };
        made.bringBack = [this] { log.steps << QStringLiteral("bringBack"); };
        return made;
    }

    // Starts and lets the delay pass.
    void startShown(CaptureController& controller, CaptureKind mode)
    {
        // Starting only schedules the capture. The grabs and overlays come when the parked
        // callback runs, which this helper does at once.
        controller.start(mode);
        ASSERT_TRUE(waiting);
        // Empties waiting before the callback runs, so a later check of waiting sees new requests
        // and not this used one.
        std::exchange(waiting, {})();
    }

    // Looks at the overlays made since the vector was last cleared, including those the controller
    // has destroyed by now.
    bool anyKeyboardHeld() const
    {
        for (const auto& state : overlays)
            if (state->holdsKeyboard())
                return true;
        return false;
    }
    bool anyOverlayUp() const
    {
        for (const auto& state : overlays)
            if (state->presented && !state->takenDown)
                return true;
        return false;
    }

    // Must stay above editor and toast: members are built in order of declaration, and both of
    // those take a reference to it.
    ShotLog log;
    FakeEditor editor{log};
    FakeToast toast{log};
    CapturePrefs prefs;
    QList<platform::Display> screens;
    // Lies on the second screen, since x 1600 is beyond the first one's right edge at 1440. Tests
    // that leave it alone therefore expect the second overlay to be key.
    QPointF pointer{1600, 500};
    bool access = true;
    QSet<quint32> refused;
    bool historyWorks = true;
    bool saveWorks = true;
    std::optional<QString> lastRegion;
    std::function<void()> waiting;
    std::vector<OverlaySetup> setups;
    std::vector<std::unique_ptr<FakeOverlay::State>> overlays;
    std::vector<QImage> delivered;
    // The store answers only when the test says so.
    bool deferStore = false;
    std::function<void()> storeAnswer;
};

TEST_F(ScreenshotControllerTest, AStartFreezesEveryScreenAndTheOneUnderThePointerIsKey)
{
    CaptureController controller(context());
    // Set after the controller was built, and still in effect, because the controller asks for the
    // preferences when it starts.
    prefs.delaySeconds = 3;
    prefs.includesPointer = true;
    startShown(controller, CaptureKind::window);
    // Both screens are grabbed after the delay and before setAside, with the pointer included as
    // the preference asks.
    EXPECT_EQ(log.steps, QStringList({"wait(3)", "grabDisplay(1, cursor)", "grabDisplay(2, cursor)",
                                      "setAside"}));
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_FALSE(overlays[0]->key);
    EXPECT_TRUE(overlays[1]->key);
    EXPECT_EQ(setups[0].picture.size(), QSize(2880, 1800));
    // The global frame runs down from the top of the primary screen, so y is 900 - 0 - 1080 =
    // -180: the taller screen reaches 180 points above it.
    EXPECT_EQ(setups[1].globalFrame, QRectF(1440, -180, 1920, 1080));
    EXPECT_EQ(setups[1].windows.size(), 1);
    EXPECT_EQ(controller.mode(), CaptureKind::window);
    EXPECT_TRUE(controller.busy());
}

TEST_F(ScreenshotControllerTest, WhatCannotStartStartsNothing)
{
    {
        SCOPED_TRACE("no access");
        access = false;
        CaptureController controller(context());
        controller.start(CaptureKind::region);
        controller.captureFullScreen();
        EXPECT_EQ(log.steps, QStringList({"requestAccess", "requestAccess"}));
        // Without access the capture stops before its delay, so no callback may be left behind.
        EXPECT_FALSE(waiting);
        // The blocks share one fixture, so what one changes has to be put back for the next.
        access = true;
    }
    {
        SCOPED_TRACE("a screen that cannot be taken gets no overlay");
        log.steps.clear();
        refused = {1};
        CaptureController controller(context());
        startShown(controller, CaptureKind::region);
        EXPECT_EQ(controller.overlayCount(), 1u);
        EXPECT_EQ(setups.back().screen.number, 2u);
        EXPECT_TRUE(overlays.back()->key);
        controller.cancel();
    }
    {
        SCOPED_TRACE("no screen at all: the toast says so");
        log.steps.clear();
        refused = {1, 2};
        // The overlays of the block before are still in the vector, so the check is that the
        // number does not grow.
        const std::size_t made = overlays.size();
        CaptureController controller(context());
        startShown(controller, CaptureKind::region);
        EXPECT_FALSE(controller.busy());
        EXPECT_EQ(overlays.size(), made);
        EXPECT_TRUE(log.steps.contains("toast(The screenshot could not be taken, 0, )"));
        EXPECT_TRUE(delivered.empty());
    }
}

TEST_F(ScreenshotControllerTest, ASecondStartWhileOneIsWaitingOrShownIsDropped)
{
    CaptureController controller(context());
    controller.start(CaptureKind::region);
    controller.start(CaptureKind::window);
    // Counts the requests for a delay: the second start came while the first was waiting and must
    // not add another.
    EXPECT_EQ(log.steps.count("wait(0)"), 1);
    std::exchange(waiting, {})();
    controller.start(CaptureKind::window);
    // With overlays up, a start must not even ask for a delay. The kind has to stay that of the
    // first start too, as checked below.
    EXPECT_FALSE(waiting);
    EXPECT_EQ(controller.overlayCount(), 2u);
    EXPECT_EQ(controller.mode(), CaptureKind::region);
}

TEST_F(ScreenshotControllerTest, EveryWayOutLeavesNoOverlayAndNoKeyboardHold)
{
    // A copy, so the cases do not depend on screens, which one of them empties.
    const platform::Display second = screens[1];
    struct Case {
        const char* name;
        std::function<void(CaptureController&, ScreenshotControllerTest&)> end;
    };
    const Case cases[] = {
        {"cancel", [](CaptureController& c, ScreenshotControllerTest&) { c.cancel(); }},
        {"a region finished",
         [second](CaptureController& c, ScreenshotControllerTest& t) {
             c.finish(second, t.setups[1].picture, {Kind::region, QRectF(10, 10, 50, 50), 0});
         }},
        {"a window that cannot be taken",
         [second](CaptureController& c, ScreenshotControllerTest& t) {
             c.finish(second, t.setups[1].picture, {Kind::window, {}, 99});
         }},
        {"a release that took nothing",
         [second](CaptureController& c, ScreenshotControllerTest& t) {
             c.finish(second, t.setups[1].picture, {});
         }},
        {"every screen gone",
         [](CaptureController& c, ScreenshotControllerTest& t) {
             // The list changes first, because screensChanged() is given no screens and has to ask
             // the context for them.
             t.screens.clear();
             c.screensChanged();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.steps.clear();
        // The overlays refer to these states, so clearing is possible only because the previous
        // pass's controller is already gone.
        overlays.clear();
        setups.clear();
        CaptureController controller(context());
        startShown(controller, CaptureKind::region);
        // Without this check the test could pass with overlays that did not take the keyboard in
        // the first place.
        ASSERT_TRUE(anyKeyboardHeld());
        c.end(controller, *this);
        EXPECT_FALSE(controller.busy());
        EXPECT_FALSE(anyOverlayUp());
        EXPECT_FALSE(anyKeyboardHeld());
        // Exactly one bringBack for the setAside of the start: none would leave things set aside,
        // and two would mean the capture was ended twice.
        EXPECT_EQ(log.steps.count("bringBack"), 1);
        // Undoes the case that removed the screens, so the next pass starts with both.
        screens = {display({0, 0, 1440, 900}, 2, 1), display({1440, 0, 1920, 1080}, 1, 2)};
    }
    {
        SCOPED_TRACE("the controller goes (the program quits)");
        overlays.clear();
        setups.clear();
        {
            // Nothing ends this capture but the destructor. The states belong to the fixture and
            // can be read after the scope closes.
            CaptureController controller(context());
            startShown(controller, CaptureKind::region);
        }
        EXPECT_FALSE(anyOverlayUp());
        EXPECT_FALSE(anyKeyboardHeld());
    }
    {
        SCOPED_TRACE("the controller goes while waiting out its delay");
        overlays.clear();
        {
            CaptureController controller(context());
            controller.start(CaptureKind::region);
        }
        // Runs the delay's callback after its controller was destroyed. It must notice that and
        // return without touching the controller or making an overlay.
        std::exchange(waiting, {})();
        EXPECT_TRUE(overlays.empty());
    }
}

TEST_F(ScreenshotControllerTest, AScreenRemovedClosesItsOverlayAndTheOthersGoOn)
{
    CaptureController controller(context());
    startShown(controller, CaptureKind::region);
    // Removes the second screen, the one whose overlay is key. The capture is still running on the
    // first, so nothing is brought back yet.
    screens.removeLast();
    controller.screensChanged();
    EXPECT_EQ(controller.overlayCount(), 1u);
    EXPECT_FALSE(overlays[0]->takenDown);
    EXPECT_TRUE(overlays[1]->takenDown);
    EXPECT_EQ(log.steps.count("bringBack"), 0);
}

TEST_F(ScreenshotControllerTest, TheKindIsEveryOverlaysAndStaysForTheNextCapture)
{
    CaptureController controller(context());
    startShown(controller, CaptureKind::region);
    // The change is made on the controller, which has to tell both overlays and not just the key
    // one.
    controller.setMode(CaptureKind::fullScreen);
    EXPECT_EQ(overlays[0]->modeChanges, 1);
    EXPECT_EQ(overlays[1]->modeChanges, 1);
    controller.finish(screens[0], setups[0].picture, {Kind::fullScreen, {}, 0});
    EXPECT_EQ(controller.mode(), CaptureKind::fullScreen);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].size(), QSize(2880, 1800));
    // A start names its kind anew.
    startShown(controller, CaptureKind::window);
    EXPECT_EQ(controller.mode(), CaptureKind::window);
}

// A region grown by scrolling: the overlays go before its picture is produced, which may come
// later; what it produces is delivered, nothing is not.
TEST_F(ScreenshotControllerTest, AnExtendedRegionTakesTheOverlaysDownAndDeliversWhatItYields)
{
    // One controller serves both passes, so the second also shows that a capture can start again
    // after an extended one.
    CaptureController controller(context());
    for (const bool yields : {true, false}) {
        SCOPED_TRACE(yields ? "a picture" : "nothing");
        delivered.clear();
        startShown(controller, CaptureKind::region);
        std::function<void(std::optional<QImage>)> answer;
        bool downFirst = false;
        // The producer gets a callback to answer through and here keeps it for later. busy() is
        // read inside the producer, since afterwards it could no longer tell which came first.
        controller.finishExtended([&](std::function<void(std::optional<QImage>)> given) {
            downFirst = !controller.busy();
            answer = std::move(given);
        });
        EXPECT_TRUE(downFirst);
        EXPECT_TRUE(delivered.empty());
        ASSERT_TRUE(answer);
        answer(yields ? std::optional<QImage>(placedPicture(300, 2400)) : std::nullopt);
        EXPECT_EQ(delivered.size(), yields ? 1u : 0u);
    }
}

TEST_F(ScreenshotControllerTest, ARegionIsCutFromItsOwnScreensPictureAndRemembered)
{
    struct Case {
        std::size_t screen;
        QRectF selection;
        QRect pixels;
        QString stored;
    };
    // Pixels are points times the screen's scale, widened outward. In the second row left 20.5
    // becomes 20 and right (10.25 + 30.5) × 2 = 81.5 becomes 82, so the width is 62; top 40.5
    // becomes 40 and bottom 120.5 becomes 121, so the height is 81. The stored text keeps the
    // unrounded points in global coordinates: on the second screen 1440 + 10 = 1450 and -180 + 20
    // = -160.
    const Case cases[] = {
        {0, QRectF(10, 20, 30, 40), QRect(20, 40, 60, 80), "{{10, 20}, {30, 40}}"},
        // Widened outward to whole pixels.
        {0, QRectF(10.25, 20.25, 30.5, 40), QRect(20, 40, 62, 81), "{{10.25, 20.25}, {30.5, 40}}"},
        // The second screen: scale 1, placed right of the first and 180 points higher.
        {1, QRectF(10, 20, 30, 40), QRect(10, 20, 30, 40), "{{1450, -160}, {30, 40}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        setups.clear();
        delivered.clear();
        CaptureController controller(context());
        startShown(controller, CaptureKind::region);
        controller.finish(screens[qsizetype(c.screen)], setups[c.screen].picture,
                          {Kind::region, c.selection, 0});
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_EQ(delivered[0], setups[c.screen].picture.copy(c.pixels));
        EXPECT_EQ(lastRegion, c.stored);
    }
}

TEST_F(ScreenshotControllerTest, TheLastRegionIsTakenAgainWithoutThePointerOrAnOverlay)
{
    prefs.includesPointer = true;
    struct Case {
        std::optional<QString> stored;
        QStringList steps;
    };
    const Case cases[] = {
        {"{{1450, -160}, {30, 40}}", {"grabRect({{1450, -160}, {30, 40}})", "history(30)"}},
        // Text that does not read is the empty rectangle, which gives no picture.
        {"{{1, 2}, {three, 4}}",
         {"grabRect({{0, 0}, {0, 0}})", "toast(The screenshot could not be taken, 0, )"}},
        {"", {"grabRect({{0, 0}, {0, 0}})", "toast(The screenshot could not be taken, 0, )"}},
        // None stored: an interactive region capture instead.
        {std::nullopt, {"wait(0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("none").toStdString());
        log.steps.clear();
        lastRegion = c.stored;
        CaptureController controller(context());
        controller.captureLastRegion();
        EXPECT_EQ(log.steps, c.steps);
        // Holds for the last case too, where a start is waiting out its delay: busy() does not
        // count a capture that has no overlays yet.
        EXPECT_FALSE(controller.busy());
    }
}

TEST_F(ScreenshotControllerTest, RectanglesReadBackFromTheirText)
{
    struct Case {
        QString text;
        QRectF rect;
    };
    // Spaces are optional and exponents are read, so 2e2 is 200. Otherwise it is all or nothing: a
    // missing number, text after the end, nan or a number too large for a double gives the empty
    // rectangle and not a partly filled one.
    const Case cases[] = {
        {"{{10, 20}, {30, 40}}", QRectF(10, 20, 30, 40)},
        {"{{-1.5,2e2},{3,4}}", QRectF(-1.5, 200, 3, 4)},
        {"{{10, 20}, {30}}", QRectF()},
        {"{{10, 20}, {30, 40}} and more", QRectF()},
        {"{{nan, 20}, {30, 40}}", QRectF()},
        {"{{1e999, 20}, {30, 40}}", QRectF()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CaptureController::rectFromText(c.text), c.rect);
    }
    EXPECT_EQ(CaptureController::rectFromText(CaptureController::rectText({1.25, -3, 7, 8})),
              QRectF(1.25, -3, 7, 8));
}

TEST_F(ScreenshotControllerTest, AWindowIsTakenLiveAfterTheOverlaysAreGone)
{
    CaptureController controller(context());
    startShown(controller, CaptureKind::window);
    // Drops the steps of the start, so the comparison below covers the finish alone.
    log.steps.clear();
    controller.finish(screens[0], setups[0].picture, {Kind::window, {}, 7});
    // bringBack has to come before the grab, because the window is taken from the live screen and
    // not cut from the frozen picture passed to finish().
    EXPECT_EQ(log.steps, QStringList({"bringBack", "grabWindow(7)", "history(300)"}));
    EXPECT_TRUE(overlays[0]->takenDown);
}

TEST_F(ScreenshotControllerTest, AScrollingAreaIsTheWholeScreenUnlessOneWasDragged)
{
    CaptureController controller(context());
    startShown(controller, CaptureKind::scrolling);
    controller.finish(screens[1], setups[1].picture, {Kind::scrolling, {}, 0});
    startShown(controller, CaptureKind::scrolling);
    // This is the second start without clearing, so its setups are 2 and 3, and 3 belongs to the
    // second screen.
    controller.finish(screens[1], setups[3].picture, {Kind::scrolling, QRectF(10, 20, 30, 40), 0});
    EXPECT_TRUE(log.steps.contains("scrolling({{1440, -180}, {1920, 1080}})"));
    EXPECT_TRUE(log.steps.contains("scrolling({{1450, -160}, {30, 40}})"));
}

TEST_F(ScreenshotControllerTest, TheFullScreenIsTheScreenUnderThePointer)
{
    struct Case {
        QPointF pointer;
        QString grab;
    };
    const Case cases[] = {
        {{1600, 500}, "grabDisplay(2, bare)"},
        {{100, 100}, "grabDisplay(1, bare)"},
        {{-500, -500}, "grabDisplay(2, bare)"}, // on no screen: the main one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grab.toStdString());
        log.steps.clear();
        pointer = c.pointer;
        CaptureController::Context made = context();
        // The main screen is made the second in the list, so falling back to it can be told apart
        // from simply taking the first.
        made.mainScreen = [this] { return std::optional<platform::Display>(screens.at(1)); };
        CaptureController controller(std::move(made));
        controller.captureFullScreen();
        EXPECT_EQ(log.steps.value(0), c.grab);
        EXPECT_FALSE(controller.busy());
    }
}

TEST_F(ScreenshotControllerTest, DeliveryRunsItsStepsInOneOrder)
{
    const QUuid lookID = QUuid::createUuid();
    SnapLook look;
    look.id = lookID;
    look.framing = QJsonObject{{"pad", 10}};
    struct Case {
        const char* name;
        // Changes the preferences, the fake editor and the flag for a working history, in that
        // order, before the controller is built.
        std::function<void(CapturePrefs&, FakeEditor&, bool&)> set;
        QStringList steps;
        bool saves = true;
    };
    // Widths tell the pictures apart: 40 is the capture as taken and 60 the framed one. The lists
    // are compared whole, so a step that is missing from a row must not happen.
    const Case cases[] = {
        {"nothing asked: only the history",
         [](CapturePrefs&, FakeEditor&, bool&) {},
         {"history(40)"}},
        {"copied and previewed",
         [](CapturePrefs& p, FakeEditor&, bool&) {
             p.copyAfterCapture = true;
             p.previewAfterCapture = true;
         },
         {"copy(40, )", "history(40)", "toast(Screenshot copied, 40, · Click to annotate)"}},
        {"copied on close, previewed: saved is what the toast says",
         [](CapturePrefs& p, FakeEditor&, bool&) {
             // The picture is copied at once here, as no editor is going to open, but the toast
             // speaks of saving and not of copying.
             p.copyEditedOnClose = true;
             p.previewAfterCapture = true;
         },
         {"copy(40, )", "history(40)", "toast(Screenshot saved, 40, · Click to annotate)"}},
        {"the editor wins over the toast",
         [](CapturePrefs& p, FakeEditor&, bool&) {
             p.editAfterCapture = true;
             p.previewAfterCapture = true;
         },
         {"history(40)", "editor(40, /h/1.png)"}},
        {"no editor to open: the preview says where the picture went, with no click",
         [](CapturePrefs& p, FakeEditor& e, bool&) {
             // With no editor to open, the toast also loses its hint about clicking.
             p.editAfterCapture = true;
             e.opens = false;
         },
         {"history(40)", "toast(Screenshot saved, 40, )"}},
        {"framed, saved and revealed, text copied beside the picture",
         [lookID, look](CapturePrefs& p, FakeEditor& e, bool&) {
             // The framed picture goes to the pasteboard and the history, while the document, the
             // text recognition and the editor get the plain one. The second copy carries the
             // framed picture again along with the text, so adding the text does not lose the
             // picture.
             p.looks = {look};
             p.defaultLook = lookID;
             p.copyAfterCapture = true;
             p.autoSave = true;
             p.revealSavedFile = true;
             p.copyTextAfterCapture = true;
             p.editAfterCapture = true;
             e.text = "Hello";
         },
         {"compose(10, 2)", "copy(60, )", "history(60)", "document(40, /h/1.png)", "save",
          "reveal(/s/1.png)", "recognize(40)", "copy(60, Hello)",
          "toast(Text of the screenshot copied, 0, )", "editor(40, /h/1.png)"}},
        {"a look no longer listed: no framing and no document",
         [lookID](CapturePrefs& p, FakeEditor&, bool&) {
             // The default names a look that is not in the list, which counts as having none.
             p.defaultLook = lookID;
             p.autoSave = true;
         },
         {"history(40)", "save"}},
        {"framing that gives nothing: the picture as it is, still with its document",
         [lookID, look](CapturePrefs& p, FakeEditor& e, bool&) {
             p.looks = {look};
             p.defaultLook = lookID;
             // The look exists but yields no picture, so the plain one goes to the history, and
             // the document is written all the same.
             e.composes = false;
         },
         {"compose(10, 2)", "history(40)", "document(40, /h/1.png)"}},
        {"text alone, nothing copied before: only the text",
         [](CapturePrefs& p, FakeEditor& e, bool&) {
             p.copyTextAfterCapture = true;
             e.text = "Hi";
         },
         {"history(40)", "recognize(40)", "copy(0, Hi)",
          "toast(Text of the screenshot copied, 0, )"}},
        {"no text found: the pasteboard stays",
         [](CapturePrefs& p, FakeEditor&, bool&) { p.copyTextAfterCapture = true; },
         {"history(40)", "recognize(40)", "toast(No text found in the screenshot, 0, )"}},
        {"a failed save keeps its own notice: no preview over it, nothing revealed",
         [](CapturePrefs& p, FakeEditor&, bool&) {
             // The copy comes before the store, so it has happened by the time the save fails. The
             // controller then adds no toast, although a preview was asked for.
             p.copyAfterCapture = true;
             p.previewAfterCapture = true;
             p.autoSave = true;
             p.revealSavedFile = true;
         },
         {"copy(40, )", "history(40)", "save"},
         false},
        {"a history that failed is not called saved",
         [](CapturePrefs& p, FakeEditor&, bool& works) {
             p.previewAfterCapture = true;
             works = false;
         },
         {"history(40)", "toast(The screenshot could not be taken, 0, )"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.steps.clear();
        CapturePrefs saved = prefs;
        // Cases change the fake editor and the flags, so these are reset before each one; the
        // preferences are put back at the end of the pass.
        editor.composes = true;
        editor.opens = true;
        editor.text.clear();
        historyWorks = true;
        saveWorks = c.saves;
        c.set(prefs, editor, historyWorks);
        CaptureController controller(context());
        // Delivers directly, without a start, so no grab or overlay steps mix into the log.
        controller.deliver(placedPicture(40, 30));
        EXPECT_EQ(log.steps, c.steps);
        prefs = saved;
    }
}

TEST_F(ScreenshotControllerTest, AStoreThatAnswersAfterTheControllerWentDoesNothingMore)
{
    prefs.previewAfterCapture = true;
    prefs.autoSave = true;
    prefs.revealSavedFile = true;
    // Keeps the store's final answer back until the controller below has been destroyed.
    deferStore = true;
    {
        CaptureController controller(context());
        controller.deliver(placedPicture(40, 30));
    }
    ASSERT_TRUE(storeAnswer);
    log.steps.clear();
    // The preferences ask for a preview and a reveal, yet neither may happen: the answer has to
    // find out that its controller is gone.
    storeAnswer();
    EXPECT_TRUE(log.steps.isEmpty()) << log.steps.join(", ").toStdString();
}

TEST_F(ScreenshotControllerTest, AClickOnThePreviewOpensTheEditorWithThePictureUnframed)
{
    prefs.previewAfterCapture = true;
    CaptureController controller(context());
    controller.deliver(placedPicture(40, 30));
    ASSERT_TRUE(toast.lastClick);
    log.steps.clear();
    // The click comes after deliver() has returned, so the action must carry the picture and its
    // history path itself.
    toast.lastClick();
    EXPECT_EQ(log.steps, QStringList({"editor(40, /h/1.png)"}));
}

} // namespace
