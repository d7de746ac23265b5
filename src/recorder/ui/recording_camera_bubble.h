#pragma once

#include "platform/displays.h"
#include "platform/scheduler.h"
#include "recorder/recording_camera_bubble_rules.h"
#include "settings/bar_prefs.h"
#include "settings/recording_prefs.h"

#include <QAbstractButton>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>

namespace platform {
class Cameras;
class UserDefaults;
} // namespace platform
#include "recorder/ui/recording_camera_preview.h"

// The four small buttons on the hovered bubble: its size, its shape (showing the shape it leads
// to), mirroring, and turning the camera off.
class RecordingBubbleControls final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize size{99, 30};

    explicit RecordingBubbleControls(QWidget* parent = nullptr);
    void setLook(RecordingCameraSize size, RecordingCameraShape shape, bool mirror);
    QAbstractButton* sizeButton() const { return buttons_[0]; }
    QAbstractButton* shapeButton() const { return buttons_[1]; }
    QAbstractButton* mirrorButton() const { return buttons_[2]; }
    QAbstractButton* closeButton() const { return buttons_[3]; }
    // The catalogue symbols the four buttons show, left to right.
    QStringList symbols() const;

signals:
    void sizeClicked();
    void shapeClicked();
    void mirrorClicked();
    void closeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QAbstractButton*, 4> buttons_{};
};

// The bubble's window: frameless, above the others, never taking the keyboard, cut to the
// bubble's shape (the window system's shape, so its corners let clicks and pictures through).
// Its content is the live camera; its middle moves it, its edge band resizes it, and the
// controls show while the pointer is over it. Frames are in screen space (y up).
class RecordingCameraBubbleWindow final : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // The area the bubble may be in on the display that holds a frame.
        std::function<QRectF(const QRectF& frame)> areaOf;
        // The frame changed under a drag; the drag ended.
        std::function<void()> moved;
        std::function<void()> dropped;
    };

    explicit RecordingCameraBubbleWindow(Hooks hooks);
    ~RecordingCameraBubbleWindow() override;

    QRectF frame() const;
    void setFrame(const QRectF& frame);
    void setShape(RecordingCameraShape shape);
    RecordingCameraShape shape() const { return shape_; }
    void setMirror(bool mirror);
    // The live picture shown, made by the caller as a child of this window; none: the
    // placeholder alone.
    void setPreview(RecordingCameraPreview* preview);
    RecordingCameraPreview* preview() const { return preview_; }
    RecordingBubbleControls* controls() const { return controls_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Move {
        QPointF pointer; // screen space
        QRectF frame;
    };
    struct Resize {
        QRectF frame;
    };
    void reshape();
    void updateCursor(QPointF at);

    Hooks hooks_;
    RecordingBubbleControls* controls_;
    QPointer<RecordingCameraPreview> preview_;
    RecordingCameraShape shape_ = RecordingCameraShape::circle;
    bool mirror_ = true;
    std::variant<std::monostate, Move, Resize> drag_;
};

// Owns the live camera bubble: decides when it shows and where, keeps its place per display,
// follows the settings' camera look, and tells the recorder where it is. Main thread.
class RecordingCameraBubbleController final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds hideDelay{400};

    struct Services {
        platform::Scheduler* scheduler = nullptr;
        platform::UserDefaults* defaults = nullptr;
        std::function<RecordingPrefs()> prefs;
        std::function<void(const std::function<void(RecordingPrefs&)>&)> editPrefs;
        std::function<BarPrefs()> taskbar;
        // The recorder's situation now.
        std::function<RecordingCameraBubbleRules::State()> state;
        // The display the recorder records (or is about to); none when idle.
        std::function<std::optional<quint32>()> recordedDisplay;
        // The display of what the user works with: the overlay's, else the set-up panel's,
        // else the one under the pointer.
        std::function<std::optional<platform::Display>()> nearScreen;
        std::function<QList<platform::Display>()> screens;
        // The shared camera feed and the camera to show; no feed: the placeholder alone.
        platform::Cameras* cameras = nullptr;
        std::function<QByteArray()> device;
        // The newest live person mask, on the camera's thread; none: no mask.
        std::function<QImage()> mask;
        // Whether live person masks are wanted (the look's effect asks for them).
        std::function<void(bool)> wantMasks;
        // The bubble's frame (none while hidden) and the look, after each change.
        std::function<void(std::optional<QRectF>, const RecordingCameraLook&)> bubbleChanged;
        // Turns the running recording's camera off.
        std::function<void()> cameraOff;
    };

    explicit RecordingCameraBubbleController(Services services, QObject* parent = nullptr);
    ~RecordingCameraBubbleController() override;

    // Decides again whether the bubble shows, where and how; `recordingOn` is the display a
    // recording that begins records. Any time, as often as wanted.
    void refresh(std::optional<quint32> recordingOn = std::nullopt);
    // The bubble's frame while it shows.
    std::optional<QRectF> frame() const;
    RecordingCameraBubbleWindow* window() const { return window_; }
    bool hidePending() const { return hideTimer_ != platform::TimerId::none; }
    // The cameras came or went: a bubble whose camera ended shows it again when it can.
    void camerasChanged();
    // The hover controls' actions.
    void cycleSize();
    void cycleShape();
    void toggleMirror();
    void close();

private:
    bool visible() const;
    void show(const std::optional<platform::Display>& screen, const RecordingCameraLook& look);
    void hide();
    void hideSoon();
    void makeWindow();
    void startPreview(const RecordingCameraLook& look);
    void applyPreset(RecordingCameraSize size);
    void dropped();
    void changed();
    QRectF areaOf(const platform::Display& screen) const;
    std::optional<platform::Display> screenOf(const QRectF& frame) const;
    std::optional<platform::Display> screenNumbered(quint32 display) const;

    Services services_;
    RecordingCameraBubbleWindow* window_ = nullptr;
    std::optional<QString> screenKey_;
    bool closedForThisRecording_ = false;
    bool lastBusy_ = false;
    bool placedForRecording_ = false;
    std::optional<RecordingCameraSize> shownSize_;
    platform::TimerId hideTimer_ = platform::TimerId::none;
};
