/*
 * Draws push buttons as a violet bevel surrounded by room for a glow, and leaves other controls to
 * the proxied style. margins() ties the geometry together: sizeFromContents() adds it around the
 * bevel and subElementRect() takes it off again, for painting and hover tracking alike. polish()
 * attaches a HoverTracker to the button, whose eased level drawControl() reads back at each paint;
 * unpolish() removes it. The tracker requests repaints while its level changes.
 */
#include "brand/tavelin_primary_button_style.h"

#include "brand/soft_shadow.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QHoverEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyleOption>
#include <QVariantAnimation>
#include <QtMath>

#include <algorithm>

namespace {

// The tracker is looked up by this name among the widget's direct children, so no other child may
// carry it.
const char* const hoverTrackerName = "TavelinPrimaryButtonStyle.hover";

const QColor& topColor()
{
    static const QColor color(127, 93, 254);
    return color;
}

const QColor& bottomColor()
{
    static const QColor color(106, 67, 243);
    return color;
}

const QColor& glowColor()
{
    static const QColor color(115, 77, 250);
    return color;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Follows the pointer over the bevel (not over the glow's margins) and eases a "hot" level
// between 0 and 1 over 0.15 s.
class HoverTracker final : public QObject {
public:
    // The widget owns the tracker. The style is held through a QPointer because it can be
    // destroyed while the widget lives on. WA_Hover is needed for the widget to receive the hover
    // events filtered below.
    HoverTracker(QWidget* widget, const TavelinPrimaryButtonStyle* style)
        : QObject(widget), widget_(widget), style_(style), animation_(this)
    {
        setObjectName(QLatin1String(hoverTrackerName));
        animation_.setDuration(TavelinPrimaryButtonStyle::hoverAnimationMilliseconds);
        animation_.setEasingCurve(QEasingCurve::OutQuad);
        connect(&animation_, &QVariantAnimation::valueChanged, widget,
                [widget] { widget->update(); });
        widget->setAttribute(Qt::WA_Hover);
        widget->installEventFilter(this);
    }

    // In between while the animation runs, exactly 0 or 1 at rest.
    qreal level() const
    {
        if (animation_.state() == QAbstractAnimation::Running)
            return animation_.currentValue().toReal();
        return hovering_ ? 1.0 : 0.0;
    }

    static HoverTracker* of(const QWidget* widget)
    {
        return widget ? widget->findChild<HoverTracker*>(QLatin1String(hoverTrackerName),
                                                         Qt::FindDirectChildrenOnly)
                      : nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != widget_)
            return false;
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            // Tested on moves as well as on entry: the pointer can cross from the glow's margin
            // onto the bevel without leaving the widget.
            setHovering(bevel().contains(static_cast<QHoverEvent*>(event)->position().toPoint()));
            break;
        case QEvent::HoverLeave:
        // Hiding counts as leaving, so a button hidden under the pointer does not come back lit.
        case QEvent::Hide:
            setHovering(false);
            break;
        default:
            break;
        }
        // Events are only observed; the button still handles them.
        return false;
    }

private:
    QRect bevel() const
    {
        if (!style_)
            return {};
        QStyleOptionButton option;
        option.initFrom(widget_);
        return style_->subElementRect(QStyle::SE_PushButtonBevel, &option, widget_);
    }

    void setHovering(bool hovering)
    {
        // Moves arrive in a stream; without this return each would restart the easing.
        if (hovering == hovering_)
            return;
        // Read before the flag changes and the animation stops, since level() depends on both.
        // Leaving at 0.6 thus eases from 0.6 down to 0 without a jump.
        const qreal from = level();
        hovering_ = hovering;
        animation_.stop();
        animation_.setStartValue(from);
        animation_.setEndValue(hovering ? 1.0 : 0.0);
        animation_.start();
    }

    QWidget* widget_;
    QPointer<const TavelinPrimaryButtonStyle> style_;
    QVariantAnimation animation_;
    bool hovering_ = false;
};

struct Look {
    bool pressed = false;
    qreal hot = 0;    // 0 away from the pointer, 1 under it
    bool glow = true; // none while disabled
};

// The room a button's icon takes before its label: the icon and a gap of 6.
constexpr int iconGap = 6;

int iconRoom(const QStyleOptionButton& button)
{
    return button.icon.isNull() ? 0 : button.iconSize.width() + iconGap;
}

// Paints from the bottom up: glow, drop shadow, fill, border, then icon and label. `bevel`
// excludes the margins, so the glow and shadow spill outside it.
void paintButton(QPainter& painter, const TavelinPrimaryButtonStyle::Metrics& m,
                 const QRectF& bevel, const QStyleOptionButton& button, const QFont& font,
                 const Look& look)
{
    const QString& text = button.text;
    const bool pressed = look.pressed;
    const qreal hot = look.hot;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves everything painted below, shadow included; the bevel used for hover tracking stays
    // put.
    if (pressed)
        painter.translate(0, 1);

    QPainterPath shape;
    shape.addRoundedRect(bevel, m.cornerRadius, m.cornerRadius);

    // Glow, then the drop shadow, both under the button.
    if (look.glow && !pressed) {
        // Blur and opacity grow together with the hover level: at 0.5 a regular button blurs over
        // 13 points at an opacity of 0.775.
        const qreal blur = m.glowBlur + hot * (m.hotGlowBlur - m.glowBlur);
        SoftShadow::paint(painter, shape, withAlpha(glowColor(), 0.70 + hot * 0.15), blur,
                          QPointF(0, m.glowOffset));
    }
    SoftShadow::paint(painter, shape, QColor::fromRgbF(0, 0, 0, pressed ? 0.40f : 0.45f),
                      pressed ? 0.5 : 1.0, QPointF(0, 1));

    QLinearGradient fill(bevel.topLeft(), bevel.bottomLeft());
    fill.setColorAt(0, topColor());
    fill.setColorAt(1, bottomColor());
    painter.fillPath(shape, fill);

    // The border, 1.5 wide inside the edge.
    QLinearGradient border(bevel.topLeft(), bevel.bottomLeft());
    if (pressed) {
        border.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.27f));
        border.setColorAt(1, Qt::transparent);
    } else {
        border.setColorAt(0, QColor::fromRgbF(1, 1, 1, float(0.35 + hot * 0.05)));
        border.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0));
        border.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.20f));
    }
    constexpr qreal borderWidth = 1.5;
    // A pen straddles its path, so the path is inset by half the width, 0.75, to keep the stroke
    // inside the bevel. The radius shrinks by the same amount to keep the corners concentric.
    const QRectF inner =
        bevel.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    painter.setPen(QPen(QBrush(border), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, m.cornerRadius - borderWidth / 2,
                            m.cornerRadius - borderWidth / 2);

    painter.setFont(font);
    painter.setPen(Qt::white);
    QRectF label = bevel.adjusted(m.horizontalPadding, 0, -m.horizontalPadding, 0);
    if (const int room = iconRoom(button)) {
        // The icon and the label are centred together, the icon first, in the padding's room.
        const QSizeF icon = button.iconSize;
        const qreal width = room + QFontMetricsF(font).size(Qt::TextShowMnemonic, text).width();
        label = bevel.adjusted(iconGap, 0, -iconGap, 0);
        // With a 16 point icon, a 60 point text and a bevel from 0 to 200, the width is 22 + 60 =
        // 82, so the icon starts at 59 and the text at 81. The minimum keeps the icon inside the
        // gap when the text is too long.
        const qreal left = label.center().x() - std::min(width, label.width()) / 2;
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        painter.drawPixmap(QRectF(QPointF(left, bevel.center().y() - icon.height() / 2), icon),
                           button.icon.pixmap(button.iconSize, ratio), QRectF());
        label.setLeft(left + room);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text);
    } else {
        painter.drawText(label, Qt::AlignCenter | Qt::TextShowMnemonic, text);
    }
    painter.restore();
}

} // namespace

