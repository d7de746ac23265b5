#pragma once

#include "platform/displays.h"
#include "platform/scheduler.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_catalog.h"
#include "settings/recording_prefs.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Where the ready card and the camera preview stand on the pre-recording overlay. The overlay's
// coordinates: its display's size, origin at the bottom-left corner, y up.
namespace RecordingOverlayLayout {
// The card of size `size` next to the target: inside a window or screen that has room for it,
// else 16 points below, else above, else centred on it; kept 12 points inside `bounds`.
QRectF cardFrame(QSizeF size, const std::optional<QRectF>& target, const QRectF& bounds,
                 RecordingKind kind);
// The camera picture alone: at most half the display (and 720 points wide) in the camera's
// shape (16:9 without one), 60 points above the middle.
QRectF previewRect(const QRectF& bounds, const std::optional<QSizeF>& camera);
} // namespace RecordingOverlayLayout

// The pre-recording overlay of one choice (a window, a screen, an area to draw, the camera
// alone) on one display: what is undimmed, the area being drawn, the card's texts, the keys and
// clicks, and the 0.2 s follow of the window or of the pointer's display. The view draws and
// passes input; the flow starts or cancels. Main thread.
class RecordingOverlayController final : public QObject {
    Q_OBJECT
public:
    static constexpr platform::Duration followInterval = std::chrono::milliseconds(200);

    struct Window {
        quint32 id = 0;
        QString title;
        QString appName;
        qint32 pid = 0;
        // Screen space (y up).
        QRectF frame;
    };

    struct Services {
        platform::Scheduler* scheduler = nullptr;
        std::function<std::optional<platform::Display>()> displayUnderPointer;
        // The display that holds most of a screen-space rectangle.
        std::function<std::optional<platform::Display>(const QRectF&)> displayOf;
        // Looks up a window's frame now (screen space), gone, or unreadable (the last one
        // stays), and hands it to `done` on the main thread, at once or later.
        std::function<void(quint32 id, std::function<void(const RecordingWindowFrame&)> done)>
            windowFrame;
        // The area remembered for a display (points from its top-left corner), and storing one.
        std::function<std::optional<QRectF>(const QString& displayKey)> lastArea;
        std::function<void(const QRectF& area, const QString& displayKey)> saveLastArea;
        // Start on the display: an area in points from its top-left corner, or (none) the
        // whole choice.
        std::function<void(const platform::Display&, const std::optional<QRectF>& area)> start;
        std::function<void()> cancel;
        std::function<void(const QString&)> toast;
        // The camera picture's size, when known, and the chosen camera's name.
        std::function<std::optional<QSizeF>()> cameraSize;
        std::function<QString()> cameraName;
        // The icon of the running application with that process id (null when none runs).
        std::function<QImage(qint32 pid)> applicationIcon;
        std::function<QString(quint32 displayID)> displayKey;
    };

    // The key codes the overlay answers.
    enum Key : int {
        returnKey = 36,
        enterKey = 76,
        escapeKey = 53,
        left = 123,
        right = 124,
        down = 125,
        up = 126
    };

    RecordingOverlayController(RecordingKind kind, std::optional<Window> window,
                               platform::Display screen, Services services,
                               QObject* parent = nullptr);
    ~RecordingOverlayController() override;

    RecordingKind kind() const { return kind_; }
    const platform::Display& screen() const { return screen_; }
    // The chosen window as the overlay follows it.
    const std::optional<Window>& window() const { return window_; }
    bool isClosed() const { return closed_; }
    const RecordingAreaEditor& editor() const { return editor_; }
    // Overlay coordinates: (0, 0, width, height) of the display.
    QRectF bounds() const { return editor_.bounds; }

    // Starts following the window or the pointer's display. Once.
    void show();
    // Stops following; the view goes with the controller.
    void close();

    // The undimmed rectangle in overlay coordinates, if any.
    std::optional<QRectF> targetRect() const;
    bool hasArea() const { return editor_.selection.has_value(); }
    bool canStart() const { return kind_ != RecordingKind::area || hasArea(); }
    bool offersSameArea() const { return kind_ == RecordingKind::area && lastArea_.has_value(); }
    bool dragging() const { return editor_.drag.has_value(); }
    // The card's title and pixel size ("1920 × 1080", or empty).
    QString title() const;
    // The window's application icon (window mode, while that application runs), else null.
    QImage icon() const;
    QString sizeText() const;
    // The picture size of a camera-only recording for a camera's size: that size rounded down
    // to even numbers when each side lies within 2 to 8192, else 1280 × 720.
    static QSize cameraOnlySize(const std::optional<QSizeF>& camera);
    // The picture size a camera-only recording gets now.
    QSize cameraPixelSize() const;

    // Input from the view, in overlay coordinates. `onCard`: the press or release is on the
    // card.
    void mouseDown(QPointF at, bool onCard);
    void mouseDragged(QPointF to);
    void mouseUp(QPointF at, bool onCard);
    void rightMouseDown();
    // Whether the key was answered.
    bool keyPress(int keyCode, bool shift);

    void start();
    void sameArea();
    // One tick of the follow (the timer's work).
    void follow();
    // Lends the keyboard to a question standing over the overlay (`take` false), or takes it
    // back and comes to the front with the keyboard on the overlay (true).
    void holdFocus(bool take);

signals:
    // Something to redraw: the area, the target, the card's texts.
    void changed();
    // The overlay moved to another display.
    void movedToScreen();
    // The overlay is done: its window goes.
    void closed();
    // Its window lets the keyboard go, or comes to the front and takes it.
    void focusHeld(bool take);

private:
    void build(const platform::Display& screen);
    void followed(const RecordingWindowFrame& found);
    void nudge(double dx, double dy, double step);
    QString keyOf(const platform::Display& screen) const;
    // A rectangle of the overlay as points from the display's top-left corner.
    QRectF topLeftArea(const QRectF& rect) const;

    RecordingKind kind_;
    std::optional<Window> window_;
    platform::Display screen_;
    Services services_;
    RecordingAreaEditor editor_;
    std::optional<QRectF> lastArea_;
    // The camera's size at the last follow.
    std::optional<QSizeF> cameraSeen_;
    bool pressed_ = false;
    bool closed_ = false;
    // A window-frame look-up is under way.
    bool following_ = false;
    platform::TimerId timer_ = platform::TimerId::none;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
