/*
 * Keeps pictures on the desktop as borderless floating panels that can be moved, resized with the
 * wheel, copied, saved, dimmed and closed. The list in `pins()` owns the `PinnedCapture` objects;
 * each owns its view, and the view passes input back through a plain pointer to its owner.
 * `PinnedGeometry` does the size arithmetic without a window, and copying, saving and toasts go
 * through the `Context` functions. A pin lives until `close` takes it off the list and leaves its
 * deletion to Qt, or until the application ends.
 */
#include "screenshots/pinned_capture.h"

#include "core/capture_toast.h"
#include "platform/panel_windows.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"
#include "screenshots/image_export.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace PinnedGeometry {

// Pixels become points first: 800 × 600 at scale 2 is 400 × 300. One factor then serves both
// sides, so the proportions hold, and its cap of 1 means a small picture is never enlarged. The
// lower bound of 1 on each divisor covers an empty picture.
QSizeF fit(QSize pixels, double scale, const QRectF& visible)
{
    const double points = scale > 0 ? scale : 1;
    const double w = pixels.width() / points;
    const double h = pixels.height() / points;
    const double factor = std::min(screenShare * visible.height() / std::max(1.0, h),
                                   std::min(screenShare * visible.width() / std::max(1.0, w), 1.0));
    return {w * factor, h * factor};
}

// `visible` matters only when there is no `near` frame to centre on.
QRectF placed(QSizeF size, const std::optional<QRectF>& near, const QRectF& visible)
{
    const QPointF centre = near ? near->center() : visible.center();
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

// `by` is a relative change: 0.1 takes a width of 400 to 440, if the limits allow it. Only the
// width is clamped and the height follows from `aspect`, so the proportions survive at both
// limits. The centre stays where it was.
QRectF resized(const QRectF& frame, double by, double aspect)
{
    const double width = std::clamp(frame.width() * (1 + by), smallestWidth, largestWidth);
    const double height = width / (aspect > 0 ? aspect : 1);
    const QPointF centre = frame.center();
    return {centre - QPointF(width / 2, height / 2), QSizeF(width, height)};
}

// One wheel notch (`delta` 1, not precise) changes the size by 0.05, as do 10 pixels of precise
// scrolling.
double wheelChange(double delta, bool precise)
{
    return delta / (precise ? 200.0 : 20.0);
}

} // namespace PinnedGeometry

// The panel's content: the picture with rounded corners and a faint border.
class PinnedImageView final : public QWidget {
public:
    // Only the owner's address is stored: its constructor is still running when the view is made,
    // so nothing may be called on it here.
    explicit PinnedImageView(PinnedCapture& owner)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          owner_(&owner)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(PinnedCapture::tr("Drag to move · scroll to resize · Esc or double-click to close"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The half-pixel inset puts the centre of the one-wide border line inside the widget, so
        // its outer half is not lost at the edge.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath corners;
        corners.addRoundedRect(area, 6, 6);
        painter.setClipPath(corners);
        painter.drawImage(QRectF(rect()), owner_->image());
        // The clip follows the same path as the border and would cut off the outer half of the
        // line.
        painter.setClipping(false);
        painter.setPen(QPen(QColor(255, 255, 255, int(0.35 * 255)), 1));
        painter.drawPath(corners);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            owner_->close();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton) {
            // Held in a member because `popup` returns at once; a local menu would be destroyed
            // while still open. The next right click replaces it.
            menu_ = owner_->menu();
            menu_->popup(event->globalPosition().toPoint());
            return;
        }
        if (event->button() != Qt::LeftButton)
            return;
        activateWindow();
        // The pointer's offset from the panel's corner; `mouseMoveEvent` subtracts it so the panel
        // keeps its place under the pointer.
        dragFrom_ = event->globalPosition() - QPointF(pos());
        // When the window system takes over the move, the manual drag is dropped so that the two
        // do not both move the panel. Where it declines, `mouseMoveEvent` does the work.
        if (windowHandle() && windowHandle()->startSystemMove())
            dragFrom_.reset();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (dragFrom_ && (event->buttons() & Qt::LeftButton))
            move((event->globalPosition() - *dragFrom_).toPoint());
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragFrom_.reset(); }
    void wheelEvent(QWheelEvent* event) override
    {
        // Devices that report pixels count as precise. The others report angles, where 120 is one
        // notch of a usual wheel, so the division yields notches.
        const bool precise = !event->pixelDelta().isNull();
        const double delta = precise ? event->pixelDelta().y() : event->angleDelta().y() / 120.0;
        owner_->resize(PinnedGeometry::wheelChange(delta, precise));
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // The mask removes flags such as the keypad's, which would spoil the exact comparisons
        // below. Those comparisons want Ctrl alone: Ctrl+Shift+C goes on to QWidget.
        const Qt::KeyboardModifiers modifiers =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                  Qt::MetaModifier);
        // Esc closes whatever modifiers are held.
        if (event->key() == Qt::Key_Escape) {
            owner_->close();
            return;
        }
        if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_C) {
            owner_->copyImage();
            return;
        }
        if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_W) {
            owner_->close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    PinnedCapture* owner_;
    std::optional<QPointF> dragFrom_;
    std::unique_ptr<QMenu> menu_;
};

