/*
 * Lets the user compose a rename pattern and shows its effect on the listed items before anything
 * is renamed. An edit in a field, box or counter runs refresh, which gathers the widgets into one
 * pattern, gives it to the model and shows the names and the problem the model answers with.
 * Rename goes through apply and cancelling through reject; both report through finish, whose flag
 * lets the callback run only once. The widgets hold the input and the model holds the result, so
 * the preview and the rename work from the same pattern.
 */
#include "explorer/sheets/multi_rename_view.h"

#include "explorer/fileops/file_names.h"
#include "explorer/sheets/sheet_parts.h"
#include "explorer/views/view_symbols.h"
#include "platform/file_system.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The values are the tree's column indexes, so their order is the order on screen and their number
// must agree with setColumnCount(3) below.
enum PreviewColumn { currentColumn, arrowColumn, newColumn };

// Makes a caption in the failure colour that starts hidden, so it takes no room in the layout
// until there is a sentence to show. The colour goes in through the label's own palette, which
// leaves other labels as they are.
QLabel* failureLabel(const char* name, QWidget* parent)
{
    QLabel* label =
        SheetParts::label(QString(), parent, SheetParts::Tone::primary, SheetParts::Font::caption);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, SheetParts::failureColor());
    label->setPalette(red);
    label->hide();
    return label;
}

} // namespace

