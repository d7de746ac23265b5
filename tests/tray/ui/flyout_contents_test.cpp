/*
 * Opens the real flyouts on a simulated desktop and checks what they show and what a click on them
 * does. Notifications go in through the feed, screenshots through a list of paths and settings
 * through the store; the tests then open the calendar flyout, which brings its companion panels,
 * and look widgets up by object name. Time passes when a test calls advance(), so a slide, a fold
 * or a delay can be stopped at an exact moment. Widgets given up with deleteLater() stay findable
 * until the deferred deletes are flushed, so the tests flush them after a change before counting
 * or looking up again.
 */
#include "brand/brand_fonts.h"
#include "platform/displays.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_windows.h"
#include "settings/prefs_store.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "tray/capture_images.h"
#include "tray/capture_peek.h"
#include "tray/notification_feed.h"
#include "tray/notification_swipe.h"
#include "tray/ui/calendar_flyout.h"
#include "tray/ui/capture_peek_window.h"
#include "tray/ui/flyout_manager.h"
#include "tray/ui/flyout_panel.h"
#include "tray/ui/notifications_flyout.h"
#include "tray/ui/recent_captures_flyout.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>

#include <gtest/gtest.h>

namespace {

// Sends the enter or leave event straight to the widget, so hovering does not depend on where the
// simulated pointer stands. sendEvent() delivers at once and takes no ownership, which is why the
// events can live on the stack.
void contentsHover(QWidget* widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
}

// A missing root or label comes back as a text naming it, so the comparison fails with a readable
// message instead of crashing on a null pointer.
QString contentsText(QWidget* root, const QString& name)
{
    auto* label = root ? root->findChild<QLabel*>(name) : nullptr;
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// The flyouts on one 1440 × 900 screen (a 25-point menu bar, a bar 48 high) with their own
// contents, the wall clock on Friday 14 March 2025, 09:26:53 UTC.
class FlyoutContentsTest : public testing_support::SimDesktopTest {
protected:
    FlyoutContentsTest()
        : store(platform().scheduler()), swipe(platform().scheduler()),
          flyouts(platform(), store, feed, swipe)
    {
        platform::Display screen;
        screen.frame = QRectF(0, 0, 1440, 900);
        screen.visibleFrame = QRectF(0, 25, 1440, 850);
        screen.number = 1;
        screen.scale = 2;
        desktop().displays().setScreens({screen});
        desktop().pointer().warp(QPointF(700, 450));
        store.update([](AppPrefs& prefs) {
            prefs.taskbar.height = 40;
            prefs.taskbar.iconSize = 28;
        });
        // The list is copied out whenever the flyouts ask for it, so a test fills captures before
        // it opens them. The other two callbacks only record, in edited and focusOpened, what
        // would have been opened.
        flyouts.captureItems = [this] { return captures; };
        flyouts.editCapture = [this](const QString& path) { edited << path; };
        flyouts.openFocus = [this] { ++focusOpened; };
        // Waiting turns the event loop, where another window may take the focus.
        flyouts.setHoldOpen(true);
        Flyouts::install(&flyouts);
    }
    ~FlyoutContentsTest() override
    {
        // The panels go before the platform they run on.
        flyouts.dismiss();
        // No event loop runs here to carry out deleteLater(), so the deletes that dismissing left
        // behind are flushed by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The installed pointer refers to a member of this fixture; left in place, it would dangle
        // for the next test.
        Flyouts::install(nullptr);
    }

    // Gives null when the panel is missing or holds another kind of content, so callers assert on
    // the result before using it.
    template <class T> T* contentOf(FlyoutPanel* panel) const
    {
        return panel ? qobject_cast<T*>(panel->content()) : nullptr;
    }
    // Fixes the zone and the locale after opening, so the texts read the same on every machine. It
    // works by toggling, so a test that has the calendar open dismisses it before calling this
    // again.
    CalendarFlyout* openCalendar()
    {
        flyouts.toggle(FlyoutKind::calendar, std::nullopt);
        auto* calendar = contentOf<CalendarFlyout>(flyouts.panel());
        if (calendar) {
            calendar->setTimeZone(QTimeZone::utc());
            calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
            // The form made before goes as the event loop would let it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return calendar;
    }
    // The key joins application, title and body, so two messages that differ only in body stay
    // separate entries. The date is set back from the simulated wall clock, which lets a test give
    // messages different ages without advancing time.
    void receive(const QString& app, const QString& title, const QString& body,
                 int minutesAgo = 0)
    {
        TrayNotification entry;
        entry.app = app;
        entry.title = title;
        entry.body = body;
        entry.key = app + title + body;
        entry.date = platform().clock().wallNow().addSecs(-60 * minutesAgo);
        feed.receive(entry, false);
    }
    // Writes a real PNG, because the tiles read their pictures from disk. Using a name again
    // overwrites the file under the same path, which is how a test changes a picture behind a
    // tile's back.
    QString picture(const QString& name, QSize size, QColor colour)
    {
        const QString path = QDir(root()).filePath(name);
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Pictures arrive after the panel opens, so this polls and asks the view for its tiles anew
    // each time. Loaded means the attempt is over, not that it worked: an unreadable file ends
    // loaded with a null image. With no tiles at all it is true at once.
    bool thumbsLoaded(RecentCapturesFlyout* view)
    {
        return testing_support::waitUntil([view] {
            const QList<RecentCaptureThumb*> thumbs = view->thumbs();
            return std::all_of(thumbs.begin(), thumbs.end(),
                               [](const RecentCaptureThumb* thumb) { return thumb->loaded(); });
        });
    }
    // Lays out what the event loop would, then draws `widget` at double density.
    static QImage render(QWidget* widget)
    {
        QCoreApplication::sendPostedEvents();
        // Twice the size with a pixel ratio of 2 means painting still happens in points, while
        // pixelColor() counts pixels: point (10, 5) is read at (20, 10).
        QImage picture(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        // DrawChildren without DrawWindowBackground leaves out the widget's own background, so
        // this fill shows wherever nothing is painted instead of uninitialised memory.
        picture.fill(QColor(90, 120, 160));
        widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        return picture;
    }

    // The order of declaration matters: flyouts is built from store, feed and swipe, so it comes
    // after them and is destroyed before them.
    PrefsStore store;
    NotificationFeed feed;
    NotificationSwipe swipe;
    FlyoutManager flyouts;
    QStringList captures;
    QStringList edited;
    int focusOpened = 0;
};

TEST_F(FlyoutContentsTest, TheCalendarShowsTheMonthAndPagesThroughIt)
{
    CalendarFlyout* calendar = openCalendar();
    ASSERT_NE(calendar, nullptr);
    // The right edge, 1088 + 340 = 1428, is 12 points from the screen's 1440. The bottom, 400 +
    // 440 = 840, leaves 60 below: the bar's 48 and another 12.
    EXPECT_EQ(flyouts.panel()->geometry(), QRect(1088, 400, 340, 440));
    EXPECT_EQ(calendar->month(), QDate(2025, 3, 1));
    EXPECT_EQ(contentsText(calendar, "calendarMonth"), QStringLiteral("March 2025"));
    EXPECT_EQ(contentsText(calendar, "calendarDate"), QStringLiteral("Friday 14 March 2025"));
    // The month title in the headline style, the time at 30 of the house's pixels; the month
    // buttons are bare chevrons, with no tips.
    EXPECT_EQ(calendar->findChild<QLabel*>("calendarMonth")->font(),
              BrandFonts::headline(calendar->font()));
    EXPECT_EQ(calendar->findChild<QLabel*>("calendarTime")->font().pixelSize(), 30);
    for (const char* button : {"previousMonth", "nextMonth"})
        EXPECT_TRUE(calendar->findChild<QAbstractButton*>(button)->toolTip().isEmpty()) << button;
    EXPECT_TRUE(contentsText(calendar, "calendarTime").contains(QStringLiteral(":26:53")))
        << contentsText(calendar, "calendarTime").toStdString();

    struct Case {
        const char* button;
        QString title;
        QString firstCell; // Monday on or before day 1
    };
    // The rows build on each other, each click starting from the month the row before it left. 1
    // March 2025 is a Saturday, so its grid starts on Monday 24 February; 1 December 2024 is a
    // Sunday, which needs six days of November before it.
    const Case cases[] = {
        {nullptr, "March 2025", "2025-02-24"},
        {"nextMonth", "April 2025", "2025-03-31"},
        {"previousMonth", "March 2025", "2025-02-24"},
        {"previousMonth", "February 2025", "2025-01-27"},
        {"previousMonth", "January 2025", "2024-12-30"},
        {"previousMonth", "December 2024", "2024-11-25"},
    };
    for (const Case& c : cases) {
        if (c.button) {
            auto* button = calendar->findChild<QAbstractButton*>(c.button);
            ASSERT_NE(button, nullptr) << c.button;
            button->click();
        }
        EXPECT_EQ(contentsText(calendar, "calendarMonth"), c.title);
        QWidget* grid = calendar->findChild<QWidget*>("calendarGrid");
        ASSERT_NE(grid, nullptr);
        // Six full weeks are shown whatever the month's length, so the grid keeps 42 cells. Only
        // direct children count, so a widget nested inside a cell cannot add to the number.
        const QList<QWidget*> cells = grid->findChildren<QWidget*>(
            QRegularExpression(QStringLiteral("^day\\.")), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(cells.size(), 42) << c.title.toStdString();
        EXPECT_NE(grid->findChild<QWidget*>("day." + c.firstCell), nullptr)
            << c.title.toStdString();
    }
    // Today is marked wherever it stands among the 42 days, in the month's grid or a neighbour's.
    calendar->shift(3); // March again
    // The table ended on December 2024, and three months on from there is March 2025, the month
    // that holds today.
    QWidget* today = calendar->findChild<QWidget*>("day.2025-03-14");
    ASSERT_NE(today, nullptr);
    EXPECT_TRUE(today->property("today").toBool());
    calendar->shift(1); // April starts with 31 March
    EXPECT_FALSE(calendar->findChild<QWidget*>("day.2025-03-31")->property("inMonth").toBool());
    EXPECT_FALSE(calendar->findChild<QWidget*>("day.2025-03-31")->property("today").toBool());

    // The clock turns every second.
    advance(std::chrono::seconds(2));
    EXPECT_TRUE(contentsText(calendar, "calendarTime").contains(QStringLiteral(":26:55")));

    // Each opening starts on the current month.
    flyouts.dismiss();
    calendar = openCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->month(), QDate(2025, 3, 1));
}

TEST_F(FlyoutContentsTest, TheCalendarFoldsToItsDateAndStaysFolded)
{
    CalendarFlyout* calendar = openCalendar();
    ASSERT_NE(calendar, nullptr);
    auto* fold = calendar->findChild<QAbstractButton*>("calendarFold");
    ASSERT_NE(fold, nullptr);
    EXPECT_EQ(fold->toolTip(), QStringLiteral("Hide calendar"));
    fold->click();
    // Runs the simulated time to the end of the fold, so the geometry read below is the final one
    // and not a step on the way.
    advance(FlyoutManager::foldFor);
    // The fold is kept in the settings and not only in the widget, which is what lets a calendar
    // opened later start folded.
    EXPECT_TRUE(store.config().tray.calendarCollapsed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(calendar->collapsed());
    // The bottom edge stays where it was, 776 + 64 = 840 as 400 + 440 before, so the panel shrinks
    // down towards the bar.
    EXPECT_EQ(flyouts.panel()->geometry(), QRect(1088, 776, 340, 64));
    EXPECT_EQ(contentsText(calendar, "calendarDay"), QStringLiteral("Friday 14 March"));
    EXPECT_EQ(calendar->findChild<QLabel*>("calendarDay")->font(),
              BrandFonts::headline(calendar->font()));

    flyouts.dismiss();
    // Dismissing gives up the old content, so the pointer is fetched again and the old one is not
    // used.
    calendar = openCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->collapsed());
    auto* unfold = calendar->findChild<QAbstractButton*>("calendarFold");
    ASSERT_NE(unfold, nullptr);
    EXPECT_EQ(unfold->toolTip(), QStringLiteral("Show calendar"));
    unfold->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The content changes back without waiting for foldFor; only the panel's size would need that
    // time, and it is not checked here.
    EXPECT_FALSE(calendar->collapsed());
    EXPECT_NE(calendar->findChild<QWidget*>("calendarGrid"), nullptr);
}

class NotificationViewsTest : public FlyoutContentsTest {
protected:
    // The base fixture is complete by now, so the feed is started before any test sends it a
    // notification.
    NotificationViewsTest() { feed.start(); }

    // The notifications have no kind of their own to toggle: their panel comes up beside the
    // calendar, so the calendar is opened and the companion panel is read.
    NotificationsFlyout* openNotifications()
    {
        flyouts.toggle(FlyoutKind::calendar, std::nullopt);
        return contentOf<NotificationsFlyout>(flyouts.notificationsPanel());
    }
    // Searches at any depth and counts only what would show with the root, so rows that are hidden
    // but not yet deleted do not inflate the number.
    int visibleCount(QWidget* root, const QString& pattern)
    {
        int count = 0;
        for (QWidget* widget : root->findChildren<QWidget*>(QRegularExpression(pattern)))
            if (widget->isVisibleTo(root))
                ++count;
        return count;
    }
    // Several widgets can share a name, for instance one per group, so hidden ones are passed over
    // and the first visible one is taken. Null means that none shows, which some tests expect.
    QWidget* visibleChild(QWidget* root, const QString& name)
    {
        for (QWidget* widget : root->findChildren<QWidget*>(name))
            if (widget->isVisibleTo(root))
                return widget;
        return nullptr;
    }
    // Destroys the widgets a rebuild has given up. Pointers taken from the view before this call
    // may dangle, so rows and cards are looked up again after it.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(NotificationViewsTest, TheListFoldsGroupsAndRemovesRowsAfterTheirSlide)
{
    receive("Mail", "First", "One");
    receive("Mail", "Second", "Two");
    receive("Chat", "", "Hello");
    NotificationsFlyout* view = openNotifications();
    ASSERT_NE(view, nullptr);
    // Chat: one row, no more button. Mail: folded to its newest row and "+1 notification".
    EXPECT_EQ(visibleCount(view, "^row\\."), 2);
    auto* more = qobject_cast<QAbstractButton*>(visibleChild(view, "moreNotifications"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), QStringLiteral("+1 notification"));
    more->click();
    settle();
    // What is unfolded is remembered in the feed under the group's key, and the view only draws
    // it.
    EXPECT_TRUE(feed.expanded().contains(NotificationList::groupKey("Mail")));
    EXPECT_EQ(visibleCount(view, "^row\\."), 3);
    EXPECT_EQ(visibleChild(view, "moreNotifications"), nullptr);

    // Closing a row slides it away; the entry goes 0.22 s later.
    const TrayNotification chat = feed.list().items.first();
    ASSERT_EQ(chat.app, QStringLiteral("Chat"));
    QWidget* row = visibleChild(view, "row." + chat.id.toString(QUuid::WithoutBraces));
    ASSERT_NE(row, nullptr);
    // The hover comes first because the close button shows only on a hovered row.
    contentsHover(row, true);
    // The close button, while it shows, says "Close".
    const QPoint onClose(row->width() - 20, 16);
    // The tip is asked of the row itself, at the button's place 20 points in from the right edge
    // and 16 down. The click below goes to the same point.
    QHelpEvent help(QEvent::ToolTip, onClose, row->mapToGlobal(onClose));
    QCoreApplication::sendEvent(row, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Close"));
    QToolTip::hideText();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 20, 16));
    EXPECT_TRUE(row->property("leaving").toBool());
    // While the row slides, its entry is still in the feed; taking it out at once would leave
    // nothing to slide.
    EXPECT_EQ(feed.list().items.size(), 3);
    // Stops one millisecond short of the end, then steps onto it: at 219 ms the list still holds
    // three entries, at 220 ms two. That pins the removal to the end of the slide.
    advance(NotificationSlide::slideFor - std::chrono::milliseconds(1));
    EXPECT_EQ(feed.list().items.size(), 3);
    advance(std::chrono::milliseconds(1));
    ASSERT_EQ(feed.list().items.size(), 2);
    EXPECT_FALSE(feed.list().items.contains(chat));
    settle();

    // A click elsewhere on a row closes the flyouts and opens the entry.
    const TrayNotification mail = feed.list().items.first();
    row = visibleChild(view, "row." + mail.id.toString(QUuid::WithoutBraces));
    ASSERT_NE(row, nullptr);
    // The point (20, 20) is far from the close button at the right, so this click opens. Opening
    // also takes the entry out of the feed.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(flyouts.current(), std::nullopt);
    EXPECT_FALSE(feed.list().items.contains(mail));
}

TEST_F(NotificationViewsTest, ClearingAnAppSlidesItsCardAndClearAllEmptiesTheList)
{
    receive("Mail", "First", "One");
    receive("Chat", "Hi", "");
    NotificationsFlyout* view = openNotifications();
    ASSERT_NE(view, nullptr);
    QWidget* card = visibleChild(view, "group.Mail");
    ASSERT_NE(card, nullptr);
    // The title in the headline style, the application's name in the semibold subheadline.
    const QList<QLabel*> labels = view->findChildren<QLabel*>();
    // Finds a label by its shown text. The list holds plain pointers taken before anything is
    // cleared, so it must not be used after settle() has destroyed the old widgets.
    const auto labelled = [&labels](const QString& text) -> const QLabel* {
        for (const QLabel* label : labels)
            if (label->text() == text && label->isVisible())
                return label;
        return nullptr;
    };
    ASSERT_NE(labelled("Notifications"), nullptr);
    EXPECT_EQ(labelled("Notifications")->font(), BrandFonts::headline(view->font()));
    ASSERT_NE(labelled("Mail"), nullptr);
    EXPECT_EQ(labelled("Mail")->font().pixelSize(), 11);
    EXPECT_EQ(labelled("Mail")->font().weight(), QFont::DemiBold);
    auto* clearApp = card->findChild<QAbstractButton*>("clearApp");
    ASSERT_NE(clearApp, nullptr);
    clearApp->click();
    // Clearing one application follows the same order as closing a row: both entries stay until
    // the card has slid away, then only Chat is left.
    EXPECT_EQ(feed.list().items.size(), 2);
    advance(NotificationSlide::slideFor);
    ASSERT_EQ(feed.list().items.size(), 1);
    EXPECT_EQ(feed.list().items.first().app, QStringLiteral("Chat"));
    settle();

    auto* clearAll = qobject_cast<QAbstractButton*>(visibleChild(view, "clearAll"));
    ASSERT_NE(clearAll, nullptr);
    // No time is advanced after this click: clearing everything empties the feed at once, unlike
    // clearing one card.
    clearAll->click();
    settle();
    EXPECT_TRUE(feed.list().items.isEmpty());
    EXPECT_NE(visibleChild(view, "noNotifications"), nullptr);
    EXPECT_EQ(visibleChild(view, "clearAll"), nullptr);
    auto* focus = qobject_cast<QAbstractButton*>(visibleChild(view, "focusButton"));
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->toolTip(), "Do not disturb (Focus)") << "the simulated Mac's words";
    focus->click();
    EXPECT_EQ(focusOpened, 1);
    EXPECT_EQ(flyouts.current(), std::nullopt);
}

TEST_F(NotificationViewsTest, TheCentreLookSizesThePanelToItsCards)
{
    store.update([](AppPrefs& prefs) { prefs.tray.notificationStyle = NotificationStyle::mac; });
    receive("Chat", "Anna", "Lunch?");
    ASSERT_NE(openNotifications(), nullptr);
    const int one = flyouts.notificationsPanel()->height();
    // A second centre on the same feed, in no panel, says how high the cards want to be at a width
    // of 340. The panel must match it exactly, so a fixed height would fail here.
    NotificationCentre measure(feed, platform().scheduler(), {}, false);
    EXPECT_EQ(one, measure.heightForWidth(340));
    flyouts.dismiss();
    // A second stack makes it taller; the list look's height differs.
    receive("Mail", "Inbox", "Hello");
    ASSERT_NE(openNotifications(), nullptr);
    EXPECT_GT(flyouts.notificationsPanel()->height(), one);
}

TEST_F(NotificationViewsTest, TheCentreLookStacksUnfoldsAndClears)
{
    store.update([](AppPrefs& prefs) { prefs.tray.notificationStyle = NotificationStyle::mac; });
    for (int i = 0; i < 5; ++i)
        receive("Mail", "Inbox", QStringLiteral("Message %1").arg(i), i);
    receive("Chat", "Anna", "Lunch?");
    NotificationsFlyout* view = openNotifications();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->findChild<NotificationCentre*>(), nullptr);
    // One card per stack: the five mails under one card counting 5.
    EXPECT_EQ(visibleCount(view, "^card\\."), 2);
    // Chat came last and stands at 0, so the first mail is at 1. Its id names the card of the
    // whole folded stack.
    const TrayNotification newestMail = feed.list().items[1];
    ASSERT_EQ(newestMail.app, QStringLiteral("Mail"));
    QWidget* stacked = visibleChild(view, "card." + newestMail.id.toString(QUuid::WithoutBraces));
    ASSERT_NE(stacked, nullptr);
    EXPECT_EQ(stacked->property("count").toInt(), 5);

    // A click unfolds the stack: its header and one card per mail.
    QTest::mouseClick(stacked, Qt::LeftButton, {}, QPoint(60, 20));
    settle();
    // The flyouts are still open: a click on a folded stack unfolds it and does not open the mail
    // on top.
    EXPECT_EQ(flyouts.current(), FlyoutKind::calendar);
    // Five mails on a card each, and Chat's one card, make six.
    EXPECT_EQ(visibleCount(view, "^card\\."), 6);
    auto* less = qobject_cast<QAbstractButton*>(visibleChild(view, "showLess"));
    ASSERT_NE(less, nullptr);
    // The title in the headline style; the unfolded stack's application in the semibold
    // subheadline.
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        if (label->text() == QStringLiteral("Notifications")) {
            EXPECT_EQ(label->font(), BrandFonts::headline(view->font()));
        }
        if (label->text() == QStringLiteral("Mail")) {
            EXPECT_EQ(label->font().pixelSize(), 11);
            EXPECT_EQ(label->font().weight(), QFont::DemiBold);
        }
    }
    less->click();
    settle();
    EXPECT_EQ(visibleCount(view, "^card\\."), 2);

    // The close button of a folded stack removes its newest only, after the slide.
    stacked = visibleChild(view, "card." + newestMail.id.toString(QUuid::WithoutBraces));
    // Unfolding and folding replaced the cards, so the stacked pointer from before is not reused;
    // the card is looked up again under the same id.
    ASSERT_NE(stacked, nullptr);
    contentsHover(stacked, true);
    // In this look the close button is at the top left, at (8, 8), where a click on the list
    // look's rows would land nowhere near it.
    QTest::mouseClick(stacked, Qt::LeftButton, {}, QPoint(8, 8));
    advance(NotificationSlide::slideFor);
    settle();
    // Six entries less the one on top leaves four mails and Chat, so closing a folded stack does
    // not take the whole stack.
    EXPECT_EQ(feed.list().items.size(), 5);
    EXPECT_FALSE(feed.list().items.contains(newestMail));

    // "Clear this stack" takes the rest of the mails.
    for (const NotificationStack& stack : feed.list().stacks())
        if (stack.items.first().app == QLatin1String("Mail"))
            feed.toggleExpanded(stack.identity());
    // The stack was unfolded through the feed and not by a click, and the open view has to follow
    // that too. Its "Clear this stack" button is then looked up.
    settle();
    auto* clearStack = qobject_cast<QAbstractButton*>(visibleChild(view, "clearStack"));
    ASSERT_NE(clearStack, nullptr);
    clearStack->click();
    settle();
    // The four remaining mails go without any time being advanced, unlike the single card closed
    // above.
    ASSERT_EQ(feed.list().items.size(), 1);
    EXPECT_EQ(feed.list().items.first().app, QStringLiteral("Chat"));

    // The look follows the setting at once.
    store.update([](AppPrefs& prefs) {
        prefs.tray.notificationStyle = NotificationStyle::windows;
    });
    settle();
    // The panel was not reopened: the cards are gone and the one Chat entry has become a row in
    // the same view.
    EXPECT_EQ(visibleCount(view, "^card\\."), 0);
    EXPECT_EQ(visibleCount(view, "^row\\."), 1);
}

TEST_F(NotificationViewsTest, ASwipedRowOrCardGoesWhenItHasFlownOut)
{
    for (const NotificationStyle style : {NotificationStyle::windows, NotificationStyle::mac}) {
        store.update([style](AppPrefs& prefs) { prefs.tray.notificationStyle = style; });
        // Each look starts from an empty feed, so first() below is the entry just received and
        // nothing from the pass before can stay in the list.
        feed.clearAll();
        receive("Chat", "Anna", "Lunch?");
        NotificationsFlyout* view = openNotifications();
        ASSERT_NE(view, nullptr);
        const TrayNotification entry = feed.list().items.first();
        const QString prefix = style == NotificationStyle::mac ? "card." : "row.";
        QWidget* row = visibleChild(view, prefix + entry.id.toString(QUuid::WithoutBraces));
        ASSERT_NE(row, nullptr) << prefix.toStdString();
        // The scroll that follows carries no widget, so the hover is what ties the swipe to this
        // row.
        contentsHover(row, true);
        SwipeScroll scroll;
        scroll.precise = QPointF(-75, 0); // the fingers 75 points to the right
        scroll.phase = SwipeScroll::Phase::began;
        // True says the swipe has taken the scroll for itself.
        EXPECT_TRUE(swipe.handle(scroll));
        // Lifting the fingers adds no distance; the 75 points already gathered are enough to send
        // the row out.
        scroll.precise = QPointF(0, 0);
        scroll.phase = SwipeScroll::Phase::ended;
        swipe.handle(scroll);
        // Removed once the swipe's own fly-out ends, without a slide of the row's after it.
        advance(NotificationSwipe::flyOutFor);
        // If the row started its own slide after the fly-out, the entry would still be here for
        // another slideFor.
        EXPECT_TRUE(feed.list().items.isEmpty()) << prefix.toStdString();
        settle();
        flyouts.dismiss();
        settle();
    }
}

TEST_F(FlyoutContentsTest, TheScreenshotsPanelShowsTheNewestSixAndOpensOne)
{
    struct Case {
        int pictures;
        int height;
        int thumbs;
    };
    // Three tiles fit in a row and each row adds 78 points to a 48-point header: 48 + 78 = 126 for
    // one to three pictures, 48 + 2 × 78 = 204 from four on. Eight pictures are cut to six tiles,
    // so the height stops there.
    const Case cases[] = {{1, 126, 1}, {3, 126, 3}, {4, 204, 4}, {8, 204, 6}};
    for (const Case& c : cases) {
        captures.clear();
        for (int i = 0; i < c.pictures; ++i)
            captures << picture(QStringLiteral("2025-03-14 09.0%1.png").arg(i), QSize(640, 400),
                                QColor::fromHsv(40 * i, 200, 220));
        flyouts.toggle(FlyoutKind::calendar, std::nullopt);
        ASSERT_NE(flyouts.capturesPanel(), nullptr) << c.pictures;
        EXPECT_EQ(flyouts.capturesPanel()->height(), c.height) << c.pictures;
        auto* view = contentOf<RecentCapturesFlyout>(flyouts.capturesPanel());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->thumbs().size(), c.thumbs) << c.pictures;
        // The tiles keep the order of the list, whose first entry is taken as the newest, and the
        // tip is the file's name without its extension.
        EXPECT_EQ(view->thumbs().first()->path(), captures.first());
        EXPECT_EQ(view->thumbs().first()->toolTip(), QStringLiteral("2025-03-14 09.00"));
        flyouts.dismiss();
    }
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    auto* view = contentOf<RecentCapturesFlyout>(flyouts.capturesPanel());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(thumbsLoaded(view));
    ASSERT_EQ(view->thumbs().size(), 6);
    RecentCaptureThumb* second = view->thumbs()[1];
    // The longer side is brought down to 300 pixels and the shape is kept: 640 × 400 is scaled by
    // 300 / 640, not cut to a square.
    EXPECT_EQ(std::max(second->image().width(), second->image().height()), 300);
    // The title in the headline style.
    const QList<QLabel*> labels = view->findChildren<QLabel*>();
    const auto title = std::find_if(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text() == QStringLiteral("Screenshots");
    });
    ASSERT_NE(title, labels.end());
    EXPECT_EQ((*title)->font(), BrandFonts::headline(view->font()));
    // Each time a tile comes on screen it reads its picture again.
    picture(QFileInfo(captures[1]).fileName(), QSize(400, 400), Qt::black);
    // The file under this path is now a 400 × 400 square. The tile has to drop its old picture and
    // read again when shown, and the 300 × 300 result proves it, since the old picture was wider
    // than it was high.
    second->hide();
    second->show();
    EXPECT_FALSE(second->loaded());
    ASSERT_TRUE(thumbsLoaded(view));
    EXPECT_EQ(second->image().size(), QSize(300, 300));
    // A click closes the flyouts and hands the tile's path to the editCapture callback, which
    // recorded it.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(flyouts.current(), std::nullopt);
    EXPECT_EQ(edited, QStringList{captures[1]});
}

