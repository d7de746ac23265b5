/*
 * Draws toolbar and option buttons from named symbols and turns mouse events on the toolbar ones
 * into a click, a menu or a drag. A press first looks for a popup menu, then goes to
 * QAbstractButton and may start the hold timer; moving far enough hands over to the drag starter,
 * and the release decides whether a click follows. Hold and drag both call setDown(false), so that
 * the base class no longer sees a pressed button to click. The painting and sizeHint() share the
 * same measures and have to change together.
 */
#include "markup/ui/markup_tool_label.h"

#include "brand/brand.h"
#include "brand/symbols.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace MarkupSymbol {

void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color)
{
    Symbols::paint(painter, rect, name, color);
}

// With a side of 16 the pixmap has 32 by 32 pixels, and the ratio of 2 lets the painter still work
// in 16 points.
QPixmap pixmap(const QString& name, int side, const QColor& color)
{
    QPixmap drawn(side * 2, side * 2);
    drawn.setDevicePixelRatio(2);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(0, 0, side, side), name, color);
    painter.end();
    return drawn;
}

QIcon icon(const QString& name, const QColor& color)
{
    return QIcon(pixmap(name, 16, color));
}

} // namespace MarkupSymbol

namespace {

constexpr int toolSymbolSize = 15;
constexpr int toolSymbolFrame = 20;
constexpr int toolChevronSize = 7;
constexpr int toolCaptionSize = 10;

QFont toolCaptionFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(toolCaptionSize);
    return font;
}

QColor primaryTextColour(const QWidget& widget)
{
    return widget.palette().color(QPalette::WindowText);
}

void paintToolBackground(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    if (colour.alpha() == 0)
        return;
    QPainterPath path;
    path.addRoundedRect(rect, 5, 5);
    painter.fillPath(path, colour);
}

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

} // namespace

MarkupToolLabel::MarkupToolLabel(const QString& symbol, const QString& text, bool menu,
                                 QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_menu(menu)
{
    setText(text);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(holdMilliseconds);
    // Runs 500 ms after the press if the release has not stopped it. A drag may have lifted the
    // button in the meantime, hence the isDown() check. m_held must be set here so that the later
    // release is swallowed rather than passed on.
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        if (!isDown() || !m_hold)
            return;
        m_held = true;
        setDown(false);
        showMenu(m_hold);
    });
}

void MarkupToolLabel::setSymbol(const QString& symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    update();
}

// Hiding the caption changes sizeHint(), so the layout is told as well; a new symbol or highlight
// needs just a repaint.
void MarkupToolLabel::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    updateGeometry();
    update();
}

void MarkupToolLabel::setHighlighted(bool on)
{
    if (m_highlighted == on)
        return;
    m_highlighted = on;
    update();
}

// The chevron adds 1 + 7 + 2 to the 20 of the symbol frame. A compact label with a menu is thus
// max(30, 28) + 4 = 34 wide and 20 + 6 = 26 high; with a short caption the width is 40 + 4 = 44.
QSize MarkupToolLabel::sizeHint() const
{
    int symbolWidth = toolSymbolFrame;
    if (m_menu)
        symbolWidth += 1 + toolChevronSize + 2;
    int width = symbolWidth;
    int height = toolSymbolFrame;
    if (!m_compact) {
        const QFontMetrics metrics(toolCaptionFont(font()));
        width = qMax(width, metrics.horizontalAdvance(text()));
        height += 2 + metrics.height();
    }
    width = qMax(width, m_compact ? 28 : 40);
    return {width + 4, height + 6};
}

void MarkupToolLabel::showMenu(QMenu* menu)
{
    if (!menu)
        return;
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void MarkupToolLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.35);
    const QRectF area = rect();
    if (m_highlighted)
        paintToolBackground(painter, area, withOpacity(Brand::accent(), 0.3));
    else if (m_hovering && isEnabled())
        paintToolBackground(painter, area, withOpacity(primaryTextColour(*this), 0.1));
    const QColor ink = primaryTextColour(*this);
    const int symbolRowWidth = toolSymbolFrame + (m_menu ? 1 + toolChevronSize : 0);
    const double left = (width() - symbolRowWidth) / 2.0;
    const double top = 3;
    const QRectF symbolRect(left + (toolSymbolFrame - toolSymbolSize) / 2.0,
                            top + (toolSymbolFrame - toolSymbolSize) / 2.0, toolSymbolSize,
                            toolSymbolSize);
    MarkupSymbol::paint(painter, symbolRect, m_symbol, ink);
    if (m_menu) {
        const QRectF chevron(left + toolSymbolFrame + 1, top + (toolSymbolFrame - 7) / 2.0,
                             toolChevronSize, toolChevronSize);
        MarkupSymbol::paint(painter, chevron, QStringLiteral("chevron.down"), ink);
    }
    if (!m_compact) {
        painter.setFont(toolCaptionFont(font()));
        painter.setPen(ink);
        // The height left is height() - 28, which at the height of sizeHint() is one line of the
        // caption font.
        painter.drawText(QRectF(0, top + toolSymbolFrame + 2, width(),
                                height() - top - toolSymbolFrame - 2 - 3),
                         Qt::AlignHCenter | Qt::AlignTop, text());
    }
}

void MarkupToolLabel::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MarkupToolLabel::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MarkupToolLabel::mousePressEvent(QMouseEvent* event)
{
    m_held = false;
    m_pressedAt = event->position().toPoint();
    // The popup opens on the press and the base class is skipped, so no clicked signal follows. A
    // deleted menu has turned m_popup null, and the press is then handled as an ordinary one.
    if (event->button() == Qt::LeftButton && m_popup) {
        showMenu(m_popup);
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && m_hold)
        m_holdTimer.start();
}

void MarkupToolLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragStarter && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressedAt).manhattanLength()
               >= QApplication::startDragDistance()) {
        // Lifted before the drag starts, so neither the release nor the hold timer acts on this
        // press.
        setDown(false);
        m_dragStarter();
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

void MarkupToolLabel::mouseReleaseEvent(QMouseEvent* event)
{
    m_holdTimer.stop();
    if (m_held) {
        m_held = false;
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void MarkupToolLabel::changeEvent(QEvent* event)
{
    // Hover left from before the disabling would otherwise show again once the button is enabled.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_hovering = false;
    // The caption is drawn in a font derived from the widget's, so its width may have changed.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

MarkupAlignButton::MarkupAlignButton(const QString& symbol, const QString& help, QWidget* parent)
    : MarkupHoverButton(parent), m_symbol(symbol)
{
    // The tooltip doubles as the key by which the option rows find a button, so it has to stay the
    // help text given here.
    setToolTip(help);
    setAccessibleName(help);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MarkupAlignButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, 26, 26);
    // The backdrop comes first so that the symbol lies on it; taking 6.5 off each side leaves a
    // 13-point symbol.
    paintBackdrop(painter, 5);
    MarkupSymbol::paint(painter, square.adjusted(6.5, 6.5, -6.5, -6.5), m_symbol,
                        primaryTextColour(*this));
}

