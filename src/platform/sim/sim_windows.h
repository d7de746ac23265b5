#pragma once

#include "platform/accessibility.h"
#include "platform/application_policy.h"
#include "platform/clock.h"
#include "platform/displays.h"
#include "platform/sim/sim_control_centre.h"
#include "platform/window_server.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

namespace platform {

class AXNotificationObserver;

class Scheduler;
class SimPrivacy;
class SimWorkspace;

// One item of a simulated menu.
struct SimMenuItem {
    QString title;
    std::optional<QString> commandChar;
    std::optional<qint64> commandModifiers; // the system's modifier bits (0: Command alone)
    std::optional<qint64> commandVirtualKey;
    std::optional<qint64> commandGlyph;
    bool pressFails = false;
};

struct SimMenu {
    QString title;
    QList<SimMenuItem> items;
    // Where its title stands in the menu bar (global, y down); nothing: it cannot be read.
    std::optional<QRectF> frame = std::nullopt;
};

// One call forcing a display's menu bar shown or back.
struct SimMenuBarOverride {
    quint32 display = 0;
    bool visible = false;
    bool operator==(const SimMenuBarOverride&) const = default;
};

// A simulated program with windows.
struct SimApplication {
    qint64 pid = 0;
    QString name;
    std::optional<QString> bundleIdentifier;
    // Null: the program has no icon of its own.
    QImage icon;
    QList<SimMenu> menuBar;
    // Nothing: the attribute cannot be read.
    std::optional<bool> enhancedUserInterface;
    // Whether the program answers "AXFocusedWindow" and "AXMainWindow".
    bool reportsFocusedWindow = true;
    bool reportsMainWindow = true;
    // The role of its focused element ("AXTextField"...), or nothing.
    std::optional<QString> focusedElementRole;
    // Every request waits for the messaging time-out and fails.
    bool hung = false;
    // As the workspace lists it.
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    // Notifications its observers refuse to register on its own element.
    QStringList refusedNotifications;
};

// A simulated window. Frames are in the accessibility space.
struct SimWindow {
    quint32 number = 0;
    qint64 pid = 0;
    QString title;
    // "AXIdentifier", when the program gives one.
    std::optional<QString> identifier;
    QRectF frame;
    QString subrole = QStringLiteral("AXStandardWindow");
    bool minimized = false;
    bool fullScreen = false;
    // Maximised by the window manager ("AXZoomed"), and the frame it had before.
    bool zoomed = false;
    QRectF unzoomedFrame;
    QSizeF minimumSize;
    // Position and size writes are answered with success and change nothing.
    bool ignoresWrites = false;
    // After each size write, the program settles on this size a moment later.
    std::optional<QSizeF> lateSize;
    // Left out of the program's "AXWindows" (its element is still reachable by remote token).
    bool missingFromAccessibility = false;
    // The private call fails to give its number.
    bool numberUnreadable = false;
    double alpha = 1;
    qint64 layer = 0;
    // The desktop it is on.
    qint64 space = 1;
    // The identifier its element has in the program (remote tokens); 0: number + 1000.
    quint64 elementIdentifier = 0;
};

// The desktops of one display after the main one: their ids in order and the one shown.
struct SimDisplaySpaces {
    QString identifier;
    QList<qint64> spaces;
    qint64 current = 0;
};

// The simulated desktop's programs and windows: its accessibility interface, window server and
// screens stay coherent (writing a window's position through accessibility moves it in the
// window list; raising a window brings its program to the front of the workspace). Thread-safe:
// accessibility calls may come from any thread.
class SimWindows final : public Accessibility {
public:
    // `wait` lets time pass for a request (a hung program's time-out, a remote token's cost).
    SimWindows(std::function<void(Duration)> wait, std::shared_ptr<Scheduler> scheduler,
               std::shared_ptr<SimPrivacy> privacy);
    ~SimWindows() override;

