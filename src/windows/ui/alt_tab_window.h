#pragma once

#include "windows/alt_tab_controller.h"
#include "windows/ui/alt_tab_view.h"

#include <QPointer>
#include <QWidget>

// The switcher's panel: a borderless window above everything that never takes the focus and
// never activates the program; the switcher's keys come from the event tap, not from the panel.
// It is made on the first show and kept; each show puts a fresh AltTabView in it. On X11 it
// stays outside the window manager (an override-redirect window), so it is neither decorated
// nor activated. Where translucent windows blend it keeps room round its ground for a soft
// shadow; where they don't, its rounded shape is cut out with a mask so that no black corners
// show. Main thread.
class AltTabWindow final : public AltTabPanel {
public:
    // The room kept round the ground for its shadow, where windows blend.
    static constexpr int shadowRoom = 12;

    AltTabWindow();
    ~AltTabWindow() override;
    Q_DISABLE_COPY_MOVE(AltTabWindow)

    void present(AltTabController& controller, const QRectF& frame, int columns,
                 QSizeF cardSize) override;
    void orderOut() override;

    // The panel, once made.
    QWidget* window() const { return window_; }
    AltTabView* view() const { return view_; }

private:
    QPointer<QWidget> window_;
    QPointer<AltTabView> view_;
};
