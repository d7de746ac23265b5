/*
 * Builds the layout picker's rows and keeps them in step with the store. The LayoutPickerView
 * constructor makes the fixed parts once and then calls fill(), which runs again at each change of
 * the store, shows or hides the optional parts and rebuilds the named rows. Clicks and Escape go
 * through closeThen(), which closes first and then runs the chosen restore, if there is one. A
 * LayoutPickerRow works out its height from its width, so that long titles wrap inside the
 * scrolling list.
 */
#include "windows/ui/layout_picker_view.h"

#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/text_styles.h"
#include "windows/layout_picker.h"
#include "windows/ui/alt_tab_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QFont headlineFont(const QFont& font)
{
    return BrandFonts::headline(font);
}

QFont calloutFont(const QFont& font)
{
    return TextStyles::font(TextStyle::callout, BrandFonts::system(13, QFont::Normal, font));
}

// Sets the text colour for both label and button roles on a copy of the widget's palette, leaving
// its other colours as they were.
void paintText(QWidget& widget, const QColor& color)
{
    QPalette colors = widget.palette();
    colors.setColor(QPalette::WindowText, color);
    colors.setColor(QPalette::ButtonText, color);
    widget.setPalette(colors);
}

} // namespace

LayoutPickerRow::LayoutPickerRow(const QString& title, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol)
{
    setText(title);
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Tells the layout to ask heightForWidth(); the fixed vertical policy then holds the row to
    // the height it gets.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The width is that of the title on one line plus 36 for the paddings, the symbol and its spacing.
// A title 200 wide asks for 236; a row laid out at only 150 keeps that width in its hint but gives
// the height of the wrapped title.
QSize LayoutPickerRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int line = std::max(metrics.height(), symbolSide);
    const int width =
        2 * horizontalPadding + symbolSide + symbolSpacing + metrics.horizontalAdvance(text());
    // Once laid out, as high as its title wraps at the width it was given.
    if (this->width() > 0 && this->width() < width)
        return {width, heightForWidth(this->width())};
    return {width, 2 * verticalPadding + line};
}

void LayoutPickerRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // The hint depends on the row's width, so a new width must make the layout ask again. A change
    // of height alone is left out, as it doesn't alter the hint and would only cause another
    // layout pass.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

bool LayoutPickerRow::hasHeightForWidth() const
{
    return true;
}

int LayoutPickerRow::heightForWidth(int width) const
{
    // A long title wraps onto further lines.
    const int titleWidth =
        std::max(1, width - 2 * horizontalPadding - symbolSide - symbolSpacing);
    // The rectangle is made far taller than a title needs, so that only the width limits the
    // wrapping. At a row width of 150 the title has 114; if it wraps to a height of 34, the row is
    // 44 high.
    const QRect title = QFontMetrics(font()).boundingRect(QRect(0, 0, titleWidth, 1 << 20),
                                                          Qt::TextWordWrap, text());
    return 2 * verticalPadding + std::max(title.height(), symbolSide);
}

void LayoutPickerRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A plain button: no ground of its own; its label dims while it is held down.
    QColor primary = AltTabStyle::primary(palette());
    if (isDown())
        primary.setAlphaF(primary.alphaF() * 0.5);
    const QRectF inner = QRectF(rect()).adjusted(horizontalPadding, verticalPadding,
                                                 -horizontalPadding, -verticalPadding);
    // Centred on the whole height, so beside a wrapped title the symbol stands at the middle, not
    // at the first line.
    const QRectF symbol(inner.left(), inner.center().y() - symbolSide / 2.0, symbolSide,
                        symbolSide);
    Symbols::paint(painter, symbol, symbol_, primary);
    const QRectF title = inner.adjusted(symbolSide + symbolSpacing, 0, 0, 0);
    painter.setPen(primary);
    painter.setFont(font());
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
}

