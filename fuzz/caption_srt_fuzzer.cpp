// A SubRip caption file: any bytes are read as cues or refused without harm; the cues brought
// onto a cut of two clips (no transition between them) are written as SRT again, which reads
// back with its cues in order, never overlapping and within the video.
#include "editor/tracks/captions/recording_caption_played.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<std::vector<RecordingCaptionSRT::Cue>> cues =
        RecordingCaptionSRT::read(fuzz_input::bytes(data, size));
    if (!cues)
        return 0;
    fuzz_input::expect(!cues->empty() && int(cues->size()) <= RecordingCaptionSRT::mostCues);
    RecordingClip first;
    first.end = 30;
    RecordingClip second;
    second.start = 40;
    second.end = 70;
    second.speed = 2;
    const RecordingCut cut({first, second}, {});
    const RecordingCaptions captions = RecordingCaptionSRT::captions(*cues, cut, 70);
    const QString text = RecordingCaptionSRT::text(captions, cut, 1.0 / 30);
    fuzz_input::expect(!text.contains(QStringLiteral("\r\n\r\n\r\n")));
    const std::optional<std::vector<RecordingCaptionSRT::Cue>> again = RecordingCaptionSRT::read(text.toUtf8());
    fuzz_input::expect(again.has_value() == !text.isEmpty());
    if (!again)
        return 0;
    for (std::size_t i = 0; i < again->size(); ++i) {
        fuzz_input::expect((*again)[i].end <= cut.duration + 0.0005);
        if (i > 0)
            fuzz_input::expect((*again)[i].start >= (*again)[i - 1].end - 0.0005);
    }
    return 0;
}
