/*
 * Turns the pointer's path during a button drag into a new order of entries, and sorts dropped
 * files into applications to pin and documents to open. beginDrag() takes a snapshot of the button
 * centres, and dragMoved(), slide() and dropPlace() all measure against it, so buttons drawn aside
 * do not disturb the result. The caller passes the place found by dropPlace() to finishDrag(), or
 * calls cancel() when there is none. finishDrag() changes the model first and then the stored
 * preferences, which hold pinned and running applications in separate lists.
 */
#include "taskbar/taskbar_drag.h"

#include "settings/prefs_store.h"
#include "taskbar/taskbar_model.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// Replaces the stored order as a whole, so callers must pass the complete list and not just the
// part that changed.
void storeRunningOrder(const QStringList& order)
{
    PrefsStore::shared().update([&order](AppPrefs& prefs) { prefs.taskbar.runningOrder = order; });
}

// Whether a dropped file is an application: a desktop entry (or an application bundle).
bool isApplicationFile(const QString& path)
{
    // The suffix is what follows the last dot, and the comparison is case-sensitive: "a.b.desktop"
    // is an application, "a.Desktop" counts as a document.
    const QString suffix = QFileInfo(path).suffix();
    return suffix == QLatin1String("desktop") || suffix == QLatin1String("app");
}

} // namespace

TaskbarDrag::TaskbarDrag(TaskbarModel& model) : QObject(&model), model_(model) {}

TaskbarDrag& TaskbarDrag::of(TaskbarModel& model)
{
    if (auto* existing = model.findChild<TaskbarDrag*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    // The constructor makes the model the parent, which owns the object and deletes it; the search
    // above finds it again on later calls.
    return *new TaskbarDrag(model);
}

void TaskbarDrag::setState(std::optional<State> state)
{
    state_ = std::move(state);
    emit changed();
}

void TaskbarDrag::beginDrag(const TaskbarApp& app, const QString& panel, double x,
                            const Frames& frames)
{
    const auto own = frames.constFind(app.id);
    if (own == frames.constEnd())
        return;
    State state;
    // The application's id, not the entry's: all its window entries travel together, and slide()
    // must leave each of them in place.
    state.appID = app.appID();
    state.isPinned = app.isPinned;
    state.panel = panel;
    state.fromMidX = own->center().x();
    state.width = own->width() + 2;
    state.x = x;
    // Buttons of the other group are recorded too; slide() and dropPlace() sort them out by the
    // pinned flag.
    for (auto frame = frames.constBegin(); frame != frames.constEnd(); ++frame)
        state.mids.insert(frame.key(), frame->center().x());
    setState(std::move(state));
}

QSet<QString> TaskbarDrag::passed(const State& state, double p) const
{
    QSet<QString> ids;
    for (auto mid = state.mids.constBegin(); mid != state.mids.constEnd(); ++mid) {
        const double m = mid.value();
        // With the start at 100 and centres at 150 and 200, a pointer at 180 has passed the first,
        // and one at exactly 150 has passed none. The dragged button's own centre equals the
        // start, so it never counts.
        if ((state.fromMidX < m && m < p) || (p < m && m < state.fromMidX))
            ids.insert(mid.key());
    }
    return ids;
}

void TaskbarDrag::dragMoved(double x)
{
    // Between two centres the stored x stays behind the pointer. That is harmless for slide(),
    // since both positions have passed the same buttons, and it spares listeners a signal for
    // every small movement.
    if (!state_ || passed(*state_, state_->x) == passed(*state_, x))
        return;
    State moved = *state_;
    moved.x = x;
    setState(std::move(moved));
}

void TaskbarDrag::cancel()
{
    if (state_)
        setState(std::nullopt);
}

double TaskbarDrag::slide(const TaskbarApp& app, const QString& panel) const
{
    if (!state_ || panel != state_->panel || app.isPinned != state_->isPinned ||
        app.appID() == state_->appID)
        return 0;
    const auto mid = state_->mids.constFind(app.id);
    if (mid == state_->mids.constEnd())
        return 0;
    const double m = *mid;
    // A button passed on the way right moves left into the space the dragged one leaves, and the
    // other way round. With a start at 100, a width of 42 and the pointer at 160, the button
    // centred at 150 is drawn at -42.
    if (state_->fromMidX < m && m < state_->x)
        return -state_->width;
    if (state_->x < m && m < state_->fromMidX)
        return state_->width;
    return 0;
}

std::optional<TaskbarDrag::Place> TaskbarDrag::dropPlace(const TaskbarApp& app, double x,
                                                         const Frames& liveFrames) const
{
    Frames frames;
    // Rectangles of no size at the recorded centres let the code below treat both sources alike:
    // their left edge and their centre are the same number.
    if (state_) {
        for (auto mid = state_->mids.constBegin(); mid != state_->mids.constEnd(); ++mid)
            frames.insert(mid.key(), QRectF(mid.value(), 0, 0, 0));
    } else {
        frames = liveFrames;
    }
    QList<std::pair<TaskbarApp, QRectF>> candidates;
    for (const TaskbarApp& entry : model_.apps()) {
        if (entry.isPinned != app.isPinned || entry.appID() == app.appID())
            continue;
        const auto frame = frames.constFind(entry.id);
        if (frame != frames.constEnd())
            candidates.append({entry, *frame});
    }
    if (candidates.isEmpty())
        return std::nullopt;
    // The search below needs the entries from left to right, which the model's order does not
    // promise. Equal left edges keep the model's order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.second.left() < b.second.left();
    });
    // The first centre strictly right of the release wins. With centres 100, 150 and 200, a
    // release at 160 lands before the third, one at 250 at the end of the group.
    for (const auto& [entry, frame] : candidates) {
        if (frame.center().x() > x)
            return Place{entry};
    }
    return Place{std::nullopt};
}

