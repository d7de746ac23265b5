/*
 * Takes one recording at a time from a start command to a saved file or project. The phase in
 * `bar_` leads: start(), begin() and open() go from idle through starting, and the session's
 * answer leads to started() or failed(). stop() ends the session, finishSession() returns the
 * recorder to idle, and save() goes on by itself, so a new take can begin while an old one is
 * being saved. Waits answer through callbacks that first check that the recorder still exists and,
 * where it matters, that the session is the same. The outside world is reached mostly through
 * `services_`.
 */
#include "recorder/live_recorder.h"
#include "recorder/recording_catalog.h"

#include "core/atomic_flag.h"
#include "core/capture_link.h"
#include "core/app_role.h"
#include "core/capture_toast.h"
#include "core/log.h"
#include "core/recording_hot_keys.h"
#include "core/system_words.h"
#include "media/media_samples.h"
#include "media/media_time.h"
#include "platform/audio_capture.h"
#include "platform/background_work.h"
#include "platform/event_stream.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/power_events.h"
#include "platform/scheduler.h"
#include "platform/screen_stream.h"
#include "platform/secure_input.h"
#include "platform/suite.h"
#include "platform/user_defaults.h"
#include "platform/window_server.h"
#include "recorder/microphone_recording_source.h"
#include "recorder/recording_after_edit.h"
#include "recorder/recording_after_save.h"
#include "recorder/recording_library.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_pointer_tracks.h"
#include "platform/person_segmenter.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/recording_camera_recording.h"
#include "recorder/recording_camera_source.h"
#include "recorder/recording_deadline.h"
#include "recorder/recording_flow.h"
#include "recorder/recording_own_window.h"
#include "recorder/recording_preview.h"
#include "recorder/recording_privacy.h"
#include "recorder/recording_project_builder.h"
#include "recorder/recording_recents.h"
#include "recorder/recording_style.h"
#include "recorder/recording_take_folder.h"
#include "recorder/recording_thumbnail.h"
#include "recorder/screen_recording_source.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QWindow>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QScopeGuard>
#include <QUuid>

#include <limits>
#include <thread>

namespace {

// A paused take counts as recording, so the hot keys stay live and no end is announced during a
// pause. Starting and stopping don't count.
bool recordingPhase(Recorder::Phase phase)
{
    return phase == Recorder::Phase::recording || phase == Recorder::Phase::paused;
}

QString sizeText(qint64 bytes)
{
    // Units are powers of ten with one decimal: 1,500,000,000 bytes reads as 1.5 GB in an English
    // locale.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// Runs `work` on a thread of its own and gives its result to `then` on the main thread's next
// turn: for waits without a limit (a measure, a save), which hold no timer meanwhile.
template <class T> void onThreadThen(std::function<T()> work, std::function<void(T)> then)
{
    // The result is posted to the application object, not to the recorder, so `then` runs even
    // when the recorder is gone by that time; each `then` given here checks for that first. `T`
    // must be copyable, since the stored result is handed over as a copy.
    platform::BackgroundWork::start(
        QStringLiteral("Tavelin.Recording.Measure"),
        [work = std::move(work), then = std::move(then)]() mutable {
            T result = work();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [then = std::move(then), result = std::move(result)] { then(result); },
                Qt::QueuedConnection);
        });
}

// The camera bubble's style kept with a take that records the camera beside the screen, before
// the bubble's place is known: a fifth of the picture, low on the left, in the settings' look.
QJsonObject takeCameraStyle(const RecordingCameraLook& look)
{
    return RecordingCameraRecording(RecordingCameraRecording::Kind::bubble, {}, look).style();
}

// Hands the recorder's toast its text.
void toast(const QString& message)
{
    CaptureToast::shared().show(message);
}

} // namespace

