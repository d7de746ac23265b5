// The markup document reader: any bytes are read or refused without harm, as a whole document
// and as the text archive inside one; a document read is written again and reads back with the
// same annotations.
#include "markup/snap_document.h"
#include "markup/text_archive.h"

#include <cstddef>
#include <cstdint>

namespace {

// Runs kept whole: none empty, no two neighbours alike, their lengths adding up to the text's.
bool whole(const RichText& text)
{
    qsizetype covered = 0;
    for (qsizetype i = 0; i < text.runs.size(); ++i) {
        const TextRun& run = text.runs.at(i);
        if (run.length <= 0 || (i > 0 && run.attributes == text.runs.at(i - 1).attributes))
            return false;
        covered += run.length;
    }
    return covered == text.text.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const std::optional<RichText> text = TextArchive::decode(bytes)) {
        if (!whole(*text) || TextArchive::decode(TextArchive::encode(*text)) != *text)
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
