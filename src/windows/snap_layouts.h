#pragma once

#include "platform/accessibility.h"
#include "platform/displays.h"
#include "windows/layout_zone.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>

class EscapeMonitor;

// The snap layouts picker: a small panel under the top of the front window shows six screen
// layouts as miniature screens divided into zones; clicking a zone moves the window into it,
// brings it forward and offers the rest of the display to the fill suggestions. A second toggle
// or Escape closes it without moving anything. The same grid serves the zoom button's popover.
// It is drawn by the installed SnapPanels. Main thread only.
class SnapLayouts {
public:
    // The panel's size.
    static constexpr QSizeF panelSize{420, 200};
    // The six layouts, in the order they show, three per row.
    static const std::array<QList<LayoutZone>, 6>& layouts();
    // The zone of a layout under a point of a thumbnail of `size` (its own coordinates); the
    // point is taken as a fraction of the size, clamped to 0...0.999, so the right and bottom
    // edges still hit the last zones. Nothing for an empty size or where no zone lies.
    static std::optional<LayoutZone> zoneAt(const QList<LayoutZone>& layout, QPointF point,
                                            QSizeF size);
    // Where the picker goes for a window's frame (all in the accessibility space): centred under
    // its top, 8 points inside the screen's sides, 8 below the top of its visible frame.
    static QRectF placement(const QRectF& window, const platform::Display& screen);

    SnapLayouts();
    virtual ~SnapLayouts();
    Q_DISABLE_COPY_MOVE(SnapLayouts)

    // The installed instance, else the program's own.
    static SnapLayouts& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(SnapLayouts* instance);

    // Opens the picker for the front program's focused window, or closes it when it is open.
    virtual void toggle();
    void dismiss();
    // A zone clicked (none: nothing): closes the picker, then moves the window into the zone on
    // the screen chosen at the opening.
    void pick(std::optional<LayoutZone> zone);

    bool isShown() const { return shown_.has_value(); }
    // The panel's frame while it shows.
    std::optional<QRectF> shownFrame() const;

private:
    struct Shown {
        QRectF frame;
        platform::AXElement window;
        qint64 pid = 0;
        platform::Display screen;
    };

    std::optional<Shown> shown_;
    std::unique_ptr<EscapeMonitor> monitor_;
    // The pick handed to the panel holds it: a picker that is gone takes none.
    std::unique_ptr<QObject> context_;
};
