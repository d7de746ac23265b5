#include "taskbar/hover_tracking.h"

#include "platform/displays.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "settings/prefs_store.h"
#include "taskbar/taskbar_model.h"
#include "windows/coords.h"

#include <algorithm>

HoverTracker::HoverTracker(TaskbarModel& model) : model_(model) {}

HoverTracker::~HoverTracker()
{
    if (timer_ != platform::TimerId::none && platform::Platform::isInstalled() &&
        &platform::Platform::current().scheduler() == scheduler_)
        scheduler_->cancel(timer_);
}

HoverTracker& HoverTracker::shared()
{
    static HoverTracker tracker(TaskbarModel::shared());
    return tracker;
}

void HoverTracker::reset()
{
    panels_.clear();
    frames_.clear();
    current_.reset();
}

void HoverTracker::registerPanel(const QString& key, PanelProbe probe)
{
    panels_[key] = std::move(probe);
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    if (timer_ == platform::TimerId::none || scheduler_ != &scheduler) {
        scheduler_ = &scheduler;
        timer_ = scheduler.every(tickInterval, [this] { tick(); });
    }
}

void HoverTracker::setFrame(const QRectF& frame, const QString& id, const QString& panelKey)
{
    frames_[panelKey].insert(id, frame);
}

void HoverTracker::setShown(const QString& panelKey, const QSet<QString>& ids)
{
    shown_.insert(panelKey, ids);
}

QHash<QString, QRectF> HoverTracker::shownFrames(const QString& panelKey) const
{
    const QHash<QString, QRectF> frames = frames_.value(panelKey);
    const auto shown = shown_.constFind(panelKey);
    if (shown == shown_.cend())
        return frames;
    QHash<QString, QRectF> kept;
    for (auto each = frames.cbegin(); each != frames.cend(); ++each)
        if (shown->contains(each.key()))
            kept.insert(each.key(), each.value());
    return kept;
}

std::optional<std::pair<QString, QString>> HoverTracker::hit(QPointF pointer) const
{
    const PanelState* found = nullptr;
    QString key;
    PanelState state;
    for (const auto& [panelKey, probe] : panels_) {
        state = probe ? probe() : PanelState{};
        if (state.visible && state.opacity > 0 && state.frame.contains(pointer)) {
            found = &state;
            key = panelKey;
            break;
        }
    }
    if (!found)
        return std::nullopt;
    // Only this bar counts in this tick, even when none of its buttons is under the pointer.
    const std::optional<quint32> display = displayOf_ ? displayOf_(key) : std::nullopt;
    const bool restricts = display && PrefsStore::shared().config().taskbar.onlyThisDisplayApps &&
                           platform::Platform::current().displays().screens().size() >= 2;
    const auto frames = frames_.constFind(key);
    if (frames == frames_.cend())
        return std::nullopt;
    const QPointF local = pointer - found->frame.topLeft();
    const auto shown = shown_.constFind(key);
    for (auto each = frames->cbegin(); each != frames->cend(); ++each) {
        if (!each.value().contains(local))
            continue;
        if (shown != shown_.cend() && !shown->contains(each.key()))
            continue;
        if (restricts) {
            const std::optional<TaskbarApp> app = model_.entry(each.key());
            if (app && !app->belongs(*display, key == QLatin1String("0")))
                continue;
        }
        return std::pair{key, each.key()};
    }
    return std::pair{key, QString()};
}

std::optional<QString> HoverTracker::entryAt(QPointF point) const
{
    const std::optional<std::pair<QString, QString>> found = hit(point);
    if (!found || found->second.isEmpty())
        return std::nullopt;
    return found->second;
}

void HoverTracker::tick()
{
    const QPointF pointer = platform::Platform::current().pointer().location();
    const std::optional<std::pair<QString, QString>> found = hit(pointer);
    if (found && !found->second.isEmpty()) {
        if (listener_)
            listener_->setHoveredDisplay(displayOf_ ? displayOf_(found->first) : std::nullopt);
        if (current_ == found->second)
            return;
        const std::optional<QString> previous = std::exchange(current_, found->second);
        if (!listener_)
            return;
        if (previous)
            if (const std::optional<TaskbarApp> old = model_.entry(*previous))
                listener_->hoverEnded(*old);
        if (const std::optional<TaskbarApp> now = model_.entry(*current_))
            listener_->hoverBegan(*now);
        return;
    }
    if (listener_)
        listener_->closeIfMouseLeft();
    if (const std::optional<QString> previous = std::exchange(current_, std::nullopt))
        if (listener_)
            if (const std::optional<TaskbarApp> old = model_.entry(*previous))
                listener_->hoverEnded(*old);
}

BarMiddleClick::BarMiddleClick(TaskbarModel& model, HoverTracker& tracker)
    : model_(model), tracker_(tracker)
{
}

BarMiddleClick& BarMiddleClick::shared()
{
    static BarMiddleClick middleClick(TaskbarModel::shared(), HoverTracker::shared());
    return middleClick;
}

bool BarMiddleClick::handles(QPointF point)
{
    std::lock_guard guard(lock_);
    for (const QRectF& frame : std::as_const(barFrames_))
        if (frame.contains(point))
            return true;
    return previewFrame_ && previewFrame_->contains(point);
}

void BarMiddleClick::perform(QPointF point)
{
    const QPointF inQt = flipped(point, Coords::primaryHeight());
    // The card may have gone since the tap's thread asked: its frame is read again.
    if (card_) {
        if (const std::optional<QRectF> card = card_->shownFrame()) {
            if (card->contains(inQt)) {
                card_->closeItemAt(inQt);
                return;
            }
        }
    }
    // A busy main thread may run this before the poll has seen the pointer on the button.
    const std::optional<QString> pressed = tracker_.entryAt(inQt);
    if (!pressed)
        return;
    const std::optional<TaskbarApp> app = model_.entry(*pressed);
    if (!app)
        return;
    if (card_)
        card_->hideNow();
    if (app->running)
        model_.newWindow(*app);
    else
        model_.launch(*app);
}

void BarMiddleClick::setBarFrames(QList<QRectF> frames)
{
    std::lock_guard guard(lock_);
    barFrames_ = std::move(frames);
}

void BarMiddleClick::setPreviewFrame(std::optional<QRectF> frame)
{
    std::lock_guard guard(lock_);
    previewFrame_ = frame;
}

QList<QRectF> BarMiddleClick::barFrames() const
{
    std::lock_guard guard(lock_);
    return barFrames_;
}

std::optional<QRectF> BarMiddleClick::previewFrame() const
{
    std::lock_guard guard(lock_);
    return previewFrame_;
}

QRectF BarMiddleClick::flipped(const QRectF& rect, double primaryHeight)
{
    return {rect.x(), primaryHeight - (rect.y() + rect.height()), rect.width(), rect.height()};
}

QPointF BarMiddleClick::flipped(QPointF point, double primaryHeight)
{
    return {point.x(), primaryHeight - point.y()};
}