TavelinPrimaryButtonStyle::TavelinPrimaryButtonStyle(bool compact) : compact_(compact) {}

TavelinPrimaryButtonStyle* TavelinPrimaryButtonStyle::apply(QPushButton* button, bool compact)
{
    auto* style = new TavelinPrimaryButtonStyle(compact);
    // QWidget::setStyle does not take ownership, so the parent is what frees the style with the
    // button.
    style->setParent(button);
    button->setStyle(style);
    return style;
}

const TavelinPrimaryButtonStyle::Metrics& TavelinPrimaryButtonStyle::metrics() const
{
    // Values follow the order of the fields in Metrics.
    static constexpr Metrics regular{12, 15, 20, 46, 12, 14, 8};
    static constexpr Metrics small{9, 13, 13, 30, 6, 8, 4};
    return compact_ ? small : regular;
}

QMargins TavelinPrimaryButtonStyle::margins() const
{
    // The glow fades out about 1.5 blur radii from the bevel's edge, moved down by its offset.
    const Metrics& m = metrics();
    // Uses the hovered blur, the larger one, so hovering never changes the layout. A regular
    // button gets 21 at the sides, 13 above and 30 below; a compact one 12, 8 and 17.
    const int reach = qCeil(1.5 * m.hotGlowBlur);
    const int above = qMax(0, reach - qFloor(m.glowOffset));
    return QMargins(reach, above, reach, reach + qCeil(m.glowOffset) + 1);
}

