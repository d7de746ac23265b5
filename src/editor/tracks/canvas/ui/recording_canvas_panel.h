#pragma once

#include "editor/recording_canvas.h"
#include "editor/recording_editor_model.h"

#include <QScrollArea>

#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class QVBoxLayout;
class RecordingCentredSlider;

// The canvas tab of the editor's sidebar: the backdrop behind the recording with its colours,
// gradients and pictures, the decorative frame with its look and words, the colour look with its fine controls, then the
// padding, corners, shadow, border and motion blur. Every
// control shows the model's canvas and changes it through the model's canvas edit: buttons,
// swatches, pickers, toggles and the hex field as one undo step each, sliders live while
// dragged and one step when let go, colour wells live until the next step. A picture dropped
// on the panel becomes the backdrop. Main thread.
class RecordingCanvasPanel final : public QScrollArea {
    Q_OBJECT

public:
    explicit RecordingCanvasPanel(RecordingEditorModel& model, QWidget* parent = nullptr);

    // "60 %" for 0.6, in the user's locale.
    static QString percent(double value);
    // "12 pt" for 12, in the user's locale.
    static QString points(double value);
    // "315°": whole degrees, halves away from zero, plain digits.
    static QString degrees(double value);

    // The sixteen colours of the backdrop's swatches.
    static const std::vector<RecordingColour>& colourPresets();

    // "+25" for 0.25, "−50" (the minus sign) for −0.5, "0" for 0: whole hundredths, halves away
    // from zero, in the user's locale.
    static QString signedText(double value);
    // A colour look's name as its tile shows it.
    static QString lookLabel(RecordingColourLook::Kind kind);
    // A frame kind's name as the tiles show it.
    static QString frameLabel(RecordingFrameStyle::Kind kind);

    QString hexText() const;
    bool advancedShadow() const { return advancedShadow_; }
    bool fineControls() const { return fineControls_; }
    bool dropping() const { return dropping_; }

    // The panel's controls, found by their object names (tests, accessibility).
    // Tiles: "background-<raw kind>"; swatches: "colour-<n>", "gradient-<n>"; sliders:
    // "slider-<field>" with the value text "value-<field>"; "hex", "corners-<raw style>", "border",
    // "advanced", "chooseImage", "wallpaperAgain", the frame's tiles "frame-<raw kind>", its looks
    // "frameLook-light" and "frameLook-dark", its words "title" and "address", the look tiles "look-<n>" (from 0), "fine",
    // "lookReset", "pointerToo", the wells "colourWell", "fromWell", "toWell",
    // "borderWell" and the option boxes "options-<raw kind>", "frameOptions", "borderOptions".

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Slider {
        QSlider* slider = nullptr;
        QLabel* text = nullptr;
        double low = 0;
        double high = 1;
        std::function<double(const RecordingCanvas&)> read;
        std::function<QString(double)> format;
    };
    struct Centred {
        RecordingCentredSlider* slider = nullptr;
        QLabel* text = nullptr;
        double RecordingColourLook::* field = nullptr;
    };
    struct Well {
        QToolButton* button = nullptr;
        std::function<RecordingColour(const RecordingCanvas&)> read;
    };

    QWidget* section(const QString& title, QWidget* parent);
    QWidget* sliderRow(const QString& name, double low, double high,
                       std::function<double(const RecordingCanvas&)> read,
                       std::function<void(RecordingCanvas&, double)> write, std::function<QString(double)> format,
                       QWidget* parent);
    // A centred slider of a signed adjustment of the colour look, with its value text; `label`
    // is its name for assistive tools.
    QWidget* centredRow(const QString& name, const QString& label, double RecordingColourLook::* field,
                        QWidget* parent);
    QWidget* fieldRow(const QString& name, double low, double high, double RecordingCanvas::* field,
                      std::function<QString(double)> format, QWidget* parent);
    QWidget* labelled(const QString& label, QWidget* content, QWidget* parent);
    QToolButton* colourWell(const QString& name, const QString& label, RecordingColour RecordingCanvas::* field,
                            QWidget* parent);
    QToolButton* gradientWell(const QString& name, const QString& label, bool from, QWidget* parent);
    void addWell(QToolButton* button, std::function<RecordingColour(const RecordingCanvas&)> read,
                 std::function<void(RecordingCanvas&, const RecordingColour&)> write);
    QWidget* buildBackground(QWidget* parent);
    QWidget* buildFrame(QWidget* parent);
    QWidget* buildLook(QWidget* parent);
    void buildShape(QWidget* body, QVBoxLayout* column);
    void submitHex();
    void refresh();

    RecordingEditorModel& model_;
    bool advancedShadow_ = false;
    bool fineControls_ = false;
    bool dropping_ = false;
    bool refreshing_ = false;
    std::optional<RecordingColour> hexColour_;

    std::vector<std::pair<RecordingCanvas::Background, QToolButton*>> tiles_;
    std::vector<std::pair<RecordingCanvas::Background, QWidget*>> options_;
    std::vector<QToolButton*> colourSwatches_;
    std::vector<QToolButton*> gradientSwatches_;
    std::vector<Slider> sliders_;
    std::vector<Centred> centred_;
    std::vector<Well> wells_;
    QLineEdit* hex_ = nullptr;
    std::vector<std::pair<RecordingCanvas::Corners, QToolButton*>> corners_;
    std::vector<std::pair<RecordingFrameStyle::Kind, QToolButton*>> frameTiles_;
    std::vector<std::pair<RecordingFrameStyle::Look, QToolButton*>> frameLooks_;
    QWidget* frameOptions_ = nullptr;
    std::vector<std::pair<RecordingColourLook::Kind, QToolButton*>> lookTiles_;
    QToolButton* fine_ = nullptr;
    QWidget* fineBox_ = nullptr;
    QPushButton* lookReset_ = nullptr;
    QCheckBox* pointerToo_ = nullptr;
    QWidget* titleBlock_ = nullptr;
    QWidget* addressBlock_ = nullptr;
    QCheckBox* border_ = nullptr;
    QWidget* borderOptions_ = nullptr;
    QToolButton* advanced_ = nullptr;
    QWidget* advancedBox_ = nullptr;
    QWidget* highlight_ = nullptr;
};
