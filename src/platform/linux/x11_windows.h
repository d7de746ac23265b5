#pragma once

#include "platform/accessibility.h"
#include "platform/window_server.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

// Other programs' windows on an X11 display with a window manager that follows the freedesktop
// window-manager hints (EWMH), through XCB: the accessibility interface's window part, the
// window server's list and desktops, and what the workspace needs (front program, activation,
// hiding). Windows are the window manager's clients; a program is a process id (_NET_WM_PID);
// a window that names no process of this machine (none, or WM_CLIENT_MACHINE names another)
// is a program of its own, known by its window's number made negative (unownedProgram);
// frames include the manager's decorations; the accessibility space is the root window's, in
// pixels. A program's "AXWindows" holds its windows on the current desktop (and those on every
// desktop); another desktop's window is reached by a remote token whose element identifier
// counts the program's windows of every desktop, in the order of their ids. Window-list layers
// come from the window's type and its "above" and "below" states. Without a display, on a
// Wayland-only session or under a manager without EWMH, it says so once in the log and answers
// nothing. Accessibility calls may come from any thread; changes are read from the connection on
// the main thread and reported there.
class X11Windows final : public Accessibility {
public:
    // The display named (empty: $DISPLAY).
    explicit X11Windows(const QByteArray& display = {});
    ~X11Windows() override;
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    // Whether the windows can be read and driven here.
    bool isAvailable() const;

    bool isProcessTrusted() const override { return isAvailable(); }
    AXValueResult copyAttributeValue(const AXElement& element, const QString& attribute) override;
    // A window's requests all go out before the first reply is awaited.
    QList<AXValueResult> copyMultipleAttributeValues(const AXElement& element,
                                                     const QList<QString>& attributes,
                                                     quint32* windowNumber) override;
    AXError setAttributeValue(const AXElement& element, const QString& attribute,
                              const QVariant& value) override;
    AXError performAction(const AXElement& element, const QString& action) override;
    AXError copyElementAtPosition(const AXElement& application, float x, float y,
                                  AXElement* element) override;
    AXError getWindow(const AXElement& element, quint32* windowNumber) override;
    std::unique_ptr<AXObserver> createObserver(qint64 pid) override;
    RemoteTokens* remoteTokens() override;
    std::optional<AXError> setFrame(const AXElement& window, const QRectF& frame) override;

    WindowServer& windowServer();

    // For the workspace.
    std::optional<qint64> activePid() const;
    // The program's identifier (the class of its windows) and name, from its first window.
    std::optional<QString> applicationClass(qint64 pid) const;
    // The WM_CLASS of the program's first window: its instance and class names.
    struct WindowClass {
        QString instance;
        QString className;
    };
    std::optional<WindowClass> windowClass(qint64 pid) const;
    // How the program says it is started again (WM_COMMAND, ICCCM): the words of the first of
    // its windows that carries one, or of their client leader, as they are written; none when
    // none does, or its windows are of another machine.
    std::optional<QStringList> windowCommand(qint64 pid) const;
    // The icon the program's windows carry (_NET_WM_ICON of the first that has one), at the
    // size closest to `side` pixels; none when no window has a readable one.
    std::optional<QImage> windowIcon(qint64 pid, int side = 64) const;
    bool activate(qint64 pid);
    bool setHidden(qint64 pid, bool hidden);
    // Asks the manager to close each of the program's windows. False when it has none.
    bool closeWindows(qint64 pid);
    bool isHidden(qint64 pid) const;
    QList<qint64> pids() const;
    // The programs with a window that asks for attention (_NET_WM_STATE_DEMANDS_ATTENTION).
    // Any thread.
    QList<qint64> pidsAskingForAttention() const;
    // Called on the main thread with the new front program's pid when the active window's
    // program changes.
    void setActivationHandler(std::function<void(qint64)> handler);
    // Brings every window of the program on the current desktop forward, its front one on top.
    bool activateAllWindows(qint64 pid);
    // Asks the window manager for the desktop `step` places from the current one (negative: to
    // the left), not past the first or the last. False when there is none there or no manager.
    bool stepDesktop(int step);
    // Called on the main thread when a program shows its first window (true) or loses its
    // last (false), before that window's notifications.
    void setProgramsHandler(std::function<void(qint64, bool)> handler);

    // The part of the screen that the panels' reserved bands leave free on the current desktop
    // (_NET_WORKAREA), in root-window pixels; nothing when the manager does not publish it.
    std::optional<QRect> workArea() const;
    // The part of one monitor (`monitor`, in root-window pixels) that the panels' reserved bands
    // (their struts on the current desktop) leave free; on the only monitor, also within the
    // manager's work area. Nothing when the windows cannot be read here.
    std::optional<QRect> workArea(const QRect& monitor) const;
    // Called on the main thread when the work area or the current desktop changed.
    void setWorkAreaHandler(std::function<void()> handler);

    // Keeps one of this program's own top-level windows (a panel) out of the task lists and
    // pagers: set before it is mapped, and asked of the manager when it already is.
    void keepOutOfWindowLists(quint32 window);

    // Element handles (the backend's own meaning): a window's handle is its X window id.
    static quint64 windowHandle(quint32 window) { return window; }
    // The program of a window that names no process of this machine: below 0, never a
    // process id.
    static qint64 unownedProgram(quint32 window) { return -qint64(window); }
    static bool isUnowned(qint64 pid) { return pid < 0; }

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
