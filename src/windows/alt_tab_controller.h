#pragma once

#include "core/atomic_flag.h"
#include "platform/clock.h"
#include "platform/displays.h"
#include "platform/scheduler.h"
#include "windows/window_item.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class AltTabPanel;

// The keyboard window switcher. Opened by the event tap's Option+Tab (or Command+Tab), it takes
// the windows of every program by recent use, preselects the one used before the one in front
// and shows their cards in a floating panel in the middle of the screen under the pointer, 0.09 s
// later so that a quick tap switches without the panel flashing. Keys move the selection, filter
// the list by title or program name, or close, minimise or quit the selected window's program;
// the release of the modifier brings the selected window forward. A tap of less than 0.6 s
// without navigation goes straight back to the previous window; a second such tap within 0.4 s
// goes on through the windows of the program that was in front.
//
// The event tap owns two flags it shares with the switcher (bindTapFlags): the tap sets them,
// the switcher clears them as it closes (and sets the searching one again when a start queued
// before its search cleared it). The panel is drawn by an AltTabPanel the
// application installs (setPanel); without one the switcher keeps the same state and geometry
// and shows nothing. Time runs on the platform's scheduler and clock. Main thread only.
//
// shared() is the program's own switcher unless a test installed another; the virtual
// operations are those the key pipeline's actions call.
class AltTabController : public QObject {
    Q_OBJECT
public:
    // Size of each card's picture area, and the grid and panel measures built on it (points).
    static constexpr QSizeF cardSize{200, 125};
    static constexpr double columnPitch = 228;
    static constexpr double rowPitch = 177;
    static constexpr double horizontalExtra = 40;
    static constexpr double verticalExtra = 76; // 40 plus the 36-point search line
    static constexpr double minimumWidth = 420;
    static constexpr double usableWidthFraction = 0.9;
    static constexpr double maximumHeightFraction = 0.85;
    static constexpr double firstShowDelay = 0.09;
    static constexpr double quickTapLimit = 0.6;
    static constexpr double doubleTapLimit = 0.4;
    static constexpr double thumbnailMaxSide = 480;

    // Column count and panel size for a number of cards on a screen.
    struct Layout {
        int columns = 1;
        QSizeF size;
        bool operator==(const Layout&) const = default;
    };

    // Where the windows come from; an empty member stands for the window list's own call.
    struct WindowSource {
        std::function<QList<WindowItem>(bool showsMinimized, bool includeHidden, bool allSpaces)>
            snapshot;
        std::function<void(const QList<quint32>& windows, double maxSide, const QObject* context,
                           std::function<void(QHash<quint32, QImage>)> done)>
            loadThumbnails;
    };

    // The previous quick tap: when, the program and window that were in front (or the window
    // last cycled to), and the window switched to.
    struct QuickTap {
        platform::TimePoint time;
        qint32 fromPid = 0;
        std::optional<quint32> cycleFrom;
        std::optional<quint32> to;
    };

    explicit AltTabController(QObject* parent = nullptr);
    ~AltTabController() override;
    Q_DISABLE_COPY_MOVE(AltTabController)

    // The installed instance, else the program's own.
    static AltTabController& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(AltTabController* instance);

    // Where the tap's two flags are found at each use: the switcher is open, and it is
    // searching. Until bound, the switcher uses flags of its own.
    struct TapFlags {
        std::function<AtomicFlag&()> active;
        std::function<AtomicFlag&()> searching;
    };
    void bindTapFlags(TapFlags flags) { flags_ = std::move(flags); }
    AtomicFlag& activeFlag() const { return flags_.active ? flags_.active() : ownActive_; }
    AtomicFlag& searchingFlag() const
    {
        return flags_.searching ? flags_.searching() : ownSearching_;
    }
    // The panel that draws the switcher (nullptr: none); the caller keeps it.
    void setPanel(AltTabPanel* panel) { panel_ = panel; }
    void setWindowSource(WindowSource source) { source_ = std::move(source); }

