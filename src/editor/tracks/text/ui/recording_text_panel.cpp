/*
 * Builds a sidebar editor for one text of a recording and keeps it in step with the model. The
 * sections are built once, in the constructor, and their rows hand shows() closures that copy a
 * value from the text into a control. refresh() looks the text up by its id and runs those
 * closures, with refreshing_ set so that the controls' own signals are not taken for edits. In the
 * other direction a control writes through change() or an operation on the model, and the model's
 * stateChanged leads back to refresh(). Live edits and typed words stay open as one step until
 * endChange() closes them.
 */
#include "editor/tracks/text/ui/recording_text_panel.h"

#include "brand/brand_fonts.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "editor/tracks/text/recording_text_fonts.h"
#include "editor/tracks/text/recording_text_operations.h"
#include "editor/tracks/text/recording_text_style.h"
#include "editor/tracks/text/ui/recording_font_picker.h"
#include "editor/tracks/text/ui/recording_text_rows.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

namespace Ops = RecordingTextOperations;
using Look = RecordingTextLook;
// QSlider counts in whole numbers, so a range of real values is cut into this many steps. For the
// size slider, 8 to 400, one step is 0.392.
constexpr int sliderSteps = 1000;

// Passing the box to the layout's constructor installs the layout on it and gives the box
// ownership. A widget takes one layout, so call this once for a box that has none yet.
QVBoxLayout* columnOf(QWidget* box, int spacing)
{
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QHBoxLayout* rowOf(QWidget* box, int spacing)
{
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// Draws the small colour square shown on a well.
QIcon wellIcon(const RecordingColour& colour)
{
    QPixmap swatch(18, 18);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    // The alpha is dropped for the icon alone, so that a translucent colour can still be
    // recognised at this size.
    QColor fill = colour.toColor();
    fill.setAlphaF(1);
    painter.setBrush(fill);
    // The half-pixel inset puts the one-pixel outline on whole pixels: it runs from 0.5 to 17.5
    // within the 18 pixels, so no side is cut off or smeared.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 17, 17), 4, 4);
    return QIcon(swatch);
}

// The picker's entry standing for `weight`: the first, replaced only by one strictly nearer.
int nearestWeight(const std::vector<std::pair<QString, double>>& weights, double weight)
{
    // With entries of 400 and 700, a weight of 550 lies as near to both and stays at the first. An
    // empty list also gives 0, which is then no valid entry, so the caller has to test for that
    // first.
    int best = 0;
    for (int i = 1; i < int(weights.size()); ++i)
        if (std::abs(weights[i].second - weight) < std::abs(weights[best].second - weight))
            best = i;
    return best;
}

// Leaves the angle out on purpose of the comparison: a text keeps its own angle when it takes a
// preset's colours, and the preset should still show as chosen after the angle is turned.
bool sameColours(const RecordingGradient& a, const RecordingGradient& b)
{
    return a.from == b.from && a.to == b.to;
}

// Gives the position in the list, which the pickers use as their index. A kind that is not listed
// gives the size of the list, one past the last entry, which matches no segment or combo entry.
template <typename Kind>
int indexOf(const std::vector<Kind>& all, Kind kind)
{
    return int(std::find(all.begin(), all.end(), kind) - all.begin());
}

} // namespace

// The order matters here. The draft is read before the sections are built, because the words field
// is filled from it; the sections exist before the model's signals are connected, because
// refresh() and focusIfNew() use scroll_ and words_.
RecordingTextPanel::RecordingTextPanel(RecordingEditorModel& model, const QUuid& text, QWidget* parent)
    : QWidget(parent), model_(model), text_(text)
{
    if (const std::optional<RecordingText> shown = current())
        draft_ = shown->content;
    auto* column = columnOf(this, 0);

    // The header sits outside the scroll area, so it stays in view while the sections scroll and
    // also when refresh() hides them because the text is gone.
    auto* header = new QWidget(this);
    auto* headerRow = rowOf(header, 6);
    headerRow->setContentsMargins(14, 8, 14, 8);
    auto* icon = new QLabel(header);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("textformat"), 14, palette().color(QPalette::WindowText),
                                    devicePixelRatioF()));
    auto* title = new QLabel(tr("Text"), header);
    QFont bold = BrandFonts::system(12, QFont::Normal, title->font());
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    auto* done = new QPushButton(tr("Done"), header);
    done->setObjectName(QStringLiteral("done"));
    done->setToolTip(tr("Back to the tabs"));
    SidebarParts::smallControl(done);
    // Clears the text selection in the model and does nothing to the panel itself; closing it is
    // left to whoever follows the selection.
    connect(done, &QPushButton::clicked, this,
            [this] { model_.select(RecordingEditorModel::Selection::text, std::nullopt); });
    headerRow->addWidget(icon);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    headerRow->addWidget(done);
    column->addWidget(header);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    scroll_ = new QScrollArea(this);
    // The body takes the width of the viewport, which is why the horizontal bar can be switched
    // off: rows are squeezed or stretched to fit and scrolling is vertical.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll_);
    body->setObjectName(QStringLiteral("body"));
    auto* sections = columnOf(body, 18);
    sections->setContentsMargins(14, 14, 14, 14);
    // The order of these calls is the order of the sections from top to bottom, and also the order
    // in which their closures are registered for refresh().
    buildContent(sections);
    buildLayout(sections);
    buildStyle(sections);
    buildFont(sections);
    buildColour(sections);
    buildRoleLines(sections);
    buildBackground(sections);
    buildEffects(sections);
    buildAnimation(sections);
    auto* remove = new QPushButton(tr("Delete this text"), body);
    remove->setObjectName(QStringLiteral("delete"));
    const QColor destructive(220, 53, 69);
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), destructive));
    QPalette red = remove->palette();
    red.setColor(QPalette::ButtonText, destructive);
    remove->setPalette(red);
    // The panel is not told directly that its text is gone. The next refresh() finds no text with
    // this id and hides the sections.
    connect(remove, &QPushButton::clicked, this, [this] { Ops::deleteText(model_, text_); });
    sections->addWidget(remove, 0, Qt::AlignLeft);
    sections->addStretch(1);
    scroll_->setWidget(body);
    column->addWidget(scroll_, 1);

    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingTextPanel::refresh);
    connect(&model_, &RecordingEditorModel::typingTargetChanged, this, &RecordingTextPanel::focusIfNew);
    // Gives the controls their first values; until now they hold their defaults, and the rows that
    // depend on the text are not yet hidden.
    refresh();
    // Waits for the event loop, so that the code creating the panel can first place and show it. A
    // text made before this panel existed sent its signal too early for the connection above, and
    // this call catches it.
    QTimer::singleShot(0, this, &RecordingTextPanel::focusIfNew);
}

