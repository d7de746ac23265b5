#pragma once

#include "platform/scheduler.h"
#include "tray/flyouts.h"
#include "tray/ui/flyout_panel.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CaptureImages;
class CapturePeek;
class CapturePeekWindow;
class NotificationFeed;
class NotificationSwipe;
class PrefsStore;
class QWidget;
namespace platform {
class Platform;
}

// Opens, places, folds and closes the tray's flyouts, one main flyout at a time: the calendar
// (340 × 440, or 64 folded) with the recent screenshots and the notifications stacked above it
// in the same column, or the quick settings (360 wide). They open above the right end of the
// bar on the screen asked for, else under the pointer; every panel is made afresh at each
// opening, and all close together: on a second toggle of the same kind, when the other kind
// opens, on Escape, on a click in another window above the bar (unless held open), or on
// `dismiss()`. Main thread.
class FlyoutManager final : public QObject, public Flyouts {
    Q_OBJECT
public:
    enum class Panel { calendar, quickSettings, captures, notifications };

    static constexpr platform::Duration foldFor = std::chrono::milliseconds(250);
    static constexpr platform::Duration resizeFor = std::chrono::milliseconds(180);

    // Reads the screens, the pointer and the time of `platform`; the settings from `store`.
    FlyoutManager(platform::Platform& platform, PrefsStore& store, NotificationFeed& feed,
                  NotificationSwipe& swipe, QObject* parent = nullptr);
    ~FlyoutManager() override;

    void toggle(FlyoutKind kind, std::optional<int> screen) override;
    void dismiss() override;

    // Stores the setting and moves the open calendar (and the panels above it) to its new
    // height over 0.25 s; folding stores the setting only once the panels have moved.
    void setCalendarCollapsed(bool collapsed);
    // The same for the screenshots panel.
    void setCapturesCollapsed(bool collapsed);

    // While held open, clicks in other windows close nothing.
    bool holdOpen() const { return holdOpen_; }
    void setHoldOpen(bool hold) { holdOpen_ = hold; }

    std::optional<FlyoutKind> current() const { return current_; }
    FlyoutPanel* panel() const { return panel_; }
    FlyoutPanel* capturesPanel() const { return capturesPanel_; }
    FlyoutPanel* notificationsPanel() const { return notificationsPanel_; }
    // The thumbnail rows the open screenshots panel was sized for (1 or 2).
    int capturesRows() const { return capturesRows_; }

    // Another window took the focus while the pointer is at `pointer` (window coordinates):
    // closes the flyouts unless the click was on one of them or on the bar.
    void outsideClick(QPointF pointer);

    // What the manager asks of its neighbours; unset ones answer nothing.
    // The screenshot history's pictures, newest first.
    std::function<QStringList()> captureItems;
    // Whether the display's brightness, and the keyboard's backlight, can be read: the quick
    // settings grow for their sliders.
    std::function<bool()> brightnessReadable;
    std::function<bool()> keyboardLightReadable;
    // The content of a panel (its parent is the panel); none gives the calendar, the recent
    // screenshots and the notifications their own views, and leaves the others empty.
    std::function<QWidget*(Panel panel, QWidget* parent)> makeContent;
    // Opens the desktop's calendar application.
    std::function<void()> openCalendar;
    // Opens the desktop's do-not-disturb settings.
    std::function<void()> openFocus;
    // Opens a screenshot of the history in the markup editor.
    std::function<void(const QString& path)> editCapture;

    // The recent screenshots' pictures and their large preview.
    CaptureImages& captureImages() const { return images_; }
    CapturePeek& capturePeek() const { return *peek_; }
    CapturePeekWindow* capturePeekWindow() const { return peekWindow_.get(); }

signals:
    // A main flyout opened, or every panel closed.
    void opened(FlyoutKind kind);
    void closed();

private:
    FlyoutPanel* makePanel(Panel kind, const QRectF& frame, bool main);
    QWidget* ownContent(Panel kind, QWidget* parent);
    void showCaptures(const QRectF& calendar);
    void showNotifications();
    std::optional<QRectF> notificationsFrame(std::optional<QRectF> anchor) const;
    void feedChanged();
    // Moves the panels to their frames over `duration`, then runs `done`.
    void animate(const QList<std::pair<QPointer<FlyoutPanel>, QRectF>>& frames,
                 platform::Duration duration, std::function<void()> done);

    platform::Platform& platform_;
    PrefsStore& store_;
    NotificationFeed& feed_;
    NotificationSwipe& swipe_;
    QPointer<FlyoutPanel> panel_;
    QPointer<FlyoutPanel> capturesPanel_;
    QPointer<FlyoutPanel> notificationsPanel_;
    QList<QMetaObject::Connection> feedWatch_;
    std::optional<FlyoutKind> current_;
    std::optional<QRectF> screen_;  // the open flyout's screen, window coordinates
    std::optional<QRectF> visible_; // its free area
    bool holdOpen_ = false;
    int capturesRows_ = 1;
    QList<platform::TimerId> timers_;
    QStringList captures_; // the pictures the open screenshots panel shows
    CaptureImages& images_;
    std::unique_ptr<CapturePeek> peek_;
    std::unique_ptr<CapturePeekWindow> peekWindow_;
};
