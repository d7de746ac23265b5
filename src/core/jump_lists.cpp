#include "core/jump_lists.h"

JumpLists& JumpLists::shared()
{
    static JumpLists instance;
    return instance;
}

void JumpLists::forgetFetchTimes()
{
    std::lock_guard guard(lock);
    fetchedAt = {};
}
