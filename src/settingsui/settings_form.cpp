/*
 * Supplies the building blocks of the settings pages: labels, cards, rows and the scrolling form
 * that holds them. A form is a column of sections kept above a closing stretch; a card stacks rows
 * in a painted panel, with thin lines that follow the visibility of the row below them. Rows built
 * on LabelledRow put their texts on the leading side and a control after them. They touch no
 * store: the slider and the segments report a user's choice by signal while their setters stay
 * silent, which lets a binding show a stored value without writing it back.
 */
#include "settingsui/settings_form.h"

#include "brand/app_label.h"
#include "brand/brand.h"
#include "brand/brand_switch_style.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

SecondaryLabel::SecondaryLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    follow();
}

// The colour is worked out again when the palette changes and when the label moves to another
// parent, since it is derived from the parent's palette.
void SecondaryLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        follow();
}

// Reads the parent's palette, not the label's own: after the first run the label's text colour is
// already the secondary one and would be derived a second time. Without a parent the default
// palette stands in until ParentChange arrives.
void SecondaryLabel::follow()
{
    // The setPalette below raises PaletteChange, which leads back here through changeEvent; the
    // flag ends that loop.
    if (following_)
        return;
    following_ = true;
    // Only the text's colour is the label's own; everything else comes from the window, so a
    // change of appearance reaches it.
    const QPalette around = parentWidget() ? parentWidget()->palette() : QPalette();
    QPalette own;
    own.setColor(QPalette::WindowText, SettingsStyle::secondary(around));
    setPalette(own);
    following_ = false;
}

namespace SettingsStyle {

QColor secondary(const QPalette& palette)
{
    return TavelinColors::secondary(palette);
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Plain text shows markup characters literally, so a title or value holding "<b>" is not taken
    // for formatting.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setText(text);
    return label;
}

QWidget* buttonLine(std::initializer_list<QWidget*> widgets, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    // The stretch takes the spare width and keeps the widgets together at the leading edge. Adding
    // them to the layout makes them children of the line.
    layout->addStretch();
    return line;
}

// Wrapping text in the secondary colour, in `style`.
static QLabel* styledCaption(const QString& text, QWidget* parent, TextStyle style)
{
    QLabel* label = secondaryLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(TextStyles::font(style, label->font()));
    return label;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    return styledCaption(text, parent, TextStyle::caption);
}

QLabel* smallCaption(const QString& text, QWidget* parent)
{
    return styledCaption(text, parent, TextStyle::smallCaption);
}

QPushButton* destructiveButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // Only the text role is changed, so the rest of the button keeps the look of its surroundings.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, listDestructiveRed);
    button->setPalette(palette);
    return button;
}

QPushButton* removeButton(const QString& help, QWidget* parent)
{
    return listRemoveButton(help, parent);
}

QLabel* secondaryLabel(const QString& text, QWidget* parent)
{
    // A SecondaryLabel rather than a plain label with a fixed colour, so that the text follows a
    // later change of appearance.
    auto* label = new SecondaryLabel(parent);
    label->setText(text);
    return label;
}

} // namespace SettingsStyle

namespace {

// The panel of a card: a rounded rectangle a little lighter (dark) or whiter (light) than the
// window.
class CardPanel final : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // Light or dark is judged on each paint, so a change of appearance needs no handling of its
    // own. The fills are translucent and let the window's background through. QFrame's own
    // painting is not called, so no frame style shows.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = TavelinColors::isDark(palette());
        painter.setPen(dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 22));
        painter.setBrush(dark ? QColor(255, 255, 255, 14) : QColor(255, 255, 255, 200));
        // The half-pixel inset puts the middle of the one-pixel outline on pixel centres, which
        // keeps it sharp and inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// The thin line between two rows of a card, shown only while the row after it is.
