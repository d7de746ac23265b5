/*
 * Shows the switcher's state and sends the pointer's actions back to it. The controller owns the
 * items, selection and query; its signals lead to rebuildCards(), followSelection() or a plain
 * repaint. Cards don't change the view directly: hovering or clicking calls the controller, whose
 * signals then bring the change back here. The search line is painted by this widget itself, while
 * the cards are child widgets in a scroll area below it.
 */
#include "windows/ui/alt_tab_view.h"

#include "brand/symbols.h"
#include "windows/alt_tab_controller.h"
#include "windows/ui/alt_tab_style.h"
#include "windows/ui/window_card.h"
#include "windows/window_peek.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Compares position by position, so the same windows in another order count as different and lead
// to a rebuild.
bool sameIds(const QList<WindowCard*>& cards, const QList<WindowItem>& items)
{
    if (cards.size() != items.size())
        return false;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (cards[i]->item().id != items[i].id)
            return false;
    }
    return true;
}

} // namespace

// At least one column is kept, because columns_ is a divisor in the grid arithmetic.
AltTabView::AltTabView(AltTabController& controller, int columns, QSizeF cardSize, QWidget* parent)
    : QWidget(parent), controller_(controller), columns_(std::max(columns, 1)), cardSize_(cardSize)
{
    setAttribute(Qt::WA_TranslucentBackground);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid starts right under the search line, however few its rows.
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The grid keeps the fixed size rebuildCards() gives it instead of being stretched to the
    // viewport.
    scroll_->setWidgetResizable(false);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setFocusPolicy(Qt::NoFocus);
    // A slim bar, only while the grid is taller than the panel.
    scroll_->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 8px; margin: 2px 2px 2px 0; background: transparent; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 140); border-radius: 3px;"
        " min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));

    connect(&controller_, &AltTabController::itemsChanged, this, &AltTabView::rebuildCards);
    connect(&controller_, &AltTabController::selectedChanged, this, &AltTabView::followSelection);
    connect(&controller_, &AltTabController::queryChanged, this, [this] { update(); });
    // The signals tell only of later changes, so the items already there are taken up here.
    rebuildCards();
}

QString AltTabView::searchText() const
{
    // Unset means that no search is on; set but empty means that one has begun with nothing typed
    // yet.
    const std::optional<QString>& query = controller_.query();
    if (!query)
        return tr("S to search · W closes · M minimizes · Q quits");
    if (query->isEmpty())
        return tr("Type an app or window name…");
    return *query;
}

bool AltTabView::searchTextIsSecondary() const
{
    return !controller_.query() || controller_.query()->isEmpty();
}

// Kept apart from searchText() so that it can be painted in the secondary colour behind a query in
// the primary one.
QString AltTabView::noMatchText() const
{
    const std::optional<QString>& query = controller_.query();
    if (query && !query->isEmpty() && controller_.items().isEmpty())
        return tr("· no windows");
    return QString();
}

