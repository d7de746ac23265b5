/*
 * Turns the hover card's model into widgets and sends the pointer's actions back to the card. A
 * change of the model either refreshes the pictures of a strip in place or rebuilds the contents;
 * a label has no child widgets and is painted by the view itself. Rows and tiles only emit
 * signals, which the view passes to the card together with the window's item. The window around
 * the view places it on the screen, cuts its outline and finds the item under a global point. The
 * card is held by reference, so it must outlive the view.
 */
#include "taskbar/ui/hover_card_view.h"

#include "brand/symbols.h"
#include "windows/ui/alt_tab_style.h"
#include "windows/ui/window_card.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The outline is rounded to whole pixels, since a mask either shows a pixel or hides it.
QRegion cardShape(const QSize& size, double radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

double cardRadius(HoverCardView::Layout layout)
{
    return layout == HoverCardView::Layout::label ? 8 : 12;
}

} // namespace

PreviewRow::PreviewRow(WindowItem item, QWidget* parent) : QWidget(parent), item_(std::move(item))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

// A title of nothing but line breaks becomes spaces, is trimmed to nothing and so gives way to the
// application's name.
QString PreviewRow::shownTitle() const
{
    const QString title = HoverCardView::printable(item_.title).trimmed();
    return title.isEmpty() ? item_.appName : title;
}

// In this class `height` is the row's constant of 30, which hides QWidget::height(). A row 200
// wide has its button at x 174 and y 7.
QRectF PreviewRow::closeButtonRect() const
{
    return {width() - 10.0 - 16, (height - 16) / 2.0, 16, 16};
}

QSize PreviewRow::sizeHint() const
{
    return {200, height};
}

void PreviewRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette colors = palette();
    if (hovering_) {
        QColor tint = AltTabStyle::primary(colors);
        tint.setAlphaF(0.1f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const QRectF icon(10, (height - 18) / 2.0, 18, 18);
    if (!item_.icon.isNull())
        painter.drawImage(icon, item_.icon);
    double right = width() - 10.0;
    if (hovering_)
        right = closeButtonRect().left() - 8;
    QFont font = this->font();
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(item_.isMinimized ? AltTabStyle::secondary(colors)
                                     : AltTabStyle::primary(colors));
    // In a row 200 wide the text starts at 36 and gets 150 points, or 126 while the close button
    // shows. The lower bound of 0 keeps a very narrow row from asking for a negative width.
    const QRectF text(icon.right() + 8, 0, std::max(0.0, right - 4 - icon.right() - 8), height);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(shownTitle(), Qt::ElideMiddle, text.width()));
    if (hovering_) {
        const QRectF button = closeButtonRect();
        // The close symbol at 10 points: its cross covers half its square.
        QRectF symbol(0, 0, 14, 14);
        symbol.moveCenter(button.center());
        Symbols::paint(painter, symbol, QStringLiteral("xmark"), AltTabStyle::primary(colors));
    }
}

void PreviewRow::enterEvent(QEnterEvent*)
{
    hovering_ = true;
    update();
    emit hoverChanged(true);
}

void PreviewRow::leaveEvent(QEvent*)
{
    hovering_ = false;
    update();
    emit hoverChanged(false);
}

// The help belongs to the close button alone, so elsewhere on the row an open tooltip is hidden.
// Its rectangle is handed over too, so that Qt takes the text away once the pointer leaves the
// button.
bool PreviewRow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (hovering_ && closeButtonRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), tr("Close window"), this,
                               closeButtonRect().toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void PreviewRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even if the pointer has left it, so
    // dragging off the row before letting go cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (hovering_ && closeButtonRect().contains(event->position()))
        emit closeClicked();
    else
        emit picked();
}

HoverCardView::HoverCardView(BarHoverCard& card, QWidget* parent) : QWidget(parent), card_(card)
{
    setAttribute(Qt::WA_Hover);
    // The first rebuild does not wait for a signal, so a view made after the model was filled
    // shows it at once.
    connect(&card_.model(), &PreviewModel::changed, this, &HoverCardView::modelChanged);
    rebuild();
}

// Characters are replaced one for one, so "A", a line break and "B" become "A B". The line and
// paragraph separators are not in the control category and need their own tests.
QString HoverCardView::printable(const QString& title)
{
    QString shown = title;
    for (QChar& each : shown)
        if (each.category() == QChar::Other_Control || each == QChar::LineSeparator ||
            each == QChar::ParagraphSeparator)
            each = QLatin1Char(' ');
    return shown;
}

