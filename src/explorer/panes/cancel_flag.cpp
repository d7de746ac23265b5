#include "explorer/panes/cancel_flag.h"

void CancelFlag::cancel()
{
    std::lock_guard guard(lock_);
    value_ = true;
}

bool CancelFlag::isCancelled() const
{
    std::lock_guard guard(lock_);
    return value_;
}