void TaskbarDrag::finishDrag(const TaskbarApp& app, const std::optional<TaskbarApp>& before)
{
    const QString appID = app.appID();
    QList<TaskbarApp> moved;
    QList<TaskbarApp> rest;
    for (const TaskbarApp& entry : model_.apps())
        (entry.appID() == appID ? moved : rest).append(entry);
    qsizetype at = -1;
    if (before) {
        const QString target = before->appID();
        const auto found = std::find_if(rest.begin(), rest.end(), [&target](const TaskbarApp& e) {
            return e.appID() == target;
        });
        if (found != rest.end())
            at = found - rest.begin();
    }
    // Reached without a target, or when the target is not among the remaining entries. The entry
    // goes behind the last one of its group: with A and B pinned and C running, a pinned entry
    // goes to index 2. If the group has no other entry, it goes to the end of the list.
    if (at < 0) {
        at = rest.size();
        for (qsizetype i = rest.size() - 1; i >= 0; --i) {
            if (rest.at(i).isPinned == app.isPinned) {
                at = i + 1;
                break;
            }
        }
    }
    for (qsizetype i = 0; i < moved.size(); ++i)
        rest.insert(at + i, moved.at(i));
    // The drag is cleared before the reorder and announced after it, so a listener of changed()
    // finds the new order and no slide left over from the old one.
    state_.reset();
    model_.reorder(rest);
    emit changed();

    if (before) {
        move(appID, *before);
    } else if (app.isPinned) {
        QStringList pinned = PrefsStore::shared().config().taskbar.pinnedApps;
        pinned.removeAll(appID);
        pinned.append(appID);
        PrefsStore::shared().update([&pinned](AppPrefs& prefs) { prefs.taskbar.pinnedApps = pinned; });
    } else {
        QStringList order = runningOrder(model_.apps());
        order.removeAll(appID);
        order.append(appID);
        storeRunningOrder(order);
    }
}

void TaskbarDrag::move(const QString& appID, const TaskbarApp& target)
{
    const QString targetID = target.appID();
    if (appID == targetID)
        return;
    // The stored pin list decides which group the moved application is in, because only its id is
    // known here.
    if (PrefsStore::shared().config().taskbar.pinnedApps.contains(appID) != target.isPinned)
        return;
    if (target.isPinned) {
        model_.movePin(appID, targetID);
        return;
    }
    QStringList order = runningOrder(model_.apps());
    // Removing comes before the lookup, or the index could be one too high: moving A before C in
    // A, B, C leaves B, C, finds C at 1 and gives B, A, C. A target that is not listed puts the
    // application at the end.
    order.removeAll(appID);
    const qsizetype at = order.indexOf(targetID);
    if (at >= 0)
        order.insert(at, appID);
    else
        order.append(appID);
    storeRunningOrder(order);
}

QStringList TaskbarDrag::runningOrder(const QList<TaskbarApp>& apps)
{
    QStringList order;
    for (const TaskbarApp& app : apps) {
        if (!app.isPinned && !order.contains(app.appID()))
            order.append(app.appID());
    }
    return order;
}

bool TaskbarDrag::handleFileDrop(const QList<QUrl>& urls, const std::optional<TaskbarApp>& target)
{
    QStringList files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url.toLocalFile());
    }
    if (files.isEmpty())
        return false;
    QStringList documents;
    const std::optional<QString> before =
        target ? std::optional<QString>(target->appID()) : std::nullopt;
    for (const QString& file : std::as_const(files)) {
        // completeBaseName() drops only the last suffix, so "org.example.App.desktop" gives
        // "org.example.App" and keeps the dots of the identifier.
        if (isApplicationFile(file))
            model_.pin(QFileInfo(file).completeBaseName(), before);
        else
            documents.append(file);
    }
    // Documents dropped on the bar itself have no application to open them and are passed over,
    // yet the drop still counts as accepted.
    if (target && !documents.isEmpty())
        model_.open(documents, *target);
    return true;
}
