#include "platform/sim/sim_notification_source.h"
#include "support/test_support.h"
#include "tray/notification_feed.h"
#include "tray/ui/notification_banner_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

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

void clickBanner(QWidget* view)
{
    const QPointF middle = QRectF(view->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, middle, view->mapToGlobal(middle), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, view->mapToGlobal(middle),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    QCoreApplication::sendEvent(view, &release);
}

TEST(NotificationBannerWindowTest, TheNewestServedBannerShowsUntilItCloses)
{
    platform::SimNotificationSource source;
    NotificationBannerWindow window(source);
    source.start();
    source.post(bannerNotification("1", "First"));
    ASSERT_NE(window.panel(), nullptr);
    EXPECT_TRUE(window.panel()->isVisible());
    source.post(bannerNotification("2", "Second"));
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
    NotificationFeed::install(&feed);
    feed.attach(source, nullptr);
    feed.start();
    NotificationBannerWindow window(source);
    source.post(bannerNotification("1", "Click me"));
    ASSERT_EQ(feed.list().items.size(), 1);
    clickBanner(window.panel()->findChild<NotificationBannerView*>());
    EXPECT_EQ(source.activations(), QStringList{"1"});
    EXPECT_TRUE(feed.list().items.isEmpty());
    EXPECT_FALSE(window.panel()->isVisible());
    NotificationFeed::install(nullptr);
}

// Pictures of a banner with and without a picture of its own, to look at.
TEST(NotificationBannerWindowTest, PicturesOfBanners)
{
    const QDir folder(QStringLiteral(TAVELIN_SCREENSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    QImage avatar(64, 64, QImage::Format_ARGB32_Premultiplied);
    avatar.fill(QColor(230, 140, 40));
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
        QImage picture(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        picture.fill(QColor(90, 120, 160));
        view.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        ASSERT_TRUE(picture.save(folder.filePath(c.file)));
        // The picture, or the initial's plate in the brand accent, fills the left square.
        const QColor left = picture.pixelColor(2 * 20, 2 * (view.height() / 2 - 18));
        if (c.withPicture)
            EXPECT_EQ(left, QColor(230, 140, 40));
        else
            EXPECT_GT(left.blue(), left.green());
    }
}

} // namespace
