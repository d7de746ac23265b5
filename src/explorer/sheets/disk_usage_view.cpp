/*
 * Shows what takes up space in a folder, as a dialog around a list that paints its own rows.
 * Signals of the model lead to a full refresh, and the list reads the entries straight from the
 * model while painting, so no second copy has to be kept in step. User actions go the other way:
 * the list reports a row and an action name, and the dialog either opens that folder in the model
 * or hands the path to the caller's function and closes. As painted rows are no widgets,
 * accessibility objects here stand in for the folder chevrons.
 */
#include "explorer/sheets/disk_usage_view.h"

#include "brand/brand_fonts.h"
#include "brand/brand_spinner.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/sheets/sheet_parts.h"
#include "explorer/tools/disk_usage_model.h"
#include "explorer/views/file_icon.h"
#include "explorer/views/hover_button.h"
#include "explorer/views/path_bar.h"
#include "explorer/views/sidebar_icon.h"
#include "explorer/views/view_symbols.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QHelpEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <vector>

namespace disk_usage_view_detail {

// The accessibility of the painted rows (below).
QAccessibleInterface* entryListAccessible(const QString& className, QObject* object);

// The rows of the listing, painted rather than built, as a folder may hold many children:
// icon, name, then a bar, the size and the share once measured (a turning mark before), and
// the chevron of a folder.
class EntryList final : public QAbstractScrollArea {
public:
    // Measures of a row, shared by painting, hit testing and the accessibility rectangles, so a
    // change here moves the picture and the clickable area together.
    static constexpr int rowHeight = 28;
    static constexpr int margin = 8;
    static constexpr int gap = 8;
    static constexpr int nameWidth = 220;
    static constexpr int sizeWidth = 76;
    static constexpr int shareWidth = 44;
    static constexpr int chevron = 16;

