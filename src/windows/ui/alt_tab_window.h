#pragma once

#include "windows/alt_tab_controller.h"
#include "windows/ui/alt_tab_view.h"

#include <QPointer>
#include <QWidget>

// The switcher's panel: a borderless window above everything that never takes the focus and
// never activates the program; the switcher's keys come from the event tap, not from the panel.
// It is made on the first show and kept; each show puts a fresh AltTabView in it. On X11 it
// stays outside the window manager (an override-redirect window), so it is neither decorated
// nor activated, and its rounded shape is cut out with a mask so that no black corners show
// where no compositor draws translucency. Main thread.
class AltTabWindow final : public AltTabPanel {
public:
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
