#pragma once

#include <QString>

// The stay-awake daemon of TavelinStayAwake.
namespace StayAwakeDaemon {

// The daemon's label: the suite prefix + ".stayawake".
QString label();

} // namespace StayAwakeDaemon
