#pragma once

#include "platform/clock.h"
#include "platform/power_actions.h"
#include "platform/workspace.h"
#include "startmenu/launch_item.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class AppIndex;
class KeyablePanel;
class LaunchIcons;
class LauncherModel;
class LauncherView;
class PrefsStore;
struct BarPrefs;

// The start menu's panel and the one way into it: opens it above the taskbar on the screen
// under the pointer, takes the keyboard while it is open (Up and Down move the selection,
// Return carries the selected row out, Escape closes), carries out the rows the user chooses,
// and closes it again, giving the keyboard back to the program that had it when Escape or the
// start key closed it. A click elsewhere closes it and leaves the focus where the click put it;
// the toggle that such a click on the start button sends right after is swallowed. Main
// thread only.
class LauncherController : public QObject {
    Q_OBJECT
public:
    // How long after the panel closed on a click elsewhere a toggle in the same mode is taken
    // for that click's own.
    static constexpr auto toggleGuard = std::chrono::milliseconds(400);
    // The panel's size, and its distance from the bar and from the screen's left edge.
    static constexpr QSizeF panelSize{640, 620};
    static constexpr double margin = 12;

    // What the controller asks of the rest of the shell. Each may be left empty: the bars are
    // then not revealed, the shell's own addresses open through the workspace, an item is
    // revealed by opening its folder, the beep is the application's and the message a toast.
    struct Neighbours {
        // Shows the taskbars that hide themselves.
        std::function<void()> revealBars;
        // Handles an address of the suite's own schemes.
        std::function<void(const QUrl&)> handleShellUrl;
        // Shows an item in the file manager, selected.
        std::function<void(const QString&)> reveal;
        std::function<void()> beep;
        // Asks the user to confirm a restart, shut-down or log-out; true to go on. Left empty, a
    // question box asks.
        std::function<bool(platform::PowerAction)> confirm;
        // Shows a short message to the user.
        std::function<void(const QString&)> toast;
    };

    // Over the shared settings and application index.
    LauncherController();
    LauncherController(PrefsStore& store, AppIndex& index, QObject* parent = nullptr);
    ~LauncherController() override;
    Q_DISABLE_COPY_MOVE(LauncherController)

    // The installed instance, else the shell's own over the shared settings and index.
    static LauncherController& shared();
    // Installs `instance` (nullptr: the shell's own again); the caller keeps it.
    static void install(LauncherController* instance);

    void setNeighbours(Neighbours neighbours);

    // Opens or closes the start menu (false) or the search (true), or switches the open panel
    // to the other mode.
    virtual void toggle(bool focusSearch);
    void open(bool search);
    // Hides the panel; with `restoreFocus`, the program in front when it opened comes back.
    void close(bool restoreFocus);
    // Carries a row out: closes the panel, then opens what the row names by its kind.
    void launch(const LaunchItem& item);
    // Closes the panel and lets go of it, its model and its pictures, before the program ends.
    void tearDown();
    // Carries a power menu item out, asking first for those that end the session.
    void performPower(platform::PowerAction action);

    // The panel: none before the first opening.
    KeyablePanel* panel() const;
    bool isOpen() const;
    LauncherModel& model();
    // The view shown in the panel; none before the first opening.
    LauncherView* view() const;
    // The program in front when the panel last opened.
    const std::optional<platform::RunningApplication>& previousApp() const { return previousApp_; }

    // The panel's frame, in Qt's screen coordinates (y down from the primary screen's top),
    // for a screen of that frame in the screen space (y up from the primary screen's bottom)
    // and the primary screen's height: 640 by 620, 12 points above the bar (right on the
    // screen's bottom when the bar is off), centred when the bar is centred, else 12 points
    // from the left edge.
    static QRectF panelFrame(const QRectF& screen, double primaryHeight, const BarPrefs& bar);
    // Whether opening a typed path must not run it: a program, a script, a desktop entry, an
    // application bundle or an installer package. Those are revealed instead.
    static bool runsWhenOpened(const QString& path);

signals:
    void opened();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensurePanel();
    // Carries out a key of the open panel; true when it is the controller's.
    bool handleKey(int key);
    void resigned();
    void restoreFocus();
    bool confirm(platform::PowerAction action);
    void remember(const QString& path);
    void rememberSearch();
    void openPath(const LaunchItem& item);
    void openOther(const LaunchItem& item);
    std::optional<QRectF> placement() const;

    PrefsStore& store_;
    AppIndex& index_;
    Neighbours neighbours_;
    std::unique_ptr<LauncherModel> model_;
    std::unique_ptr<LaunchIcons> icons_;
    QPointer<KeyablePanel> panel_;
    QPointer<LauncherView> view_;
    std::optional<platform::RunningApplication> previousApp_;
    bool watching_ = false;
    std::optional<platform::TimePoint> resignedAt_;
    bool resignedInSearch_ = false;
};
