#pragma once

class InputSystem;

// The shared input of the title and result menus: the toggle moves the
// cursor, the first button confirms the choice under it.
void updateMenuInput(InputSystem& input);
