// The update manifest and its signature: any manifest is read or refused without harm, and a
// release read is written back and reads again as what was written; the input's first 88
// bytes, as a signature, are checked over the rest against a fixed key (and a malformed one)
// without harm.
#include "fuzz_input.h"
#include "utilities/update_release.h"
#include "utilities/update_signature.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz_input::bytes(data, size);
    if (const std::optional<UpdateRelease> release = UpdateRelease::decode(bytes)) {
        fuzz_input::expect(UpdateRelease::isSafeVersion(release->version));
        // Written out, it reads back as what was written (an address is compared as written: Qt
        // keeps "#" and "%23" in a fragment apart, and the writer escapes one into the other).
        const QByteArray written = release->encode();
        const std::optional<UpdateRelease> again = UpdateRelease::decode(written);
        fuzz_input::expect(again && again->encode() == written && again->version == release->version &&
                           again->sha256 == release->sha256 && again->notes == release->notes);
    }
    const QByteArray key = QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    UpdateSignature::verify(bytes.mid(88), bytes.left(88), {QByteArray(7, 'x'), key});
    return 0;
}
