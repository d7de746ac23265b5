// The start menu's calculator: any text (the input as UTF-8) is worked out or refused without
// harm, never by running out of stack however deep its nesting.
#include "fuzz_input.h"
#include "startmenu/calculator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Calculator::evaluate(QString::fromUtf8(fuzz_input::bytes(data, size)));
    return 0;
}
