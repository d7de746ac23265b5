#pragma once

#include <QSet>
#include <QtGlobal>

// The program's own windows as the window system numbers them (on X11 a Qt window's id is the
// X window's number, the one a recording target names). Main thread only.
namespace RecordingOwnWindow {

// The numbers of every top-level window of this process that exists in the window system; a
// window never shown has no number and is left out.
QSet<quint32> ids();

} // namespace RecordingOwnWindow