class RowSeparator final : public QWidget {
public:
    RowSeparator(QWidget* row, QWidget* parent) : QWidget(parent), row_(row)
    {
        setFixedHeight(1);
        // The line watches the row itself, so whoever hides or shows a row later need not know
        // that a line exists.
        row->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The "to parent" events tell of the row's own state. Plain show and hide events also come
        // when the whole page appears or goes, which must not change the line.
        if (watched == row_ && (event->type() == QEvent::ShowToParent ||
                                event->type() == QEvent::HideToParent))
            setVisible(event->type() == QEvent::ShowToParent);
        // The event is only observed; returning true would keep it from the row.
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor color = palette().color(QPalette::WindowText);
        color.setAlphaF(0.1);
        // The inset of 12 matches the side margins addRow gives a row, so the line starts and ends
        // with the row's content.
        painter.fillRect(rect().adjusted(12, 0, -12, 0), color);
    }

private:
    QWidget* row_;
};

} // namespace

SectionCard::SectionCard(const QString& header, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // An empty header makes no label, and the panel is then the first thing in the card.
    if (!header.isEmpty()) {
        header_ = SettingsStyle::plainLabel(header, this);
        header_->setFont(TextStyles::font(TextStyle::headline, header_->font()));
        header_->setContentsMargins(4, 0, 0, 0);
        layout->addWidget(header_);
    }
    panel_ = new CardPanel(this);
    rows_ = new QVBoxLayout(panel_);
    // No side margins here: rows and captions bring their own 12.
    rows_->setContentsMargins(0, 4, 0, 4);
    rows_->setSpacing(0);
    layout->addWidget(panel_);
}

// Takes the row over as a child of the panel and replaces its content margins, so margins set by
// the caller beforehand are lost.
void SectionCard::addRow(QWidget* row)
{
    row->setParent(panel_);
    // Anything already in the panel counts, captions too: a row after a caption also gets a line,
    // while the first row gets none.
    if (rows_->count() > 0) {
        auto* separator = new RowSeparator(row, panel_);
        // The event filter hears only later changes, so a row hidden before it was added has to
        // pass its state on here.
        separator->setVisible(!row->isHidden());
        rows_->addWidget(separator);
    }
    row->setContentsMargins(12, 6, 12, 6);
    rows_->addWidget(row);
}

QLabel* SectionCard::addCaption(const QString& text)
{
    return addCaptionLabel(SettingsStyle::caption(text, panel_));
}

QLabel* SectionCard::addSmallCaption(const QString& text)
{
    return addCaptionLabel(SettingsStyle::smallCaption(text, panel_));
}

QLabel* SectionCard::addCaptionLabel(QLabel* label)
{
    // No top margin and no line above, so the caption reads as part of the row before it.
    label->setContentsMargins(12, 0, 12, 6);
    rows_->addWidget(label);
    return label;
}

// Captions count as rows, lines do not: two rows and a caption lie in the layout as row, line,
// row, caption and give 3.
int SectionCard::rowCount() const
{
    int count = 0;
    for (int i = 0; i < rows_->count(); ++i)
        if (QWidget* widget = rows_->itemAt(i)->widget();
            widget && !dynamic_cast<RowSeparator*>(widget))
            ++count;
    return count;
}

// Empties the panel for a new set of rows; pointers to the old rows and captions must not be used
// afterwards.
void SectionCard::clearRows()
{
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, so a row may ask for this from its own signal.
            // Hiding it now keeps the old row from showing beside its replacement until then.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item to the caller; the widget is not part of it and is disposed
        // of separately above.
        delete item;
    }
}

SettingsForm::SettingsForm(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The content takes the width of the view, so long captions wrap instead of needing the
    // horizontal bar that is switched off below.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    content->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(20, 12, 20, 20);
    column_->setSpacing(18);
    // Added before any section and kept last by the insertions below; it pushes the sections to
    // the top when they are shorter than the view.
    column_->addStretch();
    setWidget(content);
    viewport()->setAutoFillBackground(false);
}

SectionCard* SettingsForm::addSection(const QString& header)
{
    auto* card = new SectionCard(header);
    addSection(card);
    return card;
}

void SettingsForm::addSection(SectionCard* card)
{
    card->setParent(widget());
    // One before the end is the place just above the stretch.
    column_->insertWidget(column_->count() - 1, card);
}

