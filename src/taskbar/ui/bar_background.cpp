/*
 * Paints a bar as layers clipped to one rounded shape: an opaque desktop colour if the window
 * cannot blend, the look's base tone, then a tint, a gradient or a white veil. The edge line comes
 * last, with the clip off. The painter's state is saved first and restored at the end, so the
 * caller's pen, clip and opacity come back unchanged.
 */
#include "taskbar/ui/bar_background.h"

#include "settings/bar_prefs.h"
#include "taskbar/bar_looks.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Tones in place of the platform's materials: the dark heads-up material behind the colour
// looks, the light popover material behind dockGlass, a thin light material behind the clear
// looks.
QColor baseMaterial(TaskbarLook look)
{
    switch (look) {
    case TaskbarLook::glass:
    case TaskbarLook::color:
    case TaskbarLook::gradient:
        return QColor(30, 30, 34, 205);
    case TaskbarLook::dockGlass:
        return QColor(232, 232, 236, 200);
    case TaskbarLook::clearGlass:
    case TaskbarLook::macGlass:
        return QColor(210, 212, 218, 110);
    }
    // A value without a case above gets the dark tone.
    return QColor(30, 30, 34, 205);
}

} // namespace

void paintBarBackground(QPainter& painter, const QRectF& rect, const BarPrefs& prefs,
                        double cornerRadius, bool translucent, const QColor& desktop)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter.setClipPath(shape);
    painter.setPen(Qt::NoPen);
    // The desktop colour's own alpha is left out, so this layer is fully opaque under the
    // translucent base.
    if (!translucent)
        painter.fillRect(rect, QColor(desktop.red(), desktop.green(), desktop.blue()));
    painter.fillRect(rect, baseMaterial(prefs.look));

    const double intensity = BarLooks::intensity(prefs);
    switch (prefs.look) {
    case TaskbarLook::color:
        // The opacity multiplies the colour's alpha; it goes back to 1 so that the edge line below
        // keeps its own strength.
        painter.setOpacity(intensity);
        painter.fillRect(rect, BarLooks::color(prefs.lookColor));
        painter.setOpacity(1);
        break;
    case TaskbarLook::gradient: {
        QLinearGradient gradient(rect.topLeft(), rect.topRight());
        gradient.setColorAt(0, BarLooks::color(prefs.lookColor));
        gradient.setColorAt(1, BarLooks::color(prefs.lookColorEnd));
        painter.setOpacity(intensity);
        painter.fillRect(rect, gradient);
        painter.setOpacity(1);
        break;
    }
    default: {
        QColor veil(Qt::white);
        veil.setAlphaF(float(BarLooks::veil(prefs)));
        painter.fillRect(rect, veil);
        break;
    }
    }
    painter.setClipping(false);
    if (cornerRadius == 0) {
        painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1),
                         QColor(255, 255, 255, 31));
    } else {
        QPen border(QColor(255, 255, 255, 46), 1);
        border.setCapStyle(Qt::FlatCap);
        border.setJoinStyle(Qt::MiterJoin);
        border.setMiterLimit(10);
        painter.setPen(border);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    }
    painter.restore();
}
