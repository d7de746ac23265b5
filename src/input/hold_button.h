#pragma once

#include "settings/mouse_button_prefs.h"

#include <QList>
#include <QPointF>
#include <QtGlobal>

// Holding the hold button and moving the mouse: in gestures mode one swipe (more than 60 points
// along one axis, the vertical one on a tie) carries out its action; in scroll mode the pointer
// stays put and the movement scrolls what is under it, twice as far, as dragging the page
// would. A release that did neither clicks the button (or carries out its click mapping). The
// event tap hands the presses, drags and release here on the main thread. Main thread only.
class HoldButton {
public:
    // How far the pointer must travel along one axis for a swipe, and in all for scrolling to
    // count as done, in points (more than these).
    static constexpr double swipeDistance = 60;
    static constexpr double scrollSlop = 3;

    HoldButton() = default;
    virtual ~HoldButton() = default;
    Q_DISABLE_COPY_MOVE(HoldButton)

    // The installed instance, else the program's own.
    static HoldButton& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(HoldButton* instance);

    // The hold button went down with no modifier held: the settings at the press and the
    // button's mappings without modifiers.
    virtual void down(const HoldButtonPrefs& prefs, const QList<ButtonMapping>& mappings);
    // One drag of the held button, by the event's movement.
    virtual void moved(double dx, double dy);
    virtual void up();

    bool isHolding() const { return holding_; }

private:
    HoldButtonPrefs prefs_;
    QPointF travelled_;
    bool acted_ = false;
    QList<ButtonMapping> mappings_;
    bool holding_ = false;
};
