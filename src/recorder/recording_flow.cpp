/*
 * Turns a request to record into a started recorder, with base methods that report the feature as
 * unavailable through the seam. A choice passes through `choose`, which opens the overlay when its
 * services are set, then `start`, which checks microphones, recorder and access, then `proceed`,
 * which may count down, and `begin`, which hands the target over. Each stage may wait for a
 * callback, so those made here carry a weak copy of `alive_`, and those of a start or an overlay a
 * generation number too, to drop answers that come too late. `checking_`, `question_` and
 * `countdown_` mark the flow as busy, while an open overlay does not. Rectangles come in two
 * spaces, one with y up and one with y down from the top of the primary display, and `flipped`
 * converts between them.
 */
#include "recorder/recording_flow.h"

#include "core/log.h"
#include "core/seam.h"
#include "recorder/recorder.h"

#include <QCoreApplication>
#include <QPointer>

RecordingFlow& RecordingFlow::shared()
{
    return Seam<RecordingFlow>::current();
}

void RecordingFlow::install(RecordingFlow* instance)
{
    Seam<RecordingFlow>::install(instance);
}

void RecordingFlow::perform(const Action&)
{
    seamNotAvailable("Recording flow");
}

void RecordingFlow::areaShortcut()
{
    seamNotAvailable("Recording flow");
}

void RecordingFlow::recordFullScreenNow()
{
    seamNotAvailable("Recording flow");
}

namespace {

// The context given here has to match the one in the translation files: Qt returns the source text
// unchanged when it finds no entry for the pair.
QString flowText(const char* text)
{
    return QCoreApplication::translate("RecordingFlow", text);
}

// The accessibility space (y down from the primary display's top) of a screen-space rectangle.
QRectF flipped(const QRectF& rect, double primaryHeight)
{
    // With a primary height of 1080, a rectangle at y 100 that is 200 high gets y 1080 - 300 =
    // 780. Applying it again gives 1080 - 980 = 100, so the same function also converts back.
    return {rect.x(), primaryHeight - (rect.y() + rect.height()), rect.width(), rect.height()};
}

} // namespace

