/*
 * Turns a pane's selection into a stack of child widgets that is put together again on each
 * change. setPane() connects three of the pane's signals to refresh(), which sets aside a preview
 * that still matches, clears the other widgets, picks a branch by the number of selected items and
 * inserts the new widgets above a stretch. FilePreview hands reading to its PreviewReader and
 * repaints when the result arrives. ArchiveItemPreview first has the entry written out on the
 * utility pool, then nests a FilePreview of the copy inside itself. content_ lists the widgets
 * that the next refresh has to remove.
 */
#include "explorer/views/details_pane.h"

#include "brand/brand_spinner.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "explorer/fileops/archive_browser.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/fileops/utility_work.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/file_icon.h"
#include "explorer/views/pane_item_model.h"
#include "explorer/views/view_symbols.h"
#include "platform/file_system.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int detailsIconSize = 96;
constexpr int severalSymbolSize = 48;
constexpr int previewCornerRadius = 6;
constexpr int textLinesShown = 3;
// Pictures are read no larger than the widest the pane gets, at twice its density.
constexpr QSize previewBounds{920, 480};

QFont headlineFont(const QFont& base)
{
    return TextStyles::font(TextStyle::headline, base);
}

// Takes `by` points off `base`, but never goes below 6 points: 13 less 1.5 gives 11.5. A font
// sized in pixels reports -1 points, so it also ends up at 6 here.
QFont smallerFont(const QFont& base, qreal by)
{
    QFont font = base;
    font.setPointSizeF(std::max(6.0, base.pointSizeF() - by));
    return font;
}

QColor secondaryColor(const QPalette& palette)
{
    QColor color = TavelinColors::secondary(palette);
    return color;
}

// Draws `label` in the secondary colour: the pane's ground is the base colour, so its labels
// write in the text role, not the window text one.
void setSecondary(QLabel* label, const QPalette& around)
{
    QPalette colors = label->palette();
    // Both roles are set because a label without a role of its own writes in the one that goes
    // with its inherited background: Text on Base, WindowText on Window.
    colors.setColor(QPalette::WindowText, secondaryColor(around));
    colors.setColor(QPalette::Text, secondaryColor(around));
    label->setPalette(colors);
}

// A selectable text of at most three lines.
QLabel* selectableText(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFont(font);
    // Text past the third line is clipped, not elided. With a line spacing of 16 the limit is 16 *
    // 3 + 2 = 50 pixels.
    label->setMaximumHeight(QFontMetrics(font).lineSpacing() * textLinesShown + 2);
    // Long names without a break are cut rather than widening the column.
    label->setMinimumWidth(1);
    return label;
}

// A square picture drawn by `draw`, centred across the column.
class PictureView final : public QWidget {
public:
    // `draw` is kept and called at every paint, long after the caller has returned, so whatever it
    // captures must live as long as this widget. The callers here capture by value.
    PictureView(int side, std::function<void(QPainter&, const QRectF&)> draw, QWidget* parent)
        : QWidget(parent), side_(side), draw_(std::move(draw))
    {
        setFixedHeight(side);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // At a width of 300 and a side of 96 the square starts at x = 102. In a column narrower
        // than the side the start is negative, and both edges are cut alike.
        draw_(painter, QRectF((width() - side_) / 2.0, 0, side_, side_));
    }

private:
    int side_;
    std::function<void(QPainter&, const QRectF&)> draw_;
};

} // namespace

FilePreview::FilePreview(const QString& path, QWidget* parent)
    : QWidget(parent), reader_(new PreviewReader(this))
{
    setObjectName(QStringLiteral("filePreview"));
    setFixedHeight(previewHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setPath(path);
}

void FilePreview::setPath(const QString& path)
{
    // An empty path is never taken as unchanged, so the constructor's first call always goes
    // through to the reader.
    if (path == path_ && !path_.isEmpty())
        return;
    path_ = path;
    // The old content is dropped before the read starts, so the previous file's picture or text is
    // not painted under the new path. Until the result replaces it whole, content() holds just the
    // name set here.
    content_ = PreviewContent{};
    content_.name = platform::shownPath(QFileInfo(path).fileName());
    update();
    reader_->read(path, previewBounds, [this](const PreviewContent& content) {
        content_ = content;
        update();
    });
}

void FilePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), previewCornerRadius, previewCornerRadius);
    // Everything painted from here on is cut to the rounded frame, including the corners of a
    // picture that fills it.
    painter.setClipPath(frame);
    QColor back = palette().color(QPalette::WindowText);
    // A faint tint of the text colour rather than a fixed grey, so the frame stands out on light
    // and dark palettes alike. What lies behind the preview still shows through it.
    back.setAlphaF(0.05f);
    painter.fillPath(frame, back);
    switch (content_.kind) {
    case PreviewContent::Kind::image: {
        // Pictures are shrunk to fit but never enlarged. In a 300 x 240 frame a 920 x 460 picture
        // becomes 300 x 150 and is drawn at (0, 45), while a 100 x 80 one keeps its size and is
        // drawn at (100, 80).
        const QSize fitted = content_.image.size().scaled(size(), Qt::KeepAspectRatio);
        const QSize shown = content_.image.width() > width() || content_.image.height() > height()
                                ? fitted
                                : content_.image.size();
        const QRect box(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                        shown);
        painter.drawImage(box, content_.image);
        break;
    }
    case PreviewContent::Kind::text: {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(smallerFont(font(), 1.5));
        // Wrapping may break inside a word, so long runs without spaces still fill the frame. Text
        // that does not fit in the inset rectangle is clipped.
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::TextWrapAnywhere, content_.text);
        break;
    }
    case PreviewContent::Kind::other: {
        const QRectF box((width() - detailsIconSize) / 2.0, (height() - detailsIconSize) / 2.0,
                         detailsIconSize, detailsIconSize);
        FileIcon::paint(painter, box, path_, false);
        break;
    }
    }
}