LiveRecorder::LiveRecorder(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{}

LiveRecorder::~LiveRecorder()
{
    // Takes back the timers and the power connections. A save under way isn't stopped: its thread
    // works on copies, and its answer finds the recorder gone.
    stopWatching();
}

LiveRecorder::Services LiveRecorder::platformServices()
{
    // The scheduler and the power events are taken from the platform as it is now and kept as
    // pointers. The pointer, secure input and person segmenter are looked up again at each call.
    const platform::Platform& system = platform::Platform::current();
    Services services;
    services.scheduler = &system.scheduler();
    services.prefs = [] { return PrefsStore::shared().config().recording; };
    services.freeSpace = [](const QString& path) { return RecordingSpace::free(path); };
    services.inProgressFolder = RecordingTakeFolder::inProgressFolder();
    services.sources = [](const RecordingTarget& target, const RecordingPrefs& prefs,
                          const RecordingStyleRules& rules, bool microphone) {
        return platformSources(target, prefs, rules, microphone);
    };
    // save() calls this on a background thread, so it works from its arguments and touches no
    // recorder. A take whose manifest can't be read goes to the plain-file saver. A project build
    // that fails for a reason other than missing pictures comes back as a failed save, not as a
    // file.
    services.save = [](const QString& folder, const RecordingPrefs& prefs) {
        QString error;
        const std::optional<RecordingManifest> manifest =
            RecordingTakeFolder::readManifest(folder, &error);
        if (manifest && manifest->style == RecordingStyle::edit) {
            RecordingProjectBuilder::Options lookOptions;
            lookOptions.newLook = RecordingNewLook::current(prefs);
            const RecordingProjectBuilder::Result built =
                RecordingProjectBuilder::build(folder, prefs, lookOptions);
            // A project needs the screen's pictures; without them what was recorded is saved
            // as a plain file.
            if (built.error != RecordingError::noVideo)
                return Saved{built.path, built.path.isEmpty() ? built.why : QString(), true, {}, {}};
            Log::info(QStringLiteral("Recording: no screen pictures for a project, saved as a file"));
        }
        const RecordingSaver::Result saved = RecordingSaver::save(folder, prefs);
        // An empty path marks a failed save, and the error is filled only then; save() tells
        // success from failure by the path.
        return Saved{saved.path, saved.path.isEmpty() ? saved.why : QString(), false, {}, saved.camera};
    };
    services.hostNow = [] { return media::hostSeconds(); };
    services.camera = RecordingCameraStart::platformServices();
    services.cameraMask = [] {
        const platform::PersonSegmenter* masks = platform::Platform::current().personSegmenter();
        return masks ? masks->latestMask() : QImage();
    };
    services.wantCameraMasks = [](bool on) {
        if (platform::PersonSegmenter* masks = platform::Platform::current().personSegmenter())
            masks->setWanted(on);
    };
    services.power = &system.powerEvents();
    services.quit = [] { QCoreApplication::quit(); };
    services.ownWindows = [] { return RecordingOwnWindow::ids(); };
    services.pointerLocation = [] { return platform::Platform::current().pointer().location(); };
    services.pointerButtons = [] {
        return platform::Platform::current().pointer().pressedButtons();
    };
    services.cursorPicture = [] { return platform::Platform::current().pointer().cursorPicture(); };
    services.cursorSeed = [] { return platform::Platform::current().pointer().cursorSeed(); };
    services.clicks = &LiveRecorder::platformClicks;
    // The log's queue reads the facts of the program's own controls that the main thread keeps.
    RecordingOwnControls::watch();
    services.controlsHaveKeyboard = [] { return RecordingOwnControls::haveKeyboard(); };
    services.onOwnControls = [](QPointF at) { return RecordingOwnControls::contain(at); };
    services.secureInput = [] { return platform::Platform::current().secureInput().enabled(); };
    services.play = &RecordingSounds::play;
    services.windowFrame = [](quint32 window) -> std::optional<QRectF> {
        const RecordingWindowFrame found = RecordingCatalog::shared().frame(window);
        // Whatever else the catalog answers becomes no frame, so callers have a single case to
        // handle when the window's place isn't known.
        if (found.kind != RecordingWindowFrame::Kind::found)
            return std::nullopt;
        return found.frame;
    };
    return services;
}

std::shared_ptr<void> LiveRecorder::platformClicks(RecordingPointerRecorder::ClickHandler handler)
{
    using platform::InputEventType;
    // Presses and releases alone are asked for. Movement isn't in the mask; the pointer recorder
    // gets positions from `pointerLocation` instead.
    const platform::EventMask mask =
        platform::eventMaskBit(InputEventType::leftMouseDown) |
        platform::eventMaskBit(InputEventType::leftMouseUp) |
        platform::eventMaskBit(InputEventType::rightMouseDown) |
        platform::eventMaskBit(InputEventType::rightMouseUp) |
        platform::eventMaskBit(InputEventType::otherMouseDown) |
        platform::eventMaskBit(InputEventType::otherMouseUp);
    // The port, for the callback to enable again when the system disabled it.
    auto port = std::make_shared<std::atomic<platform::EventTapPort*>>(nullptr);
    std::unique_ptr<platform::EventTapPort> tap =
        platform::Platform::current().eventStream().createTap(
            QStringLiteral("Tavelin.RecordingClicks"), mask,
            [handler = std::move(handler), port](InputEventType type,
                                                 platform::InputEvent& event)
                -> platform::InputEvent* {
                RecordingPointerRecorder::Click click;
                switch (type) {
                case InputEventType::leftMouseDown:
                case InputEventType::leftMouseUp:
                    click.button = platform::mouse_button::left;
                    break;
                case InputEventType::rightMouseDown:
                case InputEventType::rightMouseUp:
                    click.button = platform::mouse_button::right;
                    break;
                case InputEventType::otherMouseDown:
                case InputEventType::otherMouseUp:
                    // Buttons past left and right share one pair of event types, so the number has
                    // to be read from the event itself.
                    click.button =
                        int(event.integerField(platform::EventField::mouseEventButtonNumber));
                    break;
                default:
                    // The system disabled the tap: it listens again.
                    if (platform::EventTapPort* disabled = port->load())
                        disabled->setEnabled(true);
                    // An event that is no click goes back unchanged and never reaches the handler.
                    return &event;
                }
                // The button was settled above from the pair, the direction here from the single
                // type: rightMouseUp gives the right button with `down` false.
                click.down = type == InputEventType::leftMouseDown ||
                             type == InputEventType::rightMouseDown ||
                             type == InputEventType::otherMouseDown;
                click.at = event.location();
                // Stamped when the callback runs, on the same host clock that `hostNow` reads, so
                // clicks can be placed against the take's start, pauses and end.
                click.time = media::hostSeconds();
                handler(click);
                return &event;
            });
    // The callback had to be built before the port existed, so it learns the address here through
    // the shared atomic. An event that comes earlier finds null and skips the enabling.
    port->store(tap.get());
    // The caller gets a handle without a type that still deletes the port properly, and the port
    // lives as long as the handle is held. When no tap was made, the handle is empty.
    return std::shared_ptr<platform::EventTapPort>(std::move(tap));
}

LiveRecorder::Sources LiveRecorder::platformSources(const RecordingTarget& target,
                                                    const RecordingPrefs& prefs,
                                                    const RecordingStyleRules& rules,
                                                    bool microphone)
{
    // A source left null means that part isn't recorded, or comes from elsewhere: for a camera
    // target, open() puts the camera's main source where the screen's would be.
    Sources sources;
    // The camera alone is recorded from the camera's part.
    if (target.kind != RecordingKind::camera) {
        const RecordingExclusion::Apps apps = RecordingExclusion::recorderApps(
            prefs.excludedApps, prefs.showsTavelin, AppRole::current() == AppRole::capture,
            platform::Suite::shellIdentifier());
        sources.screen = std::make_shared<ScreenRecordingSource>(
            ScreenRecordingSource::platformDesktop(), target, rules.fps, rules.cursorInVideo,
            rules.sound, apps.excluded, apps.documents, true);
    }
    if (microphone) {
        const QVariant chosen =
            platform::Platform::current().defaults().value(QStringLiteral("recordingMicrophone"));
        // A setting that is missing or empty leaves this without a value, so the microphone source
        // is told of no particular device.
        std::optional<QByteArray> device;
        if (chosen.isValid() && !chosen.toString().isEmpty())
            device = chosen.toString().toUtf8();
        sources.microphone = std::make_shared<MicrophoneRecordingSource>(
            platform::Platform::current().audioCapture(), device);
    }
    return sources;
}

// ---- the camera beside the screen

void LiveRecorder::setCameraBubble(std::optional<QRectF> frame, const RecordingCameraLook& look)
{
    // A call without a frame changes the look and keeps the remembered place. The place also
    // outlives the take: open() gives it to the next camera.
    if (frame)
        cameraBubble_ = frame;
    if (camera_)
        camera_->setBubble(frame, look);
}

void LiveRecorder::cameraOff()
{
    // Applies to a camera running beside the screen. When the camera is itself the target, turning
    // it off would leave nothing to record, so the call does nothing.
    if (!session_ || !camera_ || camera_->kind() != RecordingCameraRecording::Kind::bubble ||
        !cameraActive_)
        return;
    // Cleared before the session stops the camera, so a camera-lost event that follows finds it
    // inactive in handle() and shows no notice about an unplugged camera.
    cameraActive_ = false;
    camera_->markGone();
    // The camera does not come back in this take.
    session_->stopCamera();
    emit changed();
}

// ---- phase

void LiveRecorder::setPhase(Phase phase)
{
    // The old phase is kept to tell a real crossing from a mere step. Going from starting to
    // recording announces true, from recording to paused announces nothing, and from paused to
    // stopping announces false. The hot keys' flag is simply written each time.
    const Phase old = bar_.phase;
    bar_.phase = phase;
    RecordingHotKeys::live().setValue(recordingPhase(phase));
    if (recordingPhase(phase) != recordingPhase(old))
        CaptureLink::announce(recordingPhase(phase));
    if (phase != old)
        emit changed();
}

// ---- commands

void LiveRecorder::togglePress(bool fullScreen)
{
    // The gate sees the press and its time before the phase is looked at, so a press it refuses
    // can neither start nor stop a take.
    if (!gate_.pass(services_.hostNow()))
        return;
    if (isRecording()) {
        stop(std::nullopt);
        return;
    }
    // What remains here is idle or a phase in between. While a take is still starting or already
    // stopping, the press is dropped rather than kept for later.
    if (bar_.phase != Phase::idle)
        return;
    if (fullScreen)
        RecordingFlow::shared().recordFullScreenNow();
    else
        RecordingFlow::shared().areaShortcut();
}

void LiveRecorder::toggle()
{
    togglePress(false);
}

void LiveRecorder::toggleFullScreen()
{
    togglePress(true);
}

void LiveRecorder::bringControlsForward()
{
    // Serves the starting phase too, since start() calls it when a take is already under way.
    // Nothing is shown from here: listeners to changed() read the flag.
    if (bar_.phase == Phase::idle)
        return;
    barHidden_ = false;
    emit changed();
}

void LiveRecorder::hideBar()
{
    // The bar can be hidden only during a take. begin() and finishSession() clear the flag, so one
    // take's hidden bar doesn't carry over to the next.
    if (!isRecording())
        return;
    barHidden_ = true;
    emit changed();
}

void LiveRecorder::start(const RecordingTarget& target)
{
    // One take at a time: a second start, even during the preparation of the first, only brings
    // the controls back into view.
    if (bar_.phase != Phase::idle) {
        bringControlsForward();
        return;
    }
    // A window of this program alone would show the recorder's own controls and panels.
    if (target.windowID && services_.ownWindows &&
        services_.ownWindows().contains(*target.windowID)) {
        Log::error(QStringLiteral("Recording: refused one of Tavelin's own windows as the target"));
        toast(tr("Tavelin's own windows are never recorded alone."));
        return;
    }
    // Has to come before begin(). The camera's preparation may answer much later and its answer is
    // taken only in this phase, which also turns away another start meanwhile.
    setPhase(Phase::starting);
    begin(target);
}

std::optional<qint64> LiveRecorder::freeSpace(const QStringList& paths) const
{
    // The fuller volume sets the limit, since the take is written to one folder and saved to
    // another: 20 GB and 3 GB free give 3 GB. Empty or unmeasurable paths are skipped, and no
    // value comes back when none could be measured.
    std::optional<qint64> smallest;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        if (const std::optional<qint64> free = services_.freeSpace(path))
            smallest = smallest ? std::min(*smallest, *free) : *free;
    }
    return smallest;
}

