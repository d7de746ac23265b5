/*
 * Builds the panel that edits one caption: a wrapping layout, a row of word chips, and the text
 * field and buttons around them. Typing, chips and buttons call the caption operations on the
 * shared model, and the widgets are refreshed from the model's `stateChanged`, not by the handlers
 * themselves. The clock separately moves the lit chip as time runs. The editor finds its caption
 * by id at each refresh and hides its body when the id is gone. Since a refresh can write into the
 * field whose edits feed the model, `writing_` marks that text as not typed.
 */
#include "editor/tracks/captions/ui/recording_caption_editor.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "editor/tracks/captions/recording_caption_operations.h"
#include "editor/tracks/captions/recording_caption_words.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

namespace Ops = RecordingCaptionOperations;
using Selection = RecordingEditorModel::Selection;

// Searches the track for the id and returns a copy, so the result stays usable after the model
// changes, but does not follow it.
std::optional<RecordingCaption> captionOf(const RecordingEditorModel& model, const QUuid& id)
{
    for (const RecordingCaption& caption : Ops::track(model).captions)
        if (caption.id == id)
            return caption;
    return std::nullopt;
}

// Style sheet notation: the three colour channels run from 0 to 255, the alpha from 0 to 1, so an
// opaque colour ends in 1.
QString rgba(QColor colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF());
}

} // namespace

RecordingCaptionFlow::RecordingCaptionFlow(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// A QLayout does not delete its items itself. `takeAt` gives up ownership one item at a time until
// it returns null on the empty list.
RecordingCaptionFlow::~RecordingCaptionFlow()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void RecordingCaptionFlow::addItem(QLayoutItem* item)
{
    items_.append(item);
}

// Qt walks a layout by asking for rising indexes until it gets null, so an index out of range is
// an ordinary call here and in `takeAt`.
QLayoutItem* RecordingCaptionFlow::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* RecordingCaptionFlow::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// Dry run of `setGeometry`: the same wrapping, nothing moved. With a gap of 4, a limit of 260 and
// three items of 100 by 20, the second ends at 204, the third would end at 308 and wraps, and the
// result is 204 by 44. The two loops must break lines alike, or the height reserved through
// `heightForWidth` would not match the lines laid out.
QSize RecordingCaptionFlow::sizeWithin(int limit) const
{
    int x = 0;
    int y = 0;
    int line = 0;
    int widest = 0;
    for (QLayoutItem* item : items_) {
        const QSize size = item->sizeHint();
        // `x > 0` keeps an item wider than the limit on the line it starts; without it such an
        // item would first open an empty line above itself.
        if (x > 0 && x + size.width() > limit) {
            y += line + gap_;
            x = 0;
            line = 0;
        }
        widest = std::max(widest, x + size.width());
        line = std::max(line, size.height());
        x += size.width() + gap_;
    }
    // `y` is the top of the last line, so that line's height is still to be added. An empty flow
    // gives 0 by 0.
    return {std::min(widest, limit), y + line};
}

// Wide enough for the widest item, but at most 260, so one long word cannot force the panel wider.
// The height is left at 0 because it depends on the width and comes from `heightForWidth`.
QSize RecordingCaptionFlow::minimumSize() const
{
    int widest = 0;
    for (QLayoutItem* item : items_)
        widest = std::max(widest, item->sizeHint().width());
    return {std::min(widest, 260), 0};
}

void RecordingCaptionFlow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    int x = rect.left();
    int y = rect.top();
    int line = 0;
    for (QLayoutItem* item : items_) {
        const QSize size = item->sizeHint();
        // `QRect::right()` is the last column inside, left + width - 1. For a left of 0 and a
        // width of 260 it is 259, and the + 1 lets an item ending at 260 still fit, as it does in
        // `sizeWithin(260)`.
        if (x > rect.left() && x + size.width() > rect.right() + 1) {
            x = rect.left();
            y += line + gap_;
            line = 0;
        }
        item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + gap_;
        line = std::max(line, size.height());
    }
}

RecordingCaptionWordList::RecordingCaptionWordList(RecordingEditorModel& model, const RecordingCaption& caption,
                                                   QWidget* parent)
    : QWidget(parent), model_(model)
{
    flow_ = new RecordingCaptionFlow(4, this);
    connect(&model_.clock(), &RecordingEditorClock::timeChanged, this, &RecordingCaptionWordList::follow);
    setCaption(caption);
}

