/*
 * Covers one screen with its frozen, dimmed picture and lets the user choose a region, a window or
 * the whole screen there. Mouse events feed model_, and the outcome of a release goes to the
 * controller. While a region is dragged, a timer also ticks the model, and the wheel or a held
 * edge can start an extending capture: the window then gets a hole over the column, and the tick
 * polls the pointer in place of move events. Ending that drag hands the capture to the controller,
 * which finishes it later. takeDown is final: presenting the window afterwards does nothing.
 */
#include "screenshots/capture_overlay_window.h"

#include "core/synthetic_keys.h"
#include "platform/event_stream.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "screenshots/capture_toolbar.h"
#include "screenshots/extending_capture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The dimming over the frozen picture.
constexpr double dimming = 0.38;
// The live column's hole reaches this far past the region's sides, where its outline is drawn.
constexpr int holeMargin = 3;

QString overlayText(const char* source)
{
    // The context must equal the one in the QT_TRANSLATE_NOOP marks below; with another, the
    // lookup finds nothing and the source text is shown.
    return QCoreApplication::translate("CaptureOverlayWindow", source);
}

platform::Pointer& overlayPointer()
{
    return platform::Platform::current().pointer();
}

// Scrolls the content at `at` by `pixels` (positive: back toward its beginning), as a
// continuous scroll carrying the program's own marker.
void postEdgeScroll(QPointF at, int pixels)
{
    const platform::EventSource source{platform::EventSourceState::hidSystem,
                                       SyntheticKeys::ownEventMarker};
    platform::InputEvent event = platform::InputEvent::scrollWheel(
        &source, platform::ScrollEventUnit::pixel, 1, pixels);
    event.setIntegerField(platform::EventField::scrollWheelEventIsContinuous, 1);
    event.setLocation(at);
    platform::Platform::current().eventStream().post(event, platform::EventTapLocation::hid);
}

// The overlay's screen: the one whose geometry is the display's frame, else the one holding
// most of it, else the primary one.
QScreen* screenFor(const QRectF& globalFrame)
{
    // Stays the answer when no screen overlaps the frame.
    QScreen* best = QGuiApplication::primaryScreen();
    double bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRectF common = QRectF(screen->geometry()).intersected(globalFrame);
        const double area = common.width() * common.height();
        // Strictly greater, so the first of two equal overlaps wins and a screen sharing nothing
        // (area 0) is not taken. A frame with 1200 of its columns on one screen and 720 on the
        // next, at equal height, goes to the first.
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// Ties the window's life to the handle's: destroying the handle takes the overlay down. The window
// deletes itself, so the handle holds a guarded pointer that turns null if the window goes first.
class OverlayHandle final : public CaptureOverlay {
public:
    explicit OverlayHandle(CaptureOverlayWindow* window) : window_(window) {}
    ~OverlayHandle() override { takeDown(); }

    void present(bool key) override
    {
        if (window_)
            window_->present(key);
    }
    void modeChanged() override
    {
        if (window_)
            window_->modeChanged();
    }
    void takeDown() override
    {
        if (window_)
            window_->takeDown();
        // From here on the other calls do nothing, though the window may live until the event loop
        // deletes it.
        window_.clear();
    }

private:
    QPointer<CaptureOverlayWindow> window_;
};

} // namespace

