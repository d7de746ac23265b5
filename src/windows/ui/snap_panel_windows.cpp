/*
 * Keeps one slot for each snapping panel and turns the frames callers pass into windows on the
 * screen. The preview is created on first use and reused; a new showing of one of the others first
 * discards the old panel, then builds a fresh one round the callbacks it was given. Frames are
 * widened to whole pixels before use. The flags and attributes chosen before showing decide
 * whether a panel stays passive or becomes key, and platform and blending decide between shadow
 * and mask.
 */
#include "windows/ui/snap_panel_windows.h"

#include "brand/brand.h"
#include "brand/soft_shadow.h"
#include "windows/ui/fill_suggest_view.h"
#include "windows/ui/keyable_panel.h"
#include "windows/ui/snap_layouts_view.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegion>

namespace {

// Panels that never take the keyboard: outside the window manager on X11, never activated.
constexpr Qt::WindowFlags passiveFlags = Qt::Tool | Qt::FramelessWindowHint |
                                         Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint |
                                         Qt::WindowDoesNotAcceptFocus;
// Panels that take the keyboard: managed, so that they can be activated.
constexpr Qt::WindowFlags keyableFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

// Window masks are applied on this platform only; "xcb" is the name of Qt's X11 plugin.
bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QRegion roundedShape(const QSize& size, double radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    // A region holds whole pixels, so the curve becomes a polygon with integer points and its edge
    // has no antialiasing.
    return QRegion(path.toFillPolygon().toPolygon());
}

// The rounded frame alone, `width` thick.
QRegion ringShape(const QSize& size, double radius, double width)
{
    QPainterPath outer;
    outer.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    QPainterPath inner;
    // The inner radius shrinks by the thickness so that the frame stays equally thick round the
    // corners: radius 12 and width 6 leave an inner radius of 6. The maximum stops it from going
    // negative when the frame is thicker than the radius.
    inner.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(width, width, -width, -width),
                         std::max(0.0, radius - width), std::max(0.0, radius - width));
    return QRegion(outer.subtracted(inner).toFillPolygon().toPolygon());
}

QRect whole(const QRectF& frame)
{
    // Rounds outwards, so no part of the frame is lost: a span from 10.4 to 110.6 becomes 10 to
    // 111, 101 pixels wide.
    return frame.toAlignedRect();
}

// Sets the attributes only; the window flags are the caller's part. It has to run before the first
// show, because the native window is made with or without an alpha channel then.
void passive(QWidget& panel)
{
    panel.setAttribute(Qt::WA_TranslucentBackground);
    panel.setAttribute(Qt::WA_ShowWithoutActivating);
    panel.setAttribute(Qt::WA_X11DoNotAcceptFocus);
    panel.setFocusPolicy(Qt::NoFocus);
}

void fadeIn(QWidget& panel)
{
    // Set before show(), or the panel would flash at full opacity for a moment.
    panel.setWindowOpacity(0);
    panel.show();
    panel.raise();
    // The animation is the panel's child, so a panel deleted in mid-fade takes it along; otherwise
    // it deletes itself at the end.
    auto* fade = new QPropertyAnimation(&panel, "windowOpacity", &panel);
    fade->setDuration(SnapPanelWindows::fadeMilliseconds);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Puts a layouts grid into its panel at `place`: with room for a shadow round it where windows
// blend, else cut to the grid's rounded ground (a shadow would show black there).
void holdLayouts(QWidget& panel, const QRect& place, SnapLayoutsView& view)
{
    if (SoftShadow::blendsHere()) {
        const int room = SnapPanelWindows::shadowRoom;
        // The window grows but the grid stays where it was asked for: a 300 x 200 place gives a
        // 324 x 224 window with the grid at (12, 12) inside it.
        panel.setGeometry(place.adjusted(-room, -room, room, room));
        auto* shadow = new SoftShadow::RoundedShadow(&panel, room, SnapLayoutsView::cornerRadius);
        shadow->setGeometry(QRect(QPoint(0, 0), panel.size()));
        // The view was made first, so the newer shadow would lie on top of it.
        shadow->lower();
        view.setGeometry(QRect(QPoint(room, room), place.size()));
        return;
    }
    panel.setGeometry(place);
    view.setGeometry(QRect(QPoint(0, 0), place.size()));
    if (onX11())
        panel.setMask(roundedShape(place.size(), SnapLayoutsView::cornerRadius));
}

// Takes a panel away; later, since the click that closes it may still be inside it.
template <class Panel> void discard(QPointer<Panel>& panel)
{
    if (panel) {
        panel->hide();
        panel->deleteLater();
    }
    // Cleared at once, so the slot can take a new panel while the old one still waits for the
    // event loop to delete it.
    panel.clear();
}

} // namespace

SnapPreviewView::SnapPreviewView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void SnapPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Brand::accent();
    fill.setAlphaF(0.15);
    QColor border = Brand::accent();
    border.setAlphaF(0.8);
    // A pen straddles its path. Moving the path in by half the border, 1 pixel, keeps the outer
    // half from being clipped at the widget's edge.
    const QRectF shape = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2,
                                                 -borderWidth / 2);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, cornerRadius, cornerRadius);
}