    // The function receives a row and an action, "open" or "show". The model is held by reference
    // and must stay alive for as long as the list paints or answers events.
    EntryList(const DiskUsageModel& model, std::function<void(int, const QString&)> run,
              QWidget* parent)
        : QAbstractScrollArea(parent), model_(model), run_(std::move(run))
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setBackgroundRole(QPalette::Base);
        // entryListAccessible recognises the viewport by this name; changing it in one place only
        // would take the chevrons out of the accessibility tree.
        viewport()->setObjectName(QStringLiteral("diskUsageRows"));
        // A static is initialised once, so the factory is installed a single time however many
        // lists are made.
        static const bool accessible = [] {
            QAccessible::installFactory(&entryListAccessible);
            return true;
        }();
        Q_UNUSED(accessible);
        viewport()->setAutoFillBackground(true);
        // A step of 30 degrees every 80 ms turns the busy mark once in 12 steps, or 0.96 seconds.
        busy_.setInterval(80);
        connect(&busy_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 30) % 360;
            viewport()->update();
        });
    }

    // Brings the scroll range, the timer and the picture in line with the model. It has to run
    // after a change of the entries, of the calculating state or of the viewport's height.
    void showModel()
    {
        const int rows = int(model_.entries().size());
        // Ten rows need 280, so a viewport 200 high scrolls from 0 to 80. When the rows all fit,
        // the difference is negative and the maximum becomes 0.
        verticalScrollBar()->setRange(0, std::max(0, rows * rowHeight - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(rowHeight);
        // The timer runs only while sizes are being measured, so a finished listing isn't
        // repainted for nothing.
        if (model_.isCalculating())
            busy_.start();
        else
            busy_.stop();
        viewport()->update();
    }
    void scrollToTop() { verticalScrollBar()->setValue(0); }
    const DiskUsageModel& model() const { return model_; }
    // The font of the size and share columns.
    const QFont& figuresFont() const { return figures_; }

    // Where a row's parts lie, in the viewport's coordinates.
    QRect rowRect(int row) const
    {
        // Scrolled by 40, row 2 lies at 2 * 28 - 40, so its top is at 16. Rows above the visible
        // part get negative tops.
        return {0, row * rowHeight - verticalScrollBar()->value(), viewport()->width(), rowHeight};
    }
    QRect chevronRect(int row) const
    {
        const QRect line = rowRect(row);
        // QRect::right() is the last pixel inside, hence the added 1. In a viewport 500 wide it is
        // 499, and the chevron covers 476 to 491, leaving the margin of 8.
        return {line.right() - margin - chevron + 1, line.center().y() - chevron / 2, chevron,
                chevron};
    }
    int rowAt(QPoint point) const
    {
        // With no scrolling, a y of 60 gives row 2. Division rounds towards zero, so a y of -5
        // would give row 0 as well; the test for a negative y below rules that out.
        const int row = (point.y() + verticalScrollBar()->value()) / rowHeight;
        // The result is -1 above the first row and below the last, and callers must check for it
        // before they index the entries.
        return point.y() >= 0 && row < model_.entries().size() ? row : -1;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        // The scroll range depends on the viewport's height, so it is worked out again after a
        // resize.
        showModel();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const QList<DiskUsageModel::Entry>& entries = model_.entries();
        const qint64 total = model_.total();
        const qint64 largest = model_.largest();
        const QColor text = palette().color(QPalette::Text);
        const QColor secondary = SheetParts::toneColor(palette(), SheetParts::Tone::secondary);
        // Painting starts at the first row that is at least partly visible and stops below the
        // viewport, so its cost follows the window and not the folder. Scrolled by 40, it starts
        // with row 1, whose top is at -12.
        const int first = verticalScrollBar()->value() / rowHeight;
        for (int row = first; row < entries.size(); ++row) {
            const QRect line = rowRect(row);
            if (line.top() > viewport()->height())
                break;
            const DiskUsageModel::Entry& entry = entries[row];
            // The stripe goes by the entry's row and not by its place on the screen, so stripes
            // move along when scrolling.
            if (row % 2 == 1)
                painter.fillRect(line, palette().color(QPalette::AlternateBase));
            int x = margin;
            FileIcon::paint(painter, QRectF(x, line.center().y() - 9 + 0.5, 18, 18), entry.url,
                            entry.isFolder);
            x += 18 + gap;
            painter.setPen(text);
            const QRect name(x, line.top(), nameWidth, rowHeight);
            // Eliding in the middle keeps both the start of a long name and its extension
            // readable.
            painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                             fontMetrics().elidedText(QFileInfo(entry.url).fileName(),
                                                      Qt::ElideMiddle, nameWidth));
            x += nameWidth + gap;
            // From here on columns are placed from the right edge, so the bar alone takes up a
            // change in width.
            const int right = line.right() - margin - chevron - gap;
            // An entry without a size hasn't been measured yet, which differs from a size of 0: it
            // gets the turning mark instead of a bar and figures.
            if (!entry.size) {
                QColor mark = secondary;
                painter.setPen(QPen(mark, 1.6, Qt::SolidLine, Qt::RoundCap));
                // Qt counts arc angles in sixteenths of a degree, counterclockwise. The minus sign
                // makes the mark turn clockwise, and a span of 270 degrees leaves a quarter open.
                painter.drawArc(QRectF(x + 1.5, line.center().y() - 5.5, 11, 11), -angle_ * 16,
                                270 * 16);
            } else {
                // In a viewport 560 wide, x is 262, right is 527 and the bar ends at 391, so it is
                // 129 wide. In a narrow viewport the difference could fall below zero, so the
                // width is held at 0.
                const int barRight = right - shareWidth - gap - sizeWidth - gap;
                const QRectF track(x, line.center().y() - 4, std::max(0, barRight - x), 8);
                // The bar compares with the largest entry, which fills it completely, while the
                // share column compares with the folder's total.
                CapacityBar::paint(painter, track, DiskUsageView::barFill(*entry.size, largest),
                                   false, palette());
                painter.setPen(text);
                painter.setFont(figures_);
                painter.drawText(QRect(barRight + gap, line.top(), sizeWidth, rowHeight),
                                 Qt::AlignRight | Qt::AlignVCenter,
                                 ByteCount::fileText(*entry.size));
                painter.setPen(secondary);
                painter.drawText(QRect(right - shareWidth, line.top(), shareWidth, rowHeight),
                                 Qt::AlignRight | Qt::AlignVCenter,
                                 DiskUsageView::shareText(*entry.size, total));
                // The same painter draws the next row's name, which would otherwise appear in the
                // figures' font.
                painter.setFont(font());
            }
            if (entry.isFolder)
                ViewSymbols::paint(painter, QRectF(chevronRect(row)).adjusted(3, 3, -3, -3),
                                   QStringLiteral("chevron.right"), secondary);
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A single click opens a folder only on its chevron; the rest of the row needs a double
        // click. The row is tested before it is used as an index, as it may be -1.
        const int row = rowAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && row >= 0 && model_.entries()[row].isFolder &&
            chevronRect(row).contains(event->position().toPoint()))
            run_(row, QStringLiteral("open"));
    }
    bool viewportEvent(QEvent* event) override
    {
        // The rows have no widgets to carry a tooltip, so the request is answered here by
        // position. Passing the chevron's rectangle makes the tip go away once the pointer leaves
        // it.
        if (event->type() != QEvent::ToolTip)
            return QAbstractScrollArea::viewportEvent(event);
        const auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        if (row >= 0 && model_.entries()[row].isFolder && chevronRect(row).contains(help->pos()))
            QToolTip::showText(help->globalPos(), DiskUsageView::tr("See what is inside"),
                               viewport(), chevronRect(row));
        else
            QToolTip::hideText();
        return true;
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // The whole row of a folder counts here, not just the chevron; a file's row does nothing.
        const int row = rowAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && row >= 0 && model_.entries()[row].isFolder)
            run_(row, QStringLiteral("open"));
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        const int row = rowAt(event->pos());
        if (row < 0)
            return;
        QMenu menu(this);
        // A file has nothing to open in this view, so its menu offers only the second action.
        if (model_.entries()[row].isFolder)
            menu.addAction(DiskUsageView::tr("Open"), this,
                           [this, row] { run_(row, QStringLiteral("open")); });
        menu.addAction(DiskUsageView::tr("Show in Tavelin Explorer"), this,
                       [this, row] { run_(row, QStringLiteral("show")); });
        menu.exec(event->globalPos());
    }

