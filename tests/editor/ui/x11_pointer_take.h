#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

namespace x11_pointer_take {

// Records the whole `screen` of the X server `display` for editing, the pointer kept apart from
// the picture (moves, buttons and cursor pictures as the X server tells them), while `act`
// moves the pointer and clicks; the project package made under `folder`, or empty. With `keys`
// the keys pressed meanwhile are kept too, as the shell's event tap hands them to the key feed;
// with `camera`, the simulated camera is recorded beside it; with `clickZooms` the new project
// gets its zooms around the clicks, as the setting does.
struct Recorded {
    bool keys = false;
    bool camera = false;
    bool clickZooms = false;
};
QString record(const QByteArray& display, const QString& folder, QSize screen, const std::function<void()>& act,
               Recorded recorded = {});

} // namespace x11_pointer_take