LayoutPickerView::LayoutPickerView(LayoutStore& store, std::function<void()> close, QWidget* parent)
    : QWidget(parent), store_(&store), close_(std::move(close))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The view keeps the keyboard, for Escape; its buttons are for the pointer.
    setFocusPolicy(Qt::StrongFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(spacing);

    auto* title = new QLabel(tr("Window layouts"), this);
    title->setObjectName(QStringLiteral("LayoutPickerTitle"));
    title->setFont(headlineFont(font()));
    paintText(*title, AltTabStyle::primary(palette()));
    column->addWidget(title);

    current_ = new LayoutPickerRow(QString(), QStringLiteral("display"), this);
    // Passes no layout along, unlike the named rows, which carry their own copy.
    connect(current_, &QAbstractButton::clicked, this,
            [this] { closeThen([] { LayoutPicker::restoreCurrent(); }); });
    column->addWidget(current_);
    divider_ = new QFrame(this);
    divider_->setFrameShape(QFrame::HLine);
    divider_->setFrameShadow(QFrame::Plain);
    divider_->setFixedHeight(1);
    QPalette line = divider_->palette();
    line.setColor(QPalette::WindowText, AltTabStyle::edge(palette()));
    divider_->setPalette(line);
    column->addWidget(divider_);

    empty_ = new QLabel(tr("No saved layouts for these screens yet."), this);
    empty_->setFont(calloutFont(font()));
    empty_->setWordWrap(true);
    paintText(*empty_, AltTabStyle::secondary(palette()));
    column->addWidget(empty_);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long titles wrap instead of running out
    // sideways, where no scroll bar would reach them.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(rowSpacing);
    // The one lasting item of this layout; fill() puts the rows in front of it and takes only rows
    // away.
    list_->addStretch(1);
    scroll_->setWidget(content);
    // The panel's ground shows through the list (setting the widget makes it fill its own).
    scroll_->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The list takes the room there is; the buttons stay at the bottom.
    column->addWidget(scroll_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    closeButton_ = new QPushButton(tr("Close"), this);
    closeButton_->setFocusPolicy(Qt::NoFocus);
    // Escape reaches closeThen() by this shortcut or, when the key event comes to the view itself,
    // by keyPressEvent(); both pass an empty action, so nothing is restored.
    closeButton_->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(closeButton_, &QPushButton::clicked, this, [this] { closeThen({}); });
    buttons->addWidget(closeButton_);
    column->addLayout(buttons);

    connect(&store, &LayoutStore::changed, this, [this] { fill(); });
    // The signal tells only of later changes, so the first filling is done by hand. It must follow
    // the making of all the widgets it touches.
    fill();
}

LayoutPickerRow* LayoutPickerView::currentRow() const
{
    // isHidden() reflects what fill() set on the row itself, so the answer also holds before the
    // view is on screen, when isVisible() would be false.
    return current_->isHidden() ? nullptr : current_;
}

QLabel* LayoutPickerView::emptyText() const
{
    return empty_->isHidden() ? nullptr : empty_;
}

void LayoutPickerView::fill()
{
    // The store is held by a QPointer, which turns null when the store is destroyed; the rows then
    // stay as they were.
    if (!store_)
        return;
    const LayoutPicker::Entries entries = LayoutPicker::entries(*store_);
    if (entries.current)
        current_->setText(tr("These screens (%1)").arg(entries.current->name));
    current_->setHidden(!entries.current);
    divider_->setHidden(!entries.current);
    // Depends on the named layouts alone: the text can show below the row for the current screens.
    empty_->setHidden(!entries.named.isEmpty());

    // Later: the store may change while one of these rows is being clicked.
    for (LayoutPickerRow* row : std::as_const(namedRows_)) {
        // Deletion waits for the event loop, so the old row is taken out of the layout and hidden
        // now; otherwise it would stand among the new rows until then.
        list_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    namedRows_.clear();
    int index = 0;
    for (const WindowLayout& layout : entries.named) {
        auto* row = new LayoutPickerRow(layout.name, QStringLiteral("rectangle.3.group"),
                                        scroll_->widget());
        // The row keeps a copy of its layout, so a click restores what the row was made from, even
        // if the store's list has changed since.
        connect(row, &QAbstractButton::clicked, this,
                [this, layout] { closeThen([layout] { LayoutPicker::restoreNamed(layout); }); });
        // Before the stretch that keeps the rows at the top.
        list_->insertWidget(index++, row);
        namedRows_ << row;
    }
}

// Once close() has run, only the two local copies are used, never a member. An empty `close` or
// `action` is skipped, which is how a plain closing works.
void LayoutPickerView::closeThen(const std::function<void()>& action)
{
    // The callbacks may outlive this view: closing can take the panel away.
    const std::function<void()> close = close_;
    const std::function<void()> then = action;
    if (close)
        close();
    if (then)
        then();
}

void LayoutPickerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(ground, AltTabStyle::regularMaterial(palette()));
}

void LayoutPickerView::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape closes; with a modifier held, the key goes on to the base class like
    // other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeThen({});
        return;
    }
    QWidget::keyPressEvent(event);
}
