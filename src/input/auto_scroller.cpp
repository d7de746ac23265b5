#include "input/auto_scroller.h"

#include "core/seam.h"

AutoScroller& AutoScroller::shared()
{
    return Seam<AutoScroller>::current();
}

void AutoScroller::install(AutoScroller* instance)
{
    Seam<AutoScroller>::install(instance);
}

bool AutoScroller::wantsToStart(QPointF)
{
    return false;
}

void AutoScroller::start(QPointF)
{
    seamNotAvailable("Autoscroll");
}

void AutoScroller::stop() {}

bool AutoScroller::active()
{
    return false;
}

bool AutoScroller::endsOnRelease()
{
    return false;
}
