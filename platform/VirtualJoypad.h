#pragma once

// A stand-in joypad for the real-window tests, where no pad is plugged in.
// With BLASTPIT_TEST_JOYPAD set to a list of pushes such as
// "up,south,down,south" (also left, right, east), input start-up attaches a
// virtual joypad that plays them, one every 400 ms, starting half a second
// after the game first reads it. Without the variable nothing happens.
class VirtualJoypad {
public:
    // Before the joypads are counted.
    static void attachFromEnvironment();
    // Before every read of the devices: sets the pad as the plan says now.
    static void play();
    // Once the joypads are closed.
    static void detach();
};
