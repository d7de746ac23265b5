/*
 * Wraps a stop source; a request, once made, cannot be withdrawn.
 */
#include "explorer/panes/cancel_flag.h"

void CancelFlag::cancel()
{
    source_.request_stop();
}

bool CancelFlag::isCancelled() const
{
    return source_.stop_requested();
}
