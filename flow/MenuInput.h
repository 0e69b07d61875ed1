#pragma once

class FrameSounds;
class InputSystem;
struct InputState;
struct Seating;

// What the players chose on a menu in this frame.
enum class MenuChoice { None, Play, Quit };

// The shared input of the title and result menus: the toggle moves the
// cursor between its two entries (`firstSelected` is the cursor), the first
// button confirms the entry under it: the first plays, the second quits.
MenuChoice updateMenuInput(InputSystem& devices, InputState& inputs, const Seating& seating, bool& firstSelected,
                           FrameSounds& sounds);
