#pragma once

class InputSystem;

// Turns the joypads and keys into the players' commands during play: the
// walk, the bomb on the first button and the remote trigger on the second.
// A ghost walks by his player's joypad or keys.
void updateMatchInput(InputSystem& input);
