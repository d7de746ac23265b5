#include "windows/window_snapper.h"

#include "core/seam.h"

WindowSnapper& WindowSnapper::shared()
{
    return Seam<WindowSnapper>::current();
}

void WindowSnapper::install(WindowSnapper* instance)
{
    Seam<WindowSnapper>::install(instance);
}

void WindowSnapper::mouseDown(QPointF) {}

void WindowSnapper::mouseDragged(QPointF) {}

void WindowSnapper::mouseUp(QPointF) {}

ScreenEdgeHold& ScreenEdgeHold::shared()
{
    return Seam<ScreenEdgeHold>::current();
}

void ScreenEdgeHold::install(ScreenEdgeHold* instance)
{
    Seam<ScreenEdgeHold>::install(instance);
}

void ScreenEdgeHold::begin(QPointF) {}

std::optional<QPointF> ScreenEdgeHold::drag(QPointF)
{
    return std::nullopt;
}

void ScreenEdgeHold::reset() {}
