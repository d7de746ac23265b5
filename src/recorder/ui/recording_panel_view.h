#pragma once

#include "recorder/recording_panel_model.h"
#include "settings/recording_prefs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class PrefsStore;
class QVBoxLayout;
class QToolButton;
class RecordingCameras;
class RecordingMicrophones;

// The whole content of the recorder's set-up panel: a header (the title and the help, settings,
// recordings and close buttons), a divider, and one content, first match wins: the help page;
// the screen-permission card while screen recording is not allowed; the recording card while
// the recorder is not idle; else the model's page (the main page with the style, the four
// sources and the devices, or one of the two pickers). It keeps no state of its own: it shows
// the model, the settings, the recorder, the device lists and the prompter, and redraws on a
// later turn of the loop whenever one of them changes, so no control is taken down inside its
// own signal. Main thread.
class RecordingPanelView final : public QWidget {
    Q_OBJECT
public:
    enum class Content { help, permission, recording, main, screens, windows };

    // What the view reads and drives besides the model and the settings store.
    struct Services {
        // May be null: the devices then show as listed and loaded, with nothing in them.
        RecordingMicrophones* microphones = nullptr;
        RecordingCameras* cameras = nullptr;
        // Whether the camera list has been read once.
        std::function<bool()> camerasLoaded;
        // The user-defaults strings "recordingCamera" and "recordingMicrophone".
        std::function<QString(const QString& key)> readDefault;
        std::function<void(const QString& key, const QString& value)> writeDefault;
        // Closes the panel, giving the focus back or not.
        std::function<void(bool restoringFocus)> close;
        std::function<void()> showSettings;
        std::function<void()> showLibrary;
        // A source tile's main action: the recording flow goes on with that source.
        std::function<void(RecordingKind)> panelSource;
        // The camera picked (stores it and switches a live camera).
        std::function<void(const QString& id)> chooseCamera;
        // What this system still lacks for screen recording, shown on the permission card.
        std::function<QString()> screenGrantingHelp;
        // Shows the control bar of the running recording.
        std::function<void()> showControlBar;
        // Asks for the microphone access (the answer refreshes the list).
        std::function<void()> requestMicrophoneAccess;
        // The screen that holds most of a frame's backing scale (the window picker's sizes).
        std::function<double(const QRectF&)> scaleOf;
        // Chooses a display from the display picker.
        std::function<void(quint32)> chooseDisplay;
    };

    RecordingPanelView(RecordingPanelModel& model, PrefsStore& store, Services services,
                       QWidget* parent = nullptr);
    ~RecordingPanelView() override;

    Content content() const { return content_; }
    // Redraws now (otherwise it happens on a later turn of the loop after a change).
    void refresh();
    // Asks for a redraw on a later turn of the loop; several asks make one.
    void scheduleRefresh();

    // Whether the recording has no sound at all: a quick recording written as a GIF.
    static bool hasNoSound(const RecordingPrefs& prefs);
    // Whether the permission card offers a camera-only recording (it needs no screen access
    // unless it records the computer's sound).
    static bool offersCameraOnly(const RecordingPrefs& prefs);
    // The content for these states, first match wins.
    static Content contentFor(bool showsHelp, bool screenGranted, bool recorderIdle,
                              RecordingPanelPage page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeHeader();
    QToolButton* iconButton(const QString& symbol, const QString& fallback, const QString& help,
                            std::function<void()> action);
    QWidget* makeMain();
    QWidget* makeStyleSwitch();
    QWidget* makeSources();
    QWidget* makeDevices();
    QWidget* makeCameraBlock();
    QWidget* makeMicrophoneDetails();
    QWidget* makeHelp();
    QWidget* makePermissionCard();
    QWidget* makeRecordingCard();
    void updateHeader();
    void editPrefs(const std::function<void(RecordingPrefs&)>& change);

    RecordingPanelModel& model_;
    PrefsStore& store_;
    Services services_;
    QToolButton* helpButton_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QPointer<QWidget> current_;
    Content content_ = Content::main;
    bool built_ = false;
    bool refreshPending_ = false;
};
