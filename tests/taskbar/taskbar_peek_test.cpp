// The window peek: its delays, what it shows, and its fresh captures.
#include "taskbar/taskbar_test_support.h"

#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_screen_capture.h"
#include "taskbar/taskbar_peek.h"
#include "windows/window_list.h"
#include "windows/window_thumbnails.h"

using namespace std::chrono_literals;

namespace {

// The peek's window as the controller drives it.
class PeekRecord final : public PeekSurface {
public:
    bool isVisible() const override { return visible; }
    void setScreen(const QRectF& frame) override { screen = frame; }
    void setContent(const PeekContent& content, bool crossFade) override
    {
        shown = content;
        events << content.id + (crossFade ? " cross-fade" : "") +
                      (content.image ? " picture" : " icon");
    }
    void fadeIn() override
    {
        visible = true;
        events << QStringLiteral("fade in");
    }
    void fadeOut(std::function<void()> done) override
    {
        events << QStringLiteral("fade out");
        // The callback is kept instead of run, so the fade stays unfinished until a test calls
        // fadeDone itself.
        fadeDone = std::move(done);
    }
    void orderOut() override
    {
        visible = false;
        events << QStringLiteral("ordered out");
    }
    // Reading the log empties it, so each expectation sees only what happened since the last read.
    QStringList take() { return std::exchange(events, {}); }

    bool visible = false;
    QRectF screen;
    std::optional<PeekContent> shown;
    QStringList events;
    std::function<void()> fadeDone;
};

// Drives a TaskbarPeek with hover calls and the simulated clock, and reads the outcome from the
// PeekRecord that the peek creates. One program with process number 10 has two open windows and a
// minimised one.
class TaskbarPeekTest : public TaskbarModelTest {
public:
    TaskbarPeekTest()
    {
        // These pictures are reached through static calls and could outlast a test, so they are
        // forgotten both before and after each one.
        WindowThumbnails::forget();
        desktop().privacy().setGranted(platform::PrivacyAccess::screenRecording, true);
        peek_.setSurfaceFactory([this] {
            auto surface = std::make_unique<PeekRecord>();
            record_ = surface.get();
            return surface;
        });
        run(10, QStringLiteral("org.example.Editor"), "Editor");
        letter_ = open(10, "Letter", "AXStandardWindow", false, QRectF(100, 80, 400, 300));
        // The sizes differ from the letter's on purpose of telling pictures apart: at two pixels a
        // point this one gives 600 by 400, the letter 800 by 600.
        draft_ = open(10, "Draft", "AXStandardWindow", false, QRectF(600, 80, 300, 200));
        folded_ = open(10, "Folded", "AXStandardWindow", true, QRectF(50, 50, 300, 200));
    }
    ~TaskbarPeekTest() override
    {
        // The order matters: captures finish first, then their answers are delivered while the
        // peek and its surface still exist, and only then are the stored pictures forgotten.
        peek_.waitForCaptures();
        QCoreApplication::processEvents();
        WindowThumbnails::forget();
    }

    WindowItem item(const QString& title)
    {
        for (const WindowItem& each : WindowList::snapshot(true, true, 10, true, false))
            if (each.title == title)
                return each;
        // A missing title fails the test but does not stop it; the caller goes on with an empty
        // item.
        ADD_FAILURE() << title.toStdString();
        return {};
    }
    QStringList events() { return record_ ? record_->take() : QStringList(); }
    void wait(platform::Duration by) { advance(by); }
    platform::SimScreenCapture& capturer() { return desktop().screenCapture(); }
    // Lets the captures started so far answer.
    void captures()
    {
        peek_.waitForCaptures();
        QCoreApplication::processEvents();
    }

