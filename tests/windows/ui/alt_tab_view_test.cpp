// The switcher's panel drawn offscreen: its cards, selection, search line, hover and close
// button, the panel window itself, and pictures of six simulated windows in the light and dark
// appearance (written to screenshots/ in the build folder, to look at).
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_panel_windows.h"
#include "platform/sim/sim_windows.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "windows/alt_tab_controller.h"
#include "windows/alt_tab_test_support.h"
#include "windows/mover_test_support.h"
#include "windows/ui/alt_tab_view.h"
#include "windows/ui/alt_tab_window.h"
#include "windows/ui/window_card.h"
#include "windows/window_peek.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>

using namespace alt_tab_testing;
using platform::seconds;

namespace {

// Sets the window ground and the two text roles for every colour group; the other roles stay as a
// default-made palette has them, so the two appearances differ in these three alone.
QPalette appearance(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    palette.setColor(QPalette::Text, dark ? Qt::white : Qt::black);
    return palette;
}

// A made-up picture of a window: a title bar, a side bar in the program's colour and lines of
// text on a light page.
QImage windowPicture(QColor color, QSize size = QSize(640, 420))
{
    // The format has no alpha, so the picture covers whatever a card paints beneath it.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(250, 250, 250));
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, size.width(), 36), QColor(228, 228, 232));
    const QColor lights[] = {QColor(255, 95, 87), QColor(254, 188, 46), QColor(40, 200, 64)};
    painter.setRenderHint(QPainter::Antialiasing);
    // The dots' centres fall at x 20, 42 and 64, on y 18, the middle of the 36 high title bar.
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(lights[i]);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(20 + i * 22, 18), 7, 7);
    }
    painter.fillRect(QRect(0, 36, 150, size.height() - 36), color.lighter(170));
    for (int line = 0; line < 12; ++line)
        painter.fillRect(QRect(180, 64 + line * 26, 300 + (line * 37) % 120, 10),
                         QColor(200, 200, 205));
    // Starts where a thirteenth line would, at y 376, and ends at 404, still inside the default
    // height of 420.
    painter.fillRect(QRect(180, 64 + 12 * 26, 120, 28), color);
    return picture;
}

// Installs itself as the window peek while it lives and writes down what it is told, so a test can
// compare the calls and their order. The destructor installs nullptr, which leaves no pointer to a
// dead recorder for the next test.
class RecordingPeek final : public WindowPeek {
public:
    RecordingPeek() { install(this); }
    ~RecordingPeek() override { install(nullptr); }
    void hide() override { calls << QStringLiteral("hide"); }
    void hoverBegan(const WindowItem& item) override { calls << "began " + item.title; }
    void hoverEnded(const WindowItem& item) override { calls << "ended " + item.title; }
    // One entry a call, oldest first: "hide", or "began " or "ended " followed by the window's
    // title.
    QStringList calls;
};

// One row describes one simulated window. The rows are matched to windows by position, not by a
// key, so their order is part of the data.
struct Sample {
    // Rows may share a number: 603 stands twice, which makes two windows of one program.
    qint64 pid;
    const char* program;
    QColor color;
    const char* title;
    // When false, the thumbnail loader leaves the window out of its answer, and the card has to do
    // without.
    bool picture;
    // This flag and the next are only written onto the snapshot's items; the simulated window
    // itself is added like the others.
    bool minimized;
    bool otherDesktop;
};

// Six windows of five programs, front first.
const Sample samples[] = {
    {601, "Mail", QColor(10, 132, 255), "Inbox — 3 unread", true, false, false},
    {602, "Writer", QColor(52, 120, 246), "Quarterly report.docx", true, false, false},
    {603, "Browser", QColor(255, 149, 0), "Café menu — Browser", true, false, false},
    {604, "Terminal", QColor(40, 40, 40), "~/src/tavelin — zsh", false, false, false},
    {605, "Photos", QColor(255, 45, 85), "Holiday photos", true, true, false},
    {603, "Browser", QColor(255, 149, 0), "Design review with a title long enough to be cut", true,
     true, true},
};

