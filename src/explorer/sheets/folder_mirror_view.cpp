/*
 * Builds the window that compares two folders and syncs them, as a view over a FolderSyncModel.
 * User input goes to the model's setters, scan and cancel; the model's change signals come back to
 * showState, fillTable or showChoices, which redraw the widgets from what the model now holds. A
 * folder field keeps no folder either: it reads and writes through callbacks and shows a change
 * only when refresh runs. Syncing takes a snapshot of the planned actions, shows it in a preview
 * sheet and hands that same list to the model's apply once confirmed. The model's phase guards all
 * this: folders, mode, preview and closing need it idle.
 */
#include "explorer/sheets/folder_mirror_view.h"

#include "brand/brand_spinner.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/sheets/sheet_parts.h"
#include "explorer/sheets/sync_preview_view.h"
#include "explorer/tools/folder_mirror.h"
#include "explorer/tools/folder_sync_model.h"
#include "explorer/views/view_symbols.h"
#include "platform/file_system.h"

#include <QHash>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace folder_mirror_view_detail {

// The symbols of this window that the shared set does not draw, drawn in `color` in `rect`.
void paintOwnSymbol(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color)
{
    // Changes the painter's pen, brush, font and render hints without putting them back, so the
    // caller has to save and restore the painter, as SymbolIconEngine::paint does. A name that
    // matches no branch draws nothing.
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(rect.width(), rect.height());
    // The symbol keeps its proportions in a rect of any shape: a 30 by 20 rect gives a centred
    // square of side 20, and inner then leaves a margin of 1.2 on each edge, a box of 17.6.
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const QRectF inner = box.adjusted(side * 0.06, side * 0.06, -side * 0.06, -side * 0.06);
    QFont font = painter.font();
    font.setBold(true);
    // QFont refuses a pixel size of 0 or less, so a very small rect still gets 1. A side of 14
    // gives 8.68, cut to 8.
    font.setPixelSize(std::max(1, int(side * 0.62)));
    painter.setFont(font);
    if (name.endsWith(QLatin1String(".circle.fill"))) {
        // Built on the first call and kept. The keys are symbol names without their ending; a new
        // disc symbol needs an entry here, or it is drawn as a plain disc with no glyph.
        static const QHash<QString, QString> glyphs = {
            {QStringLiteral("equal"), QStringLiteral("=")},
            {QStringLiteral("arrow.left"), QStringLiteral("←")},
            {QStringLiteral("arrow.right"), QStringLiteral("→")},
            {QStringLiteral("chevron.left"), QStringLiteral("‹")},
            {QStringLiteral("chevron.right"), QStringLiteral("›")},
        };
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(inner);
        painter.setPen(Qt::white);
        // The ending ".circle.fill" has 12 characters, so "chevron.left.circle.fill" is looked up
        // as "chevron.left" and gives "‹".
        painter.drawText(inner, Qt::AlignCenter, glyphs.value(name.chopped(12)));
        return;
    }
    if (name.startsWith(QLatin1String("exclamationmark.triangle"))) {
        QPainterPath triangle;
        triangle.moveTo(inner.center().x(), inner.top());
        triangle.lineTo(inner.right(), inner.bottom());
        triangle.lineTo(inner.left(), inner.bottom());
        triangle.closeSubpath();
        // Both forms of the triangle come through here: with ".fill" it is solid with a white
        // mark, without it an outline with the mark in the same colour. The two forms set a
        // conflict apart from an unreadable row, which share their orange.
        const bool filled = name.endsWith(QLatin1String(".fill"));
        painter.setPen(
            QPen(color, std::max(1.0, side / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(filled ? QBrush(color) : Qt::NoBrush);
        painter.drawPath(triangle);
        painter.setPen(filled ? QColor(Qt::white) : color);
        // The painter holds its own copy of the font, so the smaller size takes effect only with
        // another setFont.
        font.setPixelSize(std::max(1, int(side * 0.5)));
        painter.setFont(font);
        // Moving the top of the text box down by 0.2 of the side lowers its centre by 0.1, into
        // the wider part of the triangle where the mark has room.
        painter.drawText(inner.adjusted(0, side * 0.2, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
        return;
    }
    if (name == QLatin1String("arrow.left.arrow.right")) {
        painter.setPen(color);
        painter.drawText(inner, Qt::AlignCenter, QStringLiteral("⇄"));
        return;
    }
    if (name == QLatin1String("folder.badge.questionmark")) {
        // The folder takes the upper left 0.8 of the side, which leaves the lower right corner for
        // the question mark.
        ViewSymbols::paint(painter, inner.adjusted(0, 0, -side * 0.2, -side * 0.2),
                           QStringLiteral("folder"), color);
        painter.setPen(color);
        font.setPixelSize(std::max(1, int(side * 0.45)));
        painter.setFont(font);
        painter.drawText(inner, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("?"));
        return;
    }
    if (name == QLatin1String("line.3.horizontal.decrease.circle")) {
        painter.setPen(QPen(color, std::max(1.0, side / 16), Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(inner);
        const QPointF c = inner.center();
        // The three lines shrink downwards into a funnel: their half widths are 0.26, 0.18 and
        // 0.10 of the side, at 0.16 above the centre, on it and 0.16 below. For a side of 44 that
        // is 11.44, 7.92 and 4.4.
        for (int line = 0; line < 3; ++line) {
            const qreal half = side * (0.26 - line * 0.08);
            const qreal y = c.y() + (line - 1) * side * 0.16;
            painter.drawLine(QPointF(c.x() - half, y), QPointF(c.x() + half, y));
        }
    }
}

// The icon of a symbol, from the shared set or drawn here.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(QString name, QColor color) : name_(std::move(name)), color_(color) {}
    // Mode and state are ignored, so a disabled or checked button shows the same picture. The save
    // and restore wrap both ways of drawing, because paintOwnSymbol leaves the painter changed.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        if (!ViewSymbols::paint(*painter, rect, name_, color_))
            paintOwnSymbol(*painter, rect, name_, color_);
        painter->restore();
    }
    QIconEngine* clone() const override { return new SymbolIconEngine(name_, color_); }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture(size);
        // A new QPixmap starts with undefined contents, and the symbols leave much of the square
        // unpainted, so it has to be cleared first.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return picture;
    }

private:
    QString name_;
    QColor color_;
};

// A side of a row: the size (or "Folder") over the date in the lesser tone, or "missing".
class InfoCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Holds the second line of a side's cell. fillTable sets it, paint draws it and rowTexts adds
    // it to the cell's text; the display role carries the first line alone.
    static constexpr int dateRole = Qt::UserRole + 1;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        // The style draws the cell with its text emptied, so the background stays the style's own
        // and the lines below are the only text. The option must carry its widget, as those from a
        // table do.
        base.text.clear();
        base.widget->style()->drawControl(QStyle::CE_ItemViewItem, &base, painter, base.widget);
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        const QFontMetrics metrics(font);
        const QRect room = option.rect.adjusted(4, 0, -4, 0);
        const QString first = index.data(Qt::DisplayRole).toString();
        const QString second = index.data(dateRole).toString();
        painter->save();
        painter->setFont(font);
        // No second line means a lone word such as "missing" or the unreadable label, drawn
        // centred in the faintest tone. An item whose date is unknown comes through here too,
        // since infoText leaves its date empty.
        if (second.isEmpty()) {
            painter->setPen(SheetParts::toneColor(option.palette, SheetParts::Tone::tertiary));
            painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter, first);
        } else {
            // The two lines meet at the middle of the cell. In a row 34 high the centre is 16, so
            // with a line height of 14 the first line starts at 2 and the second at 16, ending at
            // 30.
            const int top = room.center().y() - metrics.height();
            painter->setPen(option.palette.color(QPalette::Text));
            painter->drawText(QRect(room.left(), top, room.width(), metrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(first, Qt::ElideRight, room.width()));
            painter->setPen(SheetParts::toneColor(option.palette, SheetParts::Tone::secondary));
            painter->drawText(
                QRect(room.left(), top + metrics.height(), room.width(), metrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(second, Qt::ElideRight, room.width()));
        }
        painter->restore();
    }
};

// Gives dropped and picked folders one spelling: absolute, with "." and ".." and doubled
// separators folded, so "/a/b/../c/" becomes "/a/c". The folding works on the text alone, and
// symbolic links stay as they are.
QString standardised(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A row the comparison could not read.
const QString unreadableSymbol = QStringLiteral("exclamationmark.triangle");
// The same orange that statusColor gives a conflict and that the footer's warning uses. Each place
// has its own copy of the numbers, so a change of shade has to be made in all three.
const QColor unreadableColor(255, 149, 0);

} // namespace folder_mirror_view_detail

using namespace folder_mirror_view_detail;

// --- FolderField ---

FolderField::FolderField(const QString& title, Getter get, Setter set, QWidget* parent)
    : QFrame(parent), title_(title), get_(std::move(get)), set_(std::move(set))
{
    setAcceptDrops(true);
    // The style sheet below selects by this name, which keeps the background and rounded corners
    // off the child widgets. Renaming one without the other loses the look.
    setObjectName(QStringLiteral("folderField"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    auto* heading = SheetParts::label(title, this, SheetParts::Tone::secondary);
    heading->setFixedWidth(46);
    row->addWidget(heading);
    none_ = SheetParts::label(FolderMirrorView::tr("No folder"), this, SheetParts::Tone::tertiary);
    row->addWidget(none_);
    icon_ = new FileIconView(QString(), true, 16, this);
    row->addWidget(icon_);
    path_ = new ElidedText(QString(), Qt::ElideLeft, this);
    // With its width hint ignored, a long path cannot widen the field or the window; it takes what
    // room is left and is cut on the left, so the folder's own name at the end stays readable.
    path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(path_, 1);
    row->addSpacing(4);
    choose_ = new QPushButton(FolderMirrorView::tr("Choose…"), this);
    choose_->setObjectName(QStringLiteral("choose"));
    choose_->setAutoDefault(false);
    connect(choose_, &QPushButton::clicked, this, &FolderField::choose);
    row->addWidget(choose_);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("#folderField { background: rgba(128, 128, 128, 20); "
                                 "border-radius: 6px; }"));
    // Calls the getter during construction, so whatever it reads must exist already.
    // FolderMirrorView sets model_ in its initialiser list, before it makes the fields.
    refresh();
}

// Has to be called from outside after the folder changes, because set_ alone does not update the
// field; FolderMirrorView does it in showState. Without a folder the icon and path are only hidden
// and keep their last contents.
void FolderField::refresh()
{
    const std::optional<QString> folder = get_();
    none_->setVisible(!folder);
    icon_->setVisible(folder.has_value());
    path_->setVisible(folder.has_value());
    if (folder) {
        icon_->setItem(*folder, true);
        path_->setText(platform::shownPath(*folder));
    }
    path_->setToolTip(platform::shownPath(folder.value_or(QString())));
}

QString FolderField::shownPath() const
{
    // The label keeps the old path when the folder is taken away, so its visibility decides.
    // isVisibleTo asks whether it would show along with the field, which also works before the
    // window is on screen.
    return path_->isVisibleTo(this) ? path_->text() : QString();
}

bool FolderField::dropURLs(const QList<QUrl>& urls)
{
    // The first local folder wins and the rest are ignored: from a web address, "/a/note.txt",
    // "/a/docs" and "/b", the field takes "/a/docs". With no folder among them nothing is set, and
    // false lets dropEvent refuse the drop.
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isDir()) {
            set_(standardised(path));
            return true;
        }
    }
    return false;
}

// Runs its own event loop until the panel closes. Cancelling, or accepting with nothing selected,
// leaves the folder as it was.
void FolderField::choose()
{
    QFileDialog panel(window());
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setLabelText(QFileDialog::Accept, FolderMirrorView::tr("Choose"));
    panel.setWindowTitle(FolderMirrorView::tr("%1 folder").arg(title_));
    // From its own folder, else from the other side's (where the user is), else from home.
    panel.setDirectory(SheetParts::pickerFolder({get_(), other_ ? other_() : std::nullopt}));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    set_(standardised(panel.selectedFiles().first()));
}

void FolderField::dragEnterEvent(QDragEnterEvent* event)
{
    // Only asks whether there are URLs at all. Whether one of them is a folder is checked on the
    // drop, so a drag of plain files is accepted here and turned down in dropEvent.
    if (isEnabled() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void FolderField::dropEvent(QDropEvent* event)
{
    // The enabled check comes first, so dropURLs cannot set a folder while showState has the field
    // disabled for a scan or a sync.
    if (isEnabled() && dropURLs(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// --- FolderMirrorView ---

FolderMirrorView::FolderMirrorView(FolderSyncModel* model, QWidget* parent)
    : QDialog(parent), model_(model)
{
    // The view owns the model from here on, and its destructor deletes it.
    model_->setParent(this);
    setObjectName(QStringLiteral("folderSync"));
    setMinimumSize(minimumFrame);
    resize(idealFrame);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    title_ =
        SheetParts::label(QString(), this, SheetParts::Tone::primary, SheetParts::Font::headline);
    column->addWidget(title_);

    // The folders.
    auto* folders = new QHBoxLayout;
    folders->setSpacing(8);
    // The getters ask the model each time, so after a swap or a change made elsewhere a refresh is
    // enough to show the right folder.
    leftField_ = new FolderField(
        tr("Left"), [this] { return model_->left(); },
        [this](const std::optional<QString>& folder) { model_->setLeft(folder); }, this);
    rightField_ = new FolderField(
        tr("Right"), [this] { return model_->right(); },
        [this](const std::optional<QString>& folder) { model_->setRight(folder); }, this);
    // Each field also knows the opposite folder, which its picker uses as a starting place when
    // its own side is empty.
    leftField_->setOtherSide([this] { return model_->right(); });
    rightField_->setOtherSide([this] { return model_->left(); });
    swap_ = new QToolButton(this);
    swap_->setObjectName(QStringLiteral("swap"));
    swap_->setIcon(symbolIcon(QStringLiteral("arrow.left.arrow.right"),
                              palette().color(QPalette::WindowText)));
    swap_->setToolTip(tr("Swap left and right"));
    connect(swap_, &QToolButton::clicked, model_, &FolderSyncModel::swapSides);
    folders->addWidget(leftField_, 1);
    folders->addWidget(swap_);
    folders->addWidget(rightField_, 1);
    column->addLayout(folders);

    // The options and the scan.
    auto* options = new QHBoxLayout;
    useHash_ = new QCheckBox(tr("Compare contents (SHA-256, slower)"), this);
    useHash_->setObjectName(QStringLiteral("useHash"));
    connect(useHash_, &QCheckBox::toggled, model_, &FolderSyncModel::setUseHash);
    includeHidden_ = new QCheckBox(tr("Include hidden files"), this);
    includeHidden_->setObjectName(QStringLiteral("includeHidden"));
    connect(includeHidden_, &QCheckBox::toggled, model_, &FolderSyncModel::setIncludeHidden);
    options->addWidget(useHash_);
    options->addWidget(includeHidden_);
    options->addStretch();
    scanning_ = new QWidget(this);
    auto* scanRow = new QHBoxLayout(scanning_);
    scanRow->setContentsMargins(0, 0, 0, 0);
    scanRow->addWidget(new BrandSpinner(14, scanning_));
    scanCount_ = SheetParts::label(QString(), scanning_, SheetParts::Tone::secondary);
    scanCount_->setObjectName(QStringLiteral("scanCount"));
    scanRow->addWidget(scanCount_);
    auto* stopScan = new QPushButton(tr("Cancel"), scanning_);
    stopScan->setObjectName(QStringLiteral("cancelScan"));
    stopScan->setAutoDefault(false);
    // The same cancel serves this button and the one beside the progress bar; only one of the two
    // is visible at a time, as their boxes follow the scanning and the applying phase.
    connect(stopScan, &QPushButton::clicked, model_, &FolderSyncModel::cancel);
    scanRow->addWidget(stopScan);
    options->addWidget(scanning_);
    compare_ = new QPushButton(tr("Compare"), this);
    compare_->setObjectName(QStringLiteral("compare"));
    compare_->setAutoDefault(false);
    connect(compare_, &QPushButton::clicked, model_, &FolderSyncModel::scan);
    options->addWidget(compare_);
    column->addLayout(options);

    // A failed scan.
    error_ = new QWidget(this);
    auto* errorRow = new QHBoxLayout(error_);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->addWidget(new SymbolView(QStringLiteral("xmark.octagon.fill"),
                                       SheetParts::failureColor(), 14, error_));
    errorText_ =
        SheetParts::label(QString(), error_, SheetParts::Tone::primary, SheetParts::Font::callout);
    errorText_->setObjectName(QStringLiteral("error"));
    errorText_->setWordWrap(true);
    QPalette red = errorText_->palette();
    red.setColor(QPalette::WindowText, SheetParts::failureColor());
    errorText_->setPalette(red);
    errorRow->addWidget(errorText_, 1);
    column->addWidget(error_);

    // The mode.
    modeBox_ = new QWidget(this);
    auto* modeColumn = new QVBoxLayout(modeBox_);
    modeColumn->setContentsMargins(0, 0, 0, 0);
    modeColumn->setSpacing(4);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    segments->addWidget(SheetParts::label(tr("Sync mode"), modeBox_));
    segments->addSpacing(8);
    modes_ = new QButtonGroup(this);
    for (const MirrorMode::Value mode : MirrorMode::all) {
        auto* segment = new QPushButton(modeLabel(mode), modeBox_);
        segment->setObjectName(QStringLiteral("mode.") + MirrorMode::rawValue(mode));
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        // The mode's number is the button's id in the group. idClicked hands it back as the mode,
        // and showState finds the segment to check by it.
        modes_->addButton(segment, int(mode));
        segments->addWidget(segment);
    }
    segments->addStretch();
    // idClicked comes only from the user's clicks, so checking a segment in showState does not
    // write the mode back to the model.
    connect(modes_, &QButtonGroup::idClicked, model_,
            [this](int mode) { model_->setMode(MirrorMode::Value(mode)); });
    modeColumn->addLayout(segments);
    modeText_ = SheetParts::label(QString(), modeBox_, SheetParts::Tone::secondary,
                                  SheetParts::Font::caption);
    modeText_->setObjectName(QStringLiteral("modeDescription"));
    modeColumn->addWidget(modeText_);
    column->addWidget(modeBox_);

    // The filters.
    auto* filterBar = new QHBoxLayout;
    filterBar->setSpacing(6);
    for (const SyncStatus::Value status : SyncStatus::all) {
        auto* toggle = new QToolButton(this);
        toggle->setObjectName(QStringLiteral("filter.") + SyncStatus::rawValue(status));
        toggle->setCheckable(true);
        toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toggle->setIcon(symbolIcon(statusSymbol(status), statusColor(status, palette())));
        // Uses clicked and not toggled, because showState sets the checked state from the model
        // and that must not come back as a change. The handler copies the whole set, changes one
        // status and hands the set back: with two statuses on, switching one off passes the other
        // alone.
        connect(toggle, &QToolButton::clicked, model_, [this, status](bool on) {
            QSet<SyncStatus::Value> filters = model_->filters();
            if (on)
                filters.insert(status);
            else
                filters.remove(status);
            model_->setFilters(filters);
        });
        filters_.insert(int(status), toggle);
        filterBar->addWidget(toggle);
    }
    filterBar->addSpacing(8);
    filterBar->addStretch();
    nameFilter_ = new QLineEdit(this);
    nameFilter_->setObjectName(QStringLiteral("nameFilter"));
    nameFilter_->setPlaceholderText(tr("Filter by name"));
    nameFilter_->setMaximumWidth(180);
    nameFilter_->setClearButtonEnabled(true);
    connect(nameFilter_, &QLineEdit::textChanged, model_, &FolderSyncModel::setNameFilter);
    filterBar->addWidget(nameFilter_);
    column->addLayout(filterBar);

    // The rows, under their placeholder.
    table_ = new QTableWidget(0, 5, this);
    table_->setObjectName(QStringLiteral("results"));
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideMiddle);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(34);
    QHeaderView* header = table_->horizontalHeader();
    // The minimum is lowered to the width of the status column; a larger minimum would keep that
    // column from being 22 wide.
    header->setMinimumSectionSize(22);
    header->setSectionResizeMode(statusColumn, QHeaderView::Fixed);
    // The path column takes what the others leave. They start with 22 + 170 + 170 + 190 = 552
    // pixels, so a wider window goes to the paths.
    header->setSectionResizeMode(pathColumn, QHeaderView::Stretch);
    table_->setColumnWidth(statusColumn, 22);
    table_->setColumnWidth(leftColumn, 170);
    table_->setColumnWidth(rightColumn, 170);
    table_->setColumnWidth(actionColumn, 190);
    // One delegate draws both sides. The table does not take ownership of it through
    // setItemDelegateForColumn, so it is made the table's child to be freed with it.
    auto* cells = new InfoCellDelegate(table_);
    table_->setItemDelegateForColumn(leftColumn, cells);
    table_->setItemDelegateForColumn(rightColumn, cells);
    placeholder_ = new QWidget(this);
    // The placeholder shares the table's grid cell and lies above it; letting the mouse through
    // keeps scrolling and the conflict menus working underneath.
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* placeholderColumn = new QVBoxLayout(placeholder_);
    placeholderSymbol_ = new QLabel(placeholder_);
    placeholderSymbol_->setAlignment(Qt::AlignCenter);
    placeholderTitle_ = SheetParts::label(QString(), placeholder_, SheetParts::Tone::secondary,
                                          SheetParts::Font::headline);
    placeholderTitle_->setObjectName(QStringLiteral("placeholder"));
    placeholderTitle_->setAlignment(Qt::AlignCenter);
    placeholderColumn->addStretch();
    placeholderColumn->addWidget(placeholderSymbol_);
    placeholderColumn->addWidget(placeholderTitle_);
    placeholderColumn->addStretch();
    auto* over = new QGridLayout;
    over->addWidget(table_, 0, 0);
    over->addWidget(placeholder_, 0, 0);
    column->addLayout(over, 1);

    // The footer.
    auto* footer = new QHBoxLayout;
    applying_ = new QWidget(this);
    auto* applyRow = new QHBoxLayout(applying_);
    applyRow->setContentsMargins(0, 0, 0, 0);
    progress_ = new QProgressBar(applying_);
    progress_->setFixedWidth(160);
    progress_->setTextVisible(false);
    applyRow->addWidget(progress_);
    progressText_ = SheetParts::label(QString(), applying_, SheetParts::Tone::secondary);
    progressText_->setObjectName(QStringLiteral("syncProgress"));
    applyRow->addWidget(progressText_);
    auto* stopSync = new QPushButton(tr("Cancel"), applying_);
    stopSync->setObjectName(QStringLiteral("cancelSync"));
    stopSync->setAutoDefault(false);
    connect(stopSync, &QPushButton::clicked, model_, &FolderSyncModel::cancel);
    applyRow->addWidget(stopSync);
    footer->addWidget(applying_);
    // Every line of the report can be read: long paths wrap anywhere, and more lines than
    // fit scroll.
    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("report"));
    SheetParts::style(report_, SheetParts::Tone::secondary, SheetParts::Font::callout);
    report_->setReadOnly(true);
    report_->setFrameShape(QFrame::NoFrame);
    report_->setFocusPolicy(Qt::NoFocus);
    report_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    report_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    report_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    report_->document()->setDocumentMargin(0);
    report_->viewport()->setAutoFillBackground(false);
    // Room for three lines of text. It is measured after the styling call above, since the height
    // depends on the font in use then.
    report_->setFixedHeight(QFontMetrics(report_->font()).lineSpacing() * 3 + 4);
    report_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    footer->addWidget(report_, 1);
    unreadable_ = new QWidget(this);
    auto* unreadableRow = new QHBoxLayout(unreadable_);
    unreadableRow->setContentsMargins(0, 0, 0, 0);
    const QColor orange(255, 149, 0);
    auto* warning = new QLabel(unreadable_);
    warning->setPixmap(
        symbolIcon(QStringLiteral("exclamationmark.triangle"), orange).pixmap(14, 14));
    unreadableRow->addWidget(warning);
    unreadableText_ = SheetParts::label(QString(), unreadable_, SheetParts::Tone::primary,
                                        SheetParts::Font::callout);
    unreadableText_->setObjectName(QStringLiteral("unreadable"));
    QPalette orangeText = unreadableText_->palette();
    orangeText.setColor(QPalette::WindowText, orange);
    unreadableText_->setPalette(orangeText);
    unreadableRow->addWidget(unreadableText_);
    footer->addWidget(unreadable_);
    footer->addStretch();
    close_ = new QPushButton(tr("Close"), this);
    close_->setObjectName(QStringLiteral("close"));
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, &FolderMirrorView::reject);
    footer->addWidget(close_);
    syncThese_ = new QPushButton(tr("Sync These Folders…"), this);
    syncThese_->setObjectName(QStringLiteral("syncThese"));
    syncThese_->setAutoDefault(false);
    // Turns this same window from comparing to syncing. Nothing is scanned again here; the
    // compareOnlyChanged handler refills the rows with planned actions and brings up the mode and
    // the Sync button.
    connect(syncThese_, &QPushButton::clicked, model_, [this] { model_->setCompareOnly(false); });
    footer->addWidget(syncThese_);
    sync_ = new QPushButton(this);
    sync_->setObjectName(QStringLiteral("sync"));
    // Enter goes to this button. Push buttons in a QDialog are autoDefault unless told otherwise,
    // so the others here switch that off; one that kept it would take over Enter while it has the
    // focus.
    sync_->setDefault(true);
    connect(sync_, &QPushButton::clicked, this, &FolderMirrorView::showPreview);
    footer->addWidget(sync_);
    column->addLayout(footer);

    const auto state = [this] { showState(); };
    // The table is filled before the state is shown, because showPlaceholder reads the table's row
    // count; the other way round it would judge the rows of the previous fill.
    const auto rows = [this] {
        fillTable();
        showState();
    };
    // These changes leave the rows as they are, so only the surroundings are redrawn. The signals
    // in the next group alter which rows are shown or what they say, and need the table filled
    // again.
    for (auto signal : {&FolderSyncModel::leftChanged, &FolderSyncModel::rightChanged,
                        &FolderSyncModel::useHashChanged, &FolderSyncModel::includeHiddenChanged,
                        &FolderSyncModel::errorMessageChanged, &FolderSyncModel::reportChanged,
                        &FolderSyncModel::hasScannedChanged, &FolderSyncModel::phaseChanged})
        connect(model_, signal, this, state);
    for (auto signal : {&FolderSyncModel::entriesChanged, &FolderSyncModel::unreadableChanged,
                        &FolderSyncModel::filtersChanged, &FolderSyncModel::nameFilterChanged,
                        &FolderSyncModel::modeChanged, &FolderSyncModel::compareOnlyChanged})
        connect(model_, signal, this, rows);
    // A choice is shown in the existing menus. Filling the table again would discard the very
    // combo box whose signal led here. showState still has to run, since a choice can change the
    // number of planned actions on the Sync button.
    connect(model_, &FolderSyncModel::choicesChanged, this, [this] {
        showChoices();
        showState();
    });
    fillTable();
    showState();
}

FolderMirrorView::~FolderMirrorView()
{
    // The model goes first, so that its last signals find the view whole.
    disconnect(model_, nullptr, this, nullptr);
    // Deleting a child takes it off its parent's list, so the base destructor does not delete it a
    // second time. Left to the base class, the model would go only after this class's own members
    // were destroyed.
    delete model_;
}

QString FolderMirrorView::statusLabel(SyncStatus::Value status)
{
    // There is no default case, so a compiler that checks enum switches can point out a status
    // added later. The last status breaks out to the final return, which also answers for a value
    // outside the enum. The other switches over statuses, modes and choices in this class are
    // built the same way.
    switch (status) {
    case SyncStatus::identical:
        return tr("Identical");
    case SyncStatus::onlyLeft:
        return tr("Only on left");
    case SyncStatus::onlyRight:
        return tr("Only on right");
    case SyncStatus::newerLeft:
        return tr("Newer on left");
    case SyncStatus::newerRight:
        return tr("Newer on right");
    case SyncStatus::conflict:
        break;
    }
    return tr("Conflicts");
}

QString FolderMirrorView::unreadableLabel()
{
    return tr("Unreadable");
}

// Each name must be one that the shared set or paintOwnSymbol can draw, otherwise the icon stays
// empty. Arrows mark an item found on one side only, chevrons the newer of two.
QString FolderMirrorView::statusSymbol(SyncStatus::Value status)
{
    switch (status) {
    case SyncStatus::identical:
        return QStringLiteral("equal.circle.fill");
    case SyncStatus::onlyLeft:
        return QStringLiteral("arrow.left.circle.fill");
    case SyncStatus::onlyRight:
        return QStringLiteral("arrow.right.circle.fill");
    case SyncStatus::newerLeft:
        return QStringLiteral("chevron.left.circle.fill");
    case SyncStatus::newerRight:
        return QStringLiteral("chevron.right.circle.fill");
    case SyncStatus::conflict:
        break;
    }
    return QStringLiteral("exclamationmark.triangle.fill");
}

// The colour tells the side and not the kind of difference: "only on left" and "newer on left"
// share one, and their symbols tell them apart.
QColor FolderMirrorView::statusColor(SyncStatus::Value status, const QPalette& palette)
{
    switch (status) {
    case SyncStatus::identical:
        return SheetParts::toneColor(palette, SheetParts::Tone::secondary);
    case SyncStatus::onlyLeft:
    case SyncStatus::newerLeft:
        return ActionLabel::copyColor();
    case SyncStatus::onlyRight:
    case SyncStatus::newerRight:
        return {175, 82, 222};
    case SyncStatus::conflict:
        break;
    }
    return {255, 149, 0};
}

QIcon FolderMirrorView::symbolIcon(const QString& name, const QColor& color)
{
    // QIcon takes ownership of the engine. The symbol is drawn anew for each size asked for, but
    // its colour is fixed here, so an icon follows a palette change only when it is made again.
    return QIcon(new SymbolIconEngine(name, color));
}

QString FolderMirrorView::modeLabel(MirrorMode::Value mode)
{
    switch (mode) {
    case MirrorMode::mirrorLeftToRight:
        return tr("Mirror left → right");
    case MirrorMode::mirrorRightToLeft:
        return tr("Mirror right → left");
    case MirrorMode::twoWay:
        break;
    }
    return tr("Two-way");
}

QString FolderMirrorView::modeDescription(MirrorMode::Value mode)
{
    switch (mode) {
    case MirrorMode::mirrorLeftToRight:
        return tr("Right becomes identical to left. Extra items on the right go to the Trash.");
    case MirrorMode::mirrorRightToLeft:
        return tr("Left becomes identical to right. Extra items on the left go to the Trash.");
    case MirrorMode::twoWay:
        break;
    }
    return tr("Each side gets what it is missing; the newer file wins. Conflicts need a manual "
              "choice.");
}

QString FolderMirrorView::choiceLabel(ConflictChoice::Value choice)
{
    switch (choice) {
    case ConflictChoice::skip:
        return tr("Skip");
    case ConflictChoice::keepLeft:
        return tr("Keep left");
    case ConflictChoice::keepRight:
        break;
    }
    return tr("Keep right");
}

// The two lines are joined by a line break, which fillTable splits again. With an unknown date the
// break stays and the second line is empty, as in "Folder" and nothing after it; "missing" has no
// break at all.
QString FolderMirrorView::infoText(const std::optional<SyncFileInfo>& info)
{
    if (!info)
        return tr("missing");
    const QString first = info->isDirectory ? tr("Folder") : ByteCount::fileText(info->size);
    QString date;
    if (info->modified != SyncFileInfo::distantPast) {
        // The stored time is in nanoseconds and Qt wants milliseconds: 1700000000123456789 becomes
        // 1700000000123.
        const QDateTime when =
            QDateTime::fromMSecsSinceEpoch(info->modified / 1000000).toLocalTime();
        date = QLocale().toString(when, QLocale::ShortFormat);
    }
    return first + QLatin1Char('\n') + date;
}

bool FolderMirrorView::replaces(const MirrorItem& item, const MirrorStep& step)
{
    // A step's side is where a copy comes from, but where a trashed item lies. A copy from the
    // left therefore changes the right, and replaces something if the right has the item; trashing
    // on the left changes the left itself.
    const PaneSide changed =
        step.kind == MirrorStep::Kind::trash ? step.side : otherSide(step.side);
    return (changed == PaneSide::left ? item.left : item.right).has_value();
}

SyncPreviewView* FolderMirrorView::previewSheet() const
{
    return previewSheet_;
}

QString FolderMirrorView::placeholder() const
{
    return placeholder_->isVisibleTo(this) ? placeholderTitle_->text() : QString();
}

QStringList FolderMirrorView::rowTexts(int row) const
{
    QStringList texts;
    // Gives one text per column, in column order, and so relies on the column numbers running
    // without gaps from statusColumn to actionColumn.
    for (int column = statusColumn; column <= actionColumn; ++column) {
        // A conflict that can be decided has a menu in place of an item, so its current choice is
        // the text. For other cells the cast gives null.
        if (auto* combo = qobject_cast<QComboBox*>(table_->cellWidget(row, column))) {
            texts.append(combo->currentText());
            continue;
        }
        const QTableWidgetItem* item = table_->item(row, column);
        if (!item) {
            texts.append(QString());
            continue;
        }
        // The status cell shows only an icon, so its name is taken from the tooltip.
        QString text = column == statusColumn ? item->toolTip() : item->text();
        const QString second = item->data(InfoCellDelegate::dateRole).toString();
        if (!second.isEmpty())
            text += QLatin1Char('\n') + second;
        texts.append(text);
    }
    return texts;
}

QToolButton* FolderMirrorView::filterButton(SyncStatus::Value status) const
{
    return filters_.value(int(status));
}

void FolderMirrorView::showPreview()
{
    // preview_ is set for as long as a sheet is open, so a second click cannot open another. Both
    // of the sheet's callbacks must reset it, or the button would do nothing from then on.
    if (model_->phase() != FolderSyncModel::Phase::idle() || preview_)
        return;
    // The steps are fixed at this moment and copied into the sheet's callback, so what runs is
    // exactly what was shown, whatever the model would plan by then.
    const ActionList list{QUuid::createUuid(), model_->plannedActions()};
    if (list.actions.isEmpty())
        return;
    preview_ = list.actions;
    // The pointers lead into the model's own entries. They are good for this function only and
    // must not be captured by the callbacks, which can run after the entries have changed.
    QHash<QString, const MirrorItem*> items;
    for (const MirrorItem& item : model_->entries())
        items.insert(item.path, &item);
    QList<bool> replacing;
    for (const MirrorStep& step : list.actions) {
        const MirrorItem* item = items.value(step.path);
        // One flag per step, in the order of the steps, since the sheet gets them as two parallel
        // lists. A trash step gets false although replaces would say true for it, and so does a
        // path that has no entry.
        replacing.append(step.kind == MirrorStep::Kind::copy && item && replaces(*item, step));
    }
    auto* sheet = new SyncPreviewView(
        list.actions, replacing, model_->left(), model_->right(),
        [this, list] {
            // The guard is released before the run starts; from then on the phase is what holds
            // back another preview. The callback given to apply is empty because the outcome
            // reaches the window through the model's signals.
            preview_.reset();
            model_->apply(list.actions, [] {});
        },
        [this] { preview_.reset(); }, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    previewSheet_ = sheet;
    // open returns at once, so the answer arrives through the two callbacks, and the sheet frees
    // itself when it closes.
    sheet->open();
}

void FolderMirrorView::reject()
{
    // Escape and "Close" end the window only while nothing runs.
    if (model_->phase() != FolderSyncModel::Phase::idle())
        return;
    // QDialog handles the title bar's close button through reject as well, so that button is held
    // back by the same check while a scan or a sync runs.
    QDialog::reject();
}

void FolderMirrorView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag is cleared on the first show even if no scan can start then. A window opened with
    // both folders set scans by itself once; one opened without them waits for Compare, also when
    // it is hidden and shown again.
    if (std::exchange(firstShow_, false) && model_->canScan())
        model_->scan();
}

// Takes everything from the model, so it may run at any time and repeatedly. It does not touch the
// table's rows, but its placeholder depends on them, so after a change of rows fillTable has to
// come first.
void FolderMirrorView::showState()
{
    using Kind = FolderSyncModel::Phase::Kind;
    const FolderSyncModel::Phase& phase = model_->phase();
    const bool idle = phase.kind == Kind::idle;
    const bool compareOnly = model_->compareOnly();

    setWindowTitle(compareOnly ? tr("Compare Folders") : tr("Folder Sync"));
    title_->setText(windowTitle());
    leftField_->refresh();
    rightField_->refresh();
    for (QWidget* part : {static_cast<QWidget*>(leftField_), static_cast<QWidget*>(rightField_),
                          static_cast<QWidget*>(swap_)})
        part->setEnabled(idle);
    // The options stay usable during a scan, unlike the folders and the swap button, and are shut
    // only while actions are applied.
    for (QCheckBox* box : {useHash_, includeHidden_})
        box->setEnabled(phase.kind != Kind::applying);
    // setChecked emits toggled only when the state really changes, so a refresh with nothing new
    // sends nothing back to the model.
    useHash_->setChecked(model_->useHash());
    includeHidden_->setChecked(model_->includeHidden());

    scanning_->setVisible(phase.kind == Kind::scanning);
    scanCount_->setText(tr("Scanning… %1 items").arg(phase.done));
    // Compare gives up its place to the spinner, the count and Cancel for the length of a scan.
    compare_->setVisible(phase.kind != Kind::scanning);
    compare_->setEnabled(model_->canScan());

    error_->setVisible(model_->errorMessage().has_value());
    errorText_->setText(model_->errorMessage().value_or(QString()));

    modeBox_->setVisible(!compareOnly);
    modeBox_->setEnabled(idle);
    if (QAbstractButton* segment = modes_->button(int(model_->mode())))
        segment->setChecked(true);
    modeText_->setText(modeDescription(model_->mode()));

    for (const SyncStatus::Value status : SyncStatus::all) {
        // The constructor made a button for each status of this same list, so the lookup finds one
        // each time.
        QToolButton* toggle = filters_.value(int(status));
        toggle->setText(tr("%1 (%2)").arg(statusLabel(status)).arg(model_->count(status)));
        toggle->setChecked(model_->filters().contains(status));
    }
    // Setting the text moves the cursor to the end and can emit textChanged, so it is done only
    // when the model holds something else. While the user types the two agree and the cursor stays
    // put.
    if (nameFilter_->text() != model_->nameFilter())
        nameFilter_->setText(model_->nameFilter());

    table_->setHorizontalHeaderLabels({QString(), tr("Path"), tr("Left"), tr("Right"),
                                       compareOnly ? tr("Status") : tr("Planned action")});
    showPlaceholder();
    showFooter();
}

void FolderMirrorView::fillTable()
{
    const QList<MirrorItem> rows = model_->visibleEntries();
    // Clears the menus along with the items. setRowCount alone keeps the rows that still fit, and
    // an old conflict menu would stay on top of the new row's action.
    table_->clearContents();
    table_->setRowCount(int(rows.size()));
    const QColor secondary = SheetParts::toneColor(palette(), SheetParts::Tone::secondary);
    for (int row = 0; row < rows.size(); ++row) {
        const MirrorItem& item = rows[row];
        // What the scan could not read on a side is not known, so the row says only that.
        const bool leftAlone = model_->isLeftAlone(item.path);
        auto* status =
            leftAlone
                ? new QTableWidgetItem(symbolIcon(unreadableSymbol, unreadableColor), QString())
                : new QTableWidgetItem(
                      symbolIcon(statusSymbol(item.status), statusColor(item.status, palette())),
                      QString());
        status->setToolTip(leftAlone ? unreadableLabel() : statusLabel(item.status));
        table_->setItem(row, statusColumn, status);

        // The left side decides when both exist: a file on the left and a folder on the right get
        // no folder icon. An item found only on the right is judged by the right.
        const std::optional<SyncFileInfo>& either = item.left ? item.left : item.right;
        const QString shown = platform::shownPath(item.path);
        auto* path = new QTableWidgetItem(shown);
        if (either && either->isDirectory)
            path->setIcon(symbolIcon(QStringLiteral("folder"), secondary));
        path->setToolTip(shown);
        table_->setItem(row, pathColumn, path);

        // Steps from the left column to the right one by counting up, so rightColumn must directly
        // follow leftColumn.
        int column = leftColumn;
        for (const PaneSide side : {PaneSide::left, PaneSide::right}) {
            const std::optional<SyncFileInfo>& info =
                side == PaneSide::left ? item.left : item.right;
            // Judged for each side by itself, so a row can show size and date on one side and this
            // label on the other. With no date set, the delegate draws it as a lone word.
            if (model_->isUnreadableOn(item.path, side)) {
                table_->setItem(row, column++, new QTableWidgetItem(unreadableLabel()));
                continue;
            }
            const QStringList lines = infoText(info).split(QLatin1Char('\n'));
            auto* cell = new QTableWidgetItem(lines.first());
            // A missing side gets no date at all. For a present one the second line may be empty,
            // and the delegate then treats the cell as having a single line.
            if (info.has_value())
                cell->setData(InfoCellDelegate::dateRole, lines.value(1));
            table_->setItem(row, column++, cell);
        }
        // actionCell either puts an item into the table itself and returns null, or returns a menu
        // to be placed here; the table then owns the menu.
        if (QWidget* menu = actionCell(item, row))
            table_->setCellWidget(row, actionColumn, menu);
    }
}

QWidget* FolderMirrorView::actionCell(const MirrorItem& item, int row)
{
    // The cases are tried in order and the first match wins. Unreadable paths come before the
    // rest, so that such a row is never given a conflict menu or a planned action.
    if (model_->isLeftAlone(item.path)) {
        auto* cell = new QTableWidgetItem(symbolIcon(unreadableSymbol, unreadableColor),
                                          model_->compareOnly() ? unreadableLabel()
                                                                : tr("Unreadable: left alone"));
        cell->setForeground(unreadableColor);
        table_->setItem(row, actionColumn, cell);
        return nullptr;
    }
    if (model_->compareOnly()) {
        auto* cell = new QTableWidgetItem(statusLabel(item.status));
        cell->setForeground(statusColor(item.status, palette()));
        table_->setItem(row, actionColumn, cell);
        return nullptr;
    }
    // Only two-way mode asks the user. In a mirror mode a conflict goes on to FolderMirror::action
    // like any other row.
    if (model_->mode() == MirrorMode::twoWay && item.status == SyncStatus::conflict) {
        auto* menu = new QComboBox;
        menu->setObjectName(QStringLiteral("choice"));
        for (const ConflictChoice::Value choice : ConflictChoice::all)
            menu->addItem(choiceLabel(choice), int(choice));
        // Uses the choice's number as the index, so ConflictChoice::all must list the choices in
        // the order of their numbers, starting at 0. This happens before the connection below, so
        // it cannot report a choice.
        menu->setCurrentIndex(int(model_->choice(item.path)));
        // showChoices reads the path from here to find the choice that belongs to the menu.
        menu->setProperty("path", item.path);
        const QString path = item.path;
        // activated comes only from the user's pick, not from setCurrentIndex. The path is
        // captured by value, because the item belongs to a list that is gone once fillTable
        // returns.
        connect(menu, &QComboBox::activated, model_, [this, menu, path](int index) {
            model_->setChoice(path, ConflictChoice::Value(menu->itemData(index).toInt()));
        });
        return menu;
    }
    QTableWidgetItem* cell = nullptr;
    // No step means the sync leaves this row as it is, which is shown as a faint dash.
    if (const std::optional<MirrorStep> step =
            FolderMirror::action(item, model_->mode(), model_->choice(item.path))) {
        cell = new QTableWidgetItem(
            ViewSymbols::icon(ActionLabel::symbol(*step), ActionLabel::color(*step)),
            ActionLabel::text(*step, replaces(item, *step)));
        cell->setForeground(ActionLabel::color(*step));
    } else {
        cell = new QTableWidgetItem(QStringLiteral("—"));
        cell->setForeground(SheetParts::toneColor(palette(), SheetParts::Tone::tertiary));
    }
    table_->setItem(row, actionColumn, cell);
    return nullptr;
}

void FolderMirrorView::showChoices()
{
    for (int row = 0; row < table_->rowCount(); ++row) {
        auto* menu = qobject_cast<QComboBox*>(table_->cellWidget(row, actionColumn));
        if (!menu)
            continue;
        // Keeps the menu quiet while its index follows the model, so that a redraw cannot be taken
        // for a change.
        const QSignalBlocker quiet(menu);
        menu->setCurrentIndex(int(model_->choice(menu->property("path").toString())));
    }
}

void FolderMirrorView::showPlaceholder()
{
    QString title;
    QString symbol;
    if (model_->hasScanned()) {
        // all_of is true for an empty list, so two empty folders count as matching. This is tested
        // before the row count; otherwise identical items hidden by the filters would be reported
        // as a search without results.
        const bool allSame = std::all_of(
            model_->entries().begin(), model_->entries().end(),
            [](const MirrorItem& item) { return item.status == SyncStatus::identical; });
        if (allSame) {
            title = tr("Nothing to copy: both folders already match");
            symbol = QStringLiteral("checkmark.circle");
        } else if (table_->rowCount() == 0) {
            title = tr("Nothing here matches your search");
            symbol = QStringLiteral("line.3.horizontal.decrease.circle");
        }
    } else if (model_->phase() == FolderSyncModel::Phase::idle()) {
        title = tr("Pick a folder on each side, then click Compare");
        symbol = QStringLiteral("folder.badge.questionmark");
    }
    placeholder_->setVisible(!title.isEmpty());
    placeholderTitle_->setText(title);
    // Without a symbol the old picture can stay, since the whole placeholder is hidden then.
    if (!symbol.isEmpty())
        placeholderSymbol_->setPixmap(
            symbolIcon(symbol, SheetParts::toneColor(palette(), SheetParts::Tone::secondary))
                .pixmap(44, 44));
}

void FolderMirrorView::showFooter()
{
    using Kind = FolderSyncModel::Phase::Kind;
    const FolderSyncModel::Phase& phase = model_->phase();
    const bool applying = phase.kind == Kind::applying;
    const bool idle = phase.kind == Kind::idle;
    applying_->setVisible(applying);
    // A range from 0 to 0 would turn the bar into a busy indicator, so the end is at least 1. The
    // value is held within it: 7 done of 5 shows as 5, and a total of 0 gives an empty bar.
    progress_->setRange(0, std::max(phase.total, 1));
    progress_->setValue(applying ? std::min(phase.done, std::max(phase.total, 1)) : 0);
    progressText_->setText(tr("Syncing… %1/%2").arg(phase.done).arg(phase.total));
    // At most one of three things shows at the left of the footer: the progress while applying,
    // then the report if there is one, and the note on unreadable folders only when neither is
    // there.
    const bool reported = !applying && model_->report().has_value();
    report_->setVisible(reported);
    // Setting the text scrolls back to the top and drops the selection, so an unchanged report is
    // left alone; this runs on each phase change.
    if (const QString text = model_->report().value_or(QString()); report_->toPlainText() != text)
        report_->setPlainText(text);
    const QStringList& unreadable = model_->unreadable();
    unreadable_->setVisible(!applying && !reported && !unreadable.isEmpty());
    unreadableText_->setText(tr("%1 unreadable folder(s) skipped").arg(unreadable.size()));
    // The label gives only the number; the tooltip lists the folders, one to a line.
    unreadable_->setToolTip(unreadable.join(QLatin1Char('\n')));

    close_->setEnabled(idle);
    const bool compareOnly = model_->compareOnly();
    syncThese_->setVisible(compareOnly);
    syncThese_->setEnabled(idle);
    sync_->setVisible(!compareOnly);
    // The plan is not asked for when only comparing, as the Sync button is hidden then. Otherwise
    // its size is both the number on the button and the condition for enabling it, so an empty
    // plan cannot open a preview.
    const qsizetype planned = compareOnly ? 0 : model_->plannedActions().size();
    sync_->setText(tr("Sync (%1)…").arg(planned));
    sync_->setEnabled(idle && planned > 0);
}
