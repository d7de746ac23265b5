// A take's session.json: any bytes are read or refused (with a reason) without harm, and a
// manifest read is written back and reads again as itself.
#include "fuzz_input.h"
#include "recorder/recording_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString why;
    const std::optional<RecordingManifest> manifest = RecordingManifest::decode(fuzz_input::bytes(data, size), &why);
    if (!manifest) {
        fuzz_input::expect(!why.isEmpty());
        return 0;
    }
    QString again;
    fuzz_input::expect(RecordingManifest::decode(manifest->encode(), &again) == manifest);
    return 0;
}
