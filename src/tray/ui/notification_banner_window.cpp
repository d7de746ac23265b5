/*
 * Keeps a short list of posted notifications and draws each in its own frameless panel, stacked
 * from a corner of the primary screen. The source's signals drive it: a posted one goes to the
 * front of the list, a closed one is taken out, and both end in layOut, which matches panels to
 * list positions. Panels belong to places and not to notifications, so they are refilled when the
 * list shifts and hidden when it shrinks. A click goes through the notification feed when it holds
 * the entry, else to the source.
 */
#include "tray/ui/notification_banner_window.h"

#include "brand/brand.h"
#include "brand/tavelin_colors.h"
#include "core/system_words.h"
#include "tray/notification_feed.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextOption>

namespace {

constexpr double bannerPadding = 14;
constexpr double bannerPictureSide = 48;
constexpr double bannerSpacing = 12;

// Asks for Qt's platform plugin and not the session type, so it is also true for a program running
// through xcb under Wayland.
bool bannerOnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Up to `lines` lines of `text` within `width`, the last one cut with an ellipsis.
QStringList bannerLines(const QString& text, const QFontMetricsF& metrics, double width, int lines)
{
    QStringList result;
    // Line breaks and runs of blanks become single spaces, so the search below needs to look for
    // one space only.
    QString rest = text.simplified();
    while (!rest.isEmpty() && result.size() < lines) {
        // The last allowed line takes the whole remainder, elided; a remainder that fits comes
        // back from elidedText unchanged.
        if (result.size() == lines - 1 || metrics.horizontalAdvance(rest) <= width) {
            result << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // The longest run of whole words that fits, else as many characters as fit.
        qsizetype cut = 0;
        // Tries each space in turn and keeps the last one whose text still fits. With room for 7
        // characters of equal width, "aaa bbb ccc" is cut at 7, giving "aaa bbb" and leaving
        // "ccc".
        for (qsizetype space = rest.indexOf(QLatin1Char(' ')); space > 0;
             space = rest.indexOf(QLatin1Char(' '), space + 1)) {
            if (metrics.horizontalAdvance(rest.left(space)) > width)
                break;
            cut = space;
        }
        if (cut == 0) {
            // At least one character is taken even if it is wider than the line; with a cut of 0
            // the remainder would not shrink and the loop would not end.
            cut = 1;
            while (cut < rest.size() && metrics.horizontalAdvance(rest.left(cut + 1)) <= width)
                ++cut;
        }
        result << rest.left(cut);
        rest = rest.mid(cut).trimmed();
    }
    return result;
}

} // namespace

NotificationBannerView::NotificationBannerView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("NotificationBannerView"));
    setFixedSize(bannerWidth, bannerHeight);
    setCursor(Qt::PointingHandCursor);
}

void NotificationBannerView::setNotification(const platform::PostedNotification& notification)
{
    notification_ = notification;
    setAccessibleName(notification.title);
    setAccessibleDescription(notification.body);
    update();
}

void NotificationBannerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool dark = TavelinColors::isDark(palette());
    const QRectF whole = QRectF(rect());

    QPainterPath plate;
    // Half a pixel inwards, so the one pixel outline falls on whole pixels and is not clipped at
    // the widget's edge.
    plate.addRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(plate, dark ? QColor(40, 40, 44, 240) : QColor(248, 248, 250, 245));
    painter.setPen(QPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 34), 1));
    painter.drawPath(plate);

    const QRectF pictureBox(bannerPadding, (whole.height() - bannerPictureSide) / 2,
                            bannerPictureSide, bannerPictureSide);
    if (!notification_.picture.isNull()) {
        // Scales to fit the square without distortion: a 96 by 48 picture becomes 48 by 24 and is
        // centred, with 12 pixels free above and below.
        const QSizeF fitted =
            QSizeF(notification_.picture.size()).scaled(pictureBox.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(pictureBox.center());
        painter.drawImage(target, notification_.picture);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Brand::accent());
        painter.drawRoundedRect(pictureBox, 10, 10);
        const QString name = notification_.appName.isEmpty() ? notification_.title
                                                             : notification_.appName;
        QFont initialFont = font();
        initialFont.setPixelSize(22);
        initialFont.setBold(true);
        painter.setFont(initialFont);
        painter.setPen(Qt::white);
        painter.drawText(pictureBox, Qt::AlignCenter, name.left(1).toUpper());
    }

    const QColor primary = dark ? QColor(255, 255, 255) : QColor(20, 20, 24);
    QColor secondary = primary;
    secondary.setAlphaF(0.62);
    // The picture's right edge is at 14 + 48 = 62, so the text starts at 74 and has 360 - 74 - 14
    // = 272 pixels.
    const double left = pictureBox.right() + bannerSpacing;
    const double width = whole.width() - left - bannerPadding;
    double top = bannerPadding - 2;

    QFont small = font();
    small.setPixelSize(11);
    QFont bold = font();
    bold.setPixelSize(13);
    bold.setBold(true);
    QFont regular = font();
    regular.setPixelSize(13);

    // Plain text only: nothing a sender writes is read as markup or links.
    const auto line = [&](const QString& text, const QFont& lineFont, const QColor& color) {
        const QFontMetricsF metrics(lineFont);
        painter.setFont(lineFont);
        painter.setPen(color);
        painter.drawText(QRectF(left, top, width, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        // `top` is shared by the calls, so their order is the order on the banner. An empty
        // application name still takes its line, which keeps the title at the same height.
        top += metrics.height() + 1;
    };
    const QFontMetricsF smallMetrics(small);
    line(smallMetrics.elidedText(notification_.appName, Qt::ElideRight, width), small, secondary);
    const QFontMetricsF boldMetrics(bold);
    line(boldMetrics.elidedText(notification_.title.simplified(), Qt::ElideRight, width), bold,
         primary);
    for (const QString& text : bannerLines(notification_.body, QFontMetricsF(regular), width, 2))
        line(text, regular, primary);
}

void NotificationBannerView::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the banner before the release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

NotificationBannerWindow::NotificationBannerWindow(platform::NotificationSource& source)
    : source_(&source)
{
    connect(&source, &platform::NotificationSource::posted, this, &NotificationBannerWindow::show);
    connect(&source, &platform::NotificationSource::closed, this,
            &NotificationBannerWindow::closed);
}

NotificationBannerWindow::~NotificationBannerWindow()
{
    // The panels are top-level windows without a parent, so nothing else deletes them with this
    // object. A panel already gone reads as null, which delete accepts.
    for (const QPointer<QWidget>& panel : std::as_const(panels_))
        delete panel.data();
}

QString NotificationBannerWindow::shownBanner() const
{
    return shown_.isEmpty() ? QString() : shown_.first().bannerId;
}

QStringList NotificationBannerWindow::shownBanners() const
{
    QStringList ids;
    for (const platform::PostedNotification& notification : shown_)
        ids << notification.bannerId;
    return ids;
}

QList<QRect> NotificationBannerWindow::shownFrames() const
{
    // A place without a panel is left out, so this list can be shorter than the one of the banner
    // ids.
    QList<QRect> frames;
    for (qsizetype place = 0; place < shown_.size() && place < panels_.size(); ++place) {
        if (panels_.at(place))
            frames << panels_.at(place)->geometry();
    }
    return frames;
}

QRect NotificationBannerWindow::frame(const QRect& area, int place, bool fromBottom)
{
    const int width = NotificationBannerView::bannerWidth;
    const int height = NotificationBannerView::bannerHeight;
    // QRect's right() and bottom() name the last pixel inside, hence the + 1. In an area of 1920
    // by 1040 at the origin the left edge is 1919 - 16 - 360 + 1 = 1544; from the bottom, place 0
    // starts at 932 and place 1 at 832, one step of 92 + 8 higher.
    const int left = area.right() - margin - width + 1;
    const int step = place * (height + spacing);
    if (fromBottom)
        return {left, area.bottom() - margin - height + 1 - step, width, height};
    return {left, area.top() + margin + step, width, height};
}

QWidget* NotificationBannerWindow::makePanel()
{
    auto* panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint |
                                           Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint |
                                           Qt::WindowDoesNotAcceptFocus);
    panel->setObjectName(QStringLiteral("NotificationBanner"));
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    panel->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new NotificationBannerView(panel);
    layout->addWidget(view);
    // The id is read from the view at the click, because the panel may by then show another
    // notification than the one it was made for.
    connect(view, &NotificationBannerView::clicked, this,
            [this, view] { open(view->notification().bannerId); });
    if (bannerOnX11()) {
        // Without a compositing manager X11 draws translucency black: the corners are cut.
        QPainterPath shape;
        shape.addRoundedRect(
            QRectF(0, 0, NotificationBannerView::bannerWidth, NotificationBannerView::bannerHeight),
            NotificationBannerView::cornerRadius, NotificationBannerView::cornerRadius);
        panel->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    return panel;
}

void NotificationBannerWindow::layOut()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const bool fromBottom = !SystemWords::onMac();
    // Panels are added but not taken away, so the index of a panel is its place for good.
    while (panels_.size() < shown_.size())
        panels_ << makePanel();
    for (qsizetype place = 0; place < panels_.size(); ++place) {
        QWidget* panel = panels_.at(place);
        if (!panel)
            continue;
        if (place >= shown_.size()) {
            panel->hide();
            continue;
        }
        // Filled and placed before it is shown, so a reused panel does not appear with its former
        // text or position.
        panel->findChild<NotificationBannerView*>()->setNotification(shown_.at(place));
        panel->setGeometry(frame(area, int(place), fromBottom));
        panel->show();
        panel->raise();
    }
}

