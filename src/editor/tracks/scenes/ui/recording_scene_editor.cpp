/*
 * Builds the popover content that edits a single scene, which it knows only by id and looks up in
 * the model each time. A click passes the new value to the scene operations and then calls
 * follow(), which reads the scene back and sets the checks, captions and visibility from it. The
 * model's stateChanged signal leads to the same follow(), so changes made elsewhere show up here
 * too. The buttons therefore mirror the model and hold no choice of their own.
 */
#include "editor/tracks/scenes/ui/recording_scene_editor.h"

#include "brand/brand.h"
#include "brand/brand_divider.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "brand/text_styles.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/scenes/recording_scene_operations.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

namespace ops = RecordingSceneOperations;

// Returns a copy because the track is parsed for this call and gone after it. The loop may run
// over the temporary's scenes directly: binding a member of the temporary keeps the whole track
// alive until the loop ends.
std::optional<RecordingSceneSegment> sceneOf(const RecordingEditorModel& model, const QUuid& id)
{
    for (const RecordingSceneSegment& scene : ops::track(model).scenes)
        if (scene.id == id)
            return scene;
    return std::nullopt;
}

} // namespace

RecordingSceneLayoutButton::RecordingSceneLayoutButton(RecordingSceneLayout layout, QWidget* parent)
    : QAbstractButton(parent), layout_(layout)
{
    // Checkable, but in no button group: follow() checks the chosen tile and unchecks the others.
    setCheckable(true);
    setText(RecordingSceneLayouts::label(layout));
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The symbol, 3 apart, the label, 4 above and below: at least 44 high.
    const QFont label = SidebarParts::tileLabelFont(font(), text(), 1e6, 0.7);
    // With a label 13 high the sum is 39 and the tile gets 44; a label 20 high gives 46. Set once
    // here, so a later change of font does not alter the height.
    setFixedHeight(std::max(44, int(std::ceil(4 + 15 + 3 + QFontMetricsF(label).height() + 4))));
}

QSize RecordingSceneLayoutButton::sizeHint() const
{
    return {110, height()};
}

// The small minimum lets the grid narrow its two columns to fit the popover: 300 less two margins
// of 16 leaves 268, so with the gap of 6 a tile has at most 131.
QSize RecordingSceneLayoutButton::minimumSizeHint() const
{
    return {10, height()};
}

void RecordingSceneLayoutButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    SidebarParts::paintTileFace(painter, rect(), isChecked(), ink);
    // The symbol 15 points high, 3 above the label, the pair centred in the tile.
    const QFont label = SidebarParts::tileLabelFont(font(), text(), width() - 8, 0.7);
    const double labelHeight = QFontMetricsF(label).height();
    // In a tile 44 high with a label 13 high the pair takes 31 and starts at 6.5; the label
    // follows 18 lower, at 24.5.
    const double top = (height() - (15 + 3 + labelHeight)) / 2;
    Symbols::paint(painter, QRectF((width() - 15) / 2.0, top, 15, 15), RecordingSceneLayouts::symbol(layout_), ink);
    painter.setFont(label);
    painter.setPen(ink);
    painter.drawText(QRectF(4, top + 18, width() - 8, labelHeight), Qt::AlignCenter, text());
}