// Builds the six sample windows on the simulated desktop and feeds them to a real switcher through
// a window source of its own. A test calls open() first and view() after it, because the view
// takes its columns and size from the running switcher.
class AltTabViewTest : public testing_support::SimDesktopTest {
protected:
    AltTabViewTest()
    {
        // Default settings go in here and again in the destructor, so settings changed elsewhere
        // do not reach these tests, nor the other way round.
        moverPrefs().setConfig(AppPrefs());
        // Runs from the last row to the first because a window added later stands in front of the
        // earlier ones; row 0 is added last and ends up frontmost, as the table says.
        for (int i = int(std::size(samples)) - 1; i >= 0; --i) {
            const Sample& s = samples[i];
            // Program 603 is met twice, at row 5 and again at row 2; the second time it already
            // exists and only its window is added.
            if (!desktop().windows().application(s.pid))
                addProgram(desktop(), s.pid, QString::fromUtf8(s.program));
            addWindow(desktop(), s.pid, QString::fromUtf8(s.title));
        }
        AltTabController::WindowSource made;
        // Takes the items from the simulated desktop and adds what that does not give: icon,
        // minimized and other-desktop flags. Item i gets row i, which is right as long as the
        // windows stand in the order the constructor built.
        made.snapshot = [this](bool, bool, bool) {
            QList<WindowItem> items = snapshot(desktop());
            for (qsizetype i = 0; i < items.size(); ++i) {
                const Sample& s = samples[i];
                items[i].icon = programIcon(QString::fromUtf8(s.program), s.color);
                items[i].isMinimized = s.minimized;
                items[i].isOtherSpace = s.otherDesktop;
            }
            return items;
        };
        // Calls done before returning, so a test need not wait for a worker. The size and the
        // context object passed in are not used.
        made.loadThumbnails = [this](const QList<quint32>& numbers, double, const QObject*,
                                     auto done) {
            QHash<quint32, QImage> pictures;
            // The place of a number in the front-to-back order is its row in samples, the same
            // rule as in the snapshot. A number that is not in the order has no row, so only
            // windows still on the desktop may be asked for.
            const QList<quint32> order = desktop().windows().order();
            for (const quint32 number : numbers) {
                const Sample& s = samples[order.indexOf(number)];
                if (s.picture)
                    pictures.insert(number, windowPicture(s.color));
            }
            done(pictures);
        };
        // Has to come before a test calls open(), since the switcher gets its windows from this
        // source.
        switcher.setWindowSource(made);
    }
    ~AltTabViewTest() override { moverPrefs().setConfig(AppPrefs()); }

    void open()
    {
        // The flag is set by hand because the tests call start() directly. The tests that end or
        // keep the switcher read it back to see which happened.
        switcher.activeFlag().setValue(true);
        switcher.start(false, false);
        // Lets a tenth of a second of the test's time pass, so that checks begin with the switcher
        // settled.
        advance(seconds(0.1));
    }
    // The view as the panel holds it: the panel's size, the given appearance.
    std::unique_ptr<AltTabView> view(bool dark = false)
    {
        auto made =
            std::make_unique<AltTabView>(switcher, switcher.columns(), AltTabController::cardSize);
        made->setPalette(appearance(dark));
        // The panel's frame is optional; with none, the view gets 420 by 253. The size must be set
        // before a test maps points or renders, because the cards' places depend on it.
        made->resize(switcher.panelFrame().value_or(QRectF(0, 0, 420, 253)).size().toSize());
        made->show();
        return made;
    }
    static QImage render(QWidget& widget, QColor behind)
    {
        // Two image pixels for each point in both directions, so a point (x, y) of the widget is
        // found at pixel (2x, 2y). Callers that read pixels have to double their coordinates.
        QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(behind);
        // DrawChildren without DrawWindowBackground keeps Qt from filling the widget's background
        // first; the colour behind stays visible wherever the widget itself does not paint.
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // The pointer moves onto the widget (it enters, then moves), or leaves it.
    static void enter(QWidget& widget, bool entering)
    {
        // Events are sent straight to the widget and handled before sendEvent returns, so neither
        // the real pointer nor an event loop plays a part. A leave carries no position, and a
        // plain QEvent is enough.
        if (!entering) {
            QEvent event(QEvent::Leave);
            QCoreApplication::sendEvent(&widget, &event);
            return;
        }
        arrive(widget);
        const QPointF at(10, 10);
        // No button is held, so this is a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
    }
    // The widget comes under the pointer without the pointer moving.
    static void arrive(QWidget& widget)
    {
        const QPointF at(10, 10);
        QEnterEvent event(at, at, widget.mapToGlobal(at));
        QCoreApplication::sendEvent(&widget, &event);
    }
    static void click(QWidget& widget, QPointF at)
    {
        // A click is a press and a release at the same point. The release names the left button as
        // its cause but lists no button as held, since the button is up by then.
        QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &release);
    }

