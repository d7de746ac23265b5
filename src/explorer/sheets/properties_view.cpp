/*
 * Shows the details of one or several items and lets their read-only and hidden flags be changed.
 * The flags are read at once and the widgets built from them, while the sizes and counts are
 * computed on another thread and arrive later through showStats. Until then the cells concerned
 * show a spinner. A switch goes through set, which writes the flag to the items, tells the
 * onChange callback and shows a failure in the sheet. No Apply step exists: a toggle takes effect
 * immediately, and OK only closes the sheet.
 */
#include "explorer/sheets/properties_view.h"

#include "brand/brand_spinner.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/sheets/item_flags.h"
#include "explorer/sheets/sheet_parts.h"
#include "explorer/views/view_symbols.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace properties_view_detail {

// A value of the grid: a selectable text, or the turning mark and "Calculating…" before the
// text is known.
class ValueCell final : public QWidget {
public:
    // Both faces of the cell are made up front in one layout, and exactly one is left unhidden:
    // the busy row now, the text after setText.
    explicit ValueCell(QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        busy_ = new QWidget(this);
        auto* busyRow = new QHBoxLayout(busy_);
        busyRow->setContentsMargins(0, 0, 0, 0);
        busyRow->setSpacing(6);
        busyRow->addWidget(new BrandSpinner(12, busy_));
        busyRow->addWidget(SheetParts::label(PropertiesView::tr("Calculating…"), busy_,
                                             SheetParts::Tone::secondary));
        layout->addWidget(busy_);
        text_ = new QLabel(this);
        text_->setTextFormat(Qt::PlainText);
        text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(text_, 1);
        text_->hide();
    }
    // The change goes one way: a later call replaces the text, but nothing brings the spinner
    // back.
    void setText(const QString& text)
    {
        text_->setText(text);
        text_->show();
        busy_->hide();
    }
    QString shown() const
    {
        // isHidden() tells whether the label itself was hidden. isVisible() would also be false
        // while the whole sheet is not on screen, and a known value would then read as still being
        // calculated.
        return text_->isHidden() ? PropertiesView::tr("Calculating…") : text_->text();
    }

private:
    QWidget* busy_ = nullptr;
    QLabel* text_ = nullptr;
};

// True for a link to a folder too, since QFileInfo::isDir() follows links.
bool isDirectory(const QString& url)
{
    return QFileInfo(url).isDir();
}

} // namespace properties_view_detail

using properties_view_detail::ValueCell;

// The flags are read before build, which uses them for the starting state of the checkboxes. The
// statistics start after it, when the cells that receive them exist.
PropertiesView::PropertiesView(const QStringList& urls, std::function<void()> onChange,
                               QWidget* parent)
    : QDialog(parent), urls_(urls), onChange_(std::move(onChange))
{
    setObjectName(QStringLiteral("propertiesView"));
    setWindowTitle(tr("Properties"));

    // The switches show whether every item has the flag.
    readOnly_ = !urls_.isEmpty();
    // Starts true so that one item without the flag turns the result false: of three items with
    // two hidden, the box opens unchecked. An empty list has to start false, as no item would
    // correct it.
    hidden_ = !urls_.isEmpty();
    for (const QString& url : urls_) {
        readOnly_ = readOnly_ && ItemFlags::isLocked(url);
        hidden_ = hidden_ && ItemFlags::isHidden(url);
    }
    build();

    // The watcher is a child of the sheet and reports on the sheet's thread. If the sheet is
    // destroyed first, the watcher goes with it and the result is simply not delivered.
    auto* watcher = new QFutureWatcher<ItemStats>(this);
    connect(watcher, &QFutureWatcher<ItemStats>::finished, this, [this, watcher] {
        // Deletion waits for the event loop, so the result can still be read on the next line.
        watcher->deleteLater();
        stats_ = watcher->result();
        showStats();
        emit statsArrived();
    });
    // The worker gets its own copy of the list and no pointer to the sheet, so it can run on after
    // the sheet is gone.
    const QStringList items = urls_;
    // Started only after the connection is made, so the finished signal has its receiver in place.
    watcher->setFuture(QtConcurrent::run([items] { return ItemStats::compute(items); }));
}

