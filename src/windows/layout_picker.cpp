/*
 * Gathers what the saved-layout panel lists, works out where the panel goes and passes a chosen
 * entry on to WindowLayouts. The static helpers hold no state: the caller passes in the store or
 * the screen, and the attached set-up is looked up afresh on each listing.
 */
#include "windows/layout_picker.h"

#include "core/seam.h"
#include "platform/displays.h"
#include "platform/platform.h"
#include "windows/coords.h"
#include "windows/screen_setup.h"
#include "windows/window_layouts.h"

LayoutPicker& LayoutPicker::shared()
{
    return Seam<LayoutPicker>::current();
}

void LayoutPicker::install(LayoutPicker* instance)
{
    Seam<LayoutPicker>::install(instance);
}

void LayoutPicker::toggle()
{
    seamNotAvailable("Layout picker");
}

LayoutPicker::Entries LayoutPicker::entries(const LayoutStore& store)
{
    // Matches ids itself rather than asking currentProfile(), which would add and save a profile
    // for an unknown set-up.
    const QString setup = ScreenSetup::current().id;
    Entries entries;
    for (const LayoutProfile& profile : store.profiles()) {
        if (profile.id != setup)
            continue;
        // The first profile of the set-up is its profile; a later duplicate is never read.
        if (profile.main)
            entries.current = profile;
        break;
    }
    for (const WindowLayout& layout : store.layouts()) {
        if (layout.setupID == setup)
            entries.named << layout;
    }
    return entries;
}

std::optional<platform::Display> LayoutPicker::screen()
{
    const platform::Displays& displays = platform::Platform::current().displays();
    if (std::optional<platform::Display> main = displays.mainScreen())
        return main;
    const QList<platform::Display> screens = displays.screens();
    if (screens.isEmpty())
        return std::nullopt;
    return screens.first();
}

QRectF LayoutPicker::panelFrame(const platform::Display& screen)
{
    // Converted before centring, so that the result is in the accessibility space. A converted
    // frame at (0, 25) sized 1440 by 875 has its centre at (720, 462.5), which puts the 320 by 360
    // panel at (560, 282.5).
    const QRectF visible = Coords::toAX(screen.visibleFrame);
    QRectF frame(QPointF(), panelSize);
    frame.moveCenter(visible.center());
    return frame;
}

void LayoutPicker::restoreCurrent()
{
    WindowLayouts::shared().restoreAll(false);
}

void LayoutPicker::restoreNamed(const WindowLayout& layout)
{
    WindowLayouts::shared().restoreNamed(layout);
}
