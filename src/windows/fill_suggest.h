#pragma once

#include "platform/displays.h"
#include "settings/mods.h"
#include "windows/layout_zone.h"
#include "windows/window_item.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class EscapeMonitor;

// The offer of other windows for the rest of a display after a snap to a half or a third: a
// panel over the still-empty zone shows up to nine windows of the current desktop as cards;
// choosing one puts it into that zone and brings it forward, "Skip" or Escape leaves every window
// as it is. The panel stays until then (no time-out, no closing at a click elsewhere), or until
// the space is gone: the snapped window closed, minimised or moved into it. A new offer replaces
// it. It is drawn by the installed SnapPanels. Main thread only, but for `showing`
// and `closingKey`.
class FillSuggest {
public:
    // At most this many windows are offered.
    static constexpr int maximumCards = 9;

    // Where the windows come from: the current desktop's, without minimised or hidden ones, with
    // their pictures, handed to `done` on the main thread unless `context` is gone.
    using WindowSource =
        std::function<void(const QObject* context, std::function<void(QList<WindowItem>)> done)>;

    FillSuggest();
    virtual ~FillSuggest();
    Q_DISABLE_COPY_MOVE(FillSuggest)

    // The installed instance, else the program's own.
    static FillSuggest& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(FillSuggest* instance);

    // Offers windows for `region` of `screen`, leaving out the window just snapped (nothing when
    // its number is unknown). Returns at once: the list is taken in a task on the main thread.
    virtual void offer(LayoutZone region, const platform::Display& screen,
                       std::optional<quint32> excluding);
    // Closes the panel; nothing when none shows.
    void dismiss();
    // Whether a panel shows, for the event tap's thread, which tells the main thread of the
    // presses and keys that may close it only then (closingChord). Any thread.
    static bool showing();
    // Whether a key press closes the panel wherever it goes: Escape alone. Any thread.
    static bool closingKey(int keyCode, Mods mods);
    // The choice of a window (none: Skip): closes the panel, then gives the window the zone on
    // the screen and brings it forward.
    void pick(const std::optional<WindowItem>& item, LayoutZone region,
              const platform::Display& screen);

    // The windows a list keeps: those other than the excluded one (a window without a number
    // goes only when the excluded number is unknown too), the first nine.
    static QList<WindowItem> candidates(const QList<WindowItem>& windows,
                                        std::optional<quint32> excluding);

    void setWindowSource(WindowSource source) { source_ = std::move(source); }

    // What shows: the panel's frame and its windows.
    bool isShown() const { return shownFrame_.has_value(); }
    const std::optional<QRectF>& shownFrame() const { return shownFrame_; }
    const QList<WindowItem>& shownItems() const { return shownItems_; }

    // Where the snapped window stands to the zone offered beside it.
    enum class Beside : std::uint8_t { gone, over, beside };
    // Gone when it cannot be read or is minimised; beside while it covers no more of the zone
    // than a manager's border; else over it.
    static Beside standing(const platform::AXElement& snapped, const QRectF& offered);

private:
    void present(const QRectF& frame, const QList<WindowItem>& items, LayoutZone region,
                 const platform::Display& screen);
    // Follows the snapped window while the panel shows, closing the panel once its space is
    // gone: the window gone, or over the space after it was once seen beside it (the manager
    // may still be carrying the snap out when the panel opens).
    void follow(const WindowItem& snapped);
    void check(const platform::AXElement& snapped);

    WindowSource source_;
    std::optional<QRectF> shownFrame_;
    QList<WindowItem> shownItems_;
    std::unique_ptr<EscapeMonitor> monitor_;
    std::unique_ptr<platform::AXObserver> snappedWatch_;
    bool snappedBeside_ = false;
    // The lists asked for hold it: a suggester that is gone takes none.
    std::unique_ptr<QObject> context_;
};
