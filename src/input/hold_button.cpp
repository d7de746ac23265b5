#include "input/hold_button.h"

#include "core/seam.h"
#include "input/event_tap.h"
#include "input/mouse_actions.h"
#include "platform/event_stream.h"
#include "platform/platform.h"
#include "platform/pointer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Twice a movement, as whole pixels of scrolling, halves away from zero.
int scrollPixels(double delta)
{
    const double pixels = std::round(2 * delta);
    return int(std::clamp(pixels, double(std::numeric_limits<qint32>::min()),
                          double(std::numeric_limits<qint32>::max())));
}

void postScroll(int vertical, int horizontal)
{
    const platform::EventSource source{platform::EventSourceState::hidSystem,
                                       EventTap::ownEventMarker};
    platform::InputEvent event = platform::InputEvent::scrollWheel(
        &source, platform::ScrollEventUnit::pixel, 2, vertical, horizontal);
    event.setIntegerField(platform::EventField::scrollWheelEventIsContinuous, 1);
    event.setIntegerField(platform::EventField::eventSourceUserData, EventTap::ownEventMarker);
    platform::Platform::current().eventStream().post(event, platform::EventTapLocation::session);
}

} // namespace

HoldButton& HoldButton::shared()
{
    return Seam<HoldButton>::current();
}

void HoldButton::install(HoldButton* instance)
{
    Seam<HoldButton>::install(instance);
}

void HoldButton::down(const HoldButtonPrefs& prefs, const QList<ButtonMapping>& mappings)
{
    prefs_ = prefs;
    mappings_ = mappings;
    travelled_ = {};
    acted_ = false;
    holding_ = true;
    if (prefs_.mode == HoldMode::scroll)
        platform::Platform::current().pointer().associateMouse(false);
}

void HoldButton::moved(double dx, double dy)
{
    if (!holding_)
        return;
    travelled_ += QPointF(dx, dy);
    switch (prefs_.mode) {
    case HoldMode::off:
        return;
    case HoldMode::gestures: {
        if (acted_)
            return;
        const double across = std::abs(travelled_.x());
        const double along = std::abs(travelled_.y());
        if (std::max(across, along) <= swipeDistance)
            return;
        acted_ = true;
        if (along >= across)
            MouseActions::perform(travelled_.y() < 0 ? prefs_.swipeUp : prefs_.swipeDown);
        else
            MouseActions::perform(travelled_.x() < 0 ? prefs_.swipeLeft : prefs_.swipeRight);
        return;
    }
    case HoldMode::scroll: {
        if (std::abs(travelled_.x()) + std::abs(travelled_.y()) > scrollSlop)
            acted_ = true;
        const int vertical = scrollPixels(dy);
        const int horizontal = scrollPixels(dx);
        if (vertical == 0 && horizontal == 0)
            return;
        postScroll(vertical, horizontal);
        return;
    }
    }
}

void HoldButton::up()
{
    if (!holding_)
        return;
    holding_ = false;
    if (prefs_.mode == HoldMode::scroll)
        platform::Platform::current().pointer().associateMouse(true);
    if (acted_)
        return;
    for (const ButtonMapping& mapping : mappings_) {
        if (mapping.press == PressKind::click)
            return MouseActions::perform(mapping.action);
    }
    MouseActions::postClick(int(prefs_.button));
}
