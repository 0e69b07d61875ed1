// The recording check on any bytes: it never reads outside them, and what it
// accepts is a stream that plays long enough to loop.
#include <cstddef>
#include <cstdint>

#include "platform/OggFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OggFile::Info info;
    if (OggFile::problem(data, size, info) != nullptr)
        return 0;
    if (info.channels < 1 || info.rate < 1 ||
        info.frames * 1000 < static_cast<uint64_t>(OggFile::MinLoopMs) * static_cast<uint64_t>(info.rate))
        __builtin_trap();
    return 0;
}
