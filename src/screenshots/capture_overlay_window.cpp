#include "screenshots/capture_overlay_window.h"

#include "screenshots/capture_toolbar.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace {

// The dimming over the frozen picture.
constexpr double dimming = 0.38;

// The overlay's screen: the one whose geometry is the display's frame, else the one holding
// most of it, else the primary one.
QScreen* screenFor(const QRectF& globalFrame)
{
    QScreen* best = QGuiApplication::primaryScreen();
    double bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRectF common = QRectF(screen->geometry()).intersected(globalFrame);
        const double area = common.width() * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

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
        window_.clear();
    }

private:
    QPointer<CaptureOverlayWindow> window_;
};

} // namespace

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
    setAttribute(Qt::WA_DeleteOnClose, false);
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
    dragTimer_.setInterval(1000 / OverlayModel::ticksPerSecond);
    connect(&dragTimer_, &QTimer::timeout, this, &CaptureOverlayWindow::dragTick);
    clock_.start();
}

CaptureOverlayWindow::~CaptureOverlayWindow()
{
    if (keyboardHeld_)
        if (QWindow* window = windowHandle())
            window->setKeyboardGrabEnabled(false);
}

CaptureKind CaptureOverlayWindow::mode() const
{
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
        keyboardWanted_ = true;
        takeKeyboard();
    }
}

void CaptureOverlayWindow::takeKeyboard()
{
    if (takenDown_ || !keyboardWanted_ || keyboardHeld_)
        return;
    // The window must be on screen for the grab, and another program may hold the keyboard for
    // a moment: tried again a few times a second while the overlay is up.
    QWindow* window = windowHandle();
    if (window && window->isExposed() && window->setKeyboardGrabEnabled(true)) {
        keyboardHeld_ = true;
        return;
    }
    QTimer::singleShot(50, this, &CaptureOverlayWindow::takeKeyboard);
}

void CaptureOverlayWindow::modeChanged()
{
    model_.clear();
    toolbar_->setMode(mode());
    update();
}

void CaptureOverlayWindow::takeDown()
{
    if (takenDown_)
        return;
    takenDown_ = true;
    dragTimer_.stop();
    model_.releaseEdge();
    keyboardWanted_ = false;
    if (keyboardHeld_) {
        if (QWindow* window = windowHandle())
            window->setKeyboardGrabEnabled(false);
        keyboardHeld_ = false;
    }
    hide();
    deleteLater();
}

void CaptureOverlayWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF whole = rect();
    painter.drawImage(whole, setup_.picture);
    painter.fillRect(whole, QColor(0, 0, 0, int(std::lround(255 * dimming))));
    const CaptureKind kind = mode();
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
    painter.setClipRect(highlight);
    painter.drawImage(whole, setup_.picture);
    painter.restore();
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(highlight.adjusted(0.75, 0.75, -0.75, -0.75));
    if (kind == CaptureKind::window || !model_.selection())
        return;
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    font.setStyleHint(QFont::Monospace);
    painter.setFont(font);
    const QString text = OverlayModel::sizeText(*model_.selection(), {});
    const QFontMetricsF metrics(font);
    const QSizeF textSize(metrics.horizontalAdvance(text), metrics.height());
    const QRectF box = OverlayModel::sizeBox(*model_.selection(), textSize, whole.size());
    painter.fillRect(box, QColor(0, 0, 0, int(std::lround(255 * 0.7))));
    painter.setPen(Qt::white);
    painter.drawText(box.adjusted(6, 3, -6, -3), Qt::AlignLeft | Qt::AlignVCenter, text);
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
    lastDrag_ = event->globalPosition();
    model_.press(event->position());
    if (mode() == CaptureKind::region)
        dragTimer_.start();
    update();
}

void CaptureOverlayWindow::mouseMoveEvent(QMouseEvent* event)
{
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
    pressed_ = false;
    dragTimer_.stop();
    const OverlayModel::Outcome outcome = model_.release(event->position(), mode());
    update();
    if (outcome.kind != OverlayModel::Outcome::Kind::nothing && controller_)
        controller_->finish(setup_.screen, setup_.picture, outcome);
}

void CaptureOverlayWindow::keyPressEvent(QKeyEvent* event)
{
    // Every other key is kept from the programs while the overlay is up.
    if (event->key() == Qt::Key_Escape && controller_)
        controller_->cancel();
    event->accept();
}

void CaptureOverlayWindow::dragTick()
{
    const QPointF pointer =
        QCursor::pos(screen_ ? screen_.data() : QGuiApplication::primaryScreen()) -
        setup_.globalFrame.topLeft();
    // The scrolling capture that grows a region is not part of this program yet, so a region
    // never begins extending and nothing scrolls.
    model_.tick(double(clock_.nsecsElapsed()) / 1e9, pointer, [] { return false; });
}

std::unique_ptr<CaptureOverlay> makeOverlayWindow(CaptureController* controller,
                                                  const OverlaySetup& setup)
{
    auto* window = new CaptureOverlayWindow(controller, setup, screenFor(setup.globalFrame));
    return std::make_unique<OverlayHandle>(window);
}