void SettingsForm::insertSection(int index, QWidget* section)
{
    section->setParent(widget());
    const int count = sectionCount();
    // An index outside the present sections appends: with three sections, 5 and -1 both become 3,
    // just above the stretch, while 1 makes the new section the second.
    column_->insertWidget(index >= 0 && index < count ? index : count, section);
}

int SettingsForm::sectionCount() const
{
    // The stretch after the last section is no section.
    return column_->count() - 1;
}

LabelledRow::LabelledRow(const QString& title, const QString& caption, QWidget* parent)
    : QWidget(parent)
{
    line_ = new QHBoxLayout(this);
    line_->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    // Kept so that a subclass can add lines under the title later, as ToggleRow does with its
    // reason.
    texts_ = texts;
    texts->setSpacing(2);
    title_ = SettingsStyle::plainLabel(title, this);
    title_->setWordWrap(true);
    texts->addWidget(title_);
    if (!caption.isEmpty()) {
        caption_ = SettingsStyle::caption(caption, this);
        texts->addWidget(caption_);
    }
    // The texts take the spare width, which leaves the control at its own size on the trailing
    // edge.
    line_->addLayout(texts, 1);
}

// Adds after what is already in the line and replaces nothing; a second call leaves both controls
// in the row, which is why StatusRow removes its old widget first.
void LabelledRow::setControl(QWidget* control)
{
    control->setParent(this);
    line_->addWidget(control, 0, Qt::AlignVCenter);
}

ToggleRow::ToggleRow(const QString& title, const QString& caption, QWidget* parent)
    : LabelledRow(title, caption, parent), toggle_(new QCheckBox(this))
{
    BrandSwitchStyle::apply(toggle_);
    // The box itself carries no text, so a screen reader gets the title from here.
    toggle_->setAccessibleName(title);
    setControl(toggle_);
}

// Three states come out of this. A reason with `off` shows the reason and the word "Off" in place
// of the switch; a reason without it shows the reason under a usable switch; no reason shows the
// switch alone, whatever `off` says.
void ToggleRow::setOffReason(const std::optional<QString>& reason, bool off)
{
    // The two labels are made on the first reason and reused after that, so rows that never need
    // one stay small.
    if (reason && !reason_) {
        reason_ = SettingsStyle::caption(QString(), this);
        reason_->setObjectName(QStringLiteral("offReason"));
        texts()->addWidget(reason_);
        off_ = SettingsStyle::caption(tr("Off"), this);
        off_->setObjectName(QStringLiteral("off"));
        // Inserted at the switch's own position, so the word appears where the switch was once
        // that is hidden.
        line()->insertWidget(line()->indexOf(toggle_), off_, 0, Qt::AlignVCenter);
    }
    if (reason_) {
        reason_->setText(reason.value_or(QString()));
        reason_->setVisible(reason.has_value());
        off_->setVisible(reason && off);
    }
    toggle_->setVisible(!(reason && off));
}

std::optional<QString> ToggleRow::offReason() const
{
    // isHidden asks for the label's own state; isVisible would also be false while the page is not
    // on screen.
    if (!reason_ || reason_->isHidden())
        return std::nullopt;
    return reason_->text();
}

bool ToggleRow::showsOff() const
{
    return off_ && !off_->isHidden();
}

PickerRow::PickerRow(const QString& title, const QStringList& choices, QWidget* parent)
    : LabelledRow(title, {}, parent), picker_(new QComboBox(this))
{
    // Filling an empty combo box makes its first entry current, so choice 0 shows until another
    // index is set.
    picker_->addItems(choices);
    picker_->setAccessibleName(title);
    setControl(picker_);
}