private:
    const DiskUsageModel& model_;
    std::function<void(int, const QString&)> run_;
    QTimer busy_;
    int angle_ = 0;
    QFont figures_ = BrandFonts::equalDigits(font());
};


// A folder row's chevron as the accessibility tree sees it: a button named "Open" and the
// entry's name. The rows are painted, so it stands for a part of the list's viewport.
class ChevronAccessible final : public QAccessibleInterface {
public:
    // Keeps just the list and a row number, and looks the entry up at each question. The chevron
    // thus describes whatever entry is at that row now.
    ChevronAccessible(EntryList* list, int row) : list_(list), row_(row) {}

    // A client may hold on to this object after the list is gone or its rows have become fewer.
    // The guarded pointer and the range test cover both cases, and text and rect ask here first.
    bool isValid() const override { return list_ && row_ < list_->model().entries().size(); }
    // No QObject stands behind a painted chevron, so the window, the parent and the rectangle have
    // to be answered through the list.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return list_ ? list_->viewport()->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return list_ ? QAccessible::queryAccessibleInterface(list_->viewport()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        // For a folder "docs" the name reads "Open docs" in English, so that the chevrons can be
        // told apart by ear.
        if (kind == QAccessible::Name)
            return DiskUsageView::tr("Open") + QLatin1Char(' ') +
                   QFileInfo(list_->model().entries()[row_].url).fileName();
        if (kind == QAccessible::Description)
            return DiskUsageView::tr("See what is inside");
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = list_->chevronRect(row_);
        // Accessibility wants screen coordinates, while chevronRect answers in the viewport's.
        return QRect(list_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<EntryList> list_;
    int row_;
};

// The list's viewport with a child for the chevron of each folder row, in the rows' order.
class EntryListAccessible final : public QAccessibleWidget {
public:
    explicit EntryListAccessible(QWidget* viewport)
        : QAccessibleWidget(viewport, QAccessible::List)
    {}

