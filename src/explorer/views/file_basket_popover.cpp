/*
 * Presents the basket's entries as rows and runs the basket's actions on the active pane. Data
 * flows one way: buttons, rows and drops change the basket, and its itemsChanged signal brings
 * showItems to redraw header, rows and enabled states. Separately, followPane keeps the target
 * line tied to whichever pane is active, renewing its connections on each tab or side change. The
 * action buttons go through finish, which runs the action and then asks the owner to close the
 * popover.
 */
#include "explorer/views/file_basket_popover.h"

#include "explorer/panes/pane_state.h"
#include "explorer/sheets/sheet_parts.h"
#include "explorer/views/file_drag.h"
#include "explorer/views/view_symbols.h"
#include "explorer/window/file_basket.h"
#include "explorer/window/window_state.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace file_basket_popover_detail {

// One entry of the list: icon, name over folder, remove button; it can be dragged out, and its
// context menu shows it in its folder or removes it.
class BasketRow final : public QWidget {
public:
    // The row knows nothing of the basket. It reports “remove” or “show” through `run`, and the
    // popover's runRowAction carries it out.
    BasketRow(const QString& url, std::function<void(const QString&)> run, QWidget* parent)
        : QWidget(parent), url_(url), run_(std::move(run))
    {
        setObjectName(QStringLiteral("basketRow"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 3, 4, 3);
        layout->setSpacing(8);
        layout->addWidget(new FileIconView(url, QFileInfo(url).isDir(), 22, this));
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        const QFileInfo info(url);
        names->addWidget(new ElidedText(info.fileName(), Qt::ElideRight, this));
        // Shortened at the left, so the end of a long path, which tells similar folders apart,
        // stays readable.
        auto* folder = new ElidedText(info.path(), Qt::ElideLeft, this);
        SheetParts::style(folder, SheetParts::Tone::secondary, SheetParts::Font::caption);
        names->addWidget(folder);
        layout->addLayout(names, 1);
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("remove"));
        remove->setAutoRaise(true);
        remove->setIcon(tertiaryIcon(QStringLiteral("xmark.circle.fill")));
        remove->setIconSize(QSize(14, 14));
        remove->setToolTip(FileBasketPopover::tr("Remove from File Basket"));
        remove->setFocusPolicy(Qt::NoFocus);
        connect(remove, &QToolButton::clicked, this, [this] { run_(QStringLiteral("remove")); });
        layout->addWidget(remove);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Kept in row coordinates as the starting point from which mouseMoveEvent measures the
        // drag distance.
        if (event->button() == Qt::LeftButton)
            pressedAt_ = event->position().toPoint();
        QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A drag starts only with the left button held and after enough movement, so a slightly
        // shaky click stays a click. With a start distance of 10, a move by (6, 3) counts 9 and
        // does nothing, while (6, 4) counts 10 and starts the drag.
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - pressedAt_).manhattanLength() <
                QApplication::startDragDistance())
            return;
        // The drag carries the file; the entry stays in the basket.
        auto* drag = new QDrag(this);
        drag->setMimeData(FileDrag::mimeData({url_}));
        // Copy is the proposed action, though the receiver may choose move or link. The call
        // returns when the drag has ended, and its result is not used.
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu menu(this);
        menu.addAction(FileBasketPopover::tr("Show in Folder"), this,
                       [this] { run_(QStringLiteral("show")); });
        menu.addAction(FileBasketPopover::tr("Remove from File Basket"), this,
                       [this] { run_(QStringLiteral("remove")); });
        menu.exec(event->globalPos());
    }

private:
    QIcon tertiaryIcon(const QString& name) const
    {
        return ViewSymbols::icon(name,
                                 SheetParts::toneColor(palette(), SheetParts::Tone::tertiary));
    }

    QString url_;
    std::function<void(const QString&)> run_;
    QPoint pressedAt_;
};

} // namespace file_basket_popover_detail

using file_basket_popover_detail::BasketRow;