RecordingSceneEditor::RecordingSceneEditor(RecordingEditorModel& model, const QUuid& scene, QWidget* parent)
    : QWidget(parent), model_(model), scene_(scene)
{
    setFixedWidth(300);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* title = new QLabel(tr("Scene"), this);
    title->setFont(TextStyles::font(TextStyle::headline, title->font()));
    column->addWidget(title);

    QWidget* layoutSection = SidebarParts::section(tr("Layout"), this);
    layoutSection->layout()->setSpacing(6);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    // The position in RecordingSceneLayouts::all is also the index in layouts_, so both need the
    // same length. Two tiles go in a row: index 2, the camera alone, lands in row 1, column 0.
    for (std::size_t i = 0; i < layouts_.size(); ++i) {
        const RecordingSceneLayout layout = RecordingSceneLayouts::all[i];
        layouts_[i] = new RecordingSceneLayoutButton(layout, layoutSection);
        grid->addWidget(layouts_[i], int(i / 2), int(i % 2));
        connect(layouts_[i], &QAbstractButton::clicked, this, [this, layout] {
            ops::setLayout(model_, scene_, layout);
            // Needed even when nothing changes: a click on the chosen tile unchecks it, the
            // operation commits nothing, and this call checks it again.
            follow();
        });
    }
    // The cast holds only while SidebarParts::section lays out its widget with a QVBoxLayout.
    static_cast<QVBoxLayout*>(layoutSection->layout())->addLayout(grid);
    layoutCaption_ = SidebarParts::caption(QString(), layoutSection);
    layoutSection->layout()->addWidget(layoutCaption_);
    column->addWidget(layoutSection);

    QWidget* transitionSection = SidebarParts::section(tr("Transition"), this);
    transitionSection->layout()->setSpacing(6);
    auto* picker = new QHBoxLayout;
    picker->setSpacing(0);
    // Button groups are exclusive by default, so checking one of the two unchecks the other.
    auto* group = new QButtonGroup(this);
    for (std::size_t i = 0; i < transitions_.size(); ++i) {
        const RecordingSceneSegment::Transition transition = RecordingSceneSegment::transitions[i];
        transitions_[i] = new QPushButton(RecordingSceneSegment::label(transition), transitionSection);
        transitions_[i]->setCheckable(true);
        group->addButton(transitions_[i]);
        picker->addWidget(transitions_[i], 1);
        connect(transitions_[i], &QPushButton::clicked, this, [this, transition] {
            ops::setTransition(model_, scene_, transition);
            follow();
        });
    }
    static_cast<QVBoxLayout*>(transitionSection->layout())->addLayout(picker);
    transitionCaption_ = SidebarParts::caption(QString(), transitionSection);
    transitionSection->layout()->addWidget(transitionCaption_);
    column->addWidget(transitionSection);

    column->addWidget(Brand::divider(this));
    delete_ = new QPushButton(tr("Delete this scene"), this);
    QPalette destructive = delete_->palette();
    destructive.setColor(QPalette::ButtonText, QColor(220, 53, 69));
    delete_->setPalette(destructive);
    connect(delete_, &QPushButton::clicked, this, [this] { ops::deleteScene(model_, scene_); });
    column->addWidget(delete_, 0, Qt::AlignLeft);

    // The captions wrap at the popover's inner width, so the popover is as high as they need.
    for (QLabel* wrapped : {layoutCaption_, transitionCaption_})
        wrapped->setFixedWidth(300 - 2 * 16);
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingSceneEditor::follow);
    // Has to come after the building: follow() uses the buttons and both captions, which are null
    // until then.
    follow();
}

QString RecordingSceneEditor::caption(RecordingSceneLayout layout)
{
    switch (layout) {
    case RecordingSceneLayout::screenAndCamera:
        break;
    case RecordingSceneLayout::screenOnly:
        return tr("The screen alone, without the camera.");
    case RecordingSceneLayout::cameraOnly:
        return tr("The camera fills the frame, inside the canvas's padding.");
    case RecordingSceneLayout::sideBySide:
        return tr("The screen and the camera next to each other (one above the other in a vertical format), the "
                  "camera on its bubble's side.");
    }
    return tr("The screen with the camera's bubble, as the Camera tab sets it.");
}

// The 0.3 s is plain text and has to be edited by hand if the length of the glide changes.
QString RecordingSceneEditor::caption(RecordingSceneSegment::Transition transition)
{
    return transition == RecordingSceneSegment::Transition::cut
               ? tr("The layout changes at once, coming in and going back.")
               : tr("The pictures glide to their new places in 0.3 s, coming in and going back.");
}

// The layout must be listed in all, since the position found there is used as the index into
// layouts_.
RecordingSceneLayoutButton* RecordingSceneEditor::layoutButton(RecordingSceneLayout layout) const
{
    return layouts_[std::size_t(std::find(RecordingSceneLayouts::all.begin(), RecordingSceneLayouts::all.end(), layout) -
                                RecordingSceneLayouts::all.begin())];
}

// The indexes repeat the order of RecordingSceneSegment::transitions, cut first.
QPushButton* RecordingSceneEditor::transitionButton(RecordingSceneSegment::Transition transition) const
{
    return transitions_[transition == RecordingSceneSegment::Transition::cut ? 0 : 1];
}

bool RecordingSceneEditor::showing() const
{
    return showing_;
}

void RecordingSceneEditor::follow()
{
    const std::optional<RecordingSceneSegment> scene = sceneOf(model_, scene_);
    // Without its scene the editor is empty.
    showing_ = scene.has_value();
    // Direct children are enough, because hiding a section hides what is in it. The layout and the
    // button group are not widgets and are not found.
    for (QWidget* part : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        part->setVisible(showing_);
    if (!scene)
        return;
    // setChecked does not emit clicked, so bringing the buttons in line does not send the value
    // back to the model.
    for (RecordingSceneLayoutButton* button : layouts_)
        button->setChecked(button->layout() == scene->layout);
    transitionButton(scene->transition)->setChecked(true);
    layoutCaption_->setText(caption(scene->layout));
    transitionCaption_->setText(caption(scene->transition));
}
