/*
 * A frameless translucent window that draws its own rounded background and holds one content
 * widget in a layout without margins. It acts on nothing itself: Escape and the loss of activation
 * leave as signals, and its owner decides what to close. `takesFocus` is fixed at construction and
 * settles the window flags as well as the way `present` shows it.
 */
#include "tray/ui/flyout_panel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr double flyoutCornerRadius = 12;

Qt::WindowFlags flyoutFlags(bool takesFocus)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (!takesFocus)
        flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}

} // namespace

FlyoutPanel::FlyoutPanel(bool takesFocus, QWidget* parent)
    : KeyablePanel(flyoutFlags(takesFocus), parent), takesFocus_(takesFocus)
{
    // Lets the desktop show through the fill and outside the rounded corners.
    setAttribute(Qt::WA_TranslucentBackground);
    // Covers `close()` only; whoever merely hides the panel must delete it too.
    setAttribute(Qt::WA_DeleteOnClose);
    if (!takesFocus)
        setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void FlyoutPanel::setContent(QWidget* content)
{
    // The old content is destroyed at once, so this must not be called from one of its handlers or
    // with the widget already held.
    delete content_;
    content_ = content;
    if (content_)
        layout()->addWidget(content_);
}

void FlyoutPanel::present()
{
    if (takesFocus_) {
        makeKeyAndOrderFront();
    } else {
        show();
        raise();
    }
}

void FlyoutPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.82f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(bounds, flyoutCornerRadius, flyoutCornerRadius);
    QColor stroke = palette().color(QPalette::WindowText);
    stroke.setAlphaF(0.08f);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(Qt::NoBrush);
    // A 1-wide pen straddles its path, so the path lies half a pixel inside to keep the stroke
    // within the panel; the radius shrinks by the same half to stay concentric with the fill.
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), flyoutCornerRadius - 0.5,
                            flyoutCornerRadius - 0.5);
}

void FlyoutPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit escapePressed();
        return;
    }
    KeyablePanel::keyPressEvent(event);
}

void FlyoutPanel::changeEvent(QEvent* event)
{
    KeyablePanel::changeEvent(event);
    // The event comes for gaining activation as well as for losing it.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        emit deactivated();
}

void FlyoutPanel::resizeEvent(QResizeEvent* event)
{
    KeyablePanel::resizeEvent(event);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Without a compositing manager X11 draws translucency black: the corners are cut.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), flyoutCornerRadius, flyoutCornerRadius);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
}
