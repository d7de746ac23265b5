/*
 * Shows and edits the settings of one mask, found by its id in the model each time it is needed.
 * Controls write through change() or an operation; the model's stateChanged then brings follow()
 * round, which reads the mask again and updates the controls. The controls are rebuilt only when
 * the mask's kind, its shape or the step from none to one to several key points changes; otherwise
 * show_ puts the new values into those already there, so a slider survives its own drag. The row
 * for key points follows the model by itself, and the playhead as well.
 */
#include "editor/tracks/masks/ui/recording_mask_panel.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "editor/tracks/masks/recording_mask_operations.h"
#include "editor/tracks/masks/ui/recording_mask_menu.h"
#include "editor/tracks/text/ui/recording_colour_palette.h"
#include "editor/ui/controls/recording_colour_well.h"
#include "editor/ui/controls/recording_panel_frame.h"
#include "editor/ui/controls/recording_slider_row.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ops = RecordingMaskOperations;
using Selection = RecordingEditorModel::Selection;

namespace {

// Gives a copy, so the caller can go on reading it after an edit has changed the model's list.
std::optional<RecordingMask> maskOf(const RecordingEditorModel& model, const QUuid& id)
{
    for (const RecordingMask& mask : ops::track(model).masks)
        if (mask.id == id)
            return mask;
    return std::nullopt;
}

QVBoxLayout* columnOf(QWidget* box, int spacing)
{
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// A kind tile: its symbol over its name on the shared tile face.
class KindTile final : public QPushButton {
public:
    KindTile(RecordingMaskKind kind, QWidget* parent) : QPushButton(parent), kind_(kind)
    {
        setCheckable(true);
        setMinimumHeight(44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button has no text of its own, as paintEvent draws the name, so assistive
        // technologies need it set here.
        setAccessibleName(RecordingMaskChoices::label(kind));
        // Reached with Tab only: a click on a tile leaves the keyboard focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF face = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        const QColor ink = palette().color(QPalette::WindowText);
        SidebarParts::paintTileFace(painter, face, isChecked(), ink);
        Symbols::paint(painter, QRectF(face.center().x() - 7, face.top() + 6, 14, 14), RecordingMaskMenu::symbol(kind_), ink);
        const QString label = RecordingMaskChoices::label(kind_);
        // The font is fitted to the same width the text is drawn in, the face less 4 on each side.
        painter.setFont(SidebarParts::tileLabelFont(font(), label, face.width() - 8, 0.7));
        painter.setPen(ink);
        // At the minimum height of 44 the face is 42.5 high: the symbol takes 6 to 20 from its
        // top, the name gets 16.5 from 22 on, and 4 stay free below.
        painter.drawText(QRectF(face.left() + 4, face.top() + 22, face.width() - 8, face.height() - 26),
                         Qt::AlignHCenter | Qt::AlignTop, label);
    }

private:
    RecordingMaskKind kind_;
};

} // namespace

// Shows how many key points the mask has, with buttons to step between them and to delete the one
// at the playhead. It keeps only the mask's id, so each click acts on the mask's key points of
// that moment.
RecordingMaskKeyRow::RecordingMaskKeyRow(RecordingEditorModel& model, const QUuid& mask, QWidget* parent)
    : QWidget(parent), model_(model), mask_(mask)
{
    auto* column = columnOf(this, 6);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    auto* diamond = new QLabel(this);
    diamond->setObjectName(QStringLiteral("keyDiamond"));
    diamond->setPixmap(Symbols::pixmap(QStringLiteral("diamond.fill"), 10.5, Brand::accent(), devicePixelRatioF()));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("keyCount"));
    QFont countFont = BrandFonts::system(12, QFont::Normal, count_->font());
    count_->setFont(countFont);
    previous_ = new QPushButton(Symbols::icon(QStringLiteral("chevron.left"), palette().color(QPalette::WindowText)),
                                QString(), this);
    previous_->setObjectName(QStringLiteral("previousKey"));
    previous_->setFlat(true);
    previous_->setToolTip(tr("Previous key point"));
    previous_->setAccessibleName(tr("Previous key point"));
    next_ = new QPushButton(Symbols::icon(QStringLiteral("chevron.right"), palette().color(QPalette::WindowText)),
                            QString(), this);
    next_->setObjectName(QStringLiteral("nextKey"));
    next_->setFlat(true);
    next_->setToolTip(tr("Next key point"));
    next_->setAccessibleName(tr("Next key point"));
    // When the symbol gives no icon, an angle character takes its place so that the button is not
    // blank.
    if (previous_->icon().isNull())
        previous_->setText(QStringLiteral("\u2039"));
    if (next_->icon().isNull())
        next_->setText(QStringLiteral("\u203A"));
    top->addWidget(diamond);
    top->addWidget(count_);
    top->addStretch(1);
    top->addWidget(previous_);
    top->addWidget(next_);
    column->addLayout(top);
    delete_ = new QPushButton(tr("Delete this key point"), this);
    delete_->setObjectName(QStringLiteral("deleteKey"));
    SidebarParts::smallControl(delete_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(delete_);
    bottom->addStretch(1);
    column->addLayout(bottom);
    connect(previous_, &QPushButton::clicked, this, [this] { ops::seekMaskKey(model_, mask_, false); });
    connect(next_, &QPushButton::clicked, this, [this] { ops::seekMaskKey(model_, mask_, true); });
    connect(delete_, &QPushButton::clicked, this, [this] { ops::deleteMaskKey(model_, mask_); });
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingMaskKeyRow::follow);
    // The delete button depends on the playhead, which moves without a change of state, so the
    // clock has to be followed too.
    connect(&model_.clock(), &RecordingEditorClock::timeChanged, this, &RecordingMaskKeyRow::follow);
    follow();
}

QString RecordingMaskKeyRow::count(std::size_t keys)
{
    // One has a text of its own; other counts, zero included, share the plural text, with the
    // number written in the user's locale.
    return keys == 1 ? tr("1 key point") : tr("%1 key points").arg(QLocale().toString(qulonglong(keys)));
}

void RecordingMaskKeyRow::follow()
{
    const std::optional<RecordingMask> mask = maskOf(model_, mask_);
    // A deleted mask hides the row and leaves the old texts in it unread.
    setVisible(mask.has_value());
    if (!mask)
        return;
    count_->setText(count(mask->keys.size()));
    // Stepping is possible as soon as there is any key point; where the playhead stands is not
    // considered here.
    previous_->setEnabled(!mask->keys.empty());
    next_->setEnabled(!mask->keys.empty());
    // Asked once, so that the button's state and its tip cannot disagree.
    const bool atKey = ops::maskKeyAtPlayhead(model_, mask_).has_value();
    delete_->setEnabled(atKey);
    delete_->setToolTip(atKey ? tr("Deletes the key point at the playhead") : tr("Put the playhead on a key point first"));
}

RecordingMaskPanel::RecordingMaskPanel(RecordingEditorModel& model, const QUuid& mask, QWidget* parent)
    : QWidget(parent), model_(model), mask_(mask)
{
    const RecordingPanelFrame frame(this, {.symbol = QStringLiteral("eye.slash"),
                                               .title = tr("Mask"),
                                               .done = tr("Done"),
                                               .doneTip = tr("Back to the tabs")});
    // Done clears the selection and leaves the mask as it is; the panel does not close itself.
    connect(frame.done, &QPushButton::clicked, this, [this] { model_.select(Selection::mask, std::nullopt); });
    body_ = frame.body;
    bodyColumn_ = frame.column;
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingMaskPanel::follow);
    follow();
}

