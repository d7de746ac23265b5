#pragma once

#include <QMargins>
#include <QProxyStyle>

class QPushButton;

// The suite's filled primary button: a white semibold label (after the button's icon, when it
// has one) on a violet vertical gradient with rounded corners, a light-to-dark inner border, a
// drop shadow and a violet glow below that brightens while the pointer is over it. Pressed, it moves 1 point down, loses its glow and
// darkens its border; disabled, it shows at 45 % without glow and ignores the pointer. Compact
// buttons use smaller metrics. The widget keeps room around the button for the glow (margins());
// the button itself, and its hit area, is the bevel inside.
class TavelinPrimaryButtonStyle final : public QProxyStyle {
public:
    struct Metrics {
        qreal cornerRadius;
        int fontSize;
        int horizontalPadding;
        int minimumHeight;
        qreal glowBlur;
        qreal hotGlowBlur;
        qreal glowOffset;
    };

    static constexpr int hoverAnimationMilliseconds = 150;

    explicit TavelinPrimaryButtonStyle(bool compact = false);

    // Gives `button` a primary style of its own, owned by the button.
    static TavelinPrimaryButtonStyle* apply(QPushButton* button, bool compact = false);

    bool compact() const { return compact_; }
    const Metrics& metrics() const;
    // Room kept around the bevel for the glow and the pressed offset.
    QMargins margins() const;
    // The label's font, from the widget's family.
    QFont labelFont(const QWidget* widget) const;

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
    const bool compact_;
};
