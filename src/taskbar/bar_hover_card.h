#pragma once

#include "platform/scheduler.h"
#include "taskbar/hover_tracking.h"
#include "taskbar/taskbar_app.h"
#include "windows/window_item.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct BarPrefs;

// What the hover card shows: its windows (as thumbnails of `card` size, or as rows), or a label
// of two lines instead. `changed` follows every change. Main thread.
class PreviewModel final : public QObject {
    Q_OBJECT
public:
    struct Label {
        QString title;
        QString detail;
        bool operator==(const Label&) const = default;
    };

    const QList<WindowItem>& items() const { return items_; }
    bool asList() const { return asList_; }
    QSizeF card() const { return card_; }
    const std::optional<Label>& label() const { return label_; }

    void setItems(QList<WindowItem> items);
    void setAsList(bool asList);
    void setCard(QSizeF card);
    void setLabel(std::optional<Label> label);
    // Sets the picture of each item of that window number.
    void setThumbnails(const QHash<quint32, QImage>& pictures);
    // Takes out the items of that id; the views fade them.
    void remove(const QString& id);

signals:
    void changed();
    // The item went (after `changed`).
    void removed(const QString& id);

private:
    QList<WindowItem> items_;
    bool asList_ = false;
    QSizeF card_{200, 120};
    std::optional<Label> label_;
};

// The card's sizes and place. Frames are in Qt's space (origin at the primary screen's top
// left, y down).
namespace HoverCardGeometry {
inline constexpr double maxTile = 200;
inline constexpr double tileChrome = 28;
inline constexpr double minTile = 100;
inline constexpr double listWidth = 380;
inline constexpr double rowHeight = 30;
inline constexpr double labelHeight = 46;
inline constexpr double labelMinWidth = 220;
inline constexpr double edgeMargin = 8;
inline constexpr double aboveBar = 6;

// min(200, floor((screen width - 40) / max(count, 1)) - 28).
double tileWidth(double screenWidth, int count);
// The thumbnail of a tile: its width and 120 / 200 of it, rounded.
QSizeF thumbnailSize(double tileWidth);
// Thumbnails need room of 100 points a tile and pictures to show.
bool usesList(double tileWidth, bool thumbnailsAvailable);
// Thumbnails: (thumbnail width + 28) x count + 24 by the thumbnail's height + 70. List: 380 by
// min(0.7 x the visible height, 30 x count + 16).
QSizeF cardSize(QSizeF thumbnail, int count, bool list, double visibleHeight);
// max(220, 6.4 x the detail's characters + 30).
double labelWidth(const QString& detail);
// The card centred on the pointer, 8 points inside the screen's sides (the right side wins),
// 6 points above the bar.
QRectF place(QSizeF size, double pointerX, const QRectF& screen, const BarPrefs& prefs);
// The card's frame grown by 4 points left and right and 10 above and below: the pointer there
// still counts as on the card.
QRectF keepArea(const QRectF& frame);
} // namespace HoverCardGeometry

// The card's window, as the card drives it.
class HoverCardSurface {
public:
    HoverCardSurface() = default;
    virtual ~HoverCardSurface() = default;
    Q_DISABLE_COPY_MOVE(HoverCardSurface)

    virtual bool isVisible() const = 0;
    virtual QRectF frame() const = 0;
    // Takes the frame and comes to the front, without taking the focus.
    virtual void showAt(const QRectF& frame) = 0;
    // Takes the frame where it is.
    virtual void setFrame(const QRectF& frame) = 0;
    virtual void orderOut() = 0;
    // The id of the window whose tile or row is at `point` (Qt's space); none where the surface
    // cannot tell.
    virtual std::optional<QString> itemAt(QPointF point) const
    {
        Q_UNUSED(point);
        return std::nullopt;
    }
};

// The card above a hovered taskbar button: the application's windows (thumbnails, or rows when
// there is no room or no pictures), or a label for an application that is not running or has no
// window. It shows 0.18 s after the pointer came to rest on a button, switches at once while a
// card is up, and goes 0.3 s after the pointer left both the button and the card. A window is
// picked (brought forward) or closed from it. No card shows while one of the program's menus is
// open. Main thread.
class BarHoverCard final : public QObject, public HoverListener, public MiddleClickCard {
    Q_OBJECT
public:
    static constexpr auto showDelay = std::chrono::milliseconds(180);
    static constexpr auto hideDelay = std::chrono::milliseconds(300);
    // The removal of a closed window's tile, and the card shrinking after it.
    static constexpr auto removalDuration = std::chrono::milliseconds(220);
    static constexpr auto gapDelay = std::chrono::milliseconds(270);
    static constexpr double thumbnailMaxSide = 320;
    // How long a notice stays up when the pointer is not on its button or on it.
    static constexpr auto noticeDuration = std::chrono::seconds(4);

