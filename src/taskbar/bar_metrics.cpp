#include "taskbar/bar_metrics.h"

#include "settings/bar_prefs.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <iterator>

double BarMetrics::titledFixedPitch(double iconSize)
{
    return ((6 + iconSize) + 16) + gap;
}

double BarMetrics::smallestTitledPitch(double iconSize)
{
    return titledFixedPitch(iconSize) + smallestTitle;
}

double BarMetrics::iconPitch(double iconSize)
{
    return 2 * std::max(iconSize * 0.22, 4.0) + iconSize + gap;
}

namespace {

// A list of n entries fits a pitch when room >= n x pitch; an empty list fits any room.
bool fitsPitch(qsizetype count, double room, double pitch)
{
    return count == 0 || room >= double(count) * pitch;
}

// The application id of an entry (its id up to the first "#"), without a copy.
QStringView appIDOf(const TaskbarApp& app)
{
    const QStringView id(app.id);
    const qsizetype hash = id.indexOf(u'#');
    return hash < 0 ? id : id.left(hash);
}

struct FoldStep {
    QStringView appID;
    int windows = 0;
};

// The applications with two or more window entries, most windows first; equal counts keep
// the order of their first window in the bar.
QList<FoldStep> foldOrder(const QList<TaskbarApp>& apps)
{
    QList<FoldStep> order;
    QHash<QStringView, qsizetype> at;
    for (const TaskbarApp& app : apps) {
        if (!app.windowID)
            continue;
        const QStringView appID = appIDOf(app);
        const auto found = at.constFind(appID);
        if (found == at.cend()) {
            at.insert(appID, order.size());
            order.append(FoldStep{appID, 1});
        } else {
            ++order[*found].windows;
        }
    }
    order.removeIf([](const FoldStep& step) { return step.windows < 2; });
    std::stable_sort(order.begin(), order.end(),
                     [](const FoldStep& a, const FoldStep& b) { return a.windows > b.windows; });
    return order;
}

// The entries with the window entries of the first `count` applications of the fold order
// replaced by their group entry (from grouped: the first one of that application) at the
// place of their first window; their other window entries are left out.
QList<TaskbarApp> foldedList(const QList<TaskbarApp>& apps, const QList<TaskbarApp>& grouped,
                             const QList<FoldStep>& order, qsizetype count)
{
    if (count == 0)
        return apps;
    // Folded application -> its group entry's index in grouped (-1: none), and whether its
    // button is placed already.
    struct Fold {
        qsizetype group = -1;
        bool placed = false;
    };
    QHash<QStringView, Fold> folds;
    folds.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        folds.insert(order.at(i).appID, Fold());
    for (qsizetype i = 0; i < grouped.size(); ++i) {
        const auto fold = folds.find(appIDOf(grouped.at(i)));
        if (fold != folds.end() && fold->group < 0)
            fold->group = i;
    }
    QList<TaskbarApp> result;
    result.reserve(apps.size());
    for (const TaskbarApp& app : apps) {
        const auto fold = app.windowID ? folds.find(appIDOf(app)) : folds.end();
        if (fold == folds.end()) {
            result.append(app);
        } else if (!fold->placed) {
            fold->placed = true;
            result.append(fold->group < 0 ? app : grouped.at(fold->group));
        }
    }
    return result;
}

} // namespace

BarMetrics BarMetrics::fit(const QList<TaskbarApp>& apps, const QList<TaskbarApp>& grouped,
                           double room, double iconSize, bool showsTitles)
{
    const QList<FoldStep> order = foldOrder(apps);
    const bool titlesAllowed =
        showsTitles || std::any_of(apps.cbegin(), apps.cend(),
                                   [](const TaskbarApp& app) { return app.windowID.has_value(); });

    // Folding an application of n windows shortens the list by n - 1, so the lengths are known
    // without building the lists. Nothing folded first, then each application of the fold
    // order in turn (keeping the ones before it): how many are folded in the first list that
    // fits the pitch.
    const auto firstFitting = [&](double pitch) -> std::optional<qsizetype> {
        qsizetype length = apps.size();
        if (fitsPitch(length, room, pitch))
            return 0;
        for (qsizetype folded = 0; folded < order.size(); ++folded) {
            length -= order.at(folded).windows - 1;
            if (fitsPitch(length, room, pitch))
                return folded + 1;
        }
        return std::nullopt;
    };
    const auto listFolding = [&](qsizetype count) {
        return foldedList(apps, grouped, order, count);
    };

    BarMetrics result;
    if (titlesAllowed) {
        if (const std::optional<qsizetype> count = firstFitting(smallestTitledPitch(iconSize))) {
            result.shown = listFolding(*count);
            const double n = double(result.shown.size());
            result.labelWidth =
                result.shown.isEmpty()
                    ? largestTitle
                    : std::min(std::floor(room / n - titledFixedPitch(iconSize)), largestTitle);
            return result;
        }
    }
    const double pitch = iconPitch(iconSize);
    if (const std::optional<qsizetype> count = firstFitting(pitch)) {
        result.shown = listFolding(*count);
        return result;
    }
    QList<TaskbarApp> list = listFolding(order.size());
    // Room for at least one button, whatever the room (not a number, negative) or the icon size.
    const double buttons = std::trunc((room - overflowButtonWidth) / pitch);
    const qsizetype k = buttons >= 2 ? qsizetype(std::min(buttons, double(list.size()))) : 1;
    // The list is split, not copied twice: its tail moves to the overflow.
    if (list.size() > k) {
        result.overflow.reserve(list.size() - k);
        std::move(list.begin() + k, list.end(), std::back_inserter(result.overflow));
        list.resize(k);
    }
    result.shown = std::move(list);
    return result;
}

double BarMetrics::appsRoom(double screenWidth, double trayWidth, const BarPrefs& prefs)
{
    const double reserved = (prefs.showStartButton ? 42 : 0) + (prefs.showSearchButton ? 42 : 0) +
                            12 + (prefs.floating ? 52 : 24);
    const double room = screenWidth - trayWidth - reserved;
    constexpr double least = 120;
    return std::isnan(room) || room < least ? least : room;
}
