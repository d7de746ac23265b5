/*
 * Lays out and paints a title, a centred grid of window cards and a Skip button, and turns a click
 * into one call of the pick callback. The constructor makes the children, then place() positions
 * them; each resize runs place() again, so no geometry is kept between runs. Card clicks and Skip
 * meet in choose(), which passes on the card's window or an empty optional. Painting covers just
 * the rounded ground, since the children draw themselves.
 */
#include "windows/ui/fill_suggest_view.h"

#include "windows/ui/alt_tab_style.h"
#include "windows/ui/window_card.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <cmath>

FillSuggestView::FillSuggestView(const QList<WindowItem>& items, SnapPanels::PickWindow pick,
                                 QWidget* parent)
    : QWidget(parent), pick_(std::move(pick))
{
    setAttribute(Qt::WA_TranslucentBackground);
    title_ = new QLabel(tr("Choose a window to fill this space"), this);
    QFont headline = title_->font();
    headline.setPointSizeF(13);
    headline.setBold(true);
    title_->setFont(headline);
    title_->setAlignment(Qt::AlignCenter);
    QPalette titleColors = title_->palette();
    titleColors.setColor(QPalette::WindowText, AltTabStyle::primary(palette()));
    title_->setPalette(titleColors);

    // What is left of a card for its picture once the padding on both sides, the header and the
    // spacing under the header are taken off.
    const QSizeF picture(cardSize.width() - 2 * WindowCard::padding,
                         cardSize.height() - (2 * WindowCard::padding + WindowCard::headerHeight +
                                              WindowCard::spacing));
    for (const WindowItem& item : items) {
        auto* card = new WindowCard(item, false, picture, false, this);
        // The lambda holds its own copy of the item, so it doesn't depend on the caller's list
        // after construction.
        connect(card, &WindowCard::clicked, this, [this, item] { choose(item); });
        cards_.append(card);
    }

    skip_ = new QPushButton(tr("Skip"), this);
    skip_->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(skip_, &QPushButton::clicked, this, [this] { choose(std::nullopt); });
    // Comes last because place() reads the size hints of the title and the Skip button.
    place();
}

int FillSuggestView::columns() const
{
    const double available = width() - 2 * (outerMargin + innerMargin);
    // One spacing is added to the width because n cards need only n - 1 gaps. At a width of 600,
    // 548 is available and 560 / 182 gives 3 columns. A view too narrow for one card still gets
    // one column, which keeps place() from dividing by zero.
    return std::max(1, int(std::floor((available + spacing) / (cardSize.width() + spacing))));
}

void FillSuggestView::place()
{
    const int count = int(cards_.size());
    // No more columns than cards, and at least one with no cards. Five cards in 3 columns make (5
    // + 2) / 3 = 2 rows, 232 high; no cards make 0 rows and a height of 0.
    const int columnCount = std::min(columns(), std::max(count, 1));
    const int rows = (count + columnCount - 1) / columnCount;
    const QSize skipSize = skip_->sizeHint();
    const int titleHeight = title_->sizeHint().height();
    const double gridHeight = rows * cardSize.height() + std::max(rows - 1, 0) * spacing;
    const double stack = titleHeight + spacing + gridHeight + spacing + skipSize.height();
    // The stack is centred vertically, but never starts above the margins; one too tall for the
    // view runs past the bottom instead.
    double y = std::max(outerMargin + innerMargin, (height() - stack) / 2);

    const double inner = width() - 2 * (outerMargin + innerMargin);
    title_->setGeometry(QRectF(outerMargin + innerMargin, y, inner, titleHeight).toRect());
    y += titleHeight + spacing;
    for (int index = 0; index < count; ++index) {
        const int row = index / columnCount;
        const int column = index % columnCount;
        // Each row centred, the last one too.
        const int inRow = std::min(columnCount, count - row * columnCount);
        // With five cards in 3 columns the last row holds 2 and is 352 wide, so in a width of 600
        // it starts at 124.
        const double rowWidth = inRow * cardSize.width() + (inRow - 1) * spacing;
        const double x = (width() - rowWidth) / 2 + column * (cardSize.width() + spacing);
        cards_[index]->setGeometry(
            QRectF(QPointF(x, y + row * (cardSize.height() + spacing)), cardSize).toRect());
    }
    y += gridHeight + spacing;
    skip_->setGeometry(QRectF(QPointF((width() - skipSize.width()) / 2.0, y), skipSize).toRect());
}

void FillSuggestView::resizeEvent(QResizeEvent*)
{
    place();
}

void FillSuggestView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ground =
        QRectF(rect()).adjusted(outerMargin, outerMargin, -outerMargin, -outerMargin);
    QPainterPath path;
    // Half a pixel inwards, so that the 1-wide edge line covers whole pixels instead of blurring
    // over two.
    path.addRoundedRect(ground.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(path, AltTabStyle::thinMaterial(palette()));
    painter.setPen(QPen(AltTabStyle::edge(palette()), 1));
    painter.drawPath(path);
}

void FillSuggestView::choose(const std::optional<WindowItem>& item)
{
    // The pick closes the panel that holds this view.
    const SnapPanels::PickWindow pick = pick_;
    pick(item);
}