    using SurfaceFactory = std::function<std::unique_ptr<HoverCardSurface>(BarHoverCard&)>;

    BarHoverCard(TaskbarModel& model, BarMiddleClick& middleClick);
    ~BarHoverCard() override;

    static BarHoverCard& shared();
    // Makes the card's window at the first card (the widgets'); without one no card shows.
    void setSurfaceFactory(SurfaceFactory factory) { factory_ = std::move(factory); }
    // Takes the card down and lets its window and the factory go (the program's end).
    void releaseSurface();

    // The hover tracking's reports.
    void hoverBegan(const TaskbarApp& app) override;
    void hoverEnded(const TaskbarApp& app) override;
    void closeIfMouseLeft() override;
    void setHoveredDisplay(std::optional<quint32> display) override { hoveredDisplay_ = display; }

    // Shows the entry's name and `message` as a label card at once, over any other card
    // (the model's `startRefused`); it goes `noticeDuration` later, or as a card goes once the
    // pointer left it and its button.
    void showNotice(const TaskbarApp& app, const QString& message);
    // Takes the card down at once.
    void hide();
    // Takes it down at once unless the pointer is on it (a window went full screen).
    void hideUnlessPointerOn();
    // Whether the card is on screen (it keeps auto-hidden bars up).
    bool isShown() const { return shownFrame().has_value(); }
    // Brings the window forward, after taking the card down.
    void pick(const WindowItem& item);
    // Closes the window: its tile or row goes, the card shrinks or goes with the last one.
    void close(const WindowItem& item);
    // The views: the pointer entered or left the card's content, or one window's tile or row
    // (which also drives the window peek).
    void setMouseInside(bool inside);
    void setHoveredItem(const WindowItem& item, bool on);
    // One of the program's menus opened or closed: the card goes and none shows meanwhile.
    void menuBegan();
    void menuEnded();

    // The middle click's view of the card.
    std::optional<QRectF> shownFrame() const override;
    bool closeItemAt(QPointF point) override;
    void hideNow() override { hide(); }

    PreviewModel& model() { return model_; }
    const PreviewModel& model() const { return model_; }
    HoverCardSurface* surface() const { return surface_.get(); }
    const std::optional<QString>& currentID() const { return currentID_; }
    const std::optional<QString>& hoveredID() const { return hoveredID_; }
    const std::optional<WindowItem>& hoveredItem() const { return hoveredItem_; }
    bool mouseInsidePanel() const { return mouseInside_; }
    bool isMenuOpen() const { return menuOpen_; }
    bool hidePending() const { return hideWork_ != platform::TimerId::none; }

    // The windows a card of the entry lists, on the hovered display when the bars list only
    // their own display's entries.
    QList<WindowItem> windowsOf(const TaskbarApp& app) const;

private:
    void show(const TaskbarApp& app);
    // The entries changed: a label card of the hovered entry that now runs shows what it has.
    void entriesChanged();
    static QString noWindowsText();
    void showLabel(const TaskbarApp& app, const QString& detail);
    void showLabelNow(const TaskbarApp& app, const QString& detail);
    // The label card of the entry where the pointer is; false when no screen holds it.
    bool presentLabel(const TaskbarApp& app, const QString& detail);
    void scheduleHide();
    void closeGap();
    void present(const QRectF& frame);
    bool pointerOnCard() const;
    void cancel(platform::TimerId& work);
    platform::TimerId later(platform::Duration delay, std::function<void()> work);

    TaskbarModel& taskbar_;
    BarMiddleClick& middleClick_;
    SurfaceFactory factory_;
    std::unique_ptr<HoverCardSurface> surface_;
    PreviewModel model_;
    platform::TimerId showWork_ = platform::TimerId::none;
    platform::TimerId hideWork_ = platform::TimerId::none;
    platform::TimerId gapWork_ = platform::TimerId::none;
    std::optional<QString> currentID_;
    bool mouseInside_ = false;
    std::optional<QString> hoveredID_;
    std::optional<WindowItem> hoveredItem_;
    std::optional<quint32> hoveredDisplay_;
    bool menuOpen_ = false;
};
