/*
 * Builds the sidebar panel for the key overlay and keeps it in step with the editor's model. The
 * controls hold no state of their own: a user's action goes to `RecordingKeysOperations`, and the
 * model's signals bring `refresh`, which reads the track again and sets the widgets from it.
 * Because `refresh` moves the same controls that report changes, those that would report back have
 * their signals blocked meanwhile. Sliders send live changes while dragged and end the change on
 * release.
 */
#include "editor/tracks/keys/ui/recording_keys_panel.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "editor/tracks/keys/recording_key_names.h"
#include "editor/tracks/keys/recording_keys_operations.h"
#include "editor/tracks/text/ui/recording_colour_palette.h"
#include "editor/tracks/text/ui/recording_font_picker.h"
#include "editor/ui/controls/recording_colour_well.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace ops = RecordingKeysOperations;

namespace {

// Sliders count in whole numbers, so their range is split into this many steps. For the size, 16
// to 120, one step is 0.104; for the grouping, 0.2 to 2, it is 0.0018 s.
constexpr int sliderSteps = 1000;

// Goes through the locale for its decimal sign, so 1.25 may read as "1,25 s".
QString secondsText(double value, int digits)
{
    return QLocale().toString(value, 'f', digits) + QStringLiteral(" s");
}

// Takes a share from 0 to 1: 0.357 reads as "36 %".
QString percentText(double value)
{
    return QLocale().toString(std::round(value * 100), 'f', 0) + QStringLiteral(" %");
}

// Adds a titled section and returns the layout its rows go into. `holder` receives the section's
// widget when the caller has to show or hide it later. The cast relies on `SidebarParts::section`
// giving the box a vertical layout.
QVBoxLayout* section(QVBoxLayout* into, const QString& title, QWidget* parent, QWidget** holder = nullptr)
{
    QWidget* box = SidebarParts::section(title, parent);
    into->addWidget(box);
    if (holder)
        *holder = box;
    return static_cast<QVBoxLayout*>(box->layout());
}

QString placeLabel(RecordingKeysLook::Place place)
{
    using Place = RecordingKeysLook::Place;
    switch (place) {
    case Place::topLeft:
        return RecordingKeysPanel::tr("Top left");
    case Place::topCentre:
        return RecordingKeysPanel::tr("Top middle");
    case Place::topRight:
        return RecordingKeysPanel::tr("Top right");
    case Place::bottomLeft:
        return RecordingKeysPanel::tr("Bottom left");
    case Place::bottomCentre:
        return RecordingKeysPanel::tr("Bottom middle");
    // Leaves the switch for the return below it, which also answers for a value outside the list,
    // so a text comes back in each case.
    case Place::bottomRight:
        break;
    }
    return RecordingKeysPanel::tr("Bottom right");
}

// A place of the caps: a small tile with a bar in its middle, in the accent colour when chosen.
class PlaceTile final : public QToolButton {
public:
    explicit PlaceTile(QWidget* parent) : QToolButton(parent)
    {
        // Checkable so that the tile itself carries the chosen state, which `paintEvent` reads and
        // `refresh` sets.
        setCheckable(true);
        setFixedSize(24, 18);
    }

protected:
    // Paints the whole tile without calling the base class, so none of the style's own button
    // drawing appears. The colours come from the palette and follow a light or dark window.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor ink = palette().color(QPalette::WindowText);
        QColor ground = ink;
        ground.setAlphaF(0.07);
        painter.setBrush(isChecked() ? Brand::accent() : ground);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
        ink.setAlphaF(0.5);
        painter.setBrush(isChecked() ? QColor(Qt::white) : ink);
        painter.drawRoundedRect(QRectF((width() - 8) / 2.0, (height() - 5) / 2.0, 8, 5), 2, 2);
    }
};

// Key caps as text on a rounded box in the window's text colour at 6 %.
class CapsBox final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // This painter lives in a block of its own because the label's paint event opens
            // another on the same widget, and two can't be active there at once. The box has to
            // come first to lie under the text.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            QColor ground = palette().color(QPalette::WindowText);
            ground.setAlphaF(0.06);
            painter.setBrush(ground);
            painter.drawRoundedRect(QRectF(rect()), 7, 7);
        }
        QLabel::paintEvent(event);
    }
};

