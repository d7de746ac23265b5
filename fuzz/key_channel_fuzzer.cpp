// The key channel's line reader, fed the input in reads of the sizes its first bytes give: it
// never keeps a whole line nor a runaway one, and every press it decodes travels again as itself.
#include "core/capture_key_channel.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray buffer;
    std::size_t at = 0;
    while (at < size) {
        // One byte of read size (1 to 256 bytes), then the read itself.
        const std::size_t read = std::min<std::size_t>(size - at - 1, data[at] + 1u);
        buffer.append(reinterpret_cast<const char*>(data + at + 1), static_cast<qsizetype>(read));
        at += 1 + read;

        for (const CaptureKeyChannel::Press& press : CaptureKeyChannel::presses(buffer)) {
            auto line = CaptureKeyChannel::line(press);
            if (!line)
                continue;
            const QList<CaptureKeyChannel::Press> again = CaptureKeyChannel::presses(*line);
            if (again.size() != 1 || !(again.first() == press) || !line->isEmpty())
                __builtin_trap();
        }
        if (buffer.contains('\n') || buffer.size() > 65'536)
            __builtin_trap();
    }
    return 0;
}