// Pairs the short form with the exact count, whose digits are grouped by the default locale: 1536
// bytes reads "1,536 bytes" in brackets under US English.
QString PropertiesView::sizeText(qint64 bytes)
{
    return tr("%1 (%2 bytes)").arg(ByteCount::fileText(bytes), QLocale().toString(bytes));
}

// Each ending is chosen from its own count, and only exactly one drops the "s": 1 and 0 give "1
// file, 0 folders".
QString PropertiesView::contentsText(qint64 files, qint64 folders)
{
    const QLocale locale;
    return tr("%1 file%2, %3 folder%4")
        .arg(locale.toString(files), files == 1 ? QString() : QStringLiteral("s"),
             locale.toString(folders), folders == 1 ? QString() : QStringLiteral("s"));
}

// Collects the parents in a set, so equal ones fall together and a size of one means that all
// items share it. "/a/x" and "/a/y" give "/a"; "/a/x" and "/b/y" give nothing, and neither does an
// empty list. The paths are compared as text, without resolving links.
std::optional<QString> PropertiesView::commonParent(const QStringList& urls)
{
    QSet<QString> parents;
    for (const QString& url : urls)
        parents.insert(QDir::cleanPath(QFileInfo(url).path()));
    if (parents.size() != 1)
        return std::nullopt;
    return *parents.begin();
}

QString PropertiesView::kind(const QString& url)
{
    const QFileInfo info(url);
    if (info.isDir())
        return tr("File folder");
    // A link counts even when its target is missing. An item that is gone altogether, or a type
    // without a description, falls through to the plain "File".
    if (info.exists() || info.isSymLink()) {
        const QString description = QMimeDatabase().mimeTypeForFile(info).comment();
        if (!description.isEmpty())
            return description;
    }
    return tr("File");
}

