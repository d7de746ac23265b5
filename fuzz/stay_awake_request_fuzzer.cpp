// The stay-awake request: any bytes are read or refused without harm, and a request read
// travels again as itself.
#include "core/stayawake/stay_awake.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<StayAwake::Request> request = StayAwake::decode(fuzz_input::bytes(data, size));
    if (request)
        fuzz_input::expect(StayAwake::decode(StayAwake::encode(*request)) == request);
    return 0;
}