// A toggle's title beside its box: it wraps where the sidebar is too narrow for the line, and a
// click on it switches the box as a click on the box does.
class ToggleTitle final : public QLabel {
public:
    ToggleTitle(const QString& text, QCheckBox* box, QWidget* parent) : QLabel(text, parent), box_(box)
    {
        setWordWrap(true);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Letting go outside the title cancels the click, as with a button. `click()` takes the
        // box's ordinary path, so its signals fire as for a click on the box itself.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            box_->click();
    }

private:
    QCheckBox* box_;
};

// A toggle titled `title`, added to `into`.
QCheckBox* toggle(QVBoxLayout* into, const QString& title, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* box = new QCheckBox(parent);
    // The box has no text of its own, since the title is a separate label, so a screen reader
    // needs the name set here.
    box->setAccessibleName(title);
    // Aligned to the top, so the box stays beside the first line when the title wraps.
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(new ToggleTitle(title, box, parent), 1);
    into->addLayout(row);
    return box;
}

} // namespace

RecordingKeysPanel::RecordingKeysPanel(RecordingEditorModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // As wide as the sidebar: it scrolls down only.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    // As wide as what the scroll bar leaves, whatever its rows would like: their texts wrap.
    body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);
    // Keeps the layout from forcing its minimum size on the body, which would undo the width
    // policy set above and push the rows past the sidebar's edge.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(18);

    // The selected segment.
    QVBoxLayout* selected = section(column, tr("Keys selected"), body, &selectedSection_);
    selectedCaps_ = new CapsBox(selectedSection_);
    QFont capsFont = BrandFonts::system(15, QFont::Normal, selectedCaps_->font());
    capsFont.setWeight(QFont::DemiBold);
    selectedCaps_->setFont(capsFont);
    selectedCaps_->setWordWrap(true);
    selectedCaps_->setContentsMargins(10, 7, 10, 7);
    // Two lines at most.
    selectedCaps_->setMaximumHeight(QFontMetrics(capsFont).lineSpacing() * 2 + 14);
    selected->addWidget(selectedCaps_);
    auto* selectedRow = new QHBoxLayout;
    selectedRow->addWidget(SidebarParts::caption(tr("Drag the group on the track to move it, its edges to change its timing."), selectedSection_), 1);
    auto* remove = new QPushButton(tr("Delete"), selectedSection_);
    SidebarParts::smallControl(remove);
    QPalette destructive = remove->palette();
    destructive.setColor(QPalette::ButtonText, QColor(220, 53, 69));
    remove->setPalette(destructive);
    selectedRow->addWidget(remove);
    selected->addLayout(selectedRow);
    // The selection is read at the click, not when the panel is built, so the button deletes what
    // is selected at that moment and does nothing without a selection.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (const std::optional<QUuid> id = model_.selected(RecordingEditorModel::Selection::key))
            ops::deleteKeySegment(model_, *id);
    });

    // Making.
    QVBoxLayout* making = section(column, tr("Keys"), body);
    // Read once for the fixed texts built here, so `repairKeys` has to set the naming before the
    // panel is made for them to suit the desktop. The mode line is worded again at each refresh.
    const bool mac = RecordingKeyNames::naming() == RecordingKeyNames::Naming::mac;
    making->addWidget(SidebarParts::caption(mac ? tr("The keys you pressed while recording, shown on the video. They never leave this Mac.")
                                      : tr("The keys you pressed while recording, shown on the video. They never leave this computer."),
                                  body));
    shortcuts_ = new QRadioButton(RecordingKeysModes::label(RecordingKeysMode::shortcuts), body);
    all_ = new QRadioButton(RecordingKeysModes::label(RecordingKeysMode::all), body);
    making->addWidget(shortcuts_);
    making->addWidget(all_);
    // Connected to `clicked`, which `setChecked` does not emit, so `refresh` can set the buttons
    // without starting a change. Choosing the mode already stored does nothing, which saves making
    // the segments again and losing edits by hand.
    for (QRadioButton* button : {shortcuts_, all_})
        connect(button, &QRadioButton::clicked, this, [this, button] {
            const RecordingKeysMode mode = button == all_ ? RecordingKeysMode::all : RecordingKeysMode::shortcuts;
            // Without a key pressed there is nothing to make: the stored mode shows again.
            if (!model_.hasKeys())
                refresh();
            else if (ops::track(model_).mode != mode)
                ops::changeKeysMaking(model_, false, [mode](RecordingKeysEdits& track) { track.mode = mode; });
        });
    modeLine_ = SidebarParts::caption(QString(), body);
    making->addWidget(modeLine_);
    // Each change makes the segments again when the track is on the timeline, live during a drag.
    // Without recorded keys nothing is stored and the panel is set again from the model.
    grouping_ = slider(making, tr("Keys pressed within this time show together"), 0.2, 2, [this](double value, bool live) {
        if (!model_.hasKeys()) {
            refresh();
            return;
        }
        ops::changeKeysMaking(model_, live, [value](RecordingKeysEdits& track) { track.grouping = value; });
    });
    make_ = new QPushButton(Symbols::icon(QStringLiteral("keyboard"), palette().color(QPalette::ButtonText)),
                            tr("Show keys"), body);
    make_->setDefault(true);
    makeAgain_ = new QPushButton(Symbols::icon(QStringLiteral("arrow.clockwise"), palette().color(QPalette::ButtonText)),
                                 tr("Show keys again"), body);
    making->addWidget(make_);
    making->addWidget(makeAgain_);
    // Both buttons run the same operation. They differ in wording, and `refresh` shows one or the
    // other depending on whether the track is on the timeline.
    for (QPushButton* button : {make_, makeAgain_})
        connect(button, &QPushButton::clicked, this, [this] { ops::makeKeys(model_); });
    editedNote_ = SidebarParts::caption(tr("Making them again replaces what you changed on the track. Undo brings it back."), body);
    making->addWidget(editedNote_);
    // Starts empty, because its text depends on the mode and is filled in by `refresh`.
    noKeys_ = SidebarParts::caption(QString(), body);
    noKeys_->setStyleSheet(QStringLiteral("color: #e08a00;"));
    making->addWidget(noKeys_);

    // The look.
    lookSections_ = new QWidget(body);
    auto* looks = new QVBoxLayout(lookSections_);
    looks->setContentsMargins(0, 0, 0, 0);
    looks->setSpacing(18);
    column->addWidget(lookSections_);
    // The one way from the look's controls to the model. The slots below capture it by value,
    // since they run long after this local has gone. Each passes a function that sets a single
    // field, so the rest of the look is taken from the track as it is at that moment.
    const auto lookChange = [this](const std::function<void(RecordingKeysLook&)>& change, bool live) {
        ops::changeKeysLook(model_, live, change);
    };
    QVBoxLayout* letters = section(looks, tr("Text"), lookSections_);
    font_ = new RecordingFontPicker(lookSections_);
    font_->setObjectName(QStringLiteral("font"));
    font_->setAccessibleName(tr("Font"));
    letters->addWidget(font_);
    // A font is chosen in one go, so it is stored as a finished change, not a live one.
    connect(font_, &RecordingFontPicker::chosen, this, [lookChange](const QString& family) {
        lookChange([family](RecordingKeysLook& look) { look.font = family; }, false);
    });
    // The range is in pixels for a frame whose shorter side is 1080; the drawing scales it to the
    // real frame.
    size_ = slider(letters, tr("Size"), 16, 120, [lookChange](double value, bool live) {
        lookChange([value](RecordingKeysLook& look) { look.size = value; }, live);
    });
    letters->addWidget(letterPalette(lookSections_, [lookChange](const RecordingColour& colour, bool live) {
        lookChange([colour](RecordingKeysLook& look) { look.colour = colour; }, live);
    }));
    QVBoxLayout* caps = section(looks, tr("Key caps"), lookSections_);
    caps->addWidget(colourRow(QStringLiteral("backgroundColour"), lookSections_, &capsWell_,
                              [lookChange](const RecordingColour& colour) {
                                  lookChange([colour](RecordingKeysLook& look) { look.backgroundColour = colour; }, true);
                              }));
    opacity_ = slider(caps, tr("Opacity"), 0, 1, [lookChange](double value, bool live) {
        lookChange([value](RecordingKeysLook& look) { look.backgroundOpacity = value; }, live);
    });
    QVBoxLayout* position = section(looks, tr("Position"), lookSections_);
    auto* positionRow = new QHBoxLayout;
    positionRow->setSpacing(12);
    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    // Two rows of three: index 4 lands in row 1, column 1. A tile keeps the index of its place in
    // `RecordingKeysLook::places`, which `refresh` relies on to check the right one, so the order
    // of that array also decides the grid.
    for (int i = 0; i < 6; ++i) {
        const RecordingKeysLook::Place place = RecordingKeysLook::places[size_t(i)];
        auto* tile = new PlaceTile(lookSections_);
        tile->setToolTip(placeLabel(place));
        tile->setAccessibleName(placeLabel(place));
        grid->addWidget(tile, i / 3, i % 3);
        places_[i] = tile;
        // Uses `clicked`, so checking the tiles from `refresh` doesn't store a place.
        connect(tile, &QToolButton::clicked, this, [lookChange, place] {
            lookChange([place](RecordingKeysLook& look) { look.place = place; }, false);
        });
    }
    positionRow->addLayout(grid);
    positionRow->addWidget(SidebarParts::caption(tr("When a caption is in the way, the keys go above it (under it at the top)."), lookSections_), 1);
    position->addLayout(positionRow);
    QVBoxLayout* timing = section(looks, tr("Fade and stay"), lookSections_);
    fade_ = slider(timing, tr("Fade"), 0, 1, [lookChange](double value, bool live) {
        lookChange([value](RecordingKeysLook& look) { look.fade = value; }, live);
    });
    // A new stay moves the ends of the segments as well as the look, so dragging this slider
    // changes the track on the timeline.
    stay_ = slider(timing, tr("Stay after the last key"), 0.3, 5, [lookChange](double value, bool live) {
        lookChange([value](RecordingKeysLook& look) { look.stay = value; }, live);
    });
    QVBoxLayout* symbols = section(looks, tr("Symbols"), lookSections_);
    modifierSymbols_ = toggle(symbols, mac ? tr("Modifier keys as symbols (\u2318 \u2325 \u21E7 \u2303)") : tr("Modifier keys as symbols"),
                              lookSections_);
    specialSymbols_ = toggle(symbols, mac ? tr("Special keys as symbols (\u21A9 \u21E5 \u238B \u2190)")
                                          : tr("Special keys as symbols (\u21E5 \u232B \u2190)"),
                             lookSections_);
    // `toggled` also fires when code changes the box, unlike `clicked`. That is why `refresh` has
    // to block the signals of these two boxes before setting them.
    connect(modifierSymbols_, &QCheckBox::toggled, this, [lookChange](bool on) {
        lookChange([on](RecordingKeysLook& look) { look.modifierSymbols = on; }, false);
    });
    connect(specialSymbols_, &QCheckBox::toggled, this, [lookChange](bool on) {
        lookChange([on](RecordingKeysLook& look) { look.specialSymbols = on; }, false);
    });
    // Shows sample keys with the present symbol choices, so their effect can be seen without a
    // segment being selected.
    example_ = new CapsBox(lookSections_);
    QFont exampleFont = BrandFonts::system(13, QFont::Normal, example_->font());
    exampleFont.setWeight(QFont::DemiBold);
    example_->setFont(exampleFont);
    example_->setContentsMargins(10, 6, 10, 6);
    example_->setWordWrap(true);
    symbols->addWidget(example_);
    column->addStretch(1);

    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingKeysPanel::refresh);
    connect(&model_, &RecordingEditorModel::selectionChanged, this, &RecordingKeysPanel::refresh);
    // Comes last because `refresh` uses the widgets made above through their member pointers,
    // which all have to be set by then.
    refresh();
}

