// The window layouts file: any bytes are read or refused without harm, and a file read is
// written back and reads again as itself.
#include "fuzz_input.h"
#include "windows/layout_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<LayoutStore::File> file = LayoutStore::decode(fuzz_input::bytes(data, size));
    if (!file)
        return 0;
    if (const std::optional<QByteArray> again = LayoutStore::encode(*file))
        fuzz_input::expect(LayoutStore::decode(*again) == file);
    return 0;
}
