/*
 * Shows, moves and paints the toast card. present() fixes the resting frame and starts the
 * entrance; timers, the pointer and swipes then decide when slideOut() begins, and animate()
 * carries geometry and opacity to their targets, one animation at a time. generation_ ties an exit
 * to the notice it was started for, and hideWork_ holds the single pending hide timer. Wheel input
 * becomes swipe phases that drag the card and end in an exit or a snap back. Painting repeats the
 * measurements that set the card's height, so both must use the same fonts and widths.
 */
#include "screenshots/toast_panel.h"

#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "platform/displays.h"
#include "platform/platform.h"
#include "screenshots/toast_geometry.h"
#include "settings/bar_prefs.h"
#include "settings/prefs_store.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// 8 on both sides of the 340 wide card leaves 324, which is ToastGeometry::pictureWidth; change
// them together.
constexpr double toastPadding = 8;
constexpr double toastSpacing = 8;
constexpr double toastCornerRadius = 10;
constexpr double toastPictureRadius = 6;
constexpr int toastCloseSize = 20;
constexpr int toastClosePadding = 4;
constexpr int toastEnterMs = 250;
constexpr int toastLeaveRightMs = 200;
constexpr int toastLeaveDownMs = 300;
constexpr int toastSnapBackMs = 200;
constexpr auto toastRestTime = 5s;
constexpr auto toastAfterLeaving = 2s;
// Without gesture phases: this long without a touchpad delta ends a swipe.
constexpr auto toastSwipeRelease = 120ms;

// The small round button with a cross that closes the card.
class ToastCloseButton final : public QAbstractButton {
public:
    explicit ToastCloseButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(toastCloseSize, toastCloseSize);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor base = palette().color(QPalette::Window);
        painter.setPen(Qt::NoPen);
        // Alpha goes from 230 to 255 while pressed, which is the button's only pressed feedback.
        painter.setBrush(QColor(base.red(), base.green(), base.blue(), isDown() ? 255 : 230));
        // The half-pixel inset keeps the smoothed edge inside the widget, where it is not cut off.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // The close symbol at 9 points: its cross covers half its square.
        QRectF symbol(0, 0, 16, 16);
        symbol.moveCenter(QRectF(rect()).center());
        Symbols::paint(painter, symbol, QStringLiteral("xmark"),
                       palette().color(QPalette::WindowText));
    }
};

// The card's texts in the house's sizes (pixels at the screen's scale).
QFont toastFont(double size, QFont::Weight weight)
{
    return BrandFonts::system(size, weight);
}

// The most lines a message without a picture takes; the card grows past two for them.
constexpr int toastMessageLines = 8;

// How tall the message of a notice without a picture is, wrapped in the card's text column,
// with at most `toastMessageLines` lines.
double textMessageHeight(const QString& message)
{
    // Must be the font paintEvent() uses for a message without a picture, or the measured height
    // and the drawn text disagree.
    const QFontMetricsF metrics(toastFont(12, QFont::Medium));
    // 340 - 16 - 8 = 316, the width of the column paintEvent() draws the text in.
    const double width = ToastGeometry::cardWidth - 2 * toastPadding - 8;
    const QRectF bounds = metrics.boundingRect(
        QRectF(0, 0, width, metrics.lineSpacing() * toastMessageLines + 1), Qt::TextWordWrap,
        message);
    // Text past the eighth line adds no height, and paintEvent() clips the message to this same
    // height.
    return std::min(bounds.height(), metrics.lineSpacing() * toastMessageLines);
}

// The card's height for a notice: a message longer than two lines makes it taller by the
// lines past the second, so nothing of it is cut.
double toastCardHeight(const ToastNotice& notice)
{
    // The same test as paintEvent()'s withPicture, so the height and the layout agree on the kind
    // of card.
    if (!notice.image.isNull() && notice.image.width() > 0)
        return ToastGeometry::cardHeight(notice.image.size());
    const double line = QFontMetricsF(toastFont(12, QFont::Medium)).lineSpacing();
    // Whole lines: the wrapped text's bounds may pass its lines by a fraction of a pixel.
    const int lines = int(std::ceil(textMessageHeight(notice.message) / line - 0.25));
    return ToastGeometry::textOnlyHeight + std::ceil(std::max(0, lines - 2) * line);
}

} // namespace

