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
// the order of their first window in the bar. Beside it, each entry's application's place in
// that order (-1: not a window, or an application of one window), so that the folded lists
// are built without looking the entries up again.
struct FoldPlan {
    QList<FoldStep> order;
    QList<qsizetype> rankOf;
};

FoldPlan foldPlan(const QList<TaskbarApp>& apps)
{
    QList<FoldStep> steps;
    QList<qsizetype> stepOf(apps.size(), -1);
    QHash<QStringView, qsizetype> at;
    qsizetype last = -1;
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const TaskbarApp& app = apps.at(i);
        if (!app.windowID)
            continue;
        const QStringView appID = appIDOf(app);
        // An application's windows mostly stand together: the one before is tried first.
        if (last < 0 || steps.at(last).appID != appID) {
            const auto found = at.constFind(appID);
            if (found == at.cend()) {
                last = steps.size();
                at.insert(appID, last);
                steps.append(FoldStep{appID, 0});
            } else {
                last = *found;
            }
        }
        ++steps[last].windows;
        stepOf[i] = last;
    }
    QList<qsizetype> byCount;
    for (qsizetype step = 0; step < steps.size(); ++step)
        if (steps.at(step).windows >= 2)
            byCount.append(step);
    std::stable_sort(byCount.begin(), byCount.end(), [&steps](qsizetype a, qsizetype b) {
        return steps.at(a).windows > steps.at(b).windows;
    });
    QList<qsizetype> rank(steps.size(), -1);
    FoldPlan plan;
    plan.order.reserve(byCount.size());
    for (qsizetype r = 0; r < byCount.size(); ++r) {
        rank[byCount.at(r)] = r;
        plan.order.append(steps.at(byCount.at(r)));
    }
    plan.rankOf = std::move(stepOf);
    for (qsizetype& entry : plan.rankOf)
        if (entry >= 0)
            entry = rank.at(entry);
    return plan;
}

// The entries with the window entries of the first `count` applications of the fold order
// replaced by their group entry (from grouped: the first one of that application) at the
// place of their first window; their other window entries are left out.
QList<TaskbarApp> foldedList(const QList<TaskbarApp>& apps, const QList<TaskbarApp>& grouped,
                             const FoldPlan& plan, qsizetype count)
{
    if (count == 0)
        return apps;
    // Each folded application's group entry's index in grouped (-1: none), and whether its
    // button is placed already.
    struct Fold {
        qsizetype group = -1;
        bool placed = false;
    };
    QList<Fold> folds(count);
    QHash<QStringView, qsizetype> rankOfApp;
    rankOfApp.reserve(count);
    for (qsizetype r = 0; r < count; ++r)
        rankOfApp.insert(plan.order.at(r).appID, r);
    for (qsizetype i = 0; i < grouped.size(); ++i) {
        const auto found = rankOfApp.constFind(appIDOf(grouped.at(i)));
        if (found != rankOfApp.cend() && folds.at(*found).group < 0)
            folds[*found].group = i;
    }
    QList<TaskbarApp> result;
    result.reserve(apps.size());
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const qsizetype r = plan.rankOf.at(i);
        if (r < 0 || r >= count) {
            result.append(apps.at(i));
        } else if (!folds.at(r).placed) {
            folds[r].placed = true;
            result.append(folds.at(r).group < 0 ? apps.at(i) : grouped.at(folds.at(r).group));
        }
    }
    return result;
}

} // namespace

BarMetrics BarMetrics::fit(const QList<TaskbarApp>& apps, const QList<TaskbarApp>& grouped,
                           double room, double iconSize, bool showsTitles)
{
    const FoldPlan plan = foldPlan(apps);
    const QList<FoldStep>& order = plan.order;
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
        return foldedList(apps, grouped, plan, count);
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
