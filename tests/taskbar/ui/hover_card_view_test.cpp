// The hover card's views over the card's model, with offscreen pictures to look at.
#include "platform/displays.h"
#include "platform/platform.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_screen_capture.h"
#include "support/test_paths.h"
#include "taskbar/bar_hover_card.h"
#include "taskbar/taskbar_test_support.h"
#include "taskbar/ui/hover_card_view.h"
#include "taskbar/ui/peek_window.h"
#include "windows/ui/window_card.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QDir>
#include <QPainter>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString viewsEditor = QStringLiteral("org.example.Editor");

class HoverCardViewTest : public TaskbarModelTest {
public:
    HoverCardViewTest()
    {
        desktop().privacy().setGranted(platform::PrivacyAccess::screenRecording, true);
        install(viewsEditor, "Editor", QColor(40, 120, 220));
        run(10, viewsEditor, "Editor");
        card_.setSurfaceFactory([this](BarHoverCard& owner) {
            auto window = std::make_unique<HoverCardWindow>(owner);
            window_ = window.get();
            return window;
        });
        desktop().pointer().warp(QPointF(400, 870));
    }
    ~HoverCardViewTest() override
    {
        card_.releaseSurface();
        // Pictures still being taken on their threads finish before the desktop goes, so none
        // is painting while the program ends.
        waitForWindowPictures();
    }

