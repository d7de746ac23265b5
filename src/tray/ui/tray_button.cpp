/*
 * Measures and paints a button made of a centred row of symbols, with a highlight while the
 * pointer is over it. sizeHint() and paintEvent() use the same constants, so the row fits the
 * width asked for. New symbols can change that width, while colour and hover only repaint.
 */
#include "tray/ui/tray_button.h"

#include "brand/symbols.h"

#include <QPainter>

namespace {

constexpr double traySymbolSide = 16; // a 13-point symbol with its own margin
constexpr double traySymbolGap = 6;
constexpr double trayButtonPadding = 8;
constexpr int trayButtonHeight = 40;

} // namespace

TrayButton::TrayButton(const QString& help, const QStringList& symbols, QWidget* parent)
    : QAbstractButton(parent), symbols_(symbols)
{
    setToolTip(help);
    setAccessibleName(help);
}

void TrayButton::setSymbols(const QStringList& symbols)
{
    // TrayView sets the symbols at each refresh, mostly unchanged; stopping here spares the parent
    // a new layout every time.
    if (symbols == symbols_)
        return;
    symbols_ = symbols;
    updateGeometry();
    update();
}

void TrayButton::setContentColor(const QColor& color)
{
    content_ = color;
    update();
}

QSize TrayButton::sizeHint() const
{
    const qsizetype count = symbols_.size();
    // Three symbols take 48 and two gaps 12, so the button is 76 wide with its padding. With no
    // symbols, max() keeps the gap from going negative and 16 remains.
    const double row = count * traySymbolSide + std::max<qsizetype>(count - 1, 0) * traySymbolGap;
    return {int(std::ceil(row + 2 * trayButtonPadding)), trayButtonHeight};
}

void TrayButton::paintHover(QPainter& painter, const QRectF& area, const QColor& content)
{
    QColor highlight = content;
    highlight.setAlphaF(0.12f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlight);
    painter.drawRoundedRect(area, 6, 6);
}

void TrayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovering_)
        TrayButton::paintHover(painter, QRectF(rect()), content_);
    // The hint less its padding is the row's width: in a button of 76 the row starts at 8, in one
    // of 100 at 20.
    double x = (width() - (sizeHint().width() - 2 * trayButtonPadding)) / 2;
    const double top = (height() - traySymbolSide) / 2;
    for (const QString& symbol : symbols_) {
        Symbols::paint(painter, QRectF(x, top, traySymbolSide, traySymbolSide), symbol, content_);
        x += traySymbolSide + traySymbolGap;
    }
}

void TrayButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TrayButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