ToastPanel::ToastPanel(Context context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint),
      context_(std::move(context))
{
    // Lets what lies behind show around the rounded corners and through the card while it fades.
    setAttribute(Qt::WA_TranslucentBackground);
    // Together with WindowDoesNotAcceptFocus this leaves the keyboard focus in the window the user
    // is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    close_ = new ToastCloseButton(this);
    close_->setToolTip(tr("Close"));
    close_->setAccessibleName(tr("Close"));
    close_->hide();
    connect(close_, &QAbstractButton::clicked, this, [this] { slideOut(true); });
}

ToastPanel::~ToastPanel()
{
    CaptureToast::uninstall(this);
    // Timers are cancelled through context_.scheduler, so the scheduler must outlive the panel.
    cancelHide();
    if (swipeRelease_ != platform::TimerId::none)
        context_.scheduler->cancel(swipeRelease_);
    if (animation_)
        animation_->stop();
}

ToastPanel::Context ToastPanel::platformContext()
{
    platform::Platform& platform = platform::Platform::current();
    // The scheduler and displays are borrowed by address. The taskbar's settings are fetched at
    // each call, so a change counts from the next notice.
    return Context{
        .scheduler = &platform.scheduler(),
        .displays = &platform.displays(),
        .taskbar = [] { return PrefsStore::shared().config().taskbar; },
        .keepOutOfRecordings = {},
    };
}

void ToastPanel::present(const ToastNotice& notice)
{
    const QList<platform::Display> screens = context_.displays->screens();
    std::optional<platform::Display> screen = context_.displays->mainScreen();
    if (!screen && !screens.isEmpty())
        screen = screens.first();
    // No screen at all: nowhere to show it.
    if (!screen)
        return;
    // The screen space has y up from the primary's bottom; the panel's space has it down.
    const double primaryHeight =
        screens.isEmpty() ? screen->frame.height() : screens.first().frame.height();
    // With a primary screen 1080 high, a screen 900 high sitting on top of it (y = 1080) gets y =
    // 1080 - 1980 = -900.
    const QRectF full(screen->frame.x(),
                      primaryHeight - (screen->frame.y() + screen->frame.height()),
                      screen->frame.width(), screen->frame.height());
    const double clearance =
        context_.taskbar ? ToastGeometry::taskbarClearance(context_.taskbar()) : 0;

    // Drops the end callback of a slide still running and keeps it from moving the card away from
    // the geometry set below.
    stopAnimation();
    notice_ = notice;
    // The cache is checked by size alone, so without this a new picture of the same size would be
    // painted as the old one.
    scaledPicture_ = {};
    shownFrame_ = ToastGeometry::shownFrame(full, toastCardHeight(notice), clearance);
    // A pointer already resting on the visible card may bring no new enter event, so the hover
    // state is worked out here.
    setHovering(underMouse() && isVisible());
    swipeOffset_ = 0;
    ++generation_;

    const QRect resting = shownFrame_.toRect();
    // Starts one card height and the margin below the resting place, 86 lower for a card 70 high.
    // Placed before show(), so the card does not flash at its previous position.
    setGeometry(resting.translated(0, resting.height() + int(ToastGeometry::margin)));
    setCardOpacity(0);
    if (isVisible())
        raise();
    else
        show();
    // Comes after show(), because windowHandle() is null until the native window exists.
    if (context_.keepOutOfRecordings)
        context_.keepOutOfRecordings(windowHandle());
    update();
    animate(resting, 1, toastEnterMs, true, {});
    // Under a resting pointer no timer runs; leaveEvent() starts one later.
    if (!hovering_)
        scheduleHide(toastRestTime);
    else
        cancelHide();
}

void ToastPanel::withdraw()
{
    slideOut(false);
}

