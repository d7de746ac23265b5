/*
 * Shows the history as a searchable grid of thumbnails and passes the user's actions back to it.
 * `refresh` filters the history's items into the model; the delegate paints each cell and, by
 * asking for its picture, makes the model start a read on its own pool. The finished thumbnail
 * returns through a queued call, and dataChanged repaints the cell. Clicks run the other way: the
 * delegate finds the painted button under the pointer, the window acts on the file or the history,
 * and itemsChanged leads back to `refresh`. Model state is touched on the main thread only; the
 * workers just decode.
 */
#include "screenshots/capture_history_window.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "core/system_words.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"
#include "screenshots/capture_history.h"
#include "screenshots/image_export.h"

#include <QBuffer>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QThreadPool>
#include <QToolTip>
#include <QVBoxLayout>

#include <array>

namespace {

// The thumbnail's stamp: a file written again (the editor saves into it) is read again.
qint64 historyFileStamp(const QString& path)
{
    // Mixes modification time and size, so a change of either normally gives a new stamp. A
    // missing file gives -1, which `data` takes as the sign that there is nothing to read.
    const QFileInfo info(path);
    if (!info.exists())
        return -1;
    return info.lastModified().toMSecsSinceEpoch() ^ (info.size() << 20);
}

struct HistoryButtonLook {
    CaptureHistoryDelegate::Button button;
    const char* symbol;
};

// Listed from left to right. Painting and hit testing both walk the list backwards from the cell's
// right edge and must skip the same entries, or a click would reach another button than the one
// seen.
constexpr std::array historyButtons{
    HistoryButtonLook{CaptureHistoryDelegate::Button::copy, "doc.on.doc"},
    HistoryButtonLook{CaptureHistoryDelegate::Button::save, "square.and.arrow.down"},
    HistoryButtonLook{CaptureHistoryDelegate::Button::reveal, "folder"},
    HistoryButtonLook{CaptureHistoryDelegate::Button::remove, "trash"},
};

// The locale's long date without its weekday and with the month's short name: 14 Mar 2025,
// Mar 14, 2025, 14 mars 2025.
QString historyAbbreviatedDate(const QLocale& locale)
{
    // "dddd, MMMM d, yyyy" loses its weekday to one blank, gets "MMM" for the month and is trimmed
    // to "MMM d, yyyy".
    static const QRegularExpression weekday(QStringLiteral("[,\\s]*d{4}[,\\s]*"));
    static const QRegularExpression month(QStringLiteral("M{4}"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    // The weekday at either end or in the middle: what stood around it joins with one blank.
    format.replace(weekday, QStringLiteral(" "));
    format.replace(month, QStringLiteral("MMM"));
    return format.trimmed();
}

// The locale's short time, hours and minutes only: 09:15, 9:15 AM.
QString historyShortenedTime(const QLocale& locale)
{
    // Takes the separator along with the seconds: "HH:mm:ss" becomes "HH:mm", and a format without
    // seconds stays as it is.
    static const QRegularExpression seconds(QStringLiteral("[:.]s+"));
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(seconds);
    return format;
}

// Shared by `paint` and `buttonAt`; changing them here keeps the drawn buttons and their click
// areas together.
constexpr int historyPadding = 8;
constexpr int historyButtonSide = 26;
constexpr int historyButtonGap = 2;
constexpr int historyInfoHeight = 26;

QString historyRevealText()
{
    return SystemWords::onMac() ? CaptureHistoryWindow::tr("Show in Finder")
                                : CaptureHistoryWindow::tr("Show in Folder");
}

QString historyButtonHelp(CaptureHistoryDelegate::Button button)
{
    switch (button) {
    case CaptureHistoryDelegate::Button::copy:
        return CaptureHistoryWindow::tr("Copy");
    case CaptureHistoryDelegate::Button::save:
        return CaptureHistoryWindow::tr("Save…");
    case CaptureHistoryDelegate::Button::reveal:
        return historyRevealText();
    case CaptureHistoryDelegate::Button::remove:
        return CaptureHistoryWindow::tr("Delete");
    }
    return {};
}

// The accent frame over the window while files are dragged over it.
class HistoryDropFrame final : public QWidget {
public:
    explicit HistoryDropFrame(QWidget* parent) : QWidget(parent)
    {
        // The frame covers the whole window, so mouse events must pass through it to the widgets
        // below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Brand::accent(), 3));
        painter.setBrush(Qt::NoBrush);
        // A pen 3 wide reaches 1.5 to each side of the line, so the inset of 5.5 puts the stroke
        // between 4 and 7 from the edge, on whole units.
        painter.drawRoundedRect(QRectF(rect()).adjusted(5.5, 5.5, -5.5, -5.5), 10, 10);
    }
};

} // namespace

// A pool of its own lets the destructor wait for exactly these reads, and two threads keep a long
// library from occupying more of the machine.
CaptureHistoryModel::CaptureHistoryModel(QObject* parent)
    : QAbstractListModel(parent), pool_(new QThreadPool(this))
{
    pool_->setMaxThreadCount(2);
}

CaptureHistoryModel::~CaptureHistoryModel()
{
    // Reads not yet started are dropped first, so the wait covers just the running ones. It is
    // needed because each read holds a bare pointer to this model.
    pool_->clear();
    pool_->waitForDone();
}

void CaptureHistoryModel::setPaths(const QStringList& paths)
{
    // An unchanged list causes no reset, which would make the view start over.
    if (paths == paths_)
        return;
    beginResetModel();
    paths_ = paths;
    endResetModel();
    // Forget the thumbnails of pictures gone from the library (not those being read).
    for (auto it = thumbs_.begin(); it != thumbs_.end();) {
        // An entry still loading stays, since its read will come back to it. `paths_` is the
        // filtered list, so a search also forgets the thumbnails it hides; they are read again
        // when shown.
        if (!it->loading && !paths_.contains(it.key()))
            it = thumbs_.erase(it);
        else
            ++it;
    }
}

// Waits for the workers only. Their results are queued calls, so they reach the model when the
// event loop next runs.
void CaptureHistoryModel::waitForThumbnails()
{
    pool_->waitForDone();
}

int CaptureHistoryModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(paths_.size());
}

// A dated name shows its moment in the user's locale; any other file shows its base name.
QString CaptureHistoryModel::label(const QString& path)
{
    const QLocale locale;
    if (const std::optional<QDateTime> moment = CaptureHistory::dateOf(path))
        return locale.toString(moment->date(), historyAbbreviatedDate(locale)) + u' ' +
               locale.toString(moment->time(), historyShortenedTime(locale));
    return QFileInfo(path).completeBaseName();
}

// Called on the main thread with the stamp that `data` has just taken. The entry is marked as
// loading before the read starts, so the repeated calls of further paints do not start a second
// one. An earlier picture stays in the entry until the new one replaces it.
void CaptureHistoryModel::request(const QString& path, qint64 stamp) const
{
    Thumb& thumb = thumbs_[path];
    thumb.stamp = stamp;
    thumb.loading = true;
    // In device pixels: at a ratio of 2 the thumbnail is read at twice the cell's picture size
    // each way, so it stays sharp.
    const QSize size = pictureSize * ratio_;
    auto* self = const_cast<CaptureHistoryModel*>(this);
    // The model waits for its reads as it goes, so it outlives each of them.
    pool_->start([self, path, stamp, size] {
        QImage picture = CaptureHistory::readPicture(path, size);
        QMetaObject::invokeMethod(
            self,
            [self, path, stamp, picture = std::move(picture)] {
                Thumb& done = self->thumbs_[path];
                // A result for another stamp than the entry's is dropped, so an older read cannot
                // overwrite a newer state.
                if (done.stamp != stamp)
                    return;
                done.loading = false;
                done.unreadable = picture.isNull();
                done.picture = picture;
                // The row is looked up afresh because the list may have changed during the read.
                // If the path is no longer shown, the thumbnail is kept and no signal goes out.
                const qsizetype row = self->paths_.indexOf(path);
                if (row >= 0)
                    emit self->dataChanged(self->index(int(row)), self->index(int(row)));
            },
            Qt::QueuedConnection);
    });
}

// The picture roles load on demand: the first call for a path starts the read and returns at once,
// and a later call, after dataChanged, gets the picture. Only cells that are asked for cost a
// read.
QVariant CaptureHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= paths_.size())
        return {};
    const QString& path = paths_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return label(path);
    case pathRole:
        return path;
    case ownRole:
        return CaptureHistory::isOwnName(QFileInfo(path).fileName());
    case pictureRole:
    case unreadableRole: {
        // Taken anew on each call, so a file the editor has saved over is noticed at the next
        // paint.
        const qint64 stamp = historyFileStamp(path);
        const auto it = thumbs_.constFind(path);
        // While a read runs, its entry is used as it stands even if the file has changed since;
        // once it ends, the next call sees the different stamp and reads again.
        if (it == thumbs_.cend() || (it->stamp != stamp && !it->loading)) {
            if (stamp < 0) {
                // Removed behind the library's back: nothing to read.
                Thumb& gone = thumbs_[path];
                // Stored with the stamp -1, so further calls find a match and do nothing. If the
                // file comes back its stamp differs, and it is read.
                gone = Thumb{stamp, false, true, {}};
                return role == unreadableRole ? QVariant(true) : QVariant();
            }
            request(path, stamp);
            return role == unreadableRole ? QVariant(false) : QVariant();
        }
        // Reached when the entry is current or still loading; during a first load that means not
        // unreadable and no picture, which the delegate draws as a placeholder.
        if (role == unreadableRole)
            return it->unreadable;
        return it->picture.isNull() ? QVariant() : QVariant(it->picture);
    }
    default:
        return {};
    }
}

