#pragma once

#include "taskbar/taskbar_app.h"

#include <QList>

#include <optional>

struct BarPrefs;

// How one bar shows its entries in the width its app area has: whether the buttons carry
// titles and how wide the title column is, which applications' window buttons fold into one
// button, and, when even icons do not fit, which entries go to the overflow menu.
//
// Buttons are measured by their pitch: the button's width plus the 2-point gap after it.
struct BarMetrics {
    // The entries that get a button, in bar order.
    QList<TaskbarApp> shown;
    // The entries of the overflow menu, in bar order; empty unless even folded icons do not fit.
    QList<TaskbarApp> overflow;
    // The width of every button's title column; none for icon-only buttons.
    std::optional<double> labelWidth;

    static constexpr double gap = 2;
    static constexpr double smallestTitle = 56;
    static constexpr double largestTitle = 150;
    static constexpr double overflowButtonWidth = 32;

    // The pitch of a titled button without its title column: iconSize + 24.
    static double titledFixedPitch(double iconSize);
    // A titled button with the narrowest title column: iconSize + 80.
    static double smallestTitledPitch(double iconSize);
    // An icon-only button: side paddings of iconSize x 0.22 (at least 4) around the icon.
    static double iconPitch(double iconSize);

    // apps: the bar's entries in bar order; grouped: the same with each application's window
    // entries folded into its group entry. Tries, in this order: all titled; titled with the
    // busiest applications folded one by one; all icons; icons with folding; and last, every
    // multi-window application folded and what still does not fit moved to the overflow.
    // Titles are tried when showsTitles is on or any entry is a window entry.
    static BarMetrics fit(const QList<TaskbarApp>& apps, const QList<TaskbarApp>& grouped,
                          double room, double iconSize, bool showsTitles);

    // The width the app area may use on a screen of that width beside a tray of trayWidth:
    // 42 for each of the start and search buttons shown, plus 12, plus 52 floating or 24 full
    // width kept free; never below 120 (also when the width is not a number).
    static double appsRoom(double screenWidth, double trayWidth, const BarPrefs& prefs);
};