SegmentedRow::SegmentedRow(const QString& title, const QStringList& segments, QWidget* parent)
    : LabelledRow(title, {}, parent), group_(new QButtonGroup(this))
{
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QPalette tinted = box->palette();
    tinted.setColor(QPalette::Highlight, Brand::accent());
    tinted.setColor(QPalette::HighlightedText, Qt::white);
    // The chosen segment is filled with the accent, in either appearance.
    QPalette chosen = tinted;
    chosen.setColor(QPalette::Button, Brand::accent());
    chosen.setColor(QPalette::ButtonText, Qt::white);
    for (int i = 0; i < segments.size(); ++i) {
        auto* button = new QPushButton(box);
        button->setText(segments[i]);
        button->setCheckable(true);
        button->setPalette(tinted);
        // toggled fires for clicks and for setChecked alike, so the colour is right however the
        // segment came to be chosen.
        connect(button, &QAbstractButton::toggled, button, [button, tinted, chosen](bool on) {
            button->setPalette(on ? chosen : tinted);
        });
        // The button's id is its position, which lets checkedId and button(index) work directly as
        // the row's index.
        group_->addButton(button, i);
        layout->addWidget(button);
    }
    group_->setExclusive(true);
    // idClicked comes only from clicks, also from one on the segment already chosen; a receiver
    // that cares has to compare.
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedRow::indexChosen);
    setControl(box);
}

int SegmentedRow::index() const
{
    // Gives -1 while no segment is chosen.
    return group_->checkedId();
}

// An index without a segment, such as -1, clears the choice. Neither way emits indexChosen.
void SegmentedRow::setIndex(int index)
{
    if (QAbstractButton* button = group_->button(index)) {
        button->setChecked(true);
        return;
    }
    // None chosen: an exclusive group keeps one, so let go of it for the moment.
    group_->setExclusive(false);
    for (QAbstractButton* button : group_->buttons())
        button->setChecked(false);
    group_->setExclusive(true);
}

QAbstractButton* SegmentedRow::segment(int index) const
{
    return group_->button(index);
}

// The slider runs on whole positions and the real values are computed from them. A maximum below
// the minimum is raised to it, and a step that is not positive becomes 1, so the division into
// positions is always defined.
SliderRow::SliderRow(const QString& title, double minimum, double maximum, double step,
                     Format format, QWidget* parent)
    : LabelledRow(title, {}, parent), minimum_(minimum), maximum_(std::max(maximum, minimum)),
      step_(step > 0 ? step : 1), format_(std::move(format)),
      slider_(new QSlider(Qt::Horizontal, this)), valueLabel_(SettingsStyle::plainLabel({}, this))
{
    // From 0.5 to 2 in steps of 0.25 the positions are 0 to 6, and position 3 stands for 1.25.
    slider_->setRange(0, static_cast<int>(std::lround((maximum_ - minimum_) / step_)));
    slider_->setMinimumWidth(180);
    slider_->setAccessibleName(title);
    // Room is reserved for a typical value, so the slider does not change its length as the digits
    // change.
    valueLabel_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000 ms")));
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider_);
    layout->addWidget(valueLabel_);
    setControl(box);
    // Runs for each position passed while dragging. The label is updated before receivers hear of
    // the value.
    connect(slider_, &QSlider::valueChanged, this, [this] {
        showValue();
        emit valueChosen(value());
    });
    // The slider has not signalled anything yet, so the label needs its first text from here.
    showValue();
}

// Gives the label one fixed width in place of the constructor's minimum, with the text set against
// the trailing edge.
void SliderRow::setValueBox(int width)
{
    valueLabel_->setMinimumWidth(0);
    valueLabel_->setFixedWidth(width);
    valueLabel_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
}

double SliderRow::valueAt(int index) const
{
    // The last position can lie past the end when the range is no multiple of the step: 0 to 11 in
    // steps of 3 has positions 0 to 4, and position 4 gives 11, not 12.
    return std::min(maximum_, minimum_ + index * step_);
}

double SliderRow::value() const
{
    return valueAt(slider_->value());
}

void SliderRow::setValue(double value)
{
    // Infinity and NaN go to the minimum, as neither can be turned into a position.
    const double clamped = std::isfinite(value) ? std::clamp(value, minimum_, maximum_) : minimum_;
    const QSignalBlocker blocker(slider_);
    // From 0 to 1 in steps of 0.1, a value of 0.44 moves the slider to position 4; the label then
    // says 0.44 while value() returns 0.4.
    slider_->setValue(static_cast<int>(std::lround((clamped - minimum_) / step_)));
    // A stored value between steps is shown as it is until the slider is moved.
    showValue(clamped);
}

