// The clipboard history: any bytes are opened as a sealed box under a fixed key and read as the
// history's list, refused without harm otherwise; a list read is written back and reads again
// as itself, and a sealed list opens again to the same bytes.
#include "clipboard/clip_entry.h"
#include "clipboard/sealed_box.h"
#include "fuzz_input.h"

namespace {

const QByteArray key(32, '\x5a');

void readList(const QByteArray& json)
{
    const std::optional<QList<ClipEntry>> entries = ClipJson::decode(json);
    if (!entries)
        return;
    const QByteArray again = ClipJson::encode(*entries);
    fuzz_input::expect(ClipJson::decode(again) == entries);
    const std::optional<QByteArray> sealed = SealedBox::seal(again, key);
    fuzz_input::expect(sealed && SealedBox::open(*sealed, key) == again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz_input::bytes(data, size);
    readList(bytes);
    if (const std::optional<QByteArray> opened = SealedBox::open(bytes, key))
        readList(*opened);
    return 0;
}
