#pragma once

#include "core/capture_toast.h"
#include "platform/scheduler.h"
#include "recorder/recorder.h"
#include "recorder/recording_camera_start.h"
#include "recorder/recording_countdown.h"
#include "recorder/recording_pointer_recorder.h"
#include "recorder/recording_question.h"
#include "recorder/recording_saver.h"
#include "recorder/recording_session.h"
#include "recorder/recording_style.h"
#include "recorder/recording_target.h"
#include "settings/recording_prefs.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Scheduler;
class PowerEvents;
} // namespace platform

class RecordingCameraOverlay;
class RecordingCameraRecording;

// The screen recorder of the process: it checks free space, builds the sources and the live
// session of a target, follows it through pause, mute, restart, discard and stop, watches
// sleep, free space and the session's events, saves the finished take and holds a quit back
// until the take is safe. Main thread only; the session's waits answer there.
class LiveRecorder final : public QObject, public Recorder {
    Q_OBJECT

public:
    // What a start builds beside the camera's part: the screen source (none when the camera
    // alone is recorded) and, when asked for, the microphone.
    struct Sources {
        std::shared_ptr<RecordingSource> screen;
        std::shared_ptr<RecordingSource> microphone;
    };
    // What a save gives: the saved file, or the failure's description.
    struct Saved {
        QString path;
        QString error;
        // The file is a project package rather than a plain video or GIF.
        bool project = false;
        // A plain video's picture for its preview card; made after the save.
        std::optional<QImage> thumbnail;
        // The camera's movie kept beside a plain video; empty when there is none.
        QString camera;
        // A save that failed for a full disk: the bytes the recording needs to be saved.
        std::optional<qint64> spaceNeeded = std::nullopt;
    };
    struct Services {
        platform::Scheduler* scheduler = nullptr;
        std::function<RecordingPrefs()> prefs;
        // The free bytes where a path lies; none when unknown.
        std::function<std::optional<qint64>(const QString& path)> freeSpace;
        // "Recordings in progress".
        QString inProgressFolder;
        // The take's sources, after the style's rules: its frame rate, whether the pointer is
        // drawn into the pictures (not when it is kept on a track of its own) and which sounds.
        std::function<Sources(const RecordingTarget&, const RecordingPrefs&,
                              const RecordingStyleRules&, bool microphone)>
            sources;
        // Saves a take folder as a plain video or, for the edit style, a project. Blocking: it
        // runs on a thread of its own.
        std::function<Saved(const QString& folder, const RecordingPrefs& prefs)> save;
        // Seconds on the samples' host clock.
        std::function<double()> hostNow;
        // Whether and how the camera takes part, decided before each recording opens. Its
        // mask, scheduler, displays and window frames default to the recorder's own.
        RecordingCameraStart::Services camera;
        // The newest live person mask, for the camera drawn into a quick recording; none: no
        // mask (a background effect then covers the whole camera picture).
        std::function<QImage()> cameraMask;
        // Switches the live person segmentation on for a quick recording whose camera has a
        // background effect, and off when the take ends; none: never switched.
        std::function<void(bool)> wantCameraMasks;
        // Sleep and wake; none: not watched.
        platform::PowerEvents* power = nullptr;
        // Ends the program once a held-back quit may go on.
        std::function<void()> quit;
        // The numbers of the program's own windows, never recorded alone; none: no window is.
        std::function<QSet<quint32>()> ownWindows;
        // The pointer log reads on its own queue, never on the main thread: pointerLocation,
        // pointerButtons, cursorPicture, cursorSeed, controlsHaveKeyboard, onOwnControls,
        // secureInput, windowFrame and hostNow are called there too.
        // The pointer in global points and its buttons (bit n: button n down), for the pointer
        // log of a take that keeps the pointer on a track; none: no log.
        std::function<QPointF()> pointerLocation;
        std::function<std::uint32_t()> pointerButtons;
        // The presses and releases as they happen, for that log (a click shorter than a
        // sample is kept); none, or a null handle: the buttons are sampled. Subscribed on the
        // main thread; the handler is called on any.
        std::function<std::shared_ptr<void>(RecordingPointerRecorder::ClickHandler)> clicks;
        // The cursor's picture now, for that log; none: no pictures are logged.
        std::function<std::optional<platform::CursorPicture>()> cursorPicture;
        // A number that changes with the cursor: the picture is fetched again only then.
        std::function<std::optional<std::uint32_t>()> cursorSeed;
        // Whether the keyboard is with one of the program's windows hidden from capture, and
        // whether secure keyboard entry is on: the keys of a take that keeps them are not
        // logged meanwhile. None: never.
        std::function<bool()> controlsHaveKeyboard;
        // Whether the global point lies on one of the program's windows hidden from capture.
        std::function<bool(QPointF)> onOwnControls;
        std::function<bool()> secureInput;
        // The start and stop sounds (when the settings have sounds on); none: silent.
        std::function<void(RecordingSounds::Kind)> play;
        // A window's frame in global points (top-left origin, decorations included); none when
        // it is not found. A window's pointer log counts from its corner.
        std::function<std::optional<QRectF>(quint32 window)> windowFrame;
        RecordingWriting writing;
        RecordingSession::Limits limits;
        double firstFrameTimeout = 5;
        // Seconds a save waits for the pointer log's last writes before it goes on.
        double pointerLogLimit = 2;
    };

