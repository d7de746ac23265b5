// The snapping features' panels drawn offscreen: the zone preview, the fill suggestions and the
// snap layouts grid (pictures written to screenshots/ in the build folder, to look at), the grid's
// hover and pick, the cards' pick and Skip, and the keyable panel taking the keyboard.
#include "brand/brand_fonts.h"
#include "platform/sim/sim_application_policy.h"
#include "platform/sim/sim_panel_windows.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "windows/snap_layouts.h"
#include "windows/ui/fill_suggest_view.h"
#include "windows/ui/keyable_panel.h"
#include "windows/ui/snap_layouts_view.h"
#include "windows/ui/snap_panel_windows.h"
#include "windows/ui/window_card.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// Stands for a desktop seen behind a panel, at two pixels a point. The same size always gives the
// same picture, so a test can build it again and compare it with a rendered one.
QImage desktopBehind(QSize size)
{
    QImage picture(size * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(74, 110, 160));
    sky.setColorAt(1, QColor(160, 120, 170));
    painter.fillRect(QRect(QPoint(0, 0), size), sky);
    return picture;
}

QImage renderOver(QWidget& widget)
{
    // The widget is painted over the backdrop without a background fill from Qt, so see-through
    // parts show the gradient.
    QImage picture = desktopBehind(widget.size());
    widget.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

// A picture that cannot be written fails the test but does not stop it, so the checks after it
// still run.
void keep(const QImage& picture, const QString& name)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    EXPECT_TRUE(picture.save(folder.filePath(name))) << name.toStdString();
}

QImage pageOf(QColor color)
{
    QImage picture(QSize(640, 420), QImage::Format_RGB32);
    picture.fill(QColor(250, 250, 250));
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, 640, 36), QColor(228, 228, 232));
    painter.fillRect(QRect(0, 36, 150, 384), color.lighter(170));
    for (int line = 0; line < 10; ++line)
        painter.fillRect(QRect(180, 64 + line * 26, 280 + (line * 37) % 120, 10),
                         QColor(200, 200, 205));
    return picture;
}

// Makes the items by hand, with no desktop behind them; the window numbers refer to no real
// window, which is enough for views that only show and return items.
QList<WindowItem> sampleWindows()
{
    const struct {
        const char* title;
        const char* program;
        QColor color;
    } samples[] = {
        {"Inbox — 3 unread", "Mail", QColor(10, 132, 255)},
        {"Quarterly report.docx", "Writer", QColor(52, 120, 246)},
        {"Café menu — Browser", "Browser", QColor(255, 149, 0)},
        {"~/src/tavelin — zsh", "Terminal", QColor(40, 40, 40)},
    };
    QList<WindowItem> items;
    quint32 number = 300;
    for (const auto& s : samples) {
        WindowItem item;
        item.id = QString::number(number);
        // The number is raised here, after the id has used it, so both are 300 for the first item
        // and 301 for the second.
        item.windowID = number++;
        item.title = QString::fromUtf8(s.title);
        item.appName = QString::fromUtf8(s.program);
        // A plain square in the program's colour is enough of an icon to recognise the card by.
        QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
        icon.fill(s.color);
        item.icon = icon;
        item.thumbnail = pageOf(s.color);
        items << item;
    }
    return items;
}

void click(QWidget& widget, QPointF at)
{
    // Press and release go straight to the widget and are handled before the call returns, so a
    // test can check the result on the next line.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
}

