/*
 * Shows a pane's item count, its selection and the free space of its folder, with an icon size
 * slider in icon mode. The pane's signals lead to refresh(), which rewrites the whole row from the
 * pane and the cached freeSpace_. A change of folder also starts a free-space query on a worker
 * thread; its answer comes back through freeWatcher_, updates the cache and refreshes the row
 * again.
 */
#include "explorer/views/status_bar.h"

#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/icon_size_slider.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// In the locale's digits and grouping: "20,000 items".
QString itemCount(qsizetype count)
{
    return count == 1 ? StatusBar::tr("1 item")
                      : StatusBar::tr("%1 items").arg(QLocale().toString(qint64(count)));
}

QFrame* statusDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedSize(1, 12);
    // A plain widget paints its Window colour only with this on; the line is that fill, the text
    // colour at 20% opacity.
    line->setAutoFillBackground(true);
    QPalette colors = line->palette();
    QColor color = colors.color(QPalette::WindowText);
    color.setAlphaF(0.2f);
    colors.setColor(QPalette::Window, color);
    line->setPalette(colors);
    return line;
}

} // namespace

StatusBar::StatusBar(PaneState& pane, QWidget* parent) : QWidget(parent), pane_(&pane)
{
    setObjectName(QStringLiteral("statusBar"));
    setFixedHeight(24);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);
    summary_ = new QLabel(this);
    selectionDivider_ = statusDivider(this);
    selection_ = new QLabel(this);
    slider_ = new IconSizeSlider(this);
    sliderDivider_ = statusDivider(this);
    free_ = new QLabel(this);
    QPalette colors = palette();
    const QColor secondary = TavelinColors::secondary(colors);
    colors.setColor(QPalette::WindowText, secondary);
    const QFont callout = TextStyles::font(TextStyle::callout, font());
    for (QLabel* label : {summary_, selection_, free_}) {
        label->setPalette(colors);
        label->setFont(callout);
    }
    row->addWidget(summary_);
    row->addWidget(selectionDivider_);
    row->addWidget(selection_);
    row->addStretch(1);
    row->addWidget(slider_);
    row->addWidget(sliderDivider_);
    row->addWidget(free_);

    freeWatcher_ = new QFutureWatcher<std::optional<qint64>>(this);
    // Runs on the watcher's thread, not the worker's, so it may touch the labels.
    connect(freeWatcher_, &QFutureWatcherBase::finished, this, [this] {
        freeSpace_ = freeWatcher_->result();
        refresh();
        emit freeSpaceChanged();
    });
    connect(&pane, &PaneState::displayedItemsChanged, this, &StatusBar::refresh);
    connect(&pane, &PaneState::selectionChanged, this, &StatusBar::refresh);
    connect(&pane, &PaneState::viewModeChanged, this, &StatusBar::refresh);
    connect(&pane, &PaneState::currentURLChanged, this, [this] {
        refresh();
        askFreeSpace();
    });
    // The signals report later changes only, so the starting folder is filled in by hand.
    refresh();
    askFreeSpace();
}

StatusBar::~StatusBar()
{
    // A query may still be running here. The watcher, a child object, outlives this destructor's
    // body, so its connection is cut before the members the handler uses go away.
    freeWatcher_->disconnect(this);
}

QString StatusBar::summary(const PaneState& pane)
{
    qsizetype count = 0;
    for (const FileItem& item : pane.displayedItems()) {
        // Counts top-level items only: three folders, one showing five children at depth 1, give
        // "3 items".
        if (item.depth == 0)
            ++count;
    }
    return itemCount(count);
}

std::optional<QString> StatusBar::selectionSummary(const PaneState& pane)
{
    const QList<FileItem> items = pane.selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    qint64 total = 0;
    for (const FileItem& item : items) {
        // Folders add nothing to the total, while packages count like files. A folder selected
        // with two 1,000-byte files gives 3 items and 2,000 bytes.
        if (!item.isDirectory || item.isPackage)
            total += item.size;
    }
    QString text = tr("%1 selected").arg(itemCount(items.size()));
    // A selection of folders or empty files totals 0 and shows no size.
    if (total >= 1)
        text += QStringLiteral("  ") + ByteCount::fileText(total);
    return text;
}

QString StatusBar::summaryText() const
{
    return summary_->text();
}

QString StatusBar::selectionText() const
{
    // Asks for the explicit hidden flag, since isVisible() would also be false while the window
    // itself isn't shown.
    return selection_->isHidden() ? QString() : selection_->text();
}

QString StatusBar::freeSpaceText() const
{
    return free_->isHidden() ? QString() : free_->text();
}

bool StatusBar::showsSlider() const
{
    return !slider_->isHidden();
}

void StatusBar::refresh()
{
    if (!pane_)
        return;
    summary_->setText(summary(*pane_));
    const std::optional<QString> selected = selectionSummary(*pane_);
    selection_->setText(selected.value_or(QString()));
    selection_->setVisible(selected.has_value());
    selectionDivider_->setVisible(selected.has_value());
    const bool slider = pane_->viewMode() == ViewMode::icons;
    slider_->setVisible(slider);
    sliderDivider_->setVisible(slider);
    // Needs a known value as well as a real folder, so the label stays hidden until a first answer
    // has come.
    const bool free = !pane_->isRecents() && freeSpace_.has_value();
    free_->setVisible(free);
    if (free)
        free_->setText(tr("%1 free").arg(ByteCount::fileText(*freeSpace_)));
}

void StatusBar::askFreeSpace()
{
    if (!pane_)
        return;
    const QString url = pane_->currentURL();
    // The worker gets its own copy of the path and never touches the pane. Setting a new future
    // makes the watcher drop the earlier one, so a late answer for a folder already left isn't
    // reported.
    freeWatcher_->setFuture(QtConcurrent::run([url] { return FileOps::freeSpace(url); }));
}