// Makes a titled row with a slider and its value text, and returns the parts together with their
// range. `changed` gets the value in the setting's own unit and whether the slider is being
// dragged. The caller keeps the result, as `refresh` needs `low` and `high` to turn a stored value
// back into a position.
RecordingKeysPanel::Slider RecordingKeysPanel::slider(QVBoxLayout* into, const QString& title, double low, double high,
                                                      const std::function<void(double, bool)>& changed)
{
    auto* row = new QWidget(into->parentWidget());
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    Slider made{new QSlider(Qt::Horizontal, row), SidebarParts::valueText(row, this), low, high};
    made.slider->setRange(0, sliderSteps);
    made.slider->setAccessibleName(title);
    line->addWidget(made.slider, 1);
    line->addWidget(made.value);
    into->addWidget(SidebarParts::labelled(title, row, into->parentWidget()));
    QSlider* control = made.slider;
    // Turns the position into a value: on the size slider, 250 of 1000 gives 16 + 104 * 0.25 = 42.
    // A change made by key or wheel arrives with the slider not held down and so counts as
    // finished at once.
    connect(control, &QSlider::valueChanged, this, [control, low, high, changed] {
        changed(low + (high - low) * control->value() / sliderSteps, control->isSliderDown());
    });
    // Closes the run of live changes from the drag, which would otherwise stay open in the model.
    connect(control, &QSlider::sliderReleased, this, [this] { model_.endChange(); });
    return made;
}