QFont TavelinPrimaryButtonStyle::labelFont(const QWidget* widget) const
{
    QFont font = widget ? widget->font() : QFont();
    // The size and weight are fixed by the style; the other font attributes stay the widget's.
    font.setPixelSize(metrics().fontSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

void TavelinPrimaryButtonStyle::drawControl(ControlElement element, const QStyleOption* option,
                                            QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_PushButton || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool enabled = button->state & State_Enabled;
    const auto* abstractButton = qobject_cast<const QAbstractButton*>(widget);
    // Without a button widget, the option's state tells whether it is pressed.
    const bool down =
        abstractButton ? abstractButton->isDown() : bool(button->state & State_Sunken);
    Look look;
    look.pressed = down && enabled;
    const HoverTracker* tracker = HoverTracker::of(widget);
    look.hot = enabled && tracker ? tracker->level() : 0.0;
    look.glow = enabled;
    const QRectF bevel = subElementRect(SE_PushButtonBevel, option, widget);
    const QFont font = labelFont(widget);

    if (enabled) {
        paintButton(*painter, metrics(), bevel, *button, font, look);
        return;
    }
    // A disabled button fades as a whole: drawn on a layer of its own, shown at 45 %.
    const QPaintEngine* engine = painter->paintEngine();
    // The ratio comes from the device the engine draws on, so the layer matches its pixel density.
    const qreal scale =
        engine && engine->paintDevice() ? engine->paintDevice()->devicePixelRatioF() : 1.0;
    const QRect area = option->rect;
    QImage layer((QSizeF(area.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        // Maps the option's top left corner to the layer's origin, as the bevel is in the option's
        // coordinates.
        layerPainter.translate(-area.topLeft());
        paintButton(layerPainter, metrics(), bevel, *button, font, look);
    }
    painter->save();
    // Applied once to the finished picture; fading each part separately would let the fill show
    // through the label and border.
    painter->setOpacity(0.45);
    painter->drawImage(area.topLeft(), layer);
    painter->restore();
}

QSize TavelinPrimaryButtonStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                                  const QSize& size, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (type != CT_PushButton || !button)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    // The incoming `size` is not used; the bevel is measured from the label font. A regular button
    // with an 80 by 18 text and no icon gets a bevel of 120 by 46, and 162 by 89 with margins.
    const Metrics& m = metrics();
    const QFontMetrics font(labelFont(widget));
    const QSize text = font.size(Qt::TextShowMnemonic, button->text);
    // An icon takes the room of the padding, down to a gap on either side.
    const int sides = qMax(2 * m.horizontalPadding, iconRoom(*button) + 2 * iconGap);
    const QSize bevel(text.width() + sides, qMax(text.height(), m.minimumHeight));
    return bevel.grownBy(margins());
}

QRect TavelinPrimaryButtonStyle::subElementRect(SubElement element, const QStyleOption* option,
                                                const QWidget* widget) const
{
    switch (element) {
    case SE_PushButtonBevel:
    case SE_PushButtonContents:
    case SE_PushButtonFocusRect:
        // The inverse of the growth in sizeFromContents(); both must use the same margins.
        return option->rect.marginsRemoved(margins());
    default:
        return QProxyStyle::subElementRect(element, option, widget);
    }
}

void TavelinPrimaryButtonStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // A widget can be polished more than once; the check keeps it to one tracker.
    if (qobject_cast<QPushButton*>(widget) && !HoverTracker::of(widget))
        new HoverTracker(widget, this);
}

void TavelinPrimaryButtonStyle::unpolish(QWidget* widget)
{
    // Deleted at once, so that another style of this class polishing the widget next finds none
    // and creates a tracker bound to itself.
    delete HoverTracker::of(widget);
    QProxyStyle::unpolish(widget);
}
