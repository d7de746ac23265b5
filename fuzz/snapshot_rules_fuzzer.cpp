// The explorer's snapshot rules: any bytes are read or refused without harm, and rules read
// are written back and read again as themselves.
#include "explorer/tools/snapshot_config.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<QList<SnapshotConfig>> rules = SnapshotConfig::decode(fuzz_input::bytes(data, size));
    if (rules)
        fuzz_input::expect(SnapshotConfig::decode(SnapshotConfig::encode(*rules)) == rules);
    return 0;
}
