#pragma once

#include "platform/displays.h"
#include "platform/scheduler.h"
#include "recorder/recording_camera_overlay.h"
#include "recorder/recording_style.h"
#include "recorder/recording_target.h"
#include "settings/recording_prefs.h"

#include <QJsonObject>
#include <QRectF>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class RecordingFrameProcessor;
class RecordingSource;

// The camera's part in one running recording: beside the screen (`bubble`), where it follows
// the live bubble into the recorded pictures, or alone (`only`). For a quick recording beside
// the screen the camera is drawn at the bubble's place; until the bubble is known, a fifth of the
// shorter side with its centre at 15 % from the left and 80 % from the top (kept inside the
// picture). Once the camera is gone the overlay keeps its last state. Main thread.
class RecordingCameraRecording {
public:
    enum class Kind { bubble, only };
    // How far a bubble outside the recorded region is pulled into it, in points.
    static constexpr double margin = 24;

    // What the recording is given of the camera.
    struct Parts {
        // The camera's own track beside the screen.
        std::shared_ptr<RecordingSource> bubbleSource;
        // The recording's main source when the camera is recorded alone.
        std::shared_ptr<RecordingSource> mainSource;
        // What the recorded main pictures go through: the camera drawn into a quick recording's
        // screen, or the camera alone filled into its picture.
        std::shared_ptr<RecordingFrameProcessor> frames;
    };

    // `overlay` draws the camera into a quick recording's pictures; none for the other kinds.
    RecordingCameraRecording(Kind kind, RecordingTarget target, RecordingCameraLook look,
                             std::shared_ptr<RecordingCameraOverlay> overlay = nullptr,
                             Parts parts = {});
    ~RecordingCameraRecording();
    RecordingCameraRecording(const RecordingCameraRecording&) = delete;
    RecordingCameraRecording& operator=(const RecordingCameraRecording&) = delete;

    Kind kind() const { return kind_; }
    const RecordingTarget& target() const { return target_; }
    const Parts& parts() const { return parts_; }
    const std::shared_ptr<RecordingCameraOverlay>& overlay() const { return overlay_; }
    // Finds the recorded region on screen: a display's or an area's at once (none without the
    // display); a recorded window's now and then every second on `scheduler`, for as long as
    // this lives, `windowFrame` giving its frame in the window system's points (none: the
    // window is gone, and the camera stays where it was). A window's frame is looked up on a
    // thread of the global pool, one lookup at a time (a look due while one is under way is
    // left out), and taken back on the main thread.
    void findTarget(const std::optional<platform::Display>& screen, platform::Scheduler* scheduler,
                    std::function<std::optional<QRectF>(quint32 window)> windowFrame);
    // A window lookup is under way.
    bool followingWindow() const { return following_->busy; }
    // The recorded region on screen (y up); none while unknown.
    void setTargetFrame(std::optional<QRectF> frame);
    const std::optional<QRectF>& targetFrame() const { return targetFrame_; }
    // The live bubble's frame on screen and the camera look now; a hidden bubble (none) leaves
    // the camera where the bubble was last.
    void setBubble(std::optional<QRectF> bubble, const RecordingCameraLook& look);
    // The camera was lost or turned off: later bubble changes no longer reach the overlay.
    void markGone();
    bool gone() const { return gone_; }
    // The bubble's square in the recorded picture (pixels, top-left origin); none until the
    // bubble and the recorded region are known, or when nothing fits.
    const std::optional<QRectF>& rect() const { return rect_; }
    // The camera style kept with the take for the editor: where the bubble was, in the look.
    QJsonObject style() const;

    // The overlay's placement before the bubble is known.
    static RecordingCameraOverlay::Placement placement(QSize picture, const RecordingCameraLook& look);
    // An overlay for pictures of that size at that frame rate, already placed.
    static std::shared_ptr<RecordingCameraOverlay> overlay(QSize picture, double fps,
                                                           const RecordingCameraLook& look,
                                                           RecordingCameraOverlay::Mask mask);
    // The pictures of a camera-only recording of that size: mirrored and with the background
    // effect as the look's recording side says for a quick recording, as they come otherwise.
    static std::shared_ptr<RecordingCameraOnlyFrames>
    onlyFrames(QSize picture, RecordingStyle style, const RecordingCameraLook& look,
               RecordingCameraOverlay::Mask mask);
    // The recorded region of a display or area target on screen (y up): the display's frame, or
    // the area (kept top-left within it) turned over; none without the display or for a window.
    static std::optional<QRectF> targetFrame(const RecordingTarget& target,
                                             const std::optional<platform::Display>& screen);

private:
    // What a window lookup comes back to on the main thread; let go with the recording, so a
    // lookup that ends later finds nothing to change.
    struct Following {
        RecordingCameraRecording* recording = nullptr;
        bool busy = false;
    };

    void place();
    void followWindow(quint32 window);

    const Kind kind_;
    const RecordingTarget target_;
    RecordingCameraLook look_;
    const std::shared_ptr<RecordingCameraOverlay> overlay_;
    const Parts parts_;
    platform::Scheduler* scheduler_ = nullptr;
    platform::TimerId windowTimer_ = platform::TimerId::none;
    std::function<std::optional<QRectF>(quint32 window)> windowFrame_;
    const std::shared_ptr<Following> following_ = std::make_shared<Following>(Following{this});
    std::optional<QRectF> targetFrame_;
    std::optional<QRectF> bubble_;
    std::optional<QRectF> rect_;
    bool gone_ = false;
};
