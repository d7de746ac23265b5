/*
 * Drives the notification banners with a simulated source and checks which banners are up, where
 * they sit and what a click does. A test posts notifications to the source, the window under test
 * takes them up, and the test then reads the window's panel, its banner ids and its frames.
 * Placement is checked twice, as plain arithmetic on a given area and again on the screen the test
 * runs on. The last test renders single banner views to image files and samples one pixel of each.
 */
#include "platform/sim/sim_notification_source.h"
#include "platform/sim/sim_system_info.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "tray/notification_feed.h"
#include "tray/ui/notification_banner_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Only the id and the title differ between notifications. The id is what dismiss(), shownBanner()
// and activations() are compared by, so two posts with one id speak of the same banner.
platform::PostedNotification bannerNotification(const QString& id, const QString& title)
{
    platform::PostedNotification notification;
    notification.bannerId = id;
    notification.appName = "Chat";
    notification.title = title;
    notification.body = "Are you coming for lunch? We're at the usual place, the one by the "
                        "river with the long tables and the slow service.";
    return notification;
}

// Sends a press and a release straight to the view, so the real pointer and the window's
// activation play no part. Both events are handled before this returns, which lets the caller
// check the outcome on the next line.
void clickBanner(QWidget* view)
{
    const QPointF middle = QRectF(view->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, middle, view->mapToGlobal(middle), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The button that caused a release no longer counts as held, so the held buttons are empty
    // here, unlike in the press.
    QMouseEvent release(QEvent::MouseButtonRelease, middle, view->mapToGlobal(middle),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    QCoreApplication::sendEvent(view, &release);
}

TEST(NotificationBannerWindowTest, TheNewestServedBannerShowsUntilItCloses)
{
    platform::SimNotificationSource source;
    // The window is there before the first post, so it sees each banner arrive.
    NotificationBannerWindow window(source);
    source.start();
    source.post(bannerNotification("1", "First"));
    ASSERT_NE(window.panel(), nullptr);
    EXPECT_TRUE(window.panel()->isVisible());
    source.post(bannerNotification("2", "Second"));
    // Posting the second banner makes it the one reported, although the first has not been closed
    // yet.
    EXPECT_EQ(window.shownBanner(), "2");
    // An older banner closing leaves the newer one.
    source.dismiss("1");
    EXPECT_EQ(window.shownBanner(), "2");
    source.dismiss("2");
    EXPECT_FALSE(window.panel()->isVisible());
    EXPECT_TRUE(window.shownBanner().isEmpty());
}

TEST(NotificationBannerWindowTest, AClickOpensTheNotificationAsTheListWould)
{
    platform::SimNotificationSource source;
    NotificationFeed feed;
    // The installed feed is a local of this test, so the pointer is taken back at the end, while
    // feed still exists.
    NotificationFeed::install(&feed);
    feed.attach(source, nullptr);
    feed.start();
    NotificationBannerWindow window(source);
    source.post(bannerNotification("1", "Click me"));
    // Proves that the feed holds the notification, so that the empty list after the click means
    // something.
    ASSERT_EQ(feed.list().items.size(), 1);
    clickBanner(window.panel()->findChild<NotificationBannerView*>());
    // One press with its release makes one activation; comparing the whole list would also catch a
    // second one.
    EXPECT_EQ(source.activations(), QStringList{"1"});
    EXPECT_TRUE(feed.list().items.isEmpty());
    EXPECT_FALSE(window.panel()->isVisible());
    NotificationFeed::install(nullptr);
}

// The newest banner nearest the corner, older ones stepping away from it: down from the top
// right on the Mac, up from the bottom right (above the bar) elsewhere.
TEST(NotificationBannerWindowTest, BannersStackFromTheirCorner)
{
    const QRect area(0, 0, 1280, 980); // a 44-point bar below it
    const int width = NotificationBannerView::bannerWidth;
    const int height = NotificationBannerView::bannerHeight;
    // Place 0 is the banner in the corner, and each further place is one banner height plus a gap
    // of 8 away from it. The margin is 16 to the side and to the top or bottom: with the area 1280
    // wide, the left edge is 1264 less the banner's width. Place 2 from the bottom therefore
    // starts two such steps above place 0.
    const struct {
        int place;
        bool fromBottom;
        QRect frame;
    } cases[] = {
        {0, false, {1280 - 16 - width, 16, width, height}},
        {1, false, {1280 - 16 - width, 16 + height + 8, width, height}},
        {0, true, {1280 - 16 - width, 980 - 16 - height, width, height}},
        {2, true, {1280 - 16 - width, 980 - 16 - height - 2 * (height + 8), width, height}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotificationBannerWindow::frame(area, c.place, c.fromBottom), c.frame)
            << c.place << (c.fromBottom ? " from the bottom" : " from the top");
}

// Here (not the Mac) the banners stack up from the bottom right, at most three, and the others
// close up when one goes.
class BannersHere : public testing_support::SimDesktopTest {
protected:
    // Set before the test body runs, so the window is built with the desktop already not a Mac.
    BannersHere() { desktop().systemInfo().setMac(false); }
};

TEST_F(BannersHere, StackUpwardsFromTheBottomRight)
{
    platform::SimNotificationSource source;
    NotificationBannerWindow window(source);
    source.start();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const char* id : {"1", "2", "3", "4"})
        source.post(bannerNotification(id, QString("Banner %1").arg(id)));
    // Newest first. The fourth post pushes out banner 1, the oldest, as three is the limit.
    EXPECT_EQ(window.shownBanners(), (QStringList{"4", "3", "2"}));
    const QList<QRect> frames = window.shownFrames();
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames.at(0), NotificationBannerWindow::frame(area, 0, true));
    // QRect::bottom() is the last row inside the rectangle, on both sides of this comparison, so
    // the one-pixel offset cancels out and the plain margin remains.
    EXPECT_EQ(frames.at(0).bottom(), area.bottom() - NotificationBannerWindow::margin);
    // Strictly less, again with inclusive bottoms: the older banner ends above the first row of
    // the newer one, so they don't overlap.
    EXPECT_LT(frames.at(1).bottom(), frames.at(0).top());
    EXPECT_LT(frames.at(2).bottom(), frames.at(1).top());

    source.dismiss("4");
    // Banner 1 does not come back into the free place; the remaining two move towards the corner.
    EXPECT_EQ(window.shownBanners(), (QStringList{"3", "2"}));
    // value(0) gives an empty rectangle if there are no frames, so the comparison fails instead of
    // reading past the end.
    EXPECT_EQ(window.shownFrames().value(0), NotificationBannerWindow::frame(area, 0, true));
    // A banner shown again comes back as the newest, once.
    source.post(bannerNotification("2", "Banner 2 again"));
    EXPECT_EQ(window.shownBanners(), (QStringList{"2", "3"}));
}

// Pictures of a banner with and without a picture of its own, to look at.
TEST(NotificationBannerWindowTest, PicturesOfBanners)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // Creates the folder itself with its parents, and succeeds if it is already there.
    folder.mkpath(QStringLiteral("."));
    QImage avatar(64, 64, QImage::Format_ARGB32_Premultiplied);
    avatar.fill(QColor(230, 140, 40));
    // The first title holds markup that should appear letter for letter, the second is there to be
    // cut. Both are for the eye; the check below looks at the colour of the left square.
    const struct {
        const char* file;
        bool withPicture;
        const char* title;
    } cases[] = {
        {"notification_banner_initial.png", false, "Hugo <b>not bold</b>"},
        {"notification_banner_picture.png", true, "A title long enough to be cut with an ellipsis "
                                                  "at the end"},
    };
    for (const auto& c : cases) {
        NotificationBannerView view;
        platform::PostedNotification notification = bannerNotification("1", c.title);
        if (c.withPicture)
            notification.picture = avatar;
        view.setNotification(notification);
        // Twice the view's size with a pixel ratio of 2: the view paints in its usual coordinates
        // and the file gets double the detail.
        QImage picture(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        picture.fill(QColor(90, 120, 160));
        // Without the flag for the window background, the fill above stays visible wherever the
        // view itself paints nothing.
        view.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        ASSERT_TRUE(picture.save(folder.filePath(c.file)));
        // The picture, or the initial's plate in the brand accent, fills the left square.
        const QColor left = picture.pixelColor(2 * 20, 2 * (view.height() / 2 - 18));
        // pixelColor() counts real pixels, hence the doubling of a point 20 from the left and 18
        // above the middle. The avatar is one flat colour and can be compared exactly; for the
        // plate it is enough that blue outweighs green.
        if (c.withPicture)
            EXPECT_EQ(left, QColor(230, 140, 40));
        else
            EXPECT_GT(left.blue(), left.green());
    }
}

} // namespace