void ToastPanel::slideOut(bool toRight)
{
    // A card already hidden has nothing to slide, so a repeated call ends here.
    if (!isVisible())
        return;
    cancelHide();
    const qint64 generation = generation_;
    QRect target;
    int duration = 0;
    if (toRight) {
        // Measured from where the card is now, so a swiped card goes on from its dragged position,
        // 340 + 32 = 372 further right.
        target = geometry().translated(int(shownFrame_.width()) + 32, 0);
        duration = toastLeaveRightMs;
    } else {
        // Measured from the resting frame, so even a card caught halfway through its entrance
        // leaves to the same place below.
        target = shownFrame_.toRect().translated(0, int(shownFrame_.height()) +
                                                        int(ToastGeometry::margin));
        duration = toastLeaveDownMs;
    }
    animate(target, 0, duration, false, [this, generation] {
        // A newer notice came meanwhile: it stays.
        if (generation_ == generation)
            hide();
    });
}

void ToastPanel::swipe(SwipePhase phase, double dx)
{
    switch (phase) {
    case SwipePhase::began:
        // Keeps the hide timer from taking the card away in the middle of the gesture.
        cancelHide();
        swipeOffset_ = 0;
        break;
    case SwipePhase::changed:
        cancelHide();
        // Held at 0 at every step, so movement to the left is not stored up: offset 10, then -30,
        // then +20 gives 20 and not 0.
        swipeOffset_ = std::max(0.0, swipeOffset_ + dx);
        // A running entrance or snap back would otherwise keep setting the geometry against the
        // move below.
        stopAnimation();
        move(QPointF(shownFrame_.x() + swipeOffset_, shownFrame_.y()).toPoint());
        break;
    case SwipePhase::ended:
        // Exactly 60 still snaps back; the card leaves only beyond it.
        if (swipeOffset_ > swipeDistance) {
            slideOut(true);
        } else {
            // Opacity goes back to 1 too, since a swipe during the entrance stops the fade
            // partway.
            animate(shownFrame_.toRect(), 1, toastSnapBackMs, true, {});
            // The swipe cancelled the hide timer, so it is set again here, except under the
            // pointer, where leaveEvent() does it.
            if (!hovering_)
                scheduleHide(toastAfterLeaving);
        }
        swipeOffset_ = 0;
        break;
    case SwipePhase::other:
        break;
    }
}