// Looks the text up afresh by id and returns a copy, so no caller holds a reference into the
// model's list, which edits may reorder or shrink. Empty once the text has been deleted.
std::optional<RecordingText> RecordingTextPanel::current() const
{
    for (const RecordingText& text : Ops::track(model_).texts)
        if (text.id == text_)
            return text;
    return std::nullopt;
}

// Takes a fraction, not a percentage: 0.85 reads "85 %", and a letter spacing of -0.1 reads "-10
// %". The rounding affects the label, not the stored value.
QString RecordingTextPanel::percent(double value)
{
    return QLocale().toString(value * 100, 'f', 0) + QStringLiteral(" %");
}

// One decimal with the separator of the user's locale: half a second reads "0.5 s" in English and
// "0,5 s" in German.
QString RecordingTextPanel::seconds(double value)
{
    return QLocale().toString(value, 'f', 1) + QStringLiteral(" s");
}

// Rounds to whole degrees for the label, so 359.6 reads as 360 while the text keeps 359.6.
QString RecordingTextPanel::degrees(double value)
{
    return QString::number(std::lround(value)) + QChar(0x00B0);
}

// Accepts the Unicode line and paragraph separators and the older control characters as well as a
// plain newline, since pasted or stored words may hold them. Empty words give false. The section
// for the lines after the first is shown by this test.
bool RecordingTextPanel::hasLineBreak(const QString& words)
{
    for (const QChar c : words)
        if (c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == QChar(0x85) || c == QChar(0x2028) ||
            c == QChar(0x2029))
            return true;
    return false;
}

// The common path for edits to fields of the text. A live edit is one of a run, such as a slider
// being dragged, and stays open until endChange(); one that is not live is a step of its own.
void RecordingTextPanel::change(bool live, const std::function<void(RecordingText&)>& edit)
{
    // Typed words may still be an open step at this point. It has to be closed before the live
    // edit starts, or the drag and the typing would run together into one step.
    if (live && model_.typing())
        model_.endChange();
    Ops::changeText(model_, text_, live, edit);
}

// Used while a colour dialog is open, so its edits are live. The alpha is set to 1 because
// translucency has its own sliders, opacity and background opacity, and a colour carrying alpha as
// well would add to them.
void RecordingTextPanel::liveColour(const WriteColour& write, const RecordingColour& colour)
{
    RecordingColour opaque = colour;
    opaque.alpha = 1;
    change(true, [&](RecordingText& text) { write(text, opaque); });
}

// ---- Rows ----

QWidget* RecordingTextPanel::section(const QString& name, const QString& title)
{
    QWidget* box = SidebarParts::section(title, this);
    // The prefix keeps a section apart from the controls in it when looked up by object name: the
    // font section and its picker are both named "font".
    box->setObjectName(QStringLiteral("section-") + name);
    return box;
}

QWidget* RecordingTextPanel::labelled(const QString& title, QWidget* content)
{
    return SidebarParts::labelled(title, content, this);
}

// Maps a real value between low and high onto the bar and back. The range must not be empty, as
// its width is a divisor. The closures are stored and outlive this call, so they hold their
// arguments by value.
QWidget* RecordingTextPanel::slider(const QString& name, double low, double high, Read read, Write write,
                                    std::function<QString(double)> format)
{
    auto* row = new QWidget(this);
    auto* line = rowOf(row, 8);
    auto* bar = new QSlider(Qt::Horizontal, row);
    bar->setObjectName(QStringLiteral("slider-") + name);
    bar->setRange(0, sliderSteps);
    bar->setAccessibleName(name);
    QLabel* text = SidebarParts::valueText(row, this);
    text->setObjectName(QStringLiteral("value-") + name);
    line->addWidget(bar, 1);
    line->addWidget(text);
    // Runs during a drag too, so the label follows the model while the bar is left alone. Moving
    // the bar under the pointer would fight with the hand that holds it.
    shows([bar, text, low, high, read, format](const RecordingText& shown) {
        const double value = read(shown);
        text->setText(format(value));
        // A value outside the range puts the bar at its nearest end, without changing the text.
        // One that is not finite leaves the bar where it is, since it cannot be rounded to a step.
        if (!bar->isSliderDown() && std::isfinite(value))
            bar->setValue(int(std::lround((std::clamp(value, low, high) - low) / (high - low) * sliderSteps)));
    });
    // setValue() sends this signal too, and the guard keeps it from writing back a rounded value.
    // A letter spacing of 0 on the range -0.1 to 0.5 lands on step 167, which would read back as
    // 0.0002, so merely showing a text would alter it.
    connect(bar, &QSlider::valueChanged, this, [this, bar, low, high, write](int step) {
        if (refreshing_)
            return;
        const double value = low + (high - low) * step / sliderSteps;
        // A drag is one step once let go; a key or a click on the groove is one at once.
        change(bar->isSliderDown(), [&](RecordingText& text) { write(text, value); });
    });
    // Closes the step that the live edits of the drag left open.
    connect(bar, &QSlider::sliderReleased, this, [this] { model_.endChange(); });
    return row;
}