TEST_F(FlyoutContentsTest, TheScreenshotsPanelFoldsToItsHeaderAndOpensFolded)
{
    for (int i = 0; i < 4; ++i)
        captures << picture(QStringLiteral("2025-03-14 10.0%1.png").arg(i), QSize(320, 200),
                            QColor::fromHsv(60 * i, 200, 220));
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    auto* view = contentOf<RecentCapturesFlyout>(flyouts.capturesPanel());
    ASSERT_NE(view, nullptr);
    auto* fold = view->findChild<QAbstractButton*>("capturesFold");
    ASSERT_NE(fold, nullptr);
    EXPECT_EQ(fold->toolTip(), QStringLiteral("Hide screenshots"));
    fold->click();
    advance(FlyoutManager::foldFor);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(store.config().tray.capturesCollapsed);
    EXPECT_EQ(flyouts.capturesPanel()->height(), 48);
    // Folded, no thumbnail is made.
    EXPECT_TRUE(view->thumbs().isEmpty());
    flyouts.dismiss();

    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    view = contentOf<RecentCapturesFlyout>(flyouts.capturesPanel());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(flyouts.capturesPanel()->height(), 48);
    EXPECT_TRUE(view->thumbs().isEmpty());
    fold = view->findChild<QAbstractButton*>("capturesFold");
    ASSERT_NE(fold, nullptr);
    EXPECT_EQ(fold->toolTip(), QStringLiteral("Show screenshots"));
    fold->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(store.config().tray.capturesCollapsed);
    // The tiles are made as part of unfolding, before any time is advanced.
    EXPECT_EQ(view->thumbs().size(), 4);

    // "See all" closes the flyouts on its way to the library.
    auto* all = view->findChild<QAbstractButton*>("seeAll");
    ASSERT_NE(all, nullptr);
    all->click();
    EXPECT_EQ(flyouts.current(), std::nullopt);
}