// Gives the button at a point of the cell, or nothing in the gaps and elsewhere. From the right
// inner edge R the trash spans R-26 to R and the folder R-54 to R-28; for a file that is not the
// library's own, the trash is left out and the folder takes R-26 to R.
std::optional<CaptureHistoryDelegate::Button>
CaptureHistoryDelegate::buttonAt(const QRect& cell, const QPoint& point, bool own)
{
    const int top = cell.top() + historyPadding + CaptureHistoryModel::pictureSize.height() + 6;
    // QRect's right() is the last column inside, so the 1 makes this the edge just past it.
    int right = cell.right() - historyPadding + 1;
    for (auto it = historyButtons.rbegin(); it != historyButtons.rend(); ++it) {
        if (it->button == Button::remove && !own)
            continue;
        const QRect square(right - historyButtonSide, top, historyButtonSide, historyButtonSide);
        if (square.contains(point))
            return it->button;
        right -= historyButtonSide + historyButtonGap;
    }
    return std::nullopt;
}

QSize CaptureHistoryDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return cellSize;
}

// Draws background, picture or placeholder, then the buttons while hovered, and the caption last,
// because its width depends on where the buttons ended.
void CaptureHistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Built from the fixed cell size, not from the whole option rectangle, exactly as the click
    // and tooltip handlers do.
    const QRect cell(option.rect.topLeft(), cellSize);
    const bool hovering = option.state & QStyle::State_MouseOver;
    const bool own = index.data(CaptureHistoryModel::ownRole).toBool();
    QColor primary = option.palette.color(QPalette::Text);
    QColor fill = primary;
    fill.setAlphaF(hovering ? 0.10f : 0.04f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(QRectF(cell), 8, 8);

    const QRect area(cell.left() + historyPadding, cell.top() + historyPadding,
                     cell.width() - 2 * historyPadding, CaptureHistoryModel::pictureSize.height());
    const QVariant pictureValue = index.data(CaptureHistoryModel::pictureRole);
    if (const QImage picture = pictureValue.value<QImage>(); !picture.isNull()) {
        // Scaled to fit the picture part, a small picture grown to it too.
        const QSizeF shown =
            QSizeF(picture.size()).scaled(QSizeF(area.size()), Qt::KeepAspectRatio);
        const QRectF target(area.left() + (area.width() - shown.width()) / 2,
                            area.top() + (area.height() - shown.height()) / 2, shown.width(),
                            shown.height());
        QPainterPath clip;
        clip.addRoundedRect(target, 6, 6);
        // The clip rounds the picture's corners; it must be off again before the buttons and
        // caption, which lie outside it.
        painter->setClipPath(clip);
        painter->drawImage(target, picture);
        painter->setClipping(false);
    } else if (!index.data(CaptureHistoryModel::unreadableRole).toBool()) {
        // A placeholder while the picture is read; one that cannot be read shows nothing.
        QColor blank = primary;
        blank.setAlphaF(0.06f);
        painter->setBrush(blank);
        painter->drawRoundedRect(QRectF(area), 6, 6);
    }

    // bottom() is the last row inside, so the 1 steps past it and 6 is the gap. `buttonAt`
    // computes the same line from the cell's top; the two have to change together.
    const int infoTop = area.bottom() + 1 + 6;
    int buttonsLeft = cell.right() - historyPadding + 1;
    if (hovering) {
        const QPoint pointer =
            option.widget ? option.widget->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
        for (auto it = historyButtons.rbegin(); it != historyButtons.rend(); ++it) {
            if (it->button == Button::remove && !own)
                continue;
            const QRect square(buttonsLeft - historyButtonSide, infoTop, historyButtonSide,
                               historyButtonSide);
            if (square.contains(pointer)) {
                QColor under = primary;
                under.setAlphaF(0.10f);
                painter->setBrush(under);
                painter->drawRoundedRect(QRectF(square), 5, 5);
            }
            Symbols::paint(*painter, QRectF(square).adjusted(6, 6, -6, -6),
                           QString::fromLatin1(it->symbol), primary);
            // Moves 28 for each drawn button, so four of them take 112 from the caption's width.
            // Without hovering nothing is taken and the caption has the full row.
            buttonsLeft -= historyButtonSide + historyButtonGap;
        }
    }
    const QColor secondary = TavelinColors::secondary(primary);
    painter->setPen(secondary);
    const QFont caption = TextStyles::font(TextStyle::smallCaption, BrandFonts::system(13));
    painter->setFont(caption);
    // Ends 4 short of the leftmost button; a longer caption is cut with an ellipsis.
    const QRect text(cell.left() + historyPadding, infoTop,
                     buttonsLeft - cell.left() - historyPadding - 4, historyInfoHeight);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(caption).elidedText(index.data().toString(), Qt::ElideRight,
                                                       text.width()));
    painter->restore();
}