// A button showing a colour, which opens a colour dialog when clicked. The title serves as its
// accessible name and is taken from there for the dialog's window title.
QToolButton* RecordingTextPanel::well(const QString& name, const QString& title, ReadColour read, WriteColour write)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("well-") + name);
    button->setAccessibleName(title);
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    shows([button, read](const RecordingText& shown) { button->setIcon(wellIcon(read(shown))); });
    connect(button, &QToolButton::clicked, this, [this, button, read, write] {
        // Read at the moment of the click, so the dialog opens on the text's present colour and
        // not on the one it had when the row was built. Black stands in when the text is gone.
        const std::optional<RecordingText> shown = current();
        auto* dialog = new QColorDialog(shown ? read(*shown).toColor() : QColor(Qt::black), button);
        // Each click makes a new dialog, so it has to free itself on closing, or closed ones would
        // pile up under the button until the panel goes.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Colours take effect as they are picked, so there is nothing left for OK to confirm.
        dialog->setOption(QColorDialog::NoButtons);
        dialog->setWindowTitle(button->accessibleName());
        // Each colour picked shows at once; the next step of the editor records them.
        connect(dialog, &QColorDialog::currentColorChanged, this, [this, write](const QColor& colour) {
            liveColour(write, RecordingColour::fromColor(colour));
        });
        // show() does not block, so the panel stays usable and visibly follows the colours while
        // the dialog is open.
        dialog->show();
    });
    return button;
}

// The name goes to both the row and the well, under different prefixes, so "colour" gives
// "row-colour" and "well-colour".
QWidget* RecordingTextPanel::colourRow(const QString& name, const QString& title, ReadColour read, WriteColour write)
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("row-") + name);
    auto* line = rowOf(row, 8);
    line->addWidget(new QLabel(title, row));
    line->addStretch(1);
    line->addWidget(well(name, title, std::move(read), std::move(write)));
    return row;
}

// A grid of the palette's colours. The swatch equal to the text's colour is marked; a colour from
// the dialog that is not in the palette leaves them all unmarked.
QWidget* RecordingTextPanel::swatches(const QString& name, ReadColour read,
                                      std::function<void(RecordingText&, const RecordingColour&)> write)
{
    auto* grid = new QWidget(this);
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(6);
    const std::vector<RecordingColour>& palette = RecordingColour::palette();
    for (int i = 0; i < int(palette.size()); ++i) {
        const RecordingColour colour = palette[i];
        auto* swatch = new RecordingTextChoice(RecordingTextChoice::Face::colour, grid);
        swatch->setObjectName(QStringLiteral("%1-%2").arg(name).arg(i));
        swatch->setColours(colour, colour);
        swatch->setAccessibleName(colour.hex());
        // Eight to a row: the swatch at index 10 goes to row 1, column 2.
        cells->addWidget(swatch, i / 8, i % 8);
        shows([swatch, colour, read](const RecordingText& shown) { swatch->setChecked(read(shown) == colour); });
        connect(swatch, &QToolButton::clicked, this, [this, swatch, colour, write] {
            // A click has already flipped the mark by the time this runs, so it is flipped back,
            // and the mark is then set by refresh() from the text alone. Otherwise clicking the
            // chosen colour again would unmark it although nothing changed.
            swatch->setChecked(!swatch->isChecked());
            change(false, [&](RecordingText& text) { write(text, colour); });
        });
    }
    cells->setAlignment(Qt::AlignHCenter);
    return grid;
}

// Like swatches(), but for pairs of colours. The corners flag affects how the swatches are
// painted, not what is written; the write function gets the whole preset and decides how much of
// it to take.
QWidget* RecordingTextPanel::gradients(const QString& name, bool corners,
                                       std::function<RecordingGradient(const RecordingText&)> read,
                                       std::function<void(RecordingText&, const RecordingGradient&)> write)
{
    auto* grid = new QWidget(this);
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(6);
    const std::vector<RecordingGradient>& presets = RecordingGradient::presets();
    for (int i = 0; i < int(presets.size()); ++i) {
        const RecordingGradient preset = presets[i];
        auto* swatch = new RecordingTextChoice(RecordingTextChoice::Face::gradient, grid);
        swatch->setObjectName(QStringLiteral("%1-%2").arg(name).arg(i));
        swatch->setColours(preset.from, preset.to);
        swatch->setCornerToCorner(corners);
        // Six to a row: the swatch at index 8 goes to row 1, column 2.
        cells->addWidget(swatch, i / 6, i % 6);
        shows([swatch, preset, read](const RecordingText& shown) { swatch->setChecked(sameColours(read(shown), preset)); });
        connect(swatch, &QToolButton::clicked, this, [this, swatch, preset, write] {
            // Undoes the flip made by the click, as in swatches(), so that the mark follows the
            // text.
            swatch->setChecked(!swatch->isChecked());
            change(false, [&](RecordingText& text) { write(text, preset); });
        });
    }
    cells->setAlignment(Qt::AlignHCenter);
    return grid;
}

