#pragma once

#include "platform/scheduler.h"

#include <QList>
#include <QMetaObject>
#include <QRectF>
#include <QSet>

#include <functional>
#include <optional>

// The taskbar's watchdog, while the taskbar is on: every 2 s, when the front window changed and
// when another program comes forward (at once and 0.8 s later) it shortens the front program's
// focused window when that window reaches under the bar, and finds the displays on which a
// window of another program fills the whole screen. Windows are read and moved through the
// window layer (AX, WindowMover). Frames are in the accessibility space. Main thread only.
class TaskbarGuard {
public:
    static constexpr platform::Duration checkInterval = std::chrono::seconds(2);
    static constexpr platform::Duration settleDelay = std::chrono::milliseconds(800);

    // What a window that covers a screen is, as the accessibility interface tells.
    enum class Found { none, fullScreen, standard, other };
    // One window of the window server's list.
    struct Record {
        QRectF bounds;
        qint32 pid = 0;
        quint32 number = 0;
    };
    // One screen as the scan needs it.
    struct Screen {
        QRectF frame; // accessibility space
        quint32 display = 0;
        // The camera housing's height at the top (0 without one).
        double topInset = 0;
        // Whether a menu bar stands at its top (the menu bar not auto-hidden and room for it).
        bool menuBar = false;
    };

    TaskbarGuard() = default;
    ~TaskbarGuard();
    Q_DISABLE_COPY_MOVE(TaskbarGuard)

    // Switches the guard on (running one check now) or off. Idempotent.
    void setActive(bool active);
    bool isActive() const { return timer_ != platform::TimerId::none; }
    // Receives the displays with a full-screen window after every check.
    std::function<void(const QSet<quint32>&)> onFullScreen;

    // One check: the trim, then the scan (without the window just shortened).
    void check();

    // The frame a window `window` gets on a screen `screen` with the usable frame `usable`:
    // shortened to end at the bar's top when it is tall (at least 0.85 of the usable height),
    // starts near the top (within 40 points) and reaches more than 1 point under the bar; none
    // otherwise, and none for a window that covers a screen with a menu bar.
    static std::optional<QRectF> trimmedFrame(const QRectF& window, const QRectF& screen,
                                              const QRectF& usable, bool menuBar);
    // The displays that a window of `records` (front to back) fills. A covering window counts at
    // once under a menu bar; elsewhere when the accessibility interface (`find`) does not know
    // it, reports it in full screen, or it is no standard window. Below a camera housing only a
    // window in full screen counts.
    static QSet<quint32> fullScreenDisplays(const QList<Record>& records,
                                            const QList<Screen>& screens,
                                            const std::function<Found(const Record&)>& find);

private:
    // The number of the window shortened, if any.
    static std::optional<quint32> trimFocusedWindow();
    static QSet<quint32> scan(std::optional<quint32> skip);

    platform::TimerId timer_ = platform::TimerId::none;
    platform::TimerId settle_ = platform::TimerId::none;
    QMetaObject::Connection activation_;
    QMetaObject::Connection desktopSwitch_;
};