LiveRecordingFlow::LiveRecordingFlow(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{}

LiveRecordingFlow::~LiveRecordingFlow()
{
    *alive_ = false;
    if (question_)
        question_->finish(std::nullopt);
    countdown_.reset();
    // The overlay is closed while the object still exists; the unique pointer destroys it after
    // this body.
    if (overlay_)
        overlay_->close();
}

// A quick recording in GIF format counts as silent even with computer sound switched on, so a
// camera recording passes in that case too. Any other kind fails whatever the settings say.
bool LiveRecordingFlow::cameraWithoutComputerSound(RecordingKind kind, const RecordingPrefs& prefs)
{
    const bool silent =
        prefs.style == RecordingStyle::quick && prefs.format == RecordingFormat::gif;
    return kind == RecordingKind::camera && (!prefs.systemAudio || silent);
}

// True for a silent GIF, and true when the user has turned the question off, even with no
// microphone at all. Otherwise the microphone must be switched on, at least one must be present
// and access must not be denied.
bool LiveRecordingFlow::heardOrSilent(const RecordingPrefs& prefs, int microphones, bool denied)
{
    if (prefs.style == RecordingStyle::quick && prefs.format == RecordingFormat::gif)
        return true;
    if (!prefs.askWithoutMicrophone)
        return true;
    return prefs.microphone && microphones > 0 && !denied;
}

// Builds the target from a choice without reading any state of the flow. A window choice without a
// window, or an area choice without an area, falls through to the end and becomes the whole
// display, as a screen choice does.
RecordingTarget LiveRecordingFlow::target(const Choice& choice, const platform::Display& screen,
                                          double primaryHeight,
                                          const std::optional<QRectF>& lastArea,
                                          const QList<QVariantMap>& windows, qint64 ownPID)
{
    const QRectF screenAX = flipped(screen.frame, primaryHeight);
    switch (choice.kind) {
    case RecordingKind::window:
        if (choice.window) {
            const RecordingWindowChoice& window = *choice.window;
            RecordingTarget target;
            target.kind = RecordingKind::window;
            target.displayID = screen.number.value_or(0);
            target.windowID = window.id;
            target.pixelWidth = RecordingTarget::pixelSize(window.frame.width(), screen.scale);
            target.pixelHeight = RecordingTarget::pixelSize(window.frame.height(), screen.scale);
            // A window whose program has no name is labelled with the name of its display instead.
            target.sourceName = window.appName.isEmpty() ? screen.name : window.appName;
            return target;
        }
        break;
    case RecordingKind::area:
        // The area is relative to the top-left corner of its display. On a display whose corner is
        // at (1440, 0), an area at (100, 50) moves to (1540, 50) before the target is made from
        // it.
        if (lastArea)
            return RecordingTarget::fromAXRect(lastArea->translated(screenAX.topLeft()), screen,
                                               primaryHeight, windows, ownPID);
        break;
    case RecordingKind::camera: {
        RecordingTarget target =
            RecordingTarget::fromAXRect(screenAX, screen, primaryHeight, windows, ownPID);
        // The target is first made for the full display, then only its kind is changed. For a
        // start from the overlay, `overlayStarted` replaces the pixel size and the name with those
        // of the camera.
        target.kind = RecordingKind::camera;
        return target;
    }
    case RecordingKind::screen:
        break;
    }
    return RecordingTarget::fromAXRect(screenAX, screen, primaryHeight, windows, ownPID);
}

// Returns the origin when the display is unknown. With a display corner at (1440, 0) and an area
// at (100, 50) sized 300 by 200, the result is (1440 + 250, 0 + 150) = (1690, 150).
QPointF LiveRecordingFlow::centre(const RecordingTarget& target,
                                  const std::optional<platform::Display>& screen,
                                  double primaryHeight)
{
    if (!screen)
        return {};
    const QRectF frame = flipped(screen->frame, primaryHeight);
    if (!target.area)
        return frame.center();
    return frame.topLeft() + target.area->center();
}

// ---- small steps

std::optional<platform::Display> LiveRecordingFlow::underPointer() const
{
    return services_.displayUnderPointer ? services_.displayUnderPointer() : std::nullopt;
}

// The access watcher's answer wins when it has one. Without it the system's preflight decides, and
// with neither service set the recording is allowed.
bool LiveRecordingFlow::screenAllowed() const
{
    if (services_.screenAccess)
        if (const std::optional<bool> granted = services_.screenAccess())
            return *granted;
    return services_.screenPreflight ? services_.screenPreflight() : true;
}

void LiveRecordingFlow::rememberFront()
{
    if (!services_.frontmostProcess)
        return;
    // When this program is itself in front, the value remembered before is kept. Opening the panel
    // first and choosing from it therefore doesn't lose the program the user came from.
    if (const std::optional<qint64> front = services_.frontmostProcess();
        front && *front != services_.ownPID)
        frontApp_ = front;
}

// Uses up the remembered program: it is taken out before any check, so a second call does nothing
// until `rememberFront` has stored one again.
void LiveRecordingFlow::giveFocusBack()
{
    const std::optional<qint64> app = std::exchange(frontApp_, std::nullopt);
    if (!app || !services_.activate)
        return;
    // Only while this program is still in front: another one in front keeps it.
    const std::optional<qint64> front =
        services_.frontmostProcess ? services_.frontmostProcess() : std::nullopt;
    // An unknown front process compares unequal to any process number, so nothing is activated
    // then.
    if (front == services_.ownPID)
        services_.activate(*app);
}

// Any one of three matches is enough: process, bundle or window number. A process number of 0 and
// an empty bundle name mean unset and are skipped, so that they can't match windows that lack the
// value as well.
bool LiveRecordingFlow::isOwn(const RecordingWindowChoice& window) const
{
    if (services_.ownPID != 0 && window.pid == services_.ownPID)
        return true;
    if (!services_.ownBundleID.isEmpty() && window.bundleID == services_.ownBundleID)
        return true;
    return services_.ownWindows && services_.ownWindows().contains(window.id);
}

void LiveRecordingFlow::refuseOwnWindow()
{
    Log::info(QStringLiteral("Recording: one of Tavelin's own windows can't be recorded alone"));
    if (services_.showPanel)
        services_.showPanel(RecordingPanelPage::windows);
}

// Gate for `choose`. A refusal leaves an open overlay as it is; passing removes it, so a new
// choice replaces the old overlay. `start` repeats the recorder and access checks later, because
// either can change while the user is on the overlay.
bool LiveRecordingFlow::prepareToChoose(RecordingKind kind)
{
    if (isBusy())
        return false;
    if (Recorder::shared().phase() != Recorder::Phase::idle) {
        Recorder::shared().bringControlsForward();
        return false;
    }
    if (!screenAllowed() && !cameraWithoutComputerSound(kind, services_.prefs())) {
        // The panel explains the missing permission.
        if (services_.showPanel)
            services_.showPanel(RecordingPanelPage::main);
        return false;
    }
    dismissOverlay();
    return true;
}

void LiveRecordingFlow::dismissOverlay()
{
    overlayWindow_.reset();
    // The member is emptied before `close` runs, so a call back into the flow from there finds no
    // overlay and returns early instead of closing it twice.
    RecordingOverlayController* overlay = overlay_.release();
    if (!overlay)
        return;
    overlay->close();
    overlay->deleteLater();
}

// `countdown_` is still set when this returns, since the countdown reports its end on a later
// turn. The flow stays busy until the callback in `proceed` has cleared it.
bool LiveRecordingFlow::cancelCountdown()
{
    if (!countdown_)
        return false;
    countdown_->cancel();
    return true;
}

// Expects `overlayServices` to be set, which `choose` checks. The start and cancel functions are
// filled in here and tied to the number of this overlay, so that one replaced by a later overlay
// can no longer start or cancel anything.
void LiveRecordingFlow::openOverlay(const Choice& choice, const platform::Display& screen,
                                    bool fromPanel)
{
    RecordingOverlayController::Services overlay = services_.overlayServices();
    const std::weak_ptr<bool> alive = alive_;
    const quint64 generation = ++overlayGeneration_;
    overlay.start = [this, alive, generation](const platform::Display& on,
                                              const std::optional<QRectF>& area) {
        if (!alive.expired() && generation == overlayGeneration_)
            overlayStarted(on, area);
    };
    overlay.cancel = [this, alive, generation] {
        if (!alive.expired() && generation == overlayGeneration_)
            overlayCancelled();
    };
    // The overlay takes the window's frame with y up, while the choice holds it with y down.
    std::optional<RecordingOverlayController::Window> window;
    if (choice.window) {
        const double primary = services_.primaryHeight ? services_.primaryHeight() : 0;
        window = RecordingOverlayController::Window{choice.window->id, choice.window->title,
                                                    choice.window->appName, choice.window->pid,
                                                    flipped(choice.window->frame, primary)};
    }
    overlayWindow_ = choice.window;
    overlayFromPanel_ = fromPanel;
    overlay_ = std::make_unique<RecordingOverlayController>(choice.kind, std::move(window), screen,
                                                            std::move(overlay));
    overlay_->show();
    if (services_.showOverlay)
        services_.showOverlay(*overlay_);
}

// Builds the target from what the overlay shows now, not from the choice that opened it. The
// overlay stays open while `start` checks, because `proceed` still reads its rectangle and "Back"
// in the question returns to it.
void LiveRecordingFlow::overlayStarted(const platform::Display& screen,
                                       const std::optional<QRectF>& area)
{
    if (!overlay_)
        return;
    const double primary = services_.primaryHeight ? services_.primaryHeight() : 0;
    Choice choice{overlay_->kind(), std::nullopt};
    // Starting without having drawn an area records the whole display.
    if (choice.kind == RecordingKind::area && !area)
        choice.kind = RecordingKind::screen;
    if (choice.kind == RecordingKind::window) {
        choice.window = overlayWindow_;
        // The frame as the overlay followed it.
        if (choice.window && overlay_->window())
            choice.window->frame = flipped(overlay_->window()->frame, primary);
    }
    RecordingTarget chosen =
        target(choice, screen, primary, area,
               services_.windowList ? services_.windowList() : QList<QVariantMap>(),
               services_.ownPID);
    if (chosen.kind == RecordingKind::camera) {
        // The camera's picture, named after the camera.
        const QSize size = overlay_->cameraPixelSize();
        chosen.pixelWidth = size.width();
        chosen.pixelHeight = size.height();
        chosen.sourceName = overlay_->title();
    }
    // The panel flag can be false here: `start` adds `overlayFromPanel_` to it for a start from
    // the overlay.
    start(chosen, false, true);
}

void LiveRecordingFlow::overlayCancelled()
{
    if (!overlay_)
        return;
    const bool fromPanel = overlayFromPanel_;
    dismissOverlay();
    if (question_) {
        // The question is moved out of the member before it is finished, so code run by `finish`
        // sees no open question, and the local pointer keeps the object alive during the call.
        const std::shared_ptr<RecordingQuestion> open = std::move(question_);
        question_.reset();
        open->finish(std::nullopt);
    }
    // `overlayFromPanel_` tells where the user came from. Someone who came from the panel gets it
    // back, on its current page if `reopenPanel` is set and on the main page otherwise.
    if (fromPanel) {
        if (services_.reopenPanel)
            services_.reopenPanel();
        else if (services_.showPanel)
            services_.showPanel(RecordingPanelPage::main);
    } else {
        giveFocusBack();
    }
}

// ---- entry points

void LiveRecordingFlow::openRecorder(RecordingPanelPage page)
{
    if (isBusy())
        return;
    dismissOverlay();
    if (services_.showPanel)
        services_.showPanel(page);
}

// Without a display nothing is opened, but an overlay that was open is already gone by then, as
// `prepareToChoose` comes first.
void LiveRecordingFlow::choose(const Choice& choice, const std::optional<platform::Display>& screen,
                               bool fromPanel)
{
    if (!prepareToChoose(choice.kind))
        return;
    if (!screen)
        return;
    // The front program is read before the panel is hidden, since hiding a window can change which
    // program is in front.
    rememberFront();
    if (fromPanel && services_.hidePanel)
        services_.hidePanel();
    if (services_.overlayServices) {
        openOverlay(choice, *screen, fromPanel);
        return;
    }
    // Without overlay services the choice becomes a target directly. The stored area is asked for
    // an area choice alone; if there is none, the whole display is recorded.
    const std::optional<QRectF> area = choice.kind == RecordingKind::area && services_.lastArea
                                           ? services_.lastArea(screen->number.value_or(0))
                                           : std::nullopt;
    start(target(choice, *screen, services_.primaryHeight ? services_.primaryHeight() : 0, area,
                 services_.windowList ? services_.windowList() : QList<QVariantMap>(),
                 services_.ownPID),
          fromPanel);
}

void LiveRecordingFlow::chooseWindow(const RecordingWindowChoice& window, bool fromPanel)
{
    if (isOwn(window)) {
        refuseOwnWindow();
        return;
    }
    choose({RecordingKind::window, window},
           services_.displayOf ? services_.displayOf(window.frame) : underPointer(), fromPanel);
}

void LiveRecordingFlow::chooseDisplay(quint32 display, bool fromPanel)
{
    // A display detached since the list was made is no choice at all.
    const std::optional<platform::Display> screen =
        services_.display ? services_.display(display) : underPointer();
    if (!screen)
        return;
    // The stored source stays what it was: only the source buttons choose it.
    choose({RecordingKind::screen, std::nullopt}, screen, fromPanel);
}

// The camera is stored as the source before the list is read again, so the setting holds even when
// no camera is found.
void LiveRecordingFlow::chooseCamera(bool fromPanel)
{
    if (isBusy())
        return;
    if (services_.editPrefs)
        services_.editPrefs([](RecordingPrefs& prefs) { prefs.source = RecordingKind::camera; });
    // Read before the refresh, which may answer later: the overlay belongs on the display where
    // the pointer was when the user chose, not where it has moved since.
    const std::optional<platform::Display> screen = underPointer();
    // This system asks no camera permission: the list decides.
    const std::weak_ptr<bool> alive = alive_;
    auto chosen = [this, alive, screen, fromPanel] {
        if (alive.expired())
            return;
        // With no count available the choice goes ahead. `choose` tests again whether the flow is
        // busy, as something else may have begun during the refresh.
        if (services_.cameraCount && services_.cameraCount() == 0) {
            if (services_.toast)
                services_.toast(flowText("No camera found."));
            return;
        }
        choose({RecordingKind::camera, std::nullopt}, screen, fromPanel);
    };
    if (services_.refreshCameras)
        services_.refreshCameras(chosen);
    else
        chosen();
}

// The source is stored even if the choice is refused afterwards. Every choice made here counts as
// coming from the panel, so cancelling the overlay leads back to it.
void LiveRecordingFlow::panelSource(RecordingKind kind)
{
    if (services_.editPrefs)
        services_.editPrefs([kind](RecordingPrefs& prefs) { prefs.source = kind; });
    const std::optional<platform::Display> screen = underPointer();
    switch (kind) {
    case RecordingKind::screen:
    case RecordingKind::area:
        choose({kind, std::nullopt}, screen, true);
        return;
    case RecordingKind::camera:
        chooseCamera(true);
        return;
    case RecordingKind::window: {
        if (!services_.frontWindow) {
            if (services_.setPanelPage)
                services_.setPanelPage(RecordingPanelPage::windows);
            return;
        }
        // Tries the window in front first, leaving out the excluded programs. If none is found,
        // the panel switches to its window page so that the user can pick one.
        services_.frontWindow(services_.prefs().excludedApps, this,
                              [this](std::optional<RecordingWindowChoice> window) {
                                  if (window)
                                      chooseWindow(*window, true);
                                  else if (services_.setPanelPage)
                                      services_.setPanelPage(RecordingPanelPage::windows);
                              });
        return;
    }
    }
}

// Common way in for overlay, panel and shortcut starts. It marks the flow as busy, has the
// microphones read again and continues in `checked`, which runs at once when there is no refresh
// service. That continuation reads settings and access afresh rather than relying on values from
// before the wait.
void LiveRecordingFlow::start(const RecordingTarget& target, bool fromPanel, bool fromOverlay)
{
    if (isBusy())
        return;
    if (fromOverlay && !overlay_)
        return;
    // A target carries a window number but not the process or bundle that `isOwn` compares, so own
    // windows are recognised by number here. This comes before `checking_` is set, so the refusal
    // leaves the flow free.
    if (target.windowID && services_.ownWindows &&
        services_.ownWindows().contains(*target.windowID)) {
        dismissOverlay();
        refuseOwnWindow();
        return;
    }
    if (fromOverlay)
        fromPanel = fromPanel || overlayFromPanel_;
    checking_ = true;
    // The target is copied into the continuation together with both numbers, because the caller's
    // reference may no longer be valid when the refresh answers.
    const quint64 generation = ++generation_;
    const std::optional<quint64> overlay =
        fromOverlay ? std::optional<quint64>(overlayGeneration_) : std::nullopt;
    const std::weak_ptr<bool> alive = alive_;
    auto checked = [this, alive, generation, overlay, target, fromPanel] {
        // This test comes before `checking_` is cleared: an outdated answer must not mark the flow
        // as free while a newer start is still checking.
        if (alive.expired() || generation != generation_)
            return;
        // Cleared ahead of the returns below, otherwise a start that ends in one of them would
        // leave the flow busy for good.
        checking_ = false;
        // The overlay it came from was cancelled or replaced meanwhile.
        if (overlay && (!overlay_ || *overlay != overlayGeneration_))
            return;
        const RecordingPrefs prefs = services_.prefs();
        if (Recorder::shared().phase() != Recorder::Phase::idle) {
            dismissOverlay();
            Recorder::shared().bringControlsForward();
            return;
        }
        if (!screenAllowed() && !cameraWithoutComputerSound(target.kind, prefs)) {
            dismissOverlay();
            if (services_.showPanel)
                services_.showPanel(RecordingPanelPage::main);
            return;
        }
        // A missing count service counts as no microphone, so the question is asked unless the
        // settings rule it out.
        const int microphones = services_.microphoneCount ? services_.microphoneCount() : 0;
        const bool denied = services_.microphoneDenied && services_.microphoneDenied();
        if (heardOrSilent(prefs, microphones, denied))
            proceed(target);
        else
            askAboutMicrophone(target, fromPanel);
    };
    if (services_.refreshMicrophones)
        services_.refreshMicrophones(checked);
    else
        checked();
}

// Keeps the flow busy through `question_` until it is answered. "Record anyway" goes on to
// `proceed`; "Back" returns to the overlay if it is open, else to the panel if the start came from
// there, else to the program that was in front.
void LiveRecordingFlow::askAboutMicrophone(const RecordingTarget& target, bool fromPanel)
{
    const std::weak_ptr<bool> alive = alive_;
    RecordingQuestion::Text text{flowText("Record without your voice?"),
                                 flowText("The microphone is off or missing."),
                                 flowText("Record anyway"), false, flowText("Back"),
                                 flowText("Don't ask again")};
    auto question = std::make_shared<RecordingQuestion>(
        std::move(text), [this, alive, target, fromPanel](bool record) {
            if (alive.expired())
                return;
            // Either answer keeps a ticked "Don't ask again".
            if (question_ && question_->suppressed() && services_.editPrefs)
                services_.editPrefs(
                    [](RecordingPrefs& prefs) { prefs.askWithoutMicrophone = false; });
            // The tick has been read by now; clearing the question ends the busy state before the
            // flow goes on.
            question_.reset();
            if (record) {
                proceed(target);
                return;
            }
            // Back: the user chooses again, on the overlay when it is still there.
            if (overlay_) {
                overlay_->holdFocus(true);
                return;
            }
            if (fromPanel && services_.showPanel)
                services_.showPanel(RecordingPanelPage::main);
            else
                giveFocusBack();
        });
    question->display = target.displayID;
    question->overOverlay = overlay_ != nullptr;
    // Stored before the question is shown, so that `question()` and `isBusy` already report it if
    // showing it calls back into the flow.
    question_ = question;
    // The question takes the keys the overlay holds until it is answered.
    if (overlay_)
        overlay_->holdFocus(false);
    if (RecordingQuestion::panel().show)
        RecordingQuestion::panel().show(question);
}

// Runs once the checks are passed. It works out where the countdown belongs, clears the overlay
// and the panel away, and then either counts down or begins directly.
void LiveRecordingFlow::proceed(const RecordingTarget& target)
{
    if (services_.hidePeeks)
        services_.hidePeeks();
    const double primary = services_.primaryHeight ? services_.primaryHeight() : 0;
    // The centre has to be found before the overlay is dismissed, as its rectangle goes with it.
    // With a primary height of 1080, a display at (0, 0) and a rectangle centred at (500, 300),
    // the result is (500, 1080 - 300) = (500, 780).
    QPointF middle;
    if (const std::optional<QRectF> rect = overlay_ ? overlay_->targetRect() : std::nullopt) {
        // Overlay coordinates: from its display's bottom-left corner, y up.
        const QRectF screen = overlay_->screen().frame;
        middle = QPointF(screen.left() + rect->center().x(),
                         primary - (screen.top() + rect->center().y()));
    } else {
        middle =
            centre(target, services_.display ? services_.display(target.displayID) : std::nullopt,
                   primary);
    }
    dismissOverlay();
    if (services_.closePanel)
        services_.closePanel();
    const RecordingPrefs prefs = services_.prefs();
    // The camera stays open through the countdown and the start, so that its pictures come at
    // once; the hold lets go by itself 3 s after the countdown would end.
    if (target.kind == RecordingKind::camera) {
        // An earlier hold is released before a new one is taken. A countdown of 5 gives a hold of
        // 5 + 3 = 8 s, and a negative countdown counts as 0, which leaves 3 s.
        cameraHold_.reset();
        if (services_.holdCamera)
            cameraHold_ = services_.holdCamera(std::chrono::seconds(std::max<qint64>(
                                                   prefs.countdown, 0)) +
                                               std::chrono::seconds(3));
    }
    // A countdown of 0 or less starts at once, and so does a setup without countdown services or a
    // scheduler.
    if (prefs.countdown < 1 || !services_.countdownServices || !services_.scheduler) {
        begin(target);
        return;
    }
    countdown_ = std::make_unique<RecordingCountdownController>(
        prefs.countdown, prefs.sounds, services_.countdownServices(middle));
    const std::weak_ptr<bool> alive = alive_;
    countdown_->run([this, alive, target](bool reachedZero) {
        if (alive.expired())
            return;
        // The countdown is removed first so that the flow no longer counts as busy when the
        // recording begins or the focus goes back.
        countdown_.reset();
        if (reachedZero) {
            begin(target);
        } else {
            // After a cancel no recording needs the camera, so it is let go now instead of when
            // its time runs out.
            cameraHold_.reset();
            giveFocusBack();
        }
    });
}

// Last step before the recorder. It may postpone itself: the timer calls it again with the same
// target, and the wait is worked out anew, so a peek hidden in the meantime delays the start
// further.
void LiveRecordingFlow::begin(const RecordingTarget& target)
{
    if (services_.hidePeeks)
        services_.hidePeeks();
    if (services_.scheduler && services_.peekHiddenAt) {
        if (const std::optional<platform::TimePoint> hidden = services_.peekHiddenAt()) {
            const platform::TimePoint now = services_.scheduler->clock().now();
            // With a peek hidden at 1000 ms and the clock at 1100 ms, the wait is 1000 + 250 -
            // 1100 = 150 ms. From 1250 ms on it is zero or less and the recording starts without a
            // timer.
            const platform::Duration wait = *hidden + peekSettle - now;
            if (wait > platform::Duration::zero()) {
                const std::weak_ptr<bool> alive = alive_;
                services_.scheduler->after(wait, [this, alive, target] {
                    if (!alive.expired())
                        begin(target);
                });
                return;
            }
        }
    }
    // The focus goes back before the recorder is started, so that the request to activate the
    // user's program comes ahead of the recording.
    giveFocusBack();
    if (services_.startRecorder)
        services_.startRecorder(target);
}

// During a countdown the shortcut cancels it and does nothing else, so a second press takes back
// the first. The recorder and access checks of `prepareToChoose` are not made here but are left to
// `start`.
void LiveRecordingFlow::recordFullScreenNow()
{
    if (cancelCountdown() || isBusy())
        return;
    // Read before the panel is hidden below, since afterwards the answer would be lost; `start`
    // needs it to know where "Back" leads.
    const bool panelShown = services_.panelVisible && services_.panelVisible();
    dismissOverlay();
    rememberFront();
    const std::optional<platform::Display> screen = underPointer();
    if (services_.hidePanel)
        services_.hidePanel();
    if (!screen)
        return;
    const double primary = services_.primaryHeight ? services_.primaryHeight() : 0;
    start(RecordingTarget::fromAXRect(flipped(screen->frame, primary), *screen, primary,
                                      services_.windowList ? services_.windowList()
                                                           : QList<QVariantMap>(),
                                      services_.ownPID),
          panelShown);
}

// Unlike `choose`, this leaves an open overlay alone, so pressing the shortcut again doesn't throw
// away an area being drawn. During a countdown it cancels that instead.
void LiveRecordingFlow::areaShortcut()
{
    if (cancelCountdown() || isBusy() || overlay_)
        return;
    choose({RecordingKind::area, std::nullopt}, underPointer(),
           services_.panelVisible && services_.panelVisible());
}

// Maps an action to the flow or straight to the recorder. Kinds that aren't listed are ignored.
void LiveRecordingFlow::perform(const Action& action)
{
    Recorder& recorder = Recorder::shared();
    const bool panelShown = services_.panelVisible && services_.panelVisible();
    switch (action.kind()) {
    case Action::recorderOpen:
        openRecorder(RecordingPanelPage::main);
        return;
    case Action::recorderOrStop:
        if (recorder.isRecording())
            recorder.stop();
        else
            openRecorder(RecordingPanelPage::main);
        return;
    case Action::recordScreen:
        choose({RecordingKind::screen, std::nullopt}, underPointer(), panelShown);
        return;
    // No window is known at this point, so the panel's window page opens for the user to pick one.
    case Action::recordWindow:
        openRecorder(RecordingPanelPage::windows);
        return;
    case Action::recordStart:
        if (recorder.isRecording())
            recorder.bringControlsForward();
        else
            recordFullScreenNow();
        return;
    // A countdown means that nothing has been recorded yet, so stopping cancels it and leaves the
    // recorder alone.
    case Action::recordStop:
        if (!cancelCountdown())
            recorder.stop();
        return;
    case Action::recordPause:
        recorder.pauseOrResume();
        return;
    case Action::recordRestart:
        recorder.restart();
        return;
    case Action::recordDiscard:
        recorder.discard();
        return;
    case Action::recordCamera:
        chooseCamera(panelShown);
        return;
    default:
        return;
    }
}
