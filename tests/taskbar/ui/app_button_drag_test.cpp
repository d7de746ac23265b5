// Dragging app buttons along a bar with the mouse, and dropping files on a button and on the
// bar, through the bar's widgets.
#include "taskbar/taskbar_test_support.h"

#include "taskbar/bar_hover_card.h"
#include "taskbar/hover_tracking.h"
#include "taskbar/taskbar_drag.h"
#include "taskbar/ui/hover_card_view.h"
#include "taskbar/ui/taskbar_buttons.h"
#include "taskbar/ui/taskbar_view.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// Sends made-up mouse and drag events to the buttons of a real TaskbarView and checks what reaches
// the stored pins, the simulated workspace and the hover tracker. Three applications are installed
// and pinned but not running, so a click on a button shows up as a launch, a drag as a new order
// of pins, and a dropped file as a file opened with an application. The fixture stores the pins,
// refreshes the model and then rebuilds the view; the buttons come from the model, so that order
// has to stay.
const QStringList barIDs = {QStringLiteral("org.example.Alpha"), QStringLiteral("org.example.Beta"),
                            QStringLiteral("org.example.Gamma")};

class AppButtonDragTest : public TaskbarModelTest {
public:
    AppButtonDragTest()
    {
        // The name is the last part of the identifier: org.example.Alpha is installed as Alpha.
        for (const QString& id : barIDs)
            install(id, id.section(u'.', -1));
        setBar([](BarPrefs& bar) { bar.pinnedApps = barIDs; });
        model_.refresh();
        view_.resize(1440, 48);
        view_.rebuild();
        view_.show();
    }