void NotificationBannerWindow::show(const platform::PostedNotification& notification)
{
    if (!source_ || source_->role() != platform::NotificationSource::Role::serving)
        return;
    // A banner shown again (replaced by its sender) comes back as the newest.
    shown_.removeIf([&](const platform::PostedNotification& banner) {
        return banner.bannerId == notification.bannerId;
    });
    // The removal above keeps each id in the list once, and prepending makes index 0 the newest,
    // which layOut puts nearest the corner.
    shown_.prepend(notification);
    // Only the screen forgets the oldest; the source is not told to close it. Posting A, B, C and
    // D leaves D, C and B.
    while (shown_.size() > maximumShown)
        shown_.removeLast();
    layOut();
}

void NotificationBannerWindow::closed(const QString& bannerId)
{
    const qsizetype removed = shown_.removeIf(
        [&](const platform::PostedNotification& banner) { return banner.bannerId == bannerId; });
    // An id that is not on screen, such as one pushed out by newer banners, leaves the panels
    // untouched.
    if (removed > 0)
        layOut();
}

void NotificationBannerWindow::open(const QString& bannerId)
{
    NotificationFeed& feed = NotificationFeed::shared();
    const QList<TrayNotification>& items = feed.list().items;
    // The feed's key and the banner id are the same value. An entry found there is opened through
    // the feed, one it does not hold is activated at the source directly.
    const auto entry = std::find_if(items.cbegin(), items.cend(), [&](const TrayNotification& item) {
        return item.key == bannerId;
    });
    if (entry != items.cend())
        feed.open(TrayNotification(*entry)); // a copy: opening replaces the list
    else if (source_)
        source_->activate(bannerId);
    // The banner leaves the screen as dismissed, unless the click already closed it.
    if (source_)
        source_->close(bannerId);
    // A banner the sender kept open after the click still goes from the screen.
    closed(bannerId);
}
