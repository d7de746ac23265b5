#pragma once

#include "windows/layout_store.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

#include <optional>

namespace platform {
struct Display;
} // namespace platform

// The picker of saved window layouts: a small floating panel listing what can be restored on
// the screens attached now, the set-up's main layout and the named layouts saved on it. A click
// on an entry closes the panel, then restores it. One picker serves the whole program; the
// application installs the one with the panel, and until then the stand-in logs "Layout picker:
// not available yet". Main thread only.
class LayoutPicker {
public:
    static constexpr QSizeF panelSize{320, 360};

    // What the picker lists for the screens attached now; the profile of a set-up seen for the
    // first time is not made here.
    struct Entries {
        // The set-up's profile, only when it has a main layout.
        std::optional<LayoutProfile> current;
        // The named layouts saved on this set-up, newest first.
        QList<WindowLayout> named;
        bool operator==(const Entries&) const = default;
    };
    static Entries entries(const LayoutStore& store);

    // The screen the panel goes on: the main one, else the first; none without screens.
    static std::optional<platform::Display> screen();
    // The panel's frame centred on the screen's visible frame, in the accessibility space (as
    // Qt's global coordinates).
    static QRectF panelFrame(const platform::Display& screen);

    // The entries' actions: restore the set-up's main layout, or a named layout, with their
    // toasts.
    static void restoreCurrent();
    static void restoreNamed(const WindowLayout& layout);

    LayoutPicker() = default;
    virtual ~LayoutPicker() = default;
    Q_DISABLE_COPY_MOVE(LayoutPicker)

    // The installed instance, else the stand-in.
    static LayoutPicker& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(LayoutPicker* instance);

    // Hides the panel when it shows; otherwise builds its content afresh and shows it.
    virtual void toggle();
};