    // Accessibility.
    bool isProcessTrusted() const override;
    AXValueResult copyAttributeValue(const AXElement& element, const QString& attribute) override;
    // A window's attributes are read under one lock, with one look for the window.
    QList<AXValueResult> copyMultipleAttributeValues(const AXElement& element,
                                                     const QList<QString>& attributes,
                                                     quint32* windowNumber) override;
    AXError setAttributeValue(const AXElement& element, const QString& attribute,
                              const QVariant& value) override;
    AXError performAction(const AXElement& element, const QString& action) override;
    AXError copyActionNames(const AXElement& element, QStringList* names) override;
    AXError copyElementAtPosition(const AXElement& application, float x, float y,
                                  AXElement* element) override;
    AXError getWindow(const AXElement& element, quint32* windowNumber) override;
    RemoteTokens* remoteTokens() override;
    std::unique_ptr<AXObserver> createObserver(qint64 pid) override;
    void setGlobalMessagingTimeout(double seconds) override;
    double globalMessagingTimeout() const;

    // Scripting.
    // A few programs with windows and menus, so a program running on the simulated desktop has
    // something to act on: a text editor, a browser with two windows, and a terminal with a
    // minimum size and size steps it settles on late.
    void addSampleApplications();
    void addApplication(const SimApplication& application);
    // Removes the program and its windows.
    void removeApplication(qint64 pid);
    // A new window goes in front; its number is given when 0.
    quint32 addWindow(SimWindow window);
    void removeWindow(quint32 number);
    // Runs `change` on the window under the lock (nothing when it does not exist).
    void changeWindow(quint32 number, const std::function<void(SimWindow&)>& change);
    void changeApplication(qint64 pid, const std::function<void(SimApplication&)>& change);
    std::optional<SimWindow> window(quint32 number) const;
    std::optional<SimApplication> application(qint64 pid) const;
    // Window numbers front to back.
    QList<quint32> order() const;
    void bringToFront(quint32 number);
    void setRemoteTokensAvailable(bool available);
    // Virtual time each remote-token creation costs.
    void setRemoteTokenCost(Duration cost);
    // The main display's desktops and the one shown.
    void setSpaces(QList<qint64> spaces, qint64 current);
    qint64 currentSpace() const;
    // The desktops of the further displays, listed after the main one's.
    void setOtherDisplaySpaces(QList<SimDisplaySpaces> displays);
    // Whether the window server has the desktop calls, and the front-process calls (both at
    // first).
    void setSpacesAvailable(bool available);
    void setFrontProcessAvailable(bool available);
    // The frame the window manager gives a window it maximises (accessibility space), as an X11
    // desktop's manager has; none at first, as on the Mac, where "AXZoomed" cannot be set.
    void setMaximisedFrame(std::optional<QRectF> frame);
    // The menu bar's per-display override: available or not, the display that holds the active
    // menu bar (by identifier text, "SIM-DISPLAY-<display id>"), and the calls made.
    void setMenuBarsAvailable(bool available);
    void setActiveMenuBarDisplay(std::optional<QString> identifier);
    QList<SimMenuBarOverride> menuBarOverrides() const;
    // The program tells a notification of one of its elements, as the system would.
    void announce(qint64 pid, quint64 handle, const QString& notification);
    // Starts the simulated Control Centre (its program with the system's identifier) with that
    // script, replacing one running; none ends it.
    void setControlCentre(std::optional<SimControlCentre::Script> script);
    // Reads and changes the running Control Centre under the lock; false when none runs.
    bool withControlCentre(const std::function<void(SimControlCentre&)>& use);
    // Whether the desktop is shown now, on whichever display.
    bool isSpaceShown(qint64 space) const;
    void setWorkspace(SimWorkspace* workspace) { workspace_ = workspace; }
    // What the workspace needs.
    void hideApplication(qint64 pid, bool hidden);
    bool isHidden(qint64 pid) const;
    // The owner of the front window on the current desktop.
    std::optional<qint64> frontPid() const;

