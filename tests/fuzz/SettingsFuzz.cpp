// The settings reader on any bytes: it refuses them with a cause, or takes
// values that all lie in their ranges, with keys the game can give and no
// key for two actions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "core/KeyNames.h"

namespace {

bool within(int32_t value, int32_t least, int32_t most) { return value >= least && value <= most; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Settings settings;
    std::string why;
    std::vector<std::string> problems;
    if (!settings.read(std::vector<uint8_t>(data, data + size), why, problems)) {
        if (why.empty())
            __builtin_trap();
        return 0;
    }
    const GameOptions& o = settings.options();
    if (!within(o.musicVolume, 0, GameOptions::MaxVolume) || !within(o.effectsVolume, 0, GameOptions::MaxVolume) ||
        !within(o.winsNeeded, GameOptions::Endless, GameOptions::MostWinsNeeded) ||
        !within(settings.keyboardPlayers(), 0, Settings::MaxKeyboardPlayers) ||
        !within(settings.computerPlayers(), 0, Settings::MaxComputerPlayers) ||
        !within(settings.windowWidth(), 0, Settings::MaxWindowSide) ||
        !within(settings.windowHeight(), 0, Settings::MaxWindowSide))
        __builtin_trap();
    std::vector<uint8_t> keys;
    for (const KeySet& set : o.keys)
        for (uint8_t key : {set.up, set.left, set.down, set.right, set.bomb, set.detonate}) {
            if (keyName(key).empty())
                __builtin_trap();
            for (uint8_t other : keys)
                if (other == key)
                    __builtin_trap();
            keys.push_back(key);
        }
    return 0;
}
