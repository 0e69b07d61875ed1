#pragma once
#include <cstdint>

#include "platform/JoypadState.h"

// Scripted devices for tests: when installed, reads come from here instead
// of the real joypads and keyboard.
struct InputScript {
    int joypadCount = 0;
    JoypadState joypads[4];
    uint8_t keys[256] = {};
    bool joypadReadFails[4] = {};
    // Pulled out: reads give a pad with nothing held until it is back.
    bool joypadUnplugged[4] = {};
    bool keyboardReadFails = false;
};

// The real joypads and keyboard behind the InputSystem.
class InputDevices {
public:
    // Opens up to four joypads in the order found; returns false when the
    // input service cannot start at all.
    static bool open(int& joypadsFound);
    // False when the read failed and `state` keeps the last one; a pad that
    // has been unplugged reads as one with nothing held.
    static bool readJoypad(int k, JoypadState& state);
    static bool readKeyboard(uint8_t (&keys)[256]);
    // A key went down (SDL's scancode): the next read of the keyboard sees it
    // down even if it is up again by then, so that a tap shorter than a frame
    // is not lost.
    static void noteKeyDown(int scancode);
    // Opens the joypads plugged in since the last look, each into the next
    // free slot, and returns the slots filled (up to four). A pad that comes
    // back after it was pulled out takes its own slot again. With a script
    // installed, its count.
    static int openNewPads();
    // The slots filled: the pads opened so far, or the script's count.
    static int slotsFilled();
    static void close();

    static void useScript(InputScript* script);
    static InputScript* currentScript();
    // Reads every device once into `frame`, as the reads of one frame would
    // give them; a read that fails is marked and leaves the last state.
    static void capture(InputScript& frame, int joypads);
};
