#pragma once

#include "taskbar/taskbar_app.h"

#include <QString>

#include <optional>

// What the buttons' small marks show, before any drawing.
namespace BarChrome {

// The text of a notification badge; none for the dot form. A label that reads as a whole
// number (optional sign, then digits) or has two or more characters is shown as text, "99+"
// when it has four or more characters; an empty label or a single non-digit is a dot.
std::optional<QString> badgeText(const QString& label);

// The width of the running marker under an entry's button: 16 for the active entry, 6 for
// another running entry with windows; none when the entry has no running process or no window.
std::optional<double> markerWidth(const TaskbarApp& app);

} // namespace BarChrome