    // Opens the card of the editor and waits for its pictures.
    void showCard()
    {
        model_.refresh();
        card_.hoverBegan(model_.entry(viewsEditor).value());
        advance(400ms);
        ASSERT_NE(window_, nullptr);
        ASSERT_TRUE(window_->isVisible());
        // The pictures of the windows that are not minimised come after the card.
        testing_support::waitUntil([this] {
            const QList<WindowItem>& items = card_.model().items();
            return card_.model().asList() ||
                   std::all_of(items.begin(), items.end(), [](const WindowItem& item) {
                       return item.isMinimized || item.thumbnail.has_value() ||
                              item.title.size() > 1000;
                   });
        });
        QCoreApplication::processEvents();
    }
    QImage picture()
    {
        QImage shot(window_->size() * 2, QImage::Format_ARGB32_Premultiplied);
        shot.setDevicePixelRatio(2);
        shot.fill(QColor(30, 60, 90));
        window_->render(&shot);
        return shot;
    }
    static void keep(const QImage& picture, const QString& name)
    {
        const QString folder = testing_support::buildPath(u"screenshots/taskbar");
        if (QDir().mkpath(folder))
            picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    BarMiddleClick click_{model_, HoverTracker::shared()};
    BarHoverCard card_{model_, click_};
    HoverCardWindow* window_ = nullptr;
};

TEST_F(HoverCardViewTest, AStripOfThumbnailsWithTheWindowsPictures)
{
    const quint32 letter = open(10, "Letter", "AXStandardWindow", false, QRectF(100, 80, 640, 400));
    open(10, "Draft", "AXStandardWindow", false, QRectF(300, 200, 500, 300));
    open(10, "Folded", "AXStandardWindow", true, QRectF(100, 80, 400, 300));
    showCard();
    HoverCardView& view = window_->view();
    ASSERT_EQ(view.layout(), HoverCardView::Layout::strip);
    ASSERT_EQ(view.tiles().size(), 3);
    EXPECT_EQ(window_->size(), QSize(3 * 228 + 24, 190));
    // The tiles stand in a row 8 points apart inside 12 points of padding, centred up and down.
    EXPECT_EQ(view.tiles().at(0)->geometry().topLeft(), QPoint(12, 15));
    EXPECT_EQ(view.tiles().at(1)->geometry().left(), 12 + view.tiles().at(0)->width() + 8);
    const QImage shot = picture();
    keep(shot, QStringLiteral("hover-card-thumbnails"));
    // The letter's picture is its own colour, in its tile's picture area.
    const auto tiles = view.tiles();
    const auto found = std::find_if(tiles.begin(), tiles.end(), [&](const WindowCard* tile) {
        return tile->item().windowID == letter;
    });
    ASSERT_NE(found, tiles.end());
    const QPoint inside = (*found)->geometry().center() + QPoint(0, 10);
    EXPECT_EQ(shot.pixelColor(inside * 2), platform::SimScreenCapture::colorOf(letter));
}

TEST_F(HoverCardViewTest, RowsForManyWindowsAndAClickOnTheCloseButtonOnlyCloses)
{
    for (int i = 0; i < 16; ++i)
        open(10, QStringLiteral("Report %1").arg(i + 1));
    open(10, "");
    showCard();
    HoverCardView& view = window_->view();
    ASSERT_EQ(view.layout(), HoverCardView::Layout::list);
    ASSERT_EQ(view.rows().size(), 17);
    EXPECT_EQ(window_->size(), QSize(380, 17 * 30 + 16));
    keep(picture(), QStringLiteral("hover-card-rows"));
    // A window without a title shows its application's name.
    EXPECT_EQ(view.rows().first()->shownTitle(), QStringLiteral("Editor"));

    PreviewRow* row = view.rows().at(1);
    // The row shows its title itself: only the close button has a tip.
    EXPECT_TRUE(row->toolTip().isEmpty());
    const QString closed = row->item().title;
    QTest::mouseMove(row, row->rect().center());
    QEnterEvent enter(QPointF(row->closeButtonRect().center()), QPointF(), QPointF());
    QCoreApplication::sendEvent(row, &enter);
    ASSERT_TRUE(row->isHovering());
    const QPoint onClose = row->closeButtonRect().center().toPoint();
    QHelpEvent help(QEvent::ToolTip, onClose, row->mapToGlobal(onClose));
    QCoreApplication::sendEvent(row, &help);
    EXPECT_EQ(QToolTip::text(), "Close window");
    QToolTip::hideText();
    QTest::mouseClick(row, Qt::LeftButton, {}, row->closeButtonRect().center().toPoint());
    QCoreApplication::processEvents();
    EXPECT_TRUE(window_->isVisible()) << "not picked";
    ASSERT_EQ(card_.model().items().size(), 16);
    for (const WindowItem& item : card_.model().items())
        EXPECT_NE(item.title, closed);
}

// A middle press on a tile closes that tile's window, even when the card has not yet heard the
// pointer leave the tile it was over before (a busy shell); in a list, a row's likewise.
TEST_F(HoverCardViewTest, AMiddlePressClosesTheWindowItLandedOn)
{
    click_.setCard(&card_);
    for (const int count : {3, 16}) {
        SCOPED_TRACE(count);
        QList<quint32> opened;
        for (int i = 0; i < count; ++i)
            opened << open(10, QStringLiteral("Page %1 of %2").arg(i + 1).arg(count));
        showCard();
        HoverCardView& view = window_->view();
        QList<QWidget*> items;
        for (WindowCard* tile : view.tiles())
            items.append(tile);
        for (PreviewRow* row : view.rows())
            items.append(row);
        ASSERT_EQ(items.size(), count);
        const auto itemOf = [](QWidget* widget) {
            if (auto* tile = qobject_cast<WindowCard*>(widget))
                return tile->item();
            return qobject_cast<PreviewRow*>(widget)->item();
        };
        const WindowItem hovered = itemOf(items.at(0));
        const WindowItem pressed = itemOf(items.at(1));
        card_.setHoveredItem(hovered, true);
        const QPointF at = items.at(1)->mapToGlobal(items.at(1)->rect().center());
        const double primary =
            platform::Platform::current().displays().screens().first().frame.height();
        click_.perform(BarMiddleClick::flipped(at, primary));
        QCoreApplication::processEvents();
        QStringList left;
        for (const WindowItem& item : card_.model().items())
            left << item.title;
        EXPECT_FALSE(left.contains(pressed.title)) << left.join(u',').toStdString();
        EXPECT_TRUE(left.contains(hovered.title));
        card_.hideNow();
        for (const quint32 number : std::as_const(opened))
            windows().removeWindow(number);
    }
}

// A title of 10,000 characters with control characters in it: a tile with the icon and a
// shortened title on one line.
TEST_F(HoverCardViewTest, LongAndControlCharacterTitlesStayOnOneLine)
{
    QString title = QStringLiteral("Line one\nline two\tand\x07 more ");
    title += QString(10000, QLatin1Char('x'));
    const quint32 odd = open(10, title);
    desktop().screenCapture().setCaptureError(odd, QStringLiteral("gone"));
    showCard();
    HoverCardView& view = window_->view();
    ASSERT_EQ(view.tiles().size(), 1);
    EXPECT_FALSE(view.tiles().first()->item().title.contains(QLatin1Char('\n')));
    EXPECT_FALSE(view.tiles().first()->item().title.contains(QChar(7)));
    keep(picture(), QStringLiteral("hover-card-long-title"));
    EXPECT_EQ(HoverCardView::printable(QStringLiteral("a\r\nb\x1b")), QStringLiteral("a  b "));
}

TEST_F(HoverCardViewTest, ALabelCardForAnAppThatDoesNotRun)
{
    install(QStringLiteral("org.example.Player"), "Player");
    setBar([](BarPrefs& bar) { bar.pinnedApps = {QStringLiteral("org.example.Player")}; });
    model_.refresh();
    card_.hoverBegan(model_.entry(QStringLiteral("org.example.Player")).value());
    advance(200ms);
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(window_->view().layout(), HoverCardView::Layout::label);
    EXPECT_EQ(window_->size(), QSize(220, 46));
    const QImage shot = picture();
    keep(shot, QStringLiteral("hover-card-label"));
    // The card's ground is the material alone, up to its edge: nothing is stroked round it.
    const int middle = window_->width();
    EXPECT_EQ(shot.pixelColor(middle, 0), shot.pixelColor(middle, 6));
}

// The peek draws the window at its place over the dimmed screen with a wide shadow round it; a
// change of window cross-fades, a fresh picture of the same window replaces the old at once.
TEST(PeekWindowTest, AChangeOfWindowCrossFadesAndAFreshPictureReplacesInPlace)
{
    const auto plain = [](QColor color) {
        QImage image(160, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        return image;
    };
    const QRectF place(120, 100, 160, 100);
    const auto content = [&](const char* id, QColor color) {
        return PeekContent{QString::fromLatin1(id), plain(color), place, QImage()};
    };
    PeekWindow peek;
    peek.setScreen(QRectF(0, 0, 400, 300));
    const auto shot = [&peek] {
        QImage image(peek.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        peek.render(&image);
        return image;
    };
    const QPoint middle = place.center().toPoint();
    const QColor red(220, 30, 30), blue(30, 30, 220), green(30, 200, 30);

    peek.setContent(content("a", red), false);
    EXPECT_FALSE(peek.leaving());
    QImage image = shot();
    EXPECT_EQ(image.pixelColor(middle), red);
    // The shadow darkens the dimming just beside the window, and not far from it.
    const QColor dim = image.pixelColor(10, 10);
    EXPECT_GT(image.pixelColor(middle.x(), int(place.bottom()) + 6).alpha(), dim.alpha());
    EXPECT_EQ(image.pixelColor(middle.x(), int(place.bottom()) + 60), dim);

    peek.setContent(content("b", blue), true);
    ASSERT_TRUE(peek.leaving());
    EXPECT_EQ(peek.leaving()->id, QStringLiteral("a"));
    EXPECT_EQ(shot().pixelColor(middle), red) << "the old window shows as the fade begins";
    ASSERT_TRUE(testing_support::waitUntil([&peek] { return !peek.leaving(); }, 2s));
    EXPECT_EQ(shot().pixelColor(middle), blue);

    peek.setContent(content("b", green), true);
    EXPECT_FALSE(peek.leaving());
    EXPECT_EQ(shot().pixelColor(middle), green);
}

} // namespace
