#include "brand/tavelin_colors.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace TavelinColors {

bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor accentText(const QPalette& palette)
{
    return accentText(isDark(palette));
}

QColor accentText(bool dark)
{
    static const QColor light = QColor::fromRgbF(0.45f, 0.30f, 0.98f);
    static const QColor darkText = QColor(167, 144, 255);
    return dark ? darkText : light;
}

QColor secondary(QColor ink)
{
    ink.setAlphaF(ink.alphaF() * secondaryOpacity);
    return ink;
}

QColor tertiary(QColor ink)
{
    ink.setAlphaF(ink.alphaF() * tertiaryOpacity);
    return ink;
}

QColor secondary(const QPalette& palette, QPalette::ColorRole role)
{
    return secondary(palette.color(role));
}

QColor tertiary(const QPalette& palette, QPalette::ColorRole role)
{
    return tertiary(palette.color(role));
}

namespace {

// The secondary colour over the text colour the widget would have without its own: its
// parent's, or the application's for a window.
void applySecondary(QWidget* widget)
{
    const QPalette inherited = widget->parentWidget() ? widget->parentWidget()->palette() : QApplication::palette();
    const QColor wanted = secondary(inherited);
    if (widget->palette().color(QPalette::WindowText) == wanted)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, wanted);
    widget->setPalette(palette);
}

// Keeps the secondary text of the widgets it watches in step with the appearance: a palette
// that changes around a widget reaches it as a palette change (or a new parent).
class SecondaryInk final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::PaletteChange || type == QEvent::ParentChange)
            applySecondary(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void inkSecondary(QWidget* widget)
{
    static auto* const keeper = new SecondaryInk(QCoreApplication::instance());
    applySecondary(widget);
    widget->installEventFilter(keeper);
}

} // namespace TavelinColors