    TaskbarIconButton* button(const QString& id)
    {
        for (TaskbarIconButton* shown : view_.appButtons())
            if (shown->app().id == id)
                return shown;
        ADD_FAILURE() << "no button for " << id.toStdString();
        return nullptr;
    }
    // A mouse event at a point of the view, sent to the button.
    void mouse(TaskbarIconButton* target, QEvent::Type type, QPoint inView, Qt::MouseButtons held)
    {
        // Points are given in the view because the button moves while it is dragged. Going through
        // global coordinates for each event gives the position relative to where the button is
        // now.
        const QPoint global = view_.mapToGlobal(inView);
        QMouseEvent event(type, target->mapFromGlobal(QPointF(global)), QPointF(global),
                          Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Drags the button of `id` by `dx` points and releases it.
    void drag(const QString& id, int dx, int dy = 0)
    {
        TaskbarIconButton* dragged = button(id);
        const QPoint from = dragged->geometry().center();
        mouse(dragged, QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Four steps in whole numbers: a drag by 5 points moves to 1, 2, 3 and then 5, so the last
        // step lands on the full distance.
        for (int step = 1; step <= 4; ++step)
            mouse(dragged, QEvent::MouseMove, from + QPoint(dx * step / 4, dy * step / 4),
                  Qt::LeftButton);
        mouse(dragged, QEvent::MouseButtonRelease, from + QPoint(dx, dy), Qt::NoButton);
    }
    // Whether the widget takes a drag of these locations as it enters.
    bool offered(QWidget* on, const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(on->rect().center(), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // Cleared first, so that an accepted event can only mean that the widget took it.
        enter.setAccepted(false);
        QApplication::sendEvent(on, &enter);
        return enter.isAccepted();
    }
    bool drop(QWidget* on, const QList<QUrl>& urls, const QString& text = {})
    {
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);
        // Qt hands a drop to the widget that took the drag's entry.
        QDragEnterEvent enter(on->rect().center(), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        QDropEvent event(QPointF(on->rect().center()), Qt::CopyAction, &data, Qt::LeftButton,
                         Qt::NoModifier);
        // The answer comes from the drop event alone; whether the entry before it was accepted is
        // not looked at.
        event.setAccepted(false);
        QApplication::sendEvent(on, &event);
        return event.isAccepted();
    }

    // The text "0" is also the key under which the hover tracker lists this view's button frames.
    // The model lives in the base class and so outlasts the view.
    TaskbarView view_{model_, true, QStringLiteral("0"), 1};
};

TEST_F(AppButtonDragTest, DraggingAButtonPastTwoCentresStoresTheNewOrderWithoutAClick)
{
    const int width = button(barIDs[0])->width();
    BarHoverCard& card = BarHoverCard::shared();
    card.setSurfaceFactory(
        [](BarHoverCard& owner) { return std::make_unique<HoverCardWindow>(owner); });
    card.hoverBegan(model_.entry(barIDs[1]).value());
    // The card has to be up before the drag starts, or its going down would prove nothing.
    advance(BarHoverCard::showDelay);
    EXPECT_TRUE(card.isShown());
    // Two widths bring the first button level with the third, and the ten points more carry it
    // past that centre. Alpha, Beta, Gamma becomes Beta, Gamma, Alpha.
    drag(barIDs[0], 2 * width + 10);
    EXPECT_FALSE(card.isShown()) << "a drag takes the card down";
    // The card is shared by the whole program, so its window and factory are taken away again
    // before the test ends.
    card.releaseSurface();
    card.setSurfaceFactory({});
    EXPECT_EQ(pinned(), QStringList({barIDs[1], barIDs[2], barIDs[0]}));
    EXPECT_TRUE(workspace().launches().isEmpty()) << "a drag is not a click";
    EXPECT_FALSE(TaskbarDrag::of(model_).state());
}

// The frames the buttons report for hovering are their places in the row: neither the dragged
// button following the pointer nor a neighbour sliding aside moves them.
TEST_F(AppButtonDragTest, TheReportedFramesStayThePlacesInTheRowDuringADrag)
{
    const QHash<QString, QRectF> before = HoverTracker::shared().shownFrames(QStringLiteral("0"));
    ASSERT_EQ(before.size(), 3);
    TaskbarIconButton* dragged = button(barIDs[0]);
    const int width = dragged->width();
    const QPoint from = dragged->geometry().center();
    mouse(dragged, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        mouse(dragged, QEvent::MouseMove, from + QPoint(width * step / 2, 0), Qt::LeftButton);
    // Makes sure the button has really left its place; otherwise unchanged frames would say
    // nothing.
    ASSERT_NE(dragged->pos(), QRectF(before.value(barIDs[0])).topLeft().toPoint());
    // The neighbour slides aside over time, so its move to the left is waited for.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return button(barIDs[1])->pos().x() < qRound(before.value(barIDs[1]).x()); }));
    EXPECT_EQ(HoverTracker::shared().shownFrames(QStringLiteral("0")), before);
    // Let go a quarter of a width from the start, the button falls back into its own place, so the
    // frames must match the first ones again.
    mouse(dragged, QEvent::MouseButtonRelease, from + QPoint(width / 4, 0), Qt::NoButton);
    EXPECT_EQ(HoverTracker::shared().shownFrames(QStringLiteral("0")), before);
}

TEST_F(AppButtonDragTest, AMoveUnderSixPointsStaysAClick)
{
    drag(barIDs[0], 5);
    drag(barIDs[0], 4, 4); // 5.7 points away
    EXPECT_EQ(pinned(), barIDs);
    // Two short moves, two launches: each press and release counted as a click of its own.
    ASSERT_EQ(workspace().launches().size(), 2);
    EXPECT_EQ(workspace().launches().first().bundleIdentifier, barIDs[0]);
}

TEST_F(AppButtonDragTest, FilesDroppedOnAButtonOpenWithItsApplication)
{
    const QUrl file = QUrl::fromLocalFile(root() + "/notes.txt");
    EXPECT_TRUE(drop(button(barIDs[1]), {file}));
    ASSERT_EQ(workspace().filesOpenedWithApplication().size(), 1);
    EXPECT_EQ(workspace().filesOpenedWithApplication().first().bundleIdentifier, barIDs[1]);

    // Only file locations are offered: a web link is refused as it enters.
    EXPECT_TRUE(offered(button(barIDs[1]), {file}));
    // One file among the locations is enough for the drag to be taken.
    EXPECT_TRUE(offered(button(barIDs[1]), {QUrl("https://example.org/"), file}));
    EXPECT_FALSE(offered(button(barIDs[1]), {QUrl("https://example.org/")}));
    EXPECT_FALSE(offered(&view_, {QUrl("https://example.org/")}));
    EXPECT_FALSE(drop(button(barIDs[1]), {QUrl("https://example.org/")}));
    EXPECT_FALSE(drop(&view_, {}, QStringLiteral("just text")));
    EXPECT_TRUE(drop(&view_, {file})) << "taken, though nothing opens";
    // Still the one file from the first drop: neither the refused drops nor the one on the bar
    // opened anything.
    EXPECT_EQ(workspace().filesOpenedWithApplication().size(), 1);
}

} // namespace
