#pragma once

#include "editor/recording_editor_model.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;
class QVBoxLayout;
class RecordingColourPalette;
class RecordingColourWell;
class RecordingFontPicker;

// The key overlay's inspector in the sidebar: the selected segment, how the segments are made,
// and the caps' look. It shows what the model holds each time the model changes; every control
// goes through the editor's key operations (sliders live while dragged, one undo step each).
class RecordingKeysPanel : public QWidget {
    Q_OBJECT
public:
    explicit RecordingKeysPanel(RecordingEditorModel& model, QWidget* parent = nullptr);

    // Controls found by their object names (tests, accessibility): the font menu "font", the
    // letters' swatches "colour-<n>", the wells "well-colour" and "well-backgroundColour".

private:
    struct Slider {
        QSlider* slider = nullptr;
        QLabel* value = nullptr;
        double low = 0;
        double high = 1;
    };
    Slider slider(QVBoxLayout* into, const QString& title, double low, double high,
                  const std::function<void(double, bool live)>& changed);
    QWidget* colourRow(const QString& name, QWidget* parent, RecordingColourWell** well,
                       const std::function<void(const RecordingColour&)>& picked);
    // The sixteen preset swatches over the colour row.
    QWidget* letterPalette(QWidget* parent, const std::function<void(const RecordingColour&, bool live)>& chosen);
    void refresh();

    RecordingEditorModel& model_;
    QWidget* selectedSection_ = nullptr;
    QLabel* selectedCaps_ = nullptr;
    QRadioButton* shortcuts_ = nullptr;
    QRadioButton* all_ = nullptr;
    QLabel* modeLine_ = nullptr;
    Slider grouping_;
    QPushButton* make_ = nullptr;
    QPushButton* makeAgain_ = nullptr;
    QLabel* editedNote_ = nullptr;
    QLabel* noKeys_ = nullptr;
    QWidget* lookSections_ = nullptr;
    RecordingFontPicker* font_ = nullptr;
    Slider size_;
    RecordingColourPalette* palette_ = nullptr;
    RecordingColourWell* lettersWell_ = nullptr;
    RecordingColourWell* capsWell_ = nullptr;
    Slider opacity_;
    Slider fade_;
    Slider stay_;
    QToolButton* places_[6] = {};
    QCheckBox* modifierSymbols_ = nullptr;
    QCheckBox* specialSymbols_ = nullptr;
    QLabel* example_ = nullptr;
};
