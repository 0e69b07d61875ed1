// The picture loader on any bytes: it must refuse or decode without reading
// outside them, and without reserving more than the picture's own texels.
#include <cstddef>
#include <cstdint>

#include "platform/PngLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Texture texture;
    if (PngLoader::loadMemory(data, size, texture)) {
        const size_t count = static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height);
        if (texture.width <= 0 || texture.height <= 0 || texture.texels.size() != count)
            __builtin_trap();
    }
    return 0;
}
