/*
 * Puts recorders and a window mover in the places where the snapping code looks for its panels,
 * its fill suggestions and its mover, so tests can drive it without real panels. Each recorder
 * installs itself when made and uninstalls itself when destroyed, so a test declares them as
 * members or locals that outlive the code using them. Requests arrive as short lines of text that
 * tests compare, while the pick actions are kept for a test to call as a user's click would. The
 * fixture resets the process-wide settings around every test.
 */
#pragma once

#include "platform/displays.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "windows/fill_suggest.h"
#include "windows/mover_test_support.h"
#include "windows/snap_panels.h"
#include "windows/window_mover.h"

#include <QStringList>

namespace snap_testing {

// Whole numbers print without decimals, so a frame reads "490,210 420x200".
inline QString describe(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline platform::Display makeDisplay(QRectF frame, QRectF visible, quint32 number)
{
    platform::Display made;
    made.frame = frame;
    made.visibleFrame = visible;
    made.number = number;
    return made;
}

// Panels that only say what they were asked to show, and keep the last pick actions.
class PanelLog final : public SnapPanels {
public:
    PanelLog() { install(this); }
    // Uninstalls whatever is installed, so two logs must not overlap: the first to go would take
    // the other's place away as well.
    ~PanelLog() override { install(nullptr); }

    void showPreview(const QRectF& frame) override { calls << "preview " + describe(frame); }
    void hidePreview() override { calls << QStringLiteral("preview hidden"); }
    void presentFillSuggestions(const QRectF& frame, const QList<WindowItem>& items,
                                PickWindow pick) override
    {
        QStringList titles;
        for (const WindowItem& item : items)
            titles << item.title;
        calls << "fill " + describe(frame) + " [" + titles.join(QStringLiteral(", ")) + "]";
        // Kept beside the text so that a test can pick one of the offered items through
        // `pickWindow`.
        fillItems = items;
        pickWindow = std::move(pick);
    }
    void dismissFillSuggestions() override { calls << QStringLiteral("fill dismissed"); }
    void presentLayoutPicker(const QRectF& frame, PickZone pick) override
    {
        calls << "picker " + describe(frame);
        // Stays set after the picker is dismissed; only the next picker replaces it.
        pickZone = std::move(pick);
    }
    void dismissLayoutPicker() override { calls << QStringLiteral("picker dismissed"); }
    void showButtonCover(const QRectF& frame, std::function<void()> pressed) override
    {
        calls << "cover " + describe(frame);
        coverPressed = std::move(pressed);
    }
    void hideButtonCover() override { calls << QStringLiteral("cover hidden"); }
    void showLayoutsPopover(const QRectF& frame, PickZone pick) override
    {
        calls << "popover " + describe(frame);
        popoverPick = std::move(pick);
    }
    void hideLayoutsPopover() override { calls << QStringLiteral("popover hidden"); }

    // Returns the lines since the last call and empties the log, so each check covers one step.
    QStringList take()
    {
        QStringList taken = calls;
        calls.clear();
        return taken;
    }

    // One list for all kinds of panel, so the order between them can be checked too.
    QStringList calls;
    QList<WindowItem> fillItems;
    PickWindow pickWindow;
    PickZone pickZone;
    std::function<void()> coverPressed;
    PickZone popoverPick;
};

// Offers recorded as "<zone> on <display> without <number or 0>".
class OfferLog final : public FillSuggest {
public:
    OfferLog() { install(this); }
    ~OfferLog() override { install(nullptr); }
    void offer(LayoutZone region, const platform::Display& screen,
               std::optional<quint32> excluding) override
    {
        // The display must have a number, as it is dereferenced here. Without a window to leave
        // out the line ends in 0, as in "rightHalf on 1 without 0".
        offers.append(
            LayoutZones::rawValue(region) +
            QStringLiteral(" on %1 without %2").arg(*screen.number).arg(excluding.value_or(0)));
    }
    QStringList offers;
};

// The simulated desktop with programs and windows to snap, fresh settings and a window mover of
// the test's own (with its restore frames).
class SnapTest : public testing_support::SimDesktopTest {
protected:
    // The settings store belongs to the process, so defaults are set before the test as well as
    // after it.
    SnapTest()
    {
        moverPrefs().setConfig(AppPrefs());
        WindowMover::install(&mover);
    }
    ~SnapTest() override
    {
        // Must happen here, before the member `mover` is destroyed, or the installed pointer would
        // dangle.
        WindowMover::install(nullptr);
        moverPrefs().setConfig(AppPrefs());
    }

    platform::SimWindows& windows() { return desktop().windows(); }
    platform::Display primary() { return *platform().displays().mainScreen(); }
    template <class Change> void prefs(Change&& change) { moverPrefs().update(change); }

    void addProgram(qint64 pid, const QString& name)
    {
        platform::SimApplication application;
        application.pid = pid;
        application.name = name;
        windows().addApplication(application);
    }
    // A window in front, focused.
    quint32 open(qint64 pid, QRectF frame, const QString& title = QString())
    {
        platform::SimWindow window;
        window.pid = pid;
        window.frame = frame;
        window.title = title;
        return windows().addWindow(window);
    }
    // Reads the frame as it is now; the window must exist, since the lookup is dereferenced.
    QRectF frameOf(quint32 number) { return windows().window(number)->frame; }
    static platform::AXElement element(qint64 pid, quint32 number)
    {
        return {pid, platform::SimWindows::windowHandle(number), 0};
    }
    // Has to match the form of the mover's own restore keys, pid first: "61-5".
    static QString keyOf(qint64 pid, quint32 number)
    {
        return QStringLiteral("%1-%2").arg(pid).arg(number);
    }
    // Runs the tasks handed to the main thread.
    void runDue() { advance(platform::Duration::zero()); }

    // The installed mover, so frames stored by the code under test appear in its `restoreFrames`.
    WindowMover mover;
};

} // namespace snap_testing