bool ToastPanel::isAnimating() const
{
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

QAbstractButton* ToastPanel::closeButton() const
{
    return close_;
}

void ToastPanel::setCardOpacity(double opacity)
{
    // The fade animation writes here through the cardOpacity property, and each step needs the
    // repaint requested below.
    cardOpacity_ = opacity;
    update();
}

void ToastPanel::scheduleHide(platform::Duration after)
{
    // Replaces a pending timer, so at most one hide is waiting and the latest delay counts.
    cancelHide();
    QPointer<ToastPanel> self(this);
    hideWork_ = context_.scheduler->after(after, [self] {
        if (!self)
            return;
        // This timer has fired, so its id is cleared before slideOut() reaches cancelHide(), which
        // would otherwise cancel a spent id.
        self->hideWork_ = platform::TimerId::none;
        self->slideOut(false);
    });
}

void ToastPanel::cancelHide()
{
    if (hideWork_ != platform::TimerId::none)
        context_.scheduler->cancel(hideWork_);
    hideWork_ = platform::TimerId::none;
}

void ToastPanel::click()
{
    cancelHide();
    stopAnimation();
    // Hidden at once and before the action runs, so a notice that the action presents stays on
    // screen.
    hide();
    // The action may show the next notice: take it before it changes.
    const std::function<void()> action = notice_.onClick;
    if (action)
        action();
}

void ToastPanel::setHovering(bool hovering)
{
    hovering_ = hovering;
    close_->setVisible(hovering);
}

void ToastPanel::animate(const QRect& frame, double opacity, int milliseconds, bool easeOut,
                         std::function<void()> then)
{
    stopAnimation();
    auto* group = new QParallelAnimationGroup(this);
    const QEasingCurve curve(easeOut ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    // Neither animation gets a start value, so each begins at the property's current value and an
    // interrupted slide goes on from where the card stands.
    auto* moving = new QPropertyAnimation(this, "geometry", group);
    moving->setEndValue(frame);
    moving->setDuration(milliseconds);
    moving->setEasingCurve(curve);
    // The name must match the Q_PROPERTY declared in the class, since it is looked up at run time.
    auto* fading = new QPropertyAnimation(this, "cardOpacity", group);
    fading->setEndValue(opacity);
    fading->setDuration(milliseconds);
    fading->setEasingCurve(curve);
    group->addAnimation(moving);
    group->addAnimation(fading);
    animation_ = group;
    connect(group, &QAbstractAnimation::finished, this, [this, group, then = std::move(then)] {
        // Cleared before `then` runs, so code called from there no longer finds the finished group
        // as the current one.
        if (animation_ == group)
            animation_ = nullptr;
        group->deleteLater();
        if (then)
            then();
        // Sent after `then`, so at the end of an exit listeners find the card already hidden. A
        // snap back sends it too.
        emit slideEnded();
    });
    group->start();
}

void ToastPanel::stopAnimation()
{
    if (!animation_)
        return;
    QParallelAnimationGroup* group = animation_;
    animation_ = nullptr;
    // Stopping does not finish it: its end never runs.
    group->stop();
    // Deleted from the event loop, so a group that is still delivering an update is not destroyed
    // under it.
    group->deleteLater();
}

void ToastPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Applies to everything drawn below, so background, picture and text fade as one.
    painter.setOpacity(cardOpacity_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card(rect());
    QColor material = palette().color(QPalette::Window);
    material.setAlpha(242);
    painter.setPen(Qt::NoPen);
    painter.setBrush(material);
    painter.drawRoundedRect(card, toastCornerRadius, toastCornerRadius);

    const QRectF inner =
        QRectF(rect()).adjusted(toastPadding, toastPadding, -toastPadding, -toastPadding);
    const QColor text = palette().color(QPalette::WindowText);
    const QColor secondary = TavelinColors::secondary(text);
    const bool withPicture = !notice_.image.isNull() && notice_.image.width() > 0;
    if (withPicture) {
        const QFont messageFont = toastFont(11, QFont::Medium);
        const QFont hintFont = toastFont(11, QFont::Normal);
        const double line = QFontMetricsF(messageFont).height();
        // For a 224.25 high card and a text line of 18, the picture gets 224.25 - 16 - 8 - 18 =
        // 182.25. A taller line takes its extra room from the picture, not from the card.
        const QRectF block(inner.x(), inner.y(), inner.width(),
                           std::max(0.0, inner.height() - toastSpacing - line));
        paintPicture(painter, block);
        // The text row under it: the message, then the hint, on one line each.
        QRectF row(inner.x(), block.bottom() + toastSpacing, inner.width(), line);
        const QFontMetricsF messageMetrics(messageFont);
        const QString message =
            messageMetrics.elidedText(notice_.message, Qt::ElideRight, row.width());
        painter.setFont(messageFont);
        painter.setPen(text);
        painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, message);
        if (notice_.hint && !notice_.hint->isEmpty()) {
            // The hint starts 4 after the message as drawn, so a message that fills the row leaves
            // it no room.
            const double used = messageMetrics.horizontalAdvance(message) + 4;
            const QRectF rest = row.adjusted(used, 0, 0, 0);
            painter.setFont(hintFont);
            painter.setPen(secondary);
            painter.drawText(
                rest, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(hintFont).elidedText(*notice_.hint, Qt::ElideRight, rest.width()));
        }
        return;
    }
    // Text alone: the whole message (the card is as tall as it needs), the hint on one line
    // under it.
    const QFont messageFont = toastFont(12, QFont::Medium);
    const QFont hintFont = toastFont(11, QFont::Normal);
    const QRectF column = inner.adjusted(4, 0, -4, 0);
    const double messageHeight = textMessageHeight(notice_.message);
    const bool hint = notice_.hint && !notice_.hint->isEmpty();
    const double hintHeight = hint ? QFontMetricsF(hintFont).height() : 0;
    const double total = messageHeight + (hint ? 3 + hintHeight : 0);
    // Centres message and hint: in a 70 high card the column is 54 high, and 15 + 3 + 14 = 32 of
    // text starts at 8 + 11 = 19. The lower bound of 0 keeps text taller than the column from
    // starting above it.
    const double top = column.y() + std::max(0.0, (column.height() - total) / 2);
    painter.setFont(messageFont);
    painter.setPen(text);
    painter.save();
    // Cuts off the lines past the eighth. The restore below lifts the clip, without which the hint
    // under the message would not appear.
    painter.setClipRect(QRectF(column.x(), top, column.width(), messageHeight));
    painter.drawText(QRectF(column.x(), top, column.width(), messageHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, notice_.message);
    painter.restore();
    if (hint) {
        painter.setFont(hintFont);
        painter.setPen(secondary);
        const QRectF row(column.x(), top + messageHeight + 3, column.width(), hintHeight);
        painter.drawText(
            row, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(hintFont).elidedText(*notice_.hint, Qt::ElideRight, row.width()));
    }
}

void ToastPanel::paintPicture(QPainter& painter, const QRectF& block)
{
    if (block.isEmpty())
        return;
    // A 500 by 1000 picture in a 324 by 240 block becomes 120 by 240, with 102 free on either
    // side. Small pictures are enlarged the same way.
    const QSizeF fitted = QSizeF(notice_.image.size()).scaled(block.size(), Qt::KeepAspectRatio);
    const QRectF target(block.x() + (block.width() - fitted.width()) / 2,
                        block.y() + (block.height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    // Scaled to device pixels for a sharp picture: at ratio 2, a width of 324 takes 648 pixels.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSize pixels = (target.size() * ratio).toSize();
    // The entrance repaints at every step, so the smooth scaling is done once and repeated only
    // when the pixel size changes, as on a screen with another ratio.
    if (scaledPicture_.size() != pixels)
        scaledPicture_ =
            notice_.image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A soft shadow under it, then the picture with rounded corners.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 38));
    painter.drawRoundedRect(target.translated(0, 1).adjusted(-1, -1, 1, 1), toastPictureRadius + 1,
                            toastPictureRadius + 1);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(target, toastPictureRadius, toastPictureRadius);
    painter.setClipPath(clip);
    painter.drawImage(target, scaledPicture_);
    painter.restore();
}

void ToastPanel::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
    // No hide is pending while the pointer is on the card, however long it rests there.
    cancelHide();
}

void ToastPanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
    // A card that is already hidden needs no timer.
    if (isVisible())
        scheduleHide(toastAfterLeaving);
}