void moveOver(QWidget& widget, QPointF at)
{
    // With no button held, Qt passes a move only to a widget that tracks the mouse, so hovering
    // through this also needs tracking to be switched on.
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

TEST(SnapPanelsTest, ThePreviewIsAnAccentFrameOverAFaintFill)
{
    SnapPreviewView preview;
    // Half of a 1440 wide screen is 720, less 6 on both sides gives 708; 827 less the same 12
    // gives 815.
    preview.resize(708, 815); // a left half inset by 6
    const QImage picture = renderOver(preview);
    keep(picture, QStringLiteral("snap_preview.png"));
    // The middle shows the desktop tinted, the edge the accent.
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    // The same backdrop without the preview, read at the same pixel, so the difference is the fill
    // alone.
    const QColor behind =
        desktopBehind(preview.size()).pixelColor(picture.width() / 2, picture.height() / 2);
    EXPECT_NE(middle, behind);
    // The fill changes the colour, but by no more than 40 in red: the desktop must stay
    // recognisable through it.
    EXPECT_NEAR(middle.red(), behind.red(), 40);
    const QColor edge = picture.pixelColor(picture.width() / 2, 1);
    // In the backdrop blue is about 50 above green from end to end (160 - 110 and 170 - 120), so
    // more than 60 can only come from the frame.
    EXPECT_GT(edge.blue(), edge.green() + 60);
}

TEST(SnapPanelsTest, FillSuggestionsShowCardsInColumnsAndPick)
{
    // Two layers, because there are three outcomes: the outer one is empty until the callback
    // runs, and the inner one is empty when the user skips and holds the item when a card is
    // picked.
    std::optional<std::optional<WindowItem>> picked;
    FillSuggestView view(sampleWindows(),
                         [&picked](std::optional<WindowItem> item) { picked = std::move(item); });
    view.resize(720, 827); // the right half of a 1440 x 900 display
    view.show();
    ASSERT_EQ(view.cards().size(), 4);
    // A fourth card in the row would need 4 × 170 = 680 of the 720 and leave only 40 for the sides
    // and three gaps.
    EXPECT_EQ(view.columns(), 3);
    for (WindowCard* card : view.cards())
        EXPECT_EQ(card->size(), QSize(170, 110));
    keep(renderOver(view), QStringLiteral("fill_suggestions.png"));

    click(*view.cards().at(2), QPointF(80, 60));
    ASSERT_TRUE(picked && *picked);
    EXPECT_EQ((*picked)->title, QStringLiteral("Café menu — Browser"));
    // Emptied again, or the earlier pick could pass for the answer to Skip.
    picked.reset();
    view.skipButton()->click();
    ASSERT_TRUE(picked);
    // Skip does call back, but with no item.
    EXPECT_FALSE(*picked);
}

TEST(SnapPanelsTest, TheLayoutsGridHighlightsTheZoneUnderThePointerAndPicksIt)
{
    std::optional<LayoutZone> picked;
    SnapLayoutsView view([&picked](std::optional<LayoutZone> zone) { picked = zone; });
    view.resize(SnapLayouts::panelSize.toSize());
    view.show();
    // Three per row, the second row below the first.
    EXPECT_EQ(view.cellRect(1).top(), view.cellRect(0).top());
    // Cell 3 begins the second row, so it shares its left edge with cell 0.
    EXPECT_EQ(view.cellRect(3).left(), view.cellRect(0).left());
    EXPECT_GT(view.cellRect(3).top(), view.cellRect(0).bottom());
    EXPECT_LE(view.cellRect(5).bottom() + SnapLayoutsView::cellPadding, 200 - 14 + 1);

    const QRectF third = view.cellRect(3);
    // Three quarters across and one quarter down is inside the upper right part of a layout of
    // four quarters.
    moveOver(view, third.topLeft() + QPointF(third.width() * 0.75, third.height() * 0.25));
    EXPECT_EQ(view.hovered(), LayoutZone::topRight);
    EXPECT_EQ(view.hoveredLayout(), 3);
    keep(renderOver(view), QStringLiteral("snap_layouts.png"));

    // The far corner of a cell still hits its last zone.
    const QRectF second = view.cellRect(1);
    // The bottom right of a QRectF lies on the outer edge itself, a full width and height from the
    // corner. A lookup that leaves out the end of each zone would find nothing here, so the last
    // zone has to include it.
    click(view, second.bottomRight());
    EXPECT_EQ(picked, LayoutZone::rightThird);
    // Cleared so that the click in the margin is judged on its own.
    picked.reset();
    click(view, QPointF(3, 3)); // the margin: no zone
    EXPECT_FALSE(picked);

    // Once the pointer has left, both the zone and the layout must be forgotten, or the highlight
    // would stay.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.hovered());
    EXPECT_FALSE(view.hoveredLayout());
}

TEST(SnapPanelsTest, TheLayoutsGridPicksOnATapAndLooksAsTheHouseDraws)
{
    std::optional<LayoutZone> picked;
    SnapLayoutsView view([&picked](std::optional<LayoutZone> zone) { picked = zone; });
    view.resize(SnapLayouts::panelSize.toSize());
    view.show();
    // Cell 0 holds the two halves side by side, so points at a quarter and at three quarters of
    // its width are in different zones of one thumbnail.
    const QRectF first = view.cellRect(0);
    const QPointF left = first.topLeft() + QPointF(first.width() * 0.25, first.height() / 2);
    const QPointF right = first.topLeft() + QPointF(first.width() * 0.75, first.height() / 2);

    // A press alone picks nothing; a press let go in another thumbnail neither.
    QMouseEvent press(QEvent::MouseButtonPress, left, view.mapToGlobal(left), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    EXPECT_FALSE(picked);
    const QPointF elsewhere = view.cellRect(4).center();
    QMouseEvent away(QEvent::MouseButtonRelease, elsewhere, view.mapToGlobal(elsewhere),
                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Ends the first press in cell 4. The press in cell 0 must not count for either cell, and must
    // not linger into the next one.
    QCoreApplication::sendEvent(&view, &away);
    EXPECT_FALSE(picked);
    // Within one thumbnail the zone is the one under the release.
    QCoreApplication::sendEvent(&view, &press);
    // The press was in the left half and this is in the right; both are in one thumbnail, so the
    // pick follows the release.
    QMouseEvent release(QEvent::MouseButtonRelease, right, view.mapToGlobal(right),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &release);
    EXPECT_EQ(picked, LayoutZone::rightHalf);

    // The caption is the house's caption style, in pixels; the ground has no edge stroked round
    // it: its top row is the material as it is a few pixels further in.
    EXPECT_DOUBLE_EQ(first.top(), SnapLayoutsView::margin +
                                      QFontMetricsF(BrandFonts::caption(view.font())).height() +
                                      SnapLayoutsView::captionSpacing +
                                      SnapLayoutsView::cellPadding);
    const QImage picture = renderOver(view);
    const QColor top = picture.pixelColor(picture.width() / 2, 0);
    const QColor inside = picture.pixelColor(picture.width() / 2, 8);
    // Rows 0 and 8 are 4 points apart. Their colours may differ by 6 in all, which a gradient
    // behind the material can cause but a stroked line would exceed.
    EXPECT_LE(std::abs(top.red() - inside.red()) + std::abs(top.green() - inside.green()) +
                  std::abs(top.blue() - inside.blue()),
              6);
}

TEST(SnapPanelsTest, AKeyablePanelKeepsItsFlagsAndTakesTheKeyboard)
{
    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    KeyablePanel panel(flags);
    // The flags are compared as a whole, so the panel may neither drop one nor add one of its own.
    EXPECT_EQ(panel.windowFlags(), flags);
    // The panel is the parent and deletes the field.
    auto* field = new QLineEdit(&panel);
    panel.resize(300, 80);
    panel.makeKeyAndOrderFront();
    // The window system activates a window in its own time, so the test waits for it; keys go to
    // the focus widget of an active window.
    ASSERT_TRUE(testing_support::waitUntil([&] { return QApplication::activeWindow() == &panel; }));
    field->setFocus();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // Sent to the window and not to the field, so the key takes the way of a real one and has to
    // be passed on to the widget with the focus.
    QCoreApplication::sendEvent(panel.windowHandle(), &key);
    EXPECT_EQ(field->text(), QStringLiteral("a"));
}

TEST(SnapPanelsTest, ThePanelWindowsStandWhereTheyAreToldAndGo)
{
    SnapPanelWindows panels;
    panels.showPreview(QRectF(6, 31, 708, 815));
    ASSERT_TRUE(panels.preview());
    EXPECT_TRUE(panels.preview()->isVisible());
    EXPECT_EQ(panels.preview()->geometry(), QRect(6, 31, 708, 815));
    panels.hidePreview();
    // The preview is only hidden and its pointer stays usable, while the suggestions below are
    // dropped when dismissed.
    EXPECT_FALSE(panels.preview()->isVisible());

    panels.presentFillSuggestions(QRectF(720, 25, 720, 827), sampleWindows(), [](auto) {});
    ASSERT_TRUE(panels.fillSuggestions());
    EXPECT_EQ(panels.fillSuggestions()->geometry(), QRect(720, 25, 720, 827));
    // Watches the panel itself: the owner forgets it at once, but the object is deleted a little
    // later.
    QPointer<KeyablePanel> fill = panels.fillSuggestions();
    panels.dismissFillSuggestions();
    EXPECT_FALSE(panels.fillSuggestions());
    // No event loop runs here, so the pending deletions are carried out by hand; until then the
    // watched pointer is not yet null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fill.isNull());

    panels.showButtonCover(QRectF(348, 206, 14, 14), [] {});
    panels.showLayoutsPopover(QRectF(330, 226, 420, 200), [](auto) {});
    ASSERT_TRUE(panels.buttonCover() && panels.layoutsPopover());
    EXPECT_EQ(panels.buttonCover()->geometry(), QRect(348, 206, 14, 14));
    EXPECT_EQ(panels.layoutsPopover()->geometry(), QRect(330, 226, 420, 200));
    // The popover comes up beside a window in use and must not take the keyboard from it.
    EXPECT_TRUE(panels.layoutsPopover()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    panels.hideButtonCover();
    panels.hideLayoutsPopover();
    EXPECT_FALSE(panels.buttonCover());
    EXPECT_FALSE(panels.layoutsPopover());
}

// Adds the simulated desktop for the tests that read the application policy or switch blending;
// the tests above do without it.
class SnapPanelsOnADesktopTest : public testing_support::SimDesktopTest {};

TEST_F(SnapPanelsOnADesktopTest, AKeyablePanelIsKeptOutOfTheWindowListsBeforeItFirstShows)
{
    // The cast is unchecked and right only because this fixture's platform is the simulated one.
    auto& policy = static_cast<platform::SimApplicationPolicy&>(platform().applicationPolicy());
    KeyablePanel panel(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    panel.resize(300, 80);
    panel.makeKeyAndOrderFront();
    panel.hide();
    panel.makeKeyAndOrderFront();
    // The panel was shown, hidden and shown again, yet there is one entry: it is registered once
    // and not at each showing.
    ASSERT_EQ(policy.keptOutOfWindowLists().size(), 1);
    EXPECT_EQ(policy.keptOutOfWindowLists()[0].panel, panel.windowHandle());
    // The window was not yet visible when it was registered, so it cannot turn up in a window list
    // even for a moment.
    EXPECT_FALSE(policy.keptOutOfWindowLists()[0].wasVisible);

    // The snapping features' keyable panels are such panels.
    SnapPanelWindows panels;
    panels.presentFillSuggestions(QRectF(720, 25, 720, 827), sampleWindows(), [](auto) {});
    panels.presentLayoutPicker(QRectF(100, 100, 420, 200), [](auto) {});
    ASSERT_TRUE(panels.fillSuggestions() && panels.layoutPicker());
    // The entry from above plus one for each of the two panels, in the order they were presented;
    // the indexes below rely on that order.
    ASSERT_EQ(policy.keptOutOfWindowLists().size(), 3);
    EXPECT_EQ(policy.keptOutOfWindowLists()[1].panel, panels.fillSuggestions()->windowHandle());
    EXPECT_EQ(policy.keptOutOfWindowLists()[2].panel, panels.layoutPicker()->windowHandle());
}

TEST_F(SnapPanelsOnADesktopTest, TheLayoutsPanelsCastAShadowWhereWindowsBlend)
{
    const QRect place(330, 226, 420, 200);
    const int room = SnapPanelWindows::shadowRoom;
    for (const bool blends : {true, false}) {
        SCOPED_TRACE(blends ? "blending" : "not blending");
        // Set before the panels are made; each round has a SnapPanelWindows of its own, so nothing
        // carries over from the round before.
        desktop().panelWindows().setBlendsTranslucency(blends);
        SnapPanelWindows panels;
        panels.presentLayoutPicker(place, [](auto) {});
        panels.showLayoutsPopover(place, [](auto) {});
        // The picker takes the keyboard and the popover does not, but both hold the same grid and
        // must keep the same room round it. The cast gives the list one element type.
        for (QWidget* panel : {static_cast<QWidget*>(panels.layoutPicker()),
                               panels.layoutsPopover()}) {
            ASSERT_NE(panel, nullptr);
            const auto* view = panel->findChild<SnapLayoutsView*>();
            ASSERT_NE(view, nullptr);
            // The grid itself stands where it was told, whatever room is kept round it.
            EXPECT_EQ(QRect(panel->mapToGlobal(view->pos()), view->size()), place);
            QImage picture(panel->size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            panel->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            if (blends) {
                // The window grows by the room on each side, so the grid inside keeps its place
                // and size.
                EXPECT_EQ(panel->geometry(), place.adjusted(-room, -room, room, room));
                // Under the ground's bottom edge the shadow darkens what lies behind.
                EXPECT_GT(picture.pixelColor(panel->width() / 2, panel->height() - room + 3)
                              .alpha(),
                          20);
            } else {
                EXPECT_EQ(panel->geometry(), place);
            }
        }
    }
}

} // namespace
