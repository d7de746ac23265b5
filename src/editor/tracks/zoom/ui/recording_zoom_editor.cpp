/*
 * Offers one zoom's settings in two forms, a context menu and a popover panel. Both know the zoom
 * only by its id and look it up in the model when they need its values. Controls write through the
 * zoom operations, and the panel refills itself in `follow` whenever the model reports a changed
 * state. Because refilling also sets the controls, a flag and a signal blocker keep those writes
 * from coming back as edits.
 */
#include "editor/tracks/zoom/ui/recording_zoom_editor.h"

#include "brand/sidebar_parts.h"
#include "brand/text_styles.h"
#include "editor/tracks/zoom/recording_zoom_operations.h"
#include "editor/tracks/zoom/ui/recording_zoom_track_view.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

namespace Ops = RecordingZoomOperations;
using Mode = RecordingZoom::Mode;

// Returns a copy, which stays valid when the model's list changes; none once the zoom is deleted.
// The loop may run over a member of the returned track because the range binding extends that
// temporary's life.
std::optional<RecordingZoom> zoomOf(const RecordingEditorModel& model, const QUuid& id)
{
    for (const RecordingZoom& zoom : Ops::track(model).zooms)
        if (zoom.id == id)
            return zoom;
    return std::nullopt;
}

// The list with the zoom `id` changed by `change`; none when that changes nothing.
std::optional<RecordingZooms> changedZoom(const RecordingZooms& zooms, const QUuid& id,
                                          const std::function<void(RecordingZoom&)>& change)
{
    RecordingZooms next = zooms;
    for (RecordingZoom& zoom : next)
        if (zoom.id == id) {
            change(zoom);
            break;
        }
    // Comparing whole lists also covers an unknown id: nothing was changed, so there is no edit.
    if (next == zooms)
        return std::nullopt;
    return next;
}

void setSmooth(RecordingEditorModel& model, const QUuid& id, bool on)
{
    Ops::changeZooms(model, false, [&](const RecordingZooms& zooms) {
        return changedZoom(zooms, id, [on](RecordingZoom& zoom) { zoom.smooth = on; });
    });
}

} // namespace

// Leaves the menu empty when the zoom no longer exists. The actions keep a reference to the model,
// which has to outlive the menu, and a copy of the id, since the caller's may be gone when an
// action is chosen.
void RecordingZoomMenu::fill(QMenu& menu, RecordingEditorModel& model, const QUuid& id)
{
    const std::optional<RecordingZoom> zoom = zoomOf(model, id);
    if (!zoom)
        return;
    menu.addSection(QCoreApplication::translate("RecordingZoomMenu", "Mode"));
    auto* modes = new QActionGroup(&menu);
    for (const Mode mode : RecordingZoomModes::all) {
        QAction* choice = menu.addAction(RecordingZoomModes::label(mode));
        choice->setCheckable(true);
        choice->setChecked(zoom->mode == mode);
        // Without a pointer track the mode is shown but can't be changed.
        choice->setEnabled(model.hasPointerTrack());
        modes->addAction(choice);
        QObject::connect(choice, &QAction::triggered, &menu, [&model, id, mode] { Ops::setZoomMode(model, id, mode); });
    }
    QAction* smooth = menu.addAction(QCoreApplication::translate("RecordingZoomMenu", "Smooth zoom in and out"));
    smooth->setCheckable(true);
    // Set before `toggled` is connected, so showing the present state doesn't count as an edit.
    smooth->setChecked(zoom->smooth);
    QObject::connect(smooth, &QAction::toggled, &menu, [&model, id](bool on) { setSmooth(model, id, on); });
    menu.addSeparator();
    QObject::connect(menu.addAction(QCoreApplication::translate("RecordingZoomMenu", "Delete")), &QAction::triggered, &menu,
                     [&model, id] { Ops::deleteZoom(model, id); });
}

// The slider counts hundredths, 110 to 400. Rounding matters: 2.3 × 100 is slightly below 230 as a
// double and would be cut to 229.
int RecordingZoomEditor::sliderValue(double amount)
{
    return int(std::lround(std::clamp(amount, 1.1, 4.0) * 100));
}

// Goes from hundredths to the nearest tenth, so the handle moves more finely than the amount: 237
// gives 2.4. The two functions are therefore not exact inverses.
double RecordingZoomEditor::amountOf(int value)
{
    return std::round(double(value) / 10) / 10;
}

