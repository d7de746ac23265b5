#pragma once

#include "editor/recording_camera_style.h"
#include "editor/recording_editor_model.h"

#include <QScrollArea>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class RecordingColourWell;
class RecordingSliderRow;

// The camera tab of the editor's sidebar: whether the camera is shown (with a note when it
// shows only in scenes), then, enabled while the camera shows somewhere, its position tiles,
// size, shape tiles with the rounded square's corner radius, shadow, border with its width and
// colour, mirror, background effect and shrinking during zooms. Every control shows the model's
// stored style and changes it through the model: toggles, tiles and the effect one undo step
// each, position tiles through `placeCamera`, sliders live while dragged and one step when let
// go, the colour well live until the next step. Stored values are shown as they are, outside
// the sliders' ranges too. Main thread.
class RecordingCameraPanel final : public QScrollArea {
    Q_OBJECT

public:
    explicit RecordingCameraPanel(RecordingEditorModel& model, QWidget* parent = nullptr);

    // "20 %" for 0.2 and "3 pt" for 3, in the user's locale.
    static QString percent(double value);
    static QString points(double value);

    // The controls, by their object names (tests): "showCamera", "sceneNote", "sections", the
    // tiles "position-<raw>" and "shape-<raw>", "cornerRow", "border", "borderRows" with the well
    // "borderColour", "mirror", "effect", "shrink", and the sliders "slider-<field>" with their
    // texts "value-<field>" for size, corner, shadow and borderWidth.

private:
    struct Slider {
        RecordingSliderRow* row = nullptr;
        double RecordingCameraStyle::* field = nullptr;
        QString (*format)(double) = nullptr;
    };

    void refresh();
    QWidget* slider(const QString& name, double low, double high, double RecordingCameraStyle::* field,
                    QString (*format)(double), QWidget* parent);
    QCheckBox* toggle(const QString& name, const QString& text, bool RecordingCameraStyle::* field, QWidget* parent);

    RecordingEditorModel& model_;
    bool refreshing_ = false;
    QCheckBox* shown_ = nullptr;
    QLabel* note_ = nullptr;
    QWidget* sections_ = nullptr;
    std::vector<std::pair<RecordingCameraStyle::Position, QToolButton*>> positions_;
    std::vector<std::pair<RecordingCameraShape, QToolButton*>> shapes_;
    QWidget* cornerRow_ = nullptr;
    QWidget* borderRows_ = nullptr;
    RecordingColourWell* borderColour_ = nullptr;
    QComboBox* effect_ = nullptr;
    std::vector<std::pair<bool RecordingCameraStyle::*, QCheckBox*>> toggles_;
    std::vector<Slider> sliders_;
};
