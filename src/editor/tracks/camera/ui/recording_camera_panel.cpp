/*
 * Builds the camera tab and keeps its controls in step with the model's camera style. The
 * constructor makes each control once, and toggle() and slider() also register theirs with the
 * style field they edit. A user's change goes to the model through changeCamera() or
 * placeCamera(), and stateChanged brings it back through refresh(), which writes the style into
 * all the controls. The controls thus hold no state of their own, and a new one needs both a
 * handler and a place in refresh(). While refresh() runs, refreshing_ keeps check boxes from
 * writing their values back.
 */
#include "editor/tracks/camera/ui/recording_camera_panel.h"

#include "brand/brand.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "core/system_words.h"
#include "editor/ui/controls/recording_colour_well.h"
#include "editor/ui/controls/recording_slider_row.h"
#include "recorder/recording_camera_labels.h"
#include "settings/enum_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Style = RecordingCameraStyle;
using Position = RecordingCameraStyle::Position;

// A position or shape tile: a chromeless rounded tile, tinted and outlined when chosen, with a
// small picture of its choice.
class CameraTile final : public QToolButton {
public:
    using Picture = std::function<void(QPainter&, const QRectF&, bool chosen, const QColor& ink)>;
    // `named` chooses between two layouts: a 30 x 20 picture alone, or a 15 x 15 symbol with the
    // label below it.
    CameraTile(const QString& label, bool named, Picture picture, QWidget* parent)
        : QToolButton(parent), named_(named), picture_(std::move(picture))
    {
        setCheckable(true);
        setAutoRaise(true);
        setFocusPolicy(Qt::TabFocus);
        // The label is not drawn by the style, as paintEvent() replaces the base painting; it is
        // kept here for paintEvent() to read and for the position tiles' tooltips.
        setText(label);
        setAccessibleName(label);
        // At least 40 high; a named tile as high as its symbol, its label and 4 above and below.
        const double labelled =
            4 + 15 + 3 + QFontMetricsF(SidebarParts::tileLabelFont(font(), label, 1e6, 1)).height() + 4;
        // The fixed parts add up to 26, so a label 13 high gives 39 and the tile stays at 40,
        // while one 16.5 high gives 42.5 and the tile becomes 43. Rounding up keeps the label's
        // last row from being cut.
        setMinimumHeight(named ? std::max(40, int(std::ceil(labelled))) : 40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {44, minimumHeight()}; }
    // The low minimum width lets a row of five tiles shrink with the sidebar; the expanding policy
    // then shares out the width there is.
    QSize minimumSizeHint() const override { return {10, minimumHeight()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = palette().color(QPalette::WindowText);
        SidebarParts::paintTileFace(painter, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), isChecked(), ink);
        if (!named_) {
            picture_(painter, QRectF(width() / 2.0 - 15, height() / 2.0 - 10, 30, 20), isChecked(), ink);
            return;
        }
        const QFont font = SidebarParts::tileLabelFont(this->font(), text(), width() - 6, 0.7);
        const double textHeight = QFontMetricsF(font).height();
        // Symbol, gap and label are centred as one block, never nearer than 4 to the top: a tile
        // 40 high with text 13 high starts the symbol at (40 - 15 - 3 - 13) / 2 = 4.5 and the
        // label 18 lower, at 22.5.
        const double top = std::max(4.0, (height() - 15 - 3 - textHeight) / 2);
        picture_(painter, QRectF(width() / 2.0 - 7.5, top, 15, 15), isChecked(), ink);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(3, top + 18, width() - 6, textHeight), Qt::AlignHCenter | Qt::AlignTop, text());
    }

private:
    bool named_;
    Picture picture_;
};

