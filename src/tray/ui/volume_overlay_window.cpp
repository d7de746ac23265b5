#include "tray/ui/volume_overlay_window.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/soft_shadow.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "tray/volume_overlay.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {

constexpr double overlayPadding = 16;
constexpr double overlaySpacing = 12;
constexpr double overlaySymbolWidth = 22;
constexpr double overlayBarHeight = 5;
constexpr double overlayNumberWidth = 30;

// The overlay's window: a soft shadow under the rounded panel, where it can show.
class OverlayPanel final : public SoftShadow::ShadowWindow {
public:
    OverlayPanel() : ShadowWindow(8, QPointF(0, 3)) {}

protected:
    QPainterPath shadowShape() const override
    {
        const int margin = VolumeOverlayWindow::shadowMargin;
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect().adjusted(margin, margin, -margin, -margin)),
                             VolumeOverlayView::cornerRadius, VolumeOverlayView::cornerRadius);
        return plate;
    }
};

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
    plate.addRoundedRect(whole, cornerRadius, cornerRadius);
    painter.fillPath(plate, dark ? QColor(40, 40, 44, 235) : QColor(246, 246, 248, 240));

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

    // The system font, whose digits are all of one width.
    painter.setFont(BrandFonts::system(13, QFont::Normal, font()));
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
        panel_ = new OverlayPanel;
        panel_->setObjectName(QStringLiteral("VolumeOverlay"));
        panel_->setAttribute(Qt::WA_TranslucentBackground);
        panel_->setAttribute(Qt::WA_ShowWithoutActivating);
        panel_->setAttribute(Qt::WA_X11DoNotAcceptFocus);
        panel_->setAttribute(Qt::WA_TransparentForMouseEvents);
        panel_->setFocusPolicy(Qt::NoFocus);
        auto* layout = new QVBoxLayout(panel_);
        layout->setContentsMargins(shadowMargin, shadowMargin, shadowMargin, shadowMargin);
        view_ = new VolumeOverlayView(panel_);
        layout->addWidget(view_);
    }
    if (fade_)
        fade_->stop();
    const QRect target = overlay_.windowGeometry().toAlignedRect();
    panel_->setGeometry(target.adjusted(-shadowMargin, -shadowMargin, shadowMargin, shadowMargin));
    if (SoftShadow::blendsHere()) {
        panel_->clearMask();
    } else {
        // Where nothing blends, translucency shows black: the window is the rounded panel.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(shadowMargin, shadowMargin), QSizeF(target.size())),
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
