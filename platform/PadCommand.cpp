/*
 * Packs a joypad's or a key set's state into one byte of command bits, and unpacks such a byte
 * into a joypad state.
 */
#include "platform/PadCommand.h"

namespace {

// Threshold and output alike, so a direction asJoypad writes reads back in fromJoypad; a stick at
// 999 sets no bit.
constexpr int32_t FullDeflection = 1000;

uint8_t bitIf(bool on, uint8_t bit) { return on ? bit : 0; }

}  // namespace

PadCommand PadCommand::fromJoypad(const JoypadState& pad)
{
    // OR yields an int, which the braces refuse to narrow without the cast.
    return {static_cast<uint8_t>(bitIf(pad.y <= -FullDeflection, Up) | bitIf(pad.y >= FullDeflection, Down) |
                                 bitIf(pad.x <= -FullDeflection, Left) | bitIf(pad.x >= FullDeflection, Right) |
                                 bitIf(isDown(pad.buttons[0]), Bomb) | bitIf(isDown(pad.buttons[1]), Detonate) |
                                 bitIf(isDown(pad.buttons[StartButton]), Start))};
}

PadCommand PadCommand::fromKeys(const uint8_t (&keys)[256], const KeySet& set)
{
    // Opposed keys may both set their bits: left and right give 0x0C, which asJoypad plays as
    // left. Start stays clear.
    return {static_cast<uint8_t>(bitIf(isDown(keys[set.up]), Up) | bitIf(isDown(keys[set.down]), Down) |
                                 bitIf(isDown(keys[set.left]), Left) | bitIf(isDown(keys[set.right]), Right) |
                                 bitIf(isDown(keys[set.bomb]), Bomb) | bitIf(isDown(keys[set.detonate]), Detonate))};
}

JoypadState PadCommand::asJoypad() const
{
    JoypadState pad;
    // Up wins over down and left over right, as a stick can be at one end only.
    pad.x = has(Left) ? -FullDeflection : has(Right) ? FullDeflection : 0;
    pad.y = has(Up) ? -FullDeflection : has(Down) ? FullDeflection : 0;
    pad.buttons[0] = has(Bomb) ? KeyDown : 0;
    pad.buttons[1] = has(Detonate) ? KeyDown : 0;
    pad.buttons[StartButton] = has(Start) ? KeyDown : 0;
    pad.buttons[ComputerButton] = has(Computer) ? KeyDown : 0;
    return pad;
}