    // Records.
    // Every attribute write, "<attribute>=<value>" with the window number (or "app <pid>")
    // first: "7 AXSize=300x200", "app 42 AXEnhancedUserInterface=false".
    QStringList writes() const;
    void clearWrites();
    // Items pressed, "<menu>/<item>", and menu titles pressed open, "<menu>".
    QStringList pressedMenuItems() const;
    qint64 remoteTokenCreations() const;
    // How many notification observers were made.
    int observersMade() const;
    // The identifiers tried through remote tokens, first and last of the latest run of calls.
    QList<quint64> remoteTokenIdentifiers() const;
    struct PostedRecord {
        qint64 pid;
        QByteArray record;
    };
    QList<PostedRecord> postedRecords() const;

    // The window server and the front-process calls on this model.
    WindowServer& windowServer();

    // Element handles (the backend's own meaning).
    static quint64 windowHandle(quint32 number);

private:
    class Server;
    class Tokens;
    friend class Server;
    friend class Tokens;

    // Waits as a hung program does; false when the program is hung or gone.
    bool answers(const AXElement& element, std::unique_lock<std::recursive_mutex>& lock);
    Duration timeoutOf(const AXElement& element) const;
    SimWindow* findWindow(quint32 number);
    const SimWindow* findWindow(quint32 number) const;
    SimApplication* findApplication(qint64 pid);
    QList<AXElement> accessibleWindows(qint64 pid) const;
    std::optional<quint32> focusedNumber(qint64 pid) const;
    bool onScreen(const SimWindow& window) const;
    // Shows the desktop on its display (the main one when no display lists it).
    void showSpace(qint64 space);
    void notify(qint64 pid, quint64 handle, const QString& notification);
    void changed();
    void raise(quint32 number);
    AXValueResult windowAttribute(const SimWindow& window, const QString& attribute) const;
    AXValueResult menuAttribute(const AXElement& element, const QString& attribute) const;

    mutable std::recursive_mutex mutex_;
    std::function<void(Duration)> wait_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<SimPrivacy> privacy_;
    SimWorkspace* workspace_ = nullptr;
    QList<SimApplication> applications_;
    QList<SimWindow> windows_; // front to back
    QList<qint64> hidden_;
    quint32 nextNumber_ = 100;
    double globalTimeout_ = 6;
    bool remoteTokensAvailable_ = true;
    Duration remoteTokenCost_ = std::chrono::microseconds(2);
    QList<qint64> spaces_{1};
    qint64 currentSpace_ = 1;
    QList<SimDisplaySpaces> otherDisplaySpaces_;
    bool spacesAvailable_ = true;
    bool frontProcessAvailable_ = true;
    std::optional<QRectF> maximisedFrame_;
    int observersMade_ = 0;
    QStringList writes_;
    QStringList pressed_;
    qint64 remoteTokenCreations_ = 0;
    QList<quint64> tokenIdentifiers_;
    QList<PostedRecord> posted_;
    bool menuBarsAvailable_ = false;
    std::optional<QString> activeMenuBarDisplay_;
    QList<SimMenuBarOverride> menuBarOverrides_;
    std::unique_ptr<Server> windowServer_;
    std::unique_ptr<Tokens> tokens_;
    std::unique_ptr<SimControlCentre> controlCentre_;
    QList<QPointer<AXNotificationObserver>> observers_;
};

// The simulated desktop's screens: one 1440 x 900 display at first, with a 25-point menu bar.
class SimDisplays final : public Displays {
    Q_OBJECT
public:
    SimDisplays();

    QList<Display> screens() const override { return screens_; }
    std::optional<Display> mainScreen() const override;
    quint32 mainDisplayID() const override { return mainDisplayID_; }
    bool visibleFramesHoldPanels() const override { return visibleFramesHoldPanels_; }

    // Scripting: the screens in the system's order, the index of the main screen.
    void setScreens(QList<Display> screens, int main = 0);
    void setMainDisplayID(quint32 id) { mainDisplayID_ = id; }
    // Whether the visible frames leave out every panel, as an X11 desktop's work areas do (not
    // at first, as on the Mac).
    void setVisibleFramesHoldPanels(bool hold) { visibleFramesHoldPanels_ = hold; }

private:
    bool visibleFramesHoldPanels_ = false;
    QList<Display> screens_;
    int main_ = 0;
    quint32 mainDisplayID_ = 1;
};

} // namespace platform