// The model is built from setup_, as the parameter has been moved from by then; setup_ must
// therefore stay declared before model_ in the class.
CaptureOverlayWindow::CaptureOverlayWindow(CaptureController* controller, OverlaySetup setup,
                                           QScreen* screen, QWidget* parent)
    // Left alone by the window manager, which would keep its docks above a window of its own:
    // the overlay covers its screen whole, above everything, and takes the keyboard itself.
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::BypassWindowManagerHint),
      controller_(controller), setup_(std::move(setup)), screen_(screen),
      model_(setup_.globalFrame.size(), setup_.globalFrame.topLeft(), setup_.windows)
{
    setObjectName(QStringLiteral("captureOverlay"));
    // Closing the window must not delete it; takeDown does that once the pointer and keyboard are
    // given back.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Without tracking, Qt sends no moves while no button is down, and the window under the
    // pointer would not be highlighted before a click.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    if (screen_)
        setScreen(screen_);
    setGeometry(setup_.globalFrame.toRect());
    const CaptureKind kind = mode();
    toolbar_ = new CaptureToolbar(
        kind,
        [this](CaptureKind chosen) {
            if (controller_)
                controller_->setMode(chosen);
        },
        [this] {
            if (controller_)
                controller_->cancel();
        },
        this);
    toolbar_->move((width() - CaptureToolbar::barWidth) / 2, CaptureToolbar::topGap);
    // Whole milliseconds: 60 ticks a second would give 16. The model is handed the clock's real
    // time at each tick, so the rounding need not add up.
    dragTimer_.setInterval(1000 / OverlayModel::ticksPerSecond);
    connect(&dragTimer_, &QTimer::timeout, this, &CaptureOverlayWindow::dragTick);
    clock_.start();
}

CaptureOverlayWindow::~CaptureOverlayWindow()
{
    // For a window destroyed without takeDown, which clears the flag itself.
    if (keyboardHeld_)
        if (QWindow* window = windowHandle())
            window->setKeyboardGrabEnabled(false);
}

CaptureKind CaptureOverlayWindow::mode() const
{
    // Region stands in once the controller is gone, so painting and mouse handling still have a
    // mode.
    return controller_ ? controller_->mode() : CaptureKind::region;
}

void CaptureOverlayWindow::present(bool key)
{
    if (takenDown_)
        return;
    toolbar_->setMode(mode());
    setGeometry(setup_.globalFrame.toRect());
    show();
    raise();
    if (key) {
        activateWindow();
        setFocus();
        // Set before the call, which returns at once while the keyboard is not wanted.
        keyboardWanted_ = true;
        takeKeyboard();
    }
}

void CaptureOverlayWindow::takeKeyboard()
{
    // Also ends the retries: a timer already waiting when the overlay is taken down, or the grab
    // succeeds, stops here.
    if (takenDown_ || !keyboardWanted_ || keyboardHeld_)
        return;
    // The window must be on screen for the grab, and another program may hold the keyboard for
    // a moment: tried again a few times a second while the overlay is up.
    QWindow* window = windowHandle();
    if (window && window->isExposed() && window->setKeyboardGrabEnabled(true)) {
        keyboardHeld_ = true;
        return;
    }
    // With `this` as the context, Qt drops the pending call if the window is destroyed first.
    QTimer::singleShot(50, this, &CaptureOverlayWindow::takeKeyboard);
}

void CaptureOverlayWindow::modeChanged()
{
    // A selection or hover from the previous mode would otherwise be painted under the new one.
    model_.clear();
    toolbar_->setMode(mode());
    update();
}

void CaptureOverlayWindow::takeDown()
{
    if (takenDown_)
        return;
    // Set first, so a second call, such as the one from the handle's destructor, changes nothing.
    takenDown_ = true;
    dragTimer_.stop();
    // A cancel during a held edge must also bring the cursor back, or it would stay hidden after
    // the overlay is gone.
    releaseEdge();
    extending_.reset();
    keyboardWanted_ = false;
    if (keyboardHeld_) {
        if (QWindow* window = windowHandle())
            window->setKeyboardGrabEnabled(false);
        keyboardHeld_ = false;
    }
    hide();
    // Deferred, so that a takeDown reached from one of this window's own event handlers does not
    // destroy the object under it.
    deleteLater();
}

void CaptureOverlayWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF whole = rect();
    painter.drawImage(whole, setup_.picture);
    // 255 × 0.38 is 96.9, so the black has an alpha of 97.
    painter.fillRect(whole, QColor(0, 0, 0, int(std::lround(255 * dimming))));
    const CaptureKind kind = mode();
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    font.setStyleHint(QFont::Monospace);
    const QFontMetricsF metrics(font);
    const auto label = [&](const QRectF& box, const QString& text) {
        painter.fillRect(box, QColor(0, 0, 0, int(std::lround(255 * 0.7))));
        painter.setPen(Qt::white);
        painter.setFont(font);
        painter.drawText(box.adjusted(6, 3, -6, -3), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    if (extending_) {
        // The live content shows through the column's hole; the outline and the size go
        // beside it, out of what the grabs read.
        if (!model_.selection())
            return;
        const QRectF selection = *model_.selection();
        painter.setPen(QPen(Qt::white, 1.5));
        for (const double x : {columnLeft_ - holeMargin + 0.75, columnRight_ + holeMargin - 0.75})
            painter.drawLine(QPointF(x, selection.top()), QPointF(x, selection.bottom()));
        const QString hint =
            extending_->lost()
                ? overlayText(QT_TRANSLATE_NOOP("CaptureOverlayWindow",
                                                "Too fast: scroll back a little"))
                : QString();
        // The offset counts picture pixels; dividing by the scale brings it to the window's units
        // before the model turns it into a height.
        const QRectF sized(selection.topLeft(),
                           QSizeF(selection.width(), model_.extendedHeight(extending_->offset() /
                                                                           scale())));
        const QString text = OverlayModel::sizeText(sized, hint);
        const QSizeF box(metrics.horizontalAdvance(text) + 12, metrics.height() + 6);
        // Right of the column if it fits, else left of it, but not nearer than 4 to the window's
        // left side. In a window 1000 wide with a column from 600 to 950, a box 120 wide would
        // start at 957 and end at 1077, past 996, so it moves to 473.
        double x = columnRight_ + holeMargin + 4;
        if (x + box.width() > whole.width() - 4)
            x = std::max(4.0, columnLeft_ - holeMargin - 4 - box.width());
        // The inner maximum keeps the upper bound from falling below 4 in a very low window;
        // std::clamp is undefined when its bounds are reversed.
        const double y = std::clamp(selection.bottom() - box.height(), 4.0,
                                    std::max(4.0, whole.height() - box.height() - 4));
        label(QRectF(QPointF(x, y), box), text);
        return;
    }
    // Stays empty when nothing is hovered or selected, which leaves just the dimmed picture.
    // Window frames are global and are moved into the window's coordinates; selections already are
    // in them.
    QRectF highlight;
    if (kind == CaptureKind::fullScreen)
        highlight = whole;
    else if (kind == CaptureKind::window && model_.hovered())
        highlight = model_.hovered()->frame.translated(-setup_.globalFrame.topLeft());
    else if (kind != CaptureKind::window && model_.selection())
        highlight = *model_.selection();
    if (highlight.width() <= 0 || highlight.height() <= 0)
        return;
    painter.save();
    // The whole picture is drawn again under a clip, not a cut-out part, so the bright area lines
    // up exactly with the dimmed one around it.
    painter.setClipRect(highlight);
    painter.drawImage(whole, setup_.picture);
    painter.restore();
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's width of 1.5, which keeps the outline inside the highlight.
    painter.drawRect(highlight.adjusted(0.75, 0.75, -0.75, -0.75));
    if (kind == CaptureKind::window || !model_.selection())
        return;
    // While a region is being dragged, the wheel or a screen edge can grow it.
    const QString hint =
        pressed_ && kind == CaptureKind::region
            ? overlayText(QT_TRANSLATE_NOOP("CaptureOverlayWindow", "Scroll to capture more"))
            : QString();
    const QString text = OverlayModel::sizeText(*model_.selection(), hint);
    const QSizeF textSize(metrics.horizontalAdvance(text), metrics.height());
    label(OverlayModel::sizeBox(*model_.selection(), textSize, whole.size()), text);
}

void CaptureOverlayWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (controller_)
            controller_->cancel();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    // The first move measures its delta from here; a value left from an earlier drag would make it
    // jump.
    lastDrag_ = event->globalPosition();
    model_.press(event->position());
    // The other modes have no edge to hold, so they need no ticks.
    if (mode() == CaptureKind::region)
        dragTimer_.start();
    update();
}

void CaptureOverlayWindow::mouseMoveEvent(QMouseEvent* event)
{
    // While extending, the tick follows the pointer wherever it is.
    if (extending_)
        return;
    if (pressed_ && (event->buttons() & Qt::LeftButton)) {
        const QPointF delta = event->globalPosition() - lastDrag_;
        lastDrag_ = event->globalPosition();
        if (model_.drag(event->position(), delta, mode()))
            update();
        return;
    }
    if (mode() == CaptureKind::window && model_.hover(event->position()))
        update();
}

void CaptureOverlayWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    // The frozen picture does not hold the scrolled content, so the ordinary release path below
    // cannot finish this drag.
    if (extending_) {
        finishExtending();
        return;
    }
    pressed_ = false;
    dragTimer_.stop();
    const OverlayModel::Outcome outcome = model_.release(event->position(), mode());
    update();
    if (outcome.kind != OverlayModel::Outcome::Kind::nothing && controller_)
        controller_->finish(setup_.screen, setup_.picture, outcome);
}

void CaptureOverlayWindow::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // The first turn of the wheel over a large enough region begins scrolling it; later turns
    // reach the content through the column's hole.
    if (!pressed_ || extending_ || mode() != CaptureKind::region)
        return;
    model_.takeWheelThrough(mode());
    // The model decides whether the region is large enough. It is marked as extending only after
    // the capture has started, so a failed start leaves an ordinary drag.
    if (model_.wheelLetThrough() && beginExtending())
        model_.markExtending();
}

void CaptureOverlayWindow::keyPressEvent(QKeyEvent* event)
{
    // Every other key is kept from the programs while the overlay is up.
    if (event->key() == Qt::Key_Escape && controller_)
        controller_->cancel();
    event->accept();
}

double CaptureOverlayWindow::scale() const
{
    // Picture pixels per unit of the frame: 2880 pixels over a width of 1440 give 2. An empty
    // frame gives 1 instead of dividing by zero.
    return setup_.globalFrame.width() > 0 ? setup_.picture.width() / setup_.globalFrame.width()
                                          : 1.0;
}

// While extending, first brings the model up to date with the pointer and the captured offset,
// then lets it decide about the edge. Before that, moves arrive as events and just the second half
// runs.
void CaptureOverlayWindow::dragTick()
{
    const QPointF cursor =
        QCursor::pos(screen_ ? screen_.data() : QGuiApplication::primaryScreen());
    if (extending_) {
        // The pointer is no longer this window's: its place and buttons are read.
        if ((overlayPointer().pressedButtons() & 1u) == 0) {
            // The release may go to the program under the hole, so this window cannot count on an
            // event for it.
            finishExtending();
            return;
        }
        if (model_.edgeHeld()) {
            // Parked: the mouse's motion is where it went from the parking place, and it goes
            // back there.
            const QPointF delta = cursor - scrollPoint_;
            // With the parking place at (500, 400) and the cursor found at (503, 398), the model
            // gets a motion of (3, -2) and the pointer is warped back, so the mouse can move on
            // without limit.
            model_.drag(cursor - setup_.globalFrame.topLeft(), delta, mode());
            if (delta != QPointF())
                overlayPointer().warp(scrollPoint_);
        } else {
            model_.drag(cursor - setup_.globalFrame.topLeft(), cursor - lastDrag_, mode());
        }
        lastDrag_ = cursor;
        model_.extend(extending_->offset() / scale(), columnLeft_, columnRight_);
        update();
    }
    // A parked pointer says nothing about where the drag is; the model's virtual one stands in for
    // it.
    const QPointF pointer = model_.edgeHeld() ? model_.virtualPointer()
                                              : cursor - setup_.globalFrame.topLeft();
    // The model may call beginExtending during the tick, which sets scrollPoint_; the steps below
    // rely on it, so they come after.
    const OverlayModel::Tick tick =
        model_.tick(double(clock_.nsecsElapsed()) / 1e9, pointer, [this] { return beginExtending(); });
    // Parking comes before the wheel is posted, so the pointer is already over the content to be
    // scrolled.
    if (tick.holdEdge)
        holdEdge();
    if (tick.releaseEdge)
        restorePointer();
    if (tick.wheel != 0)
        postEdgeScroll(scrollPoint_, tick.wheel);
}

