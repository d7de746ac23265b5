/*
 * Builds the sidebar tab for the pointer's style and keeps its controls in step with the model.
 * Input leaves through the model's `changePointer`, or `showPointer` for the first box, and state
 * comes back through `refresh()`, run on the model's `stateChanged` and by the shape and effect
 * buttons. `refresh()` raises `refreshing_` while it writes to the controls, so that the signals
 * this sets off are not sent back as edits. `slider()` and `shapeButton()` also enter what they
 * make in the lists `refresh()` walks, so a control made through them needs no line of its own
 * there.
 */
#include "editor/tracks/pointer/ui/recording_pointer_panel.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "editor/ui/controls/recording_colour_well.h"
#include "editor/ui/controls/recording_slider_row.h"
#include "editor/tracks/pointer/recording_pointer_shapes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Style = RecordingPointerStyle;

// One shape of the style grid: its picture over its name on a rounded tile, the chosen one
// tinted and outlined in the accent colour.
class ShapeButton final : public QToolButton {
public:
    ShapeButton(Style::Shape shape, QWidget* parent) : QToolButton(parent), shape_(shape)
    {
        setCheckable(true);
        setAutoRaise(true);
        setFocusPolicy(Qt::TabFocus);
        setText(Style::label(shape));
        setAccessibleName(text());
        // At least 58 high, and room for a name on two lines.
        setMinimumHeight(tileHeight());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The panel's previews: four bitmap pixels a point, shown at their size in points.
        if (const auto drawn = RecordingPointerShapes::drawn(shape, 4)) {
            // When no picture is drawn for the shape, `preview_` stays null and `paintEvent` falls
            // back to a symbol.
            preview_ = drawn->image;
            previewSize_ = QSizeF(drawn->width, drawn->height);
        }
    }
    QSize sizeHint() const override { return {64, tileHeight()}; }
    // The tiles may shrink well below their hint of 64: the panel has no horizontal scroll bar, so
    // a row that forced it wider could not be scrolled to its end.
    QSize minimumSizeHint() const override { return {10, tileHeight()}; }

protected:
    // Whether its name shows whole at this size (each word within the tile at 80 % at least),
    // kept in the "labelCut" property.
    void resizeEvent(QResizeEvent* event) override
    {
        QToolButton::resizeEvent(event);
        // Size 8 is 80 % of the 10 that `paintEvent` starts from, the smallest it shrinks a name
        // to; the 6 taken off the width below are its two side margins of 3.
        const QFont font = BrandFonts::system(8, QFont::Normal, this->font());
        double longest = 0;
        for (const QString& word : text().split(QLatin1Char(' ')))
            longest = std::max(longest, QFontMetricsF(font).horizontalAdvance(word));
        setProperty("labelCut", longest > width() - 6);
    }

    // Paints the whole tile without the base class, so any state the tile is to show has to be
    // drawn here.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QColor ink = palette().color(QPalette::WindowText);
        const bool chosen = isChecked();
        // Inset by half the pen's width of 1.5, so that the outline is not clipped at the widget's
        // edge.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        QColor back = chosen ? Brand::accent() : ink;
        back.setAlphaF(chosen ? 0.22 : 0.06);
        painter.setBrush(back);
        painter.setPen(chosen ? QPen(Brand::accent(), 1.5) : QPen(Qt::transparent, 1.5));
        painter.drawRoundedRect(box, 7, 7);

        // The picture in a frame 26 high, then the name, 4 apart, the two centred together.
        QFont font = BrandFonts::system(10, QFont::Normal, this->font());
        const double room = width() - 6;
        const QString name = text();
        const double wide = QFontMetricsF(font).horizontalAdvance(name);
        const bool twoLines = wide > room;
        // Shrunk down to 80 % so that each word, and the whole on two lines, fits.
        double longest = 0;
        for (const QString& word : name.split(QLatin1Char(' ')))
            longest = std::max(longest, QFontMetricsF(font).horizontalAdvance(word));
        // The smaller of two ratios, never above 1: the longest word against one line, the whole
        // name against two. In a tile 64 wide the room is 58, so a single word 70 wide gives 58 /
        // 70 = 0.83 and a font of 8 pixels. The inner `max` calls keep an empty name from dividing
        // by zero.
        const double fit = std::min({1.0, room / std::max(1.0, longest), 2 * room / std::max(1.0, wide)});
        if (fit < 1)
            font.setPixelSize(std::max(8, int(std::floor(10 * fit))));
        // Measured only now, after any shrinking, so that the height is that of the font really
        // drawn.
        const QFontMetricsF metrics(font);
        const double textHeight = metrics.height() * (twoLines ? 2 : 1);
        // With a height of 58 and one line of 12 the picture starts at (58 - 26 - 4 - 12) / 2 = 8;
        // with two such lines the sum gives 2 and the margin of 4 holds.
        const double top = std::max(4.0, (height() - 26 - 4 - textHeight) / 2);
        const QRectF frame(0, top, width(), 26);
        if (!preview_.isNull()) {
            // The target is the size in points, not the bitmap's own, so the extra pixels go into
            // sharpness on dense screens.
            const QRectF place(QPointF(0, 0), previewSize_);
            painter.drawImage(place.translated(frame.center() - place.center()), preview_);
        } else {
            const QRectF place(frame.center().x() - 8, frame.center().y() - 8, 16, 16);
            Symbols::paint(painter, place, QStringLiteral("cursorarrow.rays"), ink);
        }
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(3, frame.bottom() + 4, width() - 6, textHeight),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name);
    }

