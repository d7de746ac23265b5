/*
 * Draws a check box as a sliding switch and leaves other controls to the base style. polish()
 * hangs an animation on the button as a named child; the button's toggled signal starts it, its
 * value changes repaint the button, and drawControl() reads the knob's place from it. The drawing,
 * the click area and the public knobRect() all start from trackRect(), so they agree on where the
 * track lies. Without a running animation the knob simply rests at the end its state calls for.
 */
#include "brand/brand_switch_style.h"

#include "brand/brand.h"
#include "brand/soft_shadow.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QVariantAnimation>

namespace {

// The object name is the only link to the animation: the style keeps no pointer to it.
const char* const knobAnimationName = "BrandSwitchStyle.knob";

QVariantAnimation* knobAnimation(const QWidget* widget)
{
    // Direct children only, so that an animation belonging to a nested widget is not mistaken for
    // this one.
    return widget ? widget->findChild<QVariantAnimation*>(QLatin1String(knobAnimationName),
                                                          Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    // Half the height rounds the ends fully: 12 for the track, 10 for the knob.
    const qreal radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

BrandSwitchStyle::BrandSwitchStyle() = default;

BrandSwitchStyle* BrandSwitchStyle::apply(QAbstractButton* button)
{
    auto* style = new BrandSwitchStyle;
    // QWidget::setStyle does not take ownership, so the parent is what frees the style with its
    // button.
    style->setParent(button);
    button->setStyle(style);
    return style;
}

QRectF BrandSwitchStyle::knobRect(const QAbstractButton* button) const
{
    // Builds the same input drawControl() gets, so the result matches the picture. initFrom()
    // fills in the rectangle, direction and font metrics but not the text, which shifts the track.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect track = trackRect(&option, option.text);
    return knobRect(track, knobPosition(button, button->isChecked()), option.direction);
}

void BrandSwitchStyle::drawControl(ControlElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_CheckBox || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    if (!button->text.isEmpty()) {
        const QRect label = subElementRect(SE_CheckBoxContents, option, widget);
        proxy()->drawItemText(painter, label,
                              int(visualAlignment(button->direction, Qt::AlignLeft)) |
                                  Qt::AlignVCenter | Qt::TextShowMnemonic,
                              button->palette, button->state & State_Enabled, button->text,
                              QPalette::WindowText);
    }

    // The state comes from the option because the widget may be null; knobPosition() then falls
    // back to the resting end.
    const bool on = button->state & State_On;
    const QRectF track = trackRect(option, button->text);
    QColor off = button->palette.color(QPalette::WindowText);
    off.setAlphaF(0.18f);
    painter->fillPath(capsule(track), on ? Brand::accent() : off);

    const QPainterPath knob = capsule(knobRect(track, knobPosition(widget, on), button->direction));
    // The shadow goes down before the knob, which covers its middle and leaves just the soft edge
    // showing.
    SoftShadow::paint(*painter, knob, QColor::fromRgbF(0, 0, 0, 0.25f), 1, QPointF(0, 0.5));
    painter->fillPath(knob, Qt::white);
    painter->restore();
}

QSize BrandSwitchStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                         const QSize& size, const QWidget* widget) const
{
    if (type != CT_CheckBox)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    // A label 60 wide gives 60 + 8 + 50 = 118. Without a label the gap goes too and the width is
    // 50.
    const int label = size.width() > 0 ? size.width() + spacing : 0;
    return QSize(label + trackWidth, qMax(size.height(), trackHeight));
}

QRect BrandSwitchStyle::subElementRect(SubElement element, const QStyleOption* option,
                                       const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button)
        return QProxyStyle::subElementRect(element, option, widget);
    switch (element) {
    // The click area is the track alone, so a press on the label does not toggle the box.
    case SE_CheckBoxIndicator:
    case SE_CheckBoxClickRect:
    case SE_CheckBoxFocusRect:
        return trackRect(option, button->text);
    case SE_CheckBoxContents: {
        if (button->text.isEmpty())
            return {};
        // trackRect() answers in screen order, already mirrored for right-to-left. Mirroring again
        // undoes that, so the label can be worked out as if left-to-right and mirrored once at the
        // end. In bounds 118 wide the track starts at 68, which leaves the label 68 - 8 = 60.
        const QRect track =
            visualRect(option->direction, option->rect, trackRect(option, button->text));
        const QRect label(option->rect.left(), option->rect.top(),
                          track.left() - spacing - option->rect.left(), option->rect.height());
        return visualRect(option->direction, option->rect, label);
    }
    default:
        return QProxyStyle::subElementRect(element, option, widget);
    }
}

void BrandSwitchStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    auto* button = qobject_cast<QAbstractButton*>(widget);
    // A widget can be polished more than once; a second animation would double the connections
    // below.
    if (!button || knobAnimation(button))
        return;
    auto* animation = new QVariantAnimation(button);
    animation->setObjectName(QLatin1String(knobAnimationName));
    animation->setDuration(animationMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutQuad);
    QObject::connect(animation, &QVariantAnimation::valueChanged, button,
                     [button] { button->update(); });
    // The animation is this connection's context, so deleting it ends the connection as well.
    QObject::connect(button, &QAbstractButton::toggled, animation, [animation, button](bool on) {
        // toggled arrives after the state has changed, so the resting place to leave is that of
        // `!on`. This must be read before stop(): while the animation runs it gives the knob's
        // present place, so a second click at 0.6 turns back from 0.6 instead of jumping to an
        // end.
        const qreal from = knobPosition(button, !on);
        animation->stop();
        animation->setStartValue(from);
        animation->setEndValue(on ? 1.0 : 0.0);
        animation->start();
    });
}

void BrandSwitchStyle::unpolish(QWidget* widget)
{
    // Both connections made in polish() go with the animation, so a later polish() can start
    // afresh. Deleting null does nothing.
    delete knobAnimation(widget);
    QProxyStyle::unpolish(widget);
}

QRect BrandSwitchStyle::trackRect(const QStyleOption* option, const QString& text) const
{
    const QRect& bounds = option->rect;
    // Measured as QCheckBox measures its text for its size hint.
    int label = 0;
    if (!text.isEmpty()) {
        label = proxy()
                    ->itemTextRect(option->fontMetrics, QRect(), Qt::TextShowMnemonic, false, text)
                    .width() +
                spacing;
    }
    // The track is centred vertically: in bounds 30 high it starts 3 down.
    const QRect track(bounds.left() + label, bounds.top() + (bounds.height() - trackHeight) / 2,
                      trackWidth, trackHeight);
    return visualRect(option->direction, bounds, track);
}

qreal BrandSwitchStyle::knobPosition(const QWidget* widget, bool on)
{
    // While the knob moves, the animation's value counts and `on` is disregarded.
    const QVariantAnimation* animation = knobAnimation(widget);
    if (animation && animation->state() == QAbstractAnimation::Running)
        return animation->currentValue().toReal();
    return on ? 1.0 : 0.0;
}

QRectF BrandSwitchStyle::knobRect(const QRectF& track, qreal position,
                                  Qt::LayoutDirection direction)
{
    // 50 - 30 - 4 leaves 16 to travel, so the knob starts 2 from the leading end at position 0 and
    // 18 from it at position 1.
    const qreal travel = track.width() - knobWidth - 2 * knobInset;
    const qreal fromLeading = knobInset + position * travel;
    const qreal x = direction == Qt::RightToLeft ? track.right() - fromLeading - knobWidth
                                                 : track.left() + fromLeading;
    return QRectF(x, track.top() + knobInset, knobWidth, knobHeight);
}
