/*
 * Decides what part the camera takes in a recording and builds the objects for it. The preparing
 * call settles the device first, then asks for access, and from the answer builds either a
 * camera-only recording, a camera beside the screen, or a start without a camera. What it needs
 * from the system comes in as a set of functions, many of which may be left unset, and the last
 * functions fill that set from the installed platform.
 */
#include "recorder/recording_camera_start.h"

#include "platform/platform.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/recording_camera_source.h"
#include "platform/person_segmenter.h"
#include "recorder/screen_recording_source.h"

#include <QCoreApplication>

#include <algorithm>

namespace RecordingCameraStart {

namespace {

// Without an access function `then` runs inside this call, before it returns; otherwise the
// function decides when.
void askAccess(const Services& services, std::function<void(bool)> then)
{
    if (services.access)
        services.access(std::move(then));
    else
        then(true);
}

Start alone(const RecordingTarget& target, const RecordingStyleRules& rules,
            const RecordingPrefs& prefs, const Services& services,
            const std::optional<QByteArray>& device)
{
    const QSize picture(target.pixelWidth, target.pixelHeight);
    // Sound needs both the style's wish and a function that makes it; a null source gives a
    // recording of the camera without sound.
    std::unique_ptr<RecordingSource> sound =
        rules.sound && services.sound ? services.sound(target) : nullptr;
    RecordingCameraRecording::Parts parts;
    if (services.camera)
        parts.mainSource = std::make_shared<RecordingCameraOnlySource>(
            services.camera(RecordingTakeTrack::video, device, picture), std::move(sound));
    parts.frames = RecordingCameraRecording::onlyFrames(picture, rules.style, prefs.cameraLook,
                                                        services.mask);
    Start start;
    start.camera = std::make_unique<RecordingCameraRecording>(
        RecordingCameraRecording::Kind::only, target, prefs.cameraLook, nullptr, std::move(parts));
    // The lower rate wins: rules asking for 60 give 30, rules asking for 24 stay at 24.
    start.fps = std::min(rules.fps, cameraFps);
    return start;
}

Start beside(const RecordingTarget& target, const RecordingStyleRules& rules,
             const RecordingPrefs& prefs, const Services& services,
             const std::optional<QByteArray>& device)
{
    Start start;
    // Set before the early return, so a start without a camera still carries the style's rate.
    start.fps = rules.fps;
    // Without a camera to read there is nothing to draw either.
    if (!services.camera)
        return start;
    // An editor recording keeps the camera on its track alone: the editor draws it later.
    std::shared_ptr<RecordingCameraOverlay> overlay;
    // In the other styles the overlay stays null, and both the parts and the recording below get
    // that null.
    if (rules.style == RecordingStyle::quick)
        overlay = RecordingCameraRecording::overlay(QSize(target.pixelWidth, target.pixelHeight),
                                                    rules.fps, prefs.cameraLook, services.mask);
    RecordingCameraRecording::Parts parts;
    parts.bubbleSource = services.camera(RecordingTakeTrack::camera, device, QSize(1280, 720));
    // The same overlay goes into the parts and into the recording's constructor, so both work on
    // one object.
    parts.frames = overlay;
    start.camera = std::make_unique<RecordingCameraRecording>(
        RecordingCameraRecording::Kind::bubble, target, prefs.cameraLook, overlay, std::move(parts));
    start.camera->findTarget(services.screen ? services.screen(target.displayID) : std::nullopt,
                             services.scheduler, services.windowFrame);
    return start;
}

} // namespace

void prepare(const RecordingTarget& target, const RecordingStyleRules& rules,
             const RecordingPrefs& prefs, const Services& services,
             std::function<void(std::optional<Start>)> then)
{
    const bool cameraAlone = target.kind == RecordingKind::camera;
    // The camera switch counts only beside the screen: a recording of the camera itself goes on to
    // the access question even when the switch is off.
    if (!cameraAlone && !prefs.camera) {
        Start start;
        start.fps = rules.fps;
        then(std::move(start));
        return;
    }
    // Settled before access is asked, so a choice made while the question is open does not change
    // this recording. If the list is still empty and nothing is chosen or default, the device is
    // none, and the camera source takes the first one listed when it starts.
    const std::optional<QByteArray> device = RecordingCameraChoice::resolve(
        services.chosen ? services.chosen() : QByteArray(),
        services.devices ? services.devices() : QList<RecordingCamera>(),
        services.defaultId ? services.defaultId() : std::nullopt);
    // Everything is captured by copy, because the answer may come after prepare() has returned and
    // its reference parameters are gone.
    askAccess(services, [target, rules, prefs, services, device, cameraAlone,
                         then = std::move(then)](bool granted) {
        if (cameraAlone) {
            // Refused access ends a camera-only recording with no start at all, while beside the
            // screen it costs just the camera and adds a notice.
            if (granted)
                then(alone(target, rules, prefs, services, device));
            else
                then(std::nullopt);
            return;
        }
        if (granted) {
            then(beside(target, rules, prefs, services, device));
            return;
        }
        Start start;
        start.notice = QCoreApplication::translate(
            "RecordingCameraStart", "Camera access is off for Tavelin: the recording goes on without it.");
        start.fps = rules.fps;
        then(std::move(start));
    });
}

CameraSource sourcesOf(RecordingCameraFeed& feed)
{
    // The feed is held by reference, here and in the sources made, so it must outlive them all.
    return [&feed](RecordingTakeTrack track, const std::optional<QByteArray>& device,
                   QSize wanted) -> std::shared_ptr<RecordingSource> {
        return std::make_shared<RecordingCameraSource>(feed, track, device, wanted);
    };
}

Services platformServices()
{
    // windowFrame and scheduler stay unset here: until a caller fills them in, findTarget() gets
    // an empty function and a null scheduler.
    Services services;
    services.chosen = [] { return RecordingCameras::chosenId().toUtf8(); };
    services.devices = [] { return RecordingCameras::shared().devices(); };
    services.defaultId = [] { return RecordingCameras::shared().defaultId(); };
    // Read again on the camera list's queue (reading it opens the devices).
    services.access = [](std::function<void(bool)> then) {
        // The refresh calls back after its result is applied, so access() below gives the state
        // just read and not an older one.
        RecordingCameras::shared().refresh([then = std::move(then)] {
            then(RecordingCameras::shared().access() == RecordingCameras::Access::granted);
        });
    };
    services.camera = sourcesOf(RecordingCameraFeed::shared());
    // A screen source that runs no stream: the sound alone.
    services.sound = [](const RecordingTarget& target) -> std::unique_ptr<RecordingSource> {
        return std::make_unique<ScreenRecordingSource>(ScreenRecordingSource::platformDesktop(),
                                                       target, 1, false, true, QStringList(),
                                                       QStringList(), false);
    };
    services.mask = [] {
        // A platform without a segmenter gives an empty image in place of a mask.
        const platform::PersonSegmenter* masks = platform::Platform::current().personSegmenter();
        return masks ? masks->latestMask() : QImage();
    };
    services.screen = [](quint32 display) { return RecordingDisplays::screen(display); };
    return services;
}

} // namespace RecordingCameraStart
