#pragma once

#include <QString>

#include <memory>

class QMessageBox;

namespace platform {
class Bundle;
}

// The program's message boxes: how wide they open, and the About box. Main thread only.
namespace Alerts {

// The widest a box lets a line of its text run before it wraps.
constexpr int maximumTextWidth = 440;
// What the window manager's title bar takes besides the title: the window's icon and buttons.
constexpr int titleBarAllowance = 120;

// Opens `box` as wide as its texts need, up to maximumTextWidth, so that a short question stays
// on one line instead of wrapping at its buttons' width; and wide enough for the window
// manager to show the whole title. Applied each time the box is shown.
void fitToText(QMessageBox& box);
// Fits every message box of the program, shown now or later, as fitToText does. Once is
// enough; later calls do nothing.
void fitEveryBox();

// The About box of the program `bundle` describes, titled `title`: its icon, its name, and
// its version with the build number.
std::unique_ptr<QMessageBox> makeAbout(const QString& title, const platform::Bundle& bundle);
// Brings the program to the front and shows its About box; one at a time.
void showAbout(const QString& title);

} // namespace Alerts