// Builds the sheet from top to bottom. The change signals are connected along the way and can fire
// during construction, when later widgets are still null; refresh returns early until rename_
// exists. So rename_ has to stay the last widget made that refresh or pattern() reads, and the
// call at the end does the first real refresh.
MultiRenameView::MultiRenameView(QStringList urls, Done onDone, QWidget* parent)
    : QDialog(parent), model_(std::move(urls)), onDone_(std::move(onDone))
{
    setObjectName(QStringLiteral("multiRenameView"));
    setWindowTitle(model_.title());
    setFixedSize(sheetSize, sheetSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);

    QLabel* title = SheetParts::label(model_.title(), this, SheetParts::Tone::primary,
                                      SheetParts::Font::headline);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    newBaseName_ = addField(tr("New base name"), "newBaseName", this);
    newBaseName_->setPlaceholderText(tr("(keep current name)"));
    form->addRow(tr("New base name"), newBaseName_);

    auto* findRow = new QHBoxLayout;
    find_ = addField(tr("Find"), "find", this);
    replace_ = addField(tr("Replace with"), "replace", this);
    findRow->addWidget(find_, 1);
    findRow->addWidget(new QLabel(tr("Replace with"), this));
    findRow->addWidget(replace_, 1);
    form->addRow(tr("Find"), findRow);

    auto* affixRow = new QHBoxLayout;
    prefix_ = addField(tr("Prefix"), "prefix", this);
    suffix_ = addField(tr("Suffix"), "suffix", this);
    affixRow->addWidget(prefix_, 1);
    affixRow->addWidget(new QLabel(tr("Suffix"), this));
    affixRow->addWidget(suffix_, 1);
    form->addRow(tr("Prefix"), affixRow);

    // A default pattern supplies the starting values, so the widgets open with the pattern's own
    // defaults and these need not be repeated here.
    const BatchRenamePattern initial;
    numbering_ = new QCheckBox(tr("Add a counter"), this);
    numbering_->setObjectName(QStringLiteral("numbering"));
    numbering_->setChecked(initial.numbering);
    connect(numbering_, &QCheckBox::toggled, this, &MultiRenameView::refresh);
    form->addRow(numbering_);

    // The counter's widgets share one parent so that refresh can show or hide them with a single
    // call.
    counterRow_ = new QWidget(this);
    auto* counter = new QHBoxLayout(counterRow_);
    counter->setContentsMargins(0, 0, 0, 0);
    start_ = new QSpinBox(counterRow_);
    start_->setObjectName(QStringLiteral("start"));
    start_->setPrefix(tr("Start: "));
    // The range is set before the value because a spin box clamps its value to the range it has at
    // that moment, which is 0 to 99 by default.
    start_->setRange(0, BatchRenamePattern::maxStart);
    start_->setValue(initial.start);
    connect(start_, &QSpinBox::valueChanged, this, &MultiRenameView::refresh);
    counter->addWidget(start_);
    digits_ = new QSpinBox(counterRow_);
    digits_->setObjectName(QStringLiteral("digits"));
    digits_->setPrefix(tr("Digits: "));
    digits_->setRange(BatchRenamePattern::minDigits, BatchRenamePattern::maxDigits);
    digits_->setValue(initial.digits);
    connect(digits_, &QSpinBox::valueChanged, this, &MultiRenameView::refresh);
    counter->addWidget(digits_);
    counter->addSpacing(8);
    counter->addWidget(new QLabel(tr("Separator"), counterRow_));
    separator_ = addField(tr("Separator"), "separator", counterRow_);
    // This already emits textChanged; the refresh it triggers does nothing, as rename_ is still
    // null.
    separator_->setText(initial.separator);
    separator_->setFixedWidth(90);
    counter->addWidget(separator_);
    counter->addStretch(1);
    form->addRow(counterRow_);

    keepExtension_ = new QCheckBox(tr("Keep extension"), this);
    keepExtension_->setObjectName(QStringLiteral("keepExtension"));
    keepExtension_->setChecked(initial.keepExtension);
    connect(keepExtension_, &QCheckBox::toggled, this, &MultiRenameView::refresh);
    form->addRow(keepExtension_);
    layout->addLayout(form);

    layout->addWidget(SheetParts::label(tr("Preview"), this, SheetParts::Tone::secondary,
                                        SheetParts::Font::callout));
    preview_ = new QTreeWidget(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setColumnCount(3);
    preview_->setHeaderHidden(true);
    preview_->setRootIsDecorated(false);
    preview_->setSelectionMode(QAbstractItemView::NoSelection);
    preview_->setFocusPolicy(Qt::NoFocus);
    preview_->setTextElideMode(Qt::ElideMiddle);
    preview_->setMinimumHeight(160);
    // The arrow column keeps its 28 pixels and the two name columns share the remaining width.
    // With the last section stretching on its own, that split would not hold.
    preview_->header()->setStretchLastSection(false);
    preview_->header()->setSectionResizeMode(currentColumn, QHeaderView::Stretch);
    preview_->header()->setSectionResizeMode(arrowColumn, QHeaderView::Fixed);
    preview_->header()->setSectionResizeMode(newColumn, QHeaderView::Stretch);
    preview_->header()->resizeSection(arrowColumn, 28);
    const QColor secondary = SheetParts::toneColor(palette(), SheetParts::Tone::secondary);
    const QIcon arrow =
        ViewSymbols::icon(QStringLiteral("arrow.right"),
                          SheetParts::toneColor(palette(), SheetParts::Tone::tertiary));
    // Rows are added in the order of the model's list, because refresh pairs row i with entry i of
    // the new names. Sorting the tree would put new names beside the wrong items.
    for (const QString& url : model_.urls()) {
        auto* row = new QTreeWidgetItem(preview_);
        row->setText(currentColumn,
                     platform::shownPath(FileNames::nameOf(FileNames::absolute(url))));
        row->setForeground(currentColumn, secondary);
        row->setIcon(arrowColumn, arrow);
    }
    layout->addWidget(preview_, 1);

    error_ = failureLabel("error", this);
    layout->addWidget(error_);
    problem_ = failureLabel("problem", this);
    layout->addWidget(problem_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    // Push buttons in a dialog are auto-default, so Cancel would take over the Enter key when it
    // has the focus. Turning that off keeps Rename the default.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &MultiRenameView::reject);
    buttons->addWidget(cancel_);
    rename_ = new QPushButton(tr("Rename"), this);
    rename_->setObjectName(QStringLiteral("rename"));
    rename_->setDefault(true);
    connect(rename_, &QPushButton::clicked, this, &MultiRenameView::apply);
    buttons->addWidget(rename_);
    layout->addLayout(buttons);

    refresh();
}

// The object name given here is the key by which field() finds the edit again. The label serves as
// placeholder and as accessible name; the constructor replaces the placeholder of the base name
// afterwards.
QLineEdit* MultiRenameView::addField(const QString& label, const char* name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    connect(field, &QLineEdit::textChanged, this, &MultiRenameView::refresh);
    return field;
}

// Searches all descendants, so the separator is found although it sits inside counterRow_. Only
// line edits match: "find" gives its field, while "start" names a spin box and gives null.
QLineEdit* MultiRenameView::field(const char* name) const
{
    return findChild<QLineEdit*>(QLatin1String(name));
}

// Takes the texts as typed, without trimming. The counter's values are read even while its row is
// hidden, so they are still there when numbering is switched on again.
BatchRenamePattern MultiRenameView::pattern() const
{
    BatchRenamePattern pattern;
    pattern.newBaseName = newBaseName_->text();
    pattern.find = find_->text();
    pattern.replace = replace_->text();
    pattern.prefix = prefix_->text();
    pattern.suffix = suffix_->text();
    pattern.numbering = numbering_->isChecked();
    pattern.start = start_->value();
    pattern.digits = digits_->value();
    pattern.separator = separator_->text();
    pattern.keepExtension = keepExtension_->isChecked();
    return pattern;
}

void MultiRenameView::refresh()
{
    // Called while the widgets are still being made: wait for the last of them.
    if (!rename_)
        return;
    // The pattern goes in before the names and the problem are asked for, so both answers belong
    // to what the widgets say now.
    model_.setPattern(pattern());
    counterRow_->setVisible(numbering_->isChecked());

    const QStringList names = model_.newNames();
    const std::optional<QString> problem = model_.problem();
    // A problem belongs to the batch as a whole, so it colours every new name shown, not just the
    // one that caused it.
    const QColor color = problem ? SheetParts::failureColor() : palette().color(QPalette::Text);
    // Both lengths bound the loop, so a list of names shorter than the rows is not read past its
    // end.
    for (int i = 0; i < preview_->topLevelItemCount() && i < names.size(); ++i) {
        QTreeWidgetItem* row = preview_->topLevelItem(i);
        const QString shown = platform::shownPath(names[i]);
        row->setText(newColumn, shown);
        row->setToolTip(newColumn, shown);
        row->setForeground(newColumn, color);
    }
    problem_->setText(problem.value_or(QString()));
    problem_->setVisible(problem.has_value());
    rename_->setEnabled(!problem);
}

// Being public, it can be called without the button, so it checks for itself what the disabled
// button otherwise prevents: a rename with a standing problem or after the sheet has ended.
void MultiRenameView::apply()
{
    if (ended_ || model_.problem())
        return;
    const FileResult<QStringList> renamed = model_.apply();
    if (!renamed) {
        // The model's own sentence is preferred, with the returned error's description as the
        // fallback. It has a label apart from problem_, which the refresh below rewrites, so the
        // failure stays readable.
        error_->setText(model_.error().value_or(renamed.error().localizedDescription()));
        error_->show();
        // Whatever went back to its old name shows so again.
        refresh();
        return;
    }
    // Success is only reported here; this method does not close the dialog.
    finish(renamed.value());
}

// The end is reported before the dialog closes. After a finished rename, closing the sheet also
// comes through here, and finish then does nothing, so no empty list follows the real one.
void MultiRenameView::reject()
{
    finish({});
    // Ending may have closed the sheet already (its window does so when it hears the end).
    if (isVisible())
        QDialog::reject();
}

void MultiRenameView::finish(const QStringList& renamed)
{
    if (ended_)
        return;
    // Set before the callback runs: if the callback closes the sheet, reject calls finish again
    // while this call is still active, and the flag stops a second report.
    ended_ = true;
    if (onDone_)
        onDone_(renamed);
}