void paintPosition(QPainter& painter, const QRectF& box, Position position, bool chosen, const QColor& ink)
{
    QColor outline = ink;
    outline.setAlphaF(0.55);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    // Half a point inward puts the whole of the one-point line inside the box.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // The free position has no corner, so it gets a symbol and returns before the corner tests
    // below.
    if (position == Position::free) {
        constexpr double side = 9;
        Symbols::paint(painter, QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                       QStringLiteral("arrow.up.and.down.and.arrow.left.and.right"), ink);
        return;
    }
    QColor dot = chosen ? Brand::accent() : ink;
    if (!chosen)
        dot.setAlphaF(0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    // The dot is 7 across and keeps 3 from the two nearest edges: in a box of 30 x 20 it starts at
    // x 3 or 20 and at y 3 or 10.
    const double x = Style::isLeft(position) ? box.left() + 3 : box.right() - 3 - 7;
    const double y = Style::isTop(position) ? box.top() + 3 : box.bottom() - 3 - 7;
    painter.drawEllipse(QRectF(x, y, 7, 7));
}

void paintShape(QPainter& painter, const QRectF& box, RecordingCameraShape shape, const QColor& ink)
{
    painter.setPen(QPen(ink, 1.3));
    painter.setBrush(Qt::NoBrush);
    // The pen reaches 0.65 beyond its path, so an inset of 1 keeps the line from being cut at the
    // box.
    const QRectF inner = box.adjusted(1, 1, -1, -1);
    if (shape == RecordingCameraShape::circle)
        painter.drawEllipse(inner);
    else if (shape == RecordingCameraShape::roundedSquare)
        painter.drawRoundedRect(inner, 3.5, 3.5);
    else
        painter.drawRect(inner);
}

// Some scene on a visible scene track shows the camera.
bool scenesShowCamera(const RecordingEffects& effects)
{
    // A hidden scene track counts the same as one without scenes.
    if (effects.scenes.hidden || effects.scenes.items.isEmpty())
        return false;
    return std::any_of(effects.scenes.items.begin(), effects.scenes.items.end(), [](const QJsonValue& scene) {
        // A scene without a layout is read as "screenAndCamera", so it counts as showing the
        // camera; only an explicit "screenOnly" does not.
        return scene.toObject().value(QLatin1String("layout")).toString(QStringLiteral("screenAndCamera")) !=
               QLatin1String("screenOnly");
    });
}

} // namespace

