#pragma once

#include <QThreadPool>

// The threads of the explorer's background work that the user does not wait on (clearing the
// archive extraction cache at launch, writing out an archive entry for the details pane's
// preview): below the priority of the user's own work, as many at a time as the machine has
// cores. The program waits for what still runs as its loop ends, before the platform goes.
namespace UtilityWork {

QThreadPool& pool();

} // namespace UtilityWork