// A row of buttons of which one is down. Segments are known by their position in items, so read
// must return, and chosen must expect, an index into a list in that same order.
QWidget* RecordingTextPanel::segments(const QString& name, const QString& title,
                                      const std::vector<std::pair<QString, QString>>& items,
                                      std::function<int(const RecordingText&)> read, std::function<void(int)> chosen)
{
    auto* row = new QWidget(this);
    row->setAccessibleName(title);
    auto* line = rowOf(row, 0);
    auto* group = new QButtonGroup(row);
    group->setExclusive(true);
    for (int i = 0; i < int(items.size()); ++i) {
        const auto& [label, symbol] = items[i];
        auto* segment = new QToolButton(row);
        segment->setObjectName(QStringLiteral("%1-%2").arg(name).arg(i));
        segment->setCheckable(true);
        segment->setAccessibleName(label);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Without a symbol the label is the face of the segment; with one the label is left as the
        // accessible name.
        if (symbol.isEmpty()) {
            segment->setText(label);
        } else {
            segment->setIcon(Symbols::icon(symbol, palette().color(QPalette::WindowText)));
        }
        group->addButton(segment, i);
        line->addWidget(segment);
    }
    // An index with no button, as indexOf() gives for an unlisted kind, finds nothing and leaves
    // the row as it was.
    shows([group, read](const RecordingText& shown) {
        if (QAbstractButton* button = group->button(read(shown)))
            button->setChecked(true);
    });
    // idClicked comes from clicks and not from setChecked(), so this needs no refreshing_ guard.
    connect(group, &QButtonGroup::idClicked, this, [this, chosen](int i) {
        chosen(i);
        // The click has already moved the mark. Showing the text again puts it back where it
        // belongs if the edit did not take.
        refresh();
    });
    return row;
}

// Entrance and exit are two fields of the same type, so the member pointer says which one this row
// reads and writes. It is copied into the closures, which run long after this call.
QWidget* RecordingTextPanel::animationRow(const QString& name, const QString& title,
                                          RecordingTextAnimation RecordingText::* path)
{
    auto* box = new QWidget(this);
    auto* column = columnOf(box, 4);
    auto* kind = new QComboBox(box);
    kind->setObjectName(name);
    kind->setAccessibleName(title);
    const std::vector<RecordingTextAnimationKind>& kinds = RecordingTextAnimation::kinds();
    for (const RecordingTextAnimationKind each : kinds)
        kind->addItem(RecordingTextAnimation::label(each));
    column->addWidget(kind);
    QWidget* length = slider(
        name + QStringLiteral("Length"), 0.1, 1.5, [path](const RecordingText& t) { return (t.*path).duration; },
        [path](RecordingText& t, double value) { (t.*path).duration = value; },
        &RecordingTextPanel::seconds);
    // slider() uses the internal name as the accessible one, here "entranceLength" or
    // "exitLength", so it is replaced with a translated word.
    length->findChild<QSlider*>()->setAccessibleName(tr("Length"));
    column->addWidget(length);
    shows([kind, length, path, kinds](const RecordingText& shown) {
        kind->setCurrentIndex(indexOf(kinds, (shown.*path).kind));
        // With no animation there is no length to set. The slider is hidden, and the stored
        // duration is kept for when a kind is chosen again.
        length->setVisible((shown.*path).kind != RecordingTextAnimationKind::none);
    });
    // activated is sent for the user's choice and not by setCurrentIndex(), so showing the text
    // writes nothing back.
    connect(kind, &QComboBox::activated, this, [this, path, kinds](int i) {
        if (i >= 0 && i < int(kinds.size()))
            change(false, [&](RecordingText& t) { (t.*path).kind = kinds[i]; });
    });
    return labelled(title, box);
}

// ---- Sections ----

void RecordingTextPanel::buildContent(QVBoxLayout* column)
{
    QWidget* box = section(QStringLiteral("content"), tr("Content"));
    words_ = new QPlainTextEdit(box);
    words_->setObjectName(QStringLiteral("words"));
    words_->setAccessibleName(tr("Content"));
    words_->setFixedHeight(66);
    words_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font = BrandFonts::system(13, QFont::Normal, words_->font());
    words_->setFont(font);
    words_->document()->setDocumentMargin(4);
    SidebarParts::roundedField(words_);
    // Filled before textChanged is connected, so the initial words do not count as typing. The
    // first refresh() then finds the draft equal to the content and leaves the field alone.
    words_->setPlainText(draft_);
    words_->installEventFilter(this);
    connect(words_, &QPlainTextEdit::textChanged, this, [this] {
        if (refreshing_)
            return;
        // The draft must be updated before the model is. typeText() can bring refresh() round at
        // once, and the closure below would then see a difference, refill the field and throw the
        // cursor to the end on each key.
        draft_ = words_->toPlainText();
        Ops::typeText(model_, text_, draft_);
    });
    // Words equal to the draft came from this field and need nothing done. Different ones came
    // from elsewhere, such as an undo, and replace the field's text; refreshing_ is set meanwhile,
    // so they are not taken for typing.
    shows([this](const RecordingText& shown) {
        if (shown.content == draft_)
            return;
        draft_ = shown.content;
        words_->setPlainText(draft_);
        words_->moveCursor(QTextCursor::End);
    });
    box->layout()->addWidget(words_);
    box->layout()->addWidget(
        SidebarParts::caption(tr("Return starts a new line. In a lower third, the first line is the name, the next one the role."), box));
    column->addWidget(box);
}

