#pragma once

#include "core/action.h"
#include "platform/clock.h"
#include "platform/displays.h"
#include "platform/scheduler.h"
#include "recorder/recording_catalog.h"
#include "recorder/recording_countdown.h"
#include "recorder/recording_overlay.h"
#include "recorder/recording_panel_model.h"
#include "recorder/recording_question.h"
#include "recorder/recording_target.h"
#include "settings/recording_prefs.h"

#include <QObject>
#include <QSet>
#include <QVariantMap>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

// The recorder's commands (capture role). The stand-in logs "Recording flow: not available yet"
// and answers with nothing. Main thread only.
class RecordingFlow {
public:
    RecordingFlow() = default;
    virtual ~RecordingFlow() = default;
    Q_DISABLE_COPY_MOVE(RecordingFlow)

    // The installed instance, else the stand-in.
    static RecordingFlow& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(RecordingFlow* instance);

    virtual void perform(const Action& action);
    // The area shortcut: the overlay to draw an area on the display under the pointer.
    virtual void areaShortcut();
    // The full-screen shortcut: the display under the pointer, recorded without an overlay.
    virtual void recordFullScreenNow();
};

// Everything between "the user wants to record" and the recorder's start: opens the set-up
// panel, takes the chosen display, window, area or the camera, checks that the recorder is free
// and that the screen may be recorded, reads the microphones again and asks "Record without
// your voice?" when none will be heard, counts down when the settings ask for it, waits for the
// window picker's peek to be gone, gives the focus back to the program that was in front and
// starts the recorder. A display, area, window or camera choice opens the pre-recording overlay
// first, where the user adjusts it and starts or cancels; the full-screen shortcut records at
// once. Callbacks that arrive after the start they were made for was replaced do nothing. Main
// thread.
class LiveRecordingFlow final : public QObject, public RecordingFlow {
    Q_OBJECT
public:
    // A recording must not start within this time of a peeked window being hidden.
    static constexpr platform::Duration peekSettle = std::chrono::milliseconds(250);

    struct Services {
        platform::Scheduler* scheduler = nullptr;
        std::function<RecordingPrefs()> prefs;
        std::function<void(const std::function<void(RecordingPrefs&)>&)> editPrefs;
        std::function<void(const RecordingTarget&)> startRecorder;
        // The access watcher's screen-recording entry (none when it has none), and the
        // system's own answer.
        std::function<std::optional<bool>()> screenAccess;
        std::function<bool()> screenPreflight;
        // The set-up panel: shown on a page, hidden keeping its state, closed (hidden and
        // reset, the focus left where it is), whether it shows, its page switched.
        std::function<void(RecordingPanelPage)> showPanel;
        std::function<void()> hidePanel;
        std::function<void()> closePanel;
        std::function<bool()> panelVisible;
        std::function<void(RecordingPanelPage)> setPanelPage;
        std::function<std::optional<platform::Display>()> displayUnderPointer;
        std::function<std::optional<platform::Display>(quint32 id)> display;
        // The screen that holds most of a rectangle of the accessibility space.
        std::function<std::optional<platform::Display>(const QRectF&)> displayOf;
        std::function<double()> primaryHeight;
        // The window list, front to back, that names an area by the program under it.
        std::function<QList<QVariantMap>()> windowList;
        // The last area drawn on a display, in points from its top-left corner.
        std::function<std::optional<QRectF>(quint32 display)> lastArea;
        std::function<std::optional<qint64>()> frontmostProcess;
        std::function<void(qint64)> activate;
        qint64 ownPID = 0;
        QString ownBundleID;
        // This program's windows, never recorded alone.
        std::function<QSet<quint32>()> ownWindows;
        std::function<void(std::function<void()> then)> refreshMicrophones;
        std::function<int()> microphoneCount;
        std::function<bool()> microphoneDenied;
        std::function<void(std::function<void()> then)> refreshCameras;
        std::function<int()> cameraCount;
        std::function<void(const QString&)> toast;
        std::function<void(const QStringList& excludedApps, QObject* receiver,
                           std::function<void(std::optional<RecordingWindowChoice>)>)>
            frontWindow;
        std::function<void()> hidePeeks;
        // When the window picker last hid a peeked window.
        std::function<std::optional<platform::TimePoint>()> peekHiddenAt;
        // The set-up panel shown again on the page its model is on.
        std::function<void()> reopenPanel;
        // The overlay's collaborators but its start and cancel, which the flow gives it; unset:
        // a choice is made into a target at once, without an overlay.
        std::function<RecordingOverlayController::Services()> overlayServices;
        // Shows the overlay's window over its display; the window goes when the overlay closes.
        std::function<void(RecordingOverlayController&)> showOverlay;
        // Keeps the camera a camera recording takes open for a time (its countdown and start),
        // so that its pictures come at once; the hold ends sooner when the handle goes.
        std::function<std::shared_ptr<void>(platform::Duration)> holdCamera;
        // The countdown's window and sounds for a centre in the window system's coordinates
        // (y down from the primary display's top); unset: no countdown.
        std::function<RecordingCountdownController::Services(QPointF centre)> countdownServices;
    };

