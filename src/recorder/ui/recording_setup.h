#pragma once

#include "recorder/recording_flow.h"
#include "recorder/recording_panel_controller.h"
#include "recorder/recording_window_picker_peek.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class RecordingBarController;
class RecordingCameraBubbleController;
class RecordingPanelView;

// The set-up panel's own window: frameless, above the other windows, its content the panel's
// view; Return and Escape go to the controller first.
class RecordingPanelWindowWidget final : public QWidget, public RecordingPanelWindow {
    Q_OBJECT
public:
    RecordingPanelWindowWidget(RecordingPanelController& controller, RecordingPanelView* view);

    bool isVisible() const override { return QWidget::isVisible(); }
    QRectF frame() const override;
    void setFrame(const QRectF& frame, bool animated) override;
    void bringForward() override;
    void orderOut() override;
    void hideFromCapture() override;
    RecordingPanelView* view() const { return view_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A press on the background (no control took it) drags the panel.
    void mousePressEvent(QMouseEvent* event) override;

private:
    RecordingPanelController& controller_;
    RecordingPanelView* view_;
};

// The capture role's recording set-up on the running platform: the panel's controller and
// window, the window picker's peek, the recording flow with its overlay and countdown windows,
// installed as the process's flow for as long as this object lives, and the recorder's control
// bar. Main thread.
class RecordingSetup final : public QObject {
    Q_OBJECT
public:
    // `showSettings` opens the settings at the recorder's section.
    explicit RecordingSetup(std::function<void()> showSettings, QObject* parent = nullptr);
    ~RecordingSetup() override;

    RecordingPanelController& panel() { return *panel_; }
    LiveRecordingFlow& flow() { return *flow_; }
    // The panel's window, once it has been shown.
    RecordingPanelWindowWidget* window() const { return window_; }
    RecordingBarController& bar() { return *bar_; }
    // The live camera bubble.
    RecordingCameraBubbleController& bubble() { return *bubble_; }

private:
    void followRecorder();
    void makeBubble();
    void refreshBubbleSoon();

    std::unique_ptr<RecordingPanelController> panel_;
    std::unique_ptr<LiveRecordingFlow> flow_;
    std::unique_ptr<RecordingWindowPickerPeek> peek_;
    std::unique_ptr<RecordingBarController> bar_;
    std::unique_ptr<RecordingCameraBubbleController> bubble_;
    RecordingPanelWindowWidget* window_ = nullptr;
    std::optional<platform::TimePoint> peekHiddenAt_;
    bool peekShown_ = false;
};
