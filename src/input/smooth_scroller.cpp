#include "input/smooth_scroller.h"

#include "core/seam.h"

SmoothScroller& SmoothScroller::shared()
{
    return Seam<SmoothScroller>::current();
}

void SmoothScroller::install(SmoothScroller* instance)
{
    Seam<SmoothScroller>::install(instance);
}

void SmoothScroller::add(double, double, ScrollStyle) {}

void SmoothScroller::stop() {}