void RecordingTextPanel::buildLayout(QVBoxLayout* column)
{
    QWidget* box = section(QStringLiteral("layout"), tr("Layout"));
    const std::vector<RecordingText::Layout>& layouts = RecordingText::layouts();
    std::vector<std::pair<QString, QString>> items;
    for (const RecordingText::Layout layout : layouts)
        items.emplace_back(RecordingText::label(layout), QString());
    box->layout()->addWidget(segments(
        QStringLiteral("layout"), tr("Layout"), items,
        [layouts](const RecordingText& t) { return indexOf(layouts, t.layout); },
        [this, layouts](int i) { Ops::setTextLayout(model_, text_, layouts.at(std::size_t(i))); }));

    // Holds the controls that concern a card, so that they can be shown and hidden together.
    auto* card = new QWidget(box);
    card->setObjectName(QStringLiteral("card"));
    auto* cardColumn = columnOf(card, 8);
    cardColumn->addWidget(SidebarParts::caption(tr("The video stops on this moment while the card shows, then goes on."), card));
    auto* length = new QDoubleSpinBox(card);
    length->setObjectName(QStringLiteral("cardLength"));
    length->setRange(0.3, 60);
    length->setSingleStep(0.5);
    length->setDecimals(1);
    length->setSuffix(QStringLiteral(" s"));
    // Holds the signal back until the entry is finished. With tracking on, typing 12 would first
    // set the card to 1 second and then to 12.
    length->setKeyboardTracking(false);
    QFont digits = length->font();
    digits.setFamily(QStringLiteral("monospace"));
    digits.setStyleHint(QFont::Monospace);
    length->setFont(digits);
    cardColumn->addWidget(labelled(tr("Length"), length));
    // Guarded because setValue() in the closure below sends this signal as well. The box rounds to
    // one decimal and stays within 0.3 to 60, so without the guard a card of 2.47 seconds would
    // become 2.5 just by being shown.
    connect(length, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!refreshing_)
            Ops::setCardLength(model_, text_, value);
    });
    auto* background = new QComboBox(card);
    background->setObjectName(QStringLiteral("cardBackground"));
    background->setAccessibleName(tr("Card background"));
    const std::vector<RecordingTextCard::Background>& kinds = RecordingTextCard::backgrounds();
    for (const RecordingTextCard::Background kind : kinds)
        background->addItem(RecordingTextCard::label(kind));
    cardColumn->addWidget(labelled(tr("Card background"), background));
    connect(background, &QComboBox::activated, this, [this, kinds](int i) {
        if (i >= 0 && i < int(kinds.size()))
            change(false, [&](RecordingText& t) { t.card.background = kinds[i]; });
    });
    // The swatches and the colour row share this pair, so they read and write the same field and
    // agree after each refresh.
    const auto cardColour = [](const RecordingText& t) { return t.card.colour; };
    const auto setCardColour = [](RecordingText& t, const RecordingColour& c) { t.card.colour = c; };
    QWidget* colours = swatches(QStringLiteral("cardColour"), cardColour, setCardColour);
    QWidget* colourLine = colourRow(QStringLiteral("cardColour"), tr("Colour"), cardColour, setCardColour);
    QWidget* gradientGrid = gradients(
        QStringLiteral("cardGradient"), true, [](const RecordingText& t) { return t.card.gradient; },
        [](RecordingText& t, const RecordingGradient& g) { t.card.gradient = g; });
    for (QWidget* each : {colours, colourLine, gradientGrid})
        cardColumn->addWidget(each);
    shows([card, length, background, colours, colourLine, gradientGrid, kinds](const RecordingText& shown) {
        card->setVisible(shown.isCard());
        // The length is not taken from a field of its own but worked out from the text's start and
        // end: 4 to 6.5 shows 2.5 seconds.
        length->setValue(shown.end - shown.start);
        background->setCurrentIndex(indexOf(kinds, shown.card.background));
        // The controls for the other kinds of background are hidden, not reset, so a colour or
        // gradient chosen earlier is still there on switching back.
        colours->setVisible(shown.card.background == RecordingTextCard::Background::colour);
        colourLine->setVisible(shown.card.background == RecordingTextCard::Background::colour);
        gradientGrid->setVisible(shown.card.background == RecordingTextCard::Background::gradient);
    });
    box->layout()->addWidget(card);
    column->addWidget(box);
}

void RecordingTextPanel::buildStyle(QVBoxLayout* column)
{
    QWidget* box = section(QStringLiteral("style"), tr("Style"));
    auto* grid = new QWidget(box);
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(6);
    const std::vector<RecordingTextStyle>& all = RecordingTextStyles::all();
    for (int i = 0; i < int(all.size()); ++i) {
        const RecordingTextStyle style = all[i];
        auto* button = new RecordingTextChoice(RecordingTextChoice::Face::style, grid);
        button->setObjectName(QStringLiteral("style-%1").arg(i));
        button->setText(RecordingTextStyles::label(style));
        button->setToolTip(RecordingTextStyles::label(style));
        button->setAccessibleName(RecordingTextStyles::label(style));
        // A style without a thumbnail keeps its label as the face of the button.
        if (const std::optional<QImage> picture = RecordingTextThumbnails::image(style))
            button->setPicture(*picture);
        // Two to a row: the style at index 5 goes to row 2, column 1.
        cells->addWidget(button, i / 2, i % 2);
        // The text does not remember which style it was given; the whole look is compared instead.
        // Changing one detail of the look, even the size, therefore unmarks the style, and setting
        // it back marks it again.
        shows([button, style](const RecordingText& shown) {
            button->setChecked(shown.look == RecordingTextStyles::look(style));
        });
        connect(button, &QToolButton::clicked, this, [this, style] {
            Ops::applyTextStyle(model_, text_, style);
            // Restores the mark that the click flipped, which matters most when the style clicked
            // is already in use and applying it alters nothing.
            refresh();
        });
    }
    box->layout()->addWidget(grid);
    column->addWidget(box);
}

