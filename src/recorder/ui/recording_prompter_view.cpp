/*
 * Builds the panel's widgets once and then keeps them in step with a single
 * RecordingPrompterModel. User input goes from a control's signal to a call on the model; the
 * model's changed signal leads to refresh, which copies the state back into the controls. That
 * copying makes sliders, check boxes and the editor emit their own signals, so the shared flag
 * refreshing_ tells their handlers to ignore them. All four make functions must have run before
 * the first refresh, because it uses the pointers they fill in. One number ties the page switch
 * together: the model's page, the button's id and the stack index are the same value.
 */
#include "recorder/ui/recording_prompter_view.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "recorder/recording_prompter.h"
#include "recorder/ui/recording_prompter_reading.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using PromptPage = RecordingPrompterModel::Page;

QFrame* prompterDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    // Plain matters here: a line without a shadow is drawn in the widget's foreground colour,
    // which is the role set next.
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QToolButton* prompterBarButton(const QString& symbol, QSize size, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(size);
    button->setIconSize(QSize(13, 13));
    button->setIcon(Symbols::icon(symbol, parent->palette().color(QPalette::WindowText)));
    // A click acts at once and leaves the keyboard where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The cast drops a fraction instead of rounding it, so 24.0 reads "24 pt". Sizes that come from
// the slider are whole already and lose nothing.
QString sizeText(double points)
{
    return QString::number(qint64(points)) + QStringLiteral(" pt");
}

} // namespace

RecordingPrompterView::RecordingPrompterView(RecordingPrompterModel& model,
                                             platform::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), model_(model)
{
    // The width equals RecordingPrompterPlacement::minimumWidth. The height is 28 below that
    // namespace's minimum of 180, so the view fits the smallest panel as long as the frame around
    // it takes no more than that.
    setMinimumSize(340, 152);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // Everything in it takes the brand's accent.
    QPalette tinted = palette();
    // Set before the children are built, so a palette they copy from their surroundings, as
    // makeTextPage does for the editor, already carries the accent.
    tinted.setColor(QPalette::Highlight, Brand::accent());
    tinted.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(tinted);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeBar());
    column->addWidget(prompterDivider(this));
    stack_ = new QStackedWidget(this);
    reading_ = new RecordingPrompterReading(model_, scheduler, stack_);
    // The order of these three calls fixes the indexes: reading is 0, text 1, settings 2. It must
    // agree with PromptPage and with the titles in makeBar, because refresh hands the page's
    // number straight to setCurrentIndex.
    stack_->addWidget(reading_);
    stack_->addWidget(makeTextPage());
    stack_->addWidget(makeSettingsPage());
    column->addWidget(stack_, 1);
    column->addWidget(prompterDivider(this));
    column->addWidget(makeFooter());

    // Connected once every control exists. The signal reports later changes only, so the direct
    // call after it fills in the starting state.
    connect(&model_, &RecordingPrompterModel::changed, this, &RecordingPrompterView::refresh);
    refresh();
}

double RecordingPrompterView::sizeFromSlider(double value)
{
    return std::round(value);
}

// Rounds to the nearest multiple of 5: 152 / 5 = 30.4 becomes 30 and gives 150, while 153 / 5 =
// 30.6 becomes 31 and gives 155.
double RecordingPrompterView::speedFromSlider(double value)
{
    return std::round(value / 5) * 5;
}

QString RecordingPrompterView::speedText(double speed)
{
    return tr("%1 words a minute").arg(qint64(std::round(speed)));
}

QWidget* RecordingPrompterView::makeBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    // This icon is just the starting one; refresh swaps it between play and pause and sets the
    // tooltip and accessible name.
    play_ = prompterBarButton(QStringLiteral("play.fill"), QSize(30, 20), bar);
    connect(play_, &QToolButton::clicked, this, [this] {
        // The state when pressed decides, whatever the button showed.
        if (model_.scroll().isMoving())
            model_.pause();
        else
            model_.play();
    });
    top_ = prompterBarButton(QStringLiteral("arrow.up.to.line"), QSize(22, 20), bar);
    top_->setToolTip(tr("Back to the top"));
    top_->setAccessibleName(tr("Back to the top"));
    connect(top_, &QToolButton::clicked, this, [this] {
        // The restart is applied to a local copy, so it has no effect until setScroll stores it.
        // scheduleEnd comes last, when the model already holds the restarted scroll.
        RecordingPrompterScroll scroll = model_.scroll();
        scroll.restart(model_.now());
        model_.setScroll(scroll);
        model_.scheduleEnd();
    });
    row->addWidget(play_);
    row->addWidget(top_);
    row->addStretch(1);
    row->addSpacing(8);

    pages_ = new QButtonGroup(bar);
    pages_->setExclusive(true);
    auto* segments = new QWidget(bar);
    segments->setAccessibleName(tr("Show"));
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    // A title's position is its button id and, through the cast below, its PromptPage value. A new
    // page needs the same place here, in the enum and in the stack.
    const QString titles[] = {tr("Read"), tr("Text"), tr("Settings")};
    for (int index = 0; index < 3; ++index) {
        auto* segment = new QToolButton(segments);
        segment->setText(titles[index]);
        segment->setCheckable(true);
        segment->setAutoRaise(true);
        segment->setFocusPolicy(Qt::NoFocus);
        pages_->addButton(segment, index);
        segmentRow->addWidget(segment);
    }
    // idClicked fires for clicks, not for setChecked. That lets refresh check a segment without
    // sending the page back to the model, and it is why this handler needs no refreshing_ test.
    connect(pages_, &QButtonGroup::idClicked, this,
            [this](int index) { model_.setPage(PromptPage(index)); });
    row->addWidget(segments);
    return bar;
}