// Empty unless a strip is built, as rebuild() makes either tiles or rows and never both; the order
// is the model's.
QList<WindowCard*> HoverCardView::tiles() const
{
    QList<WindowCard*> found;
    for (QWidget* item : items_)
        if (auto* tile = qobject_cast<WindowCard*>(item))
            found.append(tile);
    return found;
}

QList<PreviewRow*> HoverCardView::rows() const
{
    QList<PreviewRow*> found;
    for (QWidget* item : items_)
        if (auto* row = qobject_cast<PreviewRow*>(item))
            found.append(row);
    return found;
}

// Compares what the model wants with what was last built. Only a strip with the same ids in the
// same order is kept; a list is rebuilt on each change, as its rows have no way to take a new
// item.
void HoverCardView::modelChanged()
{
    const PreviewModel& model = card_.model();
    const Layout wanted =
        model.label() ? Layout::label : (model.asList() ? Layout::list : Layout::strip);
    QList<QString> ids;
    for (const WindowItem& item : model.items())
        ids.append(item.id);
    // New pictures for the same windows: the tiles stay (and keep their hover).
    if (wanted == layout_ && ids == builtIDs_ && wanted == Layout::strip) {
        const QList<WindowCard*> cards = tiles();
        for (int i = 0; i < cards.size() && i < model.items().size(); ++i) {
            // Works on a copy, so the cleaned title reaches the tile while the model keeps the
            // real one.
            WindowItem item = model.items().at(i);
            item.title = printable(item.title);
            cards.at(i)->setItem(item);
        }
        return;
    }
    rebuild();
}

void HoverCardView::hoverItem(const WindowItem& item, bool on)
{
    card_.setHoveredItem(item, on);
}

// Deleting the scroll area or the strip deletes the rows or tiles inside it and clears the guarded
// pointer. Afterwards one of the two pointers is set, or neither for a label.
void HoverCardView::rebuild()
{
    const PreviewModel& model = card_.model();
    layout_ = model.label() ? Layout::label : (model.asList() ? Layout::list : Layout::strip);
    builtIDs_.clear();
    // These plain pointers are dropped before their widgets are deleted, so the list never holds a
    // dead one.
    items_.clear();
    delete scroll_.data();
    delete strip_.data();
    if (layout_ == Layout::label) {
        update();
        return;
    }
    QWidget* holder = nullptr;
    QBoxLayout* box = nullptr;
    if (layout_ == Layout::list) {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        holder = new QWidget;
        holder->setAutoFillBackground(false);
        box = new QVBoxLayout(holder);
        box->setContentsMargins(8, 8, 8, 8);
        box->setSpacing(0);
        scroll->setWidget(holder);
        scroll_ = scroll;
    } else {
        holder = new QWidget(this);
        box = new QHBoxLayout(holder);
        box->setContentsMargins(12, 12, 12, 12);
        box->setSpacing(8);
        strip_ = holder;
    }
    // The handlers below capture their own copy of the item, so they do not depend on the model's
    // list staying as it is. That copy has the title as the model gave it; only the shown one is
    // cleaned.
    for (const WindowItem& each : model.items()) {
        builtIDs_.append(each.id);
        QWidget* widget = nullptr;
        if (layout_ == Layout::list) {
            auto* row = new PreviewRow(each, holder);
            connect(row, &PreviewRow::picked, this, [this, each] { card_.pick(each); });
            connect(row, &PreviewRow::closeClicked, this, [this, each] { card_.close(each); });
            connect(row, &PreviewRow::hoverChanged, this,
                    [this, each](bool on) { hoverItem(each, on); });
            widget = row;
        } else {
            WindowItem shown = each;
            shown.title = printable(shown.title);
            auto* tile = new WindowCard(shown, false, model.card(), true, holder);
            connect(tile, &WindowCard::clicked, this, [this, each] { card_.pick(each); });
            connect(tile, &WindowCard::closeClicked, this, [this, each] { card_.close(each); });
            connect(tile, &WindowCard::hoverChanged, this,
                    [this, each](bool on) { hoverItem(each, on); });
            widget = tile;
        }
        box->addWidget(widget);
        items_.append(widget);
    }
    if (layout_ == Layout::list)
        box->addStretch(1);
    else
        box->addStretch(1);
    // Placed before being shown, so the contents appear at their full size. The explicit show is
    // needed because Qt leaves a child added to a visible parent hidden.
    place();
    if (scroll_)
        scroll_->show();
    if (strip_)
        strip_->show();
    update();
}