private:
    // Margin, picture, gap, two lines of the unshrunk font and margin again: lines of 12 give 62,
    // lines of 10 or less leave the 58. Two lines are counted for every name, so the tiles of a
    // row stay equally high.
    int tileHeight() const
    {
        const QFont font = BrandFonts::system(10, QFont::Normal, this->font());
        return std::max(58, int(std::ceil(4 + 26 + 4 + 2 * QFontMetricsF(font).height() + 4)));
    }

    Style::Shape shape_;
    QImage preview_;
    QSizeF previewSize_;
};

} // namespace

// Keeps the model by reference, so the model has to outlive the panel. The child widgets belong to
// their Qt parents; the member pointers only serve `refresh()`.
RecordingPointerPanel::RecordingPointerPanel(RecordingEditorModel& model, QWidget* parent)
    : QScrollArea(parent), model_(model)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(18);

    show_ = new QCheckBox(tr("Show the pointer"), content);
    show_->setObjectName(QStringLiteral("showPointer"));
    // `toggled` also fires when `refresh()` calls `setChecked`, hence the guard here and on the
    // other check boxes.
    connect(show_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            model_.showPointer(on);
    });
    column->addWidget(show_);

    // Everything but the box above sits in this one widget, so `refresh()` can disable it in one
    // call while the box stays usable to show the pointer again.
    sections_ = new QWidget(content);
    sections_->setObjectName(QStringLiteral("sections"));
    auto* parts = new QVBoxLayout(sections_);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(18);
    column->addWidget(sections_);
    column->addStretch(1);

    // Style: the four shapes in one row.
    QWidget* style = group(tr("Style"), sections_);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    for (int i = 0; i < int(Style::shapes.size()); ++i) {
        QToolButton* button = shapeButton(Style::shapes[std::size_t(i)], style);
        grid->addWidget(button, 0, i);
        grid->setColumnStretch(i, 1);
    }
    // `addLayout` is not part of `QLayout`, and the cast is unchecked: the widget from `group()`
    // has to carry a `QVBoxLayout`.
    static_cast<QVBoxLayout*>(style->layout())->addLayout(grid);
    parts->addWidget(style);

    QWidget* size = group(tr("Size"), sections_);
    // The bounds are factors, shown by `percent` as 50 % to 300 %.
    size->layout()->addWidget(slider(QStringLiteral("size"), 0.5, 3, 0, &Style::size, &percent, size));
    parts->addWidget(size);

    // Smoothing: the presets, the custom spring's sliders and what the choice does.
    QWidget* smoothing = group(tr("Smoothing"), sections_);
    smoothing_ = new QComboBox(smoothing);
    smoothing_->setObjectName(QStringLiteral("smoothing"));
    smoothing_->setAccessibleName(tr("Smoothing"));
    // Each entry carries its enum value as data, which both the handler and `refresh()` go by, so
    // neither depends on the order of the entries.
    for (const Style::Smoothing choice : Style::smoothings)
        smoothing_->addItem(Style::label(choice), int(choice));
    // `activated` comes only from a choice by the user, not from `setCurrentIndex`, so no
    // `refreshing_` guard is needed.
    connect(smoothing_, &QComboBox::activated, this, [this](int index) {
        const auto chosen = Style::Smoothing(smoothing_->itemData(index).toInt());
        model_.changePointer(false, [chosen](Style& s) { s.choose(chosen); });
    });
    smoothing->layout()->addWidget(smoothing_);
    // One widget around the three sliders, so that they are hidden and shown together with their
    // titles.
    custom_ = new QWidget(smoothing);
    custom_->setObjectName(QStringLiteral("customSliders"));
    auto* customColumn = new QVBoxLayout(custom_);
    customColumn->setContentsMargins(0, 0, 0, 0);
    customColumn->setSpacing(8);
    customColumn->addWidget(labelled(tr("Stiffness"),
                                     slider(QStringLiteral("stiffness"), 0, 1, 0, &Style::stiffness, &percent, custom_),
                                     custom_));
    customColumn->addWidget(labelled(tr("Damping"),
                                     slider(QStringLiteral("damping"), 0, 1, 0, &Style::damping, &percent, custom_),
                                     custom_));
    customColumn->addWidget(labelled(tr("Weight"),
                                     slider(QStringLiteral("weight"), 0, 1, 0, &Style::weight, &percent, custom_),
                                     custom_));
    smoothing->layout()->addWidget(custom_);
    help_ = SidebarParts::caption(QString(), smoothing);
    help_->setObjectName(QStringLiteral("smoothingHelp"));
    smoothing->layout()->addWidget(help_);
    parts->addWidget(smoothing);

    // Click effect: a segmented choice, and the colour while there is an effect.
    QWidget* click = group(tr("Click effect"), sections_);
    auto* segments = new QWidget(click);
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    // A button group is exclusive by default: a click on the chosen effect leaves it checked.
    auto* exclusive = new QButtonGroup(segments);
    for (const Style::ClickEffect effect : Style::clickEffects) {
        auto* button = new QToolButton(segments);
        button->setObjectName(QStringLiteral("effect-") + Style::raw(effect));
        button->setText(Style::label(effect));
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        exclusive->addButton(button);
        segmentRow->addWidget(button);
        effects_.emplace_back(effect, button);
        // `clicked`, unlike `toggled`, is not emitted by `setChecked`, so `refresh()` cannot set
        // off an edit here.
        connect(button, &QToolButton::clicked, this, [this, effect] {
            model_.changePointer(false, [effect](Style& s) { s.clickEffect = effect; });
            refresh();
        });
    }
    segments->setAccessibleName(tr("Click effect"));
    click->layout()->addWidget(segments);
    colourRow_ = new QWidget(click);
    colourRow_->setObjectName(QStringLiteral("colourRow"));
    auto* colourLine = new QHBoxLayout(colourRow_);
    colourLine->setContentsMargins(0, 0, 0, 0);
    colourLine->addWidget(new QLabel(tr("Colour"), colourRow_));
    colourLine->addStretch(1);
    colourWell_ = new RecordingColourWell(tr("Click colour"), colourRow_);
    colourWell_->setObjectName(QStringLiteral("clickColour"));
    // Each colour picked shows at once; the next step of the editor records them.
    connect(colourWell_, &RecordingColourWell::picked, this, [this](const QColor& colour) {
        // The edit below borrows this local by reference, so `changePointer` has to run it before
        // returning and may not keep it.
        const RecordingColour picked = RecordingColour::fromColor(colour);
        model_.changePointer(true, [&picked](Style& s) { s.clickColour = picked; });
    });
    colourLine->addWidget(colourWell_);
    click->layout()->addWidget(colourRow_);
    parts->addWidget(click);

    // Movement: the tilt, hiding when still and motion blur.
    QWidget* movement = group(tr("Movement"), sections_);
    movement->layout()->addWidget(labelled(
        tr("Tilt while moving"), slider(QStringLiteral("tilt"), 0, 0.3, 0, &Style::tilt, &percent, movement),
        movement));
    hideWhenStill_ = new QCheckBox(tr("Hide when still"), movement);
    hideWhenStill_->setObjectName(QStringLiteral("hideWhenStill"));
    connect(hideWhenStill_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            model_.changePointer(false, [on](Style& s) { s.hideWhenStill = on; });
    });
    movement->layout()->addWidget(hideWhenStill_);
    // Keeps the whole row, title and slider, because `refresh()` hides both while hiding when
    // still is off.
    afterRow_ = labelled(tr("After"),
                         slider(QStringLiteral("stillDelay"), 1, 10, 0.5, &Style::stillDelay, &seconds, movement),
                         movement);
    afterRow_->setObjectName(QStringLiteral("afterRow"));
    movement->layout()->addWidget(afterRow_);
    motionBlur_ = new QCheckBox(tr("Motion blur"), movement);
    motionBlur_->setObjectName(QStringLiteral("motionBlur"));
    connect(motionBlur_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            model_.changePointer(false, [on](Style& s) { s.motionBlur = on; });
    });
    movement->layout()->addWidget(motionBlur_);
    movement->layout()->addWidget(SidebarParts::caption(tr("Blurs the pointer along its way when it moves fast."), movement));
    parts->addWidget(movement);

    // The scroll area takes ownership of the content, which already has its layout and children by
    // now.
    setWidget(content);
    // Last on purpose: `refresh()` uses every control without a null check, so it may not run
    // before all of them exist. The direct call fills them in for the first time.
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingPointerPanel::refresh);
    refresh();
}

