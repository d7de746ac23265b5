#pragma once

#include "windows/layout_zone.h"
#include "windows/window_item.h"

#include <QList>
#include <QRectF>
#include <QtGlobal>

#include <functional>
#include <optional>

// What draws the snapping features' panels: the preview of a dragged window's zone, the fill
// suggestions, the snap layouts picker, and the cover and popover of a zoom button. The window
// layer decides what shows where and when; the application installs the widgets at start-up.
// Without them (the stand-in, and most tests) nothing is drawn and the features keep the same
// state. Frames are in the accessibility space (origin at the primary display's top-left corner,
// y down), as Qt's global coordinates. Main thread.
class SnapPanels {
public:
    using PickWindow = std::function<void(std::optional<WindowItem>)>;
    using PickZone = std::function<void(std::optional<LayoutZone>)>;

    SnapPanels() = default;
    virtual ~SnapPanels() = default;
    Q_DISABLE_COPY_MOVE(SnapPanels)

    // The installed instance, else the stand-in that draws nothing.
    static SnapPanels& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(SnapPanels* instance);

    // The zone preview: a translucent click-through frame, faded in where it was hidden and
    // moved where it shows.
    virtual void showPreview(const QRectF& frame) { Q_UNUSED(frame); }
    virtual void hidePreview() {}

    // The fill suggestions over a zone: the windows' cards and "Skip"; `pick` gets the chosen
    // window, or none for Skip. The panel takes the keyboard.
    virtual void presentFillSuggestions(const QRectF& frame, const QList<WindowItem>& items,
                                        PickWindow pick)
    {
        Q_UNUSED(frame);
        Q_UNUSED(items);
        Q_UNUSED(pick);
    }
    virtual void dismissFillSuggestions() {}

    // The snap layouts picker; `pick` gets the zone clicked. The panel takes the keyboard.
    virtual void presentLayoutPicker(const QRectF& frame, PickZone pick)
    {
        Q_UNUSED(frame);
        Q_UNUSED(pick);
    }
    virtual void dismissLayoutPicker() {}

    // The nearly transparent cover over a zoom button; `pressed` runs on a left press on it.
    virtual void showButtonCover(const QRectF& frame, std::function<void()> pressed)
    {
        Q_UNUSED(frame);
        Q_UNUSED(pressed);
    }
    virtual void hideButtonCover() {}

    // The layouts popover beside a zoom button, faded in; it never takes the keyboard.
    virtual void showLayoutsPopover(const QRectF& frame, PickZone pick)
    {
        Q_UNUSED(frame);
        Q_UNUSED(pick);
    }
    virtual void hideLayoutsPopover() {}
};