void RecordingCaptionWordList::setCaption(const RecordingCaption& caption)
{
    // Chips are rebuilt when the words or the caption differ. An empty `chips_` also counts as
    // different, which makes the constructor's call build them the first time.
    const bool same = caption.texts() == caption_.texts() && caption.id == caption_.id && !chips_.empty();
    // Stored even when the chips stay, because the word times may have moved while the texts did
    // not, and `follow` reads them.
    caption_ = caption;
    if (!same) {
        // Deleting a chip also takes its item out of the flow: Qt tells the parent's layout when a
        // child widget goes.
        for (QToolButton* chip : chips_)
            delete chip;
        chips_.clear();
        const QFont small = BrandFonts::system(11, QFont::Normal, font());
        for (int i = 0; i < int(caption_.words.size()); ++i) {
            auto* chip = new QToolButton(this);
            chip->setText(caption_.words[std::size_t(i)].text);
            chip->setFont(small);
            chip->setToolTip(tr("Click to put the playhead on this word"));
            chip->setContextMenuPolicy(Qt::CustomContextMenu);
            // The index is fixed when the chip is made. It stays right because a change in the
            // list of texts replaces all the chips.
            connect(chip, &QToolButton::clicked, this, [this, i] { Ops::seekCaptionWord(model_, caption_.id, i); });
            connect(chip, &QToolButton::customContextMenuRequested, this, [this, chip, i](const QPoint& at) {
                QMenu menu(chip);
                fillMenu(menu, i);
                menu.exec(chip->mapToGlobal(at));
            });
            flow_->addWidget(chip);
            chips_.push_back(chip);
        }
    }
    follow();
}

void RecordingCaptionWordList::fillMenu(QMenu& menu, int word)
{
    QAction* split = menu.addAction(tr("Split before this word"));
    // Before word 0 there is nothing to split off, so the first chip shows the action disabled.
    split->setEnabled(word > 0);
    // The id is copied when the menu is filled, so the split goes to that caption even if
    // `caption_` is replaced before the action fires.
    connect(split, &QAction::triggered, this,
            [this, word, id = caption_.id] { Ops::splitCaption(model_, id, word); });
}

std::optional<int> RecordingCaptionWordList::current(const RecordingCaption& caption, const RecordingCut& cut,
                                                     double time)
{
    // The moment shown at the playhead: the cut's first or last one before or past its ends.
    const RecordingCut::Placed* clip = cut.clip(time);
    // The finite check is needed because `std::clamp` hands a NaN back unchanged.
    if (!clip || !std::isfinite(time))
        return std::nullopt;
    const double moment = clip->sourceTime(std::clamp(time, clip->start, clip->start + clip->length));
    // The end is exclusive: of two captions that touch, the moment they share belongs to the later
    // one.
    if (moment < caption.start || moment >= caption.end)
        return std::nullopt;
    // Searched from the back, so the first match is the latest word started. With starts 1.0, 1.5
    // and 2.0, a moment of 1.7 gives index 1. The 1e-9 catches a moment that rounding left a hair
    // before the word's start. Before the first word there is no match.
    for (int i = int(caption.words.size()) - 1; i >= 0; --i)
        if (caption.words[std::size_t(i)].start <= moment + 1e-9)
            return i;
    return std::nullopt;
}

void RecordingCaptionWordList::follow()
{
    // The playhead is output time; `current` turns it into source time, in which the words are
    // kept.
    const std::optional<int> now = current(caption_, model_.cut(), model_.playhead());
    QColor ink = palette().color(QPalette::WindowText);
    QColor faint = ink;
    faint.setAlphaF(0.08f);
    const QString plain = QStringLiteral("QToolButton { border: none; border-radius: 4px; padding: 2px 5px; "
                                         "color: %1; background: %2; }")
                              .arg(rgba(ink), rgba(faint));
    const QString lit = QStringLiteral("QToolButton { border: none; border-radius: 4px; padding: 2px 5px; "
                                       "color: white; background: %1; }")
                            .arg(rgba(Brand::accent()));
    for (int i = 0; i < int(chips_.size()); ++i) {
        const bool on = now == i;
        chips_[std::size_t(i)]->setCheckable(true);
        chips_[std::size_t(i)]->setChecked(on);
        chips_[std::size_t(i)]->setStyleSheet(on ? lit : plain);
    }
}

