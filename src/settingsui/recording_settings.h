#pragma once

#include "settings/recording_prefs.h"
#include "settingsui/settings_form.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <map>

class PrefsBinder;
class PrefsStore;
class QComboBox;
class QPushButton;

// The capture role's recorder settings form, over that role's own store (its own settings file,
// so the shell's recording settings are never touched): the main section (style with its
// explanation, the quick recordings' format, the sounds, the camera, the pointer, the frame rate,
// the GIF's width, opening the recorder), then the sections the recorder's parts own, each at
// its fixed place whatever order they are handed in. Main thread.
class RecordingSettings final : public SettingsForm {
    Q_OBJECT
public:
    // The places of the sections other parts of the recorder own, in the form's order after the
    // main section.
    enum class Slot { camera, edit, captions, library, start, prompter, files, hiddenApps };

    // What the form takes from the recorder, which stands beside the settings window.
    struct Services {
        // A style's name ("Quick", "Editor") and what it gives when the recording stops.
        std::function<QString(RecordingStyle)> styleLabel;
        std::function<QString(RecordingStyle)> styleExplanation;
        // Opens the recorder's set-up panel on its main page.
        std::function<void()> openRecorder;
    };

    static constexpr std::array styles{RecordingStyle::quick, RecordingStyle::edit};
    static constexpr std::array frameRates{24, 30, 60, 120};
    static constexpr int gifWidthMinimum = 320;
    static constexpr int gifWidthMaximum = 1920;
    static constexpr int gifWidthStep = 80;

    RecordingSettings(PrefsStore& store, Services services, QWidget* parent = nullptr);

    // Puts `section` at the place of `slot` (after the main section, before every later slot);
    // a section already at that place is replaced and deleted.
    void place(Slot slot, QWidget* section);
    // The section at `slot`, or null.
    QWidget* section(Slot slot) const;

    // Whether the sound switches mean anything: not for a quick recording as a GIF.
    static bool soundApplies(const RecordingPrefs& prefs);

    PrefsBinder& binder() const { return *binder_; }
    SectionCard* mainSection() const { return main_; }
    QComboBox* style() const { return style_; }
    QLabel* explanation() const { return explanation_; }
    QComboBox* format() const { return format_; }
    QCheckBox* systemAudio() const { return systemAudio_; }
    QCheckBox* microphone() const { return microphone_; }
    QCheckBox* camera() const { return camera_; }
    QCheckBox* showCursor() const { return showCursor_; }
    QComboBox* fps() const { return fps_; }
    StepperRow* gifWidth() const { return gifWidth_; }
    QPushButton* openRecorder() const { return openRecorder_; }

private:
    Services services_;
    PrefsBinder* binder_ = nullptr;
    SectionCard* main_ = nullptr;
    std::map<Slot, QPointer<QWidget>> sections_;
    QComboBox* style_ = nullptr;
    QLabel* explanation_ = nullptr;
    QComboBox* format_ = nullptr;
    QCheckBox* systemAudio_ = nullptr;
    QCheckBox* microphone_ = nullptr;
    QCheckBox* camera_ = nullptr;
    QCheckBox* showCursor_ = nullptr;
    QComboBox* fps_ = nullptr;
    StepperRow* gifWidth_ = nullptr;
    QPushButton* openRecorder_ = nullptr;
};