// Lays out the whole sheet once. A single item gets its icon, name, kind and dates, and an
// application row if it is no folder; several items get a count and the rows that make sense for a
// group. It ends with showStats, which settles the rows before the statistics arrive.
void PropertiesView::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(12);
    // The dialog follows the size its layout asks for, so it grows and shrinks as the error text
    // or the Contains row appears and goes, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // In a vertical layout a strut sets the least width. The two margins of 18 are taken off
    // because they are added around it, which brings the sheet to sheetWidth.
    layout->addStrut(sheetWidth - 2 * 18);
    const bool one = urls_.size() == 1;
    const auto divider = [this] {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    };

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    if (one) {
        const QString& url = urls_.first();
        header->addWidget(new FileIconView(url, QFileInfo(url).isDir(), 48, this));
        auto* names = new QVBoxLayout;
        names->setSpacing(2);
        // The name may use what is left of the sheet's width after both margins, the 48 pixel icon
        // and the 12 pixel gap beside it.
        auto* name =
            new WrappedText(QFileInfo(url).fileName(), sheetWidth - 2 * 18 - 48 - 12, 2, this);
        name->setObjectName(QStringLiteral("name"));
        SheetParts::style(name, SheetParts::Tone::primary, SheetParts::Font::headline);
        name->setText(QFileInfo(url).fileName()); // fitted again in the headline's font
        title_ = name->text();
        names->addWidget(name);
        auto* kindText = SheetParts::label(kind(url), this, SheetParts::Tone::secondary);
        kindText->setObjectName(QStringLiteral("kind"));
        names->addWidget(kindText);
        header->addLayout(names, 1);
    } else {
        auto* symbol =
            new SymbolView(QStringLiteral("doc.on.doc"),
                           SheetParts::toneColor(palette(), SheetParts::Tone::secondary), 40, this);
        header->addWidget(symbol);
        auto* count = SheetParts::label(tr("%1 items").arg(urls_.size()), this,
                                        SheetParts::Tone::primary, SheetParts::Font::headline);
        count->setObjectName(QStringLiteral("name"));
        title_ = count->text();
        header->addWidget(count, 1);
    }
    layout->addLayout(header);
    layout->addWidget(divider());

    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(14);
    grid_->setVerticalSpacing(7);
    // Appends a row below the last one and returns its label, so that a caller who later hides the
    // value can hide the label with it.
    const auto addRow = [this](const QString& label, QWidget* value) {
        const int row = grid_->rowCount();
        auto* name = SheetParts::label(label, this, SheetParts::Tone::secondary);
        name->setObjectName(QStringLiteral("label"));
        grid_->addWidget(name, row, 0, Qt::AlignRight | Qt::AlignTop);
        grid_->addWidget(value, row, 1, Qt::AlignLeft | Qt::AlignTop);
        // This property is how rowValue finds the row again. It holds the translated label, so a
        // lookup has to use the same translated text.
        value->setProperty("rowLabel", label);
        return name;
    };
    // Items from different folders have no single location, and the row is then left out.
    if (const std::optional<QString> parent = commonParent(urls_)) {
        auto* location = new QWidget(this);
        auto* row = new QHBoxLayout(location);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* path = new WrappedText(*parent, 250, 3, location);
        // rowValue looks for a child of this name when the cell is a container, as it is here with
        // the text and the copy button side by side.
        path->setObjectName(QStringLiteral("value"));
        row->addWidget(path);
        auto* copy = new QToolButton(location);
        copy->setObjectName(QStringLiteral("copyPath"));
        copy->setAutoRaise(true);
        copy->setIcon(
            ViewSymbols::icon(QStringLiteral("doc.on.doc"), palette().color(QPalette::WindowText)));
        copy->setToolTip(tr("Copy path"));
        copy->setAccessibleName(tr("Copy path"));
        // The folder is copied into the handler because the local it comes from ends with this
        // block, long before a click.
        connect(copy, &QToolButton::clicked, this,
                [folder = *parent] { FileOps::copyPaths({folder}); });
        row->addWidget(copy, 0, Qt::AlignTop);
        addRow(tr("Location"), location);
    }
    size_ = new ValueCell(this);
    addRow(tr("Size"), size_);
    allocated_ = new ValueCell(this);
    addRow(tr("Size on disk"), allocated_);
    contains_ = new ValueCell(this);
    containsLabel_ = addRow(tr("Contains"), contains_);
    if (one) {
        // The line spans both columns, so rowValue meets it as a value too; it carries no row
        // label and is passed over there.
        grid_->addWidget(divider(), grid_->rowCount(), 0, 1, 2);
        const QFileInfo info(urls_.first());
        const QLocale locale;
        const auto addDate = [&](const QString& label, const QDateTime& date) {
            // Not every file system records each of these times. An invalid one, often the
            // creation time, gets no row instead of an empty one.
            if (!date.isValid())
                return;
            auto* value =
                new QLabel(locale.toString(date.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                               locale.toString(date.time(), QLocale::ShortFormat),
                           this);
            value->setTextFormat(Qt::PlainText);
            addRow(label, value);
        };
        // False for a link whose target is gone, which therefore shows no dates.
        if (info.exists()) {
            addDate(tr("Created"), info.birthTime());
            addDate(tr("Modified"), info.lastModified());
            addDate(tr("Accessed"), info.lastRead());
        }
    }
    layout->addLayout(grid_);

    // The section exists only for a single item that is not a folder. Otherwise opensWith_ stays
    // null, which is what showsOpensWith reports.
    if (one && !QFileInfo(urls_.first()).isDir()) {
        opensWith_ = new QWidget(this);
        auto* section = new QVBoxLayout(opensWith_);
        section->setContentsMargins(0, 0, 0, 0);
        section->setSpacing(12);
        auto* line = new QFrame(opensWith_);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        section->addWidget(line);
        auto* row = new QHBoxLayout;
        row->setSpacing(14);
        row->addWidget(
            SheetParts::label(tr("Opens with"), opensWith_, SheetParts::Tone::secondary));
        auto* value = new QWidget(opensWith_);
        value->setObjectName(QStringLiteral("application"));
        auto* valueRow = new QHBoxLayout(value);
        valueRow->setContentsMargins(0, 0, 0, 0);
        valueRow->setSpacing(6);
        const QList<platform::ApplicationChoice> applications =
            platform::Platform::current().workspace().applicationsToOpen(urls_.first());
        if (!applications.isEmpty()) {
            // Only the first application of the list is shown. The pointer stays valid because the
            // list is a local that outlives its use.
            const platform::ApplicationChoice* application = &applications.first();
            auto* icon = new QLabel(value);
            if (!application->icon.isNull())
                icon->setPixmap(QPixmap::fromImage(application->icon.scaled(
                    16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            // The fixed size keeps the name in the same place when the application has no icon.
            icon->setFixedSize(16, 16);
            valueRow->addWidget(icon);
            auto* name = new QLabel(application->name, value);
            name->setObjectName(QStringLiteral("value"));
            name->setTextFormat(Qt::PlainText);
            valueRow->addWidget(name);
        } else {
            auto* none = SheetParts::label(tr("No app"), value, SheetParts::Tone::secondary);
            none->setObjectName(QStringLiteral("value"));
            valueRow->addWidget(none);
        }
        row->addWidget(value, 1);
        section->addLayout(row);
        layout->addWidget(opensWith_);
    }

    layout->addWidget(divider());
    auto* attributes = new QHBoxLayout;
    attributes->setSpacing(14);
    attributes->addWidget(SheetParts::label(tr("Attributes"), this, SheetParts::Tone::secondary), 0,
                          Qt::AlignTop);
    auto* toggles = new QVBoxLayout;
    toggles->setSpacing(4);
    readOnlyToggle_ = new QCheckBox(tr("Read-only (locked)"), this);
    readOnlyToggle_->setObjectName(QStringLiteral("readOnly"));
    // The state is set before the signal is connected. The other way round, opening the sheet on a
    // locked item would emit toggled and write the flag to the items again.
    readOnlyToggle_->setChecked(readOnly_);
    connect(readOnlyToggle_, &QCheckBox::toggled, this, &PropertiesView::setReadOnly);
    toggles->addWidget(readOnlyToggle_);
    hiddenToggle_ = new QCheckBox(tr("Hidden"), this);
    hiddenToggle_->setObjectName(QStringLiteral("hidden"));
    hiddenToggle_->setChecked(hidden_);
    connect(hiddenToggle_, &QCheckBox::toggled, this, &PropertiesView::setHidden);
    toggles->addWidget(hiddenToggle_);
    attributes->addLayout(toggles, 1);
    layout->addLayout(attributes);

    errorText_ =
        SheetParts::label(QString(), this, SheetParts::Tone::primary, SheetParts::Font::caption);
    errorText_->setObjectName(QStringLiteral("error"));
    errorText_->setWordWrap(true);
    QPalette red = errorText_->palette();
    red.setColor(QPalette::WindowText, SheetParts::failureColor());
    errorText_->setPalette(red);
    errorText_->hide();
    layout->addWidget(errorText_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    // No statistics exist yet, so this call only decides whether the Contains row is shown while
    // they are computed.
    showStats();
}

// Runs at the end of build and again when the statistics arrive. Before they do, it leaves the
// spinners alone and sets only the visibility of the Contains row.
void PropertiesView::showStats()
{
    const bool anyFolder =
        std::any_of(urls_.begin(), urls_.end(), properties_view_detail::isDirectory);
    // The casts are unchecked and rely on build, which puts nothing but a ValueCell into these
    // three members.
    auto* size = static_cast<ValueCell*>(size_);
    auto* allocated = static_cast<ValueCell*>(allocated_);
    auto* contains = static_cast<ValueCell*>(contains_);
    bool showContains = false;
    if (stats_) {
        size->setText(sizeText(stats_->size));
        allocated->setText(sizeText(stats_->allocated));
        contains->setText(contentsText(stats_->files, stats_->folders));
        // Two plain files need no Contains row. The second test keeps it for a selected folder
        // even when the folder count is zero.
        showContains = stats_->folders > 0 || anyFolder;
    } else {
        showContains = anyFolder;
    }
    // Value and label are hidden together, or the label would stand alone in the grid.
    contains->setVisible(showContains);
    containsLabel_->setVisible(showContains);
}

void PropertiesView::setReadOnly(bool locked)
{
    set(false, locked);
}

void PropertiesView::setHidden(bool hidden)
{
    set(true, hidden);
}

// Serves both switches: hiddenFlag picks the hidden flag when true and the lock when false. It
// starts by dropping the previous failure, so the sheet shows only the outcome of the latest
// change.
void PropertiesView::set(bool hiddenFlag, bool value)
{
    error_.reset();
    // A failure does not stop the loop, so the remaining items are still changed. Only one
    // sentence is kept: if the first and the third of three items fail, it names the third.
    for (const QString& url : urls_) {
        const FileResult<void> written =
            hiddenFlag ? ItemFlags::setHidden(url, value) : ItemFlags::setLocked(url, value);
        if (!written) {
            // Both values go into one arg() call, which fills the places in a single pass, so a
            // file name that contains "%2" is left as it is.
            error_ = tr("Could not change “%1”: %2")
                         .arg(QFileInfo(url).fileName(), written.error().localizedDescription());
        }
    }
    // Called after failures too, since some of the items may have changed before or after the one
    // that failed.
    if (onChange_)
        onChange_();
    // The switch shows the new value whatever the items made of it.
    (hiddenFlag ? hidden_ : readOnly_) = value;
    QCheckBox* toggle = hiddenFlag ? hiddenToggle_ : readOnlyToggle_;
    // After a click the box already has the value; after a direct call to setReadOnly or setHidden
    // it may not. Its signals are blocked meanwhile, because toggled would lead back here and
    // write everything a second time.
    if (toggle->isChecked() != value) {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(value);
    }
    errorText_->setText(error_.value_or(QString()));
    errorText_->setVisible(error_.has_value());
}

// Returns the text a row shows, found by its label. No value means that there is no such row or
// that it is hidden, as Contains is for plain files; an empty string means that the row is there
// but holds no known kind of text.
std::optional<QString> PropertiesView::rowValue(const QString& label) const
{
    for (int row = 0; row < grid_->rowCount(); ++row) {
        // Positions without an item give null and are skipped with the rows that do not match.
        QLayoutItem* item = grid_->itemAtPosition(row, 1);
        QWidget* value = item ? item->widget() : nullptr;
        if (!value || value->property("rowLabel").toString() != label || value->isHidden())
            continue;
        // ValueCell has no Q_OBJECT of its own, so qobject_cast cannot be used for it and the
        // plain C++ cast is needed.
        if (auto* cell = dynamic_cast<ValueCell*>(value))
            return cell->shown();
        // The dates are bare labels. The lookups after this one are for containers, whose text
        // sits in a child named "value".
        if (auto* text = qobject_cast<QLabel*>(value))
            return text->text();
        if (auto* text = value->findChild<QLabel*>(QStringLiteral("value")))
            return text->text();
        if (auto* text = value->findChild<WrappedText*>(QStringLiteral("value")))
            return text->text();
        return QString();
    }
    return std::nullopt;
}

bool PropertiesView::showsOpensWith() const
{
    return opensWith_ != nullptr;
}
