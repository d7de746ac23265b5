/*
 * Builds a fixed-size dialog that shows the steps of a planned sync and reports the user's answer
 * through one of two callbacks. The constructor does all the display work in one pass: it writes
 * the two folder lines, totals the steps and fills one table row per step. The wording, symbol and
 * colour of a step come from the static functions of ActionLabel, which the table calls directly,
 * so a table cell and an ActionLabel widget agree. Both buttons, like QDialog's own Escape and
 * close handling, lead to done(), where a flag lets only the first ending reach a callback.
 */
#include "explorer/sheets/sync_preview_view.h"

#include "explorer/sheets/sheet_parts.h"
#include "explorer/views/view_symbols.h"
#include "platform/file_system.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// A label with a symbol before its text, both in `color`.
QWidget* symbolLabel(const QString& symbol, const QColor& color, QLabel* text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new SymbolView(symbol, color, 14, box));
    // The label arrives without a parent; from here the box owns it and deletes it with itself.
    text->setParent(box);
    row->addWidget(text);
    return box;
}

// Changes a copy of the widget's palette, so its other colours stay. QLabel draws its text with
// WindowText.
void tint(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace

ActionLabel::ActionLabel(const MirrorStep& action, bool replaces, QWidget* parent)
    : QWidget(parent), text_(text(action, replaces))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new SymbolView(symbol(action), color(action), 14, this));
    auto* label = new QLabel(text_, this);
    // Otherwise QLabel guesses the format and could take a translated text for markup.
    label->setTextFormat(Qt::PlainText);
    tint(label, color(action));
    row->addWidget(label);
    row->addStretch();
}

// `side` is where the item is now. A copy from the left therefore reads "Copy to right", while a
// trash step on the left reads "Trash (left)". Trash is tested first, so `replaces` has no effect
// on it.
QString ActionLabel::text(const MirrorStep& action, bool replaces)
{
    const bool fromLeft = action.side == PaneSide::left;
    if (action.kind == MirrorStep::Kind::trash)
        return fromLeft ? tr("Trash (left)") : tr("Trash (right)");
    if (replaces)
        return fromLeft ? tr("Replace on right") : tr("Replace on left");
    return fromLeft ? tr("Copy to right") : tr("Copy to left");
}

// The arrow points at the side that receives the copy, away from `side`.
QString ActionLabel::symbol(const MirrorStep& action)
{
    if (action.kind == MirrorStep::Kind::trash)
        return QStringLiteral("trash");
    return action.side == PaneSide::left ? QStringLiteral("arrow.right")
                                         : QStringLiteral("arrow.left");
}

// A copy that replaces an item keeps the copy colour; only its text tells the difference.
QColor ActionLabel::color(const MirrorStep& action)
{
    return action.kind == MirrorStep::Kind::trash ? trashColor() : copyColor();
}

QColor ActionLabel::copyColor()
{
    return {0, 122, 255};
}

QColor ActionLabel::trashColor()
{
    return SheetParts::failureColor();
}

