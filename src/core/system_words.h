#pragma once

#include <QString>

// Texts that name the Mac's own things (the Mac, macOS, the Finder, System Settings) say them
// only on the Mac; elsewhere they say what this system has ("your computer", "the system's
// language", the suite's explorer). Any thread.
namespace SystemWords {

// Whether the texts may name the Mac's own things here: on the Mac, and where no platform is
// installed yet.
bool onMac();

// A text naming keys by the Mac's signs ("Bold (⌘B)", "⇧⌘S") as this keyboard names them: as
// it is on the Mac, elsewhere with the PC's key names ("Bold (Ctrl+B)", "Shift+Ctrl+S"), as
// Qt reads Command there as Ctrl.
QString keys(const QString& text);

} // namespace SystemWords