    int childCount() const override { return int(folderRows().size()); }
    QAccessibleInterface* child(int index) const override
    {
        // A child's index counts folders only. With a file, a folder, a file and a folder the rows
        // are 1 and 3, so child 1 is the chevron of row 3.
        const std::vector<int> rows = folderRows();
        if (index < 0 || index >= int(rows.size()))
            return nullptr;
        EntryList* list = this->list();
        // Kept by row and reused, because indexOfChild compares pointers and needs the same object
        // for the same row each time. An id whose interface no longer exists is replaced by a
        // newly registered one.
        auto& made = chevrons_[rows[size_t(index)]];
        if (!made || !QAccessible::accessibleInterface(made))
            made = QAccessible::registerAccessibleInterface(
                new ChevronAccessible(list, rows[size_t(index)]));
        return QAccessible::accessibleInterface(made);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }

private:
    // The viewport's parent is the scroll area itself. Should the cast fail, the result is null
    // and folderRows reports no children.
    EntryList* list() const { return dynamic_cast<EntryList*>(widget()->parentWidget()); }
    std::vector<int> folderRows() const
    {
        std::vector<int> rows;
        if (EntryList* list = this->list()) {
            const QList<DiskUsageModel::Entry>& entries = list->model().entries();
            for (int row = 0; row < entries.size(); ++row)
                if (entries[row].isFolder)
                    rows.push_back(row);
        }
        return rows;
    }
    // Row to registered id; mutable because child is const in Qt's interface and yet fills the map
    // on demand.
    mutable std::map<int, QAccessible::Id> chevrons_;
};

QAccessibleInterface* entryListAccessible(const QString& className, QObject* object)
{
    // Qt asks a factory about objects of other kinds too, so both class and object name must
    // match. Returning null lets Qt go on looking elsewhere.
    if (className == QLatin1String("QWidget") && object &&
        object->objectName() == QLatin1String("diskUsageRows"))
        return new EntryListAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace disk_usage_view_detail

using disk_usage_view_detail::EntryList;

// The model must not be null, as the constructor uses it straight away; the caller's function may
// be empty, which is tested before it is called.
DiskUsageView::DiskUsageView(DiskUsageModel* model, std::function<void(const QString&)> onShow,
                             QWidget* parent)
    : QDialog(parent), model_(model), onShow_(std::move(onShow))
{
    setObjectName(QStringLiteral("diskUsageView"));
    setWindowTitle(tr("Disk Usage"));
    // The dialog becomes the model's parent and deletes it at its own end, so the caller must not
    // delete it as well.
    model_->setParent(this);
    setFixedSize(frame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    back_ = new HoverButton(QStringLiteral("chevron.left"), 24, this);
    back_->setObjectName(QStringLiteral("back"));
    back_->setFixedSize(24, 24);
    back_->setToolTip(tr("Back"));
    back_->setAccessibleName(tr("Back"));
    connect(back_, &HoverButton::clicked, this, [this] { model_->back(); });
    header->addWidget(back_);
    icon_ = new FileIconView(model_->folder(), true, 28, this);
    header->addWidget(icon_);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    name_ = new ElidedText(QString(), Qt::ElideRight, this);
    SheetParts::style(name_, SheetParts::Tone::primary, SheetParts::Font::headline);
    names->addWidget(name_);
    auto* totals = new QHBoxLayout;
    totals->setSpacing(6);
    total_ =
        SheetParts::label(QString(), this, SheetParts::Tone::secondary, SheetParts::Font::callout);
    total_->setObjectName(QStringLiteral("total"));
    totals->addWidget(total_);
    // The spinner and its text share one widget, so showModel can show or hide both with a single
    // call.
    calculating_ = new QWidget(this);
    auto* calculatingRow = new QHBoxLayout(calculating_);
    calculatingRow->setContentsMargins(0, 0, 0, 0);
    calculatingRow->setSpacing(6);
    calculatingRow->addWidget(new BrandSpinner(11, calculating_));
    calculatingRow->addWidget(SheetParts::label(
        tr("Calculating…"), calculating_, SheetParts::Tone::secondary, SheetParts::Font::callout));
    totals->addWidget(calculating_);
    totals->addStretch(1);
    names->addLayout(totals);
    header->addLayout(names, 1);
    layout->addLayout(header);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    content_ = new QStackedWidget(this);
    list_ = new EntryList(
        *model_, [this](int row, const QString& action) { runRowAction(row, action); }, content_);
    // Added first, the list is page 0 and the notice after it page 1. showModel and
    // showsEmptyNotice rely on these numbers.
    content_->addWidget(list_);
    auto* empty =
        SheetParts::label(tr("This folder is empty."), content_, SheetParts::Tone::secondary);
    empty->setAlignment(Qt::AlignCenter);
    content_->addWidget(empty);
    layout->addWidget(content_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(SheetParts::label(tr("Double-click a folder, or click ›, to see what is "
                                           "inside."),
                                        this, SheetParts::Tone::secondary,
                                        SheetParts::Font::caption));
    bottom->addStretch(1);
    auto* show = new QPushButton(tr("Show in Tavelin Explorer"), this);
    show->setObjectName(QStringLiteral("show"));
    // Buttons in a dialog are auto-default unless told otherwise; switched off, this one doesn't
    // take the Return key from Done when it has the focus.
    show->setAutoDefault(false);
    connect(show, &QPushButton::clicked, this, &DiskUsageView::showFolder);
    bottom->addWidget(show);
    auto* done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("done"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(done);
    layout->addLayout(bottom);

    connect(model_, &DiskUsageModel::entriesChanged, this, &DiskUsageView::showModel);
    connect(model_, &DiskUsageModel::historyChanged, this, &DiskUsageView::showModel);
    // Only a change of folder scrolls to the top. Sizes that arrive during the measuring leave the
    // reader's place alone.
    connect(model_, &DiskUsageModel::folderChanged, this, [this] {
        list_->scrollToTop();
        showModel();
    });
    // The model may have filled its listing before the signals were connected, so the first state
    // is shown directly.
    showModel();
}

QString DiskUsageView::shareText(qint64 size, qint64 total)
{
    // Dividing by at least 1 gives 0 % for an empty folder instead of a division by zero. One of 3
    // bytes gives 33.3 and shows as 33 %; as shares are rounded singly, they need not add up to
    // 100.
    const double share = double(size) / double(std::max<qint64>(total, 1)) * 100;
    return tr("%1 %").arg(std::llround(share));
}

double DiskUsageView::barFill(qint64 size, qint64 largest)
{
    // A size of 50 against a largest of 200 fills a quarter. When the largest is 0 the bar stays
    // empty and nothing is divided.
    return largest >= 1 ? double(size) / double(largest) : 0;
}

bool DiskUsageView::showsCalculating() const
{
    // Tests the hidden flag rather than isVisible, which would be false for as long as the dialog
    // itself isn't on screen.
    return !calculating_->isHidden();
}

QString DiskUsageView::folderName() const
{
    return name_->text();
}

QFont DiskUsageView::figuresFont() const
{
    return list_->figuresFont();
}

bool DiskUsageView::showsEmptyNotice() const
{
    return content_->currentIndex() == 1;
}

QStringList DiskUsageView::rowTexts(int row) const
{
    // The row must exist, since at doesn't accept one out of range. The texts come from the same
    // functions the painting uses, and an unmeasured entry gives empty strings for size and share.
    const DiskUsageModel::Entry& entry = model_->entries().at(row);
    if (!entry.size)
        return {QFileInfo(entry.url).fileName(), QString(), QString()};
    return {QFileInfo(entry.url).fileName(), ByteCount::fileText(*entry.size),
            shareText(*entry.size, model_->total())};
}

void DiskUsageView::runRowAction(int row, const QString& action)
{
    if (row < 0 || row >= model_->entries().size())
        return;
    // Copied rather than referenced: opening a folder can replace the model's list while the
    // entry's path is still in use.
    const DiskUsageModel::Entry entry = model_->entries()[row];
    if (action == QLatin1String("open") && entry.isFolder) {
        model_->open(entry.url);
    } else if (action == QLatin1String("show")) {
        if (onShow_)
            onShow_(entry.url);
        // Showing the entry elsewhere ends the dialog, even if the caller gave no function.
        accept();
    }
}

void DiskUsageView::showFolder()
{
    if (onShow_)
        onShow_(model_->folder());
    accept();
}

// QDialog sends accept and reject through done, and with them the Escape key and the window's
// close button, so this one override covers them all.
void DiskUsageView::done(int result)
{
    // Whatever closes the sheet stops the measuring.
    model_->cancel();
    QDialog::done(result);
}

// Refreshes everything at once from the model, so it can follow any of the model's signals in
// whatever order they come.
void DiskUsageView::showModel()
{
    // Back is offered only while the model has an earlier folder to return to.
    back_->setEnabled(!model_->history().isEmpty());
    icon_->setItem(model_->folder(), true);
    name_->setText(PathBar::displayName(model_->folder()));
    total_->setText(ByteCount::fileText(model_->total()));
    calculating_->setVisible(model_->isCalculating());
    content_->setCurrentIndex(model_->entries().isEmpty() ? 1 : 0);
    list_->showModel();
}
