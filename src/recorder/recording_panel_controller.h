#pragma once

#include "platform/displays.h"
#include "platform/scheduler.h"
#include "recorder/recording_panel_model.h"
#include "settings/recording_prefs.h"

#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

// The window the set-up panel lives in, as its controller drives it. Frames are in the screen
// space of platform::Display (origin at the bottom-left corner of the primary display, y up).
class RecordingPanelWindow {
public:
    virtual ~RecordingPanelWindow() = default;
    virtual bool isVisible() const = 0;
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame, bool animated) = 0;
    // Activates this program and puts the panel in front with the keyboard focus.
    virtual void bringForward() = 0;
    virtual void orderOut() = 0;
    // Keeps the panel out of every recording.
    virtual void hideFromCapture() = 0;
};

// Owns the recorder's set-up panel: opens it at the top right of the screen under the pointer,
// widens it for the window picker keeping its right edge, handles Return (go on with the
// remembered source) and Escape (back, or close) while it has the focus, and gives the focus
// back to the program that was in front when it closes. Main thread.
class RecordingPanelController final : public QObject {
    Q_OBJECT
public:
    static constexpr double height = 500;
    static constexpr double narrowWidth = 360;
    static constexpr double wideWidth = 580;
    static constexpr double margin = 12;

    struct Services {
        platform::Scheduler* scheduler = nullptr;
        // Makes the panel's window over the model (once).
        std::function<std::unique_ptr<RecordingPanelWindow>(RecordingPanelModel&)> makeWindow;
        std::function<std::optional<platform::Display>()> screenUnderPointer;
        // The screen that holds most of that frame; none when none does.
        std::function<std::optional<platform::Display>(const QRectF&)> screenOf;
        // The process in front, and bringing one forward.
        std::function<std::optional<qint64>()> frontmostProcess;
        std::function<void(qint64)> activate;
        qint64 ownPID = 0;
        std::function<bool()> isRecording;
        std::function<RecordingKind()> source;
        // Goes on from the panel with that source (the recording flow).
        std::function<void(RecordingKind)> panelSource;
        // The camera bubble follows the panel.
        std::function<void()> panelMoved;
    };

    enum class Key { enter, escape, other };

    RecordingPanelController(Services services, RecordingPanelModel::Services modelServices,
                             QObject* parent = nullptr);
    ~RecordingPanelController() override;

    RecordingPanelModel& model() { return model_; }
    void show(RecordingPanelPage page);
    void close(bool restoringFocus);
    void hide();
    // The panel's screen while it is shown.
    std::optional<platform::Display> screen() const;
    bool isShown() const;
    // A key pressed in the panel; true when the panel took it (it is not passed on).
    bool keyPressed(Key key);

    // The program to give the focus back to; the window picker's peek sets it too.
    std::optional<qint64> frontApp;

    // The first place of the panel on a screen's visible frame, and its frame for a page,
    // keeping the top right corner, fitted into the visible frame.
    static QRectF placement(const QRectF& visibleFrame);
    static QRectF resized(const QRectF& current, RecordingPanelPage page,
                          const QRectF& visibleFrame);

private:
    void pageChanged(RecordingPanelPage page);

    Services services_;
    RecordingPanelModel model_;
    std::unique_ptr<RecordingPanelWindow> window_;
    bool watchingKeys_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