ArchiveItemPreview::ArchiveItemPreview(const FileItem& item, QWidget* parent)
    : QWidget(parent), item_(item)
{
    setObjectName(QStringLiteral("archivePreview"));
    setFixedHeight(FilePreview::previewHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    spinner_ = new BrandSpinner(16, this);
    spinner_->hide();
    // At the limit or above no job starts: the icon stays, isExtracting() stays false and
    // extractionEnded() is never emitted.
    if (item_.size >= extractionLimit)
        return;
    isExtracting_ = true;
    spinner_->show();
    auto* watcher = new QFutureWatcher<std::optional<QString>>(this);
    // Connected before setFuture(), so that a job that ends at once is not missed. The slot runs
    // from the event loop on this widget's thread, which is why it may touch widgets.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        applyExtracted(watcher->result());
        watcher->deleteLater();
    });
    // Never on the main thread; the watcher dies with this preview, so a preview that shows
    // another entry by now never takes this entry's copy.
    watcher->setFuture(
        QtConcurrent::run(&UtilityWork::pool(), [url = item_.url]() -> std::optional<QString> {
            // Runs on a pool thread with its own copy of the url, since the preview may be
            // destroyed while the job goes on. One url is asked for, so the first path is the
            // copy; a failure and an empty list both come back as no value.
            const FileResult<QStringList> copies = ArchiveBrowser::materialize({url});
            if (!copies || copies.value().isEmpty())
                return std::nullopt;
            return copies.value().first();
        }));
}

// Ends the extraction on the main thread, with or without a copy. The state is settled before
// extractionEnded() goes out, so a listener can already read extracted(), isExtracting() and
// preview().
void ArchiveItemPreview::applyExtracted(const std::optional<QString>& copy)
{
    extracted_ = copy;
    isExtracting_ = false;
    spinner_->hide();
    if (extracted_) {
        // The nested preview is a child of this widget and fills it, as the layout has no margins.
        // It then reads the copy in the background like any other file.
        preview_ = new FilePreview(*extracted_, this);
        layout()->addWidget(preview_);
    }
    update();
    emit extractionEnded();
}

void ArchiveItemPreview::paintEvent(QPaintEvent*)
{
    // The nested preview paints itself, and its ground is nearly transparent: an icon drawn here
    // would show through behind the picture or text.
    if (preview_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box((width() - detailsIconSize) / 2.0, (height() - detailsIconSize) / 2.0,
                     detailsIconSize, detailsIconSize);
    FileIcon::paint(painter, box, item_.url, false);
}

void ArchiveItemPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Under the icon's bottom edge.
    const int iconBottom = (height() + detailsIconSize) / 2;
    // The spinner is outside the layout, so it is placed by hand at each resize, with its bottom
    // edge 24 pixels below the icon's. At a height of 240 the icon ends at 168, and a spinner 16
    // high goes to y = 176.
    spinner_->move(width() / 2 - spinner_->width() / 2, iconBottom + 24 - spinner_->height());
}

DetailsPane::DetailsPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("detailsPaneView"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(14, 14, 14, 14);
    column_->setSpacing(12);
    // This stretch stays the last entry of the column. refresh() inserts its widgets by index from
    // 0, which keeps them in front of it.
    column_->addStretch(1);
}

DetailsPane::~DetailsPane()
{
    // Disconnected while the members still exist: the pane is shared and may outlive this view,
    // and its signals must not reach refresh() during destruction.
    for (const QMetaObject::Connection& connection : followed_)
        disconnect(connection);
}