QWidget* RecordingPrompterView::makeTextPage()
{
    auto* page = new QWidget(this);
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Base);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    editor_ = new QPlainTextEdit(page);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setFont(BrandFonts::system(15, QFont::Normal, editor_->font()));
    editor_->setPlaceholderText(tr("Type or paste what you want to say"));
    QPalette editorPalette = editor_->palette();
    editorPalette.setColor(QPalette::PlaceholderText, TavelinColors::tertiary(editorPalette, QPalette::Text));
    editor_->setPalette(editorPalette);
    editor_->setAccessibleName(tr("Text to read"));
    editor_->document()->setDocumentMargin(6);
    // Typing, pasting and setPlainText all end up here; textEdited sorts out which of them came
    // from the user.
    connect(editor_, &QPlainTextEdit::textChanged, this, &RecordingPrompterView::textEdited);
    cutNotice_ = new QLabel(
        tr("Only the first %L1 characters are kept.").arg(RecordingPrompterModel::maxTextLength),
        page);
    cutNotice_->setContentsMargins(11, 4, 11, 4);
    cutNotice_->setForegroundRole(QPalette::PlaceholderText);
    cutNotice_->setWordWrap(true);
    cutNotice_->hide();
    column->addWidget(editor_, 1);
    column->addWidget(cutNotice_);
    return page;
}

QWidget* RecordingPrompterView::makeSettingsPage()
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    // Builds one labelled row and returns its slider and value label through the two reference
    // parameters, which are members of the view. The range is set before any handler is connected:
    // raising the minimum moves a new slider from 0 to 16 or 60, and a connected handler would
    // write that to the model as the user's choice.
    const auto sliderRow = [&](const QString& title, int low, int high, QSlider*& slider,
                               QLabel*& value) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* label = new QLabel(title, content);
        label->setFixedWidth(74);
        slider = new QSlider(Qt::Horizontal, content);
        slider->setRange(low, high);
        slider->setAccessibleName(title);
        value = new QLabel(content);
        // A fixed width, with digits of equal width, keeps the slider from changing length under
        // the pointer while the number changes.
        value->setFixedWidth(150);
        value->setFont(BrandFonts::equalDigits(value->font()));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(label);
        row->addWidget(slider, 1);
        row->addWidget(value);
        column->addLayout(row);
    };
    sliderRow(tr("Text size"), 16, 120, size_, sizeValue_);
    sliderRow(tr("Speed"), 60, 250, speed_, speedValue_);
    // The steps fit the rounding in speedFromSlider. With a step of 1, an arrow key would go from
    // 150 to 151, which rounds back to 150, and the speed could not be raised that way.
    speed_->setSingleStep(5);
    speed_->setPageStep(25);
    connect(size_, &QSlider::valueChanged, this, [this](int value) {
        if (!refreshing_)
            model_.setFontSize(sizeFromSlider(value));
    });
    connect(speed_, &QSlider::valueChanged, this, [this](int value) {
        if (!refreshing_)
            model_.setSpeed(speedFromSlider(value));
    });

    mirror_ = new QCheckBox(tr("Mirror the text, for a glass prompter"), content);
    follows_ = new QCheckBox(tr("Starts and pauses with the recording"), content);
    // toggled also fires when refresh calls setChecked, hence the same guard as on the sliders.
    connect(mirror_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            model_.setMirror(on);
    });
    connect(follows_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            model_.setFollowsRecording(on);
    });
    column->addWidget(mirror_);
    column->addWidget(follows_);
    auto* note = new QLabel(tr("It never appears in recordings, nor in other apps' screen "
                               "captures and screen sharing."),
                            content);
    note->setWordWrap(true);
    note->setFont(BrandFonts::caption(note->font()));
    TavelinColors::inkSecondary(note);
    column->addWidget(note);
    column->addStretch(1);
    // Handed over once the layout is complete, as QScrollArea expects; the area then owns the
    // content.
    scroll->setWidget(content);
    return scroll;
}

