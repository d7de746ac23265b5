/*
 * Keeps one top-level window for the switcher and fills it anew at each presentation. present()
 * creates the window if needed, replaces the view and the shadow inside it, and places everything
 * so that the view covers the requested frame. orderOut() only hides the window, so the next
 * presentation can use it again.
 */
#include "windows/ui/alt_tab_window.h"

#include "brand/soft_shadow.h"

#include "windows/ui/alt_tab_view.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>

namespace {

// A region is made of whole pixels, so corners cut this way are stepped, not smoothed.
QRegion roundedRegion(const QSize& size, double radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

AltTabWindow::AltTabWindow() = default;

// The window has no parent to delete it; its view and shadow go with it as children.
AltTabWindow::~AltTabWindow()
{
    delete window_.data();
}

void AltTabWindow::present(AltTabController& controller, const QRectF& frame, int columns,
                           QSizeF cardSize)
{
    if (!window_) {
        window_ =
            new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                     Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus);
        window_->setObjectName(QStringLiteral("AltTabPanel"));
        // The window peek shows under the cards that drive it.
        window_->setProperty("tavelinAbovePeek", true);
        window_->setAttribute(Qt::WA_TranslucentBackground);
        window_->setAttribute(Qt::WA_ShowWithoutActivating);
        window_->setAttribute(Qt::WA_X11DoNotAcceptFocus);
        window_->setFocusPolicy(Qt::NoFocus);
    }
    // Columns, card size and controller are fixed when a view is built, so each presentation needs
    // a new one. The controller must outlive it.
    delete view_.data();
    view_ = new AltTabView(controller, columns, cardSize, window_);
    const QRect place(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()),
                      qRound(frame.height()));
    // No member points to the shadow, so it is found by name. It goes in both cases, since the
    // next branch may want none.
    delete window_->findChild<QWidget*>(QStringLiteral("AltTabShadow"), Qt::FindDirectChildrenOnly);
    if (SoftShadow::blendsHere()) {
        // Room round the ground for its shadow.
        window_->clearMask();
        // The window grows by shadowRoom on each side and the view moves in by as much, so the
        // view still lands on the frame. Were the room 30, a frame at (100, 100) would give a
        // window at (70, 70).
        window_->setGeometry(place.adjusted(-shadowRoom, -shadowRoom, shadowRoom, shadowRoom));
        auto* shadow = new SoftShadow::RoundedShadow(window_, shadowRoom, AltTabView::cornerRadius);
        shadow->setObjectName(QStringLiteral("AltTabShadow"));
        shadow->setGeometry(QRect(QPoint(0, 0), window_->size()));
        // The shadow is the newer child and would otherwise cover the view.
        shadow->lower();
        shadow->show();
        view_->setGeometry(QRect(QPoint(shadowRoom, shadowRoom), place.size()));
    } else {
        window_->setGeometry(place);
        view_->setGeometry(QRect(QPoint(0, 0), place.size()));
        // Only the X server cuts windows to a shape; other platforms draw the corners
        // transparent.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            window_->setMask(roundedRegion(place.size(), AltTabView::cornerRadius));
    }
    // Children added to a window that is already visible stay hidden until shown.
    view_->show();
    window_->show();
    window_->raise();
}

// The view stays too and follows the controller until the next present().
void AltTabWindow::orderOut()
{
    if (window_)
        window_->hide();
}