void HoverCardView::place()
{
    if (scroll_)
        scroll_->setGeometry(rect());
    if (strip_)
        strip_->setGeometry(rect());
}

void HoverCardView::resizeEvent(QResizeEvent*)
{
    place();
}

// A label does not count as having the pointer inside; only a list or a strip tells the card.
void HoverCardView::enterEvent(QEnterEvent*)
{
    if (layout_ != Layout::label)
        card_.setMouseInside(true);
}

void HoverCardView::leaveEvent(QEvent*)
{
    if (layout_ != Layout::label)
        card_.setMouseInside(false);
}

void HoverCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette colors = palette();
    const double radius = cardRadius(layout_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AltTabStyle::regularMaterial(colors));
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const std::optional<PreviewModel::Label>& label = card_.model().label();
    // The layout is what was last built and the label is what the model holds now, so both are
    // tested before the label is read.
    if (layout_ != Layout::label || !label)
        return;
    QFont title = font();
    title.setPixelSize(12);
    title.setWeight(QFont::DemiBold);
    QFont detail = font();
    detail.setPixelSize(11);
    const QFontMetricsF titleMetrics(title);
    const QFontMetricsF detailMetrics(detail);
    // The two lines and the gap of 2 are centred as one block: with line heights of 15 and 13 in a
    // view 50 high, the block is 30, the title starts at 10 and the detail at 27.
    const double lines = titleMetrics.height() + 2 + detailMetrics.height();
    const double top = (height() - lines) / 2;
    const double width = std::max(0.0, this->width() - 24.0);
    painter.setFont(title);
    painter.setPen(AltTabStyle::primary(colors));
    painter.drawText(QRectF(12, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(printable(label->title), Qt::ElideRight, width));
    painter.setFont(detail);
    painter.setPen(AltTabStyle::secondary(colors));
    painter.drawText(QRectF(12, top + titleMetrics.height() + 2, width, detailMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     detailMetrics.elidedText(label->detail, Qt::ElideRight, width));
}

// Kept from the window manager like the peek's window, so that it can stand above it.
HoverCardWindow::HoverCardWindow(BarHoverCard& card)
    : KeyablePanel(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint),
      view_(new HoverCardView(card, this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("tavelin-hover-card"));
    // The window peek shows under the card that drives it.
    setProperty("tavelinAbovePeek", true);
    // Without margins the view covers the whole window, so the mask cut from the window's size
    // fits the shape the view paints.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

void HoverCardWindow::showAt(const QRectF& frame)
{
    // Rounds outwards to whole pixels: a left edge of 10.5 and a width of 100.2 become 10 and 101.
    setGeometry(frame.toAlignedRect());
    // Cut here as well as on a resize: going from a label to a list changes the radius from 8 to
    // 12, and with an unchanged size no resize event would come. It follows the geometry because
    // it reads the new size.
    setMask(cardShape(size(), cardRadius(view_->layout())));
    show();
    raise();
}

// Leaves visibility and stacking alone. A new size cuts the mask again through the resize event,
// and a plain move needs no new mask.
void HoverCardWindow::setFrame(const QRectF& frame)
{
    setGeometry(frame.toAlignedRect());
}

// Takes a point in global coordinates. A gap between items, the margins, a label or a hidden
// window give no id.
std::optional<QString> HoverCardWindow::itemAt(QPointF point) const
{
    const QPoint global = point.toPoint();
    // Only the part of a row that shows counts: a list scrolls inside the card.
    const auto under = [&](const QWidget* item) {
        return item->isVisible() && item->visibleRegion().contains(item->mapFromGlobal(global));
    };
    for (const WindowCard* tile : view_->tiles())
        if (under(tile))
            return tile->item().id;
    for (const PreviewRow* row : view_->rows())
        if (under(row))
            return row->item().id;
    return std::nullopt;
}

void HoverCardWindow::resizeEvent(QResizeEvent*)
{
    // The mask keeps its old size by itself, so a window that grew would stay cut to its former
    // outline.
    setMask(cardShape(size(), cardRadius(view_->layout())));
}
