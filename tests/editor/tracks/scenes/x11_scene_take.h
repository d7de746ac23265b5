#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace x11_scene_take {

// Records the whole `screen` of the X server `display` for editing, with the simulated camera
// beside it, for `seconds`; the project package made under `folder`, or empty.
QString record(const QByteArray& display, const QString& folder, QSize screen, double seconds);

} // namespace x11_scene_take