// A row with a colour well, used for both the caps and the letters. `well` is where the new
// control is handed back, and must not be null. `name` goes into the object names, so "colour"
// gives "row-colour" and "well-colour".
QWidget* RecordingKeysPanel::colourRow(const QString& name, QWidget* parent, RecordingColourWell** well,
                                       const std::function<void(const RecordingColour&)>& picked)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("row-") + name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(tr("Colour"), row));
    line->addStretch(1);
    *well = new RecordingColourWell(tr("Colour"), row);
    (*well)->setObjectName(QStringLiteral("well-") + name);
    line->addWidget(*well);
    // The well's colour as the look keeps it: sRGB with its four components.
    connect(*well, &RecordingColourWell::picked, this,
            [picked](const QColor& colour) { picked(RecordingColour::fromColor(colour.toRgb())); });
    return row;
}

// Two ways to pick the letters' colour. The palette gives a finished change, while the well
// reports live ones, as its colour can go on changing while it is being picked.
QWidget* RecordingKeysPanel::letterPalette(QWidget* parent, const std::function<void(const RecordingColour&, bool live)>& chosen)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    palette_ = new RecordingColourPalette(QStringLiteral("colour"), box);
    connect(palette_, &RecordingColourPalette::chosen, this, [chosen](const RecordingColour& colour) { chosen(colour, false); });
    column->addWidget(palette_);
    column->addWidget(colourRow(QStringLiteral("colour"), box, &lettersWell_,
                                [chosen](const RecordingColour& colour) { chosen(colour, true); }));
    return box;
}

