// Which programs and windows window memory visits, reading them into saved records, and
// pairing live windows with saved ones to put them back.
#include "platform/platform.h"
#include "platform/window_server.h"
#include "settings/prefs_store.h"
#include "windows/ax.h"
#include "windows/coords.h"
#include "windows/layout_store.h"
#include "windows/plist_numbers.h"
#include "windows/screen_setup.h"
#include "windows/window_focus.h"
#include "windows/window_layouts.h"

#include <QCoreApplication>
#include <QSet>
#include <QVariantMap>

#include <algorithm>

using platform::AXElement;

namespace {

// A window the window server lists but the program's own list lacks (another desktop's) counts
// only when it is larger than this, in points.
constexpr double otherDesktopMinWidth = 80;
// Both limits are strict: an entry exactly 80 points wide or exactly 60 high is still left out.
constexpr double otherDesktopMinHeight = 60;

// A window without a readable subrole is refused, whereas an unreadable minimised or full-screen
// flag counts as false and lets the window through. Both `capture` and `restore` see windows only
// after this test.
bool isRestorableWindow(const AXElement& window)
{
    const std::optional<QString> subrole = AX::attr<QString>(window, QStringLiteral("AXSubrole"));
    if (!subrole ||
        (*subrole != QLatin1String("AXStandardWindow") && *subrole != QLatin1String("AXDialog")))
        return false;
    return !AX::attr<bool>(window, QStringLiteral("AXMinimized")).value_or(false) &&
           !AX::attr<bool>(window, QStringLiteral("AXFullScreen")).value_or(false);
}

// The identifier of the display that holds most of the frame (the first one when none does).
QString displayUUIDFor(const QRectF& frame)
{
    // With no matching display the main display's identifier is used, so a saved record gets an
    // identifier from one of the two lookups.
    const std::optional<platform::Display> screen = Coords::screenForAX(frame);
    return screen ? ScreenSetup::identity(*screen)
                  : ScreenSetup::uuid(platform::Platform::current().displays().mainDisplayID());
}

// Empty when the window has no number or its desktop can't be found. `restore` takes empty as
// unknown and then leaves the window on its desktop.
std::optional<qint64> desktopOf(const AXElement& window)
{
    const std::optional<quint32> number = AX::windowNumber(window);
    if (!number)
        return std::nullopt;
    const std::optional<DesktopPosition> position = WindowFocus::desktop(*number);
    if (!position)
        return std::nullopt;
    return position->index;
}

// Exactly the same rectangle (QRectF's own comparison forgives small differences).
bool sameFrame(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// A live window as the pairing reads it, once.
struct LiveWindow {
    AXElement element;
    std::optional<QString> identifier;
    QString title;
    bool free = true;
};

// The first free live window for which `matches` holds; it is no longer free.
template <typename Matches>
std::optional<qsizetype> takeFirstFree(QList<LiveWindow>& live, Matches matches)
{
    // Claiming the window during the search keeps two saved records from getting the same live
    // one. With two live windows titled "Notes", the first record with that title gets index 0 and
    // the second gets index 1.
    for (qsizetype index = 0; index < live.size(); ++index) {
        if (live[index].free && matches(live[index])) {
            live[index].free = false;
            return index;
        }
    }
    return std::nullopt;
}

} // namespace

// A program without a bundle identifier is skipped, because saved records are matched to programs
// by that identifier alone. Several running copies with the same identifier are all visited.
QList<platform::RunningApplication> WindowLayouts::apps(const std::optional<QString>& app)
{
    const qint64 ownPid = QCoreApplication::applicationPid();
    const QStringList ignored = PrefsStore::shared().config().layouts.ignoredApps;
    QList<platform::RunningApplication> visited;
    for (const platform::RunningApplication& running :
         platform::Platform::current().workspace().runningApplications()) {
        if (running.activationPolicy != platform::ActivationPolicy::regular ||
            running.processId == ownPid || !running.bundleIdentifier)
            continue;
        const QString& identifier = *running.bundleIdentifier;
        // A program asked for by name is visited even when it is on the ignore list; the list
        // counts only when no name is given.
        if (app ? identifier != *app : ignored.contains(identifier))
            continue;
        visited.append(running);
    }
    return visited;
}

// The program's own list comes first and the window server's additions after it, and the final
// filter keeps that order. `capture` stores positions in this result, so changing the order here
// changes what a saved `order` means.
QList<AXElement> WindowLayouts::windows(const platform::RunningApplication& app)
{
    const qint64 pid = app.processId;
    QList<AXElement> found =
        AX::attr<QList<AXElement>>(AX::application(pid), QStringLiteral("AXWindows"))
            .value_or(QList<AXElement>{});
    // Numbers already listed are gathered first so that the window server's pass, which covers
    // every desktop, doesn't add the same window a second time.
    QSet<quint32> listed;
    for (const AXElement& window : std::as_const(found)) {
        if (const std::optional<quint32> number = AX::windowNumber(window))
            listed.insert(*number);
    }

    // Windows of other desktops, which the program's own list leaves out.
    AX::SearchBudget budget;
    for (const QVariantMap& entry :
         platform::Platform::current().windowServer().copyWindowInfo(false)) {
        // An entry whose owner or layer can't be read fails this test too, since an empty value
        // equals neither the process nor 0.
        if (PlistNumbers::integer(entry.value(QStringLiteral("kCGWindowOwnerPID"))) != pid ||
            PlistNumbers::real(entry.value(QStringLiteral("kCGWindowLayer"))) != 0.0)
            continue;
        const std::optional<quint32> number =
            PlistNumbers::unsigned32(entry.value(QStringLiteral("kCGWindowNumber")));
        if (!number || *number == 0 || listed.contains(*number))
            continue;
        const std::optional<QRectF> bounds = platform::WindowServer::rectFromDictionary(
            entry.value(QStringLiteral("kCGWindowBounds")));
        // Written as a negated "greater than" so that a size that is not a number is refused as
        // well.
        if (!bounds || !(bounds->width() > otherDesktopMinWidth) ||
            !(bounds->height() > otherDesktopMinHeight))
            continue;
        // All lookups of this call draw on the one `budget`, and an entry whose element isn't
        // found is left out.
        if (const std::optional<AXElement> window = AX::windowOnAnySpace(pid, *number, budget))
            found.append(*window);
    }

    QList<AXElement> restorable;
    std::copy_if(found.cbegin(), found.cend(), std::back_inserter(restorable), isRestorableWindow);
    return restorable;
}

QList<SavedWindow> WindowLayouts::capture(const std::optional<QString>& app)
{
    QList<SavedWindow> captured;
    for (const platform::RunningApplication& running : apps(app)) {
        const QList<AXElement> live = windows(running);
        // `order` is the index in the filtered live list, not in `captured`. If the second of
        // three windows has no readable frame, the records get orders 0 and 2.
        for (qsizetype order = 0; order < live.size(); ++order) {
            const AXElement& window = live.at(order);
            const std::optional<QRectF> frame = AX::frame(window);
            if (!frame)
                continue; // its place in the order still counts
            SavedWindow saved;
            saved.bundleID = running.bundleIdentifier.value_or(QString());
            saved.appName = running.name;
            saved.title = AX::attr<QString>(window, QStringLiteral("AXTitle")).value_or(QString());
            saved.axIdentifier = AX::attr<QString>(window, QStringLiteral("AXIdentifier"));
            saved.order = order;
            saved.frame = *frame;
            saved.displayUUID = displayUUIDFor(*frame);
            saved.desktop = desktopOf(window);
            captured.append(std::move(saved));
        }
    }
    return captured;
}

// Works program by program: pairs its saved records with its live windows, sets the frames that
// differ, and collects desktop changes for one hand-over at the end. The result adds frames set
// and desktop moves handed over, so a window needing both counts twice.
int WindowLayouts::restore(const QList<SavedWindow>& windows, const std::optional<QString>& app,
                           bool desktops)
{
    int moved = 0;
    QList<DesktopMove> desktopMoves;
    for (const platform::RunningApplication& running : apps(app)) {
        QList<const SavedWindow*> group;
        for (const SavedWindow& saved : windows) {
            if (saved.bundleID == running.bundleIdentifier)
                group.append(&saved);
        }
        // Programs with nothing saved are passed over before their windows are read, which spares
        // the accessibility calls.
        if (group.isEmpty())
            continue;

        QList<LiveWindow> live;
        // The class name is needed here because the parameter `windows` hides the method of the
        // same name.
        for (const AXElement& element : WindowLayouts::windows(running)) {
            live.append(
                {element, AX::attr<QString>(element, QStringLiteral("AXIdentifier")),
                 AX::attr<QString>(element, QStringLiteral("AXTitle")).value_or(QString())});
        }

        // By identifier, else by title, in saved order; the rest by their old place.
        QList<std::pair<const SavedWindow*, qsizetype>> pairs;
        // Records without a match wait until every other record has had its turn. With saved "A"
        // and "B" and live "B" and "C", "B" takes index 0 by title and "A" then gets index 1;
        // served at once, "A" would have taken the window belonging to "B".
        QList<const SavedWindow*> leftOver;
        for (const SavedWindow* saved : std::as_const(group)) {
            std::optional<qsizetype> partner;
            // Empty identifiers and titles are never compared, or unrelated windows that both lack
            // one would be paired.
            if (saved->axIdentifier && !saved->axIdentifier->isEmpty()) {
                partner = takeFirstFree(
                    live, [&](const LiveWindow& w) { return w.identifier == saved->axIdentifier; });
            }
            if (!partner && !saved->title.isEmpty()) {
                partner = takeFirstFree(
                    live, [&](const LiveWindow& w) { return w.title == saved->title; });
            }
            if (partner)
                pairs.append({saved, *partner});
            else
                leftOver.append(saved);
        }
        // The sort is stable, so records with the same `order` keep the sequence in which they
        // were passed in.
        std::stable_sort(
            leftOver.begin(), leftOver.end(),
            [](const SavedWindow* a, const SavedWindow* b) { return a->order < b->order; });
        for (const SavedWindow* saved : std::as_const(leftOver)) {
            const std::optional<qsizetype> partner =
                takeFirstFree(live, [](const LiveWindow&) { return true; });
            if (!partner)
                break; // no live window left for this one or the ones after it
            pairs.append({saved, *partner});
        }

        for (const auto& [saved, index] : std::as_const(pairs)) {
            const AXElement& element = live.at(index).element;
            // The frame is read again right before the change. A window already in place is
            // neither touched nor counted, while one whose frame can't be read is set anyway.
            const std::optional<QRectF> current = AX::frame(element);
            if (!current || !sameFrame(*current, saved->frame)) {
                AX::setFrame(element, saved->frame);
                ++moved;
            }
            if (!desktops || !saved->desktop)
                continue;
            // The move is a signed number of desktops from where the window is now: saved 3 and
            // now 1 gives 2, saved 0 and now 2 gives -2. An unknown current desktop gives no move.
            const std::optional<qint64> on = desktopOf(element);
            if (on && *on != *saved->desktop)
                desktopMoves.append(
                    {element, qint32(running.processId), int(*saved->desktop - *on)});
        }
    }
    // The count has to be taken before the list is moved into `carryBack`, after which its
    // contents can't be relied on.
    const int handedOver = int(desktopMoves.size());
    if (!desktopMoves.isEmpty())
        carryBack(std::move(desktopMoves));
    return moved + handedOver;
}