    // Declared before peek and so destroyed after it: the recorder has already uninstalled itself
    // when the switcher goes.
    AltTabController switcher;
    RecordingPeek peek;
};

TEST_F(AltTabViewTest, SixWindowsInLightAndDark)
{
    open();
    // The size fits cards 216 wide and 165 high set 12 apart: 5 × 216 + 4 × 12 = 1128 leaves 52
    // for the sides. The panel of two cards further down, 496 wide, leaves the same 52 after 2 ×
    // 216 + 12 = 444.
    ASSERT_EQ(switcher.panelFrame()->size(), QSizeF(1180, 430)); // five columns, two rows
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        std::unique_ptr<AltTabView> panel = view(dark);
        ASSERT_EQ(panel->cards().size(), 6);
        const QImage picture = render(*panel, dark ? QColor(70, 90, 110) : QColor(170, 190, 210));
        const QDir folder(testing_support::buildPath(u"screenshots"));
        // mkpath(".") makes the folder itself with any missing parents, and succeeds when it is
        // already there.
        folder.mkpath(QStringLiteral("."));
        ASSERT_TRUE(
            picture.save(folder.filePath(dark ? QStringLiteral("alt_tab_panel_dark.png")
                                              : QStringLiteral("alt_tab_panel_light.png"))));

        // The selected card is outlined in the accent; the others are not.
        const QColor accent(115, 77, 250);
        // Adds up the differences of the three channels. A pixel of (125, 87, 245) is 10 + 10 + 5
        // = 25 away from the accent and still counts as it; the limit of 60 leaves room for
        // blending at the edge.
        const auto distance = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue());
        };
        for (qsizetype i = 0; i < panel->cards().size(); ++i) {
            // The middle of the card's top edge, in the picture's doubled pixels.
            const WindowCard& card = *panel->cards()[i];
            const QColor pixel =
                picture.pixelColor(card.mapTo(panel.get(), QPoint(card.width() / 2, 1)) * 2);
            // The selection starts on the second card, index 1, not on the window already in
            // front.
            EXPECT_EQ(distance(pixel, accent) < 60, i == 1) << "card " << i;
        }
    }
}

