/*
 * Joins the panel, the recording flow, the window peek, the control bar and the camera bubble by
 * giving them callbacks that go through RecordingSetup. Callbacks look up members such as panel_
 * and flow_ when they run, so two parts can call each other although one is built before the
 * other. Opening, hiding or moving the panel, showing an overlay or starting a countdown ends in
 * refreshBubbleSoon, which lets the bubble judge the screen anew. LiveRecorder's changes reach the
 * bar through followRecorder and the bubble through a direct refresh. The flow and the peek are
 * also installed process-wide, and the destructor takes them out before the panel goes.
 */
#include "recorder/ui/recording_setup.h"

#include "core/access_watcher.h"
#include "core/capture_toast.h"
#include "platform/panel_windows.h"
#include "platform/platform.h"
#include "platform/privacy.h"
#include "platform/screen_capture.h"
#include "platform/user_defaults.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "recorder/live_recorder.h"
#include "recorder/recorder.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/recording_cameras.h"
#include "recorder/recording_library_controller.h"
#include "recorder/recording_microphones.h"
#include "recorder/recording_privacy.h"
#include "recorder/ui/recording_bar_controller.h"
#include "recorder/ui/recording_camera_bubble.h"
#include "recorder/ui/recording_camera_preview.h"
#include "recorder/ui/recording_live_views.h"
#include "recorder/ui/recording_live_views_parts.h"
#include "recorder/ui/recording_panel_view.h"
#include "recorder/ui/recording_taskbar_peek.h"
#include "settings/prefs_store.h"
#include "windows/window_focus.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The camera the previews show: the chosen one while it is listed, else the default or first
// listed one, as the recording takes it.
QByteArray cameraToUse()
{
    // The choice is resolved again at each call, so a caller that keeps the result does not follow
    // a later change of camera. When nothing can be resolved the id is an empty byte array.
    const RecordingCameras& cameras = RecordingCameras::shared();
    return RecordingCameraChoice::resolve(RecordingCameras::chosenId().toUtf8(), cameras.devices(),
                                          cameras.defaultId())
        .value_or(QByteArray());
}

} // namespace

