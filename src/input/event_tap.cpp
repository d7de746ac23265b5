#include "input/event_tap.h"

#include "core/seam.h"

EventTap& EventTap::shared()
{
    return Seam<EventTap>::current();
}

void EventTap::install(EventTap* instance)
{
    Seam<EventTap>::install(instance);
}

void EventTap::post(int, int, quint64, TapLocation)
{
    seamNotAvailable("Event tap");
}

bool EventTap::isInstalled()
{
    seamNotAvailable("Event tap");
    return false;
}

std::optional<Action> EventTap::hotKeyAction(int, Mods, const AppPrefs&, bool, bool)
{
    return std::nullopt;
}
