#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QWidget>

#include "platform/displays.h"
#include "platform/scheduler.h"
#include "taskbar/bar_auto_hide.h"
#include "taskbar/dock_badges.h"
#include "taskbar/taskbar_guard.h"

#include <optional>
#include <tuple>

class BarHoverCard;
class TaskbarModel;
class TaskbarView;

// The taskbar's windows: one frameless tool window per screen along its bottom edge (every
// screen, or the first only), each holding one TaskbarView. They never take the focus. A
// panel's key is its index as decimal text. With auto-hide on, a 20 Hz tick over the pointer
// slides the bars down and up (BarAutoHide); a hidden bar gives up its reserved strip. The bars
// of displays with a full-screen window are transparent and let clicks through, without moving.
// Main thread only.
class TaskbarController final : public QObject {
    Q_OBJECT
public:
    // `card`: the hover card the bars answer to (the shared one when none).
    explicit TaskbarController(TaskbarModel& model, BarHoverCard* card = nullptr);
    ~TaskbarController() override;
    Q_DISABLE_COPY_MOVE(TaskbarController)

    // The shell's controller over the shared model.
    static TaskbarController& shared();

    // Makes the bars match the settings: none unless the PC mode and the taskbar are on; else
    // the model refreshed and the panels built afresh for the current screens, and again
    // whenever the screens change. First the Dock is hidden or given back, the guard and the
    // badge reader switched on or off.
    void apply();
    // Removes the bars.
    void teardown();
    // A floating bar's view reports its content's width: stored under the key, and the panel
    // sized around it when the bar floats. Widths not above 0 are ignored.
    void setContentWidth(double width, const QString& panelKey);
    // The display of the panel with that key.
    std::optional<quint32> display(const QString& panelKey) const;

    // Brings every auto-hidden bar up at once (the start menu, before it opens or closes).
    // Nothing with auto-hide off.
    void reveal();
    // Asked at each auto-hide tick: whether a panel of the program that the bar cannot see (the
    // start menu) is open and so keeps the bars up, as the program's own menus do.
    void setKeepsBarsUp(std::function<bool()> keepsBarsUp)
    {
        keepsBarsUp_ = std::move(keepsBarsUp);
    }
    // The displays on which a window fills the whole screen (the guard, after every check):
    // their bars become transparent and click-through, the others opaque and clickable.
    void setFullScreen(const QSet<quint32>& displays);
    const QSet<quint32>& hiddenForFullScreen() const { return hiddenForFullScreen_; }
    // Whether the bar of that index is auto-hidden, and where its panel is going.
    bool isHidden(int panel) const { return autoHide_.isHidden(panel); }
    std::optional<QRectF> targetFrame(int panel) const;

    QList<QWidget*> panels() const;
    TaskbarGuard& guard() { return guard_; }
    DockBadges& badges() { return badges_; }
    const QList<QRectF>& shownFrames() const { return shownFrames_; }
    const QList<quint32>& panelDisplays() const { return panelDisplays_; }

signals:
    // The panels were built again (or removed).
    void panelsChanged();

private:
    void rebuild();
    void retirePanels();
    void deletePanels();
    void setupAutoHide(bool on);
    void autoHideTick();
    void hide(int panel, bool animated);
    void show(int panel);
    // Moves the panel to `frame`, sliding over `duration` (none: at once).
    void moveTo(int panel, const QRectF& frame, platform::Duration duration, bool easeIn);
    // The panel's display, when it is still there, and its frame in the panels' space.
    std::optional<platform::Display> displayOf(int panel) const;
    // Where the screens are (frame, number, scale), without their visible frames.
    static QList<std::tuple<QRectF, std::optional<quint32>, double>> screenPlaces();
    std::optional<QRectF> screenOf(int panel) const;
    // Whether the panel keeps its strip of the screen free of other windows.
    void reserveStrip(int panel, bool reserve);
    void applyFullScreenLook(QWidget* panel, bool hidden);
    // Draws the bars' glass looks translucent or opaque, as the desktop blends them now.
    void applyBlending();
    void showBadges();
    // Tells the middle clicks where the bars that take clicks are now.
    void publishBarFrames();

    TaskbarModel& model_;
    BarHoverCard& card_;
    QList<QPointer<QWidget>> panels_;
    // Panels taken down and waiting for their deletion.
    QList<QPointer<QWidget>> retired_;
    QList<quint32> panelDisplays_;
    QList<QRectF> shownFrames_;
    QHash<QString, double> contentWidths_;
    bool active_ = false;
    bool observing_ = false;
    BarAutoHide autoHide_;
    platform::TimerId autoHideTimer_ = platform::TimerId::none;
    QSet<quint32> hiddenForFullScreen_;
    // The screens the bars were last built for.
    QList<std::tuple<QRectF, std::optional<quint32>, double>> builtFor_;
    TaskbarGuard guard_;
    std::function<bool()> keepsBarsUp_;
    DockBadges badges_;
};