// Builds all widgets first, then prunes the basket, connects the signals and fills the content.
// showItems and followPane use the labels, the stack and the rows layout, so none of them may run
// before these exist.
FileBasketPopover::FileBasketPopover(WindowState& state, std::function<void()> close,
                                     FileBasket& basket, QWidget* parent)
    : QFrame(parent, Qt::Popup), state_(state), close_(std::move(close)), basket_(basket)
{
    setObjectName(QStringLiteral("fileBasketPopover"));
    // The click that closes the popover on its button must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    // Qt hands a drag to the nearest ancestor that accepts drops, so one over the list or the
    // notice reaches the handlers of this frame.
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(fixedWidth);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(SheetParts::label(tr("File Basket"), this, SheetParts::Tone::primary,
                                        SheetParts::Font::headline));
    count_ = SheetParts::label(QString(), this, SheetParts::Tone::secondary);
    count_->setObjectName(QStringLiteral("count"));
    header->addWidget(count_);
    header->addStretch(1);
    clear_ = new QPushButton(tr("Clear"), this);
    clear_->setObjectName(QStringLiteral("clear"));
    clear_->setAutoDefault(false);
    // Changes only the basket; the rows are rebuilt in showItems when itemsChanged arrives.
    connect(clear_, &QPushButton::clicked, this, [this] { basket_.setItems({}); });
    header->addWidget(clear_);
    layout->addLayout(header);

    content_ = new QStackedWidget(this);
    auto* scroll = new QScrollArea(content_);
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(180);
    scroll->setFrameShape(QFrame::StyledPanel);
    list_ = new QWidget(scroll);
    list_->setBackgroundRole(QPalette::Base);
    list_->setAutoFillBackground(true);
    rowsLayout_ = new QVBoxLayout(list_);
    rowsLayout_->setContentsMargins(2, 2, 2, 2);
    rowsLayout_->setSpacing(0);
    // This stretch must remain the last item. It pushes a short list to the top, and showItems
    // counts on it both when it removes the old rows and when it inserts new ones.
    rowsLayout_->addStretch(1);
    scroll->setWidget(list_);
    // The scroll area is added first and gets index 0, the notice below gets index 1. showItems
    // and showsEmptyNotice use these numbers, so the order of the two addWidget calls matters.
    content_->addWidget(scroll);

    auto* empty = new QWidget(content_);
    empty->setObjectName(QStringLiteral("emptyNotice"));
    empty->setMinimumHeight(160);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setSpacing(8);
    emptyLayout->addStretch(1);
    auto* tray =
        new SymbolView(QStringLiteral("tray.and.arrow.down"),
                       SheetParts::toneColor(palette(), SheetParts::Tone::tertiary), 34, empty);
    emptyLayout->addWidget(tray, 0, Qt::AlignHCenter);
    auto* notice =
        SheetParts::label(tr("File Basket is empty"), empty, SheetParts::Tone::secondary);
    emptyLayout->addWidget(notice, 0, Qt::AlignHCenter);
    auto* hint = SheetParts::label(
        tr("Drag files here, or right-click files and choose “Add to File Basket”."), empty,
        SheetParts::Tone::tertiary, SheetParts::Font::caption);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWordWrap(true);
    emptyLayout->addWidget(hint);
    emptyLayout->addStretch(1);
    content_->addWidget(empty);
    layout->addWidget(content_);

    target_ =
        SheetParts::label(QString(), this, SheetParts::Tone::secondary, SheetParts::Font::caption);
    target_->setObjectName(QStringLiteral("target"));
    layout->addWidget(target_);

    actions_ = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions_);
    actionRow->setContentsMargins(0, 0, 0, 0);
    // Each button runs its action through finish, so that it also closes the popover. The object
    // name is the key by which action() finds the button.
    const auto addAction = [this, actionRow](const char* name, const QString& text,
                                             std::function<void()> run) {
        auto* button = new QPushButton(text, actions_);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, run] { finish(run); });
        actionRow->addWidget(button);
    };
    addAction("moveHere", tr("Move Here"), [this] { state_.fileBasketTransfer(true); });
    addAction("copyHere", tr("Copy Here"), [this] { state_.fileBasketTransfer(false); });
    addAction("batchRename", tr("Batch Rename…"), [this] {
        URLList request;
        // Read at the click, not when the popover is built, so the request holds the entries the
        // basket has at that moment.
        request.urls = basket_.items();
        request.fromFileBasket = true;
        state_.setBatchRename(request);
    });
    addAction("zip", tr("ZIP"), [this] { state_.fileBasketZip(); });
    actionRow->addStretch(1);
    layout->addWidget(actions_);

    // Entries whose files went away are not shown at all.
    basket_.prune();
    // Connected after the pruning, so a change made there does not call showItems; the direct call
    // below does the first fill.
    connect(&basket_, &FileBasket::itemsChanged, this, &FileBasketPopover::showItems);
    // Switching tabs and changing the set of tabs can both put another pane in charge, so both
    // renew the pane connections.
    connect(&state_, &WindowState::selectedTabIDChanged, this, &FileBasketPopover::followPane);
    connect(&state_, &WindowState::tabsChanged, this, &FileBasketPopover::followPane);
    showItems();
    followPane();
}

