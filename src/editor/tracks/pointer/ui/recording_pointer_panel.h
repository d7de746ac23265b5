#pragma once

#include "editor/recording_editor_model.h"
#include "editor/recording_pointer_style.h"

#include <QScrollArea>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class RecordingColourWell;
class RecordingSliderRow;

// The pointer tab of the editor's sidebar: whether the recorded pointer is shown at all, then
// its style: the picture drawn, its size, the smoothing of its motion (with the custom spring's
// three sliders), the click effect and its colour, the tilt while moving, hiding when still and
// motion blur. Every control shows the model's stored style and changes it through the model's
// pointer edit: buttons, pickers and toggles one undo step each, sliders live while dragged and
// one step when let go, the colour well live until the next step. Main thread.
class RecordingPointerPanel final : public QScrollArea {
    Q_OBJECT

public:
    explicit RecordingPointerPanel(RecordingEditorModel& model, QWidget* parent = nullptr);

    // "125 %" for 1.25, in the user's locale.
    static QString percent(double value);
    // "2.5 s" for 2.5, at most one decimal, in the user's locale.
    static QString seconds(double value);
    // The help text of a smoothing.
    static QString smoothingHelp(RecordingPointerStyle::Smoothing smoothing);

    // The controls, by their object names (tests, accessibility): "showPointer", "sections",
    // the shape buttons "shape-<raw shape>", "smoothing", "smoothingHelp", the effect buttons
    // "effect-<raw effect>", "colourRow" with its well "clickColour", "hideWhenStill",
    // "motionBlur", the rows "customSliders" and "afterRow", and the sliders "slider-<field>"
    // with their value texts "value-<field>" for size, stiffness, damping, weight, tilt and
    // stillDelay.

private:
    struct Slider {
        RecordingSliderRow* row = nullptr;
        double low = 0;
        double high = 1;
        double RecordingPointerStyle::* field = nullptr;
        std::function<QString(double)> format;
    };

    void refresh();
    QWidget* group(const QString& title, QWidget* parent);
    QWidget* labelled(const QString& title, QWidget* content, QWidget* parent);
    QWidget* slider(const QString& name, double low, double high, double step,
                    double RecordingPointerStyle::* field, std::function<QString(double)> format,
                    QWidget* parent);
    QToolButton* shapeButton(RecordingPointerStyle::Shape shape, QWidget* parent);

    RecordingEditorModel& model_;
    bool refreshing_ = false;
    QCheckBox* show_ = nullptr;
    QWidget* sections_ = nullptr;
    std::vector<std::pair<RecordingPointerStyle::Shape, QToolButton*>> shapes_;
    QComboBox* smoothing_ = nullptr;
    QWidget* custom_ = nullptr;
    QLabel* help_ = nullptr;
    std::vector<std::pair<RecordingPointerStyle::ClickEffect, QToolButton*>> effects_;
    QWidget* colourRow_ = nullptr;
    RecordingColourWell* colourWell_ = nullptr;
    QCheckBox* hideWhenStill_ = nullptr;
    QWidget* afterRow_ = nullptr;
    QCheckBox* motionBlur_ = nullptr;
    std::vector<Slider> sliders_;
};