void DetailsPane::setPane(std::shared_ptr<PaneState> pane)
{
    if (pane == pane_)
        return;
    // The old pane's connections are cut before the pointer is replaced. Otherwise a former pane
    // still alive elsewhere would go on triggering refreshes of the new one.
    for (const QMetaObject::Connection& connection : followed_)
        disconnect(connection);
    followed_.clear();
    pane_ = std::move(pane);
    if (pane_) {
        followed_ = {
            connect(pane_.get(), &PaneState::selectionChanged, this, &DetailsPane::refresh),
            connect(pane_.get(), &PaneState::displayedItemsChanged, this, &DetailsPane::refresh),
            connect(pane_.get(), &PaneState::currentURLChanged, this, &DetailsPane::refresh),
        };
    }
    // Also called without a pane, in which case it just empties the column.
    refresh();
}

QList<DetailsRow> DetailsPane::properties(const FileItem& item)
{
    // A package is a directory on disk but is described like a file: it shows its own kind, and a
    // dash in place of a size.
    const bool isFolder = item.isDirectory && !item.isPackage;
    QList<DetailsRow> rows;
    rows.append({QStringLiteral("Type"), isFolder ? QStringLiteral("File folder") : item.kind});
    if (!isFolder) {
        rows.append({QStringLiteral("Size"),
                     item.isPackage ? QStringLiteral("\u2013") : ByteCount::fileText(item.size)});
    }
    rows.append({QStringLiteral("Date modified"), PaneItemModel::dateText(item.modified)});
    // Entries inside an archive have no file of their own: no dates beyond the archive's.
    const QFileInfo info(item.url);
    if (!item.isVirtual && info.exists()) {
        // A file system that does not record a time gives an invalid date, and the row is then
        // left out rather than shown empty.
        if (const QDateTime created = info.birthTime(); created.isValid())
            rows.append({QStringLiteral("Date created"), PaneItemModel::dateText(created)});
        if (const QDateTime accessed = info.lastRead(); accessed.isValid())
            rows.append({QStringLiteral("Date accessed"), PaneItemModel::dateText(accessed)});
    }
    // "/docs/a.txt" gives "/docs". For "/a.txt" the slash is at 0, and for a path without one the
    // index is -1; both give "/".
    const qsizetype slash = item.url.lastIndexOf(QLatin1Char('/'));
    rows.append(
        {QStringLiteral("Location"), slash <= 0 ? QStringLiteral("/") : item.url.left(slash)});
    return rows;
}

QString DetailsPane::headline() const
{
    return headline_ ? headline_->text() : QString();
}

QString DetailsPane::hint() const
{
    return hint_ ? hint_->text() : QString();
}

// Removes every widget listed in content_, so a preview that is to survive must be taken off that
// list first.
void DetailsPane::clearContent()
{
    for (QWidget* widget : std::as_const(content_)) {
        column_->removeWidget(widget);
        // Deletion waits for the event loop, because a refresh may be running inside an event of
        // one of these widgets. Hiding them now keeps the old ones from showing over the new until
        // then.
        widget->hide();
        widget->deleteLater();
    }
    content_.clear();
    // These point into the widgets just scheduled for deletion; cleared, they make headline() and
    // hint() return empty strings.
    headline_ = nullptr;
    hint_ = nullptr;
    rows_.clear();
    preview_ = Preview::none;
}

QWidget* DetailsPane::iconView(const QString& path, bool isFolder)
{
    // The path is captured by value because painting happens after the item it came from may be
    // gone.
    return new PictureView(
        detailsIconSize,
        [path, isFolder](QPainter& painter, const QRectF& box) {
            FileIcon::paint(painter, box, path, isFolder);
        },
        this);
}

QLabel* DetailsPane::headlineLabel(const QString& text)
{
    headline_ = selectableText(text, headlineFont(font()), this);
    headline_->setObjectName(QStringLiteral("headline"));
    return headline_;
}

QWidget* DetailsPane::rowView(const DetailsRow& row)
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto* label = new QLabel(row.label, box);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyles::font(TextStyle::caption, font()));
    setSecondary(label, palette());
    layout->addWidget(label);
    layout->addWidget(selectableText(row.value, TextStyles::font(TextStyle::callout, font()), box));
    return box;
}