QString FileBasketPopover::countText(qsizetype count)
{
    // Gives “0 items”, “1 item” and “3 items”: only exactly one drops the plural ending.
    return tr("%1 item%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

// Null data, data without URLs and data with only remote URLs all give an empty list, which the
// drag handlers here and in the button take as a refusal. In mixed data the remote URLs are
// skipped and the local files kept.
QStringList FileBasketPopover::droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url.toLocalFile());
    }
    return files;
}

void FileBasketPopover::showBelow(QWidget* anchor)
{
    adjustSize();
    // Centres the popover under the anchor. For an anchor 32 wide, 16 - 210 puts the left edge 194
    // to the left of the anchor's own.
    QPoint at = anchor->mapToGlobal(QPoint(anchor->width() / 2 - fixedWidth / 2, anchor->height()));
    if (const QScreen* screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // Keeps the popover on the screen. With a room from 0 to 1919 the left edge ends at 1499
        // at most. In a room narrower than the popover, say 0 to 399, the upper bound would be
        // -21; the inner max raises it to 0, because std::clamp needs a lower bound no greater
        // than the upper one.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - fixedWidth)));
    }
    move(at);
    show();
}

QPushButton* FileBasketPopover::action(const QString& objectName) const
{
    // Null when no button has that name.
    return actions_->findChild<QPushButton*>(objectName);
}

bool FileBasketPopover::showsEmptyNotice() const
{
    return content_->currentIndex() == 1;
}

QStringList FileBasketPopover::rows() const
{
    return shown_;
}

void FileBasketPopover::runRowAction(const QString& url, const QString& action)
{
    // Any other action name does nothing.
    if (action == QLatin1String("remove")) {
        basket_.remove(url);
    } else if (action == QLatin1String("show")) {
        // The popover stays open: the pane behind it follows.
        state_.activePane()->showItem(url);
    }
}

void FileBasketPopover::showItems()
{
    const QStringList& items = basket_.items();
    const bool empty = items.isEmpty();
    count_->setText(countText(items.size()));
    clear_->setEnabled(!empty);
    actions_->setEnabled(!empty);
    content_->setCurrentIndex(empty ? 1 : 0);
    // The header, the enabled states and the page above are refreshed on each call, but the rows
    // are rebuilt only when the list differs in content or order. An empty basket at the first
    // call also returns here, as shown_ starts empty.
    if (shown_ == items)
        return;
    while (rowsLayout_->count() > 1) {
        QLayoutItem* item = rowsLayout_->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (const QString& url : items) {
        // The lambda holds its own copy of the path, so it stays valid after the loop.
        auto* row = new BasketRow(
            url, [this, url](const QString& action) { runRowAction(url, action); }, list_);
        // Inserted just before the closing stretch, so the rows keep the basket's order.
        rowsLayout_->insertWidget(rowsLayout_->count() - 1, row);
    }
    shown_ = items;
}

// Old connections are dropped before new ones are made. Otherwise panes that are no longer active
// would keep refreshing the label, and every tab change would add one more set of connections.
void FileBasketPopover::followPane()
{
    // The target line names the active pane of the selected tab, wherever it goes.
    for (const QMetaObject::Connection& connection : paneConnections_)
        disconnect(connection);
    TabState& tab = state_.currentTab();
    paneConnections_ = {
        connect(&tab, &TabState::activeSideChanged, this, &FileBasketPopover::followPane),
        connect(state_.activePane().get(), &PaneState::currentURLChanged, this,
                &FileBasketPopover::showTarget),
    };
    // The new pane may show another folder without sending a signal, so the label is set here as
    // well.
    showTarget();
}

void FileBasketPopover::showTarget()
{
    target_->setText(tr("Target: %1").arg(state_.activePane()->title()));
}

void FileBasketPopover::finish(const std::function<void()>& action)
{
    // The popover goes at once; the work of the action ends later.
    action();
    // An empty std::function throws when called, hence the test. Closing comes after the action,
    // which was captured from this popover and uses its members.
    if (close_)
        close_();
}

void FileBasketPopover::dragEnterEvent(QDragEnterEvent* event)
{
    // Refuses a drag without local files on entry, so the pointer shows that it cannot be dropped.
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void FileBasketPopover::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    basket_.add(files);
    event->acceptProposedAction();
}