// The buttons are only painted, so their clicks are found here by position. The signal goes out on
// release, but the press is consumed as well, so that the view does not take either half of the
// click as one on the picture. Other mouse buttons and other places go to the base class.
bool CaptureHistoryDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                         const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const std::optional<Button> button =
            mouse->button() == Qt::LeftButton
                ? buttonAt(QRect(option.rect.topLeft(), cellSize), mouse->position().toPoint(),
                           index.data(CaptureHistoryModel::ownRole).toBool())
                : std::nullopt;
        if (button) {
            if (event->type() == QEvent::MouseButtonRelease)
                emit buttonClicked(*button, index.data(CaptureHistoryModel::pathRole).toString());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool CaptureHistoryDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                       const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    if (const std::optional<Button> button =
            buttonAt(QRect(option.rect.topLeft(), cellSize), event->pos(),
                     index.data(CaptureHistoryModel::ownRole).toBool())) {
        QToolTip::showText(event->globalPos(), historyButtonHelp(*button), view);
        return true;
    }
    // Between buttons the previous tooltip is taken down, or it would go on naming a button the
    // pointer has left.
    QToolTip::hideText();
    return true;
}

// Builds the widgets, connects them and then fills them through `refresh`. The history is kept by
// reference and has to outlive the window; its destructor deletes the window it made.
CaptureHistoryWindow::CaptureHistoryWindow(CaptureHistory& history, QWidget* parent)
    : QWidget(parent, Qt::Window), history_(history)
{
    setWindowTitle(tr("Capture library"));
    setObjectName(QStringLiteral("captureLibraryWindow"));
    setMinimumSize(620, 360);
    setAcceptDrops(true);

    search_ = new QLineEdit;
    search_->setPlaceholderText(tr("Search by name or date"));
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(200);
    search_->setMaximumWidth(240);
    count_ = new QLabel;
    count_->setForegroundRole(QPalette::PlaceholderText);
    auto* import = new QPushButton(tr("Import image…"));
    import->setToolTip(tr("Add any picture to style or annotate it (you can also drop it here)"));
    import->setIcon(Symbols::icon(QStringLiteral("square.and.arrow.down.on.square"),
                                  palette().color(QPalette::ButtonText)));
    auto* folder = new QPushButton(tr("Open folder"));
    deleteAll_ = new QPushButton(tr("Delete all…"));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 12, 12, 12);
    bar->addWidget(search_);
    bar->addWidget(count_);
    bar->addStretch(1);
    bar->addWidget(import);
    bar->addWidget(folder);
    bar->addWidget(deleteAll_);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    empty_ = new QLabel(
        tr("Your recent screenshots will appear here. Drop a picture here to add it."));
    noMatch_ = new QLabel(tr("No screenshot matches."));
    for (QLabel* label : {empty_, noMatch_}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setForegroundRole(QPalette::PlaceholderText);
    }

    model_ = new CaptureHistoryModel(this);
    auto* delegate = new CaptureHistoryDelegate(this);
    grid_ = new QListView;
    grid_->setObjectName(QStringLiteral("captureLibraryGrid"));
    grid_->setViewMode(QListView::IconMode);
    // Icon mode would otherwise let the user drag pictures about; the layout is to follow the
    // list's order alone.
    grid_->setMovement(QListView::Static);
    grid_->setResizeMode(QListView::Adjust);
    // Holds because the delegate gives one size for every cell; the view can then skip measuring
    // each.
    grid_->setUniformItemSizes(true);
    grid_->setSpacing(7);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFrameShape(QFrame::NoFrame);
    // Together with the hover attribute below, this brings the repaints that show and hide the
    // buttons as the pointer moves with no mouse button down.
    grid_->setMouseTracking(true);
    grid_->viewport()->setAttribute(Qt::WA_Hover);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid_->setModel(model_);
    grid_->setItemDelegate(delegate);
    grid_->setContentsMargins(7, 7, 7, 7);
    // Set before the first paint, so the first thumbnails are already asked for at the screen's
    // density.
    model_->setPixelRatio(devicePixelRatioF());

    // One page shows at a time. Every page but the grid must be a QLabel, because `notice` casts
    // to that.
    stack_ = new QStackedWidget;
    stack_->addWidget(empty_);
    stack_->addWidget(noMatch_);
    stack_->addWidget(grid_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(divider);
    column->addWidget(stack_, 1);

    // Belongs to no layout, so `setDropping` has to size and raise it.
    dropFrame_ = new HistoryDropFrame(this);

    connect(search_, &QLineEdit::textChanged, this, &CaptureHistoryWindow::refresh);
    connect(&history_, &CaptureHistory::itemsChanged, this, &CaptureHistoryWindow::refresh);
    connect(import, &QPushButton::clicked, this, [this] { history_.chooseAndImport(this); });
    connect(folder, &QPushButton::clicked, this, [this] { history_.openFolder(); });
    connect(deleteAll_, &QPushButton::clicked, this, &CaptureHistoryWindow::askDeleteAll);
    // Activation follows the desktop's habit, a double or a single click, as well as the keyboard.
    connect(grid_, &QListView::activated, this, [this](const QModelIndex& index) {
        openPicture(index.data(CaptureHistoryModel::pathRole).toString());
    });
    connect(grid_, &QListView::customContextMenuRequested, this, &CaptureHistoryWindow::showMenu);
    connect(delegate, &CaptureHistoryDelegate::buttonClicked, this,
            [this](CaptureHistoryDelegate::Button button, const QString& path) {
                switch (button) {
                case CaptureHistoryDelegate::Button::copy:
                    copyPicture(path);
                    break;
                case CaptureHistoryDelegate::Button::save:
                    savePicture(path);
                    break;
                case CaptureHistoryDelegate::Button::reveal:
                    history_.reveal(path);
                    break;
                case CaptureHistoryDelegate::Button::remove:
                    deletePicture(path);
                    break;
                }
            });
    // The history was loaded before these connections existed, so its present items have to be
    // fetched once by hand.
    refresh();
}