    // The control bar: shown on the recorded display as a recording begins, closed once its
    // session finished. Whether it is hidden follows barHidden() on each change.
    struct BarHooks {
        std::function<void(quint32 display)> show;
        std::function<void()> close;
    };

    explicit LiveRecorder(Services services, QObject* parent = nullptr);
    ~LiveRecorder() override;

    // The services of the installed platform and settings.
    static Services platformServices();
    // The sources of a take on the installed platform beside the camera's: the screen (none for
    // the camera alone) and the microphone.
    static Sources platformSources(const RecordingTarget& target, const RecordingPrefs& prefs,
                                   const RecordingStyleRules& rules, bool microphone);
    // The presses and releases of the platform's event stream, heard by a tap of their own
    // that changes nothing; a null handle when the stream refuses a tap.
    static std::shared_ptr<void> platformClicks(RecordingPointerRecorder::ClickHandler handler);

    RecordingBarState bar() override { return bar_; }
    double elapsed() override { return elapsed_; }
    bool barHidden() override { return barHidden_; }
    TerminateReply terminateReply() override { return terminateReply(false); }
    TerminateReply systemTerminateReply() override { return terminateReply(true); }
    // `fromSystem`: the session ends (log-out, shut-down, a termination signal): the recording
    // is stopped and saved first, without a question.
    TerminateReply terminateReply(bool fromSystem);

    void toggle() override;
    void toggleFullScreen() override;
    void stop() override { stop(std::nullopt); }
    void stop(std::optional<QString> notice);
    void setPaused(bool paused) override;
    void restart() override;
    void discard() override;
    void bringControlsForward() override;

    // Records `target`.
    void start(const RecordingTarget& target);
    void setBarHooks(BarHooks hooks) { barHooks_ = std::move(hooks); }
    // "Hide this bar": while a recording runs, the bar goes until it is brought forward.
    void hideBar();
    void toggleMicrophoneMute();
    // The session's reports.
    void handle(const RecordingSession::Event& event);
    // Saves a take folder and runs what follows: the recents list, then for a plain video its
    // preview card, copy or notice as the settings say, shown on `display` when given; a saved
    // project enters the library and goes to the after-edit plan. A folder already being saved
    // is left alone. `finished` runs once the save has ended, saved or not.
    void save(const QString& folder, std::optional<QString> notice, bool recovered,
              std::optional<quint32> display = std::nullopt,
              std::shared_ptr<RecordingPointerRecorder> pointer = nullptr,
              std::function<void()> finished = {});
    // The longer side of a saved video's picture on its preview card.
    static constexpr int thumbnailPixels = 256;

