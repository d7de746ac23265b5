#pragma once

#include "platform/scheduler.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWheelEvent;

// One scroll event as the swipe reads it.
struct SwipeScroll {
    // The gesture phase the event carries; `none` where the system gives no phases (X11).
    enum class Phase { none, mayBegin, began, changed, ended, cancelled };

    // The precise (pixel) deltas of a touchpad; none for a mouse wheel.
    std::optional<QPointF> precise;
    // Natural scrolling: the deltas follow the content rather than the fingers.
    bool inverted = false;
    Phase phase = Phase::none;
    // The event belongs to the momentum that follows a lifted gesture.
    bool momentum = false;

    static SwipeScroll from(const QWheelEvent& event);
};

// Two-finger dismissal of notification rows: while the pointer rests on a row (the target),
// rightward scrolling moves it to the right and fades it; let go beyond 70 points and the row
// flies out and its dismiss action runs 0.18 s later, otherwise it springs back. The axis of a
// gesture is judged once, on its first event whose absolute deltas add up to more than 1; a
// vertical gesture scrolls the list as usual. Mouse wheels never swipe. Where the system gives
// no gesture phases, 120 ms without deltas is the release. Rows draw themselves from `target`
// and `offset` (see `offsetFor` and `opacityFor`). Main thread.
class NotificationSwipe final : public QObject {
    Q_OBJECT
public:
    // How a view moves its row to the newly published offset.
    enum class Motion {
        immediate, // follows the fingers, no animation
        flyOut,    // ease-in over 0.18 s
        springBack // a spring: response 0.3, damping 0.8
    };

    static constexpr double decisionThreshold = 1;
    static constexpr double dismissThreshold = 70;
    static constexpr double flyOutOffset = 380;
    static constexpr double minimumOpacity = 0.1;
    static constexpr platform::Duration flyOutFor = std::chrono::milliseconds(180);
    // Without phases: this long without deltas ends the gesture.
    static constexpr platform::Duration releaseAfter = std::chrono::milliseconds(120);

    explicit NotificationSwipe(platform::Scheduler& scheduler, QObject* parent = nullptr);
    ~NotificationSwipe() override;

    // The program's own, on the installed platform's scheduler, unless a test installed one.
    static NotificationSwipe& shared();
    static void install(NotificationSwipe* instance);

    // Watches the program's own scroll events (all its windows) until stop(); twice does
    // nothing more.
    void start();
    // Stops watching and returns to idle: no target, no gesture, offset 0. A swipe in progress
    // is abandoned without dismissing.
    void stop();
    bool isWatching() const { return watching_; }

    // The pointer entered (`inside`) or left the row `id`, whose dismiss action is `dismiss`.
    // Ignored while a horizontal gesture is in progress.
    void hover(const QString& id, bool inside, std::function<void()> dismiss);

    // One scroll event; true when the swipe takes it (the list must not scroll).
    bool handle(const SwipeScroll& event);

    const std::optional<QString>& target() const { return target_; }
    double offset() const { return offset_; }
    // A horizontal gesture is in progress.
    bool isTracking() const { return gesture_ && gesture_->horizontal; }

    // The offset of the row `id`: the swipe's when it is the target, else 0.
    double offsetFor(const QString& id) const;
    // A row's opacity at that offset: 1, falling by 0.9 over 380 points.
    static double opacityFor(double offset);

signals:
    void targetChanged();
    void offsetChanged(double offset, NotificationSwipe::Motion motion);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Gesture {
        bool horizontal = false;
        double offset = 0;
    };

    void setOffset(double offset, Motion motion);
    void setTarget(std::optional<QString> target);
    void release(double offset);
    void armReleaseTimer();
    void cancelReleaseTimer();
    void releaseTimedOut();

    platform::Scheduler& scheduler_;
    std::optional<QString> target_;
    double offset_ = 0;
    std::function<void()> dismiss_;
    std::optional<Gesture> gesture_;
    bool watching_ = false;
    platform::TimerId releaseTimer_ = platform::TimerId::none;
    platform::TimerId flyOutTimer_ = platform::TimerId::none;
};
