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
// the newest one shows at the top right of the primary screen's free area until the source
// says it is closed; a click opens it as the notification list would. Banners another program
// shows are left to it.
class NotificationBannerWindow final : public QObject {
    Q_OBJECT
public:
    explicit NotificationBannerWindow(platform::NotificationSource& source);
    ~NotificationBannerWindow() override;

    // The panel; created at the first showing.
    QWidget* panel() const { return panel_; }
    // The banner shown, empty when none.
    QString shownBanner() const;

private:
    void show(const platform::PostedNotification& notification);
    void closed(const QString& bannerId);
    void open();

    QPointer<platform::NotificationSource> source_;
    QPointer<QWidget> panel_;
    NotificationBannerView* view_ = nullptr;
};