// `replacing` is matched to `actions` by index. The steps are kept in actions_, but `replacing` is
// only read while the sheet is being built.
SyncPreviewView::SyncPreviewView(const QList<MirrorStep>& actions, const QList<bool>& replacing,
                                 const std::optional<QString>& left,
                                 const std::optional<QString>& right,
                                 std::function<void()> onConfirm, std::function<void()> onCancel,
                                 QWidget* parent)
    : QDialog(parent), actions_(actions), onConfirm_(std::move(onConfirm)),
      onCancel_(std::move(onCancel))
{
    setObjectName(QStringLiteral("syncPreview"));
    setWindowTitle(tr("Sync Preview"));
    setFixedSize(frame);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);

    stack->addWidget(SheetParts::label(tr("Sync Preview"), this, SheetParts::Tone::primary,
                                       SheetParts::Font::headline));

    auto* folders = new QVBoxLayout;
    folders->setSpacing(2);
    const QString none = QStringLiteral("—");
    // A side without a folder shows a dash instead of a path.
    leftLine_ = new ElidedText(tr("Left: ") + (left ? platform::shownPath(*left) : none),
                               Qt::ElideMiddle, this);
    rightLine_ = new ElidedText(tr("Right: ") + (right ? platform::shownPath(*right) : none),
                                Qt::ElideMiddle, this);
    for (ElidedText* line : {leftLine_, rightLine_}) {
        SheetParts::style(line, SheetParts::Tone::secondary, SheetParts::Font::caption);
        folders->addWidget(line);
    }
    stack->addLayout(folders);

    // What a copy replaces goes to the Trash too.
    const auto replaces = [&replacing](qsizetype step) {
        // A step beyond the end of `replacing` counts as replacing nothing, so a shorter or empty
        // list is accepted.
        return step < replacing.size() && replacing[step];
    };
    int copies = 0;
    int trashed = 0;
    for (qsizetype i = 0; i < actions_.size(); ++i) {
        const bool copy = actions_[i].kind == MirrorStep::Kind::copy;
        copies += copy ? 1 : 0;
        // A replacing copy counts in both totals. A plain copy, a replacing copy and a trash step
        // give 2 copies and 2 to Trash.
        trashed += !copy || replaces(i) ? 1 : 0;
    }
    auto* counts = new QHBoxLayout;
    counts->setSpacing(16);
    copies_ = new QLabel(copiesText(copies));
    copies_->setObjectName(QStringLiteral("copies"));
    trash_ = new QLabel(trashText(trashed));
    trash_->setObjectName(QStringLiteral("trash"));
    const QColor secondary = SheetParts::toneColor(palette(), SheetParts::Tone::secondary);
    const QColor trashTone = trashed > 0 ? ActionLabel::trashColor() : secondary;
    // symbolLabel gives its colour to the symbol alone, so the text is tinted here with the same
    // tone. With nothing to trash, both stay in the quiet secondary colour.
    tint(trash_, trashTone);
    counts->addWidget(symbolLabel(QStringLiteral("doc.on.doc"),
                                  palette().color(QPalette::WindowText), copies_, this));
    counts->addWidget(symbolLabel(QStringLiteral("trash"), trashTone, trash_, this));
    counts->addStretch();
    stack->addLayout(counts);

    rows_ = new QTableWidget(int(actions_.size()), 2, this);
    rows_->setObjectName(QStringLiteral("steps"));
    rows_->horizontalHeader()->hide();
    rows_->verticalHeader()->hide();
    rows_->setShowGrid(false);
    rows_->setSelectionMode(QAbstractItemView::NoSelection);
    rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows_->setFocusPolicy(Qt::NoFocus);
    // Eliding in the middle keeps the start of a long path and its file name readable.
    rows_->setTextElideMode(Qt::ElideMiddle);
    rows_->setWordWrap(false);
    rows_->setColumnWidth(0, 190);
    // The path column takes what the first one leaves: 620 less two margins of 20 is 580, less 190
    // is about 390, before frame and scroll bar.
    rows_->horizontalHeader()->setStretchLastSection(true);
    rows_->verticalHeader()->setDefaultSectionSize(24);
    rows_->setMinimumHeight(240);
    for (int row = 0; row < actions_.size(); ++row) {
        const MirrorStep& step = actions_[row];
        auto* label = new QTableWidgetItem(
            ViewSymbols::icon(ActionLabel::symbol(step), ActionLabel::color(step)),
            ActionLabel::text(step, replaces(row)));
        label->setForeground(ActionLabel::color(step));
        // The table owns its items from here on. Row numbers equal step indexes, as sorting is
        // never turned on.
        rows_->setItem(row, 0, label);
        const QString shown = platform::shownPath(step.path);
        auto* path = new QTableWidgetItem(shown);
        path->setToolTip(shown);
        rows_->setItem(row, 1, path);
    }
    stack->addWidget(rows_, 1);

    auto* note = SheetParts::label(tr("Only rows shown by the filters are synced. Replaced or "
                                      "removed files go to the Trash, nothing is deleted "
                                      "permanently."),
                                   this, SheetParts::Tone::secondary, SheetParts::Font::caption);
    note->setWordWrap(true);
    stack->addWidget(note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Push buttons in a dialog are auto-default, so a focused Cancel would take Return for itself.
    // With this off, Return stays with Apply.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* apply = new QPushButton(tr("Apply"), this);
    apply->setObjectName(QStringLiteral("apply"));
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    stack->addLayout(buttons);
}

QString SyncPreviewView::copiesText(int copies)
{
    return copies == 1 ? tr("%1 copy").arg(copies) : tr("%1 copies").arg(copies);
}

QString SyncPreviewView::trashText(int trashed)
{
    return tr("%1 to Trash").arg(trashed);
}

// Runs for accept() and reject() alike. The base goes first, so the sheet is already hidden when a
// callback runs.
void SyncPreviewView::done(int result)
{
    QDialog::done(result);
    // exchange() gives the old value: false on the first ending, true on later ones. The flag is
    // set before the callback runs, so a callback that ends the sheet again cannot cause a second
    // call.
    if (std::exchange(ended_, true))
        return;
    // Every result other than Accepted counts as cancelling.
    const std::function<void()>& end = result == QDialog::Accepted ? onConfirm_ : onCancel_;
    // Calling an empty std::function would throw, so a missing callback is skipped.
    if (end)
        end();
}