QWidget* RecordingPrompterView::makeFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(8);
    const QFont font = BrandFonts::system(11, QFont::Normal, footer->font());
    summary_ = new QLabel(footer);
    summary_->setFont(BrandFonts::equalDigits(font));
    TavelinColors::inkSecondary(summary_);
    // Icon and text share one widget, so refresh can hide both at once and one tooltip covers
    // them.
    follow_ = new QWidget(footer);
    follow_->setToolTip(tr("It starts and pauses with the recording"));
    auto* followRow = new QHBoxLayout(follow_);
    followRow->setContentsMargins(0, 0, 0, 0);
    followRow->setSpacing(4);
    auto* followIcon = new QLabel(follow_);
    followIcon->setPixmap(Symbols::pixmap(QStringLiteral("record.circle"), 11,
                                          TavelinColors::secondary(palette()),
                                          devicePixelRatioF()));
    auto* followText = new QLabel(tr("Follows the recording"), follow_);
    followText->setFont(font);
    TavelinColors::inkSecondary(followText);
    followRow->addWidget(followIcon);
    followRow->addWidget(followText);
    row->addWidget(summary_);
    row->addStretch(1);
    row->addSpacing(8);
    row->addWidget(follow_);
    return footer;
}

// Sends the editor's text to the model and deals with text that is too long. setText returns false
// when it kept only a part; the notice then appears, and it goes away at the next edit that fits.
void RecordingPrompterView::textEdited()
{
    // refresh replaces the editor's text too; without this test, that text would be written back
    // as if typed.
    if (refreshing_)
        return;
    const QString typed = editor_->toPlainText();
    const bool whole = model_.setText(typed);
    cutNotice_->setVisible(!whole);
    if (!whole) {
        // Show what is kept, not what was pasted.
        const QSignalBlocker blocker(editor_);
        editor_->setPlainText(model_.text());
        // setPlainText leaves the cursor at the start, so it is moved to where the kept text ends.
        editor_->moveCursor(QTextCursor::End);
    }
}

// Copies the whole model state into the controls, whichever part of it changed. refreshing_ must
// stay true from before the first setter to after the last one, or a control could write a rounded
// or clamped value back to the model.
void RecordingPrompterView::refresh()
{
    refreshing_ = true;
    const bool moving = model_.scroll().isMoving();
    const QColor ink = palette().color(QPalette::WindowText);
    play_->setIcon(
        Symbols::icon(moving ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), ink));
    play_->setToolTip(moving ? tr("Pause (Space)") : tr("Play (Space)"));
    play_->setAccessibleName(moving ? tr("Pause") : tr("Play"));
    // Counts words, not characters, so a text without any words leaves both buttons disabled as an
    // empty one does.
    const bool hasWords = model_.wordCount() > 0;
    play_->setEnabled(hasWords);
    top_->setEnabled(hasWords);

    const int page = int(model_.page());
    // The group is exclusive, so checking one segment unchecks the other two. button() returns
    // null for an id that was not added.
    if (QAbstractButton* segment = pages_->button(page))
        segment->setChecked(true);
    stack_->setCurrentIndex(page);

    // While the user types, the two texts are normally equal and the editor is left alone. Setting
    // the text each time would lose the cursor's place and the undo history at every key.
    if (editor_->toPlainText() != model_.text())
        editor_->setPlainText(model_.text());
    // setValue clamps to the slider's range, but the label below shows the model's own value: a
    // size of 130 would put the handle at 120 beside "130 pt".
    size_->setValue(int(std::round(model_.fontSize())));
    speed_->setValue(int(std::round(model_.speed())));
    sizeValue_->setText(sizeText(model_.fontSize()));
    sizeValue_->setAccessibleName(sizeValue_->text());
    // The description gives assistive tools the value with its unit, beside the bare number of the
    // slider.
    size_->setAccessibleDescription(sizeValue_->text());
    speedValue_->setText(speedText(model_.speed()));
    speed_->setAccessibleDescription(speedValue_->text());
    mirror_->setChecked(model_.mirror());
    follows_->setChecked(model_.followsRecording());

    summary_->setText(RecordingPrompterModel::summary(model_.wordCount(), model_.readingSeconds()));
    follow_->setVisible(model_.followsRecording());
    refreshing_ = false;
}
