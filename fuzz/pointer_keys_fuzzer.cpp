// A recording's pointer and key files: any bytes are read as either or refused without harm,
// and what is read is written back and reads again as itself.
#include "fuzz_input.h"
#include "recorder/recording_pointer_tracks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz_input::bytes(data, size);
    if (const std::optional<RecordingPointerTrack> pointer = RecordingPointerTrack::decode(bytes))
        fuzz_input::expect(RecordingPointerTrack::decode(pointer->encode()) == pointer);
    if (const std::optional<RecordingKeysTrack> keys = RecordingKeysTrack::decode(bytes))
        fuzz_input::expect(RecordingKeysTrack::decode(keys->encode()) == keys);
    return 0;
}