void RecordingTextPanel::buildFont(QVBoxLayout* column)
{
    QWidget* box = section(QStringLiteral("font"), tr("Font"));
    auto* family = new RecordingFontPicker(box);
    family->setObjectName(QStringLiteral("font"));
    family->setAccessibleName(tr("Font"));
    auto* weight = new QComboBox(box);
    weight->setObjectName(QStringLiteral("weight"));
    const QString weightTitle = QCoreApplication::translate("RecordingText", "Weight");
    weight->setAccessibleName(weightTitle);
    box->layout()->addWidget(family);
    box->layout()->addWidget(labelled(weightTitle, weight));
    // The weights are listed again only when the family changes.
    auto weightsFor = std::make_shared<std::optional<QString>>();
    // The closure is copied when stored, so the last family listed is kept behind a shared
    // pointer. It starts out empty, not as an empty string, so the first refresh fills the list
    // whatever the family is called.
    shows([family, weight, weightsFor](const RecordingText& shown) {
        const QString& font = shown.look.font;
        family->showFamily(font);
        const std::vector<std::pair<QString, double>> weights = RecordingTextFonts::weights(font);
        if (*weightsFor != font) {
            *weightsFor = font;
            weight->clear();
            for (const auto& [label, value] : weights)
                weight->addItem(label, value);
        }
        // Shows the nearest weight on offer without writing it to the text. If the text has 900
        // and the new family offers 400 and 700, the picker says 700 while the text keeps 900
        // until the user picks one.
        weight->setCurrentIndex(weights.empty() ? -1 : nearestWeight(weights, shown.look.weight));
    });
    connect(family, &RecordingFontPicker::chosen, this, [this](const QString& key) {
        change(false, [&](RecordingText& t) { t.look.font = key; });
    });
    connect(weight, &QComboBox::activated, this, [this, weight](int i) {
        // The number was stored with the entry when the list was filled, so it always belongs to
        // the list on display, even after the family has changed.
        const double value = weight->itemData(i).toDouble();
        change(false, [&](RecordingText& t) { t.look.weight = value; });
    });
    box->layout()->addWidget(labelled(
        tr("Size"), slider(
                        QStringLiteral("size"), 8, 400, [](const RecordingText& t) { return t.look.size; },
                        [](RecordingText& t, double v) { t.look.size = v; },
                        [](double v) { return QLocale().toString(v, 'f', 0); })));
    box->layout()->addWidget(labelled(
        tr("Line height"), slider(
                               QStringLiteral("lineHeight"), 0.7, 2.5,
                               [](const RecordingText& t) { return t.look.lineHeight; },
                               [](RecordingText& t, double v) { t.look.lineHeight = v; }, &RecordingTextPanel::percent)));
    box->layout()->addWidget(labelled(
        tr("Letter spacing"),
        slider(
            QStringLiteral("letterSpacing"), -0.1, 0.5, [](const RecordingText& t) { return t.look.letterSpacing; },
            [](RecordingText& t, double v) { t.look.letterSpacing = v; }, &RecordingTextPanel::percent)));
    const std::vector<Look::Alignment>& alignments = Look::alignments();
    // Matched to the alignments by position, so the two orders must agree. An alignment past the
    // third would reuse the last symbol instead of reading beyond the array.
    const QString symbols[] = {QStringLiteral("text.alignleft"), QStringLiteral("text.aligncenter"),
                               QStringLiteral("text.alignright")};
    std::vector<std::pair<QString, QString>> items;
    for (std::size_t i = 0; i < alignments.size(); ++i)
        items.emplace_back(Look::label(alignments[i]), symbols[std::min<std::size_t>(i, 2)]);
    box->layout()->addWidget(segments(
        QStringLiteral("align"), tr("Alignment"), items,
        [alignments](const RecordingText& t) { return indexOf(alignments, t.look.alignment); },
        [this, alignments](int i) { Ops::alignText(model_, text_, alignments.at(std::size_t(i))); }));
    column->addWidget(box);
}

void RecordingTextPanel::buildColour(QVBoxLayout* column)
{
    QWidget* box = section(QStringLiteral("colour"), tr("Colour"));
    const std::vector<Look::Fill>& fills = Look::fills();
    std::vector<std::pair<QString, QString>> items;
    for (const Look::Fill fill : fills)
        items.emplace_back(Look::label(fill), QString());
    box->layout()->addWidget(segments(
        QStringLiteral("fill"), tr("Fill"), items, [fills](const RecordingText& t) { return indexOf(fills, t.look.fill); },
        [this, fills](int i) { change(false, [&](RecordingText& t) { t.look.fill = fills.at(std::size_t(i)); }); }));
    const auto colour = [](const RecordingText& t) { return t.look.colour; };
    const auto setColour = [](RecordingText& t, const RecordingColour& c) { t.look.colour = c; };
    QWidget* colours = swatches(QStringLiteral("colour"), colour, setColour);
    QWidget* colourLine = colourRow(QStringLiteral("colour"), tr("Colour"), colour, setColour);
    QWidget* gradientGrid = gradients(
        QStringLiteral("gradient"), false, [](const RecordingText& t) { return t.look.gradient; },
        [](RecordingText& t, const RecordingGradient& g) {
            // Takes the two colours and leaves the angle, which has a slider of its own below. A
            // card's gradient, in contrast, takes the preset whole.
            t.look.gradient.from = g.from;
            t.look.gradient.to = g.to;
        });
    auto* ends = new QWidget(box);
    // A spacing of -1 asks the layout for the style's default instead of a fixed gap.
    auto* endsRow = rowOf(ends, -1);
    // Builds the two ends in reading order. The flag is copied into the closures, so each well
    // stays tied to its own end after the loop has finished.
    for (const bool from : {true, false}) {
        const QString title = from ? tr("From") : tr("To");
        QToolButton* end = well(
            from ? QStringLiteral("from") : QStringLiteral("to"), title,
            [from](const RecordingText& t) { return from ? t.look.gradient.from : t.look.gradient.to; },
            [from](RecordingText& t, const RecordingColour& c) { (from ? t.look.gradient.from : t.look.gradient.to) = c; });
        end->setParent(ends);
        end->setText(title);
        // A tool button shows its icon alone by default, so without this the titles set above
        // would not be seen.
        end->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        endsRow->addWidget(end);
    }
    endsRow->addStretch(1);
    QWidget* angle = labelled(tr("Angle"), slider(
                                               QStringLiteral("angle"), 0, 360,
                                               [](const RecordingText& t) { return t.look.gradient.angle; },
                                               [](RecordingText& t, double v) { t.look.gradient.angle = v; },
                                               &RecordingTextPanel::degrees));
    for (QWidget* each : {colours, colourLine, gradientGrid, ends, angle})
        box->layout()->addWidget(each);
    // Any fill other than a plain colour shows the gradient controls. The values behind the hidden
    // ones are left as they are.
    shows([colours, colourLine, gradientGrid, ends, angle](const RecordingText& shown) {
        const bool plain = shown.look.fill == Look::Fill::colour;
        for (QWidget* each : {colours, colourLine})
            each->setVisible(plain);
        for (QWidget* each : {gradientGrid, ends, angle})
            each->setVisible(!plain);
    });
    column->addWidget(box);
}