void LiveRecorder::begin(const RecordingTarget& target)
{
    const RecordingPrefs prefs = services_.prefs();
    if (!QDir().mkpath(services_.inProgressFolder)) {
        // There is no session yet, so failed() ends at once instead of waiting for a take to be
        // discarded.
        failed(QStringLiteral("“%1” could not be created").arg(services_.inProgressFolder));
        return;
    }
    const QString destination = RecordingFolders::destination(prefs);
    // Space that can't be measured counts as unlimited: a volume that gives no answer doesn't
    // prevent a recording.
    const qint64 free = freeSpace({services_.inProgressFolder, destination})
                            .value_or(std::numeric_limits<qint64>::max());
    // Exactly `refuseBelow` bytes still start a take. Going back to idle by the phase alone is
    // enough here, because nothing has been made yet that finishSession() would have to release.
    if (free < refuseBelow) {
        setPhase(Phase::idle);
        toast(tr("Not enough space to record: only %1 free.").arg(sizeText(free)));
        return;
    }
    std::optional<QString> notice;
    if (free < warnBelow)
        notice = tr("Only %1 free: the recording will stop safely if space runs out.")
                     .arg(sizeText(free));

    // The capture role counts accessibility as granted; the keys come from the shell's key feed.
    const RecordingStyleRules rules(prefs, true);
    // Kept for the whole take because the sleep handler reads it: an edit-style take is paused
    // when the computer sleeps, another is stopped and saved.
    style_ = rules.style;
    // A GIF has no sound: its rules record no microphone.
    micActive_ = rules.microphone;
    micMuted_ = false;
    barHidden_ = false;
    // A copy, so that the gaps can be filled for this start without changing the stored services.
    // A function already set in the camera's own services wins over the recorder's.
    RecordingCameraStart::Services camera = services_.camera;
    if (!camera.mask)
        camera.mask = services_.cameraMask;
    if (!camera.scheduler)
        camera.scheduler = services_.scheduler;
    if (!camera.windowFrame)
        camera.windowFrame = services_.windowFrame;
    if (!camera.screen)
        camera.screen = [](quint32 display) { return RecordingDisplays::screen(display); };
    const QPointer<LiveRecorder> self(this);
    // Numbers this start so that a late answer can be told from the current one: if start 3
    // answers when `starts_` is already 4, it is dropped even though the phase is starting again.
    const quint64 start = ++starts_;
    RecordingCameraStart::prepare(
        target, rules, prefs, camera,
        [self, start, target, prefs, rules, notice,
         destination](std::optional<RecordingCameraStart::Start> made) {
            if (!self || self->starts_ != start || self->bar_.phase != Phase::starting)
                return;
            // No value means the camera may not be used, and the whole start is given up. A camera
            // problem that the take can live with arrives as a notice inside the value instead.
            if (!made) {
                self->setPhase(Phase::idle);
                toast(tr("Camera access is off for Tavelin."));
                return;
            }
            self->open(target, prefs, rules, notice, destination, std::move(*made));
        });
}

