/*
 * Builds the headings, captions and picker segments that panels share, and draws the tinted
 * backdrop of hover buttons. MarkupHoverButton keeps two flags, one set through setOn and one by
 * the pointer entering and leaving, and asks for a repaint when they change. A subclass's
 * paintEvent calls the member paintBackdrop first, which passes both flags and the palette's text
 * colour to the shared drawing function.
 */
#include "markup/ui/markup_panel_parts.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace MarkupPanelParts {

QLabel* heading(const QString& text, int pixels, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    // Set in pixels, which replaces whatever point size the label's font came with.
    font.setPixelSize(pixels);
    label->setFont(font);
    return label;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(BrandFonts::caption(label->font()));
    TavelinColors::inkSecondary(label);
    label->setWordWrap(true);
    return label;
}

QToolButton* segment(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

void paintBackdrop(QPainter& painter, const QRectF& rect, double radius, bool on, bool hovering,
                   const QColor& primary)
{
    QColor fill = Qt::transparent;
    // On wins over hover, so a button in both states gets the accent tint alone.
    if (on) {
        fill = Brand::accent();
        fill.setAlphaF(0.3);
    } else if (hovering) {
        fill = primary;
        fill.setAlphaF(0.1);
    }
    if (fill.alpha() == 0)
        return;
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, fill);
}

} // namespace MarkupPanelParts

void MarkupHoverButton::setOn(bool on)
{
    if (on_ == on)
        return;
    on_ = on;
    update();
}

void MarkupHoverButton::paintBackdrop(QPainter& painter, double radius) const
{
    // Qualified because inside the class the plain name finds this member, not the namespace
    // function.
    MarkupPanelParts::paintBackdrop(painter, QRectF(rect()), radius, on_, hovering_,
                                    palette().color(QPalette::WindowText));
}

void MarkupHoverButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MarkupHoverButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
