/*
 * Builds small labelled widgets and sets fonts and colours for them, with parents owning what is
 * built. The tile helpers serve painting code instead: paintTileFace() draws the box and
 * tileLabelFont() fits the label, sizing it through setPixels(). setPixels() and pixelsOf()
 * convert by the same screen resolution, so a size set by one reads back through the other.
 */
#include "brand/sidebar_parts.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace SidebarParts {

QColor secondaryInk(const QWidget* widget)
{
    return TavelinColors::secondary(widget->palette());
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(TextStyles::font(TextStyle::caption, label->font()));
    TavelinColors::inkSecondary(label);
    return label;
}

QWidget* section(const QString& title, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* heading = new QLabel(title.toUpper(), box);
    heading->setFont(BrandFonts::system(11, QFont::DemiBold, heading->font()));
    TavelinColors::inkSecondary(heading);
    column->addWidget(heading);
    return box;
}

QWidget* labelled(const QString& title, QWidget* content, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(caption(title, box));
    // The row takes `content` over from its former parent, so deleting the row deletes it too.
    content->setParent(box);
    column->addWidget(content);
    return box;
}

QLabel* valueText(QWidget* parent, const QWidget* inked)
{
    auto* text = new QLabel(parent);
    text->setFixedWidth(44);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setFont(BrandFonts::equalDigits(BrandFonts::system(11, QFont::Normal, text->font())));
    QPalette palette = text->palette();
    // The colour is read once, here, and stored in the label's own palette.
    palette.setColor(QPalette::WindowText, secondaryInk(inked ? inked : parent));
    text->setPalette(palette);
    return text;
}

void smallControl(QWidget* control)
{
    QFont font = control->font();
    font.setPointSizeF(font.pointSizeF() - 1);
    control->setFont(font);
}

void roundedField(QWidget* field)
{
    QColor ring = field->palette().color(QPalette::WindowText);
    ring.setAlphaF(0.15);
    // The field's class name serves as the selector, so the box is not applied to child widgets of
    // other classes.
    field->setStyleSheet(QStringLiteral("%1 { background: palette(base); border: 1px solid rgba(%2, %3, %4, %5); "
                                        "border-radius: 6px; }")
                             .arg(QString::fromLatin1(field->metaObject()->className()))
                             .arg(ring.red())
                             .arg(ring.green())
                             .arg(ring.blue())
                             .arg(ring.alpha()));
}

void paintTileFace(QPainter& painter, const QRectF& rect, bool chosen, const QColor& ink)
{
    // The inset is half the 1.5 outline, which keeps the stroke inside `rect`. Unchosen tiles use
    // it too, so choosing one does not change its size. The painter keeps the brush and pen set
    // here.
    const QRectF box = rect.adjusted(0.75, 0.75, -0.75, -0.75);
    QColor back = chosen ? Brand::accent() : ink;
    back.setAlphaF(chosen ? 0.22 : 0.06);
    painter.setBrush(back);
    painter.setPen(chosen ? QPen(Brand::accent(), 1.5) : Qt::NoPen);
    painter.drawRoundedRect(box, 7, 7);
}

QFont tileLabelFont(QFont font, const QString& text, double room, double lowest)
{
    font.setPixelSize(10);
    const double wide = QFontMetricsF(font).horizontalAdvance(text);
    // A text 80 wide in a room of 60 gives 0.75, so 7.5 pixels. With `lowest` at 0.7 and a room of
    // 40 it stops at 7 pixels, and the text may still be too wide.
    if (wide > room)
        setPixels(font, 10 * std::max(lowest, room / wide));
    return font;
}

void setPixels(QFont& font, double pixels)
{
    if (pixels == std::round(pixels)) {
        // QFont takes whole pixel sizes above zero only, hence the floor of 1.
        font.setPixelSize(std::max(1, int(pixels)));
        return;
    }
    // A size between whole pixels is given in points, at the screen's points to the pixel.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen 96 is assumed: 7.5 pixels then become 5.625 points.
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96;
    font.setPointSizeF(pixels * 72 / dpi);
}

double pixelsOf(const QFont& font)
{
    // pixelSize() is -1 for a font set in points, which is then converted back: 5.625 points at 96
    // give 7.5 pixels.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96;
    return font.pointSizeF() * dpi / 72;
}

} // namespace SidebarParts