void LiveRecorder::open(const RecordingTarget& target, const RecordingPrefs& prefs,
                        RecordingStyleRules rules, std::optional<QString> notice,
                        const QString& destination, RecordingCameraStart::Start camera)
{
    // `rules` is a copy because it is still being settled here. The rate from the camera's
    // preparation replaces the one in the rules, and the sources, the pointer log and the take's
    // manifest all use it.
    rules.fps = camera.fps;
    // Without a pointer to log, the pointer stays in the pictures.
    const bool pointerTrack = rules.kept(target.kind).pointer && services_.pointerLocation;
    const bool keys = rules.kept(target.kind).keys;
    if (!pointerTrack)
        rules.cursorInVideo = prefs.showCursor;
    // Made only after the rate and the cursor rule are final, since the screen source receives
    // both when it is built.
    Sources sources = services_.sources(target, prefs, rules, micActive_);
    // One notice follows the start: the camera's over the microphone's over the space's.
    if (micActive_ && !sources.microphone) {
        // With the flag off, toggleMicrophoneMute() does nothing for this take unless a
        // microphone-back event sets it again.
        micActive_ = false;
        notice = tr("Microphone access is off for Tavelin: the recording goes on without it.");
    }
    if (camera.notice)
        notice = camera.notice;
    camera_ = std::move(camera.camera);
    // A camera that is the target itself has a main source and takes the screen's slot in the
    // session. One beside the screen has a bubble source, which runs as a third source.
    const RecordingCameraRecording::Parts parts =
        camera_ ? camera_->parts() : RecordingCameraRecording::Parts{};
    if (parts.mainSource)
        sources.screen = parts.mainSource;
    cameraActive_ = parts.bubbleSource != nullptr;
    // A quick recording gets the camera drawn into its pictures; an edit-style take keeps it on
    // a track of its own.
    cameraOverlay_ = camera_ ? camera_->overlay() : nullptr;
    // True when the camera gets its own track. It decides two things: whether makeTake() writes a
    // camera entry into the manifest, and whether stop() hands over the final style.
    cameraPart_ = cameraActive_ && !cameraOverlay_;
    const std::shared_ptr<RecordingFrameProcessor> frames = parts.frames;
    wantsMasks_ = frames && rules.style == RecordingStyle::quick &&
                  prefs.cameraLook.effect != RecordingCameraEffect::none;
    // `wantsMasks_` remembers that this take asked for masks, so finishSession() switches them off
    // once and only if they were switched on.
    if (wantsMasks_ && services_.wantCameraMasks)
        services_.wantCameraMasks(true);
    // Placed before the session starts, so the camera's first picture already has the bubble's
    // last known place and the look from the settings.
    if (camera_)
        camera_->setBubble(cameraBubble_, prefs.cameraLook);
    const QPointer<LiveRecorder> self(this);
    // The session calls this function when it needs a take. The target, preferences and rate are
    // held by value, so a take made later still follows the settings in force when the recording
    // was started.
    session_ = RecordingSession::create(
        *services_.scheduler, sources.screen, sources.microphone, parts.bubbleSource, frames,
        [self, target, prefs, pointerTrack, keys, camera = cameraPart_,
         fps = rules.fps](QString* error) -> std::shared_ptr<RecordingTake> {
            if (!self) {
                *error = QStringLiteral("the recorder is gone");
                return nullptr;
            }
            return self->makeTake(target, prefs, pointerTrack, keys, camera, fps);
        });
    // The limits and the event handler are set before the session starts; an event sent without a
    // handler would reach nobody.
    session_->limits = services_.limits;
    session_->onEvent = [self](const RecordingSession::Event& event) {
        if (self)
            self->handle(event);
    };
    target_ = target;
    destination_ = destination;
    // Needs `session_` to be set already, because the pointer recorder keeps a weak reference to
    // it for finding the take's folder.
    if (pointerTrack || keys)
        startPointer(target, rules.fps, pointerTrack, keys);
    // The answer below carries this reference and compares it with `session_`, so a session that
    // has been replaced or ended can't move a later take to recording or to failed.
    const std::shared_ptr<RecordingSession> session = session_;
    if (barHooks_.show)
        barHooks_.show(target.displayID);
    if (prefs.sounds && services_.play)
        services_.play(RecordingSounds::Kind::start);
    session->start(services_.firstFrameTimeout,
                   [self, session, notice](std::optional<RecordingSessionFailure> failure) {
                       if (!self || self->session_ != session)
                           return;
                       if (failure)
                           self->failed(failure->description());
                       else
                           self->started(notice);
                   });
}

void LiveRecorder::startPointer(const RecordingTarget& target, int fps, bool pointerTrack,
                                bool keys)
{
    // The pointer recorder receives copies of functions and a weak session, never this object:
    // save() still holds it after finishSession() has let it go.
    RecordingPointerRecorder::Services pointer;
    pointer.pointer = pointerTrack;
    pointer.keys = keys;
    pointer.location = services_.pointerLocation;
    pointer.buttons = services_.pointerButtons;
    pointer.clicks = services_.clicks;
    pointer.cursor = services_.cursorPicture;
    pointer.cursorSeed = services_.cursorSeed;
    pointer.controlsHaveKeyboard = services_.controlsHaveKeyboard;
    pointer.onOwnControls = services_.onOwnControls;
    pointer.secureInput = services_.secureInput;
    pointer.hostNow = services_.hostNow;
    // Cursor pictures at the scale of the recorded display; 2 when it is not found.
    pointer.pixelsPerPoint = 2;
    if (const std::optional<platform::Display> display = RecordingDisplays::screen(target.displayID))
        pointer.pixelsPerPoint = display->scale;
    // Positions in the video's pixels from the recorded picture's corner: the display's, moved
    // by an area's, at the video's pixels over the recorded rectangle's points. A display or
    // area whose rectangle isn't known logs no positions.
    if (!target.windowID) {
        const std::optional<RecordingPointerGeometry> geometry = RecordingPointerGeometry::of(target);
        pointer.located = geometry.has_value();
        if (geometry) {
            pointer.origin = geometry->origin;
            pointer.scale = QSizeF(geometry->scaleX, geometry->scaleY);
        }
    }
    // A window can move during the take, so the recorder gets the video's size and a function for
    // the window's present frame rather than one fixed origin and scale.
    if (target.windowID && services_.windowFrame) {
        pointer.video = QSizeF(target.pixelWidth, target.pixelHeight);
        pointer.windowFrame = [frame = services_.windowFrame,
                               id = *target.windowID]() -> std::optional<QRectF> {
            const std::optional<QRectF> found = frame(id);
            // An empty rectangle counts as no frame, since no scale from points to pixels can be
            // worked out from a width or height of zero.
            if (!found || found->width() <= 0 || found->height() <= 0)
                return std::nullopt;
            return found;
        };
    }
    // Held weakly so that the pointer log doesn't keep an ended session alive. Once the session is
    // gone the folder is empty text, which is why save() names the folder itself when it asks for
    // the last part.
    const std::weak_ptr<RecordingSession> session = session_;
    pointer.folder = [session] {
        const std::shared_ptr<RecordingSession> live = session.lock();
        return live ? live->recordingFolder() : QString();
    };
    pointer_ = std::make_shared<RecordingPointerRecorder>(std::move(pointer), fps);
    pointer_->start();
}

