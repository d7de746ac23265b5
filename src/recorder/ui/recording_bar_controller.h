#pragma once

#include "recorder/recording_bar.h"
#include "recorder/recording_countdown.h"
#include "recorder/ui/recording_live_views.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

namespace platform {
class Displays;
class UserDefaults;
} // namespace platform
struct BarPrefs;

// The floating control bar of a recording: one panel at a time on the recorded display, above
// every window and out of the recording, centred above the taskbar until the user drags it;
// where they leave it is remembered for the display it ends on. Main thread.
class RecordingBarController final : public QObject {
    Q_OBJECT
public:
    struct Services {
        platform::Displays* displays = nullptr;
        platform::UserDefaults* defaults = nullptr;
        std::function<BarPrefs()> taskbar;
    };

    explicit RecordingBarController(Services services, QObject* parent = nullptr);
    ~RecordingBarController() override;

    // Closes the bar shown, then shows a new one on the display (the main one when that
    // display is gone), its controls acting through `handlers`.
    void show(quint32 displayID, RecordingControlBarView::Handlers handlers);
    // Takes the bar off the screen and forgets it; nothing without one.
    void close();

    // The bar's window while a recording runs (hidden when the user hid it), else null.
    QWidget* panel() const { return panel_; }
    RecordingControlBarView* view() const { return view_; }
    void setInput(const RecordingBarLook::Input& input);

    // A screen-space rectangle (y up) in the window system's coordinates (y down), and back.
    static QRect toWindowSystem(const QRectF& rect, double primaryHeight);
    static QRectF toScreenSpace(const QRect& rect, double primaryHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double primaryHeight() const;
    void remember();

    Services services_;
    RecordingBarPlaces places_;
    QPointer<QWidget> panel_;
    QPointer<RecordingControlBarView> view_;
    bool placing_ = false;
    QPoint placedAt_;
};

// The countdown's window for a RecordingCountdownController: centred on `centre` (window-system
// coordinates), in front, taking the keys so that Esc cancels, out of the recording; its number
// follows the countdown, and each number is told to screen readers as a change of its name.
namespace RecordingCountdownWindows {
RecordingCountdownController::Services services(platform::Scheduler& scheduler, QPoint centre);
} // namespace RecordingCountdownWindows