TEST_F(FlyoutContentsTest, UnreadableScreenshotsLeaveEmptyTilesAndNoPreview)
{
    const QString good = picture("good.png", QSize(1000, 500), Qt::darkCyan);
    const QString empty = QDir(root()).filePath("empty.png");
    QFile(empty).open(QIODevice::WriteOnly);
    const QString damaged = QDir(root()).filePath("damaged.png");
    {
        // The block closes the file, and so writes its buffer out, before the panel reads it.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QFile source(good);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        // Eighty bytes cover the PNG signature (8) and the header chunk (25), so the picture's
        // size can still be read while its pixels are cut off. This checks a failure that comes
        // late in decoding.
        file.write(source.read(80));
    }
    const QString removed = picture("removed.png", QSize(100, 100), Qt::red);
    captures = {good, empty, damaged, removed};
    QFile::remove(removed); // between listing and decoding
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    auto* view = contentOf<RecentCapturesFlyout>(flyouts.capturesPanel());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(thumbsLoaded(view));
    const QList<RecentCaptureThumb*> thumbs = view->thumbs();
    // An unreadable picture keeps its tile, so the places still match the list: the good one at 0
    // and the three bad ones after it.
    ASSERT_EQ(thumbs.size(), 4);
    EXPECT_FALSE(thumbs[0]->image().isNull());
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(thumbs[i]->image().isNull()) << i;

    CapturePeekWindow* peek = flyouts.capturePeekWindow();
    ASSERT_NE(peek, nullptr);
    contentsHover(thumbs[2], true);
    advance(CapturePeek::showDelay);
    // Waits for the decode to end and then delivers its result. Without both steps the window
    // would be hidden simply because the answer had not arrived, and the check would prove
    // nothing.
    flyouts.captureImages().waitForDecodes();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(peek->isVisible());
    contentsHover(thumbs[2], false);

    // The readable one previews at its natural size on the double-density screen.
    contentsHover(thumbs[0], true);
    EXPECT_TRUE(thumbs[0]->hovering());
    advance(CapturePeek::showDelay);
    ASSERT_TRUE(testing_support::waitUntil([peek] { return peek->isVisible(); }));
    // 1000 × 500 pixels are 500 × 250 points at double density, and 8 points of margin on each
    // side make 516 × 266.
    EXPECT_EQ(peek->geometry().size(), QSize(516, 266));
    // The system's shadow is not turned off, and no edge is drawn round the panel.
    EXPECT_FALSE(peek->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    const QImage plate = render(peek);
    // Compares the topmost pixel with one 3 points further in, at pixel 6; a drawn edge would make
    // them differ.
    EXPECT_EQ(plate.pixelColor(plate.width() / 2, 0), plate.pixelColor(plate.width() / 2, 6));
    EXPECT_EQ(peek->image().size(), QSize(1000, 500));
    // Closing the flyouts withdraws the preview.
    flyouts.dismiss();
    EXPECT_TRUE(flyouts.capturePeek().current().isEmpty());
}

// Pictures of each flyout, to look at.
TEST_F(NotificationViewsTest, PicturesOfTheFlyouts)
{
    // The pictures are saved into the build's folder for a person to look at. The test itself
    // checks that each one is written and, for the second screenshot, that its colour comes
    // through.
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    receive("Mail", "Lunch on Friday", "Are you free at noon? The new place by the river.", 3);
    receive("Mail", "Invoice 2025-03", "Your invoice is ready.", 2);
    receive("Mail", "Invoice 2025-03", "Reminder: your invoice is due.", 2);
    receive("Calendar", "Stand-up", "In 10 minutes", 1);
    receive("Chat", "", "See you tomorrow!");
    // The odd pictures have half the width and height of the even ones, in the same 8:5 shape, and
    // each has its own hue so that tiles can be told apart.
    for (int i = 0; i < 6; ++i)
        captures << picture(QStringLiteral("2025-03-14 09.1%1.png").arg(i),
                            QSize(i % 2 ? 1440 : 2880, i % 2 ? 900 : 1800),
                            QColor::fromHsv(50 * i, 160, 230));
    feed.start();
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    auto* calendar = contentOf<CalendarFlyout>(flyouts.panel());
    ASSERT_NE(calendar, nullptr);
    calendar->setTimeZone(QTimeZone::utc());
    calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    auto* shots = contentOf<RecentCapturesFlyout>(flyouts.capturesPanel());
    ASSERT_NE(shots, nullptr);
    ASSERT_TRUE(thumbsLoaded(shots));
    // The hover lasts until the peek has been drawn and checked, as the peek belongs to the
    // hovered tile.
    contentsHover(shots->thumbs()[1], true);
    advance(CapturePeek::showDelay);
    CapturePeekWindow* peek = flyouts.capturePeekWindow();
    ASSERT_TRUE(testing_support::waitUntil([peek] { return peek->isVisible(); }));
    struct Shot {
        const char* file;
        QWidget* widget;
    };
    const Shot shotsOpen[] = {
        {"calendar_open.png", flyouts.panel()},
        {"recent_screenshots.png", flyouts.capturesPanel()},
        {"capture_peek.png", peek},
    };
    for (const Shot& s : shotsOpen)
        ASSERT_TRUE(render(s.widget).save(folder.filePath(s.file))) << s.file;
    // The second screenshot shows in its tile and in the peek, in its own colour.
    const QColor second = QColor::fromHsv(50, 160, 230);
    // Adds up the differences of the three channels and allows less than 12 in all, which absorbs
    // small rounding from scaling while telling the hues, 50 degrees apart, from each other.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <
               12;
    };
    const RecentCaptureThumb* tile = shots->thumbs()[1];
    // The tile's centre is found in the panel's points, then doubled because render() draws two
    // pixels to a point.
    const QPoint tileMiddle = tile->mapTo(flyouts.capturesPanel(), tile->rect().center()) * 2;
    EXPECT_TRUE(near(render(flyouts.capturesPanel()).pixelColor(tileMiddle), second));
    const QImage previewed = render(peek);
    EXPECT_TRUE(near(previewed.pixelColor(previewed.rect().center()), second));
    contentsHover(shots->thumbs()[1], false);
    flyouts.dismiss();

    // The notifications with the room the screenshots' panel would take.
    store.update([](AppPrefs& prefs) { prefs.tray.showRecentCaptures = false; });
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    ASSERT_NE(flyouts.notificationsPanel(), nullptr);
    ASSERT_TRUE(render(flyouts.notificationsPanel()).save(folder.filePath("notifications_list.png")));
    store.update([](AppPrefs& prefs) { prefs.tray.notificationStyle = NotificationStyle::mac; });
    // The look changed while the panel was open, so the old list's widgets are destroyed first and
    // cannot appear in the picture of the new look.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(render(flyouts.notificationsPanel()).save(folder.filePath("notifications_centre_look.png")));
    flyouts.dismiss();

    store.update([](AppPrefs& prefs) { prefs.tray.calendarCollapsed = true; });
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    ASSERT_TRUE(render(flyouts.panel()).save(folder.filePath("calendar_folded.png")));
    flyouts.dismiss();

    // The centre panel alone, at its natural height, with its stack folded and unfolded.
    NotificationCentre centre(feed, platform().scheduler(), {}, false);
    ASSERT_TRUE(centre.hasHeightForWidth());
    // No panel sizes this centre, so it is given the height it asks for at the panels' width of
    // 340.
    centre.resize(340, centre.heightForWidth(340));
    ASSERT_TRUE(render(&centre).save(folder.filePath("notification_centre.png")));
    for (const NotificationStack& stack : feed.list().stacks())
        if (stack.items.size() > 1)
            feed.toggleExpanded(stack.identity());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Unfolding the one stack with several entries, the three mails, changes the height it needs,
    // so it is measured again once the old widgets are gone.
    centre.resize(340, centre.heightForWidth(340));
    ASSERT_TRUE(render(&centre).save(folder.filePath("notification_centre_unfolded.png")));
}

} // namespace