    bool micActive() const { return micActive_; }
    // The take records the camera now.
    bool cameraActive() const { return cameraActive_; }
    // The live camera bubble's frame on screen (y up) and the camera look: a quick recording
    // draws the camera where the bubble is. A hidden bubble (none) leaves it where it was.
    void setCameraBubble(std::optional<QRectF> frame, const RecordingCameraLook& look);
    // The user turned the camera off: the take goes on without it.
    void cameraOff();
    // The camera's part in the running take (beside the screen or alone); none without one.
    const RecordingCameraRecording* camera() const { return camera_.get(); }
    bool micMuted() const { return micMuted_; }
    RecordingStyle style() const { return style_; }
    const std::shared_ptr<RecordingSession>& session() const { return session_; }
    const std::optional<RecordingTarget>& target() const { return target_; }
    const std::shared_ptr<RecordingQuestion>& question() const { return question_; }
    // The pointer and key log of the take; none when the take keeps neither a pointer track nor
    // the keys.
    const std::shared_ptr<RecordingPointerRecorder>& pointer() const { return pointer_; }
    // The take folders in use: the session's, then those being saved.
    QStringList activeTakeFolders() const;
    const QStringList& saving() const { return saving_; }

    // Shows the recorder's question, closing an older one without an answer.
    void ask(RecordingQuestion::Text text, std::function<void(bool)> answer);
    // Pauses a running recording and asks; `confirmed` runs on yes while the same session still
    // records, a no resumes what was running.
    void askWhileRecording(RecordingQuestion::Text text, std::function<void()> confirmed);

    // The free-space limits in bytes: below `refuse` no start, below `warn` a notice, below
    // `stopBelow` a running recording stops.
    static constexpr qint64 refuseBelow = 1'000'000'000;
    static constexpr qint64 warnBelow = 5'000'000'000;
    static constexpr qint64 stopBelow = 300'000'000;

signals:
    void changed();

private:
    void setPhase(Phase phase);
    void begin(const RecordingTarget& target);
    // Opens the recording once the camera's part is decided.
    void open(const RecordingTarget& target, const RecordingPrefs& prefs, RecordingStyleRules rules,
              std::optional<QString> notice, const QString& destination,
              RecordingCameraStart::Start camera);
    void started(std::optional<QString> notice);
    void failed(const QString& error);
    void finishSession();
    // A notice about the running take (its start notice, a device that went or came back);
    // withdrawn when the take ends, since it speaks of a recording that no longer runs.
    void takeToast(const QString& message);
    void withdrawTakeNotice();
    void startWatching();
    void stopWatching();
    void updateElapsed();
    void checkSpace();
    std::optional<qint64> freeSpace(const QStringList& paths) const;
    void closeQuestion();
    void quitIfDone();
    void afterSave(const Saved& saved, const std::optional<QString>& notice, bool recovered,
                   std::optional<quint32> display);
    void togglePress(bool fullScreen);
    std::shared_ptr<RecordingTake> makeTake(const RecordingTarget& target,
                                            const RecordingPrefs& prefs, bool pointerTrack,
                                            bool keys, bool camera, int fps) const;
    void startPointer(const RecordingTarget& target, int fps, bool pointerTrack, bool keys);

    Services services_;
    BarHooks barHooks_;
    RecordingBarState bar_;
    double elapsed_ = 0;
    bool micActive_ = false;
    bool cameraActive_ = false;
    // The take was started with the camera beside the screen (it may have gone since).
    bool cameraPart_ = false;
    // Draws the camera into a quick recording's pictures.
    std::shared_ptr<RecordingCameraOverlay> cameraOverlay_;
    // Keeps the camera where the bubble is, following a recorded window.
    std::unique_ptr<RecordingCameraRecording> camera_;
    std::optional<QRectF> cameraBubble_;
    // Counts the starts: a camera decision that comes back for an older one is dropped.
    quint64 starts_ = 0;
    bool wantsMasks_ = false;
    bool micMuted_ = false;
    bool barHidden_ = false;
    bool pausedBySleep_ = false;
    RecordingStyle style_ = RecordingStyle::quick;
    std::shared_ptr<RecordingSession> session_;
    std::optional<RecordingTarget> target_;
    std::shared_ptr<RecordingPointerRecorder> pointer_;
    QString destination_;
    platform::TimerId timer_ = platform::TimerId::none;
    platform::TimerId spaceTimer_ = platform::TimerId::none;
    QList<QMetaObject::Connection> observers_;
    RecordingPressGate gate_;
    std::shared_ptr<RecordingQuestion> question_;
    QStringList saving_;
    bool quitWhenSaved_ = false;
    bool quitAfterSaving_ = false;
    CaptureToast::Ticket takeNotice_ = CaptureToast::Ticket::none;
};