RecordingCameraPanel::RecordingCameraPanel(RecordingEditorModel& model, QWidget* parent)
    : QScrollArea(parent), model_(model)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the width of the content steady when refresh() shows or
    // hides rows and the height changes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(18);

    auto* first = new QWidget(content);
    auto* firstLines = new QVBoxLayout(first);
    firstLines->setContentsMargins(0, 0, 0, 0);
    firstLines->setSpacing(4);
    shown_ = toggle(QStringLiteral("showCamera"), tr("Show the camera"), &Style::shown, first);
    firstLines->addWidget(shown_);
    note_ = SidebarParts::caption(tr("Hidden outside the scenes that show it."), first);
    note_->setObjectName(QStringLiteral("sceneNote"));
    firstLines->addWidget(note_);
    column->addWidget(first);

    // One container holds everything below the first toggle, so refresh() can enable or disable it
    // in a single call while that toggle stays usable.
    sections_ = new QWidget(content);
    sections_->setObjectName(QStringLiteral("sections"));
    auto* parts = new QVBoxLayout(sections_);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(18);
    column->addWidget(sections_);
    column->addStretch(1);

    QWidget* position = SidebarParts::section(tr("Position"), sections_);
    auto* positionRow = new QHBoxLayout;
    positionRow->setSpacing(6);
    for (const Position p : {Position::topLeft, Position::topRight, Position::bottomLeft, Position::bottomRight,
                             Position::free}) {
        // The handlers and painters capture `p` by value, since they run long after this loop has
        // ended.
        auto* tile = new CameraTile(Style::label(p), false,
                                    [p](QPainter& painter, const QRectF& box, bool chosen, const QColor& ink) {
                                        paintPosition(painter, box, p, chosen, ink);
                                    },
                                    position);
        tile->setObjectName(QStringLiteral("position-") + rawValue(p));
        tile->setToolTip(tile->text());
        connect(tile, &QToolButton::clicked, this, [this, p] {
            model_.placeCamera(p);
            // A click has already flipped the tile's own checked state, and the tiles are in no
            // exclusive group. Clicking the chosen tile would leave it unchecked if the model saw
            // no change and sent no signal, so the state is read back here in any case.
            refresh();
        });
        positions_.emplace_back(p, tile);
        positionRow->addWidget(tile);
    }
    // QLayout itself has no addLayout(), and the cast checks nothing: a section must come with a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(position->layout())->addLayout(positionRow);
    position->layout()->addWidget(
        SidebarParts::caption(tr("Drag the camera on the preview to move it; near a corner, it goes into it."), position));
    parts->addWidget(position);

    QWidget* size = SidebarParts::section(tr("Size"), sections_);
    // The limits are in stored units, so 0.1 to 0.5 reads as 10 % to 50 %.
    size->layout()->addWidget(slider(QStringLiteral("size"), 0.1, 0.5, &Style::size, &percent, size));
    parts->addWidget(size);

    QWidget* shape = SidebarParts::section(tr("Shape"), sections_);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->setSpacing(6);
    for (const RecordingCameraShape s :
         {RecordingCameraShape::circle, RecordingCameraShape::roundedSquare, RecordingCameraShape::square}) {
        auto* tile = new CameraTile(RecordingCameraLabels::label(s), true,
                                    [s](QPainter& painter, const QRectF& box, bool, const QColor& ink) {
                                        paintShape(painter, box, s, ink);
                                    },
                                    shape);
        tile->setObjectName(QStringLiteral("shape-") + rawValue(s));
        connect(tile, &QToolButton::clicked, this, [this, s] {
            model_.changeCamera(false, [s](Style& style) { style.shape = s; });
            // Needed for the same reason as with the position tiles: the click has changed the
            // check mark by itself.
            refresh();
        });
        shapes_.emplace_back(s, tile);
        shapeRow->addWidget(tile);
    }
    static_cast<QVBoxLayout*>(shape->layout())->addLayout(shapeRow);
    cornerRow_ = SidebarParts::labelled(
        tr("Corner radius"), slider(QStringLiteral("corner"), 0.05, 0.45, &Style::corner, &percent, shape), shape);
    cornerRow_->setObjectName(QStringLiteral("cornerRow"));
    shape->layout()->addWidget(cornerRow_);
    parts->addWidget(shape);

    QWidget* shadow = SidebarParts::section(tr("Shadow"), sections_);
    shadow->layout()->addWidget(slider(QStringLiteral("shadow"), 0, 1, &Style::shadow, &percent, shadow));
    parts->addWidget(shadow);

    QWidget* border = SidebarParts::section(tr("Border"), sections_);
    border->layout()->addWidget(toggle(QStringLiteral("border"), tr("Border"), &Style::border, border));
    // The width and colour rows share a parent so that refresh() can hide them together when the
    // border is off.
    borderRows_ = new QWidget(border);
    borderRows_->setObjectName(QStringLiteral("borderRows"));
    auto* borderLines = new QVBoxLayout(borderRows_);
    borderLines->setContentsMargins(0, 0, 0, 0);
    borderLines->setSpacing(8);
    borderLines->addWidget(SidebarParts::labelled(
        tr("Width"), slider(QStringLiteral("borderWidth"), 1, 20, &Style::borderWidth, &points, borderRows_),
        borderRows_));
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(tr("Colour"), borderRows_));
    colourRow->addStretch(1);
    borderColour_ = new RecordingColourWell(tr("Border colour"), borderRows_);
    borderColour_->setObjectName(QStringLiteral("borderColour"));
    // Each colour picked shows at once; the next step of the editor records them.
    connect(borderColour_, &RecordingColourWell::picked, this, [this](const QColor& colour) {
        const RecordingColour picked = RecordingColour::fromColor(colour);
        // `picked` is captured by reference, so the change has to be applied before changeCamera()
        // returns; it must not be stored for later.
        model_.changeCamera(true, [&picked](Style& s) { s.borderColour = picked; });
    });
    colourRow->addWidget(borderColour_);
    borderLines->addLayout(colourRow);
    border->layout()->addWidget(borderRows_);
    parts->addWidget(border);

    auto* mirror = new QWidget(sections_);
    auto* mirrorLines = new QVBoxLayout(mirror);
    mirrorLines->setContentsMargins(0, 0, 0, 0);
    mirrorLines->setSpacing(4);
    mirrorLines->addWidget(toggle(QStringLiteral("mirror"), tr("Mirror"), &Style::mirror, mirror));
    mirrorLines->addWidget(SidebarParts::caption(tr("Left and right swapped, as in a mirror."), mirror));
    parts->addWidget(mirror);

    QWidget* effect = SidebarParts::section(tr("Background effect"), sections_);
    effect_ = new QComboBox(effect);
    effect_->setObjectName(QStringLiteral("effect"));
    effect_->setAccessibleName(tr("Background effect"));
    // Each item carries its effect as an integer, and refresh() finds it by that value, so the
    // order of this list can change freely.
    for (const RecordingCameraEffect e : {RecordingCameraEffect::none, RecordingCameraEffect::softBlur,
                                          RecordingCameraEffect::strongBlur, RecordingCameraEffect::remove})
        effect_->addItem(RecordingCameraLabels::label(e), int(e));
    // activated comes only from the user's choice, not from setCurrentIndex(), so this handler
    // needs no refreshing_ check.
    connect(effect_, &QComboBox::activated, this, [this](int index) {
        const auto chosen = RecordingCameraEffect(effect_->itemData(index).toInt());
        model_.changeCamera(false, [chosen](Style& s) { s.effect = chosen; });
    });
    effect->layout()->addWidget(effect_);
    effect->layout()->addWidget(SidebarParts::caption(
        SystemWords::onMac() ? tr("Worked out on this Mac: nothing leaves it.")
                             : tr("Worked out on this computer: nothing leaves it."),
        effect));
    parts->addWidget(effect);

    auto* shrink = new QWidget(sections_);
    auto* shrinkLines = new QVBoxLayout(shrink);
    shrinkLines->setContentsMargins(0, 0, 0, 0);
    shrinkLines->setSpacing(4);
    shrinkLines->addWidget(toggle(QStringLiteral("shrink"), tr("Shrink during zooms"), &Style::shrinkDuringZooms, shrink));
    shrinkLines->addWidget(
        SidebarParts::caption(tr("While a zoom shows, the camera gets smaller, at the zoom's pace."), shrink));
    parts->addWidget(shrink);

    setWidget(content);
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingCameraPanel::refresh);
    // Must stay after the last control is made, as refresh() dereferences all of them.
    refresh();
}

