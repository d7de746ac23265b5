#pragma once

#include "core/capture_toast.h"
#include "platform/scheduler.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QParallelAnimationGroup;
class QWindow;
struct BarPrefs;

namespace platform {
class Displays;
}

// The toast: a small card that slides up in the bottom-right corner of the main screen, above
// the taskbar, with a message (optionally a picture and a hint line), hides itself 5 s later
// (2 s after the pointer leaves it; never while the pointer rests on it), closes with its
// button or a swipe to the right, and runs its action when clicked. One panel serves every
// notice: a new one replaces the one shown, and an exit still running for an older notice never
// takes the newer one away; a notice that no longer holds is withdrawn at once. Installed as
// CaptureToast's presenter. Main thread only.
class ToastPanel final : public QWidget, public CaptureToast::Presenter {
    Q_OBJECT
    // The card's opacity while it fades in and out: painted, since not every window system
    // blends a window's own opacity.
    Q_PROPERTY(double cardOpacity READ cardOpacity WRITE setCardOpacity)
public:
    // What the panel reads: the timers' scheduler, the screens, the taskbar's settings at every
    // show, and who keeps the panel out of the program's own screen recordings (may be empty).
    struct Context {
        platform::Scheduler* scheduler = nullptr;
        platform::Displays* displays = nullptr;
        std::function<BarPrefs()> taskbar;
        std::function<void(const QWindow*)> keepOutOfRecordings;
    };

    // How far a swipe must carry the card to the right before it leaves, in points.
    static constexpr double swipeDistance = 60;

    explicit ToastPanel(Context context, QWidget* parent = nullptr);
    ~ToastPanel() override;

    // The installed platform's scheduler and screens, and the settings store's taskbar.
    static Context platformContext();

    void present(const ToastNotice& notice) override;
    // Slides the card down at once, as its timer would.
    void withdraw() override;

    // Takes the card away: to the right (the close button, a swipe), or down (the timer).
    void slideOut(bool toRight);
    // One step of a horizontal swipe over the card (points, positive to the right).
    enum class SwipePhase { began, changed, ended, other };
    void swipe(SwipePhase phase, double dx);

    // What shows now.
    const ToastNotice& notice() const { return notice_; }
    // The resting place of the current card, in the global top-left space.
    QRectF shownFrame() const { return shownFrame_; }
    // Whether the card slides now.
    bool isAnimating() const;
    // Whether the pointer rests on the card (the close button shows).
    bool isHovering() const { return hovering_; }
    QAbstractButton* closeButton() const;
    double cardOpacity() const { return cardOpacity_; }
    void setCardOpacity(double opacity);

signals:
    // An entrance or exit ran to its end (not when a newer notice cut it short).
    void slideEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleHide(platform::Duration after);
    void cancelHide();
    void click();
    void setHovering(bool hovering);
    // Runs the frame and opacity to their targets; `then` runs at the end unless cut short.
    void animate(const QRect& frame, double opacity, int milliseconds, bool easeOut,
                 std::function<void()> then);
    void stopAnimation();
    void paintPicture(class QPainter& painter, const QRectF& block);

    Context context_;
    ToastNotice notice_;
    QImage scaledPicture_;
    platform::TimerId hideWork_ = platform::TimerId::none;
    // The pause that ends a swipe whose scrolling carries no phases.
    platform::TimerId swipeRelease_ = platform::TimerId::none;
    QRectF shownFrame_;
    qint64 generation_ = 0;
    bool hovering_ = false;
    bool pressed_ = false;
    double swipeOffset_ = 0;
    double cardOpacity_ = 1;
    QParallelAnimationGroup* animation_ = nullptr;
    QAbstractButton* close_ = nullptr;
};
