/*
 * Shows a picture in a window that takes no input, and fades it by animating the window's opacity.
 * attach gives a CapturePeek the callbacks through which it finds a screen, presents a picture,
 * and fades or hides the window. One fade runs at a time: a new one stops the last, whose
 * completion callback is then never called, so presenting during a fade-out cancels that fade-out.
 */
#include "tray/ui/capture_peek_window.h"

#include "platform/displays.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "tray/flyout_layout.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

CapturePeekWindow::CapturePeekWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
{
    setObjectName(QStringLiteral("capturePeek"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

CapturePeekWindow::~CapturePeekWindow() = default;

// The callbacks keep this window and the platform by reference, so both must live for as long as
// the peek may call them.
void CapturePeekWindow::attach(CapturePeek& peek, platform::Platform& platform)
{
    CapturePeek::Presenter presenter;
    presenter.visible = [this] { return isVisible(); };
    presenter.screen = [&platform] {
        const platform::Displays& displays = platform.displays();
        const std::optional<platform::Display> screen = FlyoutLayout::screenFor(
            displays.screens(), std::nullopt, platform.pointer().location(),
            displays.mainScreen());
        // With no screen to be found, a plain 1280 by 800 area at scale 1 gives the peek something
        // to place its frame in.
        if (!screen)
            return CapturePeek::Screen{QRectF(0, 0, 1280, 800), 1};
        return CapturePeek::Screen{screen->visibleFrame, screen->scale};
    };
    presenter.present = [this](const QImage& image, const QRectF& frame) {
        present(image, frame);
    };
    presenter.fadeOut = [this](std::function<void()> done) { fadeOut(std::move(done)); };
    presenter.orderOut = [this] { hide(); };
    peek.setPresenter(std::move(presenter));
}

void CapturePeekWindow::present(const QImage& image, const QRectF& frame)
{
    // Fading in when not fully shown: hidden, or on its way out.
    const bool fadeIn = !isVisible() || windowOpacity() < 1 || fadingOut_;
    image_ = image;
    setGeometry(frame.toAlignedRect());
    // Only a hidden window starts from zero; one that is fading out turns back from the opacity it
    // has, without a blink.
    if (!isVisible())
        setWindowOpacity(0);
    show();
    raise();
    update();
    if (fadeIn)
        fadeTo(1, nullptr);
}

void CapturePeekWindow::fadeOut(std::function<void()> done)
{
    fadingOut_ = true;
    fadeTo(0, [this, done = std::move(done)] {
        // Cleared before the callback runs, so that code called from there no longer sees a
        // fade-out in progress.
        fadingOut_ = false;
        if (done)
            done();
    });
}

void CapturePeekWindow::fadeTo(double opacity, std::function<void()> done)
{
    // The pointer clears itself when a finished animation is deleted, so this reaches only one
    // that still exists.
    if (fade_)
        fade_->stop();
    // A stopped fade-out never gets to clear its own flag, so the fade-in does it.
    if (opacity > 0)
        fadingOut_ = false;
    // No start value is given, so the animation begins at the current opacity: interrupted at 0.4,
    // it goes from 0.4 to 1 over the full duration.
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(int(std::chrono::duration_cast<std::chrono::milliseconds>(
                              CapturePeek::fadeFor)
                              .count()));
    fade->setEndValue(opacity);
    // Only an animation that ran to its end reports it: a stopped fade-out leaves the window.
    connect(fade, &QPropertyAnimation::finished, this, [done = std::move(done)] {
        if (done)
            done();
    });
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void CapturePeekWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole(rect());
    QColor surface = palette().color(QPalette::Window);
    surface.setAlphaF(0.86);
    painter.setPen(Qt::NoPen);
    painter.setBrush(surface);
    painter.drawRoundedRect(whole, 12, 12);
    if (image_.isNull())
        return;
    const QRectF room = whole.adjusted(CapturePeek::margin, CapturePeek::margin,
                                       -CapturePeek::margin, -CapturePeek::margin);
    // The picture is scaled to fit, up or down, and centred: 400 by 100 in a room of 200 by 100
    // becomes 200 by 50, with 25 free above and below.
    QRectF target(QPointF(), QSizeF(image_.size()).scaled(room.size(), Qt::KeepAspectRatio));
    target.moveCenter(room.center());
    QPainterPath clip;
    clip.addRoundedRect(target, 6, 6);
    painter.setClipPath(clip);
    painter.drawImage(target, image_);
}