namespace {

// The list holds pointers, so its growth never moves a pin and the views' owner pointers stay
// valid. It must be emptied before the application object goes, as widgets may not outlive it; the
// static flag registers that routine just once. The routine is a plain function pointer, so its
// lambda cannot capture, but it can name `open` because that is static.
std::vector<std::unique_ptr<PinnedCapture>>& pins()
{
    static std::vector<std::unique_ptr<PinnedCapture>> open;
    static const bool clearedAtTheEnd = [] {
        // The panels go while the application still exists.
        qAddPostRoutine([] { open.clear(); });
        return true;
    }();
    Q_UNUSED(clearedAtTheEnd);
    return open;
}

} // namespace

PinnedCapture::Context PinnedCapture::platformContext()
{
    Context context;
    context.copy = [](const QImage& picture) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The pasteboard is touched only after the encoding succeeded, so a failure leaves its
        // content alone.
        if (picture.save(&buffer, "PNG"))
            platform::Platform::current().pasteboard().setData(
                {{QStringLiteral("image/png"), png}});
    };
    context.save = [](const QImage& picture) { ImageExport::saveWithPanel(picture, nullptr); };
    context.toast = [](const QString& message) { CaptureToast::shared().show(message); };
    context.keepOnEveryDesktop = [](quint32 window) {
        if (platform::PanelWindows* panels = platform::Platform::current().panelWindows())
            panels->keepOnEveryDesktop(window);
    };
    return context;
}

PinnedCapture* PinnedCapture::pin(const QImage& picture, QWidget* near)
{
    return pin(picture, near, platformContext());
}

// The returned pointer is borrowed: the list owns the pin, and after `close` the pointer is good
// only until Qt carries out the deletion.
PinnedCapture* PinnedCapture::pin(const QImage& picture, QWidget* near, Context context)
{
    pins().push_back(std::unique_ptr<PinnedCapture>(new PinnedCapture(picture, near,
                                                                       std::move(context))));
    return pins().back().get();
}

const std::vector<std::unique_ptr<PinnedCapture>>& PinnedCapture::openPins()
{
    return pins();
}

PinnedCapture::PinnedCapture(const QImage& picture, QWidget* near, Context context)
    : image_(picture), context_(std::move(context)), view_(std::make_unique<PinnedImageView>(*this))
{
    // The screen of `near` comes first, then the primary one. With no screen at all, the scale is
    // 1 and the area 1440 × 900.
    QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 1;
    const QRectF visible = screen ? QRectF(screen->availableGeometry()) : QRectF(0, 0, 1440, 900);
    const QSizeF size = PinnedGeometry::fit(picture.size(), scale, visible);
    // Taken from the picture and not from the rounded panel, so repeated resizing does not make
    // the proportions drift. An empty picture gives 0, which `resized` treats as 1.
    aspect_ = (picture.width() / scale) / std::max(1.0, picture.height() / scale);
    const std::optional<QRectF> nearFrame =
        near ? std::optional<QRectF>(QRectF(near->frameGeometry())) : std::nullopt;
    view_->setGeometry(PinnedGeometry::placed(size, nearFrame, visible).toRect());
    // `winId` brings the native window into being, so this setting is made before the panel is
    // first shown.
    if (context_.keepOnEveryDesktop)
        context_.keepOnEveryDesktop(quint32(view_->winId()));
    view_->show();
    view_->raise();
    view_->activateWindow();
}

PinnedCapture::~PinnedCapture() = default;

QWidget* PinnedCapture::panel() const
{
    return view_.get();
}

void PinnedCapture::close()
{
    // Hidden at once, because the deletion itself waits for the event loop.
    view_->hide();
    auto& open = pins();
    const auto found = std::find_if(open.begin(), open.end(),
                                    [this](const auto& pin) { return pin.get() == this; });
    // A second `close` before the deletion finds no entry and stops here, so the pin is released
    // only once.
    if (found == open.end())
        return;
    // Released on a later turn: this may run inside the view's own event.
    found->release()->deleteLater();
    // The slot is empty after `release`, so erasing it deletes nothing. Erasing a slot that still
    // owned the pin would destroy it in the middle of this call.
    open.erase(found);
}

void PinnedCapture::copyImage()
{
    context_.copy(image_);
    context_.toast(tr("Screenshot copied"));
}

void PinnedCapture::resize(double by)
{
    view_->setGeometry(PinnedGeometry::resized(QRectF(view_->geometry()), by, aspect_).toRect());
    view_->update();
}

// Built afresh for each opening, so the opacity entry names the opposite of the present state. The
// caller owns the menu. With `this` as the actions' context, Qt cuts the connections when the pin
// is destroyed.
std::unique_ptr<QMenu> PinnedCapture::menu()
{
    auto menu = std::make_unique<QMenu>();
    menu->addAction(tr("Copy"), this, [this] { copyImage(); });
    menu->addAction(tr("Save…"), this, [this] { context_.save(image_); });
    const bool dimmed = view_->windowOpacity() < 1;
    menu->addAction(dimmed ? tr("Normal opacity") : tr("Semi-transparent"), this,
                    [this] { view_->setWindowOpacity(view_->windowOpacity() < 1 ? 1.0 : 0.5); });
    menu->addSeparator();
    menu->addAction(tr("Close"), this, [this] { close(); });
    return menu;
}