CaptureHistoryWindow::~CaptureHistoryWindow() = default;

QString CaptureHistoryWindow::countText() const
{
    return count_->text();
}

QString CaptureHistoryWindow::notice() const
{
    if (stack_->currentWidget() == grid_)
        return {};
    return static_cast<QLabel*>(stack_->currentWidget())->text();
}

// The one place where the view is brought in line with the history and the search text; it runs on
// every change of either.
void CaptureHistoryWindow::refresh()
{
    const QStringList items = history_.items();
    const QString query = search_->text();
    const QStringList shown = CaptureHistory::filter(items, query);
    model_->setPaths(shown);
    // With 12 pictures of which 3 match, this reads "3 of 12". A query of blanks alone matches all
    // and shows "12 of 12".
    count_->setText(query.isEmpty()
                        ? tr("%n screenshots", nullptr, int(items.size()))
                        : tr("%1 of %2").arg(shown.size()).arg(items.size()));
    // Depends on the whole library, not on the matches, because deleting all ignores the search.
    deleteAll_->setEnabled(!items.isEmpty());
    QWidget* content = grid_;
    // An empty library is tested first, so a leftover query does not turn its hint into "no
    // match".
    if (items.isEmpty())
        content = empty_;
    else if (shown.isEmpty())
        content = noMatch_;
    stack_->setCurrentWidget(content);
}

