#include "taskbar/bar_metrics.h"

#include "settings/bar_prefs.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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

// Eight bytes at `at`, as they lie in memory.
std::uint64_t word(const char* at)
{
    std::uint64_t value;
    std::memcpy(&value, at, 8);
    return value;
}

// The application id of an entry (its id up to the first "#"), without a copy. Ids are short:
// an inline walk beats a call into the library's search. It looks at four characters at a time:
// a character of the word XOR "####" is 0 where the character is a "#", and the lowest such
// character is the lowest whose top bit survives (w - 1) & ~w.
QStringView appIDOf(const TaskbarApp& app)
{
    const QChar* const begin = app.id.constData();
    const qsizetype size = app.id.size();
    qsizetype hash = 0;
    if constexpr (std::endian::native == std::endian::little) {
        const char* const bytes = reinterpret_cast<const char*>(begin);
        for (; hash + 4 <= size; hash += 4) {
            const std::uint64_t w = word(bytes + hash * 2) ^ 0x0023002300230023ULL;
            const std::uint64_t found = (w - 0x0001000100010001ULL) & ~w & 0x8000800080008000ULL;
            if (found)
                return QStringView(begin, hash + std::countr_zero(found) / 16);
        }
    }
    while (hash < size && begin[hash] != u'#')
        ++hash;
    return QStringView(begin, hash);
}

// Whether `n` characters at `a` and `b` are the same, eight bytes at a time, last ones first:
// the ids of two applications mostly differ at their end. Ids are short: inline loads beat a
// call into the library's comparison.
bool sameChars(const QChar* a, const QChar* b, qsizetype n)
{
    const char* x = reinterpret_cast<const char*>(a);
    const char* y = reinterpret_cast<const char*>(b);
    std::size_t bytes = std::size_t(n) * sizeof(QChar);
    while (bytes >= 8) {
        if (word(x + bytes - 8) != word(y + bytes - 8))
            return false;
        bytes -= 8;
    }
    while (bytes >= 2) {
        std::uint16_t u;
        std::uint16_t v;
        std::memcpy(&u, x + bytes - 2, 2);
        std::memcpy(&v, y + bytes - 2, 2);
        if (u != v)
            return false;
        bytes -= 2;
    }
    return true;
}

// Whether two application ids are the same.
bool sameApp(QStringView a, QStringView b)
{
    return a.size() == b.size() && (a.data() == b.data() || sameChars(a.data(), b.data(), a.size()));
}

// Whether the entry's id belongs to the application `appID`: it is that id, or that id and a
// "#" and more. Settled by one comparison of memory, with no search for the "#".
bool ofApp(const TaskbarApp& app, QStringView appID)
{
    const qsizetype n = appID.size();
    const qsizetype size = app.id.size();
    if (size < n || (size > n && app.id.at(n) != u'#'))
        return false;
    return sameApp(QStringView(app.id.constData(), n), appID);
}

struct FoldStep {
    QStringView appID;
    int windows = 0;
    // Where grouped has the application's group entry, the place of its first window.
    qsizetype groupAt = -1;
    // Its place in the fold order; -1 for an application of one window.
    qsizetype rank = -1;
};

// The fitting's working lists, kept on the stack for bars of ordinary length.
template <typename T>
using Scratch = QVarLengthArray<T, 64>;

// The applications with two or more window entries, most windows first; equal counts keep
// the order of their first window in the bar. Beside it, every application with window entries
// (with its place in that order) and each entry's application among them (-1: not a window), so
// that the folded lists are built without looking the entries up again.
struct FoldPlan {
    Scratch<FoldStep> order;
    Scratch<FoldStep> apps;
    Scratch<qsizetype> appOf;
    // How many applications have window entries (one window or more).
    qsizetype windowApps = 0;

    // The place in the fold order of entry i's application; -1 for an entry that is not a
    // window or an application of one window.
    qsizetype rankOf(qsizetype i) const
    {
        const qsizetype app = appOf[i];
        return app < 0 ? -1 : apps[app].rank;
    }
};

// The applications are told apart by a walk over the ones seen so far while they are few,
// then through a table.
constexpr qsizetype walkedApps = 16;

