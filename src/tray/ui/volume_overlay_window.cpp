#include "tray/ui/volume_overlay_window.h"

#include "brand/brand.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "tray/volume_overlay.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {

constexpr double overlayPadding = 16;
constexpr double overlaySpacing = 12;
constexpr double overlaySymbolWidth = 22;
constexpr double overlayBarHeight = 5;
constexpr double overlayNumberWidth = 30;

bool overlayOnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

VolumeOverlayView::VolumeOverlayView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("VolumeOverlayView"));
}

void VolumeOverlayView::setState(double level, bool muted)
{
    level_ = level;
    muted_ = muted;
    update();
}

void VolumeOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = TavelinColors::isDark(palette());
    const QRectF whole = QRectF(rect());

    // The panel: a rounded plate of the regular material.
    QPainterPath plate;
    plate.addRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(plate, dark ? QColor(40, 40, 44, 235) : QColor(246, 246, 248, 240));
    painter.setPen(QPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 30), 1));
    painter.drawPath(plate);

    const QColor primary = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    const QRectF row = whole.adjusted(overlayPadding, 0, -overlayPadding, 0);
    const double middle = row.center().y();

    const QRectF symbolBox(row.left(), middle - overlaySymbolWidth / 2, overlaySymbolWidth,
                           overlaySymbolWidth);
    Symbols::paint(painter, symbolBox, VolumeOverlay::symbol(level_, muted_), primary);

    const double barLeft = symbolBox.right() + overlaySpacing;
    const double barRight = row.right() - overlayNumberWidth - overlaySpacing;
    const QRectF track(barLeft, middle - overlayBarHeight / 2, std::max(0.0, barRight - barLeft),
                       overlayBarHeight);
    QColor faint = primary;
    faint.setAlphaF(0.2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faint);
    painter.drawRoundedRect(track, overlayBarHeight / 2, overlayBarHeight / 2);
    const double filled = track.width() * VolumeOverlay::fill(level_, muted_);
    if (filled > 0) {
        painter.setBrush(Brand::accent());
        painter.drawRoundedRect(QRectF(track.left(), track.top(), filled, track.height()),
                                overlayBarHeight / 2, overlayBarHeight / 2);
    }

    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(font().pointSizeF());
    painter.setFont(digits);
    painter.setPen(primary);
    const QRectF numberBox(row.right() - overlayNumberWidth, whole.top(), overlayNumberWidth,
                           whole.height());
    painter.drawText(numberBox, Qt::AlignRight | Qt::AlignVCenter,
                     QLocale().toString(VolumeOverlay::percent(level_, muted_)));
}

VolumeOverlayWindow::VolumeOverlayWindow(VolumeOverlay& overlay) : overlay_(overlay)
{
    connect(&overlay_, &VolumeOverlay::presented, this, &VolumeOverlayWindow::present);
    connect(&overlay_, &VolumeOverlay::phaseChanged, this, &VolumeOverlayWindow::follow);
    connect(&overlay_, &VolumeOverlay::levelChanged, this, [this] {
        if (view_)
            view_->setState(overlay_.level(), overlay_.muted());
    });
}

VolumeOverlayWindow::~VolumeOverlayWindow()
{
    delete panel_.data();
}

void VolumeOverlayWindow::present()
{
    if (!panel_) {
        panel_ =
            new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                     Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                                     Qt::WindowTransparentForInput);
        panel_->setObjectName(QStringLiteral("VolumeOverlay"));
        panel_->setAttribute(Qt::WA_TranslucentBackground);
        panel_->setAttribute(Qt::WA_ShowWithoutActivating);
        panel_->setAttribute(Qt::WA_X11DoNotAcceptFocus);
        panel_->setAttribute(Qt::WA_TransparentForMouseEvents);
        panel_->setFocusPolicy(Qt::NoFocus);
        auto* layout = new QVBoxLayout(panel_);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new VolumeOverlayView(panel_);
        layout->addWidget(view_);
    }
    if (fade_)
        fade_->stop();
    const QRect target = overlay_.windowGeometry().toAlignedRect();
    panel_->setGeometry(target);
    if (overlayOnX11()) {
        // Without a compositing manager X11 draws translucency black: the corners are cut.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(target.size())),
                             VolumeOverlayView::cornerRadius, VolumeOverlayView::cornerRadius);
        panel_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    view_->setState(overlay_.level(), overlay_.muted());
    panel_->setWindowOpacity(1);
    panel_->show();
    panel_->raise();
}

void VolumeOverlayWindow::follow()
{
    if (!panel_)
        return;
    switch (overlay_.phase()) {
    case VolumeOverlay::Phase::shown:
        break;
    case VolumeOverlay::Phase::fading: {
        auto* fade = new QPropertyAnimation(panel_.data(), "windowOpacity", panel_.data());
        fade->setDuration(int(
            std::chrono::duration_cast<std::chrono::milliseconds>(VolumeOverlay::fadeFor).count()));
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        fade_ = fade;
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        break;
    }
    case VolumeOverlay::Phase::hidden:
        if (fade_)
            fade_->stop();
        panel_->hide();
        break;
    }
}
