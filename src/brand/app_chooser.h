#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The identifiers of the running applications a user sees in the taskbar (regular ones; the
// shell and other background programs are left out), sorted by their names as the desktop
// writes them, an application without an installed entry by its identifier. Two instances of
// one application are listed twice. Pages that keep lists of applications offer these.
QStringList runningAppIDs();

// What asks the user for an application: its identifier, or nothing when they cancelled or
// chose something that is no application. On this system an application is a desktop entry,
// chosen in the folders that hold them. Tests put their own chooser in place; an empty
// function brings the dialog back.
namespace AppChooser {
using Chooser = std::function<std::optional<QString>(QWidget* parent)>;
std::optional<QString> pick(QWidget* parent);
void setChooser(Chooser chooser);
} // namespace AppChooser