    TaskbarPeek peek_;
    // Not owned: the surface belongs to the peek. It stays null until the peek first asks its
    // factory for a surface, so a null pointer here proves that nothing has been shown yet.
    PeekRecord* record_ = nullptr;
    quint32 letter_ = 0, draft_ = 0, folded_ = 0;
};

TEST_F(TaskbarPeekTest, ShowsAfterItsDelayAndSwapsWithoutUndimming)
{
    const WindowItem letter = item("Letter");
    const WindowItem draft = item("Draft");
    // A short rest shows nothing.
    peek_.hoverBegan(letter);
    advance(300ms);
    peek_.hoverEnded(letter);
    // A second is far beyond the delay of 350 ms, so a timer that the end of the hover had left
    // running would show up here.
    advance(1s);
    EXPECT_EQ(record_, nullptr);

    peek_.hoverBegan(letter);
    // 349 ms and then 1 ms pin the delay to exactly 350 ms.
    advance(349ms);
    EXPECT_EQ(record_, nullptr);
    advance(1ms);
    ASSERT_NE(record_, nullptr);
    EXPECT_EQ(events(), (QStringList{letter.id + " icon", "fade in"}));
    EXPECT_EQ(record_->screen, QRectF(0, 0, 1440, 900));
    EXPECT_EQ(record_->shown->rect, QRectF(100, 80, 400, 300));

    // To the next card, in either order: the picture cross-fades, the screen stays dim.
    peek_.hoverEnded(letter);
    peek_.hoverBegan(draft);
    // With a peek already up, the next card takes 50 ms instead of the full 350.
    advance(50ms);
    EXPECT_EQ(events(), QStringList{draft.id + " cross-fade icon"});
    peek_.hoverBegan(letter);
    peek_.hoverEnded(draft);
    // 100 ms is longer than the 80 ms that leaving takes. The late end of the draft's hover must
    // therefore not count as leaving, because the letter is the current card by then.
    advance(100ms);
    EXPECT_EQ(events(), QStringList{letter.id + " cross-fade icon"});

    // Leaving the last card: 0.08 s, then the fade, then the window goes.
    peek_.hoverEnded(letter);
    advance(79ms);
    EXPECT_TRUE(events().isEmpty());
    advance(1ms);
    EXPECT_EQ(events(), QStringList{"fade out"});
    // Ending the fade by hand shows that the window is ordered out by the callback and not when
    // the fade starts.
    record_->fadeDone();
    EXPECT_EQ(events(), QStringList{"ordered out"});
}

TEST_F(TaskbarPeekTest, APeekThatBeginsDuringTheFadeKeepsTheWindow)
{
    const WindowItem letter = item("Letter");
    peek_.hoverBegan(letter);
    advance(350ms);
    peek_.hide();
    peek_.hoverBegan(letter);
    advance(350ms);
    // This finishes the first peek's fade after the second peek has begun. The old callback must
    // notice that and leave the window up.
    record_->fadeDone();
    EXPECT_FALSE(events().contains("ordered out"));
}

TEST_F(TaskbarPeekTest, FreshCapturesReplaceThePictureAndAreKept)
{
    const WindowItem letter = item("Letter");
    peek_.hoverBegan(letter);
    advance(350ms);
    captures();
    // The fresh picture arrives without a cross-fade, since it belongs to the window already
    // shown.
    EXPECT_EQ(events(), (QStringList{letter.id + " icon", "fade in", letter.id + " picture"}));
    ASSERT_TRUE(record_->shown->image);
    // Two pixels a point on the simulated screen, the window's own colour.
    EXPECT_EQ(record_->shown->image->size(), QSize(800, 600));
    EXPECT_EQ(record_->shown->image->pixelColor(400, 400),
              platform::SimScreenCapture::colorOf(letter_));
    EXPECT_TRUE(peek_.captures().contains(letter_));

    // Peeking it again shows the last capture at once.
    peek_.hide();
    record_->fadeDone();
    // Throws away the log of the first peek, so that first() below is the second peek's opening
    // event.
    events();
    peek_.hoverBegan(letter);
    advance(350ms);
    EXPECT_EQ(events().first(), letter.id + " picture");
}

TEST_F(TaskbarPeekTest, CapturesThatComeTooLateOrFailChangeNothing)
{
    // One way for a capture to go missing: the script plays it, and the title names the window
    // shown at the end. Only the draft is expected to have a picture.
    struct Case {
        const char* name;
        std::function<void(TaskbarPeekTest&)> script;
        QString title;
    };
    const QList<Case> cases = {
        {"moved on to another card",
         [](TaskbarPeekTest& t) {
             t.peek_.hoverBegan(t.item("Letter"));
             t.wait(350ms);
             t.peek_.hoverBegan(t.item("Draft"));
             t.wait(50ms);
         },
         "Draft"},
        {"the capture fails",
         [](TaskbarPeekTest& t) {
             // The error stays set on the simulated screen until the end of the loop clears it for
             // the next case.
             t.capturer().setCaptureError(t.letter_, QStringLiteral("gone"));
             t.peek_.hoverBegan(t.item("Letter"));
             t.wait(350ms);
         },
         "Letter"},
        {"the window went before its capture",
         [](TaskbarPeekTest& t) {
             // The item is taken before the window is removed, as a later snapshot could not find
             // it by its title.
             const WindowItem letter = t.item("Letter");
             // Nothing reopens this window, and all cases share one fixture, so cases that need
             // the letter open have to stand before this one.
             t.windows().removeWindow(t.letter_);
             t.peek_.hoverBegan(letter);
             t.wait(350ms);
         },
         "Letter"},
        {"a minimised window is never captured",
         [](TaskbarPeekTest& t) {
             t.peek_.hoverBegan(t.item("Folded"));
             t.wait(350ms);
         },
         "Folded"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Emptied for each case, so that the check on the minimised window below does not see
        // captures made by earlier cases.
        desktop().screenCapture().clearRecords();
        each.script(*this);
        captures();
        ASSERT_NE(record_, nullptr);
        ASSERT_TRUE(record_->shown);
        if (each.title == QLatin1String("Draft")) {
            // Only the draft's picture may land; the letter's capture was dropped.
            EXPECT_FALSE(peek_.captures().contains(letter_));
            ASSERT_TRUE(record_->shown->image);
            EXPECT_EQ(record_->shown->image->size(), QSize(600, 400));
            EXPECT_EQ(record_->shown->image->pixelColor(10, 100),
                      platform::SimScreenCapture::colorOf(draft_));
        } else {
            EXPECT_FALSE(record_->shown->image);
            EXPECT_FALSE(peek_.captures().contains(letter_));
            EXPECT_FALSE(peek_.captures().contains(folded_));
        }
        if (each.title == QLatin1String("Folded")) {
            EXPECT_TRUE(desktop().screenCapture().captures().isEmpty());
        }
        desktop().screenCapture().setCaptureError(letter_, std::nullopt);
        peek_.hide();
        // The callback is empty until a first fade out, and calling an empty std::function throws.
        if (record_->fadeDone)
            record_->fadeDone();
    }
}

TEST_F(TaskbarPeekTest, WithoutWindowPicturesTheIconShowsAndTheCapturesGo)
{
    const WindowItem letter = item("Letter");
    peek_.hoverBegan(letter);
    advance(350ms);
    captures();
    ASSERT_TRUE(peek_.captures().contains(letter_));
    peek_.hide();
    PrefsStore::shared().update([](AppPrefs& prefs) { prefs.windowThumbnails = false; });
    peek_.hoverBegan(letter);
    advance(350ms);
    captures();
    EXPECT_FALSE(record_->shown->image);
    // Turning the setting off also drops the pictures already kept; it does not merely stop new
    // ones.
    EXPECT_EQ(peek_.captures().size(), 0);
    // The store is shared, and the model fixture's destructor resets only the taskbar's part of
    // it, so this setting is put back by hand.
    PrefsStore::shared().update([](AppPrefs& prefs) { prefs.windowThumbnails = true; });
}

// A window on another desktop without bounds has no place: nothing shows, but leaving its card
// still takes a shown peek away.
TEST_F(TaskbarPeekTest, AWindowWithoutAPlaceShowsNothing)
{
    const WindowItem letter = item("Letter");
    WindowItem elsewhere = letter;
    // Needs an id of its own, or the peek could take it for the letter's card still being hovered.
    elsewhere.id = QStringLiteral("10-99-space");
    elsewhere.isOtherSpace = true;
    elsewhere.bounds.reset();
    peek_.hoverBegan(letter);
    advance(350ms);
    events();
    peek_.hoverBegan(elsewhere);
    advance(50ms);
    EXPECT_TRUE(events().isEmpty());
    peek_.hoverEnded(elsewhere);
    // 80 ms is the usual delay for leaving. The fade shows that the card without a place still
    // counted as the hovered one, and that the letter's peek had stayed up until now.
    advance(80ms);
    EXPECT_EQ(events(), QStringList{"fade out"});
}

} // namespace