TEST_F(AltTabViewTest, CardsFollowTheSelectionAndTheirPictures)
{
    open();
    std::unique_ptr<AltTabView> panel = view();
    QList<WindowCard*> cards = panel->cards();
    ASSERT_EQ(cards.size(), 6);
    // Pictures came for the windows that have one; the others show their program's icon.
    const bool expected[] = {true, true, true, false, true, true};
    // Index 3, the terminal, is the one row without a picture.
    for (qsizetype i = 0; i < cards.size(); ++i)
        EXPECT_EQ(bool(cards[i]->item().thumbnail), expected[i]) << "card " << i;

    // Valid indexes mark exactly one card. Both -1 and 6, one past the last of six cards, must
    // leave every card unmarked and not fall back to a neighbour.
    const struct {
        int selected;
        int drawnSelected; // -1: none
    } cases[] = {{1, 1}, {5, 5}, {0, 0}, {-1, -1}, {6, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        // The card pointers were taken once before the loop, so this also requires that a change
        // of selection updates the existing cards and does not replace them.
        switcher.setSelected(c.selected);
        for (qsizetype i = 0; i < cards.size(); ++i)
            EXPECT_EQ(cards[i]->isSelected(), i == c.drawnSelected) << "card " << i;
    }
    // A search gives other cards.
    switcher.startSearch();
    // The long title "Design review…" does not contain the word, so its card is found by the
    // program's name. The list is read from the panel again because the earlier pointers need not
    // outlive a search.
    switcher.type(QStringLiteral("browser"));
    ASSERT_EQ(panel->cards().size(), 2);
    // The selection was last set to 6, which is no card; typing puts it on the first match.
    EXPECT_TRUE(panel->cards()[0]->isSelected());
}

// The steps share one switcher and build on each other, so their order matters: "zz" is typed
// after "caf" and gives "cafzz", and the last step takes those five letters away again. "caf"
// finding "Café menu" shows that accents and capitals do not matter to the search.
TEST_F(AltTabViewTest, TheSearchLine)
{
    open();
    std::unique_ptr<AltTabView> panel = view();
    const struct {
        const char* name;
        std::function<void()> act;
        QString text;
        bool secondary;
        QString note;
    } cases[] = {
        {"not searching", [] {}, "S to search · W closes · M minimizes · Q quits", true, ""},
        {"searching, nothing typed", [this] { switcher.startSearch(); },
         "Type an app or window name…", true, ""},
        {"a query with matches", [this] { switcher.type(QStringLiteral("caf")); }, "caf", false,
         ""},
        {"a query without matches", [this] { switcher.type(QStringLiteral("zz")); }, "cafzz", false,
         "· no windows"},
        {"all typed away again",
         [this] {
             for (int i = 0; i < 5; ++i)
                 switcher.backspace();
         },
         "Type an app or window name…", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Acts on the switcher only; the view has to follow by itself before the checks read it.
        c.act();
        EXPECT_EQ(panel->searchText(), c.text);
        EXPECT_EQ(panel->searchTextIsSecondary(), c.secondary);
        EXPECT_EQ(panel->noMatchText(), c.note);
    }
}

TEST_F(AltTabViewTest, HoveringSelectsAndOffersTheCloseButton)
{
    open();
    std::unique_ptr<AltTabView> panel = view();
    WindowCard& fourth = *panel->cards()[3];
    EXPECT_FALSE(fourth.showsCloseButton());
    // Sends both an enter and a move, yet the peek's list below holds a single "began" entry: the
    // move must not report the hover again.
    enter(fourth, true);
    EXPECT_TRUE(fourth.showsCloseButton());
    EXPECT_EQ(switcher.selected(), 3);
    EXPECT_TRUE(fourth.isSelected());
    enter(fourth, false);
    EXPECT_FALSE(fourth.showsCloseButton());
    EXPECT_EQ(switcher.selected(), 3); // leaving keeps the selection
    EXPECT_EQ(peek.calls, (QStringList{"began ~/src/tavelin — zsh", "ended ~/src/tavelin — zsh"}));

    // A card without a close action never shows the button.
    WindowCard plain(switcher.items().first(), false, QSizeF(200, 125), false);
    enter(plain, true);
    EXPECT_TRUE(plain.isHovering());
    EXPECT_FALSE(plain.showsCloseButton());
    // The card is larger than the picture size it was given: 200 + 16 wide and 125 + 40 high.
    EXPECT_EQ(plain.size(), QSize(216, 165));
}

TEST_F(AltTabViewTest, ACardTakesTheSelectionAsThePointerEntersIt)
{
    open();
    std::unique_ptr<AltTabView> panel = view();
    WindowCard& middle = *panel->cards()[2];
    // Entering is enough, without a move over it.
    arrive(middle);
    EXPECT_TRUE(middle.isHovering());
    EXPECT_EQ(switcher.selected(), 2);
    // The whole list is compared, so arriving must report one hover and nothing else.
    EXPECT_EQ(peek.calls, QStringList{QStringLiteral("began ") + middle.item().title});
    // The cards show their titles themselves: no tip.
    for (const WindowCard* card : panel->cards())
        EXPECT_TRUE(card->toolTip().isEmpty()) << card->item().title.toStdString();
}

// The grid sits right under the search line, however few its rows, and the selection moving to
// a card out of sight does not scroll it; the panel's ground has no edge drawn round it.
TEST_F(AltTabViewTest, TheGridStartsUnderTheSearchLineAndScrollsOnlyByHand)
{
    open();
    std::unique_ptr<AltTabView> panel = view();
    panel->resize(panel->width(), 400);
    const WindowCard& first = *panel->cards()[0];
    EXPECT_EQ(first.mapTo(panel.get(), QPoint()).y(), int(AltTabView::searchLineHeight));

    // Two rows of cards need 2 × 165 + 12 = 342, more than 260, so the grid must now be
    // scrollable. That is asserted first, for without a scroll range a value of 0 would prove
    // nothing.
    panel->resize(panel->width(), 260);
    auto* scroll = panel->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // With five cards to a row, index 5 is alone in the second row and partly or wholly out of
    // sight.
    switcher.setSelected(5);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);

    const QImage picture = render(*panel, QColor(170, 190, 210));
    // The picture has doubled pixels, so the panel's width in points is the middle column of the
    // picture. Rows 0 and 8 are then the top edge and a place 4 points below it; a stroked edge
    // would make them differ.
    const int middle = panel->width();
    EXPECT_EQ(picture.pixelColor(middle, 0), picture.pixelColor(middle, 8));
}

TEST_F(AltTabViewTest, TheCloseButtonClosesThatWindow)
{
    open();
    std::unique_ptr<AltTabView> panel = view();
    WindowCard& third = *panel->cards()[2];
    // Read before the click, because the closed window's card leaves the panel with it.
    const quint32 closed = *third.item().windowID;
    // The pointer has to be on the card first, since the close button is offered only while
    // hovering.
    enter(third, true);
    click(third, third.closeButtonRect().center());
    EXPECT_FALSE(desktop().windows().window(closed));
    EXPECT_EQ(switcher.items().size(), 5);
    EXPECT_EQ(panel->cards().size(), 5);
    // Closing a window from its card leaves the switcher open, unlike choosing a card.
    EXPECT_TRUE(switcher.activeFlag().value());
}

TEST_F(AltTabViewTest, ClickingACardBringsItsWindowForward)
{
    open();
    std::unique_ptr<AltTabView> panel = view();
    WindowCard& fourth = *panel->cards()[3];
    const quint32 chosen = *fourth.item().windowID;
    // The point lies inside the card, and the card is not hovered, so no close button is there to
    // take the click.
    click(fourth, QPointF(100, 100));
    EXPECT_EQ(desktop().windows().order().first(), chosen);
    EXPECT_FALSE(switcher.activeFlag().value());
    EXPECT_FALSE(switcher.panelFrame());
    // The peek is hidden even though no hover had begun.
    EXPECT_TRUE(peek.calls.contains(QStringLiteral("hide")));
}

TEST_F(AltTabViewTest, ThePanelIsAFloatingWindowThatNeverTakesTheFocus)
{
    AltTabWindow panel;
    // Set before open(), so that starting the switcher shows this window. It is taken away again
    // at the end because the panel is a local and dies before the fixture's switcher.
    switcher.setPanel(&panel);
    open();
    ASSERT_TRUE(panel.window());
    QWidget* window = panel.window();
    const Qt::WindowFlags flags = window->windowFlags();
    for (const Qt::WindowType wanted :
         {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus,
          Qt::BypassWindowManagerHint}) {
        EXPECT_TRUE(flags.testFlag(wanted)) << wanted;
    }
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window->isVisible());
    // Without blending there is no room for a shadow, and the window is exactly the switcher's
    // frame.
    EXPECT_EQ(QRectF(window->geometry()), *switcher.panelFrame());
    // A QPointer turns null when its object is deleted, so the check after the search shows that
    // the old view is gone and not merely hidden.
    const QPointer<AltTabView> first = panel.view();

    // A search that narrows the list resizes the same window with a new view.
    switcher.startSearch();
    switcher.type(QStringLiteral("browser"));
    EXPECT_EQ(panel.window(), window);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(panel.view());
    EXPECT_EQ(window->size(), QSize(496, 253));

    // Cancelling hides the window but keeps it; the pointer is used once more on the next line.
    switcher.cancel();
    EXPECT_FALSE(window->isVisible());
    switcher.setPanel(nullptr);
}