    // Opens the switcher: `reverse` preselects the last card instead of the second; `appsOnly`
    // shows one card per program.
    virtual void start(bool reverse, bool appsOnly);
    // Moves the selection by `by` cards, wrapping.
    virtual void move(int by);
    // Moves the selection by `by` grid rows, wrapping, keeping the column.
    virtual void moveRow(int by);
    // Closes the switcher and brings the selected window forward.
    virtual void commit();
    // Selects the card of `item` (a click) and commits.
    void commit(const WindowItem& item);
    // Closes the switcher without changing focus.
    virtual void cancel();
    // Act on the selected card's program or window; the switcher stays open.
    virtual void quitSelected();
    virtual void closeSelected();
    virtual void minimizeSelected();
    // Search mode.
    virtual void startSearch();
    virtual void backspace();
    virtual void type(const QString& text);

    // What the panel shows.
    const QList<WindowItem>& items() const { return items_; }
    // Index into items of the highlighted card; -1 after a search lost its last card.
    int selected() const { return selected_; }
    // Set by the panel when the pointer enters a card (not a keyboard navigation).
    void setSelected(int index);
    // Absent when not searching.
    const std::optional<QString>& query() const { return query_; }
    const QList<WindowItem>& allItems() const { return allItems_; }
    int columns() const { return columns_; }
    const std::optional<QuickTap>& lastQuickTap() const { return lastQuickTap_; }
    // The panel's frame (top-left space) while it is shown.
    std::optional<QRectF> panelFrame() const;

    static Layout layout(const platform::Display& screen, int count);
    // Case and diacritics folded away, for the search.
    static QString folded(const QString& text);

signals:
    void itemsChanged();
    void selectedChanged();
    void queryChanged();
    // The panel came or went.
    void panelShownChanged(bool shown);

private:
    void setItems(QList<WindowItem> items);
    void setQuery(std::optional<QString> query);
    QList<WindowItem> onlyOnPointerDisplay(const QList<WindowItem>& items) const;
    void loadThumbnails();
    void showPanel();
    void resizePanel();
    void placePanel(const platform::Display& screen);
    void hidePanel();
    // Drops the pending show, the peek, the panel and the search: what ends every opening.
    void dismiss();
    void applyQuery();
    void clamp();
    std::optional<WindowItem> nextWindow(qint32 pid, std::optional<quint32> after) const;
    void bringForward(const WindowItem& target);
    platform::TimePoint now() const;

    QList<WindowItem> items_;
    int selected_ = 0;
    std::optional<QString> query_;
    QList<WindowItem> allItems_;
    AltTabPanel* panel_ = nullptr;
    bool panelShown_ = false;
    QRectF panelFrame_;
    platform::TimerId showWork_ = platform::TimerId::none;
    quint64 thumbGeneration_ = 0;
    int columns_ = 1;
    platform::TimePoint startedAt_{};
    bool navigated_ = false;
    bool quickTapAllowed_ = true;
    std::optional<QuickTap> lastQuickTap_;
    WindowSource source_;
    TapFlags flags_;
    mutable AtomicFlag ownActive_{false};
    mutable AtomicFlag ownSearching_{false};
};

// What draws the switcher: a borderless floating panel that never activates the program. The
// switcher says where it goes and when it leaves; the panel builds its contents from the
// switcher's items, selection and query, and follows their changes. Main thread.
class AltTabPanel {
public:
    AltTabPanel() = default;
    virtual ~AltTabPanel() = default;
    Q_DISABLE_COPY_MOVE(AltTabPanel)

    // Shows the panel (made on first use) at `frame`, in the accessibility space (origin at the
    // primary display's top-left corner, y down, as Qt's global coordinates), with fresh
    // contents: `columns` columns of cards whose picture area is `cardSize`.
    virtual void present(AltTabController& controller, const QRectF& frame, int columns,
                         QSizeF cardSize) = 0;
    // Takes the panel off the screen.
    virtual void orderOut() = 0;
};