ButtonCover::ButtonCover(std::function<void()> pressed, QWidget* parent)
    : QWidget(parent), pressed_(std::move(pressed))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ButtonCover::paintEvent(QPaintEvent*)
{
    // Invisible, yet still hit by the pointer.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 255, 1));
}

void ButtonCover::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The callback may bring down this widget and pressed_ with it, so a local copy is called and
    // no member is touched afterwards. The function must not be empty, since calling an empty
    // std::function throws.
    const std::function<void()> pressed = pressed_;
    pressed();
}

SnapPanelWindows::SnapPanelWindows() = default;

// The panels have no parent, so they are deleted here, at once and without needing the event loop.
// Slots that are empty hold null, which delete ignores.
SnapPanelWindows::~SnapPanelWindows()
{
    delete preview_.data();
    delete fill_.data();
    delete picker_.data();
    delete cover_.data();
    delete popover_.data();
}

void SnapPanelWindows::showPreview(const QRectF& frame)
{
    if (!preview_) {
        preview_ = new SnapPreviewView(nullptr);
        preview_->setWindowFlags(passiveFlags | Qt::WindowTransparentForInput);
        preview_->setObjectName(QStringLiteral("SnapPreview"));
        passive(*preview_);
    }
    const QRect target = whole(frame);
    // The ring is 6 thick: the 2-pixel border plus 4 pixels of the fill inside it.
    if (onX11())
        preview_->setMask(ringShape(target.size(), SnapPreviewView::cornerRadius, 6));
    if (preview_->isVisible()) {
        if (preview_->geometry() == target)
            return;
        // Without a start value the glide begins at the current geometry, so a call during an
        // earlier glide carries on from the spot reached.
        auto* glide = new QPropertyAnimation(preview_.data(), "geometry", preview_.data());
        glide->setDuration(fadeMilliseconds);
        glide->setEndValue(target);
        glide->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    preview_->setGeometry(target);
    fadeIn(*preview_);
}

void SnapPanelWindows::hidePreview()
{
    // Once hidden, the preview no longer counts as visible, so the next showPreview() places it
    // directly and fades it in instead of gliding.
    if (preview_)
        preview_->hide();
}

void SnapPanelWindows::presentFillSuggestions(const QRectF& frame, const QList<WindowItem>& items,
                                              PickWindow pick)
{
    discard(fill_);
    fill_ = new KeyablePanel(keyableFlags);
    fill_->setObjectName(QStringLiteral("FillSuggestions"));
    fill_->setAttribute(Qt::WA_TranslucentBackground);
    const QRect place = whole(frame);
    fill_->setGeometry(place);
    auto* view = new FillSuggestView(items, std::move(pick), fill_);
    view->setGeometry(QRect(QPoint(0, 0), place.size()));
    if (onX11()) {
        const int margin = int(FillSuggestView::outerMargin);
        // The view's outer margin is cut away on all sides: with a margin of 10, a 400 x 300 panel
        // would keep a 380 x 280 shape starting at (10, 10).
        fill_->setMask(roundedShape(place.size().shrunkBy(QMargins(margin, margin, margin, margin)),
                                    FillSuggestView::cornerRadius)
                           .translated(margin, margin));
    }
    fill_->makeKeyAndOrderFront();
}

void SnapPanelWindows::dismissFillSuggestions()
{
    discard(fill_);
}

void SnapPanelWindows::presentLayoutPicker(const QRectF& frame, PickZone pick)
{
    discard(picker_);
    picker_ = new KeyablePanel(keyableFlags);
    picker_->setObjectName(QStringLiteral("SnapLayouts"));
    picker_->setAttribute(Qt::WA_TranslucentBackground);
    auto* view = new SnapLayoutsView(std::move(pick), picker_);
    holdLayouts(*picker_, whole(frame), *view);
    picker_->makeKeyAndOrderFront();
}

void SnapPanelWindows::dismissLayoutPicker()
{
    discard(picker_);
}

void SnapPanelWindows::showButtonCover(const QRectF& frame, std::function<void()> pressed)
{
    discard(cover_);
    cover_ = new ButtonCover(std::move(pressed), nullptr);
    cover_->setWindowFlags(passiveFlags);
    cover_->setObjectName(QStringLiteral("ZoomButtonCover"));
    passive(*cover_);
    cover_->setGeometry(whole(frame));
    // Shown without a fade, as there is nothing to see; raised so that it lies above the button it
    // covers.
    cover_->show();
    cover_->raise();
}

void SnapPanelWindows::hideButtonCover()
{
    discard(cover_);
}

void SnapPanelWindows::showLayoutsPopover(const QRectF& frame, PickZone pick)
{
    discard(popover_);
    popover_ = new QWidget(nullptr, passiveFlags);
    popover_->setObjectName(QStringLiteral("ZoomButtonLayouts"));
    passive(*popover_);
    auto* view = new SnapLayoutsView(std::move(pick), popover_);
    holdLayouts(*popover_, whole(frame), *view);
    fadeIn(*popover_);
}

void SnapPanelWindows::hideLayoutsPopover()
{
    discard(popover_);
}