// Starts the live column for both the wheel and a held edge. True means it has just started; false
// leaves the window as it was, including when a capture is already running.
bool CaptureOverlayWindow::beginExtending()
{
    if (extending_ || !controller_ || !model_.selection())
        return false;
    const QRectF selection = *model_.selection();
    extending_ = ExtendingCapture::make(setup_.picture, setup_.globalFrame, selection.left(),
                                        selection.right(), ExtendingCapture::platformContext());
    if (!extending_)
        return false;
    columnLeft_ = selection.left();
    columnRight_ = selection.right();
    // In global coordinates, unlike the column's sides: the middle of the selection, where the
    // pointer is parked and the wheel is sent.
    scrollPoint_ = setup_.globalFrame.topLeft() + selection.center();
    // The live screen shows through the column, and takes the pointer and the wheel there;
    // the rest of the screen stays dimmed.
    toolbar_->hide();
    // Rounded outward to whole pixels: a column from 100.4 to 300.6 gives a hole from 97, 207
    // wide. It takes the full height, as the region may grow up or down.
    const QRect hole(int(std::floor(columnLeft_)) - holeMargin, 0,
                     int(std::ceil(columnRight_) - std::floor(columnLeft_)) + 2 * holeMargin,
                     height());
    setMask(QRegion(rect()).subtracted(QRegion(hole)));
    // A grab would keep the pointer's events here instead of letting them through the hole.
    if (QWindow* window = windowHandle())
        window->setMouseGrabEnabled(false);
    lastDrag_ = QCursor::pos(screen_ ? screen_.data() : QGuiApplication::primaryScreen());
    // The callback may outlive the window or come after finishExtending has moved the capture out;
    // both cases are checked before anything is touched.
    const QPointer<CaptureOverlayWindow> self(this);
    extending_->onChange = [self] {
        if (!self || !self->extending_)
            return;
        self->model_.extend(self->extending_->offset() / self->scale(), self->columnLeft_,
                            self->columnRight_);
        self->update();
    };
    // Started after onChange is set, so the first change is not missed.
    extending_->start();
    update();
    return true;
}

void CaptureOverlayWindow::holdEdge()
{
    overlayPointer().warp(scrollPoint_);
    // Hides once per hold, paired with the one showCursor in restorePointer.
    if (!cursorHidden_) {
        cursorHidden_ = true;
        overlayPointer().hideCursor();
    }
}

void CaptureOverlayWindow::releaseEdge()
{
    // The model answers whether an edge was held; if not, the pointer is the user's own and must
    // not be moved.
    if (model_.releaseEdge())
        restorePointer();
}

void CaptureOverlayWindow::restorePointer()
{
    // The virtual pointer is relative to the window, hence the frame's corner. The cursor
    // reappears where the drag has got to, not at the parking place.
    overlayPointer().warp(setup_.globalFrame.topLeft() + model_.virtualPointer());
    if (std::exchange(cursorHidden_, false))
        overlayPointer().showCursor();
}

void CaptureOverlayWindow::finishExtending()
{
    if (!extending_)
        return;
    releaseEdge();
    pressed_ = false;
    dragTimer_.stop();
    const double pixels = scale();
    // Both rows are read now, in picture pixels, because the window and its model may be gone when
    // the capture is finished.
    const int anchorRow = model_.startRow(pixels);
    const int pointerRow = model_.dragRow(pixels);
    // The shared pointer lets the copyable function below keep the capture alive past this window.
    // Emptying extending_ also makes a second call, from the tick or a release event, return at
    // the top.
    std::shared_ptr<ExtendingCapture> capture = std::move(extending_);
    const QPointer<CaptureController> controller = controller_;
    if (!controller)
        return;
    // The overlays go first; the last grab then reads the screen without them.
    controller->finishExtended(
        [capture, anchorRow, pointerRow](std::function<void(std::optional<QImage>)> answer) {
            capture->finish(anchorRow, pointerRow, std::move(answer));
        });
}

std::unique_ptr<CaptureOverlay> makeOverlayWindow(CaptureController* controller,
                                                  const OverlaySetup& setup)
{
    // Has no parent: the handle returned is what ends the window's life.
    auto* window = new CaptureOverlayWindow(controller, setup, screenFor(setup.globalFrame));
    return std::make_unique<OverlayHandle>(window);
}
