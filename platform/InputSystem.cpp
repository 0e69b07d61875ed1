/*
 * Passes the game's reads on to InputDevices between a successful init and the release; outside
 * that time reads fail and the slot count is zero.
 */
#include "platform/InputSystem.h"

#include "platform/InputDevices.h"

InputSystem::~InputSystem() { release(); }

bool InputSystem::init()
{
    release();
    int found = 0;
    if (!InputDevices::open(found))
        return false;
    initialised_ = true;
    joypadsFound_ = found;
    return true;
}

int InputSystem::joypadSlots() const { return initialised_ ? InputDevices::slotsFilled() : 0; }

bool InputSystem::readJoypad(int k, JoypadState& into)
{
    if (!initialised_ || k < 0 || k >= 4)
        return false;
    return InputDevices::readJoypad(k, into);
}

bool InputSystem::readKeyboard(uint8_t (&into)[256])
{
    if (!initialised_)
        return false;
    return InputDevices::readKeyboard(into);
}

void InputSystem::release()
{
    // A release without a successful init, or a second one, leaves the shared devices alone.
    if (!initialised_)
        return;
    InputDevices::close();
    initialised_ = false;
}