RecordingCaptionEditor::RecordingCaptionEditor(RecordingEditorModel& model, const QUuid& caption, QWidget* parent)
    : QWidget(parent), model_(model), caption_(caption)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The content sits in a child of its own, so `follow` can hide all of it while the editor
    // itself stays in place.
    body_ = new QWidget(this);
    outer->addWidget(body_);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* title = new QHBoxLayout;
    auto* heading = new QLabel(tr("Caption").toUpper(), body_);
    heading->setFont(BrandFonts::system(11, QFont::DemiBold, heading->font()));
    TavelinColors::inkSecondary(heading);
    title->addWidget(heading);
    title->addStretch(1);
    auto* done = new QPushButton(tr("Done"), body_);
    done->setToolTip(tr("Unselect the caption"));
    SidebarParts::smallControl(done);
    connect(done, &QPushButton::clicked, this, [this] { model_.select(Selection::caption, std::nullopt); });
    title->addWidget(done);
    column->addLayout(title);

    const std::optional<RecordingCaption> current = captionOf(model_, caption_);
    field_ = new QPlainTextEdit(body_);
    field_->setAccessibleName(tr("Caption"));
    field_->setFont(BrandFonts::system(13, QFont::Normal, field_->font()));
    field_->setFixedHeight(54);
    field_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field_->document()->setDocumentMargin(4);
    SidebarParts::roundedField(field_);
    writing_ = true;
    field_->setPlainText(current ? current->text() : QString());
    writing_ = false;
    field_->installEventFilter(this);
    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        // Text written by `follow` also emits `textChanged`; without this return it would go back
        // to the model as if typed.
        if (writing_)
            return;
        Ops::typeCaption(model_, caption_, field_->toPlainText());
    });
    column->addWidget(field_);

    // If the caption is already gone, the list starts with an empty one and the `follow` below
    // hides the body.
    words_ = new RecordingCaptionWordList(model_, current ? *current : RecordingCaption{}, body_);
    column->addWidget(words_);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    const QColor ink = palette().color(QPalette::WindowText);
    split_ = new QPushButton(Symbols::icon(QStringLiteral("scissors"), ink), tr("Split"), body_);
    split_->setToolTip(tr("Cut the caption in two at the playhead"));
    connect(split_, &QPushButton::clicked, this, [this] { Ops::splitCaption(model_, caption_); });
    join_ = new QPushButton(Symbols::icon(QStringLiteral("arrow.right.to.line"), ink), tr("Join"), body_);
    join_->setToolTip(tr("Join with the next caption"));
    connect(join_, &QPushButton::clicked, this, [this] { Ops::joinCaption(model_, caption_); });
    delete_ = new QToolButton(body_);
    delete_->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 50, 50)));
    delete_->setToolTip(tr("Delete this caption"));
    delete_->setAccessibleName(tr("Delete this caption"));
    connect(delete_, &QToolButton::clicked, this, [this] { Ops::deleteCaption(model_, caption_); });
    for (QPushButton* each : {split_, join_})
        SidebarParts::smallControl(each);
    actions->addWidget(split_);
    actions->addWidget(join_);
    actions->addStretch(1);
    actions->addWidget(delete_);
    column->addLayout(actions);

    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingCaptionEditor::follow);
    connect(&model_, &RecordingEditorModel::typingTargetChanged, this, &RecordingCaptionEditor::takeFocus);
    // Both are called once by hand: a change or a request to type made before the connections
    // above existed would otherwise be missed.
    follow();
    takeFocus();
}

bool RecordingCaptionEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the field ends its run of typing: one undo step.
    if (watched == field_ && event->type() == QEvent::FocusOut)
        model_.endChange();
    // The event is passed on, so the field still handles its own loss of focus.
    return QWidget::eventFilter(watched, event);
}

void RecordingCaptionEditor::follow()
{
    const std::optional<RecordingCaption> current = captionOf(model_, caption_);
    body_->setVisible(current.has_value());
    if (!current)
        return;
    const RecordingCaptions captions = Ops::track(model_).captions;
    // The last caption has no next one to join with.
    join_->setEnabled(!captions.empty() && captions.back().id != caption_);
    // The field keeps the user's own spacing while its words are the caption's.
    if (RecordingCaptionWords::tokens(field_->toPlainText()) != RecordingCaptionWords::tokens(current->text())) {
        // `setPlainText` sends the caret to the start and clears the field's undo history, so it
        // must not run for the change the user has just typed.
        writing_ = true;
        field_->setPlainText(current->text());
        writing_ = false;
    }
    words_->setCaption(*current);
}

void RecordingCaptionEditor::takeFocus()
{
    // With no request pending the optional is empty, which also differs from the id.
    if (model_.captionToType() != caption_)
        return;
    // Cleared before the focus moves, so the request is served once and a later
    // `typingTargetChanged` does not take the focus again.
    model_.setCaptionToType(std::nullopt);
    // Once the panel has settled: the focus, then the whole placeholder selected.
    QPointer<QPlainTextEdit> field = field_;
    // The timer is dropped if the editor goes first, and the QPointer turns null if the field
    // does. The selection waits 50 ms more and hangs on the field itself.
    QTimer::singleShot(0, this, [field] {
        if (!field)
            return;
        field->setFocus(Qt::OtherFocusReason);
        QTimer::singleShot(50, field, [field] { field->selectAll(); });
    });
}