void CaptureHistoryWindow::openPicture(const QString& path)
{
    history_.edit(path);
}

// Decodes the file at full size and encodes it anew, so what is offered is upright PNG data. If
// either step fails, the clipboard keeps what it had.
void CaptureHistoryWindow::copyPicture(const QString& path)
{
    const QImage picture = CaptureHistory::readPicture(path);
    if (picture.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(picture))
        return;
    platform::Platform::current().pasteboard().setData({{QStringLiteral("image/png"), png}});
}

void CaptureHistoryWindow::savePicture(const QString& path)
{
    const QImage picture = CaptureHistory::readPicture(path);
    if (picture.isNull())
        return;
    ImageExport::saveWithPanel(picture, this);
}

void CaptureHistoryWindow::deletePicture(const QString& path)
{
    // Removing changes the disk only; the reload brings the list up to date, and its signal
    // refreshes the grid.
    history_.remove(path);
    history_.reload();
}

void CaptureHistoryWindow::askDeleteAll()
{
    bool agreed = false;
    // When `confirm_` is set, it answers in place of the message box.
    if (confirm_) {
        agreed = confirm_(this);
    } else {
        QMessageBox box(QMessageBox::Warning, tr("Empty the capture library?"),
                        tr("This can't be undone."), QMessageBox::NoButton, this);
        box.setText(tr("Empty the capture library?"));
        box.setInformativeText(tr("This can't be undone."));
        QPushButton* remove = box.addButton(tr("Delete"), QMessageBox::DestructiveRole);
        box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.exec();
        // Compared with the one button that deletes, so cancelling or closing the box in another
        // way counts as a no.
        agreed = box.clickedButton() == remove;
    }
    if (agreed)
        history_.deleteAll();
}