void SliderRow::showValue(std::optional<double> shown)
{
    // Without an argument the value of the slider's position is shown; an empty format falls back
    // to the plain number.
    const double value = shown.value_or(this->value());
    valueLabel_->setText(format_ ? format_(value) : QString::number(value));
}

StepperRow::StepperRow(const QString& title, int minimum, int maximum, int step,
                       const QString& suffix, QWidget* parent)
    : LabelledRow(title, {}, parent), stepper_(new QSpinBox(this))
{
    stepper_->setRange(minimum, maximum);
    stepper_->setSingleStep(step);
    stepper_->setAccessibleName(title);
    // The space is put in here, so a caller passes the bare unit.
    if (!suffix.isEmpty())
        stepper_->setSuffix(QLatin1Char(' ') + suffix);
    setControl(stepper_);
}

StatusRow::StatusRow(const QString& title, const QString& detail, QWidget* parent)
    : LabelledRow(title, detail, parent), icon_(new QLabel(this))
{
    // A fixed size keeps the texts at the same place before the first status and after each change
    // of picture.
    icon_->setFixedSize(20, 20);
    line()->insertWidget(0, icon_, 0, Qt::AlignVCenter);
}

void StatusRow::setStatus(const QString& symbol, const QColor& color)
{
    symbol_ = symbol;
    const qreal ratio = devicePixelRatioF();
    QPixmap picture = Symbols::pixmap(symbol, 18, color, ratio);
    // At a ratio of 2 the pixmap has 36 by 36 pixels. Its ratio is set before the painter starts,
    // so the disc is drawn in the same 18-unit coordinates at any ratio; the fill is needed
    // because a new pixmap's content is undefined.
    if (picture.isNull()) {
        // A plain disc in the colour when the catalogue has no such symbol.
        picture = QPixmap(QSize(18, 18) * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(2, 2, 14, 14));
    }
    icon_->setPixmap(picture);
}

// The row owns the widget it is given and deletes it when another takes its place; null just
// empties the place.
void StatusRow::setTrailing(QWidget* widget)
{
    // Without this check, passing the current widget again would schedule it for deletion and keep
    // it in use.
    if (trailing_ == widget)
        return;
    if (trailing_) {
        trailing_->hide();
        trailing_->deleteLater();
    }
    trailing_ = widget;
    if (widget)
        setControl(widget);
}

ModuleSwitch::ModuleSwitch(SettingsPane pane, const QString& caption,
                           const std::optional<QString>& detail, QWidget* parent)
    : SectionCard({}, parent)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("moduleSwitch"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = SettingsStyle::plainLabel(SettingsPanes::title(pane), row);
    title->setFont(TextStyles::font(TextStyle::headline, title->font()));
    texts->addWidget(title);
    QLabel* what = SettingsStyle::caption(caption, row);
    // Keeps the caption's secondary colour and wrapping, but takes its size from the callout
    // style.
    what->setFont(TextStyles::font(TextStyle::callout, font()));
    texts->addWidget(what);
    // The label exists from the start, with or without a detail, so setDetail can fill or hide it
    // at any time.
    detail_ = SettingsStyle::caption({}, row);
    texts->addWidget(detail_);
    line->addLayout(texts, 1);
    toggle_ = new QCheckBox(row);
    BrandSwitchStyle::apply(toggle_);
    toggle_->setAccessibleName(SettingsPanes::title(pane));
    line->addWidget(toggle_, 0, Qt::AlignVCenter);
    addRow(row);
    setDetail(detail);
}

void ModuleSwitch::setDetail(const std::optional<QString>& detail)
{
    detail_->setText(detail.value_or(QString()));
    // Only an absent detail hides the line; an empty string leaves an empty label in the layout.
    detail_->setVisible(detail.has_value());
}

ValueRow::ValueRow(const QString& title, const QString& value, QWidget* parent)
    : LabelledRow(title, {}, parent), value_(SettingsStyle::secondaryLabel(value, this))
{
    value_->setWordWrap(true);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_->setAccessibleName(title);
    // Added directly, since setControl gives no stretch: with 2 against the texts' 1, a long value
    // gets about two thirds of the width to wrap in.
    line()->addWidget(value_, 2, Qt::AlignVCenter);
}