std::optional<RecordingMask> RecordingMaskPanel::current() const
{
    return maskOf(model_, mask_);
}

QString RecordingMaskPanel::percent(double value)
{
    // Rounded before formatting, halves away from zero: 0.125 reads as 13 %. Only the text is
    // rounded; the mask keeps its exact value.
    return QLocale().toString(std::round(value * 100), 'f', 0) + QStringLiteral(" %");
}

QString RecordingMaskPanel::points(double value)
{
    return QLocale().toString(std::round(value), 'f', 0) + QStringLiteral(" pt");
}

// Applies one edit to the mask. With `live` the change stays open for more of the same gesture
// until endChange; without it the edit stands alone.
void RecordingMaskPanel::change(bool live, const std::function<void(RecordingMask&)>& edit)
{
    // A control pressed without a change (the chosen tile again) shows the mask's value again.
    if (!ops::changeMask(model_, mask_, live, edit))
        if (const std::optional<RecordingMask> mask = current(); mask && show_)
            show_(*mask);
}

void RecordingMaskPanel::follow()
{
    const std::optional<RecordingMask> mask = current();
    // Hides the widget two levels above the body, not the body itself. This relies on how
    // RecordingPanelFrame nests its widgets: with another nesting it would hide the wrong one or
    // meet a null parent.
    body_->parentWidget()->parentWidget()->setVisible(mask.has_value());
    if (!mask)
        return;
    // Key points count as 0, 1 or 2 and more, the three cases build() tells apart. Going from 2 to
    // 3 therefore keeps the controls, while going from 1 to 2 rebuilds them and enables the choice
    // of motion.
    const Shape shape{mask->kind, mask->shape, int(std::min<std::size_t>(mask->keys.size(), 2))};
    if (built_ != shape) {
        built_ = shape;
        build(*mask);
    }
    // Needed after a build as well: build() creates most controls without the mask's values and
    // leaves it to show_ to fill them in.
    if (show_)
        show_(*mask);
}