void CaptureHistoryWindow::importDropped(const QStringList& paths)
{
    // A single dropped picture opens in the editor at once; several are only stored. Files that
    // hold no readable picture add nothing.
    const bool open = paths.size() == 1;
    for (const QString& path : paths)
        history_.importImage(path, open);
}

void CaptureHistoryWindow::showMenu(const QPoint& at)
{
    const QModelIndex index = grid_->indexAt(at);
    if (!index.isValid())
        return;
    // Copied out, since the list may be reset while the menu is open and the index would then no
    // longer hold.
    const QString path = index.data(CaptureHistoryModel::pathRole).toString();
    QMenu menu(this);
    menu.addAction(tr("Open in editor"), this, [this, path] { openPicture(path); });
    menu.addAction(tr("Copy"), this, [this, path] { copyPicture(path); });
    menu.addAction(tr("Save…"), this, [this, path] { savePicture(path); });
    menu.addAction(historyRevealText(), this, [this, path] { history_.reveal(path); });
    // Delete is offered only for names that `remove` would accept.
    if (index.data(CaptureHistoryModel::ownRole).toBool()) {
        menu.addSeparator();
        menu.addAction(tr("Delete"), this, [this, path] { deletePicture(path); });
    }
    // The position is in the viewport's coordinates, not the window's, so the viewport has to map
    // it.
    menu.exec(grid_->viewport()->mapToGlobal(at));
}

void CaptureHistoryWindow::setDropping(bool dropping)
{
    dropping_ = dropping;
    // Set at each change, so the frame fits the window's present size.
    dropFrame_->setGeometry(rect());
    dropFrame_->setVisible(dropping);
    dropFrame_->raise();
}

void CaptureHistoryWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // One local file among the dragged items is enough to accept; without accepting here no drop
    // would arrive. `dropEvent` then leaves out the links that are not local files.
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) {
        event->acceptProposedAction();
        setDropping(true);
    }
}

void CaptureHistoryWindow::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropping(false);
}

void CaptureHistoryWindow::dropEvent(QDropEvent* event)
{
    // Cleared here as well, since a drop ends the drag without a leave event. It comes before the
    // import, which reads and encodes on this thread and may take a while.
    setDropping(false);
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    importDropped(paths);
}