void ToastPanel::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms the click; pressing another button disarms it.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ToastPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    event->accept();
    // The release must land on the card too, so dragging off it before letting go calls the click
    // off.
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        click();
}

void ToastPanel::wheelEvent(QWheelEvent* event)
{
    // Every scroll over the card is the card's, whatever its phase.
    event->accept();
    const double delta = event->pixelDelta().x();
    // swipe() takes fingers moving right as positive. With inverted (natural) scrolling the delta
    // already follows the fingers; otherwise its sign is turned.
    const double dx = event->inverted() ? delta : -delta;
    if (event->phase() == Qt::NoScrollPhase) {
        // Where the system gives a touchpad's scrolling no gesture phases (X11), a run of
        // precise deltas is the gesture and a pause in them lifts the fingers. A mouse wheel
        // (no precise deltas) moves nothing.
        if (event->pixelDelta().isNull())
            return;
        // A waiting release timer means a swipe is under way: it is pushed back instead of
        // beginning again, which would reset the offset.
        if (swipeRelease_ == platform::TimerId::none)
            swipe(SwipePhase::began, 0);
        else
            context_.scheduler->cancel(swipeRelease_);
        swipe(SwipePhase::changed, dx);
        QPointer<ToastPanel> self(this);
        swipeRelease_ = context_.scheduler->after(toastSwipeRelease, [self] {
            if (!self)
                return;
            // Cleared before the swipe ends, so the next delta begins a new one.
            self->swipeRelease_ = platform::TimerId::none;
            self->swipe(SwipePhase::ended, 0);
        });
        return;
    }
    switch (event->phase()) {
    case Qt::ScrollBegin:
        swipe(SwipePhase::began, 0);
        break;
    case Qt::ScrollUpdate:
        swipe(SwipePhase::changed, dx);
        break;
    case Qt::ScrollEnd:
        swipe(SwipePhase::ended, 0);
        break;
    // Momentum scrolling lands here, so the run-out after the fingers lift does not move the card.
    default:
        swipe(SwipePhase::other, 0);
        break;
    }
}

void ToastPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Kept in the top right corner: at width 340 the button sits at x = 340 - 20 - 4 = 316.
    close_->move(width() - toastCloseSize - toastClosePadding, toastClosePadding);
}
