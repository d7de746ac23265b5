#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/captions/recording_caption.h"

#include <QImage>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class RecordingCaptionEditor;
class QComboBox;
class QLabel;
class QSlider;
class QToolButton;
class QVBoxLayout;

// The sample picture of each caption style, drawn once per process on the default look with the
// style's own name as its words (the last one highlighted); null when nothing could be drawn,
// which is tried again next time. Main thread.
namespace RecordingCaptionThumbnails {
QImage image(RecordingCaptionLook::Style style);
} // namespace RecordingCaptionThumbnails

// The captions tab of the editor's sidebar: the selected caption's editor, the making of
// captions, and (while the track is on the timeline) the look: style, text, the style's
// background, the spoken word, the position and fade and sync. Clicks are one undo step each, a
// slider drag one for the whole drag.
class RecordingCaptionsPanel final : public QScrollArea {
    Q_OBJECT

public:
    using Maker = std::function<QWidget*(RecordingEditorModel& model, QWidget* parent)>;
    // What the "Transcription" section holds (the making of captions); empty without one.
    static void setMaking(Maker maker);

    explicit RecordingCaptionsPanel(RecordingEditorModel& model, QWidget* parent = nullptr);

    // "78 %" for 0.78, in the user's locale.
    static QString percent(double value);
    // The background section's title for a style.
    static QString backgroundTitle(RecordingCaptionLook::Style style);
    // The section titles shown now, in order (tests).
    QStringList sections() const;
    // The font menu's entries: (text, key); an empty key for the divider.
    std::vector<std::pair<QString, QString>> fontEntries() const;
    // The selected caption's editor, none without a selected caption.
    RecordingCaptionEditor* editor() const { return editor_; }

private:
    struct Slider {
        QSlider* slider;
        QLabel* text;
        double low;
        double high;
        double RecordingCaptionLook::* field;
        std::function<QString(double)> format;
    };
    struct Swatches {
        std::vector<QToolButton*> buttons;
        QToolButton* well;
        RecordingColour RecordingCaptionLook::* field;
    };
    QWidget* section(const QString& title, QWidget** heading = nullptr);
    QWidget* labelled(const QString& title, QWidget* content, QWidget* parent);
    QWidget* slider(const QString& name, double low, double high, double RecordingCaptionLook::* field,
                    std::function<QString(double)> format, QWidget* parent);
    QWidget* colourRow(const QString& title, RecordingColour RecordingCaptionLook::* field, QWidget* parent,
                       QToolButton** well);
    QWidget* palette(RecordingColour RecordingCaptionLook::* field, QWidget* parent);
    void buildStyles(QWidget* box);
    void buildLetters(QWidget* box);
    void buildBackground(QWidget* box);
    void buildHighlight(QWidget* box);
    void buildPosition(QWidget* box);
    void buildTiming(QWidget* box);
    void change(bool live, const std::function<void(RecordingCaptionLook&)>& change);
    void follow();
    void followEditor();

    RecordingEditorModel& model_;
    QVBoxLayout* column_ = nullptr;
    QWidget* editorSlot_ = nullptr;
    RecordingCaptionEditor* editor_ = nullptr;
    std::optional<QUuid> editing_;
    std::vector<QWidget*> lookSections_;
    std::vector<QWidget*> allSections_;
    QLabel* backgroundHeading_ = nullptr;
    std::vector<QToolButton*> styleButtons_;
    std::vector<QToolButton*> placeButtons_;
    QComboBox* font_ = nullptr;
    QCheckBox* uppercase_ = nullptr;
    QCheckBox* highlight_ = nullptr;
    QWidget* highlightPalette_ = nullptr;
    QLabel* freeText_ = nullptr;
    QWidget* shiftRow_ = nullptr;
    std::vector<Slider> sliders_;
    std::vector<Swatches> swatches_;
    bool refreshing_ = false;
};