std::shared_ptr<RecordingTake> LiveRecorder::makeTake(const RecordingTarget& target,
                                                      const RecordingPrefs& prefs,
                                                      bool pointerTrack, bool keys,
                                                      bool camera, int fps) const
{
    // The manifest is completed before the folder is reserved with it. The start time is in UTC,
    // so a change of time zone doesn't shift it.
    RecordingManifest manifest = RecordingManifest::starting(prefs, target.kind, target.sourceName,
                                                             QDateTime::currentDateTimeUtc());
    manifest.style = prefs.style;
    manifest.pointerTrack = pointerTrack;
    manifest.keys = keys;
    if (camera)
        manifest.camera = takeCameraStyle(prefs.cameraLook);
    manifest.showCursor = prefs.showCursor;
    manifest.fps = fps;
    // Pixels per point of what is recorded, which the editor lays its canvas out with.
    manifest.scale = 2;
    if (target.kind == RecordingKind::camera)
        manifest.scale = 1;
    else if (const std::optional<platform::Display> display =
                 RecordingDisplays::screen(target.displayID))
        manifest.scale = display->scale;
    // Only named here: the session makes the folder as it prepares the take, off this thread,
    // and counts the take as active from now on.
    std::shared_ptr<RecordingTakeFolder> folder(
        RecordingTakeFolder::reserve(services_.inProgressFolder, manifest));
    // `manifest.fps` was set above, which the dereference relies on. The folder is shared with the
    // store, so it lives as long as the take that writes into it.
    std::unique_ptr<RecordingTake> take = RecordingTake::open(
        std::make_shared<TakeFolderStore>(folder),
        RecordingVideoSettings{target.pixelWidth, target.pixelHeight, int(*manifest.fps)},
        services_.writing);
    return std::shared_ptr<RecordingTake>(std::move(take));
}

void LiveRecorder::started(std::optional<QString> notice)
{
    // Watching begins here and not in starting: the space check and the sleep handler act on a
    // take, and before this point there may be no picture yet.
    setPhase(Phase::recording);
    elapsed_ = 0;
    startWatching();
    emit changed();
    if (notice)
        takeToast(*notice);
}

void LiveRecorder::failed(const QString& error)
{
    // Serves a folder that couldn't be made as well as a session that failed to start. The phase
    // stays at starting until the discard has answered, so another start can't begin over the
    // remains of this one.
    Log::error(QStringLiteral("Recording failed: ") + error);
    if (pointer_)
        pointer_->cancel();
    stopWatching();
    const std::shared_ptr<RecordingSession> session = session_;
    const QPointer<LiveRecorder> self(this);
    auto end = [self] {
        if (!self)
            return;
        self->finishSession();
        toast(tr("The recording didn't start"));
    };
    if (session)
        session->discard(end);
    else
        end();
}

void LiveRecorder::takeToast(const QString& message)
{
    // Unlike toast(), this keeps the ticket, so a message about the running take can be withdrawn
    // when the take ends. Only the latest ticket is kept.
    takeNotice_ = CaptureToast::shared().show(message);
}

void LiveRecorder::withdrawTakeNotice()
{
    // Runs more than once for a take, first in stop() or discard() and then in finishSession().
    // Setting the ticket to none keeps the later call from reaching a newer toast.
    CaptureToast::shared().withdraw(takeNotice_);
    takeNotice_ = CaptureToast::Ticket::none;
}

void LiveRecorder::finishSession()
{
    // Every ending of a session passes here on the way to idle. Callers must copy what they still
    // need beforehand, as stop() does with the display and the pointer. With `session_` empty,
    // answers still on their way for the old session no longer match and are ignored.
    withdrawTakeNotice();
    if (barHooks_.close)
        barHooks_.close();
    session_.reset();
    target_.reset();
    pointer_.reset();
    cameraActive_ = false;
    cameraPart_ = false;
    if (std::exchange(wantsMasks_, false) && services_.wantCameraMasks)
        services_.wantCameraMasks(false);
    cameraOverlay_.reset();
    camera_.reset();
    destination_.clear();
    pausedBySleep_ = false;
    setPhase(Phase::idle);
    bar_.restarting = false;
    bar_.deleting = false;
    micMuted_ = false;
    barHidden_ = false;
    closeQuestion();
    emit changed();
}

void LiveRecorder::stop(std::optional<QString> notice)
{
    // Several causes can ask for a stop at nearly the same moment, such as a button, a full disk
    // and sleep. The first one moves the phase on and the rest end here.
    if (!isRecording() || !session_)
        return;
    // Read before anything else, so the take ends at the moment of the command and not after the
    // work below.
    const double end = services_.hostNow();
    // The take keeps the camera's look as it is now: the settings may have changed it since the
    // start. Kept also when the camera went during the take.
    if (camera_)
        camera_->setBubble(std::nullopt, services_.prefs().cameraLook);
    // The order counts: the style is read after the new look was set, and handed over before the
    // session stops. No value is passed when the camera has no track of its own.
    session_->setCameraStyle(cameraPart_ && camera_ ? std::optional<QJsonObject>(camera_->style())
                                                    : std::nullopt);
    closeQuestion();
    // From here on handle() drops the session's events, so a source that ends because of this stop
    // can't ask for another one.
    setPhase(Phase::stopping);
    withdrawTakeNotice();
    bar_.deleting = false;
    // The end time is already fixed, so the stop sound falls after the end of the take.
    if (services_.prefs().sounds && services_.play)
        services_.play(RecordingSounds::Kind::stop);
    stopWatching();
    // The session, display and pointer are copied because finishSession() clears the members
    // before save() needs them.
    const std::shared_ptr<RecordingSession> session = session_;
    const std::optional<quint32> display =
        target_ ? std::optional<quint32>(target_->displayID) : std::nullopt;
    const std::shared_ptr<RecordingPointerRecorder> pointer = pointer_;
    const QPointer<LiveRecorder> self(this);
    session->stop(end, [self, notice, display, pointer](std::shared_ptr<RecordingTake> take) {
        if (!self)
            return;
        // Comes before save(), which makes the recorder idle and ready for the next take while
        // this one is still being written.
        self->finishSession();
        if (take) {
            self->save(take->folder(), notice, false, display, pointer);
            return;
        }
        // Without a take there is no folder to write the pointer log into, so it is dropped.
        // quitIfDone() is called here because no save follows that would call it.
        if (pointer)
            pointer->cancel();
        toast(tr("Nothing was recorded"));
        self->quitIfDone();
    });
}

