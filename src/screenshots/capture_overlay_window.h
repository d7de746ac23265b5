#pragma once

#include "screenshots/overlay_model.h"
#include "screenshots/screenshot_controller.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class CaptureToolbar;
class ExtendingCapture;
class QScreen;

// The capture overlay of one screen: a frameless window above every other, covering its
// screen, showing the screen's frozen picture dimmed with the toolbar near its top. What is
// chosen shows undimmed with a white outline and, for a rectangle, its size in points under it.
// The key overlay holds the keyboard while it is up; Escape or the right button cancels. The
// choices themselves are its OverlayModel's; the controller cuts, grabs and delivers.
//
// A region drag grows past the screen by scrolling (the wheel, or the pointer held at the top
// or bottom edge): the overlay then opens a hole over the region's column, where the live
// content shows and takes the wheel, lets the pointer go, follows the press by its place and
// buttons, and stitches what scrolls by in an ExtendingCapture. Main thread.
class CaptureOverlayWindow final : public QWidget {
    Q_OBJECT
public:
    CaptureOverlayWindow(CaptureController* controller, OverlaySetup setup, QScreen* screen,
                         QWidget* parent = nullptr);
    ~CaptureOverlayWindow() override;

    const OverlayModel& model() const { return model_; }
    OverlayModel& model() { return model_; }
    CaptureToolbar* toolbar() const { return toolbar_; }
    // Whether this overlay holds the keyboard now.
    bool holdsKeyboard() const { return keyboardHeld_; }

    // Shows the overlay over its screen; the `key` one takes the keyboard.
    void present(bool key);
    // The kind changed: no selection, nothing hovered, the toolbar follows.
    void modeChanged();
    // Gives back the keyboard and a parked pointer, stops the tick and closes (deleted later).
    void takeDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CaptureKind mode() const;
    void dragTick();
    void takeKeyboard();
    // Begins extending the selection by scrolling; false when no extension could be made.
    bool beginExtending();
    void finishExtending();
    void holdEdge();
    void releaseEdge();
    // The pointer put back where the held edge parked it, and shown again.
    void restorePointer();
    double scale() const;

    QPointer<CaptureController> controller_;
    OverlaySetup setup_;
    QPointer<QScreen> screen_;
    OverlayModel model_;
    CaptureToolbar* toolbar_ = nullptr;
    QTimer dragTimer_;
    QElapsedTimer clock_;
    QPointF lastDrag_;
    bool pressed_ = false;
    bool keyboardWanted_ = false;
    bool keyboardHeld_ = false;
    bool takenDown_ = false;
    std::shared_ptr<ExtendingCapture> extending_;
    double columnLeft_ = 0;
    double columnRight_ = 0;
    // Where scrolls are posted and a held pointer is parked (global points).
    QPointF scrollPoint_;
    bool cursorHidden_ = false;
};

// The controller's handle of a real overlay window.
std::unique_ptr<CaptureOverlay> makeOverlayWindow(CaptureController* controller,
                                                  const OverlaySetup& setup);
