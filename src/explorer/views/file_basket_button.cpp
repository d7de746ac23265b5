/*
 * Shows the number of basket entries, collects dropped files and toggles the popover. The open
 * state is not stored but read from the popover's visibility, and paintEvent reads that, the drag
 * flag and the basket afresh each time. So whatever changes one of them only has to request a
 * repaint. Dropped files go straight into the basket, whose itemsChanged signal then refreshes the
 * badge.
 */
#include "explorer/views/file_basket_button.h"

#include "explorer/views/file_basket_popover.h"
#include "explorer/views/hover_button.h"
#include "explorer/views/view_symbols.h"
#include "explorer/window/file_basket.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>

#include <algorithm>
#include <cmath>

FileBasketButton::FileBasketButton(WindowState& state, FileBasket& basket, QWidget* parent)
    : QToolButton(parent), state_(state), basket_(basket)
{
    setObjectName(QStringLiteral("fileBasketButton"));
    setFixedSize(frame);
    setAcceptDrops(true);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse() fill in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(tr("File Basket: drop files here to collect them"));
    setAccessibleName(tr("File Basket"));
    connect(this, &QToolButton::clicked, this, [this] { setOpen(!isOpen()); });
    connect(&basket_, &FileBasket::itemsChanged, this, qOverload<>(&QWidget::update));
}

FileBasketButton::~FileBasketButton()
{
    // Runs while the button is still whole. The QPointer is null once the popover has deleted
    // itself, and deleting null does nothing.
    delete popover_;
}

QString FileBasketButton::badgeText(qsizetype count)
{
    return count > 0 ? QString::number(count) : QString();
}

QRectF FileBasketButton::badgeRect(const QString& text) const
{
    QFont font = this->font();
    font.setBold(true);
    font.setPointSizeF(9);
    // A number 5 wide would give 13 and is raised to 15; one 20 wide gives 28.
    const qreal width = std::max<qreal>(15, QFontMetricsF(font).horizontalAdvance(text) + 8);
    // At the top trailing corner, as far out as the button's own square lets it go.
    return {qreal(this->width()) - width, 0, width, 15};
}

void FileBasketButton::setOpen(bool open)
{
    // A closed popover may still await its deferred deletion, so the test is on visibility, not on
    // the pointer.
    if (open == isOpen())
        return;
    if (!open) {
        popover_->close();
        update();
        return;
    }
    popover_ = new FileBasketPopover(
        state_, [this] { setOpen(false); }, basket_, this);
    popover_->setAttribute(Qt::WA_DeleteOnClose);
    popover_->showBelow(this);
    update();
    // The popover can also close without setOpen, by a click elsewhere. This repaint then removes
    // the open-state fill.
    connect(popover_, &QObject::destroyed, this, qOverload<>(&QWidget::update));
}

void FileBasketButton::setTargeted(bool targeted)
{
    if (targeted_ == targeted)
        return;
    targeted_ = targeted;
    update();
}

void FileBasketButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 5, 5);
    // The drag fill takes the place of the hover and pressed fill; they are not laid over each
    // other.
    if (targeted_) {
        QColor fill = accent;
        fill.setAlphaF(0.25f);
        painter.fillPath(shape, fill);
    } else if (const qreal opacity =
                   HoverButton::fillOpacity(isDown() || isOpen(), underMouse(), isEnabled());
               opacity > 0) {
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(float(opacity));
        painter.fillPath(shape, fill);
    }
    const qreal side = 15 * 1.1;
    const QRectF tray(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2),
                      QSizeF(side, side));
    ViewSymbols::paint(painter, tray, QStringLiteral("tray.and.arrow.down"),
                       palette().color(QPalette::WindowText));

    const QString badge = badgeText(basket_.items().size());
    if (badge.isEmpty())
        return;
    const QRectF box = badgeRect(badge);
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, accent);
    // Must match the font in badgeRect, or the number no longer fits the measured capsule.
    QFont font = this->font();
    font.setBold(true);
    font.setPointSizeF(9);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, badge);
}

void FileBasketButton::dragEnterEvent(QDragEnterEvent* event)
{
    if (FileBasketPopover::droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setTargeted(true);
}

void FileBasketButton::dragLeaveEvent(QDragLeaveEvent* event)
{
    setTargeted(false);
    QToolButton::dragLeaveEvent(event);
}

void FileBasketButton::dropEvent(QDropEvent* event)
{
    // A drop ends the drag without a leave event, so the flag is cleared here, before the early
    // return.
    setTargeted(false);
    const QStringList files = FileBasketPopover::droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    basket_.add(files);
    event->acceptProposedAction();
}