void AltTabView::rebuildCards()
{
    const QList<WindowItem>& items = controller_.items();
    // Keeping the widgets also keeps the card indexes captured below valid, since the order is
    // unchanged. With no items at the start this path is taken too, and grid_ stays null.
    if (sameIds(cards_, items)) {
        // Same cards, newer facts (a picture arrived): redraw in place.
        for (qsizetype i = 0; i < cards_.size(); ++i)
            cards_[i]->setItem(items[i]);
        followSelection();
        return;
    }
    if (grid_) {
        grid_->hide();
        scroll_->takeWidget();
        // Deleted later, not at once: this may run inside a signal of one of these cards, as when
        // its close button changes the items.
        grid_->deleteLater();
    }
    cards_.clear();
    auto* grid = new QWidget;
    const QSizeF card = WindowCard::cardSize(cardSize_);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const int index = int(i);
        auto* view =
            new WindowCard(items[i], index == controller_.selected(), cardSize_, true, grid);
        // Cards fill row by row. With 4 columns and cards of 200 x 150, index 5 is column 1, row
        // 1: x = 20 + 212 = 232, y = 162.
        view->move(int(sideMargin + (index % columns_) * (card.width() + gridSpacing)),
                   int((index / columns_) * (card.height() + gridSpacing)));
        connect(view, &WindowCard::hoverChanged, this, [this, view, index](bool hovering) {
            if (hovering) {
                controller_.setSelected(index);
                WindowPeek::shared().hoverBegan(view->item());
            } else {
                WindowPeek::shared().hoverEnded(view->item());
            }
        });
        // The controller gets a copy, so the item doesn't depend on the card while the commit
        // runs.
        connect(view, &WindowCard::clicked, this,
                [this, view] { controller_.commit(WindowItem(view->item())); });
        connect(view, &WindowCard::closeClicked, this, [this, index] {
            // closeSelected() works on the selection, so this card must be selected first.
            controller_.setSelected(index);
            controller_.closeSelected();
        });
        cards_.append(view);
    }
    // Rounded up: 9 items in 4 columns give (9 + 3) / 4 = 3 rows.
    const int rows = int((items.size() + columns_ - 1) / columns_);
    // A part-filled single row narrows the grid to its cards, and the scroll area's alignment then
    // centres it: 2 cards of width 200 give 40 + 400 + 12 = 452.
    const int used = int(std::min<qsizetype>(items.size(), columns_));
    grid->setFixedSize(
        int(2 * sideMargin + used * card.width() + std::max(used - 1, 0) * gridSpacing),
        int(rows * card.height() + std::max(rows - 1, 0) * gridSpacing + sideMargin));
    grid_ = grid;
    // The scroll area takes ownership here and turns the widget's background filling on, so
    // switching that off has to come afterwards.
    scroll_->setWidget(grid);
    // The panel's own ground shows through the grid.
    grid->setAutoFillBackground(false);
    // A widget given to a scroll area that is already visible stays hidden until it is shown.
    grid->show();
    // The new grid may be taller or shorter than the old one, which decides whether the bar is
    // needed.
    placeGrid();
    followSelection();
}

// Sets the flag on every card, so the earlier selection needs no tracking; an index outside the
// list leaves no card selected.
void AltTabView::followSelection()
{
    const int selected = controller_.selected();
    for (qsizetype i = 0; i < cards_.size(); ++i)
        cards_[i]->setSelected(i == selected);
    update();
}

void AltTabView::placeGrid()
{
    // Never negative, even while the widget is lower than the search line. At a height of 500
    // there are 464 left, so a grid 470 high needs the bar.
    const int below = std::max(0, height() - int(searchLineHeight));
    // The bar shows only when the grid is taller than the room under the search line.
    const bool scrolls = grid_ && grid_->height() > below;
    scroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll_->setGeometry(0, int(searchLineHeight), width(), below);
}

void AltTabView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeGrid();
}

void AltTabView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QPalette& colors = palette();
    const QRectF whole = QRectF(rect());
    QPainterPath ground;
    ground.addRoundedRect(whole, cornerRadius, cornerRadius);
    painter.fillPath(ground, AltTabStyle::regularMaterial(colors));

    // The search line: the magnifier, then the hint, placeholder or query.
    QFont lineFont = font();
    lineFont.setPixelSize(13);
    painter.setFont(lineFont);
    const QFontMetricsF metrics(lineFont);
    const double middle = searchLineHeight / 2;
    const QRectF glass(sideMargin, middle - 7, 14, 14);
    Symbols::paint(painter, glass, QStringLiteral("magnifyingglass"),
                   AltTabStyle::secondary(colors));
    // The text starts at 20 + 14 + 6 = 40; a width of 600 leaves it 600 - 20 - 40 = 540 before it
    // is elided.
    double x = glass.right() + 6;
    const double room = width() - sideMargin - x;
    const QString text = metrics.elidedText(searchText(), Qt::ElideRight, room);
    painter.setPen(searchTextIsSecondary() ? AltTabStyle::secondary(colors)
                                           : AltTabStyle::primary(colors));
    painter.drawText(QRectF(x, 0, room, searchLineHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
    // Measured on the elided text, so the note follows what is really drawn. A query that fills
    // the line leaves no room, and the note is dropped.
    x += metrics.horizontalAdvance(text) + 6;
    const QString note = noMatchText();
    if (!note.isEmpty() && x < width() - sideMargin) {
        painter.setPen(AltTabStyle::secondary(colors));
        painter.drawText(QRectF(x, 0, width() - sideMargin - x, searchLineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, note);
    }
}