TEST_F(AltTabViewTest, TheSwitchersPanelCastsAShadowWhereWindowsBlend)
{
    AltTabWindow panel;
    switcher.setPanel(&panel);
    const int room = AltTabWindow::shadowRoom;
    // One panel goes through all three rounds, so the room for the shadow must be dropped and then
    // taken up again, not just decided once.
    for (const bool blends : {true, false, true}) {
        SCOPED_TRACE(blends ? "blending" : "not blending");
        // Has to be set before open(), which shows the panel.
        desktop().panelWindows().setBlendsTranslucency(blends);
        open();
        QWidget* window = panel.window();
        ASSERT_TRUE(window && panel.view());
        const QRect frame = switcher.panelFrame()->toRect();
        // The ground itself stands where the switcher placed it.
        EXPECT_EQ(QRect(window->mapToGlobal(panel.view()->pos()), panel.view()->size()), frame);
        if (blends) {
            EXPECT_EQ(window->geometry(), frame.adjusted(-room, -room, room, room));
            // Starts fully transparent and at one pixel a point, so alpha in it comes only from
            // what the window paints.
            QImage picture(window->size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            window->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            // The ground ends at height - room, so this pixel lies just beneath its bottom edge,
            // where only the shadow can give it alpha.
            EXPECT_GT(picture.pixelColor(picture.width() / 2, picture.height() - room + 3).alpha(),
                      20);
        } else {
            EXPECT_EQ(window->geometry(), frame);
        }
        switcher.cancel();
    }
    switcher.setPanel(nullptr);
}

} // namespace