QString RecordingPointerPanel::percent(double value)
{
    // Rounded before formatting, halves away from zero: 0.125 becomes 12.5, then 13 %.
    return QLocale().toString(std::round(value * 100), 'f', 0) + QStringLiteral(" %");
}

QString RecordingPointerPanel::seconds(double value)
{
    // Rounding to tenths comes first, so that the test for a whole number sees the value shown:
    // 2.97 becomes 3.0 and reads "3 s", while 2.46 reads "2.5 s".
    const double tenths = std::round(value * 10) / 10;
    const bool whole = std::abs(tenths - std::round(tenths)) < 1e-9;
    return QLocale().toString(tenths, 'f', whole ? 0 : 1) + QStringLiteral(" s");
}

QString RecordingPointerPanel::smoothingHelp(Style::Smoothing smoothing)
{
    switch (smoothing) {
    case Style::Smoothing::precise:
        return tr("Exactly as recorded.");
    case Style::Smoothing::fluid:
        return tr("Glides a little: small jolts disappear.");
    case Style::Smoothing::gentle:
        return tr("Glides more, for calm moves.");
    case Style::Smoothing::floaty:
        return tr("Floats behind your moves, with a little bounce.");
    case Style::Smoothing::custom:
        return tr("Stiffness: follows faster. Damping: bounces less. Weight: more inertia.");
    }
    // Reached only by a value outside the cases above; the help text is then empty.
    return {};
}

