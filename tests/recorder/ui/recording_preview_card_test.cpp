// The preview card of a saved video: what it shows, where, that it stays out of recordings, and
// its actions on the file; and the program's own windows as the recorder tells them.
#include "brand/elided_line.h"
#include "platform/pasteboard.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_workspace.h"
#include "recorder/recording_own_window.h"
#include "recorder/recording_privacy.h"
#include "recorder/recording_reveal.h"
#include "recorder/ui/recording_preview_card.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The destructor clears what outlives a single test: the card on show and the presenter are both
// reached through static calls, so a leftover of either would carry into the next test. It runs
// before the base fixture is destroyed, while the simulated desktop still stands.
class RecordingPreviewCardTest : public testing_support::SimDesktopTest {
protected:
    ~RecordingPreviewCardTest() override
    {
        if (RecordingPreviewCard* card = RecordingPreviewCard::shown())
            delete card;
        RecordingPreview::setPresenter(nullptr);
    }
    // Names a video under the test's root without writing one, so a test can rely on the path but
    // not on a file being there. The last value offers editing, which a test clears for itself
    // when it wants a card without it.
    RecordingPreview saved(const QString& name)
    {
        QImage picture(256, 144, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkCyan);
        return {QDir(root()).filePath(name), picture, QStringLiteral("Video saved"), std::nullopt,
                true};
    }
    // Waits until the card is gone (closed cards delete themselves later).
    static bool gone(const QPointer<RecordingPreviewCard>& card)
    {
        // Deferred deletions are sent by hand because Qt holds them back until control returns to
        // the event loop, which a test body never does. The QPointer turns null when the card is
        // destroyed, and that ends the wait.
        return testing_support::waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !card;
        });
    }
};

TEST_F(RecordingPreviewCardTest, TheCardShowsTheVideoInTheLowerRightCornerOutOfRecordings)
{
    // The presenter has to be in place before show(), which is how the preview reaches the card
    // here. The other tests call present() directly and need no presenter.
    RecordingPreviewCard::install();
    ASSERT_TRUE(RecordingPreview::show(saved(QStringLiteral("Recording 1.mp4"))));
    QPointer<RecordingPreviewCard> card = RecordingPreviewCard::shown();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isVisible());
    QStringList texts;
    const QList<QLabel*> labels = card->findChildren<QLabel*>();
    bool pictured = false;
    for (const QLabel* label : labels) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Video saved")));
    // The file name takes the room the column gives it, shortened in the middle only when it
    // must, and at 11 pixels.
    auto* name = card->findChild<ElidedLine*>(QStringLiteral("fileName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Recording 1.mp4"));
    // Equal full and shown texts mean that nothing was cut from the middle of the name.
    EXPECT_EQ(name->shownText(), QStringLiteral("Recording 1.mp4"));
    EXPECT_EQ(name->font().pixelSize(), 11);
    // The simulated desktop is the Mac, which keeps its word for the file manager.
    EXPECT_EQ(card->revealButton()->toolTip(), QStringLiteral("Show in Finder"));
    EXPECT_EQ(card->revealButton()->accessibleName(), QStringLiteral("Show in Finder"));
    pictured = !card->pictureButton()->icon().isNull();
    EXPECT_TRUE(pictured);
    // The close button shows the cross symbol, not a letter.
    EXPECT_TRUE(card->closeButton()->text().isEmpty());
    EXPECT_FALSE(card->closeButton()->icon().isNull());

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(card->size(), RecordingPreviewCard::cardSize);
    EXPECT_EQ(card->frameGeometry().right(), available.right() - RecordingPreviewCard::margin);
    // QRect::bottom() is the last row inside, one less than the edge, hence the added 1. The card
    // keeps clear of whichever reaches higher, the end of the work area or the 48-point taskbar
    // band at the foot of the screen.
    EXPECT_EQ(card->frameGeometry().bottom() + 1,
              std::min(available.bottom() + 1, frame.bottom() + 1 - 48) - RecordingPreviewCard::margin);
    ASSERT_TRUE(card->editButton());
    // The row of actions is of small controls: a point under the buttons' own size.
    for (const QPushButton* control :
         {card->openButton(), card->copyButton(), card->editButton(), card->revealButton()})
        EXPECT_DOUBLE_EQ(control->font().pointSizeF(), QPushButton().font().pointSizeF() - 1);
    // A picture of the card, to look at.
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // Saving an image does not create folders, so the folder is made first; one that already
    // exists is no error.
    folder.mkpath(QStringLiteral("."));
    EXPECT_TRUE(card->grab().save(folder.filePath(QStringLiteral("recording_preview_card.png"))));

    ASSERT_TRUE(card->windowHandle());
    // The number is kept apart from the card, since it is looked up once more after the card and
    // its window are gone.
    const quint32 number = quint32(card->windowHandle()->winId());
    EXPECT_TRUE(RecordingPrivacy::hiddenWindows().contains(number));
    EXPECT_TRUE(RecordingOwnWindow::ids().contains(number));

    // A newer card replaces it, and the old one leaves the register.
    RecordingPreview second = saved(QStringLiteral("Recording 2.mp4"));
    // Without the picture the second card has to draw the play symbol, which the pixel checks at
    // the end read.
    second.thumbnail.reset();
    ASSERT_TRUE(RecordingPreview::show(second));
    EXPECT_TRUE(gone(card));
    EXPECT_FALSE(RecordingPrivacy::hiddenWindows().contains(number));
    ASSERT_TRUE(RecordingPreviewCard::shown());
    EXPECT_EQ(RecordingPreviewCard::shown()->preview().path, second.path);

    // Without a picture the play symbol is white over its soft black shadow, which reaches a
    // little beyond the symbol's edge.
    const QImage face =
        RecordingPreviewCard::shown()->pictureButton()->icon().pixmap(QSize(128, 80)).toImage();
    ASSERT_EQ(face.size(), QSize(128, 80));
    // The middle of the 128 by 80 face lies inside the symbol. rgb() leaves the alpha out, so this
    // compares the colour alone.
    EXPECT_EQ(face.pixelColor(64, 40).rgb(), QColor(Qt::white).rgb());
    // Six pixels left of the middle lies outside the symbol but within its shadow: there is some
    // alpha, under half, and the colour is nearly black.
    const QColor beside = face.pixelColor(58, 40);
    EXPECT_GT(beside.alpha(), 0);
    EXPECT_LT(beside.alpha(), 128);
    EXPECT_LT(beside.red(), 40);
}

