#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

namespace x11_pointer_take {

// Records the whole `screen` of the X server `display` for editing, the pointer kept apart from
// the picture (moves, buttons and cursor pictures as the X server tells them), while `act`
// moves the pointer and clicks; with `camera`, the simulated camera is recorded beside it. The
// project package made under `folder`, or empty.
QString record(const QByteArray& display, const QString& folder, QSize screen, const std::function<void()>& act,
               bool camera = false);

} // namespace x11_pointer_take
