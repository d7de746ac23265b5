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

// The decision on a press, held to one deadline: each request waits at most what it may, and
// never past the deadline; a request with no time left is not made and counts as failed.
class PressProbe {
public:
    explicit PressProbe(const platform::Clock& clock)
        : clock_(clock), deadline_(clock.now() + AutoScroller::probeDeadline)
    {}

    platform::TimePoint now() const { return clock_.now(); }

    // `element` with a messaging time-out of at most `wanted` seconds and at most what is left;
    // nothing when no time is left.
    std::optional<AXElement> bounded(AXElement element, double wanted) const
    {
        const double left = platform::toSeconds(deadline_ - clock_.now());
        // A time-out of 0 would stand for the system's default, which is long.
        if (left < 0.001)
            return std::nullopt;
        platform::Accessibility::setMessagingTimeout(element, std::min(wanted, left));
        return element;
    }

    template <typename T>
    std::optional<T> attr(const AXElement& element, const QString& name, double wanted) const
    {
        const std::optional<AXElement> asked = bounded(element, wanted);
        if (!asked)
            return std::nullopt;
        return AX::attr<T>(*asked, name);
    }

    bool passesThrough(const AXElement& element, double wanted) const
    {
        const std::optional<QString> role =
            attr<QString>(element, QStringLiteral("AXRole"), wanted);
        return role && AutoScroller::isPassThroughRole(*role);
    }

private:
    const platform::Clock& clock_;
    const platform::TimePoint deadline_;
};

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
    const PressProbe probe(platform.clock());
    // The pointing hand over links: this platform does not show the system's cursor images,
    // so links are known by their role below.

    // The program whose window is in front at the point; never this one.
    const std::optional<qint64> owner =
        AX::frontOwner(point, platform.windowServer().copyWindowInfo(true));
    if (!owner || *owner == QCoreApplication::applicationPid())
        return false;

    // The element under the point.
    const std::optional<AXElement> application =
        probe.bounded(platform::Accessibility::createApplication(*owner), hitTestTimeout);
    if (!application)
        return false;
    AXElement hit;
    if (platform.accessibility().copyElementAtPosition(
            *application, float(point.x()), float(point.y()), &hit) != platform::AXError::success)
        return false;

    // It and up to three of its ancestors.
    AXElement element = hit;
    for (int level = 0; level < 4; ++level) {
        if (probe.passesThrough(element, hitTestTimeout))
            return false;
        if (level == 3)
            break;
        const std::optional<AXElement> parent =
            probe.attr<AXElement>(element, QStringLiteral("AXParent"), hitTestTimeout);
        if (!parent)
            break;
        element = *parent;
    }

    const std::optional<AXElement> window =
        probe.attr<AXElement>(hit, QStringLiteral("AXWindow"), hitTestTimeout);
    if (!window)
        return true;

    // A control under the point, anywhere in the window: depth first, for a short while and
    // a limited number of elements; when either runs out, autoscroll starts.
    const platform::TimePoint descentEnd = probe.now() + descentTime;
    QList<AXElement> stack{*window};
    int visits = 0;
    while (!stack.isEmpty()) {
        const AXElement parent = stack.takeLast();
        const QList<AXElement> children =
            probe.now() < descentEnd
                ? probe.attr<QList<AXElement>>(parent, QStringLiteral("AXChildren"), childTimeout)
                      .value_or(QList<AXElement>{})
                : QList<AXElement>{};
        for (const AXElement& child : children) {
            if (++visits >= descentVisits)
                return true;
            const std::optional<QPointF> position =
                probe.attr<QPointF>(child, QStringLiteral("AXPosition"), childTimeout);
            if (!position)
                continue;
            const std::optional<QSizeF> size =
                probe.attr<QSizeF>(child, QStringLiteral("AXSize"), childTimeout);
            if (!size || !QRectF(*position, *size).contains(point))
                continue;
            if (probe.passesThrough(child, childTimeout))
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
    const QPoint centre = point.toPoint();
    panel_->setGeometry(
        QRect(centre - QPoint(badgeSide / 2, badgeSide / 2), QSize(badgeSide, badgeSide)));
    panel_->show();
    panel_->raise();
    scheduler_ = &platform.scheduler();
    timer_ = scheduler_->every(tickInterval, [this] { tick(); });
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
