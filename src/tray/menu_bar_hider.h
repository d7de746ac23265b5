#pragma once

#include "core/menu_bar_pointer.h"
#include "platform/scheduler.h"

#include <QPointF>
#include <QtGlobal>

namespace platform {
class Platform;
} // namespace platform

class StatusIconStrip;

// Hides the status icons the user dragged left of an invisible divider, behind a chevron:
// collapsed, the divider stands 10,000 points long and pushes them out of the strip; a click on
// the chevron shows them (divider 0 long) until the settings' number of seconds has passed or
// the chevron is clicked again. While they are shown, a Command-drag that starts in the strip
// gives the divider a mark 16 points long where the hidden icons begin. Driven by
// MenuBarPrefs (`enabled`, `hideAfterSeconds`): the chevron and divider exist only while the
// hider is enabled. The one made by the shell is installed; before, `shared()` is an inert one
// with no items. Main thread.
class MenuBarHider : public MenuBarCommandDrag {
public:
    static constexpr const char* generationKey = "MenuBarHiderGeneration";

    MenuBarHider() = default;
    // Hides icons of `strip`, on the platform's scheduler and screens.
    MenuBarHider(platform::Platform& platform, StatusIconStrip& strip);
    ~MenuBarHider() override;
    Q_DISABLE_COPY_MOVE(MenuBarHider)

    // The installed instance, else the inert one.
    static MenuBarHider& shared();
    // Installs `instance` (nullptr: the inert one again), also as the event tap's Command-drag
    // receiver; the caller keeps it.
    static void install(MenuBarHider* instance);

    // Creates or removes the items per the settings: at launch, after settings changes and
    // after a wake. Nothing changes while the hider stays enabled.
    virtual void apply();
    // Shows the hidden icons when they are hidden, and hides them when shown.
    void toggle();
    // True also while there are no items.
    virtual bool expanded();
    // Nothing while there are no items.
    virtual void setExpanded(bool expanded);

    // A Command-press began (true) or the release ended it (false) at `point` (global, y down):
    // the mark shows only for a press in a screen's menu-bar strip while the icons are shown.
    void commandDrag(bool began, QPointF point) override;
    // The same for a Command-drag that starts in the tray's own strip.
    void stripDrag(bool began);

    bool guide() const { return guide_; }
    bool isSetUp() const { return strip_ && present_; }

private:
    void remove();
    void scheduleHide();
    void cancelHide();
    void showGuide();

    platform::Platform* platform_ = nullptr;
    StatusIconStrip* strip_ = nullptr;
    bool present_ = false;
    platform::TimerId hideWork_ = platform::TimerId::none;
    bool guide_ = false;
    bool expanded_ = true;
};
