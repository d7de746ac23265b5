#pragma once

#include "core/taskbar_middle_click.h"
#include "platform/scheduler.h"
#include "taskbar/taskbar_app.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class QObject;
class TaskbarModel;

// Who hears which entry the pointer is over: the hover card.
class HoverListener {
public:
    HoverListener() = default;
    virtual ~HoverListener() = default;
    Q_DISABLE_COPY_MOVE(HoverListener)

    virtual void hoverBegan(const TaskbarApp& app) = 0;
    virtual void hoverEnded(const TaskbarApp& app) = 0;
    // The pointer is over no button (every such tick).
    virtual void closeIfMouseLeft() = 0;
    // The display of the bar under the pointer (every tick with a button under it).
    virtual void setHoveredDisplay(std::optional<quint32> display) = 0;
};

// Which taskbar entry the pointer is over, polled every 0.04 s on the platform's scheduler from
// the frames the bars' app buttons report and the entries each bar really shows (not those in
// its overflow menu). It tells its listener only when the hovered entry changes; the delays of
// the card are the card's. The bars and the pointer share Qt's space (origin at the primary
// screen's top left, y down); button frames are in their bar window's own coordinates. The poll
// starts with the first bar registered and runs from then on, also with no bars. Main thread.
class HoverTracker final {
public:
    static constexpr auto tickInterval = std::chrono::milliseconds(40);

    // What a bar is now: its frame, and whether it can be hovered (shown and not transparent).
    struct PanelState {
        QRectF frame;
        bool visible = false;
        double opacity = 1;
    };
    using PanelProbe = std::function<PanelState()>;

    explicit HoverTracker(TaskbarModel& model);
    ~HoverTracker();
    Q_DISABLE_COPY_MOVE(HoverTracker)

    // The program's own tracker over the shared model.
    static HoverTracker& shared();

    void setListener(HoverListener* listener) { listener_ = listener; }
    // The display of a bar by its key (the bar controller's); none when unknown.
    void setDisplayOf(std::function<std::optional<quint32>(const QString&)> displayOf)
    {
        displayOf_ = std::move(displayOf);
    }

    // The bars were built again: forgets the bars, the frames and the hovered entry, telling
    // nobody. The shown sets stay (each bar writes its own again).
    void reset();
    // Watches a bar under its key, and starts the poll when it has not started yet.
    void registerPanel(const QString& key, PanelProbe probe);
    // An app button's frame in its bar window's coordinates.
    void setFrame(const QRectF& frame, const QString& id, const QString& panelKey);
    // The entries a bar shows as buttons.
    void setShown(const QString& panelKey, const QSet<QString>& ids);
    // The bar's button frames, only those it shows when it told which.
    QHash<QString, QRectF> shownFrames(const QString& panelKey) const;
    const std::optional<QString>& current() const { return current_; }
    // The entry whose button is at `point` (Qt's space) now, whatever the poll last saw.
    std::optional<QString> entryAt(QPointF point) const;
    bool isPolling() const { return timer_ != platform::TimerId::none; }

private:
    void tick();
    // The entry under the pointer, with the bar's key.
    std::optional<std::pair<QString, QString>> hit(QPointF pointer) const;

    TaskbarModel& model_;
    HoverListener* listener_ = nullptr;
    std::function<std::optional<quint32>(const QString&)> displayOf_;
    std::map<QString, PanelProbe> panels_;
    QHash<QString, QHash<QString, QRectF>> frames_;
    QHash<QString, QSet<QString>> shown_;
    std::optional<QString> current_;
    platform::TimerId timer_ = platform::TimerId::none;
    // The scheduler the poll runs on (a new platform gets a poll of its own).
    platform::Scheduler* scheduler_ = nullptr;
};

// What a middle click needs of the hover card: whether it is up and where, the window row under
// the pointer, closing it, and hiding the card.
class MiddleClickCard {
public:
    MiddleClickCard() = default;
    virtual ~MiddleClickCard() = default;
    Q_DISABLE_COPY_MOVE(MiddleClickCard)

    // The card's frame in Qt's space while it is shown.
    virtual std::optional<QRectF> shownFrame() const = 0;
    // Closes the window whose tile or row is at `point` (Qt's space), else the one the card last
    // saw under the pointer, when there is one; whether there was.
    virtual bool closeItemAt(QPointF point) = 0;
    virtual void hideNow() = 0;
};

// Middle clicks on the bars and the hover card. The event tap asks `handles` on its own thread,
// which reads only the frames stored under the lock; `perform` then runs on the main thread: on
// the card it closes the window whose tile or row the press landed on, on a bar's button (the
// one under the press, which the poll may not have reached yet) it opens a new window of the
// application (or launches it when it is not running). Points and stored frames are in the
// screen space (y up from the primary screen's bottom left).
class BarMiddleClick final : public TaskbarMiddleClick {
public:
    BarMiddleClick(TaskbarModel& model, HoverTracker& tracker);

    // The program's own, over the shared model and tracker.
    static BarMiddleClick& shared();

    bool handles(QPointF point) override;
    void perform(QPointF point) override;

    void setCard(MiddleClickCard* card) { card_ = card; }
    // Writers replace the whole value, main thread.
    void setBarFrames(QList<QRectF> frames);
    void setPreviewFrame(std::optional<QRectF> frame);
    QList<QRectF> barFrames() const;
    std::optional<QRectF> previewFrame() const;

    // Qt's space (y down) and the screen space (y up) flipped about the primary screen, whose
    // height is given.
    static QRectF flipped(const QRectF& rect, double primaryHeight);
    static QPointF flipped(QPointF point, double primaryHeight);

private:
    TaskbarModel& model_;
    HoverTracker& tracker_;
    MiddleClickCard* card_ = nullptr;
    mutable std::mutex lock_; // guards what follows
    QList<QRectF> barFrames_;
    std::optional<QRectF> previewFrame_;
};
