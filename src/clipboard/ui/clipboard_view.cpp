#include "clipboard/ui/clipboard_view.h"

#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "clipboard/clipboard_history.h"
#include "clipboard/ui/clip_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

ClipboardView::ClipboardView(ClipboardHistory& history, QWidget* parent)
    : QWidget(parent), history_(history)
{
    setObjectName(QStringLiteral("clipboardView"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* title = new QHBoxLayout;
    title->setContentsMargins(margin, margin, margin, 0);
    auto* heading = new QLabel(tr("Clipboard"), this);
    heading->setFont(BrandFonts::headline(heading->font()));
    title->addWidget(heading, 0, Qt::AlignVCenter);
    title->addStretch(1);
    clear_ = new QPushButton(tr("Clear all"), this);
    clear_->setObjectName(QStringLiteral("clearAll"));
    clear_->setFlat(true);
    clear_->setFocusPolicy(Qt::NoFocus);
    clear_->setFont(BrandFonts::caption(clear_->font()));
    clear_->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: palette(link); }"));
    title->addWidget(clear_, 0, Qt::AlignVCenter);
    stack->addLayout(title);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(margin, margin, margin, margin);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("clipboardSearch"));
    search_->setPlaceholderText(tr("Search"));
    search_->setClearButtonEnabled(false);
    searchRow->addWidget(search_);
    stack->addLayout(searchRow);

    body_ = new QStackedWidget(this);
    empty_ = new QLabel(body_);
    empty_->setObjectName(QStringLiteral("clipboardEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    TavelinColors::inkSecondary(empty_);
    body_->addWidget(empty_);
    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("clipboardList"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the rows keep one width whatever their number.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->viewport()->setAutoFillBackground(false);
    // A click in the list (a row, its buttons, the bar) leaves the keyboard in the search field.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    body_->addWidget(scroll_);
    stack->addWidget(body_, 1);

    connect(search_, &QLineEdit::textEdited, &history_, &ClipboardHistory::setSearch);
    connect(clear_, &QPushButton::clicked, &history_, &ClipboardHistory::clearUnpinned);
    connect(&history_, &ClipboardHistory::entriesChanged, this, &ClipboardView::rebuild);
    connect(&history_, &ClipboardHistory::searchChanged, this, [this] {
        if (search_->text() != history_.search())
            search_->setText(history_.search());
        rebuild();
    });
    connect(&history_, &ClipboardHistory::selectionChanged, this, [this] {
        for (qsizetype index = 0; index < rows_.size(); ++index) {
            if (rows_[index])
                rows_[index]->setSelected(index == history_.selection());
        }
        showSelection();
    });
    rebuild();
}

void ClipboardView::restart()
{
    if (search_->text() != history_.search())
        search_->setText(history_.search());
    rebuild();
    scroll_->verticalScrollBar()->setValue(0);
}

QList<ClipRow*> ClipboardView::rows() const
{
    QList<ClipRow*> shown;
    if (body_->currentWidget() != scroll_)
        return shown;
    for (const QPointer<ClipRow>& row : rows_) {
        if (row)
            shown << row.data();
    }
    return shown;
}

QString ClipboardView::emptyText() const
{
    return body_->currentWidget() == empty_ ? empty_->text() : QString();
}

void ClipboardView::rebuild()
{
    const QList<ClipEntry> list = history_.filtered();
    // The old rows go once the event that changed the list is over: it may be one of their
    // own clicks.
    if (content_) {
        scroll_->takeWidget();
        content_->hide();
        content_->deleteLater();
    }
    rows_.clear();
    if (list.isEmpty()) {
        empty_->setText(history_.entries().isEmpty() ? tr("Your clipboard history is empty")
                                                     : tr("No results"));
        body_->setCurrentWidget(empty_);
        return;
    }
    const int scrollBar = scroll_->verticalScrollBar()->sizeHint().width();
    const int rowWidth = std::max(width(), 380) - 2 * listMargin - scrollBar;
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(listMargin, 0, listMargin, listMargin);
    column->setSpacing(rowSpacing);
    for (qsizetype index = 0; index < list.size(); ++index) {
        auto* row = new ClipRow(list[index], index == history_.selection(), history_, rowWidth,
                                content_);
        // Carried out once the click is over: the change rebuilds the rows.
        const auto later = [this](void (ClipboardHistory::*operation)(const ClipEntry&)) {
            return [this, operation](const ClipEntry& entry) {
                // Plain copies for the queued call: capturing this closure's own captures
                // again, GCC 12 built a call that read this closure's frame once it was gone.
                ClipboardHistory* history = &history_;
                const auto call = operation;
                QMetaObject::invokeMethod(
                    this, [history, call, entry] { (history->*call)(entry); },
                    Qt::QueuedConnection);
            };
        };
        connect(row, &ClipRow::pasteRequested, this, later(&ClipboardHistory::paste));
        connect(row, &ClipRow::pinRequested, this, later(&ClipboardHistory::togglePin));
        connect(row, &ClipRow::deleteRequested, this, later(&ClipboardHistory::remove));
        column->addWidget(row, 0, Qt::AlignHCenter);
        rows_ << row;
    }
    column->addStretch(1);
    const int top = scroll_->verticalScrollBar()->value();
    scroll_->setWidget(content_);
    scroll_->verticalScrollBar()->setValue(top);
    body_->setCurrentWidget(scroll_);
}

void ClipboardView::showSelection()
{
    const int selection = history_.selection();
    if (selection < 0 || selection >= rows_.size() || !rows_[selection])
        return;
    scroll_->ensureWidgetVisible(rows_[selection], 0, 0);
}

void ClipboardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 12, 12);
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.97f);
    painter.fillPath(card, fill);
}