void LiveRecorder::setPaused(bool paused)
{
    if (!session_)
        return;
    // A call acts only when it changes something: pausing a paused take or resuming a running one
    // leaves the session alone and just refreshes the time.
    if (paused && bar_.phase == Phase::recording) {
        session_->pause(services_.hostNow());
        if (pointer_)
            pointer_->setPaused(true);
        setPhase(Phase::paused);
    } else if (!paused && bar_.phase == Phase::paused) {
        session_->resume(services_.hostNow());
        if (pointer_)
            pointer_->setPaused(false);
        setPhase(Phase::recording);
    }
    updateElapsed();
}

void LiveRecorder::toggleMicrophoneMute()
{
    if (!isRecording() || !micActive_ || !session_)
        return;
    // The choice lasts for the take. Losing the microphone and getting it back changes only
    // `micActive_`, so a muted microphone returns muted.
    micMuted_ = !micMuted_;
    session_->setMuted(micMuted_);
    emit changed();
}

void LiveRecorder::askWhileRecording(RecordingQuestion::Text text, std::function<void()> confirmed)
{
    // Without a panel the question could never be answered: the recording would stay paused.
    if (!isRecording() || bar_.asking || bar_.restarting || !session_ ||
        !RecordingQuestion::panel().show)
        return;
    // Remembered so that a refusal puts things back as they were: a running take goes on, while
    // one the user had paused before the question stays paused.
    const bool wasRunning = bar_.phase == Phase::recording;
    if (wasRunning)
        setPaused(true);
    const QPointer<LiveRecorder> self(this);
    // The answer may come after the take has ended or another has begun. It counts only for the
    // session it was asked about, so a late yes can't delete a newer recording.
    const std::weak_ptr<RecordingSession> asked = session_;
    ask(std::move(text), [self, asked, wasRunning, confirmed = std::move(confirmed)](bool yes) {
        if (!self || !self->session_ || self->session_ != asked.lock() || !self->isRecording())
            return;
        if (!yes) {
            if (wasRunning)
                self->setPaused(false);
            return;
        }
        confirmed();
    });
}

void LiveRecorder::restart()
{
    const QPointer<LiveRecorder> self(this);
    askWhileRecording(
        {tr("Start over?"), tr("This take will be deleted."), tr("Start Over"), false}, [self] {
            // While this is set, no other question is asked and sleep doesn't pause an edit-style
            // take, since the session is between two takes.
            self->bar_.restarting = true;
            emit self->changed();
            const std::shared_ptr<RecordingSession> session = self->session_;
            session->restart(self->services_.hostNow(),
                             [self, session](std::optional<RecordingSessionFailure> failure) {
                                 if (!self)
                                     return;
                                 self->bar_.restarting = false;
                                 // The same session object carries on after a restart, so
                                 // comparing it works. If it was stopped meanwhile, only the flag
                                 // is cleared and the outcome is left to that stop.
                                 const bool same = self->session_ == session && self->isRecording();
                                 if (same && !failure) {
                                     self->setPhase(Phase::recording);
                                     self->elapsed_ = 0;
                                 } else if (same) {
                                     Log::error(QStringLiteral("Recording restart failed: ") +
                                                failure->description());
                                     self->stop(tr("The recording stopped with an error"));
                                 }
                                 emit self->changed();
                             });
        });
}

void LiveRecorder::discard()
{
    const QPointer<LiveRecorder> self(this);
    askWhileRecording({tr("Delete this recording?"), std::nullopt, tr("Delete"), true}, [self] {
        // The question's answer has just checked the recorder and its session, so `session_` is
        // used without another test. The phase goes first, so events from sources being shut down
        // are ignored.
        self->setPhase(Phase::stopping);
        self->withdrawTakeNotice();
        self->bar_.deleting = true;
        self->stopWatching();
        if (self->pointer_)
            self->pointer_->cancel();
        emit self->changed();
        self->session_->discard([self] {
            if (!self)
                return;
            self->finishSession();
            toast(tr("Recording deleted"));
            self->quitIfDone();
        });
    });
}

// ---- questions

void LiveRecorder::closeQuestion()
{
    if (!question_)
        return;
    // The question is taken out of the member and the flag cleared before finish() runs, so
    // whatever finish() sets off finds no open question, and a nested call returns at once. No
    // value means closed without an answer.
    const std::shared_ptr<RecordingQuestion> open = std::move(question_);
    question_.reset();
    bar_.asking = false;
    open->finish(std::nullopt);
    emit changed();
}

void LiveRecorder::ask(RecordingQuestion::Text text, std::function<void(bool)> answer)
{
    // There is one question at a time, and a new one replaces an open one. A quit request can
    // therefore take the place of the question about deleting.
    closeQuestion();
    bar_.asking = true;
    const QPointer<LiveRecorder> self(this);
    auto question = std::make_shared<RecordingQuestion>(
        std::move(text), [self, answer = std::move(answer)](bool value) {
            if (!self)
                return;
            // Cleared before the answer runs, since the answer may stop the take or ask something
            // else, and either would otherwise meet this question as still open.
            self->question_.reset();
            self->bar_.asking = false;
            emit self->changed();
            answer(value);
        });
    if (target_)
        question->display = target_->displayID;
    // Stored before the panel shows it, so an answer given right away has something to clear and
    // isn't followed by a stale question.
    question_ = question;
    emit changed();
    if (RecordingQuestion::panel().show)
        RecordingQuestion::panel().show(question);
}

// ---- events and watch

