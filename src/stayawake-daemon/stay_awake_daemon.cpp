#include "stayawake-daemon/stay_awake_daemon.h"

#include "platform/suite.h"

namespace StayAwakeDaemon {

QString label()
{
    return platform::Suite::stayAwakeIdentifier();
}

} // namespace StayAwakeDaemon
