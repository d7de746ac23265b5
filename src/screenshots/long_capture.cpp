/*
 * Takes a scrolling screenshot as a chain of scheduler callbacks: `run` puts the pointer over the
 * area, `first` makes the stitcher from the opening frame, then `scrollStep` and `grabStep`
 * alternate until a stop condition leads to `finish`. One wait at most is pending, its id in
 * `wait_`, so cancelling that one in the destructor keeps a callback from reaching a dead object.
 * Screen, pointer, wheel and Esc are reached through the `Context` functions, which
 * `platformContext` fills for the installed platform.
 */
#include "screenshots/long_capture.h"

#include "core/capture_toast.h"
#include "core/synthetic_keys.h"
#include "platform/event_stream.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "screenshots/capture.h"
#include "screenshots/scroll_stitcher.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

constexpr double pointerSettle = 0.2;
constexpr double scrollSettle = 0.35;

QString longCaptureText(const char* source)
{
    return QCoreApplication::translate("LongCapture", source);
}

// Hears Esc while a capture scrolls: a window of one pixel off the screen that holds the
// keyboard (tried again until the window is on screen and nobody else holds it), so the key
// reaches it whatever program is in front. The other keys wait until the capture ends.
class LongCaptureKeyWindow final : public QWidget {
public:
    explicit LongCaptureKeyWindow(std::function<void()> pressed)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                               Qt::WindowStaysOnTopHint),
          pressed_(std::move(pressed))
    {
        setObjectName(QStringLiteral("longCaptureKeys"));
        setGeometry(-10, -10, 1, 1);
        setFocusPolicy(Qt::StrongFocus);
        show();
        grab();
    }
    // Gives the keyboard back only if the grab succeeded. The native window still exists here,
    // because the QWidget destructor runs after this body.
    ~LongCaptureKeyWindow() override
    {
        if (held_)
            if (QWindow* window = windowHandle())
                window->setKeyboardGrabEnabled(false);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && pressed_)
            pressed_();
        event->accept();
    }

private:
    void grab()
    {
        QWindow* window = windowHandle();
        // Off the screen it is never exposed, but mapped it can hold the keyboard.
        if (window && window->isVisible() && window->setKeyboardGrabEnabled(true)) {
            held_ = true;
            return;
        }
        // With `this` as the timer's context, Qt drops a pending retry when the window is
        // destroyed first.
        QTimer::singleShot(50, this, [this] { grab(); });
    }

    std::function<void()> pressed_;
    bool held_ = false;
};

} // namespace

LongCapture::Context LongCapture::platformContext(std::function<void(const QImage&)> deliver)
{
    Context context;
    context.grabArea = [](const QRectF& area) { return Capture::rect(area, false); };
    context.movePointer = [](QPointF at) { platform::Platform::current().pointer().warp(at); };
    context.scrollDown = [](QPointF at, int lines) {
        platform::EventStream& stream = platform::Platform::current().eventStream();
        const platform::EventSource source{platform::EventSourceState::hidSystem,
                                           SyntheticKeys::ownEventMarker};
        // The click count is always positive, so the minus sign is what makes the wheel go down.
        platform::InputEvent event = platform::InputEvent::scrollWheel(
            &source, platform::ScrollEventUnit::line, 1,
            -clicksFor(lines, stream.linesPerWheelClick()));
        event.setLocation(at);
        stream.post(event, platform::EventTapLocation::hid);
    };
    context.deliver = std::move(deliver);
    context.toast = [](const QString& message) { CaptureToast::shared().show(message); };
    context.watchEscape = [](std::function<void()> pressed) -> std::shared_ptr<void> {
        return std::make_shared<LongCaptureKeyWindow>(std::move(pressed));
    };
    return context;
}

// Whole clicks, rounded down: 20 lines at 3 per click give 6, and 2 lines at 3 give 0, raised to 1
// so that a step never stands still. A `linesPerClick` of zero or less counts as 1, which also
// avoids dividing by zero.
int LongCapture::clicksFor(int lines, int linesPerClick)
{
    return std::max(1, lines / std::max(1, linesPerClick));
}

LongCapture::LongCapture(Context context, platform::Scheduler& scheduler)
    : context_(std::move(context)), scheduler_(scheduler)
{
}

LongCapture::~LongCapture()
{
    if (wait_ != platform::TimerId::none)
        scheduler_.cancel(wait_);
}

// The fraction is cut off: 800 points give 20 lines, 160 give 4, and anything lower gives 3.
int LongCapture::linesPerStep(double height)
{
    const auto amount = qint32(height / 40);
    return amount >= 4 ? amount : 3;
}

void LongCapture::run(const QRectF& area)
{
    if (running_)
        return;
    running_ = true;
    // A stop asked for while nothing ran would otherwise end this capture before its first scroll.
    stopRequested_ = false;
    area_ = area;
    steps_ = 0;
    stalled_ = false;
    context_.toast(longCaptureText("Scrolling screenshot… Press Esc to stop"));
    // The handler only sets a flag. The key window is thus destroyed later, from a scheduler
    // callback, and not inside its own key event.
    if (context_.watchEscape)
        escapeWatch_ = context_.watchEscape([this] { requestStop(); });
    context_.movePointer(area.center());
    wait_ = scheduler_.after(platform::seconds(pointerSettle), [this] { first(); });
}

void LongCapture::first()
{
    wait_ = platform::TimerId::none;
    const std::optional<QImage> frame = context_.grabArea(area_);
    if (frame)
        stitcher_ = ScrollStitcher::make(*frame, maxRows);
    // Without a first frame or a stitcher there is nothing to hand on, so this ends without
    // calling `deliver`.
    if (!stitcher_) {
        cleanUp();
        return;
    }
    scrollStep();
}

void LongCapture::scrollStep()
{
    // Esc during a wait takes effect here: the grab due after that wait is still taken and
    // stitched, and the picture so far is delivered.
    if (stopRequested_) {
        finish();
        return;
    }
    context_.scrollDown(area_.center(), linesPerStep(area_.height()));
    wait_ = scheduler_.after(platform::seconds(scrollSettle), [this] { grabStep(); });
}

void LongCapture::grabStep()
{
    wait_ = platform::TimerId::none;
    const std::optional<QImage> frame = context_.grabArea(area_);
    if (!frame || frame->isNull()) {
        finish();
        return;
    }
    stitcher_->add(*frame);
    const bool still = stitcher_->lastShift() == 0;
    // One still step is forgiven, since the content may just be slow to move. Shifts of 120, 0,
    // 90, 0, 0 end at the fifth grab; that last step returns before the count, so `steps_` stays
    // at 4.
    if (stalled_ && still) {
        finish();
        return;
    }
    ++steps_;
    stalled_ = still;
    if (steps_ >= largestStepCount) {
        finish();
        return;
    }
    scrollStep();
}

void LongCapture::finish()
{
    // The picture is taken out before `cleanUp` destroys the stitcher. `cleanUp` in turn comes
    // before `deliver`, so the receiver finds the capture no longer running and may start another.
    const QImage picture = stitcher_ ? stitcher_->image() : QImage();
    cleanUp();
    if (!picture.isNull())
        context_.deliver(picture);
}

void LongCapture::cleanUp()
{
    stitcher_.reset();
    // The `shared_ptr<void>` remembers the real type, so dropping the last reference runs the key
    // window's destructor and frees the keyboard.
    escapeWatch_.reset();
    running_ = false;
}