FoldPlan foldPlan(const QList<TaskbarApp>& apps)
{
    FoldPlan plan;
    Scratch<FoldStep>& steps = plan.apps;
    plan.appOf.reserve(apps.size());
    QHash<QStringView, qsizetype> at;
    const auto stepOf = [&](QStringView appID) -> qsizetype {
        if (steps.size() <= walkedApps) {
            for (qsizetype step = 0; step < steps.size(); ++step)
                if (sameApp(steps[step].appID, appID))
                    return step;
            return -1;
        }
        if (at.isEmpty()) {
            at.reserve(steps.size() * 2);
            for (qsizetype step = 0; step < steps.size(); ++step)
                at.insert(steps[step].appID, step);
        }
        return at.value(appID, -1);
    };
    // The entries grouped lists before the current one: each entry that is not a window, and
    // one group per application, at its first window.
    qsizetype groupedBefore = 0;
    qsizetype last = -1;
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const TaskbarApp& app = apps.at(i);
        if (!app.windowID) {
            ++groupedBefore;
            plan.appOf.append(-1);
            continue;
        }
        // An application's windows mostly stand together: the one before is tried first,
        // without looking for the end of this entry's application id.
        if (last < 0 || !ofApp(app, steps[last].appID)) {
            const QStringView appID = appIDOf(app);
            last = stepOf(appID);
            if (last < 0) {
                last = steps.size();
                steps.append(FoldStep{appID, 0, groupedBefore++});
                if (!at.isEmpty())
                    at.insert(appID, last);
            }
        }
        ++steps[last].windows;
        plan.appOf.append(last);
    }
    Scratch<qsizetype> byCount;
    for (qsizetype step = 0; step < steps.size(); ++step)
        if (steps[step].windows >= 2)
            byCount.append(step);
    // A stable insertion sort: the applications are few, and it needs no buffer.
    for (qsizetype i = 1; i < byCount.size(); ++i) {
        const qsizetype moving = byCount[i];
        qsizetype j = i;
        for (; j > 0 && steps[byCount[j - 1]].windows < steps[moving].windows; --j)
            byCount[j] = byCount[j - 1];
        byCount[j] = moving;
    }
    plan.windowApps = steps.size();
    plan.order.reserve(byCount.size());
    for (qsizetype r = 0; r < byCount.size(); ++r) {
        steps[byCount[r]].rank = r;
        plan.order.append(steps[byCount[r]]);
    }
    return plan;
}

// The entries with the window entries of the first `count` applications of the fold order
// replaced by their group entry (from grouped, the list groupedTaskbarApps makes of the entries:
// the one at the place of their first window) at the place of their first window; their other
// window entries are left out.
QList<TaskbarApp> foldedList(const QList<TaskbarApp>& apps, const QList<TaskbarApp>& grouped,
                             const FoldPlan& plan, qsizetype count, qsizetype length)
{
    if (count == 0)
        return apps;
    // Every application with windows folded: that is the grouped list itself, shared rather
    // than copied entry by entry, when it has the length and the groups where they go.
    if (count == plan.windowApps && grouped.size() == length &&
        std::all_of(plan.order.cbegin(), plan.order.cbegin() + count, [&](const FoldStep& step) {
            return step.groupAt < grouped.size() && !grouped.at(step.groupAt).windowID &&
                   ofApp(grouped.at(step.groupAt), step.appID);
        }))
        return grouped;
    // Whether each folded application's button is placed already.
    Scratch<bool> placed(count, false);
    QList<TaskbarApp> result;
    result.reserve(length);
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const qsizetype r = plan.rankOf(i);
        if (r < 0 || r >= count) {
            result.append(apps.at(i));
        } else if (!placed[r]) {
            placed[r] = true;
            const FoldStep& step = plan.order[r];
            const bool hasGroup = step.groupAt < grouped.size() &&
                                  !grouped.at(step.groupAt).windowID &&
                                  ofApp(grouped.at(step.groupAt), step.appID);
            result.append(hasGroup ? grouped.at(step.groupAt) : apps.at(i));
        }
    }
    return result;
}

} // namespace

BarMetrics BarMetrics::fit(const QList<TaskbarApp>& apps, const QList<TaskbarApp>& grouped,
                           double room, double iconSize, bool showsTitles)
{
    const FoldPlan plan = foldPlan(apps);
    const auto& order = plan.order;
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
        qsizetype length = apps.size();
        for (qsizetype folded = 0; folded < count; ++folded)
            length -= order.at(folded).windows - 1;
        return foldedList(apps, grouped, plan, count, length);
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
