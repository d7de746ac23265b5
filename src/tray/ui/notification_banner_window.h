#pragma once

#include "platform/notification_source.h"

#include <QPointer>
#include <QWidget>

// Draws one notification banner: the notification's picture (else the app's initial on the
// brand accent), the app's name, the title in bold and two lines of the body, on a rounded
// plate. Every text is drawn as plain text, cut with an ellipsis where it does not fit.
class NotificationBannerView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int bannerWidth = 360;
    static constexpr int bannerHeight = 92;
    static constexpr double cornerRadius = 12;

    explicit NotificationBannerView(QWidget* parent = nullptr);

    void setNotification(const platform::PostedNotification& notification);
    const platform::PostedNotification& notification() const { return notification_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    platform::PostedNotification notification_;
};

// The banners of the notifications this program serves itself (the source's serving role):
// each shows until the source says it is closed, the newest nearest the corner and at most
// `maximumShown` at once (an older one leaves the screen for a newer). On the Mac they stack
// down from the top right of the primary screen's free area, the system's place; elsewhere
// up from its bottom right, above the bar and its tray. A click opens one as the notification
// list would. Banners another program shows are left to it.
class NotificationBannerWindow final : public QObject {
    Q_OBJECT
public:
    static constexpr int maximumShown = 3;
    static constexpr int margin = 16;
    static constexpr int spacing = 8;

    explicit NotificationBannerWindow(platform::NotificationSource& source);
    ~NotificationBannerWindow() override;

    // The panel of the newest banner's place; created at the first showing.
    QWidget* panel() const { return panels_.value(0); }
    // The newest banner shown, empty when none.
    QString shownBanner() const;
    // The banners shown, newest first, with their frames.
    QStringList shownBanners() const;
    QList<QRect> shownFrames() const;

    // Where the banner `place` steps from the corner (0: the newest) goes in a screen's free
    // `area`: from its top right downwards, or with `fromBottom` from its bottom right upwards.
    static QRect frame(const QRect& area, int place, bool fromBottom);

private:
    void show(const platform::PostedNotification& notification);
    void closed(const QString& bannerId);
    void open(const QString& bannerId);
    // Puts the banners shown in their places, the panels left over hidden.
    void layOut();
    QWidget* makePanel();

    QPointer<platform::NotificationSource> source_;
    // The banners on screen, newest first.
    QList<platform::PostedNotification> shown_;
    // One panel per place, made as needed and kept.
    QList<QPointer<QWidget>> panels_;
};