void LiveRecorder::handle(const RecordingSession::Event& event)
{
    if (bar_.phase == Phase::idle || bar_.phase == Phase::stopping)
        return;
    using Kind = RecordingSession::Event::Kind;
    // The event's flag depends on the kind: for a stop by the system it means no message is
    // needed, for a failed write it means that the disk is full.
    switch (event.kind) {
    case Kind::stoppedBySystem:
        if (event.flag)
            stop(std::nullopt);
        else
            stop(tr("Your computer stopped the recording — recording saved"));
        break;
    case Kind::writeFailed:
        stop(event.flag ? tr("Disk almost full — recording saved")
                        : tr("The recording stopped with an error"));
        break;
    case Kind::microphoneMissing:
        micActive_ = false;
        takeToast(tr("No microphone: the recording goes on without it."));
        break;
    case Kind::microphoneLost:
        micActive_ = false;
        takeToast(tr("The microphone was disconnected: the recording goes on without it."));
        break;
    case Kind::microphoneBack:
        micActive_ = true;
        takeToast(tr("The microphone is back."));
        break;
    case Kind::targetLost:
        // Losing the target ends the take, and this includes a camera that is the target. A camera
        // beside the screen reports through its own two kinds below, and the recording goes on.
        if (target_ && target_->kind == RecordingKind::camera)
            stop(tr("The camera was disconnected — recording saved"));
        else if (target_ && target_->kind == RecordingKind::window)
            stop(tr("The window was closed — recording saved"));
        else
            stop(tr("The display was disconnected — recording saved"));
        break;
    case Kind::targetHidden:
        takeToast(tr(
            "The window is out of sight: the video keeps its last picture until it comes back."));
        break;
    case Kind::cameraMissing:
    case Kind::cameraLost:
        // The recording goes on without the camera, which does not come back in this take.
        if (!cameraActive_)
            break;
        // Cleared so that the notice appears once: a second camera event, or one that follows
        // cameraOff(), stops at the check above.
        cameraActive_ = false;
        if (camera_)
            camera_->markGone();
        takeToast(event.kind == Kind::cameraMissing
                      ? tr("The camera is busy or missing: the recording goes on without it.")
                      : tr("The camera stopped (unplugged or no picture): the recording goes "
                           "on without it."));
        break;
    }
    emit changed();
}

void LiveRecorder::startWatching()
{
    const QPointer<LiveRecorder> self(this);
    // Twice a second, so the shown time is never far behind. The scheduler holds the function,
    // hence the check that the recorder is still there.
    timer_ = services_.scheduler->every(platform::seconds(0.5), [self] {
        if (self)
            self->updateElapsed();
    });
    spaceTimer_ = services_.scheduler->every(platform::seconds(5), [self] {
        if (self)
            self->checkSpace();
    });
    if (!services_.power)
        return;
    observers_ << connect(services_.power, &platform::PowerEvents::willSleep, this, [this] {
        if (style_ == RecordingStyle::edit) {
            // A take that is already paused, or held by a question or a restart, is left as it is.
            // The sleep flag is set only for a pause made here, so waking doesn't explain a pause
            // the user chose.
            if (bar_.phase == Phase::recording && !bar_.asking && !bar_.restarting) {
                setPaused(true);
                pausedBySleep_ = true;
            }
            return;
        }
        stop(SystemWords::onMac() ? tr("The Mac went to sleep — recording saved")
                                  : tr("Your computer went to sleep — recording saved"));
    });
    observers_ << connect(services_.power, &platform::PowerEvents::didWake, this, [this] {
        // Waking doesn't resume the take; it only says why it stands still, and the user decides
        // when to go on.
        if (pausedBySleep_ && bar_.phase == Phase::paused) {
            pausedBySleep_ = false;
            takeToast(SystemWords::onMac() ? tr("The recording was paused while the Mac slept.")
                                           : tr("The recording was paused while your computer slept."));
        }
    });
}

void LiveRecorder::stopWatching()
{
    // Runs on several ways out, also when startWatching() was never called. A recorder built
    // without a scheduler reaches this from its destructor, so the pointer is tested.
    if (services_.scheduler) {
        services_.scheduler->cancel(timer_);
        services_.scheduler->cancel(spaceTimer_);
    }
    timer_ = spaceTimer_ = platform::TimerId::none;
    for (const QMetaObject::Connection& observer : std::as_const(observers_))
        disconnect(observer);
    observers_.clear();
}

void LiveRecorder::updateElapsed()
{
    // The take works out its own recorded length from the current time. Without a session or a
    // take the shown time is zero.
    elapsed_ = 0;
    if (session_)
        if (const std::shared_ptr<RecordingTake> take = session_->current())
            elapsed_ = take->recordedSeconds(services_.hostNow());
    emit changed();
}

void LiveRecorder::checkSpace()
{
    // Paths and the measuring function are copied, so the background thread reads no member while
    // the main thread may be changing them.
    const QStringList paths{services_.inProgressFolder, destination_};
    const std::weak_ptr<RecordingSession> checked = session_;
    const QPointer<LiveRecorder> self(this);
    auto measure = services_.freeSpace;
    onThreadThen<std::optional<qint64>>(
        [paths, measure] {
            std::optional<qint64> smallest;
            for (const QString& path : paths)
                if (!path.isEmpty())
                    if (const std::optional<qint64> free = measure(path))
                        smallest = smallest ? std::min(*smallest, *free) : *free;
            return smallest;
        },
        [self, checked](std::optional<qint64> free) {
            // An unknown amount is no reason to stop, just as begin() doesn't refuse one. Exactly
            // `stopBelow` bytes free lets the take go on.
            if (!self || !free || *free >= stopBelow)
                return;
            // A slow measurement can outlast its take. Comparing sessions keeps it from stopping
            // the next one, which may be writing to another disk.
            const std::shared_ptr<RecordingSession> session = checked.lock();
            if (session && self->session_ == session)
                self->stop(tr("Disk almost full — recording saved"));
        });
}

// ---- saving and quitting

QStringList LiveRecorder::activeTakeFolders() const
{
    // Covers the take being recorded, once it has a folder, and those whose save hasn't ended. A
    // folder leaves the second group only when its save has answered.
    QStringList folders;
    if (session_)
        if (const QString folder = session_->activeFolder(); !folder.isEmpty())
            folders << folder;
    return folders + saving_;
}

