#pragma once

#include "platform/scheduler.h"

#include <QLocale>
#include <QWidget>

#include <functional>

class NotificationFeed;
class NotificationSwipe;
class PrefsStore;
class QVBoxLayout;

// What the notification views ask of the shell.
struct NotificationViewServices {
    // Closes every flyout.
    std::function<void()> dismiss;
    // Opens the desktop's do-not-disturb settings (and closes the flyouts).
    std::function<void()> openFocus;
    // The swipe that dismisses rows; none: rows only close by their buttons.
    NotificationSwipe* swipe = nullptr;
};

// Moves `widget` 380 points to the right while it fades out, then runs `then` 0.22 s later on
// `scheduler`, whether or not the widget is still there.
namespace NotificationSlide {
inline constexpr platform::Duration slideFor = std::chrono::milliseconds(220);
inline constexpr double distance = 380;
void away(QWidget* widget, platform::Scheduler& scheduler, std::function<void()> then);
} // namespace NotificationSlide

// The notification-centre look: one card per stack of one application's notifications with
// one title, a stack drawn as its newest card with up to two cards peeking out below and a
// count on its icon; a click on a stacked card unfolds it, and the unfolded stack has a header
// to fold or clear it. With `scrolls`, the cards scroll (no scroll bar shown); without, the
// panel takes its natural height. Redraws on every change of the feed. Main thread.
class NotificationCentre final : public QWidget {
    Q_OBJECT
public:
    NotificationCentre(NotificationFeed& feed, platform::Scheduler& scheduler,
                       NotificationViewServices services, bool scrolls, QWidget* parent = nullptr);

    // The card's age text ("now", minutes ago, else the time of day) at `now`.
    static QString age(const QDateTime& date, const QDateTime& now);

private:
    void rebuild();

    NotificationFeed& feed_;
    platform::Scheduler& scheduler_;
    NotificationViewServices services_;
    bool scrolls_;
    QWidget* page_ = nullptr;
};

// The notifications flyout: in the list look, the notifications grouped by application in
// cards of 62-point rows (a card of several starts folded to its newest row and a "+n
// notifications" button), with a header to clear everything and reach the do-not-disturb
// settings; in the notification-centre look, the NotificationCentre with scrolling. The look
// follows `TrayPrefs.notificationStyle` at once. Main thread.
class NotificationsFlyout final : public QWidget {
    Q_OBJECT
public:
    NotificationsFlyout(NotificationFeed& feed, PrefsStore& store, platform::Scheduler& scheduler,
                        NotificationViewServices services, QWidget* parent = nullptr);

private:
    void rebuild();
    bool showsCentre() const;
    QWidget* listLook();

    NotificationFeed& feed_;
    PrefsStore& store_;
    platform::Scheduler& scheduler_;
    NotificationViewServices services_;
    QWidget* page_ = nullptr;
};