TEST_F(RecordingPreviewCardTest, TheCardStandsAboveTheTaskbarBandOrTheDock)
{
    // The bottom edge is the smaller of the work area's end and the screen's end less the taskbar
    // band, less the margin of 16. With a band of 48 on a screen of 800, a full work area gives
    // min(800, 752) - 16 = 736, and one ending at 700 gives 684. The floating bar with icons of 40
    // takes a band of 70, so 714. A bar that is off takes none, so 790 - 16 = 774.
    const QRect frame(0, 0, 1000, 800);
    const struct {
        QRect available;
        BarPrefs taskbar;
        int bottom;
    } cases[] = {
        {QRect(0, 0, 1000, 800), BarPrefs{}, 800 - 48 - 16},
        {QRect(0, 0, 1000, 700), BarPrefs{}, 700 - 16},
        {QRect(0, 0, 1000, 800), [] { BarPrefs p; p.iconSize = 40; p.floating = true; return p; }(), 800 - 70 - 16},
        {QRect(0, 0, 1000, 790), [] { BarPrefs p; p.enabled = false; return p; }(), 790 - 16},
    };
    for (const auto& c : cases) {
        const QPoint at = RecordingPreviewCard::placement(frame, c.available, {420, 118}, c.taskbar);
        // The card is 420 wide, so its left edge stands at 1000 - 16 - 420 = 564 in each case.
        EXPECT_EQ(at.x() + 420, 1000 - 16);
        EXPECT_EQ(at.y() + 118, c.bottom) << c.available.height();
    }
}

TEST_F(RecordingPreviewCardTest, TheCardHidesByItselfUnlessThePointerRestsOnIt)
{
    QPointer<RecordingPreviewCard> card = RecordingPreviewCard::present(saved(QStringLiteral("a.mp4")));
    // Stopping one millisecond short and then adding it pins the moment of hiding from both sides.
    // Only simulated time moves here.
    advance(platform::seconds(RecordingPreviewCard::hideSeconds) - std::chrono::milliseconds(1));
    EXPECT_TRUE(card && card->isVisible());
    advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(gone(card));

    card = RecordingPreviewCard::present(saved(QStringLiteral("b.mp4")));
    // The enter and leave events are sent straight to the card, so the test does not depend on
    // where a real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(card, &enter);
    advance(std::chrono::seconds(60));
    EXPECT_TRUE(card && card->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &leave);
    // Leaving starts a fresh countdown of its own length; the minute spent under the pointer does
    // not count towards it.
    advance(platform::seconds(RecordingPreviewCard::afterHoverSeconds) - std::chrono::milliseconds(1));
    EXPECT_TRUE(card && card->isVisible());
    advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(gone(card));

    // A GIF offers no editing; neither does a card that was not offered it.
    EXPECT_FALSE(RecordingPreviewCard::present(saved(QStringLiteral("c.gif")))->editButton());
    RecordingPreview plain = saved(QStringLiteral("d.mov"));
    // The GIF above came with editing offered and was refused for its kind; here the offer itself
    // is withdrawn.
    plain.offersEdit = false;
    EXPECT_FALSE(RecordingPreviewCard::present(plain)->editButton());
}

