#pragma once

#include "platform/clock.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>

#include <optional>

// Auto-hide of the bars: each hidden bar leaves only its top 2 points on its screen, comes up
// when the pointer touches its screen's bottom edge and goes down again 0.6 s after the pointer
// left it, unless something keeps the bars up (a menu of this program). The decisions only; the
// bar controller moves the panels. Frames and the pointer are in Qt's screen coordinates
// (origin at the top left, y down). Main thread.
class BarAutoHide {
public:
    // What a hidden bar leaves on the screen.
    static constexpr double peek = 2;
    // The reveal zone: the screen's bottom 2 points and anything below.
    static constexpr double edge = 2;
    // The stay zone: the shown frame grown by these on the left and right, top and bottom.
    static constexpr double stayMarginX = 4;
    static constexpr double stayMarginY = 6;
    static constexpr platform::Duration hideDelay = std::chrono::milliseconds(600);
    static constexpr platform::Duration tickInterval = std::chrono::milliseconds(50);
    static constexpr platform::Duration slideDown = std::chrono::milliseconds(220);
    static constexpr platform::Duration slideUp = std::chrono::milliseconds(180);

    // One bar as a tick sees it: its shown frame and its screen's frame (none when its screen
    // is gone).
    struct Panel {
        QRectF shown;
        std::optional<QRectF> screen;
    };
    // A bar that goes down (hide) or comes up.
    struct Change {
        int panel = 0;
        bool hide = false;
        bool operator==(const Change&) const = default;
    };

    // The shown frame moved down until its top edge is `peek` above the screen's bottom edge;
    // the shown frame itself without a screen.
    static QRectF hiddenFrame(const QRectF& shown, const std::optional<QRectF>& screen);
    static bool inRevealZone(QPointF pointer, const QRectF& screen);
    static bool inStayZone(QPointF pointer, const QRectF& shown);

    // Every bar shown (a rebuild). When each bar last held the pointer is kept.
    void reset() { hidden_.clear(); }
    bool isHidden(int panel) const { return hidden_.contains(panel); }
    bool anyHidden() const { return !hidden_.isEmpty(); }
    // Marks the bar hidden; false when it already was or the index is negative.
    bool hide(int panel);
    // Marks the bar shown, held up for at least the hide delay from `now`; false when it was not
    // hidden.
    bool show(int panel, platform::TimePoint now);

    // One tick: hidden bars whose screen's edge holds the pointer come up; shown bars that did
    // not hold the pointer (and were not kept up) for more than the hide delay go down. The
    // changes, already applied here, in bar order.
    QList<Change> tick(const QList<Panel>& panels, QPointF pointer, bool keepUp,
                       platform::TimePoint now);

private:
    QSet<int> hidden_;
    QHash<int, platform::TimePoint> lastInside_;
};