RecordingPanelWindowWidget::RecordingPanelWindowWidget(RecordingPanelController& controller,
                                                       RecordingPanelView* view)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      controller_(controller), view_(view)
{
    setWindowTitle(QStringLiteral("Tavelin Capture"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The controller sizes the panel: a content still shown from the page before (it changes
    // on a later turn) must not hold the window wider than its frame.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    view->setParent(this);
    layout->addWidget(view);
}

// The controller's frames and Qt's geometry have opposite vertical directions. The same flip
// converts both ways, so this and setFrame must both keep it or a frame read and set again would
// move the panel.
QRectF RecordingPanelWindowWidget::frame() const
{
    return RecordingDisplays::flipped(QRectF(geometry()));
}

// The animation argument is ignored: the frame applies at once. toRect rounds to whole numbers, so
// a frame set with x at 10.4 reads back from frame() as 10.
void RecordingPanelWindowWidget::setFrame(const QRectF& frame, bool)
{
    setGeometry(RecordingDisplays::flipped(frame).toRect());
}

void RecordingPanelWindowWidget::bringForward()
{
    show();
    // The panel goes with the user to any desktop.
    RecordingLiveViewsParts::recordingKeepOnEveryDesktop(*this);
    raise();
    activateWindow();
}

void RecordingPanelWindowWidget::orderOut()
{
    hide();
}

// The native window exists only once the widget has been created on the platform, so a call before
// the first show does nothing. It has to be made again after the window is up.
void RecordingPanelWindowWidget::hideFromCapture()
{
    if (windowHandle())
        RecordingPrivacy::hide(windowHandle());
}

// The two Return keys count as one, and a key that is neither Return nor Escape still reaches the
// controller, as other. QWidget gets the event only when the controller did not take it.
void RecordingPanelWindowWidget::keyPressEvent(QKeyEvent* event)
{
    RecordingPanelController::Key key = RecordingPanelController::Key::other;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        key = RecordingPanelController::Key::enter;
    else if (event->key() == Qt::Key_Escape)
        key = RecordingPanelController::Key::escape;
    if (controller_.keyPressed(key))
        return;
    QWidget::keyPressEvent(event);
}

// The window has no title bar, so the platform is asked to move it. Where it refuses,
// startSystemMove gives false and the press is handled as an ordinary one.
void RecordingPanelWindowWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove())
        return;
    QWidget::mousePressEvent(event);
}

// The order of construction matters. Callbacks given to the flow and the peek dereference panel_,
// and those of the panel dereference flow_, so none of them may run until the member it uses is
// set. The bubble comes last because making it already reads the flow and the panel.
RecordingSetup::RecordingSetup(std::function<void()> showSettings, QObject* parent)
    : QObject(parent)
{
    platform::Platform& system = platform::Platform::current();
    const qint64 ownPID = QCoreApplication::applicationPid();
    const QString ownBundleID = system.bundle().identifier().value_or(QString());
    const auto frontmost = [&system]() -> std::optional<qint64> {
        if (const auto front = system.workspace().frontmostApplication())
            return front->processId;
        return std::nullopt;
    };
    const auto activate = [&system](qint64 pid) { system.workspace().activate(pid); };

    LiveRecordingFlow::Services flow;
    flow.scheduler = &system.scheduler();
    flow.prefs = [] { return PrefsStore::shared().config().recording; };
    // The inner closure holds the change by reference, so it relies on the store running it before
    // update returns. Going through the store's update also leaves the rest of the preferences as
    // they are.
    flow.editPrefs = [](const std::function<void(RecordingPrefs&)>& change) {
        PrefsStore::shared().update([&change](AppPrefs& prefs) { change(prefs.recording); });
    };
    flow.startRecorder = [](const RecordingTarget& target) {
        if (auto* live = dynamic_cast<LiveRecorder*>(&Recorder::shared()))
            live->start(target);
    };
    // There are three answers: no value while the watcher has no entry for screen recording, then
    // true or false as it last noted. The preflight below asks the platform itself instead of the
    // watcher's notes.
    flow.screenAccess = []() -> std::optional<bool> {
        const AccessWatcher::Granted& granted = AccessWatcher::shared().granted();
        if (!granted.contains(Permission::screenRecording))
            return std::nullopt;
        return granted.value(Permission::screenRecording);
    };
    flow.screenPreflight = [&system] {
        return system.privacy().isGranted(platform::PrivacyAccess::screenRecording);
    };
    // The bubble's state includes whether the panel is shown, so showing, hiding and closing are
    // each followed by a refresh. A new path that changes the panel's visibility needs one too.
    flow.showPanel = [this](RecordingPanelPage page) {
        panel_->show(page);
        refreshBubbleSoon();
    };
    flow.hidePanel = [this] {
        panel_->hide();
        refreshBubbleSoon();
    };
    flow.closePanel = [this] {
        panel_->close(false);
        refreshBubbleSoon();
    };
    flow.panelVisible = [this] { return panel_->isShown(); };
    flow.setPanelPage = [this](RecordingPanelPage page) { panel_->model().setPage(page); };
    flow.displayUnderPointer = [] { return RecordingDisplays::underPointer(); };
    flow.display = [](quint32 id) { return RecordingDisplays::screen(id); };
    // This rectangle must be flipped before screenOf can place it. The overlay's displayOf further
    // down takes one that is already in the displays' orientation, so the two callbacks are not
    // interchangeable.
    flow.displayOf = [](const QRectF& ax) {
        return RecordingDisplays::screenOf(RecordingDisplays::flipped(ax));
    };
    flow.primaryHeight = [] { return RecordingDisplays::primaryHeight(); };
    flow.windowList = [&system] { return system.windowServer().copyWindowInfo(true); };
    // Areas are stored under the display's key, not its number. The overlay saves through the same
    // keys, so both sides must keep using RecordingDisplays::key or the last area would not be
    // found again.
    flow.lastArea = [&system](quint32 display) {
        return RecordingLastArea(system.defaults()).area(RecordingDisplays::key(display));
    };
    flow.frontmostProcess = frontmost;
    flow.activate = activate;
    flow.ownPID = ownPID;
    flow.ownBundleID = ownBundleID;
    flow.ownWindows = [] { return RecordingPrivacy::hiddenWindows(); };
    flow.refreshMicrophones = [](std::function<void()> then) {
        RecordingMicrophones::shared().refresh(std::move(then));
    };
    flow.microphoneCount = [] { return int(RecordingMicrophones::shared().devices().size()); };
    flow.microphoneDenied = [] {
        return RecordingMicrophones::shared().access() == RecordingMicrophones::Access::denied;
    };
    flow.refreshCameras = [](std::function<void()> then) {
        RecordingCameras::shared().refresh(std::move(then));
    };
    flow.cameraCount = [] { return int(RecordingCameras::shared().devices().size()); };
    flow.toast = [](const QString& text) { CaptureToast::shared().show(text); };
    flow.frontWindow = [](const QStringList& excluded, QObject* receiver, auto done) {
        RecordingCatalog::shared().frontWindow(excluded, receiver, std::move(done));
    };
    flow.hidePeeks = [this] { peek_->hideAll(); };
    // Empty until a first peek has gone, afterwards the scheduler clock's time at which the latest
    // one went.
    flow.peekHiddenAt = [this] { return peekHiddenAt_; };
    flow.reopenPanel = [this] { panel_->show(panel_->model().page()); };
    flow.overlayServices = [&system] {
        RecordingOverlayController::Services overlay;
        overlay.scheduler = &system.scheduler();
        overlay.displayUnderPointer = [] { return RecordingDisplays::underPointer(); };
        overlay.displayOf = [](const QRectF& rect) { return RecordingDisplays::screenOf(rect); };
        // The catalog's frame is flipped for the overlay, but only for the kind found, since the
        // other outcomes carry no frame to convert. They are still passed on, so the overlay hears
        // of a failed lookup as well.
        overlay.windowFrame = [](quint32 id, auto done) {
            RecordingCatalog::shared().frame(
                id, QCoreApplication::instance(), [done](RecordingWindowFrame found) {
                    if (found.kind == RecordingWindowFrame::Kind::found)
                        found.frame = RecordingDisplays::flipped(found.frame);
                    done(found);
                });
        };
        overlay.lastArea = [&system](const QString& key) {
            return RecordingLastArea(system.defaults()).area(key);
        };
        overlay.saveLastArea = [&system](const QRectF& area, const QString& key) {
            RecordingLastArea(system.defaults()).save(area, key);
        };
        overlay.toast = [](const QString& text) { CaptureToast::shared().show(text); };
        overlay.displayKey = [](quint32 id) { return RecordingDisplays::key(id); };
        // The icon is asked for only while the process is among the running applications;
        // otherwise the overlay gets a null image.
        overlay.applicationIcon = [&system](qint32 pid) {
            for (const platform::RunningApplication& app : system.workspace().runningApplications())
                if (app.processId == pid)
                    return system.workspace().applicationIcon(pid);
            return QImage();
        };
        overlay.cameraSize = []() -> std::optional<QSizeF> {
            const std::optional<QSize> size = RecordingCameraFeed::shared().size(cameraToUse());
            return size ? std::optional<QSizeF>(QSizeF(*size)) : std::nullopt;
        };
        // The name is looked up by the resolved id, so it belongs to the camera the preview shows,
        // even when the chosen one is unplugged and another stands in. With no match the name is
        // empty.
        overlay.cameraName = [] {
            const QByteArray id = cameraToUse();
            for (const RecordingCamera& camera : RecordingCameras::shared().devices())
                if (camera.id == id)
                    return camera.name;
            return QString();
        };
        return overlay;
    };
    flow.showOverlay = [this](RecordingOverlayController& overlay) {
        auto* window = new RecordingOverlayWindow(
            overlay,
            [](const platform::Display& screen) {
                return RecordingDisplays::flipped(screen.frame).toRect();
            },
            &PrefsStore::shared(),
            [](const platform::Display& screen) {
                // Without blending, what the overlay leaves undimmed is drawn from a picture.
                platform::Platform& system = platform::Platform::current();
                platform::PanelWindows* panels = system.panelWindows();
                // A platform without panel windows counts as one that does not blend, so it gets
                // the picture as well. A null image means that no picture is needed.
                if (panels && panels->blendsTranslucency())
                    return QImage();
                return system.screenCapture()
                    .captureArea(RecordingDisplays::flipped(screen.frame))
                    .image;
            });
        // Only a camera take gets the preview. It is set up with the mirror and effect of the
        // settings and handed to the view before the window is presented, so the first thing shown
        // already has the right look.
        if (overlay.kind() == RecordingKind::camera) {
            RecordingCameraFeed& feed = RecordingCameraFeed::shared();
            auto* preview = new RecordingCameraPreview(
                feed, cameraToUse());
            const RecordingCameraLook look = PrefsStore::shared().config().recording.cameraLook;
            preview->setMirror(look.mirror);
            preview->setEffect(look.effect, LiveRecorder::platformServices().cameraMask);
            window->view()->setCameraPreview(preview);
        }
        window->present();
        // No member holds the overlay window, so its destruction is the sign that it has gone.
        // Without this connection the bubble would keep the state it had under the overlay until
        // some other change refreshed it.
        connect(window, &QObject::destroyed, this, &RecordingSetup::refreshBubbleSoon);
        refreshBubbleSoon();
    };
    flow.holdCamera = [](platform::Duration duration) {
        return RecordingCameraFeed::shared().hold(cameraToUse(), duration);
    };
    // The refresh is queued, not run here, so it reads the flow's countdown only after this call
    // has returned the services the countdown is made from.
    flow.countdownServices = [this, &system](QPointF centre) {
        refreshBubbleSoon();
        return RecordingCountdownWindows::services(system.scheduler(), centre.toPoint());
    };
    flow_ = std::make_unique<LiveRecordingFlow>(std::move(flow));

    RecordingWindowPickerPeek::Services peek;
    // The exchange makes one peek leave one time, however many endings are reported. If a peek
    // begins and ends at 5 s, the time is 5 s; a hide at 8 s finds peekShown_ already false and
    // leaves it there. A hide with no peek before it sets no time.
    const auto hidden = [this, &system] {
        if (std::exchange(peekShown_, false))
            peekHiddenAt_ = system.scheduler().clock().now();
    };
    // The taskbar's window peek shows the tile's window; the flow hears when it went.
    const RecordingWindowPickerPeek::Peek taskbar = RecordingTaskbarPeek::peek();
    peek.peek.began = [this, taskbar](const RecordingPeekItem& item) {
        peekShown_ = true;
        taskbar.began(item);
    };
    peek.peek.ended = [hidden, taskbar](const RecordingPeekItem& item) {
        taskbar.ended(item);
        hidden();
    };
    peek.peek.hide = [hidden, taskbar] {
        taskbar.hide();
        hidden();
    };
    // The clicked window's program is the one the panel gives the focus back to; the window
    // itself comes forward, from another desktop too.
    peek.focus = [this, &system, ownPID](const RecordingPeekItem& item) {
        // The program to return to changes only for another program that is still running. For the
        // process's own window, or a program that has quit, panel_->frontApp keeps its value,
        // while the focus request below is made in either case.
        if (item.pid != ownPID)
            for (const platform::RunningApplication& app : system.workspace().runningApplications())
                if (app.processId == item.pid) {
                    panel_->frontApp = item.pid;
                    break;
                }
        WindowFocus::focus(item.pid, item.windowID);
    };
    peek.hidePicker = [this] { panel_->hide(); };
    peek.choose = [this](const RecordingWindowChoice& choice) {
        flow_->chooseWindow(choice, true);
    };
    peek.allowed = [] { return Recorder::shared().phase() == Recorder::Phase::idle; };
    peek.screenChanged = [this] { refreshBubbleSoon(); };
    peek.scheduler = &system.scheduler();
    peek.ownPID = ownPID;
    peek.ownBundleID = ownBundleID;
    peek_ = std::make_unique<RecordingWindowPickerPeek>(std::move(peek));
    RecordingWindowPickerPeek::install(peek_.get());

    RecordingPanelController::Services services;
    services.scheduler = &system.scheduler();
    // The controller owns the returned window and window_ merely points at it. This dereferences
    // panel_, so it can run only after the controller has been constructed and stored, not from
    // within its constructor.
    services.makeWindow = [this, showSettings](RecordingPanelModel& model) {
        RecordingPanelView::Services view;
        view.microphones = &RecordingMicrophones::shared();
        view.cameras = &RecordingCameras::shared();
        view.readDefault = [](const QString& key) {
            return platform::Platform::current().defaults().value(key).toString();
        };
        view.writeDefault = [](const QString& key, const QString& value) {
            platform::Platform::current().defaults().setValue(key, value);
        };
        view.chooseCamera = [](const QString& id) { RecordingCameras::shared().setChosenId(id); };
        view.close = [this](bool restoringFocus) { panel_->close(restoringFocus); };
        view.showSettings = showSettings;
        view.showLibrary = [] { RecordingLibraryController::shared().show(std::nullopt); };
        view.panelSource = [this](RecordingKind kind) { flow_->panelSource(kind); };
        view.chooseDisplay = [this](quint32 display) { flow_->chooseDisplay(display, true); };
        view.screenGrantingHelp = [] {
            return platform::Platform::current().privacy().grantingHelp(
                platform::PrivacyAccess::screenRecording);
        };
        view.showControlBar = [] { Recorder::shared().bringControlsForward(); };
        view.requestMicrophoneAccess = [] { RecordingMicrophones::shared().requestAccess(); };
        // A rectangle that lies on no display gets scale 1.0, so the caller has a usable factor in
        // that case too.
        view.scaleOf = [](const QRectF& ax) {
            const std::optional<platform::Display> screen =
                RecordingDisplays::screenOf(RecordingDisplays::flipped(ax));
            return screen ? screen->scale : 1.0;
        };
        auto* content = new RecordingPanelView(model, PrefsStore::shared(), std::move(view));
        if (auto* live = dynamic_cast<LiveRecorder*>(&Recorder::shared()))
            connect(live, &LiveRecorder::changed, content, &RecordingPanelView::scheduleRefresh);
        auto window = std::make_unique<RecordingPanelWindowWidget>(*panel_, content);
        // The layout puts no constraint on the window's size, so it needs a first size here,
        // before the controller sets a frame.
        window->resize(int(RecordingPanelController::narrowWidth),
                       int(RecordingPanelController::height));
        window_ = window.get();
        return std::unique_ptr<RecordingPanelWindow>(std::move(window));
    };
    services.screenUnderPointer = [] { return RecordingDisplays::underPointer(); };
    services.screenOf = [](const QRectF& frame) { return RecordingDisplays::screenOf(frame); };
    services.frontmostProcess = frontmost;
    services.activate = activate;
    services.ownPID = ownPID;
    services.isRecording = [] { return Recorder::shared().isRecording(); };
    services.source = [] { return PrefsStore::shared().config().recording.source; };
    services.panelSource = [this](RecordingKind kind) { flow_->panelSource(kind); };
    services.panelMoved = [this] { refreshBubbleSoon(); };
    panel_ = std::make_unique<RecordingPanelController>(std::move(services),
                                                        RecordingPanelModel::appServices(this));
    panel_->model().followApp();
    // Installed only now that the panel and the peek exist, because code reaching the flow through
    // RecordingFlow::shared() can at once call back into them.
    RecordingFlow::install(flow_.get());

    RecordingBarController::Services bar;
    bar.displays = &system.displays();
    bar.defaults = &system.defaults();
    bar.taskbar = [] { return PrefsStore::shared().config().taskbar; };
    bar_ = std::make_unique<RecordingBarController>(std::move(bar));
    if (auto* live = dynamic_cast<LiveRecorder*>(&Recorder::shared())) {
        // The bar's handlers can outlast the recorder. The QPointer turns null when the recorder
        // is destroyed, and a late click then does nothing.
        const QPointer<LiveRecorder> recorder(live);
        LiveRecorder::BarHooks hooks;
        hooks.show = [this, recorder](quint32 display) {
            RecordingControlBarView::Handlers handlers;
            handlers.stop = [recorder] {
                if (recorder)
                    recorder->stop();
            };
            handlers.toggleMicrophone = [recorder] {
                if (recorder)
                    recorder->toggleMicrophoneMute();
            };
            handlers.pauseOrResume = [recorder] {
                if (recorder)
                    recorder->pauseOrResume();
            };
            handlers.restart = [recorder] {
                if (recorder)
                    recorder->restart();
            };
            handlers.discard = [recorder] {
                if (recorder)
                    recorder->discard();
            };
            // The menu's two entries act on a later turn, once the menu closed.
            handlers.hideBar = [this, recorder] {
                QTimer::singleShot(0, this, [recorder] {
                    if (recorder)
                        recorder->hideBar();
                });
            };
            handlers.openRecorder = [this] {
                QTimer::singleShot(0, this,
                                   [this] { flow_->openRecorder(RecordingPanelPage::main); });
            };
            // The bar is shown first because followRecorder returns early while there is no panel.
            // Calling it straight after fills the bar with the current time and microphone state
            // instead of waiting for the recorder's next change.
            bar_->show(display, std::move(handlers));
            followRecorder();
        };
        hooks.close = [this] { bar_->close(); };
        live->setBarHooks(std::move(hooks));
        connect(live, &LiveRecorder::changed, this, &RecordingSetup::followRecorder);
    }
    makeBubble();
}

// Gathers what the bubble needs to decide whether, where and with which camera to appear. The
// state is read from the live objects on each request, so nothing here has to be kept in step.
// With a recorder that is not a LiveRecorder, live is null and the recorder callbacks do nothing.
void RecordingSetup::makeBubble()
{
    platform::Platform& system = platform::Platform::current();
    const QPointer<LiveRecorder> live(dynamic_cast<LiveRecorder*>(&Recorder::shared()));
    RecordingCameraBubbleController::Services services;
    services.scheduler = &system.scheduler();
    services.defaults = &system.defaults();
    services.prefs = [] { return PrefsStore::shared().config().recording; };
    services.editPrefs = [](const std::function<void(RecordingPrefs&)>& change) {
        PrefsStore::shared().update([&change](AppPrefs& prefs) { change(prefs.recording); });
    };
    services.taskbar = [] { return PrefsStore::shared().config().taskbar; };
    services.state = [this, live] {
        RecordingCameraBubbleRules::State state;
        state.cameraOn = PrefsStore::shared().config().recording.camera;
        state.accessDenied = RecordingCameras::shared().access() == RecordingCameras::Access::denied;
        const RecordingOverlayController* overlay = flow_->overlay();
        state.cameraOverlay = overlay && overlay->kind() == RecordingKind::camera;
        // A camera overlay is reported by its own flag and does not count as set-up. With the
        // panel hidden and no countdown, an area overlay gives setUpShowing true and cameraOverlay
        // false, and a camera overlay gives the reverse.
        state.setUpShowing = panel_->isShown() || (overlay && !state.cameraOverlay) ||
                             flow_->countdown() != nullptr;
        const Recorder::Phase phase = Recorder::shared().phase();
        // Starting is a part of busy: in that phase both flags are true, and in the later phases
        // only recorderBusy is.
        state.recorderBusy = phase != Recorder::Phase::idle;
        state.starting = phase == Recorder::Phase::starting;
        state.cameraOnly = live && live->target() && live->target()->kind == RecordingKind::camera;
        // The camera alone records as long as the recording runs: its loss ends it.
        state.cameraActive = live && (live->cameraActive() || state.cameraOnly);
        return state;
    };
    services.recordedDisplay = [live]() -> std::optional<quint32> {
        if (live && live->target())
            return live->target()->displayID;
        return std::nullopt;
    };
    // The screen is taken from the most specific place first: the overlay's, then the panel's, and
    // the pointer's only when neither gives one.
    services.nearScreen = [this] {
        if (const RecordingOverlayController* overlay = flow_->overlay())
            return std::optional<platform::Display>(overlay->screen());
        if (const std::optional<platform::Display> screen = panel_->screen())
            return screen;
        return RecordingDisplays::underPointer();
    };
    services.screens = [&system] { return system.displays().screens(); };
    services.cameras = &RecordingCameraFeed::shared();
    services.device = [] {
        return cameraToUse();
    };
    const LiveRecorder::Services recorder = LiveRecorder::platformServices();
    services.mask = recorder.cameraMask;
    services.wantMasks = recorder.wantCameraMasks;
    services.bubbleChanged = [live](std::optional<QRectF> frame, const RecordingCameraLook& look) {
        if (live)
            live->setCameraBubble(frame, look);
    };
    services.cameraOff = [live] {
        if (live)
            live->cameraOff();
    };
    bubble_ = std::make_unique<RecordingCameraBubbleController>(std::move(services));
    const auto refresh = [this] { bubble_->refresh(); };
    connect(&PrefsStore::shared(), &PrefsStore::configChanged, this, refresh);
    connect(&RecordingCameras::shared(), &RecordingCameras::accessChanged, this, refresh);
    connect(&RecordingCameras::shared(), &RecordingCameras::devicesChanged, this,
            [this] { bubble_->camerasChanged(); });
    if (live)
        connect(live, &LiveRecorder::changed, this, refresh);
    // Asked for after the signals are connected, so a change in the devices or the access that
    // this brings reaches the bubble. The direct refresh below covers the case in which nothing
    // changes.
    RecordingCameras::shared().refresh({});
    refresh();
}

void RecordingSetup::refreshBubbleSoon()
{
    // What is on screen settles first: a panel closing, an overlay going.
    QTimer::singleShot(0, this, [this] {
        if (bubble_)
            bubble_->refresh();
    });
}

// Runs on each change of the recorder and right after the bar is shown. It copies the recorder's
// state into the bar, then brings the panel's visibility in line with barHidden.
void RecordingSetup::followRecorder()
{
    auto* live = dynamic_cast<LiveRecorder*>(&Recorder::shared());
    if (!live || !bar_->panel())
        return;
    RecordingBarLook::Input input;
    input.bar = live->bar();
    input.elapsed = live->elapsed();
    input.micActive = live->micActive();
    input.micMuted = live->micMuted();
    bar_->setInput(input);
    QWidget* panel = bar_->panel();
    // Acts only when the two disagree, so the frequent changes during a recording neither raise
    // the bar again nor repeat its registration. The window is registered as hidden from
    // recordings after show, when its native window is sure to exist, and is taken off again
    // before it is hidden.
    if (live->barHidden() && panel->isVisible()) {
        RecordingPrivacy::unhide(panel->windowHandle());
        panel->hide();
    } else if (!live->barHidden() && !panel->isVisible()) {
        panel->show();
        panel->raise();
        RecordingPrivacy::hide(panel->windowHandle());
    }
}

// The bubble goes first, since its callbacks read the flow and the panel. The recorder is shared
// and can outlive this object, so its hooks, which capture this, are emptied. The flow is
// uninstalled only if it is still the installed one, which leaves a successor in place.
RecordingSetup::~RecordingSetup()
{
    bubble_.reset();
    if (auto* live = dynamic_cast<LiveRecorder*>(&Recorder::shared()))
        live->setBarHooks({});
    if (&RecordingFlow::shared() == flow_.get())
        RecordingFlow::install(nullptr);
    RecordingWindowPickerPeek::install(nullptr);
    // Reset by hand because panel_ is declared first and would otherwise be destroyed last, after
    // the flow that its view's callbacks use.
    panel_.reset();
}