QWidget* RecordingPointerPanel::group(const QString& title, QWidget* parent)
{
    return SidebarParts::section(title, parent);
}

QWidget* RecordingPointerPanel::labelled(const QString& title, QWidget* content, QWidget* parent)
{
    return SidebarParts::labelled(title, content, parent);
}

// Ties a slider to one number of the style through a pointer to member, so the same handler and
// the same loop in `refresh()` serve every slider. The bounds are stored beside the row because
// `refresh()` clamps to them.
QWidget* RecordingPointerPanel::slider(const QString& name, double low, double high, double step,
                                       double Style::* field, std::function<QString(double)> format,
                                       QWidget* parent)
{
    auto* row = new RecordingSliderRow(name, low, high, step, parent);
    sliders_.push_back({row, low, high, field, std::move(format)});
    // A drag is one step once let go; a key or a click on the groove is one at once.
    connect(row, &RecordingSliderRow::moved, this, [this, field](double value, bool dragging) {
        if (!refreshing_)
            model_.changePointer(dragging, [&](Style& s) { s.*field = value; });
    });
    // Closes the step that the moves sent with `dragging` set have left open.
    connect(row, &RecordingSliderRow::released, this, [this] { model_.endChange(); });
    return row;
}

QToolButton* RecordingPointerPanel::shapeButton(Style::Shape shape, QWidget* parent)
{
    auto* button = new ShapeButton(shape, parent);
    button->setObjectName(QStringLiteral("shape-") + Style::raw(shape));
    shapes_.emplace_back(shape, button);
    // A tile is in no button group, so a click on the chosen one unchecks it. The explicit
    // `refresh()` checks it again, whether or not the model reports a change.
    connect(button, &QToolButton::clicked, this, [this, shape] {
        model_.changePointer(false, [shape](Style& s) { s.shape = shape; });
        refresh();
    });
    return button;
}

// Writes the model's state into every control. The flag is a plain bool, not a counter, so calls
// may not nest, and an early return before the end would leave the toggles and sliders ignoring
// the user.
void RecordingPointerPanel::refresh()
{
    refreshing_ = true;
    const Style style = model_.pointerStyle();
    const bool shown = model_.effects().showPointer;
    show_->setChecked(shown);
    sections_->setEnabled(shown);
    for (const auto& [shape, button] : shapes_)
        button->setChecked(shape == style.shape);
    // A smoothing that is not in the list gives index -1, which leaves the box without a
    // selection.
    smoothing_->setCurrentIndex(smoothing_->findData(int(style.smoothing)));
    custom_->setVisible(style.smoothing == Style::Smoothing::custom);
    help_->setText(smoothingHelp(style.smoothing));
    // An exclusive group ignores unchecking its checked button; the old effect goes off when the
    // new one is checked, whichever comes first in the list.
    for (const auto& [effect, button] : effects_)
        button->setChecked(effect == style.clickEffect);
    colourRow_->setVisible(style.clickEffect != Style::ClickEffect::none);
    colourWell_->setColour(style.clickColour.toColor());
    hideWhenStill_->setChecked(style.hideWhenStill);
    afterRow_->setVisible(style.hideWhenStill);
    motionBlur_->setChecked(style.motionBlur);
    for (const Slider& slider : sliders_) {
        const double value = style.*slider.field;
        // Limits only what is shown; the stored value stays as it is. A stored size of 4 shows as
        // 3, "300 %". The finite test is needed because `clamp` would pass a NaN through.
        const double held = std::isfinite(value) ? std::clamp(value, slider.low, slider.high) : slider.low;
        slider.row->show(held, slider.format(held));
    }
    refreshing_ = false;
}
