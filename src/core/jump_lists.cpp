#include "core/jump_lists.h"

#include <atomic>

namespace {

std::atomic<JumpListFetchTimes*>& installedFetchTimes()
{
    static std::atomic<JumpListFetchTimes*> installed{nullptr};
    return installed;
}

} // namespace

JumpListFetchTimes& JumpListFetchTimes::shared()
{
    static JumpListFetchTimes standIn;
    JumpListFetchTimes* installed = installedFetchTimes().load();
    return installed ? *installed : standIn;
}

void JumpListFetchTimes::install(JumpListFetchTimes* instance)
{
    installedFetchTimes().store(instance);
}
