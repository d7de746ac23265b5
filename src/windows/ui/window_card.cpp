/*
 * Paints one window's card from its stored state and turns pointer events into signals. The
 * setters store a value and ask for a repaint; paintEvent() then draws from back to front: ground,
 * header, picture, badges, outline. Painting and hit testing both ask showsCloseButton() and
 * closeButtonRect(), so the button can be clicked exactly where it is drawn. A click counts on
 * release, and the press before it decides which signal may follow. The card itself does nothing
 * to the window; that is left to whoever receives the signals.
 */
#include "windows/ui/window_card.h"

#include "brand/brand.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "windows/ui/alt_tab_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double cardRadius = 10;
constexpr double pictureRadius = 6;
constexpr double closeSide = 18;
constexpr double iconSide = 56;
constexpr double badgeInset = 4;

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The program's icon, or a plain rounded square while the list has none.
void drawIcon(QPainter& painter, const QImage& icon, const QRectF& rect, const QPalette& palette)
{
    if (!icon.isNull()) {
        painter.drawImage(rect, icon);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(AltTabStyle::secondary(palette));
    // The radius follows the side, so the placeholder has the same shape at both sizes: about 4
    // for the 18-pixel header icon and about 12 for the 56-pixel one.
    painter.drawRoundedRect(rect, rect.width() * 0.22, rect.width() * 0.22);
}

} // namespace

WindowCard::WindowCard(WindowItem item, bool selected, QSizeF size, bool closable, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), selected_(selected), size_(size), closable_(closable)
{
    // The size depends on the picture area alone, so a later item with another thumbnail leaves
    // the card's size as it is.
    setFixedSize(cardSize(size_).toSize());
}

QSizeF WindowCard::cardSize(QSizeF pictureSize)
{
    // A 200 x 120 picture gives a card 216 wide and 8 + 18 + 6 + 120 + 8 = 160 high.
    return {pictureSize.width() + 2 * padding,
            padding + headerHeight + spacing + pictureSize.height() + padding};
}

QSize WindowCard::sizeHint() const
{
    return cardSize(size_).toSize();
}

void WindowCard::setItem(WindowItem item)
{
    item_ = std::move(item);
    // Items are not compared, so each call repaints.
    update();
}

void WindowCard::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void WindowCard::setHovering(bool hovering)
{
    if (hovering == hovering_)
        return;
    hovering_ = hovering;
    update();
    // Emitted after the state is stored, so a slot that asks isHovering() gets the new answer.
    emit hoverChanged(hovering);
}

QRectF WindowCard::closeButtonRect() const
{
    // Lies against the right padding, level with the header: on a card 216 wide it spans 190 to
    // 208 across and 8 to 26 down.
    return QRectF(width() - padding - closeSide, padding, closeSide, closeSide);
}

QRectF WindowCard::pictureRect() const
{
    return QRectF(QPointF(padding, padding + headerHeight + spacing), size_);
}

void WindowCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    const QPalette& colors = palette();
    const QRectF whole = QRectF(rect());

    // The card's ground: the accent when selected, a faint tint under the pointer.
    if (selected_) {
        QColor fill = Brand::accent();
        fill.setAlphaF(0.28f);
        painter.fillPath(rounded(whole, cardRadius), fill);
    } else if (hovering_) {
        QColor fill = AltTabStyle::primary(colors);
        fill.setAlphaF(0.08f);
        painter.fillPath(rounded(whole, cardRadius), fill);
    }

    // Header: icon, title, and the close button while it shows.
    const QRectF iconRect(padding, padding, headerHeight, headerHeight);
    drawIcon(painter, item_.icon, iconRect, colors);
    const double titleLeft = iconRect.right() + spacing;
    // The title gives way to the close button while that shows. On a card 216 wide it starts at 32
    // and ends at 208, or at 184 with the button, 6 short of it.
    double titleRight = width() - padding;
    if (showsCloseButton())
        titleRight = closeButtonRect().left() - spacing;
    QFont titleFont = font();
    titleFont.setPixelSize(12);
    painter.setFont(titleFont);
    painter.setPen(AltTabStyle::primary(colors));
    const QFontMetricsF titleMetrics(titleFont);
    // On a very narrow card the button could leave less than no room; the width then stays at 0.
    const QRectF titleRect(titleLeft, padding, std::max(0.0, titleRight - titleLeft), headerHeight);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(item_.title, Qt::ElideRight, titleRect.width()));
    if (showsCloseButton()) {
        const QRectF button = closeButtonRect();
        QColor red(255, 59, 48);
        red.setAlphaF(0.85f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawEllipse(button);
        // The close symbol at 10 points: its cross covers half its square.
        QRectF symbol(0, 0, 14, 14);
        symbol.moveCenter(button.center());
        Symbols::paint(painter, symbol, QStringLiteral("xmark"), Qt::white);
    }

    // The picture area.
    const QRectF picture = pictureRect();
    // This ground stays visible beside a thumbnail whose proportions differ from the area's.
    painter.fillPath(rounded(picture, pictureRadius), QColor(0, 0, 0, 38));
    if (item_.thumbnail && !item_.thumbnail->isNull()) {
        // Scales up or down to the largest size that fits whole: a 400 x 400 thumbnail in a 200 x
        // 120 area becomes 120 x 120, with 40 pixels free on each side.
        const QSizeF fitted =
            QSizeF(item_.thumbnail->size()).scaled(picture.size(), Qt::KeepAspectRatio);
        const QRectF place(picture.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
        // The clip and the opacity are for the thumbnail only; without save and restore they would
        // also affect the badges and the outline.
        painter.save();
        painter.setClipPath(rounded(picture, pictureRadius));
        painter.setOpacity(item_.isMinimized ? 0.6 : 1.0);
        painter.drawImage(place, *item_.thumbnail);
        painter.restore();
    } else {
        const QRectF place(picture.center() - QPointF(iconSide, iconSide) / 2,
                           QSizeF(iconSide, iconSide));
        drawIcon(painter, item_.icon, place, colors);
    }

    const QColor material = AltTabStyle::thinMaterial(colors);
    if (item_.isOtherSpace) {
        QFont badgeFont = font();
        badgeFont.setPixelSize(10);
        badgeFont.setWeight(QFont::Medium);
        const QString text = tr("Other desktop");
        const QFontMetricsF metrics(badgeFont);
        // Leaves 6 pixels at either side of the text and 3 above and below; the radius of half the
        // height makes the ends round.
        const QSizeF badge(metrics.horizontalAdvance(text) + 12, metrics.height() + 6);
        const QRectF place(picture.left() + badgeInset,
                           picture.bottom() - badgeInset - badge.height(), badge.width(),
                           badge.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(material);
        painter.drawRoundedRect(place, place.height() / 2, place.height() / 2);
        painter.setFont(badgeFont);
        painter.setPen(AltTabStyle::primary(colors));
        painter.drawText(place, Qt::AlignCenter, text);
    }
    if (item_.isMinimized) {
        // The 14-pixel symbol with 4 pixels round it makes 22. This badge sits at the right and
        // the desktop badge at the left, so a window can carry both.
        const double side = 14 + 2 * 4;
        const QRectF place(picture.right() - badgeInset - side,
                           picture.bottom() - badgeInset - side, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(material);
        painter.drawRoundedRect(place, 4, 4);
        Symbols::paint(painter, place.adjusted(4, 4, -4, -4), QStringLiteral("minus.rectangle"),
                       AltTabStyle::primary(colors));
    }

    // The selection's outline.
    if (selected_) {
        QPen outline(Brand::accent(), 2);
        outline.setCapStyle(Qt::FlatCap);
        outline.setJoinStyle(Qt::MiterJoin);
        outline.setMiterLimit(10);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        // The 2-pixel pen is centred 1 pixel inside the edge, so it fills the outermost 2 pixels
        // without clipping. The radius of 9 puts the stroke's outer curve at 10, matching the
        // ground.
        painter.drawRoundedRect(whole.adjusted(1, 1, -1, -1), cardRadius - 1, cardRadius - 1);
    }
}

void WindowCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void WindowCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void WindowCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Set afresh at each left press, so nothing left from an earlier press can count.
    pressedOnClose_ = showsCloseButton() && closeButtonRect().contains(event->position());
    event->accept();
}

void WindowCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    // Qt sends the release to the widget that was pressed, even when the pointer has left it;
    // letting go outside cancels the click.
    if (!rect().contains(event->position().toPoint()))
        return;
    // A press on the close button never becomes a plain click: if the pointer slides off it and
    // lets go elsewhere on the card, neither signal is sent.
    if (std::exchange(pressedOnClose_, false)) {
        if (showsCloseButton() && closeButtonRect().contains(event->position()))
            emit closeClicked();
        return;
    }
    emit clicked();
}