    // What was chosen: a kind, and for a window the window.
    struct Choice {
        RecordingKind kind = RecordingKind::screen;
        std::optional<RecordingWindowChoice> window;
    };

    explicit LiveRecordingFlow(Services services, QObject* parent = nullptr);
    ~LiveRecordingFlow() override;

    void perform(const Action& action) override;

    void openRecorder(RecordingPanelPage page);
    void choose(const Choice& choice, const std::optional<platform::Display>& screen,
                bool fromPanel);
    void chooseWindow(const RecordingWindowChoice& window, bool fromPanel);
    void chooseDisplay(quint32 display, bool fromPanel);
    void chooseCamera(bool fromPanel);
    // Goes on with a source chosen in the panel (stored as the source first).
    void panelSource(RecordingKind kind);
    // `fromOverlay`: the target was chosen on the current overlay, which goes once the start
    // goes ahead (or is refused).
    void start(const RecordingTarget& target, bool fromPanel, bool fromOverlay = false);
    void recordFullScreenNow() override;
    void areaShortcut() override;
    // The user left the overlay: the panel again when it came from there, else the focus back.
    void overlayCancelled();

    // The open microphone question, if any.
    std::shared_ptr<RecordingQuestion> question() const { return question_; }
    bool isChecking() const { return checking_; }
    bool isBusy() const { return checking_ || question_ || countdown_; }
    // The overlay shown, and the countdown running, if any.
    RecordingOverlayController* overlay() const { return overlay_.get(); }
    RecordingCountdownController* countdown() const { return countdown_.get(); }
    // Where a countdown before `target` is centred when no overlay tells: the middle of its
    // area, else of its display, in the window system's coordinates.
    static QPointF centre(const RecordingTarget& target,
                          const std::optional<platform::Display>& screen, double primaryHeight);
    std::optional<qint64> frontApp() const { return frontApp_; }
    bool holdsCamera() const { return cameraHold_ != nullptr; }

    // Whether a recording of that kind may go ahead without screen-recording access: the
    // camera alone, with no sound of the computer.
    static bool cameraWithoutComputerSound(RecordingKind kind, const RecordingPrefs& prefs);
    // Whether the recording goes ahead without asking about the microphone.
    static bool heardOrSilent(const RecordingPrefs& prefs, int microphones, bool denied);
    // The target of a choice on a screen (in screen space, y up); `primaryHeight` flips it.
    static RecordingTarget target(const Choice& choice, const platform::Display& screen,
                                  double primaryHeight, const std::optional<QRectF>& lastArea,
                                  const QList<QVariantMap>& windows, qint64 ownPID);

private:
    bool prepareToChoose(RecordingKind kind);
    bool screenAllowed() const;
    bool isOwn(const RecordingWindowChoice& window) const;
    void refuseOwnWindow();
    void askAboutMicrophone(const RecordingTarget& target, bool fromPanel);
    void proceed(const RecordingTarget& target);
    void openOverlay(const Choice& choice, const platform::Display& screen, bool fromPanel);
    void overlayStarted(const platform::Display& screen, const std::optional<QRectF>& area);
    // Takes the overlay away (on a later turn: it may be in its own event handling).
    void dismissOverlay();
    // Cancels a countdown that still counts; whether one existed.
    bool cancelCountdown();
    void begin(const RecordingTarget& target);
    void giveFocusBack();
    void rememberFront();
    std::optional<platform::Display> underPointer() const;

    Services services_;
    std::shared_ptr<RecordingQuestion> question_;
    bool checking_ = false;
    std::optional<qint64> frontApp_;
    std::unique_ptr<RecordingOverlayController> overlay_;
    std::optional<RecordingWindowChoice> overlayWindow_;
    bool overlayFromPanel_ = false;
    // Bumped by every overlay, so a check of an overlay's start that was replaced stops.
    quint64 overlayGeneration_ = 0;
    std::unique_ptr<RecordingCountdownController> countdown_;
    // The camera kept open for a camera recording (let go by itself when its time is up).
    std::shared_ptr<void> cameraHold_;
    // Bumped by every start, so a late answer of an earlier one is dropped.
    quint64 generation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
