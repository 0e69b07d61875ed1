// The replay reader on any bytes: it refuses them with a cause or reads them
// to an end, each step eating at least one byte, and never reads outside them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flow/ReplayReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReplayReader reader;
    std::string error;
    if (!reader.parse(std::vector<uint8_t>(data, data + size), "fuzz", error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    for (std::size_t steps = 0;; ++steps) {
        const ReplayReader::Step step = reader.next();
        if (step.kind == ReplayReader::Step::Kind::End || step.kind == ReplayReader::Step::Kind::CutShort)
            break;
        if (steps > size)
            __builtin_trap();
        for (const JoypadState& pad : reader.inputs().joypads)
            if (pad.x < -32768 || pad.x > 32767 || pad.y < -32768 || pad.y > 32767)
                __builtin_trap();
    }
    return 0;
}