void RecordingTextPanel::buildRoleLines(QVBoxLayout* column)
{
    QWidget* box = section(QStringLiteral("roleLines"), tr("Lines after the first"));
    box->layout()->addWidget(labelled(
        tr("Size"), slider(
                        QStringLiteral("roleSize"), 0.3, 1, [](const RecordingText& t) { return t.look.roleSize; },
                        [](RecordingText& t, double v) { t.look.roleSize = v; }, &RecordingTextPanel::percent)));
    // Until the lines after the first have a colour of their own, the well shows the main one.
    // Picking a colour here gives them their own, and from then on a change of the main colour no
    // longer reaches them.
    box->layout()->addWidget(colourRow(
        QStringLiteral("roleColour"), tr("Colour"),
        [](const RecordingText& t) { return t.look.roleColour.value_or(t.look.colour); },
        [](RecordingText& t, const RecordingColour& c) { t.look.roleColour = c; }));
    auto* same = new QPushButton(tr("Same colour as the first line"), box);
    same->setObjectName(QStringLiteral("sameColour"));
    SidebarParts::smallControl(same);
    // Empties the colour instead of copying the main one into it, so the lines follow the main
    // colour again when that changes later.
    connect(same, &QPushButton::clicked, this,
            [this] { change(false, [](RecordingText& t) { t.look.roleColour.reset(); }); });
    box->layout()->addWidget(same);
    // The section has a purpose only when there is a second line, so it comes and goes as line
    // breaks are typed or removed. The button shows only while there is a colour of their own to
    // give up.
    shows([box, same](const RecordingText& shown) {
        box->setVisible(hasLineBreak(shown.content));
        same->setVisible(shown.look.roleColour.has_value());
    });
    column->addWidget(box);
}

void RecordingTextPanel::buildBackground(QVBoxLayout* column)
{
    QWidget* box = section(QStringLiteral("background"), tr("Background"));
    auto* grid = new QWidget(box);
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(6);
    const std::vector<Look::Background>& kinds = Look::backgrounds();
    const QString symbols[] = {QStringLiteral("textformat"), QStringLiteral("rectangle.fill"),
                               QStringLiteral("capsule.fill"), QStringLiteral("highlighter")};
    for (int i = 0; i < int(kinds.size()); ++i) {
        const Look::Background kind = kinds[i];
        auto* tile = new RecordingTextChoice(RecordingTextChoice::Face::tile, grid);
        tile->setObjectName(QStringLiteral("background-%1").arg(i));
        tile->setText(Look::label(kind));
        tile->setAccessibleName(Look::label(kind));
        // Symbols go with the kinds by position; a kind past the fourth would reuse the last one.
        tile->setSymbol(symbols[std::min(i, 3)]);
        cells->addWidget(tile, 0, i);
        // Equal stretch shares the spare width evenly among the tiles, which all stand in one row.
        cells->setColumnStretch(i, 1);
        shows([tile, kind](const RecordingText& shown) { tile->setChecked(shown.look.background == kind); });
        connect(tile, &QToolButton::clicked, this, [this, kind] {
            change(false, [&](RecordingText& t) { t.look.background = kind; });
            // Sets the marks from the text again after the click has flipped one, so clicking the
            // kind already in use leaves it marked.
            refresh();
        });
    }
    box->layout()->addWidget(grid);
    QWidget* colourLine = colourRow(
        QStringLiteral("backgroundColour"), tr("Colour"), [](const RecordingText& t) { return t.look.backgroundColour; },
        [](RecordingText& t, const RecordingColour& c) { t.look.backgroundColour = c; });
    QWidget* opacity = labelled(tr("Opacity"), slider(
                                                   QStringLiteral("backgroundOpacity"), 0, 1,
                                                   [](const RecordingText& t) { return t.look.backgroundOpacity; },
                                                   [](RecordingText& t, double v) { t.look.backgroundOpacity = v; },
                                                   &RecordingTextPanel::percent));
    const std::vector<Look::Arrow>& arrows = Look::arrows();
    // In the order of Look::arrows(), with the last symbol repeated should there be more arrows
    // than symbols.
    const QString arrowSymbols[] = {QStringLiteral("minus"), QStringLiteral("arrowtriangle.down.fill"),
                                    QStringLiteral("arrowtriangle.up.fill"), QStringLiteral("arrowtriangle.left.fill"),
                                    QStringLiteral("arrowtriangle.right.fill")};
    std::vector<std::pair<QString, QString>> items;
    for (std::size_t i = 0; i < arrows.size(); ++i)
        items.emplace_back(Look::label(arrows[i]), arrowSymbols[std::min<std::size_t>(i, 4)]);
    QWidget* arrow = labelled(
        tr("Arrow"), segments(
                         QStringLiteral("arrow"), tr("Arrow"), items,
                         [arrows](const RecordingText& t) { return indexOf(arrows, t.look.arrow); },
                         [this, arrows](int i) {
                             change(false, [&](RecordingText& t) { t.look.arrow = arrows.at(std::size_t(i)); });
                         }));
    for (QWidget* each : {colourLine, opacity, arrow})
        box->layout()->addWidget(each);
    // Without a background there is nothing to colour or fade. The arrow depends on the kind of
    // background as well, which Look::hasArrow() decides.
    shows([colourLine, opacity, arrow](const RecordingText& shown) {
        const bool shape = shown.look.background != Look::Background::none;
        colourLine->setVisible(shape);
        opacity->setVisible(shape);
        arrow->setVisible(Look::hasArrow(shown.look.background));
    });
    column->addWidget(box);
}

