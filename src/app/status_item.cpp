#include "app/status_item.h"

#include "brand/brand_glyph.h"
#include "brand/symbols.h"
#include "core/log.h"
#include "platform/platform.h"
#include "platform/status_tray.h"
#include "recorder/recording_clock.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QSystemTrayIcon>

#include <cmath>

namespace {
constexpr int side = 18;
constexpr qreal pixelRatio = 2;
// The glyph and symbols are drawn in black and used as masks: the tray shows them in the
// desktop's text colour, as a menu bar tints its template pictures.
QImage inTextColour(QImage image)
{
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), QGuiApplication::palette().color(QPalette::WindowText));
    return image;
}

} // namespace

StatusItem::StatusItem(QObject* parent)
    : StatusItem(platform::Platform::isInstalled() ? platform::Platform::current().statusTray()
                                                   : nullptr,
                 parent)
{}

StatusItem::StatusItem(platform::StatusTray* tray, QObject* parent)
    : QObject(parent), followed_(tray)
{
    // Qt decides once for the process whether its tray items go to the bus's tray: it is not
    // asked before a tray is there.
    const bool present = tray ? tray->present() : QSystemTrayIcon::isSystemTrayAvailable();
    if (tray)
        connect(tray, &platform::StatusTray::presentChanged, this, &StatusItem::trayChanged);
    if (present) {
        makeTray();
        return;
    }
    static bool logged = false;
    if (!logged) {
        logged = true;
        Log::info(QStringLiteral("Status item: this desktop has no system tray, going on without"));
    }
}

void StatusItem::makeTray()
{
    // Shown once it has a picture (the tray refuses an item without one).
    tray_ = std::make_unique<QSystemTrayIcon>();
    connect(tray_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    click();
            });
    if (menu_)
        tray_->setContextMenu(menu_);
    if (!image_.isNull())
        show(icon_, image_, toolTip_);
}

void StatusItem::trayChanged(bool present)
{
    if (present) {
        // A tray that comes takes a new item: the one before was another tray's, if any.
        tray_.reset();
        makeTray();
    } else if (followed_ && !followed_->present()) {
        tray_.reset();
    }
}

StatusItem::~StatusItem() = default;

void StatusItem::setGlyph(bool on)
{
    show(on ? Icon::glyphOn : Icon::glyphOff,
         inTextColour(BrandGlyph::menuBarImage(on, pixelRatio)), QStringLiteral("Tavelin"));
}

void StatusItem::setSymbol(const QString& name)
{
    show(Icon::recordSymbol,
         inTextColour(Symbols::pixmap(name, side, QColor(Qt::black), pixelRatio).toImage()),
         QStringLiteral("Tavelin"));
}

void StatusItem::showRecordingIndicator(double elapsedSeconds, bool paused)
{
    const QString text = RecordingClock::text(elapsedSeconds);
    // The same time in the same state: nothing to redraw.
    if (icon_ == Icon::recordingIndicator && text == shownTime_ && paused == paused_)
        return;
    paused_ = paused;
    shownTime_ = text;
    // The tray gives every item the same square: the dot above, the time below it, its
    // figures narrowed to the square's width when they are many (an hour or more).
    QImage image(QSize(side, side) * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(paused ? QColor(255, 149, 0) : QColor(255, 59, 48));
    painter.drawEllipse(QRectF(side / 2.0 - 3.5, 0.5, 7, 7));
    QFont font = QGuiApplication::font();
    font.setPixelSize(9);
    font.setWeight(QFont::DemiBold);
    const QRectF timeBox(0, 8, side, side - 8);
    const qreal needed = QFontMetricsF(font).horizontalAdvance(text);
    if (needed > side)
        font.setStretch(std::max(50, int(100 * side / needed)));
    painter.setFont(font);
    // Light figures on a dark plate: the item does not know the tray's colour, and the plate
    // reads on a light tray and a dark one alike.
    painter.setBrush(QColor(0, 0, 0, 190));
    painter.drawRoundedRect(timeBox, 2.5, 2.5);
    painter.setPen(Qt::white);
    painter.drawText(timeBox, Qt::AlignCenter, text);
    painter.end();
    show(Icon::recordingIndicator, image, text);
}

void StatusItem::clearRecordingIndicator()
{
    if (icon_ != Icon::recordingIndicator)
        return;
    paused_ = false;
    shownTime_.clear();
    show(Icon::none, QImage(), QStringLiteral("Tavelin"));
}

void StatusItem::setMenu(QMenu* menu)
{
    menu_ = menu;
    if (tray_)
        tray_->setContextMenu(menu);
}

void StatusItem::click()
{
    if (!menu_ || menu_->isVisible())
        return;
    // Below the item where the tray tells where it is, else at the pointer.
    const QRect place = tray_ ? tray_->geometry() : QRect();
    menu_->popup(place.isValid() ? place.bottomLeft() : QCursor::pos());
}

void StatusItem::show(Icon icon, QImage image, const QString& toolTip)
{
    icon_ = icon;
    image_ = std::move(image);
    toolTip_ = toolTip;
    if (tray_) {
        tray_->setIcon(QIcon(QPixmap::fromImage(image_)));
        tray_->setToolTip(toolTip);
        if (!tray_->isVisible() && !image_.isNull())
            tray_->show();
    }
}
