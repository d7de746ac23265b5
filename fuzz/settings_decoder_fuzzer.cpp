// The settings decoder: any bytes give a loaded tree, a salvaged or lost broken one, or
// nothing to load, without harm; a loaded or salvaged tree encodes again.
#include "platform/test_run.h"
#include "settings/json_coding.h"
#include "settings/prefs_store.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // No journal and no echo of the decoder's log lines.
    platform::TestRun::markActive();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const PrefsStore::LoadResult result = PrefsStore::decode(bytes);
    if (result.kind == PrefsStore::LoadKind::loaded && !result.tree)
        __builtin_trap();
    if (result.tree && !encodeJson(*result.tree).isObject())
        __builtin_trap();
    return 0;
}
