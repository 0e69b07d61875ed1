// Turns the joypads and keys into the players' commands during play.
#include "platform/InputSystem.h"

void InputSystem::updateMatchInput() {}
