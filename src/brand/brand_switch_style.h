#pragma once

#include <QProxyStyle>

class QAbstractButton;

// The brand's switch for check boxes: the label, 8 points, then a 50 by 24 capsule track,
// filled with the brand accent when on and with the foreground colour at 18 % when off, with
// a white 30 by 20 knob 2 points inside its leading (off) or trailing (on) end. The knob moves
// with an ease-out over 0.15 s; only the track takes clicks. The check box stays a check box
// for accessibility.
class BrandSwitchStyle final : public QProxyStyle {
public:
    static constexpr int trackWidth = 50;
    static constexpr int trackHeight = 24;
    static constexpr int knobWidth = 30;
    static constexpr int knobHeight = 20;
    static constexpr int knobInset = 2;
    static constexpr int spacing = 8;
    static constexpr int animationMilliseconds = 150;

    BrandSwitchStyle();

    // Gives `button` (a check box) a switch style of its own, owned by the button.
    static BrandSwitchStyle* apply(QAbstractButton* button);

    // Where the knob is drawn now, in the button's coordinates.
    QRectF knobRect(const QAbstractButton* button) const;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

private:
    QRect trackRect(const QStyleOption* option, const QString& text) const;
    // 0 at the leading end, 1 at the trailing end, in between while it moves.
    static qreal knobPosition(const QWidget* widget, bool on);
    static QRectF knobRect(const QRectF& track, qreal position, Qt::LayoutDirection direction);
};
