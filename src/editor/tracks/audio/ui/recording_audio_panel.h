#pragma once

#include "editor/recording_audio_mix.h"
#include "editor/recording_editor_model.h"

#include <QScrollArea>

#include <functional>
#include <vector>

class ElidedLine;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QDoubleSpinBox;
class QToolButton;
class RecordingCentredSlider;

// The audio tab of the editor's sidebar: a section for each sound the recording has (the
// microphone with its voice clean-up, the system sound, the video's sound), the background
// music with its level, fades, ducking under speech and file actions, and the sync offsets of
// the microphone, the system sound and the camera. Every control shows the model's audio mix and
// changes it through the model's audio entry: buttons, pickers, switches and steppers as one
// undo step each, sliders live while dragged and one step when let go. Sections the recording
// has no sound for are left out. Main thread.
class RecordingAudioPanel final : public QScrollArea {
    Q_OBJECT

public:
    explicit RecordingAudioPanel(RecordingEditorModel& model, QWidget* parent = nullptr);

    // A volume slider's value: 0 within 0.75 dB of it, else whole decibels, halves away from 0.
    static double snappedVolume(double decibels);
    // A fade slider's value: tenths of a second, halves away from 0.
    static double snappedFade(double seconds);
    // "1.5 s": one decimal in the user's locale.
    static QString fadeText(double seconds);

    // The panel's controls, found by their object names (tests, accessibility). Sections
    // "section-microphone", "section-sound", "section-video", "section-music", "section-sync";
    // per source (microphone, sound, video, music): "mute-<source>", "slider-<source>",
    // "value-<source>"; "cleanup-off", "cleanup-light", "cleanup-strong"; per offset
    // (microphone, sound, camera): "offset-<source>", "offsetValue-<source>",
    // "offsetStep-<source>", the rows "offsetRow-<source>"; the rows' menu entries "reset-<source>"
    // and "reset-offset-<source>"; "resetSync"; the music's "musicName", "musicLength",
    // "musicProblem", "slider-fadeIn", "value-fadeIn", "slider-fadeOut", "value-fadeOut",
    // "ducking", "duckingNote", "replaceMusic", "removeMusic".

private:
    enum class Source { microphone, sound, video, music };
    enum class Offset { microphone, sound, camera };
    struct VolumeRow {
        Source source;
        QToolButton* mute = nullptr;
        QSlider* slider = nullptr;
        QLabel* text = nullptr;
    };
    struct OffsetRow {
        Offset which;
        QWidget* block = nullptr;
        RecordingCentredSlider* slider = nullptr;
        QLabel* text = nullptr;
        QDoubleSpinBox* stepper = nullptr;
    };
    struct FadeRow {
        bool in = true;
        QSlider* slider = nullptr;
        QLabel* text = nullptr;
    };

    QWidget* section(const QString& name, const QString& title, QWidget* parent);
    QWidget* labelled(const QString& label, QWidget* content, QWidget* parent);
    QWidget* volumeRow(Source source, const QString& name, QWidget* parent);
    QWidget* offsetRow(Offset which, const QString& name, QWidget* parent);
    QWidget* fadeRow(bool in, QWidget* parent);
    QWidget* buildMusic(QWidget* parent);
    QWidget* buildSync(QWidget* parent);
    // The source of a row as the mix has it now.
    static RecordingAudioSource sourceOf(const RecordingAudioMix& mix, Source source);
    static double offsetOf(const RecordingAudioMix& mix, Offset which);
    // Applies a change of one source: the mix's sources through the audio entry, the music's
    // level through the music entry.
    void changeSource(Source source, bool live,
                      const std::function<void(RecordingAudioSource&)>& change);
    void changeOffset(Offset which, bool live, double value);
    void refresh();

    RecordingEditorModel& model_;
    bool refreshing_ = false;
    std::vector<VolumeRow> volumes_;
    std::vector<OffsetRow> offsets_;
    std::vector<FadeRow> fades_;
    std::vector<std::pair<RecordingAudioMix::Cleanup, QAbstractButton*>> cleanups_;
    QWidget* microphoneSection_ = nullptr;
    QWidget* soundSection_ = nullptr;
    QWidget* videoSection_ = nullptr;
    QWidget* musicSection_ = nullptr;
    QWidget* syncSection_ = nullptr;
    ElidedLine* musicName_ = nullptr;
    QLabel* musicLength_ = nullptr;
    QWidget* musicProblem_ = nullptr;
    QLabel* musicProblemText_ = nullptr;
    QWidget* duckingBlock_ = nullptr;
    QCheckBox* ducking_ = nullptr;
    QLabel* duckingNote_ = nullptr;
    QPushButton* resetSync_ = nullptr;
};
