#include "taskbar/bar_auto_hide.h"

QRectF BarAutoHide::hiddenFrame(const QRectF& shown, const std::optional<QRectF>& screen)
{
    if (!screen)
        return shown;
    return shown.translated(0, screen->bottom() - peek - shown.top());
}

bool BarAutoHide::inRevealZone(QPointF pointer, const QRectF& screen)
{
    return pointer.x() >= screen.left() && pointer.x() < screen.right() &&
           pointer.y() >= screen.bottom() - edge;
}

bool BarAutoHide::inStayZone(QPointF pointer, const QRectF& shown)
{
    const QRectF zone = shown.adjusted(-stayMarginX, -stayMarginY, stayMarginX, stayMarginY);
    return pointer.x() >= zone.left() && pointer.x() < zone.right() &&
           pointer.y() >= zone.top() && pointer.y() < zone.bottom();
}

bool BarAutoHide::hide(int panel)
{
    if (panel < 0 || hidden_.contains(panel))
        return false;
    hidden_.insert(panel);
    return true;
}

bool BarAutoHide::show(int panel, platform::TimePoint now)
{
    if (!hidden_.remove(panel))
        return false;
    lastInside_.insert(panel, now);
    return true;
}

QList<BarAutoHide::Change> BarAutoHide::tick(const QList<Panel>& panels, QPointF pointer,
                                             bool keepUp, platform::TimePoint now)
{
    QList<Change> changes;
    for (int i = 0; i < panels.size(); ++i) {
        const Panel& panel = panels.at(i);
        if (!panel.screen)
            continue;
        if (hidden_.contains(i)) {
            if (inRevealZone(pointer, *panel.screen) && show(i, now))
                changes.append({i, false});
            continue;
        }
        if (keepUp || inStayZone(pointer, panel.shown)) {
            lastInside_.insert(i, now);
            continue;
        }
        const auto last = lastInside_.constFind(i);
        if ((last == lastInside_.cend() || now - *last > hideDelay) && hide(i))
            changes.append({i, true});
    }
    return changes;
}