// Sets the whole panel from the model. It runs on each state or selection change, also in the
// middle of a drag, so it must neither start a change itself nor move a slider the user is
// holding.
void RecordingKeysPanel::refresh()
{
    const RecordingKeysEdits track = ops::track(model_);
    const RecordingKeysLook& look = track.look;

    const std::optional<QUuid> chosen = model_.selected(RecordingEditorModel::Selection::key);
    // Points into the local `track`, so it is good only within this call. It stays null when
    // nothing is selected or when the selected id is no longer in the track, for instance after an
    // undo.
    const RecordingKeySegment* segment = nullptr;
    for (const RecordingKeySegment& each : track.segments)
        if (chosen && each.id == *chosen) {
            segment = &each;
            break;
        }
    selectedSection_->setVisible(segment != nullptr);
    if (segment) {
        // Takes just the keys the cut still plays. When the cut has removed them all, the list is
        // empty and the text says so instead of showing an empty box.
        const QString caps = RecordingKeyLabels::caps(RecordingKeysPlayed::keys(*segment, model_.cut()), look)
                                 .join(QStringLiteral("  "));
        selectedCaps_->setText(caps.isEmpty() ? tr("Cut out of the video") : caps);
    }

    {
        // Both buttons are blocked together, since checking one also unchecks the other.
        const QSignalBlocker a(shortcuts_), b(all_);
        shortcuts_->setChecked(track.mode == RecordingKeysMode::shortcuts);
        all_->setChecked(track.mode == RecordingKeysMode::all);
    }
    modeLine_->setText(track.mode == RecordingKeysMode::shortcuts
                           ? (RecordingKeyNames::naming() == RecordingKeyNames::Naming::mac
                                  ? tr("Shortcuts with ⌘, ⌃ or ⌥, and Return, Esc, Tab, the arrows and the function keys: what you type never shows.")
                                  : tr("Shortcuts with Ctrl, Alt or Win, and Enter, Esc, Tab, the arrows and the function keys: what you type never shows."))
                           : tr("Every key, what you type too."));
    // Puts a stored value on a slider, the reverse of the mapping in `slider`: a size of 42 gives
    // (42 - 16) / 104 * 1000 = 250. The number beside it comes from the stored value and is
    // updated during a drag too.
    const auto show = [](const Slider& slider, double value, const QString& text) {
        if (!slider.slider->isSliderDown()) {
            // Without the blocker, moving the slider would report a change and write back the
            // value rounded to a step: a stored 42.05 would become 42 just by being shown.
            const QSignalBlocker blocker(slider.slider);
            slider.slider->setValue(int(std::lround((value - slider.low) / (slider.high - slider.low) * sliderSteps)));
        }
        slider.value->setText(text);
    };
    show(grouping_, track.grouping, secondsText(track.grouping, 1));
    // The same test `changeKeysMaking` uses for a track on the timeline. A track made without
    // finding a key is present but empty, so "Show keys again", the note about no keys and the
    // look all show.
    const bool present = track.shown || !track.segments.empty();
    make_->setVisible(!present);
    makeAgain_->setVisible(present);
    // The warning about losing changes appears only when there are edits by hand to lose.
    editedNote_->setVisible(present && track.edited);
    noKeys_->setVisible(present && track.segments.empty());
    noKeys_->setText(track.mode == RecordingKeysMode::shortcuts
                         ? tr("No shortcut was pressed in this recording: All keys shows every key.")
                         : tr("No key to show in this recording."));

    lookSections_->setVisible(present);
    font_->showFamily(look.font);
    palette_->showColour(look.colour);
    lettersWell_->setColour(look.colour.toColor());
    capsWell_->setColour(look.backgroundColour.toColor());
    show(size_, look.size, QLocale().toString(std::round(look.size), 'f', 0));
    show(opacity_, look.backgroundOpacity, percentText(look.backgroundOpacity));
    show(fade_, look.fade, secondsText(look.fade, 2));
    show(stay_, look.stay, secondsText(look.stay, 1));
    // No blocker is needed for the tiles, as their slot listens to `clicked` and `setChecked` does
    // not emit that.
    for (int i = 0; i < 6; ++i) {
        const bool on = RecordingKeysLook::places[size_t(i)] == look.place;
        places_[i]->setChecked(on);
    }
    {
        // Here the slots listen to `toggled`, so setting a box unblocked would store the look
        // again from within a refresh.
        const QSignalBlocker a(modifierSymbols_), b(specialSymbols_);
        modifierSymbols_->setChecked(look.modifierSymbols);
        specialSymbols_->setChecked(look.specialSymbols);
    }
    // Made-up strokes that go through the same labelling as recorded ones, so the example follows
    // the look's symbol choices and the key names of the desktop.
    const std::vector<RecordingKeyStroke> samples = {{0, 6, 0x120000, QStringLiteral("Z")}, {0, 36, 0x100000, QString()}};
    const QStringList caps = RecordingKeyLabels::caps(samples, look);
    const QString example = caps.join(QStringLiteral("  "));
    // A narrow panel breaks the line between the caps, never inside one.
    QStringList whole;
    // Spaces inside a cap become no-break spaces, while the caps are joined with ordinary ones,
    // which leaves those as the places where a line can break. The accessible name below keeps the
    // plain text.
    for (const QString& cap : caps)
        whole.append(QString(cap).replace(QLatin1Char(' '), QChar(0x00A0)));
    example_->setText(whole.join(QStringLiteral("  ")));
    example_->setAccessibleName(tr("Example: ") + example);
}
