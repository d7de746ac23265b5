#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/zoom/recording_zoom_track.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;

// The context menu of one zoom bar: the mode (not without the pointer's own track), the
// easing, delete; each one undo step. A zoom that is gone gives no items.
namespace RecordingZoomMenu {
void fill(QMenu& menu, RecordingEditorModel& model, const QUuid& zoom);
} // namespace RecordingZoomMenu

// The popover of one zoom, 300 points wide: its amount (a drag one undo step), what it zooms
// on, a note, one point for all zooms, the easing and delete. It reads its zoom afresh after
// every change of the model and shows nothing once the zoom is gone.
class RecordingZoomEditor final : public QWidget {
    Q_OBJECT

public:
    RecordingZoomEditor(RecordingEditorModel& model, const QUuid& zoom, QWidget* parent = nullptr);

    // The slider's value for an amount, and back to the amount stored: one decimal.
    static int sliderValue(double amount);
    static double amountOf(int value);

    QSlider* slider() const { return slider_; }
    QLabel* amountLabel() const { return amountText_; }
    QRadioButton* modeButton(RecordingZoom::Mode mode) const;
    QLabel* note() const { return note_; }
    QPushButton* pointForAll() const { return forAll_; }
    QCheckBox* smooth() const { return smooth_; }
    QPushButton* deleteButton() const { return delete_; }
    // The zoom shown, none once it is gone.
    std::optional<RecordingZoom> zoom() const;

private:
    void follow();
    void slide(int value);

    RecordingEditorModel& model_;
    QUuid id_;
    QWidget* body_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* amountText_ = nullptr;
    QRadioButton* follow_ = nullptr;
    QRadioButton* fixed_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* forAll_ = nullptr;
    QCheckBox* smooth_ = nullptr;
    QPushButton* delete_ = nullptr;
    bool showing_ = false;
};
