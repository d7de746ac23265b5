#include "core/system_words.h"

#include "platform/platform.h"
#include "platform/system_info.h"

namespace SystemWords {

bool onMac()
{
    return platform::Platform::current().systemInfo().isMac();
}

} // namespace SystemWords
