/*
 * Shows a recording's control bar in a frameless panel and supplies the window callbacks of the
 * countdown. show() picks a display, gets a frame from the layout and the stored offset, and
 * converts it from y-up screen space to the window system's y-down points. A drag comes back as
 * move events through the event filter, which stores the new offset under the display holding most
 * of the bar. Both kinds of window are registered with RecordingPrivacy once shown and taken out
 * of it before they are hidden.
 */
#include "recorder/ui/recording_bar_controller.h"

#include "platform/displays.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_privacy.h"
#include "recorder/ui/recording_live_views_parts.h"
#include "settings/bar_prefs.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QWindow>

#include <cmath>

namespace {

// The bar's window: its background moves it.
class RecordingBarPanel final : public QWidget {
public:
    RecordingBarPanel()
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                       Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(RecordingControlBarView::tr("Recording controls"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The window system carries out the drag, so new positions arrive as move events on the
        // panel, where the controller's event filter picks them up.
        if (event->button() == Qt::LeftButton && windowHandle())
            windowHandle()->startSystemMove();
    }
};

} // namespace

RecordingBarController::RecordingBarController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), places_(*services_.defaults)
{
    Q_ASSERT(services_.displays && services_.defaults);
}

RecordingBarController::~RecordingBarController()
{
    // The panel has no parent, so nothing else here would delete it or take it out of
    // RecordingPrivacy.
    close();
}

QRect RecordingBarController::toWindowSystem(const QRectF& rect, double primaryHeight)
{
    // With y up, top() holds the lower edge, so the height is subtracted too: on a primary screen
    // 900 high, a rectangle 50 high at 100 lands at 900 - 100 - 50 = 750. Fractions are rounded to
    // whole points.
    return QRectF(rect.left(), primaryHeight - rect.top() - rect.height(), rect.width(),
                  rect.height())
        .toRect();
}

QRectF RecordingBarController::toScreenSpace(const QRect& rect, double primaryHeight)
{
    return {double(rect.left()), primaryHeight - rect.top() - rect.height(), double(rect.width()),
            double(rect.height())};
}

double RecordingBarController::primaryHeight() const
{
    const QList<platform::Display> screens = services_.displays->screens();
    return screens.isEmpty() ? 0 : screens.first().frame.height();
}

void RecordingBarController::show(quint32 displayID, RecordingControlBarView::Handlers handlers)
{
    close();
    const QList<platform::Display> screens = services_.displays->screens();
    std::optional<platform::Display> screen;
    for (const platform::Display& each : screens) {
        if (each.number == displayID)
            screen = each;
    }
    // When the requested display is not listed, the main screen stands in, then the first one
    // listed; with none at all the old bar is closed and no new one appears.
    if (!screen)
        screen = services_.displays->mainScreen();
    if (!screen && !screens.isEmpty())
        screen = screens.first();
    if (!screen)
        return;

    const double reserve = services_.taskbar ? RecordingBarLayout::reserve(services_.taskbar()) : 0;
    const QRectF frame =
        RecordingBarLayout::frame(screen->frame, screen->visibleFrame, reserve,
                                  places_.offset(RecordingDisplays::key(displayID)));

    auto* panel = new RecordingBarPanel;
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new RecordingControlBarView(std::move(handlers), panel);
    layout->addWidget(view);
    const QRect placed = toWindowSystem(frame, primaryHeight());
    placing_ = true;
    panel->setGeometry(placed);
    panel->show();
    RecordingLiveViewsParts::recordingKeepOnEveryDesktop(*panel);
    placing_ = false;
    // Kept so that a late move event reporting the position just set is not mistaken for a drag.
    placedAt_ = placed.topLeft();
    // Needs the native window, which show() has created. The event filter goes on after it, so
    // moves delivered during placing never reach remember().
    RecordingPrivacy::hide(panel->windowHandle());
    panel->installEventFilter(this);
    panel_ = panel;
    view_ = view;
}

void RecordingBarController::close()
{
    QPointer<QWidget> panel = std::exchange(panel_, nullptr);
    view_ = nullptr;
    if (!panel)
        return;
    panel->removeEventFilter(this);
    RecordingPrivacy::unhide(panel->windowHandle());
    panel->hide();
    // Released on a later turn: the panel may be in its own event handling.
    panel->deleteLater();
}

void RecordingBarController::setInput(const RecordingBarLook::Input& input)
{
    if (view_)
        view_->setInput(input);
}

bool RecordingBarController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_ && event->type() == QEvent::Move && !placing_)
        remember();
    return QObject::eventFilter(watched, event);
}

void RecordingBarController::remember()
{
    if (!panel_ || panel_->pos() == placedAt_)
        return;
    const QRectF bar = toScreenSpace(panel_->geometry(), primaryHeight());
    std::optional<platform::Display> holder;
    double most = 0;
    for (const platform::Display& each : services_.displays->screens()) {
        const QRectF common = each.frame.intersected(bar);
        const double area = common.width() * common.height();
        // Only a real overlap counts, and the largest wins: with 300 of a bar's 400 points of
        // width on the second screen, that one is chosen. Equal shares keep the earlier screen.
        if (area > most) {
            most = area;
            holder = each;
        }
    }
    // With the bar wholly off screen nothing is stored and placedAt_ stays as it was, so the next
    // move is examined again.
    if (!holder)
        return;
    placedAt_ = panel_->pos();
    places_.save(RecordingBarLayout::offset(bar, holder->frame),
                 RecordingDisplays::key(holder->number.value_or(0)));
}

namespace RecordingCountdownWindows {

RecordingCountdownController::Services services(platform::Scheduler& scheduler, QPoint centre)
{
    // The callbacks below share this pointer; the inner QPointer turns null when the window is
    // deleted, so closing or announcing afterwards does nothing.
    auto window = std::make_shared<QPointer<RecordingCountdownWindow>>();
    RecordingCountdownController::Services services;
    services.scheduler = &scheduler;
    services.showWindow = [window, centre](RecordingCountdownController& countdown) {
        auto* shown = new RecordingCountdownWindow;
        shown->setAttribute(Qt::WA_DeleteOnClose);
        // The connection to numberChanged is made further down, so the number already reached is
        // set by hand.
        shown->setNumber(countdown.number());
        // The window is deleted on a later turn and may outlive the countdown; Esc then finds a
        // null owner.
        QPointer<RecordingCountdownController> owner(&countdown);
        shown->onEscape = [owner] {
            if (owner)
                owner->cancel();
        };
        QObject::connect(&countdown, &RecordingCountdownController::numberChanged, shown,
                         &RecordingCountdownWindow::setNumber);
        shown->move(centre - QPoint(RecordingCountdownWindow::size.width() / 2,
                                    RecordingCountdownWindow::size.height() / 2));
        shown->show();
        // Whatever desktop the user turns to, the countdown is there.
        RecordingLiveViewsParts::recordingKeepOnEveryDesktop(*shown);
        shown->raise();
        shown->activateWindow();
        shown->setFocus();
        RecordingPrivacy::hide(shown->windowHandle());
        *window = shown;
    };
    services.closeWindow = [window] {
        QPointer<RecordingCountdownWindow> shown = std::exchange(*window, nullptr);
        if (!shown)
            return;
        RecordingPrivacy::unhide(shown->windowHandle());
        shown->hide();
        shown->deleteLater();
    };
    services.announce = [window](const QString&) {
        // The window's name is the spoken text; screen readers hear its change.
        if (*window && QAccessible::isActive()) {
            QAccessibleEvent event(window->data(), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    };
    services.play = &RecordingSounds::play;
    return services;
}

} // namespace RecordingCountdownWindows
