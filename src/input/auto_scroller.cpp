#include "input/auto_scroller.h"

#include "core/seam.h"
#include "input/autoscroll_badge.h"
#include "input/synthetic_scroll.h"
#include "platform/accessibility.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/window_server.h"
#include "windows/ax.h"

#include <QCoreApplication>
#include <QList>
#include <QSizeF>
#include <QWidget>

#include <cmath>
#include <limits>

using platform::AXElement;

namespace {

constexpr std::array passThrough{
    QStringView(u"AXLink"),        QStringView(u"AXButton"),   QStringView(u"AXRadioButton"),
    QStringView(u"AXTab"),         QStringView(u"AXMenuItem"), QStringView(u"AXMenuBarItem"),
    QStringView(u"AXPopUpButton"), QStringView(u"AXCheckBox"), QStringView(u"AXTextField"),
    QStringView(u"AXTextArea"),    QStringView(u"AXComboBox"), QStringView(u"AXDockItem"),
};

// A tick's whole pixels on one axis: what `total` holds, cut towards zero; the rest stays in
// `carry`.
int wholePixels(double total, double& carry)
{
    constexpr double limit = std::numeric_limits<int>::max();
    if (!std::isfinite(total)) {
        carry = 0;
        return 0;
    }
    const double whole = std::trunc(std::clamp(total, -limit, limit));
    carry = total - whole;
    return int(whole);
}

bool passesThrough(const AXElement& element)
{
    const std::optional<QString> role = AX::attr<QString>(element, QStringLiteral("AXRole"));
    return role && AutoScroller::isPassThroughRole(*role);
}

} // namespace

bool AutoScroller::isPassThroughRole(QStringView role)
{
    return std::find(passThrough.begin(), passThrough.end(), role) != passThrough.end();
}

double AutoScroller::speed(double offset)
{
    if (!std::isfinite(offset))
        return 0;
    const double beyond = std::abs(offset) - deadZone;
    if (beyond <= 0)
        return 0;
    const double pixels = std::pow(beyond, 1.35) * 0.06;
    return offset < 0 ? -pixels : pixels;
}

AutoScroller::~AutoScroller()
{
    // The program's own instance ends after the application and its platform: nothing is
    // asked of the platform here, and the panel goes only while widgets still can.
    if (QCoreApplication::instance())
        delete panel_;
}

AutoScroller& AutoScroller::shared()
{
    return Seam<AutoScroller>::current();
}

void AutoScroller::install(AutoScroller* instance)
{
    Seam<AutoScroller>::install(instance);
}

bool AutoScroller::wantsToStart(QPointF point)
{
    const platform::Platform& platform = platform::Platform::current();
    // Over a link the system shows its pointing hand.
    if (platform.pointer().showsPointingHand())
        return false;

    // The program whose window is in front at the point; never this one.
    const std::optional<qint64> owner =
        AX::frontOwner(point, platform.windowServer().copyWindowInfo(true));
    if (!owner || *owner == QCoreApplication::applicationPid())
        return false;

    // The element under the point.
    AXElement application = platform::Accessibility::createApplication(*owner);
    platform::Accessibility::setMessagingTimeout(application, hitTestTimeout);
    AXElement hit;
    if (platform.accessibility().copyElementAtPosition(
            application, float(point.x()), float(point.y()), &hit) != platform::AXError::success)
        return false;

    // It and up to three of its ancestors.
    AXElement element = hit;
    for (int level = 0; level < 4; ++level) {
        if (passesThrough(element))
            return false;
        if (level == 3)
            break;
        const std::optional<AXElement> parent =
            AX::attr<AXElement>(element, QStringLiteral("AXParent"));
        if (!parent)
            break;
        element = *parent;
    }

    const std::optional<AXElement> window = AX::attr<AXElement>(hit, QStringLiteral("AXWindow"));
    if (!window)
        return true;

    // A control under the point, anywhere in the window: depth first, for a short while and
    // a limited number of elements; when either runs out, autoscroll starts.
    const platform::Clock& clock = platform.clock();
    const platform::TimePoint descentEnd = clock.now() + descentTime;
    QList<AXElement> stack{*window};
    int visits = 0;
    while (!stack.isEmpty()) {
        AXElement parent = stack.takeLast();
        QList<AXElement> children;
        if (clock.now() < descentEnd) {
            platform::Accessibility::setMessagingTimeout(parent, childTimeout);
            children = AX::attr<QList<AXElement>>(parent, QStringLiteral("AXChildren"))
                           .value_or(QList<AXElement>{});
        }
        for (const AXElement& child : children) {
            if (++visits >= descentVisits)
                return true;
            const std::optional<QPointF> position =
                AX::attr<QPointF>(child, QStringLiteral("AXPosition"));
            if (!position)
                continue;
            const std::optional<QSizeF> size = AX::attr<QSizeF>(child, QStringLiteral("AXSize"));
            if (!size || !QRectF(*position, *size).contains(point))
                continue;
            if (passesThrough(child))
                return false;
            stack.append(child);
        }
    }
    return true;
}

void AutoScroller::start(QPointF point)
{
    stop();
    const platform::Platform& platform = platform::Platform::current();
    anchor_ = point;
    startedAt_ = platform.clock().now();
    movedAway_ = false;
    carryDy_ = carryDx_ = 0;
    active_.store(true, std::memory_order_release);
    if (!panel_)
        panel_ = AutoscrollBadge::makePanel(badgeSide);
    // The badge's square centred on the anchor, in the middle of its shadow's room.
    const QPoint centre = point.toPoint();
    const int reach = badgeSide / 2 + AutoscrollBadge::shadowMargin;
    panel_->setGeometry(QRect(centre - QPoint(reach, reach), QSize(2 * reach, 2 * reach)));
    panel_->show();
    panel_->raise();
    scheduler_ = &platform.scheduler();
    // The ticks hold the scroller weakly: they do nothing once it is gone.
    timer_ = scheduler_->every(tickInterval, [this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.lock())
            tick();
    });
}

void AutoScroller::stop()
{
    if (timer_ != platform::TimerId::none && scheduler_)
        scheduler_->cancel(timer_);
    timer_ = platform::TimerId::none;
    scheduler_ = nullptr;
    if (panel_)
        panel_->hide();
    active_.store(false, std::memory_order_release);
}

bool AutoScroller::active()
{
    return active_.load(std::memory_order_acquire);
}

bool AutoScroller::endsOnRelease()
{
    return movedAway_ && startedAt_ &&
           platform::Platform::current().clock().now() - *startedAt_ > holdTime;
}

void AutoScroller::tick()
{
    const QPointF pointer = platform::Platform::current().pointer().location();
    // Up and left of the anchor are the positive offsets on screen.
    const double vertical = speed(anchor_.y() - pointer.y());
    const double horizontal = speed(pointer.x() - anchor_.x());
    if (vertical != 0 || horizontal != 0)
        movedAway_ = true;
    // A pointer right of the anchor shows what lies to the right: the second wheel goes
    // negative.
    const int wheel1 = wholePixels(carryDy_ + vertical, carryDy_);
    const int wheel2 = wholePixels(carryDx_ - horizontal, carryDx_);
    if (wheel1 != 0 || wheel2 != 0)
        SyntheticScroll::post(wheel1, wheel2);
}