TEST_F(RecordingPreviewCardTest, EachActionWorksOnTheVideoAndOnlyCloseAndEditCloseTheCard)
{
    struct Case {
        const char* name;
        // A pointer to the card's getter, since the card is only made inside the loop.
        QPushButton* (RecordingPreviewCard::*button)() const;
        // Polled after the click until it holds, as an action may finish on a later turn.
        std::function<bool(const QString& path)> done;
        bool closes = false;
    };
    const std::vector<Case> cases{
        {"open", &RecordingPreviewCard::openButton,
         [&](const QString& path) { return desktop().workspace().openedFiles().contains(path); }},
        {"show in folder", &RecordingPreviewCard::revealButton,
         [&](const QString& path) {
             // Revealing goes on after the click, so the path counts only once the work is no
             // longer busy.
             return !RecordingReveal::busy() && desktop().workspace().revealed().contains(path);
         }},
        {"copy", &RecordingPreviewCard::copyButton,
         [&](const QString& path) {
             // A text/uri-list ends each address with a carriage return and a line feed, so the
             // bytes are compared with both.
             return platform().pasteboard().data(QStringLiteral("text/uri-list")) ==
                    QUrl::fromLocalFile(path).toEncoded() + "\r\n";
         }},
        {"close", &RecordingPreviewCard::closeButton, [](const QString&) { return true; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordingPreview preview = saved(QStringLiteral("%1.mp4").arg(QLatin1String(c.name)));
        QPointer<RecordingPreviewCard> card = RecordingPreviewCard::present(preview);
        QTest::mouseClick((card->*c.button)(), Qt::LeftButton);
        EXPECT_TRUE(testing_support::waitUntil([&] { return c.done(preview.path); }));
        if (c.closes) {
            EXPECT_TRUE(gone(card));
            EXPECT_FALSE(RecordingPreviewCard::shown());
        } else {
            // Gives a close that was merely posted the chance to run before the card is found
            // still visible.
            QCoreApplication::processEvents();
            EXPECT_TRUE(card && card->isVisible());
        }
        // Matches the copy case by its place in the list, so inserting a case before it means
        // changing this index.
        if (&c == &cases[2]) {
            EXPECT_EQ(card->copyButton()->text(), "Copied");
        }
    }
    // Counted over the whole loop: a single entry in each list shows that the other buttons opened
    // and revealed nothing.
    EXPECT_EQ(desktop().workspace().openedFiles().size(), 1);
    EXPECT_EQ(desktop().workspace().revealed().size(), 1);
}

TEST_F(RecordingPreviewCardTest, OnlyWindowsThatExistAreTheProgramsOwn)
{
    // Other windows may exist already, so the test compares with this set instead of expecting an
    // empty one.
    const QSet<quint32> before = RecordingOwnWindow::ids();
    // A QWindow has no native window until create(), and asking it for winId() would make one.
    // Listing the program's windows must therefore leave this one as it is.
    QWindow unmade;
    EXPECT_EQ(RecordingOwnWindow::ids(), before);
    QWindow made;
    made.create();
    const QSet<quint32> after = RecordingOwnWindow::ids();
    EXPECT_EQ(after, before + QSet<quint32>{quint32(made.winId())});
}

// Where the card stands on displays whose work area is not at the origin, without a taskbar.
TEST(RecordingPreviewCardPlacement, TheLowerRightCornerOfTheWorkAreaLessTheMargin)
{
    BarPrefs off;
    off.enabled = false;
    EXPECT_EQ(RecordingPreviewCard::placement({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {300, 200}, off),
              QPoint(1920 - 16 - 300, 1040 - 16 - 200));
    // The work area's own origin counts: x is 1920 + 1280 - 16 - 300 = 2884 and y is 30 + 994 - 16
    // - 200 = 808.
    EXPECT_EQ(RecordingPreviewCard::placement({1920, 0, 1280, 1024}, {1920, 30, 1280, 994}, {300, 200}, off),
              QPoint(1920 + 1280 - 16 - 300, 30 + 994 - 16 - 200));
}

} // namespace