void LiveRecorder::save(const QString& folder, std::optional<QString> notice, bool recovered,
                        std::optional<quint32> display,
                        std::shared_ptr<RecordingPointerRecorder> pointer,
                        std::function<void()> finished)
{
    // A folder is saved by one call at a time. A second request for it does nothing more than
    // report that it is finished, without waiting for the first.
    if (saving_.contains(folder)) {
        if (finished)
            finished();
        return;
    }
    saving_ << folder;
    // Read here on the main thread and passed along by value, so a settings change during the save
    // doesn't affect it.
    const RecordingPrefs prefs = services_.prefs();
    const QPointer<LiveRecorder> self(this);
    auto save = services_.save;
    auto saveTake = [self, save, folder, prefs, notice, recovered, display, finished] {
        onThreadThen<Saved>(
            [save, folder, prefs] {
                Saved saved = save(folder, prefs);
                // A picture that can't be made leaves the card without one.
                if (!saved.path.isEmpty() && !saved.project && !saved.thumbnail)
                    saved.thumbnail = RecordingThumbnail::of(saved.path, thumbnailPixels);
                // A full disk is said with the room the take needs: its pieces joined once beside
                // them, and the margin kept free.
                if (saved.path.isEmpty() && !saved.spaceNeeded &&
                    RecordingSession::isDiskFull(saved.error))
                    saved.spaceNeeded = RecordingSpace::size(folder) + RecordingSaver::spaceMargin;
                // The take's queues and encoders, and the join's, are gone by now: what they held
                // goes back to the system rather than staying with the program while it waits.
                media::returnFreedMemory();
                return saved;
            },
            [self, folder, notice, recovered, display, finished](Saved saved) {
                // Calls `finished` on each way out, also when the recorder is gone. On the full
                // path it runs last, after the folder has left `saving_`.
                const auto done = qScopeGuard([&finished] {
                    if (finished)
                        finished();
                });
                if (!self)
                    return;
                if (saved.path.isEmpty()) {
                    Log::error(QStringLiteral("Recording not saved: ") + saved.error);
                    if (saved.spaceNeeded)
                        toast(
                            tr("The video couldn't be saved: the disk is full. It needs %1 of free "
                               "space; Tavelin will offer to recover it at next launch.")
                                .arg(sizeText(*saved.spaceNeeded)));
                    else
                        toast(tr("The video couldn't be saved. Tavelin will offer to recover it at "
                                 "next launch."));
                } else {
                    // The capture menu lists the new recording at once, without a rescan.
                    RecordingRecents::shared().setItems(
                        RecordingRecents::merged(saved.path, RecordingRecents::shared().items()));
                    RecordingLibrary::shared().remember(saved.path);
                    RecordingLibrary::shared().refresh();
                    self->afterSave(saved, notice, recovered, display);
                }
                // The folder is released whether the save succeeded or failed, otherwise a pending
                // quit would wait forever. This follows afterSave(), which must still see the quit
                // flags that quitIfDone() clears.
                self->saving_.removeAll(folder);
                self->quitIfDone();
            });
    };
    if (!pointer) {
        saveTake();
        return;
    }
    // The pointer's last second goes into the take before it is saved, for a bounded time: its
    // writes go on afterwards when they are late.
    RecordingDeadline::wait<bool>(
        *services_.scheduler, services_.pointerLogLimit,
        [pointer, folder](std::function<void(bool)> answer) {
            // The folder is given by name because the session that knew it has been released by
            // finishSession().
            pointer->finish(folder, std::move(answer));
        },
        [saveTake](std::optional<bool> written) {
            if (!written)
                Log::error(QStringLiteral("Recording: the pointer's last second wasn't written in time"));
            else if (!*written)
                Log::error(QStringLiteral("Recording: the pointer's last position couldn't be written"));
            // Reached in all three cases, written, failed or late: trouble with the pointer log is
            // noted and doesn't cost the user the video.
            saveTake();
        });
}

void LiveRecorder::afterSave(const Saved& saved, const std::optional<QString>& notice,
                             bool recovered, std::optional<quint32> display)
{
    if (saved.project) {
        // The editor and the library don't open while the program waits to quit.
        if (!quitWhenSaved_ && !quitAfterSaving_)
            RecordingAfterEditPlan::perform(saved.path, notice, recovered);
        return;
    }
    RecordingAfterSave plan = RecordingAfterSave::plan(services_.prefs().afterQuick, notice, recovered);
    // The camera kept beside the video is said wherever the save is.
    if (!saved.camera.isEmpty()) {
        // Added on a line of its own below an existing text, or used as the whole text when there
        // is none. A plan that would have shown nothing becomes a notice, or the sentence would
        // never be seen.
        const QString kept = tr("The camera is saved beside it as “%1”.").arg(QFileInfo(saved.camera).fileName());
        plan.text = plan.text.isEmpty() ? kept : plan.text + QLatin1Char('\n') + kept;
        if (plan.kind == RecordingAfterSave::Kind::nothing)
            plan.kind = RecordingAfterSave::Kind::notice;
    }
    switch (plan.kind) {
    case RecordingAfterSave::Kind::preview:
        // When the preview card can't be shown, its text still reaches the user as a toast.
        if (!RecordingPreview::show({saved.path, saved.thumbnail, plan.text, display, true}))
            toast(plan.text);
        break;
    case RecordingAfterSave::Kind::copyAndNotice:
        if (!RecordingPasteboard::copy(platform::Platform::current().pasteboard(), saved.path))
            Log::error(QStringLiteral("Recording: the video couldn't be put on the pasteboard"));
        toast(plan.text);
        break;
    case RecordingAfterSave::Kind::notice:
        toast(plan.text);
        break;
    case RecordingAfterSave::Kind::nothing:
        break;
    }
}

LiveRecorder::TerminateReply LiveRecorder::terminateReply(bool fromSystem)
{
    if (!isRecording()) {
        // Idle and starting can quit at once, as there is nothing recorded to keep. A stop or a
        // save under way holds the program until quitIfDone() lets it go.
        if (bar_.phase != Phase::stopping && saving_.isEmpty())
            return TerminateReply::now;
        quitWhenSaved_ = true;
        return TerminateReply::later;
    }
    // Without a panel to ask on, the take is stopped and saved as when the session ends.
    if (fromSystem || !RecordingQuestion::panel().show) {
        // Set before stop(), so the flag is already there however soon the stop and the save come
        // to their end.
        quitWhenSaved_ = true;
        stop(std::nullopt);
        return TerminateReply::later;
    }
    // The take is paused while the question is open, and a no resumes it only if it was running
    // before.
    const bool wasRunning = bar_.phase == Phase::recording;
    if (wasRunning)
        setPaused(true);
    const QPointer<LiveRecorder> self(this);
    ask({tr("Stop and save the recording?"), tr("Tavelin is recording the screen."),
         tr("Stop and Save"), false},
        [self, wasRunning](bool yes) {
            if (!self || !self->isRecording())
                return;
            if (yes) {
                // Kept apart from `quitWhenSaved_` because this quit was cancelled in the reply
                // below: the program has to start it afresh when the save is done.
                self->quitAfterSaving_ = true;
                self->stop(std::nullopt);
            } else if (wasRunning) {
                self->setPaused(false);
            }
        });
    // Calls this quit off while the question is open. A yes brings it back later through
    // quitIfDone(), and a no leaves the program running.
    return TerminateReply::cancel;
}

void LiveRecorder::quitIfDone()
{
    // Called after each ending, but acts only when the recorder is idle and no save remains. With
    // two saves running the first to end does nothing, and a take begun meanwhile holds the quit
    // back too.
    if (bar_.phase != Phase::idle || !saving_.isEmpty())
        return;
    if (quitWhenSaved_ || quitAfterSaving_) {
        // Both flags are cleared before quitting, so another call of this method doesn't ask to
        // quit a second time.
        quitWhenSaved_ = false;
        quitAfterSaving_ = false;
        if (services_.quit)
            services_.quit();
    }
}