RecordingZoomEditor::RecordingZoomEditor(RecordingEditorModel& model, const QUuid& zoom, QWidget* parent)
    : QWidget(parent), model_(model), id_(zoom)
{
    setFixedWidth(300);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Everything visible sits in this inner widget, so `follow` can hide the contents at once when
    // the zoom is gone.
    body_ = new QWidget(this);
    outer->addWidget(body_);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* title = new QLabel(tr("Zoom"), body_);
    title->setFont(TextStyles::font(TextStyle::headline, title->font()));
    column->addWidget(title);

    auto* amountRow = new QHBoxLayout();
    amountRow->setSpacing(8);
    amountRow->addWidget(new QLabel(tr("Amount"), body_));
    slider_ = new QSlider(Qt::Horizontal, body_);
    // Set before the slider's signals are connected: a new slider stands at 0, and the range moves
    // it to 110, which `slide` would take for an edit.
    slider_->setRange(sliderValue(1.1), sliderValue(4));
    slider_->setAccessibleName(tr("Amount"));
    amountRow->addWidget(slider_, 1);
    amountText_ = new QLabel(body_);
    amountText_->setFixedWidth(38);
    amountText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits of equal width.
    amountText_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    amountRow->addWidget(amountText_);
    column->addLayout(amountRow);
    connect(slider_, &QSlider::valueChanged, this, &RecordingZoomEditor::slide);
    // Closes the live change that `slide` keeps open during a drag, making the whole drag one undo
    // step.
    connect(slider_, &QSlider::sliderReleased, this, [this] { model_.endChange(); });

    auto* modes = new QWidget(body_);
    modes->setAccessibleName(tr("Zoom on"));
    auto* modeColumn = new QVBoxLayout(modes);
    modeColumn->setContentsMargins(0, 0, 0, 0);
    modeColumn->setSpacing(4);
    auto* group = new QButtonGroup(modes);
    follow_ = new QRadioButton(RecordingZoomModes::label(Mode::followPointer), modes);
    fixed_ = new QRadioButton(RecordingZoomModes::label(Mode::fixedPoint), modes);
    group->addButton(follow_);
    group->addButton(fixed_);
    modeColumn->addWidget(follow_);
    modeColumn->addWidget(fixed_);
    column->addWidget(modes);
    for (QRadioButton* button : {follow_, fixed_})
        connect(button, &QRadioButton::clicked, this, [this, button] {
            if (!showing_)
                Ops::setZoomMode(model_, id_, button == follow_ ? Mode::followPointer : Mode::fixedPoint);
        });

    note_ = SidebarParts::caption(QString(), body_);
    column->addWidget(note_);

    forAll_ = new QPushButton(tr("Use this point for all zooms"), body_);
    connect(forAll_, &QPushButton::clicked, this, [this] {
        Ops::changeZooms(model_, false,
                         [this](const RecordingZooms& zooms) { return RecordingZoomEdits::usePointForAll(zooms, id_); });
    });
    column->addWidget(forAll_, 0, Qt::AlignLeft);

    smooth_ = new QCheckBox(tr("Smooth zoom in and out"), body_);
    // `toggled` is also emitted by setChecked. Without the flag, `follow` showing another value,
    // for example after an undo, would write it back as a new edit.
    connect(smooth_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            setSmooth(model_, id_, on);
    });
    column->addWidget(smooth_);

    auto* divider = new QFrame(body_);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    delete_ = new QPushButton(tr("Delete this zoom"), body_);
    QPalette destructive = delete_->palette();
    destructive.setColor(QPalette::ButtonText, QColor(0xd7, 0x3a, 0x49));
    delete_->setPalette(destructive);
    connect(delete_, &QPushButton::clicked, this, [this] {
        Ops::changeZooms(model_, false, [this](const RecordingZooms& zooms) { return RecordingZoomEdits::remove(zooms, id_); });
    });
    column->addWidget(delete_, 0, Qt::AlignLeft);

    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingZoomEditor::follow);
    // The first fill; the signal reports only later changes.
    follow();
}

QRadioButton* RecordingZoomEditor::modeButton(RecordingZoom::Mode mode) const
{
    return mode == Mode::followPointer ? follow_ : fixed_;
}

std::optional<RecordingZoom> RecordingZoomEditor::zoom() const
{
    return zoomOf(model_, id_);
}

// Brings the controls in line with the model. It also runs in the middle of a drag if a live
// change is reported, so it must neither start an edit nor disturb the handle.
void RecordingZoomEditor::follow()
{
    const std::optional<RecordingZoom> shown = zoom();
    body_->setVisible(shown.has_value());
    if (!shown)
        return;
    // Raised after the early return above, so leaving there can't strand it. A return added
    // further down would have to lower it, or the mode buttons and the checkbox would stop
    // responding.
    showing_ = true;
    const double amount = std::round(shown->amount * 10) / 10;
    // While the handle is held it stays under the hand: a drag at 237 stores 2.4, and writing that
    // back would make it jump to 240.
    if (!slider_->isSliderDown()) {
        // The slider needs its own blocker, as `slide` doesn't look at `showing_`.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(sliderValue(shown->amount));
    }
    amountText_->setText(RecordingZoomTrackView::amountText(amount));
    const bool pointer = model_.hasPointerTrack();
    follow_->setChecked(shown->mode == Mode::followPointer);
    fixed_->setChecked(shown->mode == Mode::fixedPoint);
    follow_->setEnabled(pointer);
    fixed_->setEnabled(pointer);
    const bool fixed = shown->mode == Mode::fixedPoint;
    // The missing pointer track takes precedence over the hint about dragging. A pointer-following
    // zoom with a pointer track matches neither branch; the old text stays but the note is hidden.
    if (!pointer)
        note_->setText(tr("Following the pointer needs it on its own track: an Editor recording with “Keep the "
                          "pointer separate for editing” on."));
    else if (fixed)
        note_->setText(tr("Drag the frame on the preview to choose what it shows."));
    note_->setVisible(!pointer || fixed);
    forAll_->setVisible(fixed);
    // With a single zoom there is no other to take over the point.
    forAll_->setEnabled(Ops::track(model_).zooms.size() >= 2);
    smooth_->setChecked(shown->smooth);
    showing_ = false;
}

void RecordingZoomEditor::slide(int value)
{
    const double amount = amountOf(value);
    amountText_->setText(RecordingZoomTrackView::amountText(amount));
    // Live, so the steps of a drag belong to one change until `endChange`. Positions that round to
    // the stored tenth give no new list and change nothing.
    Ops::changeZooms(model_, true, [&](const RecordingZooms& zooms) {
        return changedZoom(zooms, id_, [amount](RecordingZoom& zoom) { zoom.amount = amount; });
    });
    // A step of the keyboard is a change of its own.
    if (!slider_->isSliderDown())
        model_.endChange();
}
