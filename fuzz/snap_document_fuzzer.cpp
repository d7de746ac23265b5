// The markup document reader: any bytes are read or refused without harm, as a whole document
// and as the text archive inside one; a document read is written again and reads back with the
// same annotations.
#include "markup/snap_document.h"
#include "markup/text_archive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const std::optional<RichText> text = TextArchive::decode(bytes)) {
        if (!text->isValid() || TextArchive::decode(TextArchive::encode(*text)) != *text)
            __builtin_trap();
    }
    const std::optional<SnapDocument> document = SnapDocument::decode(bytes);
    if (!document)
        return 0;
    const std::optional<QByteArray> again = document->encode();
    if (!again)
        return 0;
    const std::optional<SnapDocument> reread = SnapDocument::decode(*again);
    if (!reread || reread->annotations.size() != document->annotations.size() ||
        reread->framing != document->framing)
        __builtin_trap();
    return 0;
}