void RecordingTextPanel::buildEffects(QVBoxLayout* column)
{
    QWidget* box = section(QStringLiteral("effects"), tr("Effects"));
    // The amounts differ only in the field they set, given as a member pointer. The inner closures
    // copy that pointer, because they are still called after this function has returned.
    const auto amount = [this](const QString& name, const QString& title, double Look::* field) {
        return labelled(title, slider(
                                   name, 0, 1, [field](const RecordingText& t) { return t.look.*field; },
                                   [field](RecordingText& t, double v) { t.look.*field = v; },
                                   &RecordingTextPanel::percent));
    };
    const auto colourOf = [this](const QString& name, const QString& title, RecordingColour Look::* field,
                                 double Look::* amountField) {
        QWidget* row = colourRow(
            name, title, [field](const RecordingText& t) { return t.look.*field; },
            [field](RecordingText& t, const RecordingColour& c) { t.look.*field = c; });
        // A colour is offered only while its effect is above zero. Dragging the outline from 0 to
        // step 10 sets 0.01, shown as 1 %, and the colour row appears during the drag.
        shows([row, amountField](const RecordingText& shown) { row->setVisible(shown.look.*amountField > 0); });
        return row;
    };
    box->layout()->addWidget(amount(QStringLiteral("outline"), tr("Outline"), &Look::outline));
    box->layout()->addWidget(
        colourOf(QStringLiteral("outlineColour"), tr("Outline colour"), &Look::outlineColour, &Look::outline));
    box->layout()->addWidget(amount(QStringLiteral("shadow"), tr("Shadow"), &Look::shadow));
    box->layout()->addWidget(amount(QStringLiteral("glow"), tr("Glow"), &Look::glow));
    box->layout()->addWidget(colourOf(QStringLiteral("glowColour"), tr("Glow colour"), &Look::glowColour, &Look::glow));
    box->layout()->addWidget(amount(QStringLiteral("opacity"), tr("Opacity"), &Look::opacity));
    column->addWidget(box);
}

void RecordingTextPanel::buildAnimation(QVBoxLayout* column)
{
    QWidget* box = section(QStringLiteral("animation"), tr("Animation"));
    box->layout()->addWidget(animationRow(QStringLiteral("entrance"), tr("Entrance"), &RecordingText::entrance));
    box->layout()->addWidget(animationRow(QStringLiteral("exit"), tr("Exit"), &RecordingText::exit));
    column->addWidget(box);
}

// ---- Following the model ----

void RecordingTextPanel::refresh()
{
    // Works from one copy of the text, so all the closures show the same state.
    const std::optional<RecordingText> shown = current();
    // When the text is gone the sections are hidden and no closure runs, leaving the header with
    // its Done button.
    scroll_->setVisible(shown.has_value());
    if (!shown)
        return;
    // Must be set around the whole loop: setting sliders, the words or the card length sends the
    // same signals as the user does, and their handlers check this flag.
    refreshing_ = true;
    for (const auto& show : shows_)
        show(*shown);
    refreshing_ = false;
    // Sent after the flag is cleared, so a listener that changes a control from here is treated as
    // making an edit.
    emit refreshed();
}

// Watches the words field without taking events from it. The check against text_ keeps it from
// closing a step that belongs to another text. Focus is also lost when the user switches windows,
// so that ends the step too.
bool RecordingTextPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The words typed since the field took the keyboard are one step once it lets go.
    if (watched == words_ && event->type() == QEvent::FocusOut && model_.typing() == text_)
        model_.endChange();
    return QWidget::eventFilter(watched, event);
}

// Puts the cursor in the words field if the model names this text as the one to type into. It is
// reached from the constructor's timer and from the model's signal.
void RecordingTextPanel::focusIfNew()
{
    if (model_.textToType() != text_)
        return;
    // Cleared before the focus is given, so the request is met once and a second call finds
    // nothing to do.
    model_.setTextToType(std::nullopt);
    // Delayed to let pending work finish before the keyboard is taken. The field is the timer's
    // context object, so the call is dropped if the panel is destroyed first. With the words all
    // selected, the first key typed replaces them.
    QTimer::singleShot(0, words_, [words = words_] {
        words->setFocus(Qt::OtherFocusReason);
        words->selectAll();
    });
}