// Replaces everything in the panel's body with the controls that suit this mask. Anything decided
// here from `mask` stays fixed until the next build, so a new condition on another field also has
// to become part of the Shape that follow() compares.
void RecordingMaskPanel::build(const RecordingMask& mask)
{
    while (QLayoutItem* item = bodyColumn_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The build may be running inside a click of one of these very widgets, a kind tile
            // for instance, so they cannot be deleted at once. Hiding and detaching them takes
            // them off the panel now; the event loop deletes them later.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands over the layout item, which is separate from its widget; the stretch at the
        // end has an item and no widget.
        delete item;
    }
    // Each control adds a function here that puts the mask's value into it; together they become
    // show_. A control left out would keep its old value after an undo or an edit made elsewhere.
    std::vector<std::function<void(const RecordingMask&)>> shows;
    const auto help = [this](const QString& name, const QString& text, QWidget* parent) {
        QLabel* label = SidebarParts::caption(text, parent);
        label->setObjectName(QStringLiteral("help-") + name);
        return label;
    };
    // A slider group over one field: live while dragged, one step when let go or clicked.
    const auto slider = [this, &shows](QWidget* section, const QString& name, const QString& title, double low,
                                       double high, double RecordingMask::*field, std::function<QString(double)> text) {
        auto* row = new RecordingSliderRow(name, low, high, 0, section);
        section->layout()->addWidget(SidebarParts::labelled(title, row, section));
        // The member pointer lets one handler serve every slider. While dragging the change is
        // live, and `released` closes it, so moving the intensity from 0.5 to 0.8 is one step
        // however many values lie between.
        connect(row, &RecordingSliderRow::moved, this,
                [this, field](double value, bool dragging) { change(dragging, [&](RecordingMask& m) { m.*field = value; }); });
        connect(row, &RecordingSliderRow::released, this, [this] { model_.endChange(); });
        shows.push_back([row, field, text](const RecordingMask& m) { row->show(m.*field, text(m.*field)); });
    };

    // Kind.
    QWidget* kind = SidebarParts::section(tr("Kind"), body_);
    auto* tiles = new QWidget(kind);
    auto* grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    std::vector<KindTile*> kindTiles;
    for (std::size_t i = 0; i < RecordingMaskChoices::kinds.size(); ++i) {
        const RecordingMaskKind each = RecordingMaskChoices::kinds[i];
        auto* tile = new KindTile(each, tiles);
        tile->setObjectName(QStringLiteral("kind-%1").arg(i));
        // Two tiles to a row: the third kind, index 2, goes to row 1, column 0.
        grid->addWidget(tile, int(i / 2), int(i % 2));
        connect(tile, &QPushButton::clicked, this, [this, each] { change(false, [&](RecordingMask& m) { m.kind = each; }); });
        kindTiles.push_back(tile);
    }
    kind->layout()->addWidget(tiles);
    shows.push_back([kindTiles](const RecordingMask& m) {
        // The tiles are in no button group, so nothing unchecks the former one by itself; each is
        // set from the mask.
        for (std::size_t i = 0; i < kindTiles.size(); ++i)
            kindTiles[i]->setChecked(RecordingMaskChoices::kinds[i] == m.kind);
    });
    // Only the settings of the current kind get controls. Choosing another kind writes `kind`
    // alone, so the values of the former one are still there on going back.
    switch (mask.kind) {
    case RecordingMaskKind::blur:
        slider(kind, QStringLiteral("intensity"), tr("Intensity"), 0, 1, &RecordingMask::blur, percent);
        kind->layout()->addWidget(help(QStringLiteral("blur"), tr("Strong enough by default that words under it can't be read."), kind));
        break;
    case RecordingMaskKind::pixelate:
        slider(kind, QStringLiteral("blockSize"), tr("Block size"), 2, 40, &RecordingMask::blockSize, points);
        break;
    case RecordingMaskKind::solid: {
        auto* palette = new RecordingColourPalette(QStringLiteral("colour"), kind);
        kind->layout()->addWidget(palette);
        connect(palette, &RecordingColourPalette::chosen, this,
                [this](const RecordingColour& colour) { change(false, [&](RecordingMask& m) { m.colour = colour; }); });
        auto* wellRow = new QWidget(kind);
        auto* wellLine = new QHBoxLayout(wellRow);
        wellLine->setContentsMargins(0, 0, 0, 0);
        wellLine->addWidget(new QLabel(tr("Colour"), wellRow));
        wellLine->addStretch(1);
        auto* well = new RecordingColourWell(tr("Colour"), wellRow);
        well->setObjectName(QStringLiteral("well-colour"));
        wellLine->addWidget(well);
        kind->layout()->addWidget(wellRow);
        connect(well, &RecordingColourWell::picked, this, [this](const QColor& colour) {
            // A picked colour may be held in another form, such as HSV, so it is converted before
            // its components, 0 to 1, are read. The opacity is fixed at 1 because a solid mask is
            // drawn opaque.
            const QColor srgb = colour.toRgb();
            change(true, [&](RecordingMask& m) { m.colour = {srgb.redF(), srgb.greenF(), srgb.blueF(), 1}; });
        });
        // Both controls show the stored colour, so choosing in one also moves the other.
        shows.push_back([palette, well](const RecordingMask& m) {
            palette->showColour(m.colour);
            well->setColour(m.colour.toColor());
        });
        break;
    }
    case RecordingMaskKind::spotlight:
        slider(kind, QStringLiteral("dim"), tr("Dim outside"), 0, 0.9, &RecordingMask::dim, percent);
        kind->layout()->addWidget(
            help(QStringLiteral("spotlight"), tr("Everything outside the shape is darker; the inside stays clear."), kind));
        break;
    }
    bodyColumn_->addWidget(kind);

    // Shape.
    QWidget* shape = SidebarParts::section(tr("Shape"), body_);
    // Makes a strip of buttons for one field out of its list of cases; the shape and the motion
    // share it. The object names carry the index in that list, such as shape-0 for the rectangle.
    const auto segments = [this, &shows](QWidget* parent, const QString& name, const auto& cases, auto field) {
        auto* strip = new QWidget(parent);
        auto* line = new QHBoxLayout(strip);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        // The group is exclusive and belongs to the strip, so it goes away with it on the next
        // build.
        auto* group = new QButtonGroup(strip);
        std::vector<QPushButton*> buttons;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const auto each = cases[i];
            auto* button = new QPushButton(RecordingMaskChoices::label(each), strip);
            button->setObjectName(QStringLiteral("%1-%2").arg(name).arg(i));
            button->setCheckable(true);
            group->addButton(button);
            line->addWidget(button, 1);
            connect(button, &QPushButton::clicked, this, [this, each, field] { change(false, [&](RecordingMask& m) { m.*field = each; }); });
            buttons.push_back(button);
        }
        shows.push_back([buttons, cases, field](const RecordingMask& m) {
            // Checking the button of the current case makes the group uncheck the former one.
            for (std::size_t i = 0; i < buttons.size(); ++i)
                buttons[i]->setChecked(cases[i] == m.*field);
        });
        return strip;
    };
    shape->layout()->addWidget(segments(shape, QStringLiteral("shape"), RecordingMaskChoices::shapes, &RecordingMask::shape));
    // An ellipse has no corners to round, which is one reason a change of shape needs a rebuild.
    if (mask.shape == RecordingMaskShape::rectangle)
        slider(shape, QStringLiteral("radius"), tr("Corner radius"), 0, 50, &RecordingMask::radius, points);
    slider(shape, QStringLiteral("feather"), tr("Soft edges"), 0, 50, &RecordingMask::feather, points);
    shape->layout()->addWidget(help(QStringLiteral("feather"),
                                    mask.kind == RecordingMaskKind::spotlight
                                        ? tr("The edges soften outside the shape: what is inside stays clear.")
                                        : tr("The edges soften outside the shape: what is inside stays hidden."),
                                    shape));
    shape->layout()->addWidget(
        help(QStringLiteral("place"), tr("Drag the mask on the preview to move it, its corners to resize it."), shape));
    bodyColumn_->addWidget(shape);

    // Motion.
    QWidget* motion = SidebarParts::section(tr("Motion"), body_);
    auto* moves = new QCheckBox(tr("The mask moves"), motion);
    moves->setObjectName(QStringLiteral("moves"));
    SidebarParts::smallControl(moves);
    // Set here and not through `shows`: the first key point added or the last one removed changes
    // the compared key count, so the box is built again with the right state. setChecked does not
    // send clicked, so this makes no edit.
    moves->setChecked(!mask.keys.empty());
    connect(moves, &QCheckBox::clicked, this, [this](bool on) { ops::setMaskMoves(model_, mask_, on); });
    motion->layout()->addWidget(moves);
    if (!mask.keys.empty()) {
        motion->layout()->addWidget(help(QStringLiteral("moving"),
                                         tr("Move the playhead, then move or resize the mask on the preview: a key point "
                                            "is added there, and the mask goes from one key point to the next."),
                                         motion));
        // The row keeps its count right by itself, which matters from the third key point on, when
        // the panel is no longer rebuilt.
        auto* keys = new RecordingMaskKeyRow(model_, mask_, motion);
        keys->setObjectName(QStringLiteral("keyRow"));
        motion->layout()->addWidget(keys);
        QWidget* between = SidebarParts::labelled(
            tr("Between key points"), segments(motion, QStringLiteral("motion"), RecordingMaskChoices::motions, &RecordingMask::motion),
            motion);
        between->setEnabled(mask.keys.size() >= 2);
        motion->layout()->addWidget(between);
    } else {
        motion->layout()->addWidget(help(QStringLiteral("still"),
                                         tr("The mask stays in the same place for its whole time. Turn this on to follow "
                                            "something that moves: each move or resize on the preview then adds a key "
                                            "point at the playhead."),
                                         motion));
    }
    bodyColumn_->addWidget(motion);

    auto* remove = new QPushButton(tr("Delete this mask"), body_);
    remove->setObjectName(QStringLiteral("delete"));
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 53, 69)));
    // With the mask gone, follow() finds none and hides the panel.
    connect(remove, &QPushButton::clicked, this, [this] { ops::deleteMask(model_, mask_); });
    bodyColumn_->addWidget(remove, 0, Qt::AlignLeft);
    bodyColumn_->addStretch(1);
    // Has to be replaced in each build, because the former function points at widgets already on
    // their way to deletion. The list is copied, since `shows` ends with this call.
    show_ = [shows](const RecordingMask& m) {
        for (const auto& show : shows)
            show(m);
    };
}
