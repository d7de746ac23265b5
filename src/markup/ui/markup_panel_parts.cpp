#include "markup/ui/markup_panel_parts.h"

#include "brand/brand.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace MarkupPanelParts {

QLabel* heading(const QString& text, int pixels, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(pixels);
    label->setFont(font);
    return label;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    return label;
}

void paintBackdrop(QPainter& painter, const QRectF& rect, double radius, bool on, bool hovering,
                   const QColor& primary)
{
    QColor fill = Qt::transparent;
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
