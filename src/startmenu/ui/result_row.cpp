#include "startmenu/ui/result_row.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "startmenu/ui/launch_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Repaints `widget` when the icons load the picture of what `item` names.
void repaintOnLoad(QWidget* widget, LaunchIcons* icons, const LaunchItem& item)
{
    if (!icons || !item.symbol.isEmpty() || !item.url.isLocalFile())
        return;
    const QString path = item.url.toLocalFile();
    QObject::connect(icons, &LaunchIcons::loaded, widget, [widget, path](const QString& loaded) {
        if (loaded == path)
            widget->update();
    });
}

} // namespace

LaunchIcon::LaunchIcon(LaunchItem item, int side, LaunchIcons* icons, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), side_(side), icons_(icons)
{
    setFixedSize(side_, side_);
    repaintOnLoad(this, icons, item_);
}

void LaunchIcon::paintImage(QPainter& painter, const QRect& rect, const QImage& image)
{
    if (image.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, image);
    painter.restore();
}

void LaunchIcon::paintEvent(QPaintEvent*)
{
    if (!icons_)
        return;
    QPainter painter(this);
    const int side = qRound(side_ * devicePixelRatioF());
    paintImage(painter, QRect(0, 0, side_, side_), icons_->image(item_, side));
}

ResultRow::ResultRow(LaunchItem item, bool selected, LaunchIcons* icons, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), selected_(selected), icons_(icons)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    repaintOnLoad(this, icons, item_);
}

QFont ResultRow::subtitleFont() const
{
    return BrandFonts::caption(font());
}

QSize ResultRow::sizeHint() const
{
    const int texts = fontMetrics().height() + 1 + QFontMetrics(subtitleFont()).height();
    return {320, 2 * padding + qMax(iconSide, texts)};
}

QSize ResultRow::minimumSizeHint() const
{
    return {2 * padding + iconSide + spacing, sizeHint().height()};
}

QRect ResultRow::iconRect() const
{
    return {padding, (height() - iconSide) / 2, iconSide, iconSide};
}

QRect ResultRow::textRect() const
{
    const int left = padding + iconSide + spacing;
    return {left, padding, qMax(0, width() - left - padding), qMax(0, height() - 2 * padding)};
}

QString ResultRow::shownTitle() const
{
    return fontMetrics().elidedText(item_.title, Qt::ElideRight, textRect().width());
}

QString ResultRow::shownSubtitle() const
{
    return QFontMetrics(subtitleFont()).elidedText(item_.subtitle, Qt::ElideMiddle,
                                                   textRect().width());
}

void ResultRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        QColor fill = Brand::accent();
        fill.setAlphaF(0.25f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(shape, fill);
    }
    if (icons_) {
        const int side = qRound(iconSide * devicePixelRatioF());
        LaunchIcon::paintImage(painter, iconRect(), icons_->image(item_, side));
    }
    const QRect texts = textRect();
    const QFontMetrics titleMetrics = fontMetrics();
    const QFont caption = subtitleFont();
    const QFontMetrics captionMetrics(caption);
    const int block = titleMetrics.height() + 1 + captionMetrics.height();
    const int top = texts.top() + (texts.height() - block) / 2;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(texts.left(), top, texts.width(), titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shownTitle());
    painter.setFont(caption);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(QRect(texts.left(), top + titleMetrics.height() + 1, texts.width(),
                           captionMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shownSubtitle());
}