QString RecordingCameraPanel::percent(double value)
{
    // Rounded before formatting, halves away from zero: 0.125 becomes 12.5 and then "13 %".
    return QLocale().toString(std::round(value * 100), 'f', 0) + QStringLiteral(" %");
}

QString RecordingCameraPanel::points(double value)
{
    return QLocale().toString(std::round(value), 'f', 0) + QStringLiteral(" pt");
}

// The field is a pointer to a bool member of the style. The same pointer serves for writing in the
// handler and for reading in refresh(), so the two cannot drift apart.
QCheckBox* RecordingCameraPanel::toggle(const QString& name, const QString& text, bool Style::* field, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    toggles_.emplace_back(field, box);
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
        // toggled also fires when refresh() calls setChecked(); without this check, loading a
        // style would be written back to the model as a change.
        if (!refreshing_)
            model_.changeCamera(false, [field, on](Style& s) { s.*field = on; });
    });
    return box;
}

QWidget* RecordingCameraPanel::slider(const QString& name, double low, double high, double Style::* field,
                                      QString (*format)(double), QWidget* parent)
{
    auto* row = new RecordingSliderRow(name, low, high, 0, parent);
    // Storing the format beside the field lets refresh() show each value in its own unit.
    sliders_.push_back({row, field, format});
    // A drag is one step once let go; a key or a click on the groove is one at once.
    connect(row, &RecordingSliderRow::moved, this, [this, field](double value, bool dragging) {
        model_.changeCamera(dragging, [&](Style& s) { s.*field = value; });
    });
    // Closes the change that the moves of the drag left open, so the whole drag becomes one undo
    // step.
    connect(row, &RecordingSliderRow::released, this, [this] { model_.endChange(); });
    return row;
}

void RecordingCameraPanel::refresh()
{
    refreshing_ = true;
    const Style style = model_.cameraStyle();
    const bool inScenes = scenesShowCamera(model_.effects());
    // The note shows only when the toggle is off and a scene still shows the camera. In that case
    // the sections stay enabled, since their settings still have an effect.
    note_->setVisible(!style.shown && inScenes);
    sections_->setEnabled(style.shown || inScenes);
    for (const auto& [field, box] : toggles_)
        box->setChecked(style.*field);
    // setChecked() does not emit clicked, which is the signal the tiles are connected to, so these
    // two loops change nothing in the model.
    for (const auto& [p, tile] : positions_)
        tile->setChecked(style.position == p);
    for (const auto& [s, tile] : shapes_)
        tile->setChecked(style.shape == s);
    cornerRow_->setVisible(style.shape == RecordingCameraShape::roundedSquare);
    borderRows_->setVisible(style.border);
    borderColour_->setColour(style.borderColour.toColor());
    // An effect missing from the list gives index -1, which leaves the box without a selection.
    effect_->setCurrentIndex(effect_->findData(int(style.effect)));
    // The stored value as it is, outside the slider's range too.
    for (const Slider& slider : sliders_)
        slider.row->show(style.*slider.field, slider.format(style.*slider.field));
    refreshing_ = false;
}
