#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

namespace x11_pointer_take {

// Records the whole `screen` of the X server `display` for editing, the pointer kept apart from
// the picture (moves, buttons and cursor pictures as the X server tells them), while `act`
// moves the pointer and clicks; the project package made under `folder`, or empty. With
// `clickZooms` the new project gets its zooms around the clicks, as the setting does.
QString record(const QByteArray& display, const QString& folder, QSize screen, const std::function<void()>& act,
               bool clickZooms = false);

} // namespace x11_pointer_take