// Rebuilds the column from the pane's present state. The order matters: matching previews are set
// aside, the rest is cleared, the new widgets are made and inserted, and a preview set aside but
// not used again is deleted last.
void DetailsPane::refresh()
{
    // The archive entry being written out stays while the same entry is shown.
    QPointer<ArchiveItemPreview> keptArchive;
    QPointer<FilePreview> keptFile;
    std::optional<FileItem> single;
    if (pane_) {
        const QList<FileItem> selected = pane_->selectedItems();
        if (selected.size() == 1)
            single = selected.first();
    }
    // Without this, each change of the listing would throw away the entry's preview and start
    // writing it out again. It leaves both content_ and the layout, so clearContent() does not
    // touch it and it can be inserted afresh.
    if (single && archivePreview_ && archivePreview_->url() == single->url) {
        keptArchive = archivePreview_;
        content_.removeOne(keptArchive.data());
        column_->removeWidget(keptArchive);
    }
    // The same for a plain file: its preview is carried over so that an unrelated change does not
    // read it again.
    if (single && filePreview_ && filePreview_->path() == single->url) {
        keptFile = filePreview_;
        content_.removeOne(keptFile.data());
        column_->removeWidget(keptFile);
    }
    clearContent();
    // Cleared by hand, as the old previews still exist until their deferred deletion and the
    // QPointers would go on naming them. Just the branch that shows a preview sets its pointer
    // again.
    archivePreview_ = nullptr;
    filePreview_ = nullptr;
    if (!pane_)
        return;

    QList<QWidget*> made;
    const QList<FileItem> selected = pane_->selectedItems();
    if (selected.isEmpty()) {
        shows_ = Shows::folder;
        preview_ = Preview::folderIcon;
        made.append(iconView(pane_->currentURL(), !pane_->isRecents()));
        made.append(headlineLabel(pane_->title()));
        // Only top-level items count. Five displayed items of which two have a depth of 1 give
        // "3".
        qsizetype count = 0;
        for (const FileItem& item : pane_->displayedItems())
            count += item.depth == 0 ? 1 : 0;
        rows_.append({QStringLiteral("Items"), QString::number(count)});
        made.append(rowView(rows_.last()));
        hint_ = new QLabel(tr("Select a file to preview it."), this);
        hint_->setFont(TextStyles::font(TextStyle::callout, font()));
        setSecondary(hint_, palette());
        hint_->setWordWrap(true);
        made.append(hint_);
    } else if (selected.size() == 1) {
        shows_ = Shows::item;
        const FileItem& item = selected.first();
        // Tested before isVirtual, so that a folder inside an archive gets a folder icon and is
        // not written out.
        if (item.isDirectory && !item.isPackage) {
            preview_ = Preview::folderIcon;
            made.append(iconView(item.url, true));
        } else if (item.isVirtual) {
            preview_ = Preview::archiveEntry;
            archivePreview_ = keptArchive ? keptArchive.data() : new ArchiveItemPreview(item, this);
            made.append(archivePreview_);
        } else {
            preview_ = Preview::file;
            filePreview_ = keptFile ? keptFile.data() : new FilePreview(item.url, this);
            made.append(filePreview_);
        }
        made.append(headlineLabel(platform::shownPath(item.name)));
        rows_ = properties(item);
        auto* rows = new QWidget(this);
        auto* rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(6);
        for (const DetailsRow& row : std::as_const(rows_))
            rowsLayout->addWidget(rowView(row));
        made.append(rows);
    } else {
        shows_ = Shows::several;
        preview_ = Preview::severalSymbol;
        const QColor secondary = secondaryColor(palette());
        made.append(new PictureView(
            severalSymbolSize,
            [secondary](QPainter& painter, const QRectF& box) {
                ViewSymbols::paint(painter, box, QStringLiteral("doc.on.doc"), secondary);
            },
            this));
        made.append(headlineLabel(tr("%1 items selected").arg(selected.size())));
        // Folders add nothing to the total, while packages add their size: a folder with files of
        // 300 and 200 bytes gives 500.
        qint64 total = 0;
        for (const FileItem& item : selected) {
            if (!item.isDirectory || item.isPackage)
                total += item.size;
        }
        rows_.append({QStringLiteral("Size"), ByteCount::fileText(total)});
        made.append(rowView(rows_.last()));
    }
    // Above the stretch that keeps everything at the top.
    for (qsizetype i = 0; i < made.size(); ++i)
        column_->insertWidget(int(i), made[i]);
    // Children made while their parent is already visible start out hidden, so they are shown
    // explicitly.
    for (QWidget* widget : made)
        widget->show();
    // A preview is set aside by url alone, so the item at that url may now take another branch,
    // for instance as a folder. The preview is then in neither the layout nor content_, and
    // nothing else would remove it before the pane itself goes.
    if (keptArchive && keptArchive != archivePreview_)
        keptArchive->deleteLater();
    if (keptFile && keptFile != filePreview_)
        keptFile->deleteLater();
    // Hands the new widgets, a reused preview among them, to the next clearContent().
    content_ = made;
}
